#pragma once

#include <QPointer>
#include <QWidget>

namespace DesktopWorkspace {

class QelBarIcon;
class QelPaneState;

// The icon buttons in a card's header: find (output cards), word wrap (cards showing text), copy
// and clear (input cards and cards hosting an editor). They act on the card through its pane state and on the
// tool through the page's pane context, read at the moment each action runs. While the card
// is blank every button is drawn dimmed.
class QelPaneToolbar : public QWidget
{
    Q_OBJECT

public:
    QelPaneToolbar(QelPaneState *pane, bool isInput, QWidget *parent = nullptr);

    QelPaneState *pane() const { return m_pane; }
    bool isInput() const { return m_isInput; }
    // "input" on an input card or once an editor attached, else "output".
    QString sideWord() const;

    void toggleFind();
    void toggleWrap();
    // Puts copyText() on the clipboard; a blank card copies nothing.
    void copy();
    void clear();
    bool isBlank() const;
    QString copyText() const;

    QelBarIcon *searchButton() const { return m_search; }
    QelBarIcon *wrapButton() const { return m_wrap; }
    QelBarIcon *copyButton() const { return m_copy; }
    QelBarIcon *clearButton() const { return m_clear; }

public Q_SLOTS:
    // Re-reads the pane: which buttons show, their states, titles and identifiers.
    void refresh();

private:
    QPointer<QelPaneState> m_pane;
    bool m_isInput;
    QelBarIcon *m_search = nullptr;
    QelBarIcon *m_wrap = nullptr;
    QelBarIcon *m_copy = nullptr;
    QelBarIcon *m_clear = nullptr;
};

} // namespace DesktopWorkspace
