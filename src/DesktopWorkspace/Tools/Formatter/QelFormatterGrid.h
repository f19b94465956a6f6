#pragma once

#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"

#include <QAbstractScrollArea>
#include <QHash>

#include <functional>

namespace DesktopWorkspace {

// The formatter's table: a row-number gutter, a header row that stays put while the rows
// scroll under it, measured column widths, highlighted find matches, a click on a header to
// sort and on a cell to select its path. Only the visible rows are drawn.
class QelFormatterGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    QelFormatterGrid(std::function<void(const QString &)> sort, std::function<void(const QString &)> select,
                     QWidget *parent = nullptr);
    ~QelFormatterGrid() override;

    // `widths` are the columns' measured widths (QelFormatterScreen::columnWidths) for these rows.
    void setContent(const QList<QelJSONModel::TableColumn> &columns, const QList<QelJSONModel::TableRow> &rows,
                    const QString &query, const QList<qreal> &widths);
    const QList<QelJSONModel::TableRow> &rows() const { return m_rows; }
    const QList<qreal> &widths() const { return m_widths; }
    qreal gutter() const { return m_gutter; }
    // The header column or the cell (row index, column) under a viewport point; -1 where none.
    int headerColumnAt(const QPoint &point) const;
    std::pair<int, int> cellAt(const QPoint &point) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // A cell as the rows show it: elided to its column, and whether it matches the query.
    struct ShownCell
    {
        QString text;
        bool matches = false;
    };

    // The shown cells of the row at `index`, worked out once while the content stays: every
    // repaint of the rows (a hover, the card's header growing) would measure each cell again.
    const QList<ShownCell> &shownCells(int index, const QFontMetricsF &metrics) const;
    int columnAtX(qreal x) const;
    void updateScrollRanges();

    std::function<void(const QString &)> m_sort;
    std::function<void(const QString &)> m_select;
    QList<QelJSONModel::TableColumn> m_columns;
    QList<QelJSONModel::TableRow> m_rows;
    QString m_query;
    QList<qreal> m_widths;
    qreal m_gutter = 34;
    qreal m_contentWidth = 0;
    int m_hover = -1;
    mutable QHash<int, QList<ShownCell>> m_shownCells;
};

} // namespace DesktopWorkspace
