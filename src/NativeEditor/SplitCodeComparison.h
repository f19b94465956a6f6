#pragma once

#include "NativeEditor/ComparisonCodeLine.h"
#include "NativeEditor/ComparisonSide.h"

#include <QList>
#include <QWidget>

namespace NativeEditor {

class ComparisonPane;

// Two texts side by side as read-only line lists, already paired by index by the caller: row i
// has the same height on both sides, both gutters have the same width, and the sides scroll
// vertically together (each within its own range) while their horizontal positions stay apart.
// Changed lines are tinted green (added) or red (removed), with their highlighted ranges
// emphasised. Each side keeps its own multi-row selection and copies the selected rows' texts;
// to assistive tools each side is a list of static texts, one per line.
//
// Row heights are measured only when the lines, the wrapping or the pane width change.
class SplitCodeComparison : public QWidget {
    Q_OBJECT

public:
    explicit SplitCodeComparison(QWidget* parent = nullptr);

    // Shows new sides; nothing is measured again when both sides and the wrapping are unchanged.
    void setComparison(const QList<ComparisonCodeLine>& left, const QList<ComparisonCodeLine>& right,
                       bool wrapsLines);
    // Sides measured beforehand: showing them measures no line. A side is unchanged when it holds
    // the very lines shown.
    void setComparison(const ComparisonSide& left, const ComparisonSide& right, bool wrapsLines);

    ComparisonPane* left() const { return m_left; }
    ComparisonPane* right() const { return m_right; }
    bool wrapsLines() const { return m_wrapsLines; }
    // The pane width the row heights were measured for; -1 before the first measurement.
    qreal measuredWidth() const { return m_measuredWidth; }

    static constexpr int gap = 16;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sidesSet(bool changed, bool wrapsLines);
    void layoutPanes();
    void scrolled(ComparisonPane* source);

    ComparisonPane* m_left = nullptr;
    ComparisonPane* m_right = nullptr;
    bool m_wrapsLines = false;
    qreal m_measuredWidth = -1;
};

} // namespace NativeEditor
