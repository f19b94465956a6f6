#pragma once

#include "DesignSystem/NumberedTextView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace HostPlatform {
class SerialJobs;
}

namespace NativeEditor {

// The strip left of the code editor's text that shows the numbers of the visible lines. It
// keeps its own table of line starts, updated edit by edit so that typing in a long text never
// rescans it, and finds the visible lines by bisection in that table. Only line feeds start a
// line here: a lone carriage return or another separator does not. A whole new text of
// megabytes is counted on the pool, so that pasting it never waits for its table. Draws nothing
// but the numbers.
class LineNumberGutter : public QWidget {
    Q_OBJECT

public:
    explicit LineNumberGutter(QWidget* parent = nullptr);

    DesignSystem::NumberedTextView* textView() const { return m_textView; }
    void setTextView(DesignSystem::NumberedTextView* view);

    // 0, then the UTF-16 offset just after every line feed, in order; one entry per line.
    // While the lines are counted, those of the text's first units only.
    const QList<qsizetype>& lineStarts() const { return m_lineStarts; }
    // Whether the table of a text of megabytes is still on its way; counted() follows.
    bool isCounting() const { return m_counting; }
    // The length of the text the line starts describe.
    qsizetype textLength() const { return m_textLength; }

    void rebuild(const QString& text);
    // One replacement: `oldLength` units at `location` became `inserted`, leaving a text of
    // `newTotalLength` units. A gutter whose length no longer adds up, or that is still
    // counting, rebuilds from its view.
    void applyEdit(qsizetype location, qsizetype oldLength, QStringView inserted, qsizetype newTotalLength);
    // max(the line count's width in the gutter's font + 20, 42); while the lines are counted,
    // the count is estimated from the text's first units.
    qreal requiredWidth() const;

    static constexpr qreal minimumWidth = 42;

Q_SIGNALS:
    // The table of a text of megabytes has landed; the width may have changed.
    void counted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont numberFont() const;
    void landLineStarts(QList<qsizetype> starts);

    QPointer<DesignSystem::NumberedTextView> m_textView;
    HostPlatform::SerialJobs* m_counts = nullptr;
    QList<qsizetype> m_lineStarts{0};
    qsizetype m_textLength = 0;
    bool m_counting = false;
    qsizetype m_estimatedLines = 1; // while counting
};

} // namespace NativeEditor
