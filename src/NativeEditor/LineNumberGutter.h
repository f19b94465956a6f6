#pragma once

#include "DesignSystem/NumberedTextView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace NativeEditor {

// The strip left of the code editor's text that shows the numbers of the visible lines. It
// keeps its own table of line starts, updated edit by edit so that typing in a long text never
// rescans it, and finds the visible lines by bisection in that table. Only line feeds start a
// line here: a lone carriage return or another separator does not. Draws nothing but the
// numbers. A whole new text of megabytes is counted here and its table made on the pool: until
// the table comes, the lines of the text's first units are numbered, as many as the text view
// shows before its own table comes.
class LineNumberGutter : public QWidget {
    Q_OBJECT

public:
    explicit LineNumberGutter(QWidget* parent = nullptr);

    DesignSystem::NumberedTextView* textView() const { return m_textView; }
    void setTextView(DesignSystem::NumberedTextView* view);

    // 0, then the UTF-16 offset just after every line feed, in order; one entry per line. Asked
    // for while the pool makes it, it is made here.
    const QList<qsizetype>& lineStarts() const
    {
        settle();
        return m_lineStarts;
    }
    // Whether the table of a whole new text is still on its way; linesCounted() follows.
    bool isCountingLines() const { return m_pendingText.has_value(); }
    // The length of the text the line starts describe.
    qsizetype textLength() const { return m_textLength; }

    void rebuild(const QString& text);
    // One replacement: `oldLength` units at `location` became `inserted`, leaving a text of
    // `newTotalLength` units. A gutter whose length no longer adds up rebuilds from its view.
    void applyEdit(qsizetype location, qsizetype oldLength, QStringView inserted, qsizetype newTotalLength);
    // max(the line count's width in the gutter's font + 20, 42).
    qreal requiredWidth() const;

    static constexpr qreal minimumWidth = 42;
    // Texts at least this long have their table made on the pool.
    static constexpr qsizetype backgroundMinimum = qsizetype(1) << 20;

Q_SIGNALS:
    void linesCounted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont numberFont() const;
    void countInBackground(const QString& text);
    // Makes the table now if the pool has not brought it yet.
    void settle() const;

    QPointer<DesignSystem::NumberedTextView> m_textView;
    QList<qsizetype> m_lineStarts{0};
    qsizetype m_lineCount = 1; // of the whole text, known before its table
    qsizetype m_textLength = 0;
    std::optional<QString> m_pendingText; // whose table the pool is making
    quint64 m_generation = 0;
};

} // namespace NativeEditor
