/*
 * A chip button that flips the session's pinned flag on a press and takes its icon, help and
 * accessible texts from that flag. The press changes the session alone; refresh() brings the
 * button's look in line.
 */
#include "WorkspaceFeature/Paste/PastePinToggle.h"

#include "WorkspaceFeature/Paste/QuickTip.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

PasteChipButton::Options PastePinToggle::options(bool pinned)
{
    Options options;
    options.symbol = pinned ? u"pin.fill"_s : u"pin"_s;
    options.help = pinned ? u"Unpin Quick Paste"_s : u"Pin Quick Paste to keep it open"_s;
    options.bold = pinned;
    options.symbolRotation = pinned ? 0 : 90;
    return options;
}

PastePinToggle::PastePinToggle(PasteSession &session, QWidget *parent)
    : PasteChipButton(options(session.isPinned()), [&session] { session.setPinned(!session.isPinned()); }, parent)
    , m_session(session)
{
    setObjectName(u"quickPaste.pin"_s);
    refresh();
}

void PastePinToggle::refresh()
{
    const bool pinned = m_session.isPinned();
    // The stored state is empty at first, so the call from the constructor always goes through and
    // sets the texts and the tip.
    if (m_shownPinned == pinned)
        return;
    m_shownPinned = pinned;
    setOptions(options(pinned));
    // The help says what a press does; the label names the control.
    setAccessibleName(pinned ? u"Unpin Quick Paste"_s : u"Pin Quick Paste"_s);
    setAccessibleDescription(pinned ? u"Pinned"_s : u"Unpinned"_s);
    // Removes the previous tip so that they do not pile up; on the first pass there is none, and
    // deleting null does nothing.
    delete findChild<QuickTip *>();
    QuickTip::attach(this, pinned ? u"Unpin"_s : u"Pin"_s);
}

} // namespace WorkspaceFeature
