#pragma once

#include "NativeEditor/ComparisonCodeLine.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>

#include <memory>
#include <optional>

namespace NativeEditor {

// How comparison lines are set: the monospaced 13-pixel font with rows of exactly 18 pixels,
// the change tints, and the measurement of a wrapped line, shared by drawing and measuring so
// the two always agree.
struct ComparisonStyle {
    static constexpr qreal lineHeight = 18;
    static constexpr qreal minimumRowHeight = 24;

    static const QFont& lineFont();
    static const QFont& gutterFont();
    // The row tint of a changed line (6%) and the emphasis behind its highlighted ranges (32%).
    static QColor fill(ComparisonCodeLine::Change change);
    static QColor emphasis(ComparisonCodeLine::Change change);
    // The width of `text` on one line in the line font.
    static qreal naturalWidth(QStringView text);
    // The line laid out for drawing at (0, 0): wrapped at `width`, or on one line.
    static std::unique_ptr<QTextLayout> layout(const ComparisonCodeLine& line, bool wraps, qreal width);
    // The height of a wrapped row holding `text` set `width` wide: its rows, rounded up, plus 6,
    // and at least minimumRowHeight. `naturalWidth` spares the layout when the text fits.
    static qreal wrappedRowHeight(QStringView text, qreal naturalWidth, qreal width);

    // Measures natural widths with a line font of its own, so that a measurer on another thread
    // shares no font with the views.
    class LineMeasure {
    public:
        LineMeasure();
        qreal naturalWidth(QStringView text) const;

    private:
        qreal m_advance;
        mutable std::optional<QFontMetricsF> m_metrics;
    };
};

} // namespace NativeEditor
