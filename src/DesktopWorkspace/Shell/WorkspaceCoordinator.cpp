/*
 * Tracks which page is on show through four flags and a stack of the pages left behind. Navigation
 * writes the history first and the flags after it, so a listener to historyChanged still sees the
 * old page.
 */
#include "DesktopWorkspace/Shell/WorkspaceCoordinator.h"

namespace DesktopWorkspace {

void WorkspaceCoordinator::writeFlag(bool &flag, bool on, void (WorkspaceCoordinator::*signal)(bool))
{
    if (update(flag, on))
        Q_EMIT(this->*signal)(on);
}

void WorkspaceCoordinator::setSettingsSelected(bool on)
{
    writeFlag(m_isSettingsSelected, on, &WorkspaceCoordinator::settingsSelectedChanged);
}

void WorkspaceCoordinator::setAboutSelected(bool on)
{
    writeFlag(m_isAboutSelected, on, &WorkspaceCoordinator::aboutSelectedChanged);
}

void WorkspaceCoordinator::setHelpSelected(bool on)
{
    writeFlag(m_isHelpSelected, on, &WorkspaceCoordinator::helpSelectedChanged);
}

void WorkspaceCoordinator::setPrivacySelected(bool on)
{
    writeFlag(m_isPrivacySelected, on, &WorkspaceCoordinator::privacySelectedChanged);
}

void WorkspaceCoordinator::setHistory(const QList<Page> &history)
{
    if (update(m_history, history))
        Q_EMIT historyChanged();
}

// Unlike setHistory(), it announces without comparing, so even replacing an empty list by an empty
// one is signalled.
void WorkspaceCoordinator::writeHistory(QList<Page> history)
{
    HostPlatform::assertMainThread();
    m_history = std::move(history);
    Q_EMIT historyChanged();
    Q_EMIT changed();
}

WorkspaceCoordinator::Page WorkspaceCoordinator::currentPage() const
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

void WorkspaceCoordinator::setPage(Page page)
{
    // The flags change one at a time and signal in between. Going from About to settings, both are
    // briefly set; the other way round, none is, and currentPage() briefly says workspace.
    setSettingsSelected(page == Page::settings);
    setAboutSelected(page == Page::about);
    setHelpSelected(page == Page::help);
    setPrivacySelected(page == Page::privacy);
}

void WorkspaceCoordinator::showWorkspace()
{
    writeHistory({});
    setPage(Page::workspace);
}

void WorkspaceCoordinator::showSubPage(Page page)
{
    // Read before anything is written, as this is the page that joins the history.
    const Page current = currentPage();
    if (current == page)
        return;
    writeHistory(m_history + QList<Page>{current});
    setPage(page);
}

void WorkspaceCoordinator::goBack()
{
    QList<Page> history = m_history;
    // After workspace, settings, About the history is [workspace, settings]: going back shows
    // settings and leaves [workspace].
    const Page previous = history.isEmpty() ? Page::workspace : history.takeLast();
    writeHistory(std::move(history));
    setPage(previous);
}

} // namespace DesktopWorkspace
