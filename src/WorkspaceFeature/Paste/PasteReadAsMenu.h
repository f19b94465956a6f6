#pragma once

#include "WorkspaceFeature/Paste/PasteMenuButton.h"

namespace WorkspaceFeature {

class PasteSession;

// "Read as": automatic detection or any of the paste kinds, and a way to paste a new value.
class PasteReadAsMenu : public PasteMenuButton
{
    Q_OBJECT

public:
    explicit PasteReadAsMenu(PasteSession &session, QWidget *parent = nullptr);
    void refresh();

private:
    PasteSession &m_session;
};

} // namespace WorkspaceFeature
