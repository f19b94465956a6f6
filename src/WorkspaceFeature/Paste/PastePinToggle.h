#pragma once

#include "WorkspaceFeature/Paste/PasteChipButton.h"

namespace WorkspaceFeature {

class PasteSession;

// The Quick Paste pin: while pinned the panel stays open when it loses focus.
class PastePinToggle : public PasteChipButton
{
    Q_OBJECT

public:
    explicit PastePinToggle(PasteSession &session, QWidget *parent = nullptr);

    static Options options(bool pinned);
    // Follows the session's pinned flag.
    void refresh();

private:
    PasteSession &m_session;
    std::optional<bool> m_shownPinned;
};

} // namespace WorkspaceFeature
