#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QList>

namespace DesktopWorkspace {

// Which page the main window shows besides the workspace itself, with the pages it
// came from. Each flag and the history announce their own change, besides the model's
// `changed`; an unchanged flag is not announced. Main thread only.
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
    // A direct write changes that one flag only, leaving the others and the history be.
    void setSettingsSelected(bool on);
    void setAboutSelected(bool on);
    void setHelpSelected(bool on);
    void setPrivacySelected(bool on);

    const QList<Page> &history() const { return m_history; }
    // Announced only when the list differs.
    void setHistory(const QList<Page> &history);

    // From the flags, in the order settings, About, Help, Privacy; none set is the workspace.
    Page currentPage() const;
    // Sets exactly that page's flag; the workspace clears them all.
    void setPage(Page page);

    // Forgets the history and returns to the workspace.
    void showWorkspace();
    // Each opens its page over the one on show, which joins the history; nothing happens
    // when the page is already on show.
    void showSettings() { showSubPage(Page::settings); }
    void showAbout() { showSubPage(Page::about); }
    void showHelp() { showSubPage(Page::help); }
    void showPrivacy() { showSubPage(Page::privacy); }
    // Back to the page the history names last, or to the workspace.
    void goBack();

Q_SIGNALS:
    void settingsSelectedChanged(bool on);
    void aboutSelectedChanged(bool on);
    void helpSelectedChanged(bool on);
    void privacySelectedChanged(bool on);
    // Also when the history was emptied while already empty, as leaving for the workspace
    // or going back always rewrites it.
    void historyChanged();

private:
    void showSubPage(Page page);
    void writeHistory(QList<Page> history);
    void writeFlag(bool &flag, bool on, void (WorkspaceCoordinator::*signal)(bool));

    bool m_isSettingsSelected = false;
    bool m_isAboutSelected = false;
    bool m_isHelpSelected = false;
    bool m_isPrivacySelected = false;
    QList<Page> m_history;
};

} // namespace DesktopWorkspace
