#pragma once

#include "DesktopWorkspace/Tools/TOML/QelTOMLTool.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <functional>

namespace DesktopWorkspace {

class QelPaneState;

// The TOML document as an indented tree: one painted 24-point row per row, only the rows in
// view drawn. A table's chevron opens and closes it through `toggle`; the card's find bar
// keeps the rows whose key and value hold its query, and the card's copy takes every row.
// Main thread only.
class QelTOMLTree : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 24;
    static constexpr int verticalPadding = 8;

    explicit QelTOMLTree(std::function<void(const QString &)> toggle, QWidget *parent = nullptr);

    void setRows(QList<QelTOMLTool::TreeRow> rows);
    // The card whose find bar filters the rows and whose copy takes them; none while hidden.
    void setPane(QelPaneState *pane);
    QelPaneState *pane() const;

    const QList<QelTOMLTool::TreeRow> &rows() const { return m_rows; }
    const QList<QelTOMLTool::TreeRow> &shownRows() const { return m_shown; }
    // The chevron's rectangle of a shown row, in viewport coordinates.
    QRect disclosureRect(int shownRow) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyFind();
    void publishRows();
    void updateScrollRange();

    std::function<void(const QString &)> m_toggle;
    QList<QelTOMLTool::TreeRow> m_rows;
    QList<QelTOMLTool::TreeRow> m_shown;
    QPointer<QelPaneState> m_pane;
};

} // namespace DesktopWorkspace
