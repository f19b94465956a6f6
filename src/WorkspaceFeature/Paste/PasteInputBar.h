#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace DesignSystem {
class LibraryIconView;
}

namespace WorkspaceFeature {

class PasteCard;
class PasteBarField;
class PastePinToggle;

// The top row of the card where text is pasted, typed or cleared, with the paste hint and,
// in the Quick Paste panel, the pin.
class PasteInputBar : public QWidget
{
    Q_OBJECT

public:
    explicit PasteInputBar(PasteCard &card, QWidget *parent = nullptr);

    PasteBarField *field() const { return m_field; }
    // Follows the session: the text while the bar is shown, the hint, clear and pin states.
    void refresh();

private:
    PasteCard &m_card;
    DesignSystem::LibraryIconView *m_leadingIcon = nullptr;
    PasteBarField *m_field = nullptr;
    QLabel *m_placeholder = nullptr;
    QWidget *m_keyHint = nullptr;
    QToolButton *m_clear = nullptr;
    PastePinToggle *m_pin = nullptr;
};

} // namespace WorkspaceFeature
