#pragma once

#include "ScreenKit/QelDataTable.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVScreen.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace DesktopWorkspace {

class QelPaneState;

// What a column menu asks of the CSV screen.
struct QelCSVGridAction
{
    enum class Kind { sort, filter, hide, copy, number };
    Kind kind = Kind::sort;
    int column = 0;
    bool flag = false; // ascending for sort, numbers for number

    friend bool operator==(const QelCSVGridAction &, const QelCSVGridAction &) = default;
};

// The CSV tool's table: a row-number column and one column per shown header name, each
// title a menu (sort, filter, hide, copy, type), numeric columns right-aligned, code-like
// ones monospaced and the cell each row's issue points at marked. It paints only the rows in
// view, so every shown row can be reached however many there are. While the card's find bar
// is open it keeps only the rows that contain the find text and reports how many. A click
// picks a cell, which Ctrl+C or the cell's context menu copies. Main thread only.
class QelCSVGrid : public QelDataTable
{
    Q_OBJECT

public:
    static constexpr qreal rowHeight = 27;
    static constexpr qreal rowNumberWidth = 36; // at least; wider when the row numbers need it

    struct Content
    {
        std::shared_ptr<const QelCSV::Table> table;
        QList<int> rows;     // ids in the screen's order, filtered
        QSet<int> hidden;
        QList<bool> numeric; // effective flags
        std::optional<QelCSVScreen::Sort> sort;
        QSet<int> filtered;  // columns with a filter
    };

    explicit QelCSVGrid(std::function<void(QelCSVGridAction)> action, QWidget *parent = nullptr);

    void setContent(Content content);
    // The enclosing card's state, for its find bar; none outside a card.
    void setPane(QelPaneState *pane);

    const QList<int> &visibleColumns() const { return m_columns; }
    // The ids of the rows shown, after the find bar's filter.
    const QList<int> &shownRows() const { return m_shown; }
    // The column menu of a header column, for the title at `column` of the header.
    QMenu *columnMenu(int column);
    // The text a copy of the cell takes.
    QString cellText(int shownRow, int visibleColumn) const;
    std::optional<std::pair<int, int>> pickedCell() const { return m_picked; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildColumns();
    void applyFind();
    QelTableText cell(int row, int column) const;
    bool isNumeric(int column) const;

    std::function<void(QelCSVGridAction)> m_action;
    Content m_content;
    QList<int> m_columns;         // header indices shown
    QSet<int> m_codeLike;
    QHash<int, int> m_issueColumns; // row id → the column its issue points at
    QList<int> m_shown;
    QPointer<QelPaneState> m_pane;
    std::optional<std::pair<int, int>> m_picked; // row id, header column
};

} // namespace DesktopWorkspace
