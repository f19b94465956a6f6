#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QList>

namespace DesktopWorkspace {

// Which page the main window shows besides the workspace itself, with the pages it
// came from. Main thread only; an unchanged flag is not announced.
class WorkspaceCoordinator : public QelModel
{
    Q_OBJECT

public:
    enum class Page { workspace, settings, about, help, privacy };

    using QelModel::QelModel;

    bool isSettingsSelected() const { return m_isSettingsSelected; }
    bool isAboutSelected() const { return m_isAboutSelected; }
    bool isHelpSelected() const { return m_isHelpSelected; }
    bool isPrivacySelected() const { return m_isPrivacySelected; }
    const QList<Page> &history() const { return m_history; }
    void setHistory(const QList<Page> &history) { update(m_history, history); }

    // From the flags, in the order settings, About, Help, Privacy; none set is the workspace.
    Page currentPage() const;
    // Sets exactly that page's flag; the workspace clears them all.
    void setPage(Page page);
    // Forgets the history and returns to the workspace.
    void showWorkspace();

private:
    bool m_isSettingsSelected = false;
    bool m_isAboutSelected = false;
    bool m_isHelpSelected = false;
    bool m_isPrivacySelected = false;
    QList<Page> m_history;
};

inline WorkspaceCoordinator::Page WorkspaceCoordinator::currentPage() const
{
    if (m_isSettingsSelected)
        return Page::settings;
    if (m_isAboutSelected)
        return Page::about;
    if (m_isHelpSelected)
        return Page::help;
    if (m_isPrivacySelected)
        return Page::privacy;
    return Page::workspace;
}

inline void WorkspaceCoordinator::setPage(Page page)
{
    update(m_isSettingsSelected, page == Page::settings);
    update(m_isAboutSelected, page == Page::about);
    update(m_isHelpSelected, page == Page::help);
    update(m_isPrivacySelected, page == Page::privacy);
}

inline void WorkspaceCoordinator::showWorkspace()
{
    setHistory({});
    setPage(Page::workspace);
}

} // namespace DesktopWorkspace
