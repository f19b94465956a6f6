#pragma once

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelPopupChip.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPITypes.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>

namespace DesktopWorkspace {

class QelAPIModel;

// A small grid of one endpoint's fields or responses: a header row and 30-point rows, each
// cell one line, the columns fixed widths and one share of the rest.
class QelAPITable : public QWidget
{
    Q_OBJECT

public:
    struct Cell
    {
        QString text;
        bool mono = false;
        DesignSystem::CraftelDynamicColor color = DesignSystem::CraftelColor::primaryText;
        std::optional<QelBadge::Kind> badge;
    };
    struct Column
    {
        QString title;
        int width = 0; // 0: the remaining width
    };

    QelAPITable(QList<Column> columns, QList<QList<Cell>> rows, std::optional<int> selected,
                std::function<void(int)> select, QWidget *parent = nullptr);

    qsizetype count() const { return m_rows.size(); }
    const QList<QList<Cell>> &cells() const { return m_rows; }
    std::optional<int> selected() const { return m_selected; }
    // The whole text of the cell at `point` when the cell shows it cut, else nothing: what a
    // hover there shows.
    QString toolTipAt(const QPoint &point) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<qreal> widths() const;

    QList<Column> m_columns;
    QList<QList<Cell>> m_rows;
    std::optional<int> m_selected;
    std::function<void(int)> m_select;
};

// One endpoint: its method, path and summary, its parameters, request body fields and
// responses, and the example of the chosen response. Only the chosen response changes here.
class QelAPIEndpointDetail : public QScrollArea
{
    Q_OBJECT

public:
    QelAPIEndpointDetail(QelAPIModel &model, const QelAPIEndpoint &endpoint, QWidget *parent = nullptr);

    const QelAPIEndpoint &endpoint() const { return m_endpoint; }
    QelAPITable *responsesTable() const { return m_responses; }

private:
    QelAPIModel &m_model;
    QelAPIEndpoint m_endpoint;
    QelAPITable *m_responses = nullptr;
};

} // namespace DesktopWorkspace
