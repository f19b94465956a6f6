#pragma once

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelTableColumn.h"

#include <QWidget>

class QAction;
class QMenu;

#include <functional>
#include <optional>

namespace DesktopWorkspace {

// A value card of the convert pages: a caption and a value; a click copies the value.
class QelTxCard : public QWidget
{
    Q_OBJECT

public:
    QelTxCard(const QString &caption, const QString &value, bool big, bool mono, bool selected,
              QWidget *parent = nullptr);

    QString value() const { return m_value; }
    // Clears the clipboard and puts the value on it as plain text.
    void copyValue();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_value;
    bool m_selected;
};

// A small striped table with a header row; every row is built (it does not scroll).
class QelTxStaticTable : public QWidget
{
    Q_OBJECT

public:
    using Cell = std::function<QWidget *(int row, int column)>;
    using RowTint = std::function<std::optional<DesignSystem::CraftelDynamicColor>(int row)>;

    QelTxStaticTable(QList<QelTableColumn> columns, int count, Cell cell, RowTint rowTint = {},
                     QWidget *parent = nullptr);

    // The fill behind a row: its tint when it has one, else the stripe of odd rows.
    std::optional<DesignSystem::CraftelDynamicColor> rowFill(int row) const;
    QWidget *rowWidget(int row) const { return m_rows.value(row); }

private:
    QList<QWidget *> m_rows;
    RowTint m_tint;
};

// The caption over a group of cards.

// A menu item of a convert page's chip; the current choice carries the check mark.
QAction *addTxMenuChoice(QMenu *menu, const QString &title, bool current, std::function<void()> action);

class QelTxSection : public QWidget
{
    Q_OBJECT

public:
    explicit QelTxSection(const QString &title, QWidget *parent = nullptr);
};

} // namespace DesktopWorkspace
