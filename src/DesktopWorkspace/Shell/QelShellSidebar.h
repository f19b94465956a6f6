#pragma once

#include "Engines/Contracts/ToolKind.h"
#include "ScreenKit/QelPage.h"

#include <QListWidget>

#include <optional>

namespace DesktopWorkspace {

class QelvarWorkspace;

// The shell's sidebar: Home, the favourites, the recent tools and the six catalogue sections,
// each tool with its icon and catalogue name. The arrow keys move through the rows; a click or
// Return shows the row's page. The row of the page on show is selected as the page changes
// elsewhere and when the focus leaves the list.
class QelShellSidebar : public QListWidget
{
    Q_OBJECT

public:
    // The narrowest the sidebar is; it is wider where the longest tool name needs it.
    static constexpr int minimumWidth = 232;

    explicit QelShellSidebar(QelvarWorkspace &workspace, QWidget *parent = nullptr);

    // The page a row stands for; none for a section title.
    static std::optional<QelPage> pageOf(const QListWidgetItem *item);
    // The group a row belongs to: "home", "favorites", "recent" or a section title.
    static QString groupOf(const QListWidgetItem *item);
    // The rows of one group, in order (section titles not included).
    QList<QListWidgetItem *> rows(const QString &group) const;

    // Builds the rows again from the favourites, the recent tools and the catalogue.
    void rebuild();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // A row wide enough for every catalogue name to show whole beside its icon, and what the
    // list takes around its rows, the scroll bar shown: the sidebar is as wide as both.
    int rowWidthForNames() const;
    int aroundRows() const;
    void applyStyleSheet();
    void addTitle(const QString &title);
    void addRow(const QString &group, QelPage page);
    void selectPage();
    void rowChosen(QListWidgetItem *item);
    void workspaceChanged();

    QelvarWorkspace &m_workspace;
    int m_rowWidth = 0;
    QList<ToolKind> m_shownFavorites;
    QList<ToolKind> m_shownRecent;
    bool m_syncing = false;
    // A page chosen here leaves the recent list as it is until the sidebar loses the focus or
    // the page changes elsewhere, so rows do not move under the keyboard.
    bool m_choosing = false;
};

} // namespace DesktopWorkspace
