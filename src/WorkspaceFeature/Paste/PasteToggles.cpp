/*
 * Rebuilds a row of toggle buttons from a list of options. A click runs the option's action and
 * does not flip the button; the new state appears when the owner calls setOptions() again.
 */
#include "WorkspaceFeature/Paste/PasteToggles.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

PasteToggles::PasteToggles(QList<PasteToggle> options, QWidget *parent)
    : PasteTrack(parent)
{
    setOptions(std::move(options));
}

void PasteToggles::setOptions(QList<PasteToggle> options)
{
    // The old buttons leave the track before the list of pointers to them is emptied and refilled.
    clearButtons();
    m_buttons.clear();
    for (PasteToggle &toggle : options) {
        auto *button = new PasteTrackButton(toggle.title, toggle.symbol, false, this);
        button->setOn(toggle.isOn);
        button->setToolTip(toggle.help);
        button->setAccessibleName(toggle.help);
        button->setAccessibleDescription(toggle.isOn ? u"On"_s : u"Off"_s);
        button->setObjectName(toggle.identifier);
        // options is this method's own copy, so each action can be moved into its handler; nothing
        // reads toggle.action afterwards.
        connect(button, &QAbstractButton::clicked, this, [action = std::move(toggle.action)] {
            if (action)
                action();
        });
        addButton(button);
        m_buttons.append(button);
    }
}

} // namespace WorkspaceFeature
