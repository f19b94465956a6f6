#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QShortcut;
class QToolButton;

namespace WorkspaceFeature {

class PasteCard;

// The search in the card's result: the field bound to the session's query, the counter of
// the current match, the previous and next buttons and the clear button. Return, Ctrl+G and
// Shift+Ctrl+G step through the matches; Escape is the card's.
class PasteSearchBar : public QWidget
{
    Q_OBJECT

public:
    explicit PasteSearchBar(PasteCard &card, QWidget *parent = nullptr);

    // "3/7": the clamped current position and the number of matches; "0/0" without one.
    static QString counterText(int matchIndex, int count);

    // Follows the session's query and the card's matches and focus.
    void refresh(int matchCount);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *stepButton(const QString &symbol, const QString &help, int step);

    PasteCard &m_card;
    QLineEdit *m_field = nullptr;
    QLabel *m_counter = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_clear = nullptr;
    QShortcut *m_nextShortcut = nullptr;
    QShortcut *m_previousShortcut = nullptr;
};

} // namespace WorkspaceFeature
