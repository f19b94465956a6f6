#pragma once

#include "DesignSystem/NumberedTextView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace NativeEditor {

// The strip left of the code editor's text that shows the numbers of the visible lines. It
// keeps its own table of line starts, updated edit by edit so that typing in a long text never
// rescans it, and finds the visible lines by bisection in that table. Only line feeds start a
// line here: a lone carriage return or another separator does not. Draws nothing but the
// numbers.
class LineNumberGutter : public QWidget {
    Q_OBJECT

public:
    explicit LineNumberGutter(QWidget* parent = nullptr);

    DesignSystem::NumberedTextView* textView() const { return m_textView; }
    void setTextView(DesignSystem::NumberedTextView* view);

    // 0, then the UTF-16 offset just after every line feed, in order; one entry per line.
    const QList<qsizetype>& lineStarts() const { return m_lineStarts; }
    // The length of the text the line starts describe.
    qsizetype textLength() const { return m_textLength; }

    void rebuild(QStringView text);
    // One replacement: `oldLength` units at `location` became `inserted`, leaving a text of
    // `newTotalLength` units. A gutter whose length no longer adds up rebuilds from its view.
    void applyEdit(qsizetype location, qsizetype oldLength, QStringView inserted, qsizetype newTotalLength);
    // max(the line count's width in the gutter's font + 20, 42).
    qreal requiredWidth() const;

    static constexpr qreal minimumWidth = 42;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont numberFont() const;

    QPointer<DesignSystem::NumberedTextView> m_textView;
    QList<qsizetype> m_lineStarts{0};
    qsizetype m_textLength = 0;
};

} // namespace NativeEditor
