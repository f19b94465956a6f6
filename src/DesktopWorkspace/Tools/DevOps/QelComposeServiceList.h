#pragma once

#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/PaintedRowList.h"
#include "DesktopWorkspace/Tools/DevOps/QelComposeEngine.h"

#include <QFont>
#include <QList>

#include <utility>

namespace DesktopWorkspace {

// The Services view of the Compose screen: one card per service tree entry, a dependency
// under its dependent with the branch mark, then the "Checks" heading and the check rows. It
// paints only the rows in view, so a file of tens of thousands of services shows at once and
// scrolls freely; rows are selected by click and copied with Ctrl+C. The check rows stop at
// the dev-ops check limit, with a line saying how many more Copy Output holds. Main thread
// only.
class QelComposeServiceList : public DesignSystem::PaintedRowList
{
    Q_OBJECT

public:
    explicit QelComposeServiceList(QWidget *parent = nullptr);

    // The report and its service tree, (service position, depth) pairs.
    void setReport(const QelComposeEngine::Report &report, const QList<std::pair<int, int>> &tree);

    int rowCount() const override;
    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &painter, int row, const QRect &rect) const override;
    QString rowAccessibleName(int row) const override;
    QString rowIdentifier(int row) const override;

    // The tree entries come first; these tell what follows them.
    int serviceRows() const { return int(m_tree.size()); }
    int checkRows() const { return int(m_shownChecks); }

protected:
    bool heightsFollowWidth() const override { return true; }

private:
    enum class Row { service, heading, check, more };
    Row kindOf(int row) const;
    int checkAt(int row) const { return row - serviceRows() - 1; }
    QString moreText() const;
    // Paints one tree entry and gives its card.
    QRectF paintService(QPainter &painter, int entry, const QRect &rect) const;

    QelComposeEngine::Report m_report;
    QList<std::pair<int, int>> m_tree;
    qsizetype m_shownChecks = 0;
    DesignSystem::LibraryIcon m_docker;
    QFont m_nameFont;
    QFont m_detailFont;
    QFont m_headingFont;
    QFont m_moreFont;
    int m_nameHeight;
    int m_detailHeight;
    int m_cardHeight;
};

} // namespace DesktopWorkspace
