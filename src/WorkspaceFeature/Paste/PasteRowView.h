#pragma once

#include "Engines/Paste/PasteReport.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace WorkspaceFeature {

class PasteRowText;

// The width of a list's key column, the same for every row of the list so their values line
// up: 8 + 7.4 per character of the longest key, at most 170; 37.6 for no rows.
qreal pasteKeyColumnWidth(const QList<PasteRow> &rows);

// One key/value row of a report list: the key in its column, the value (two lines at most
// unless expanded or the card wraps) with its second line, a copy button that shows while
// the pointer is over the row, and for a row with an action the button that decodes it
// under the row. The card decides what is copied, open and current; the row reports clicks.
class PasteRowView : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        PasteRow row;
        qreal keyWidth = 37.6;
        bool copied = false;
        std::function<void()> onCopy;
        std::function<void()> onOpen; // empty for a row without an action
        bool isOpen = false;
        bool isCurrent = false; // the card's current search match
    };

    explicit PasteRowView(Inputs inputs, QWidget *parent = nullptr);

    bool isHovering() const { return m_hovering; }
    // The card marks the row copied, and clears the mark again, without building it anew.
    void setCopied(bool copied);
    void setCurrent(bool current);
    bool isCurrent() const { return m_inputs.isCurrent; }
    bool isExpanded() const { return m_expanded; }
    // Lines the value may take; 0 for no limit.
    int valueLineLimit() const;
    QToolButton *copyButton() const { return m_copy; }
    QToolButton *openButton() const { return m_open; }
    QWidget *valueColumn() const { return m_column; }
    PasteRowText *valueText() const { return m_value; }
    PasteRowText *keyText() const { return m_key; }
    PasteRowText *subText() const { return m_sub; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHovering(bool hovering);
    void applyLimits();

    Inputs m_inputs;
    bool m_hovering = false;
    bool m_expanded = false;
    PasteRowText *m_key = nullptr;
    QWidget *m_column = nullptr;
    PasteRowText *m_value = nullptr;
    PasteRowText *m_sub = nullptr;
    QToolButton *m_copy = nullptr;
    QToolButton *m_open = nullptr;
};

// Text drawn in a design colour on as many lines as its width and limit allow, the last shown
// line cut with an ellipsis (at the tail, or in the middle for a one-line key).
class PasteRowText : public QWidget
{
    Q_OBJECT

public:
    PasteRowText(const QString &text, const QFont &font, std::function<QColor()> color, QWidget *parent = nullptr);
    void setLineLimit(int lines); // 0: no limit
    void setElidesInTheMiddle(bool middle) { m_middle = middle; }
    const QString &text() const { return m_text; }
    // The lines shown at `width`, the last one cut where it had to be.
    QStringList shownLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    std::function<QColor()> m_color;
    int m_lineLimit = 0;
    bool m_middle = false;
};

} // namespace WorkspaceFeature
