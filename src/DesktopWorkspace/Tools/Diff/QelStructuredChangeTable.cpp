/*
 * Shows the field changes of a data comparison as table rows and narrows them while the pane's
 * find bar is searching. setChanges stores the list and refilter turns it into rows; both find
 * signals lead to refilter too, so m_changes stays whole while the rows are rebuilt. A row carries
 * its change's position in m_changes as its id, and the cell builder goes back through that id for
 * the badge, path and values.
 */
#include "DesktopWorkspace/Tools/Diff/QelStructuredChangeTable.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelTableColumn.h"
#include "DesktopWorkspace/Tools/Diff/QelStructuredDiffMarks.h"

#include <QPainter>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using Kind = QelStructuredDiff::Kind;

QelTableText kindCell(Kind kind)
{
    QelTableText cell;
    cell.text = QelStructuredDiffMarks::kindText(kind);
    cell.badge = kind == Kind::added ? QelBadge::Kind::ok : kind == Kind::removed ? QelBadge::Kind::err : QelBadge::Kind::warn;
    return cell;
}

// An empty optional still gets a cell, in the caption colour, so an absent value reads apart from
// one that is present.
QelTableText valueCell(const std::optional<QelJSON> &value)
{
    QelTableText cell{QelStructuredDiffMarks::shownValueText(value), true};
    cell.color = value ? CraftelColor::primaryText : CraftelColor::captionText;
    return cell;
}

} // namespace

QelStructuredChangeTable::QelStructuredChangeTable(QelPaneState *pane, QWidget *parent)
    : QWidget(parent)
    , m_pane(pane)
{
    setObjectName(QStringLiteral("structuredDiff.changes"));
    auto *layout = new QVBoxLayout(this);
    // The top hairline is painted in the margin above the table.
    layout->setContentsMargins(0, 1, 0, 0);
    m_table = new QelDataTable(QelTableColumn::columns(QStringLiteral("90px minmax(0,1fr) minmax(0,1.2fr) minmax(0,1.2fr)"),
                                                       {QStringLiteral("Change"), QStringLiteral("Path"),
                                                        QStringLiteral("Before"), QStringLiteral("After")}),
                               30, true, this);
    // The builder reads m_changes when a cell is asked for, not when the rows were set. Row ids
    // must therefore be positions in the current list, which is why setChanges replaces the list
    // and the rows in one call.
    m_table->setCellBuilder([this](const QelTableRow &row, int column, bool) {
        const QelStructuredDiff::Change &change = m_changes.at(row.id);
        switch (column) {
        case 0:
            return kindCell(change.kind);
        case 1:
            return QelTableText{change.path, true};
        case 2:
            return valueCell(change.oldValue);
        default:
            return valueCell(change.newValue);
        }
    });
    layout->addWidget(m_table);
    // Without a pane the table shows the whole list and reports no count.
    if (m_pane) {
        connect(m_pane, &QelPaneState::searchingChanged, this, &QelStructuredChangeTable::refilter);
        connect(m_pane, &QelPaneState::findQueryChanged, this, &QelStructuredChangeTable::refilter);
    }
    refilter();
}

void QelStructuredChangeTable::setChanges(const QList<QelStructuredDiff::Change> &changes)
{
    // The diff view hands its list over on every sync; an equal one leaves the rows as they are.
    if (changes == m_changes && m_counted)
        return;
    m_changes = changes;
    refilter();
}

void QelStructuredChangeTable::refilter()
{
    // An open find bar with an empty query filters nothing.
    const bool filtering = m_pane && m_pane->searching() && !m_pane->findQuery().isEmpty();
    const QString query = filtering ? m_pane->findQuery() : QString();
    QList<qsizetype> shown;
    QList<QelTableRow> rows;
    for (qsizetype i = 0; i < m_changes.size(); ++i) {
        const QelStructuredDiff::Change &change = m_changes.at(i);
        // The match runs over the uncut JSON, so a row can stay for text that lies beyond what its
        // cell shows.
        if (filtering && !QelStructuredDiffMarks::searchText(change).contains(query, Qt::CaseInsensitive))
            continue;
        shown.append(i);
        // The id is the position before filtering: when only changes 1 and 4 match, the row ids
        // are 1 and 4, not 0 and 1.
        rows.append(QelTableRow{int(i),
                                {QString(), change.path, QelStructuredDiffMarks::shownValueText(change.oldValue),
                                 QelStructuredDiffMarks::shownValueText(change.newValue)}});
    }
    // Compared before m_shown is replaced, as the old row count is gone afterwards.
    const bool countChanged = shown.size() != m_shown.size() || !m_counted;
    m_shown = std::move(shown);
    m_table->setRows(std::move(rows));
    if (countChanged && m_pane && m_pane->searching() && m_pane->findCount() != int(m_shown.size()))
        m_pane->setFindCount(int(m_shown.size()));
    m_counted = true;
}

void QelStructuredChangeTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 0.5), CraftelColor::hairline.resolve());
}

} // namespace DesktopWorkspace
