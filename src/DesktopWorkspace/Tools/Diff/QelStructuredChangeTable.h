#pragma once

#include "Engines/Diff/QelStructuredDiff.h"

#include <QPointer>
#include <QWidget>

namespace DesktopWorkspace {

class QelDataTable;
class QelPaneState;

// The field changes of a data comparison as a table (kind, path, before, after) in the engine's
// order. While the card's find bar is open it keeps the changes whose path or values hold the
// query and reports their number to the find bar.
class QelStructuredChangeTable : public QWidget
{
    Q_OBJECT

public:
    explicit QelStructuredChangeTable(QelPaneState *pane, QWidget *parent = nullptr);

    void setChanges(const QList<QelStructuredDiff::Change> &changes);
    // The positions in the change list of the rows shown.
    const QList<qsizetype> &shownRows() const { return m_shown; }
    QelDataTable *table() const { return m_table; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refilter();

    QPointer<QelPaneState> m_pane;
    QelDataTable *m_table;
    QList<QelStructuredDiff::Change> m_changes;
    QList<qsizetype> m_shown;
    bool m_counted = false;
};

} // namespace DesktopWorkspace
