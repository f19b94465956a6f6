#pragma once

#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedLayout;
class QToolButton;

namespace DesktopWorkspace {

class QelFormatterGrid;
class QelPaneState;

// The table view of the output card: the menu of table sources with the row and column
// counts over the grid, or "Nothing to tabulate". The card's find query filters the rows and
// its count goes to the find bar; a large table is filtered and its columns measured off the
// main thread, the grid keeping what it shows until the newest result comes.
class QelFormatterTable : public QWidget
{
    Q_OBJECT

public:
    static constexpr qsizetype backgroundRows = 20'000;

    explicit QelFormatterTable(QelJSONModel &model, QWidget *parent = nullptr);
    ~QelFormatterTable() override;

    QToolButton *sourceMenu() const { return m_source; }
    QLabel *counts() const { return m_counts; }
    QelFormatterGrid *grid() const { return m_grid; }
    bool showsEmptyState() const;
    const QList<QelJSONModel::TableRow> &keptRows() const { return m_kept.rows; }
    QString query() const;

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The rows the query keeps and the grid's column widths for them.
    struct Kept
    {
        QList<QelJSONModel::TableRow> rows;
        QList<qreal> widths;
    };
    // Off the main thread (`inBackground`), the widths are measured on a thread kept for it.
    static Kept keep(const QList<QelJSONModel::TableColumn> &columns, const QList<QelJSONModel::TableRow> &rows,
                     const QString &query, const QFont &cellFont, const QFont &headerFont, bool inBackground);

    void attachPane();
    void filter();
    void takeRows(Kept kept);
    void reportCount();
    void fillSourceMenu();

    QelJSONModel &m_model;
    QPointer<QelPaneState> m_pane;
    QList<QelJSONModel::TableRow> m_rows;
    QList<QelJSONModel::TableColumn> m_columns;
    Kept m_kept;
    QStackedLayout *m_stack;
    QToolButton *m_source;
    QLabel *m_counts;
    QelFormatterGrid *m_grid;
    QelLatestWork<Kept> m_filterWork;
};

} // namespace DesktopWorkspace
