#pragma once

#include "Engines/Paste/PasteEndpointExplorer.h"
#include "WorkspaceFeature/Paste/EndpointRowDetail.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace WorkspaceFeature {

class PasteRowSelection;
class PasteSelectionEvents;

// The explorer's endpoint rows. Headers are painted, so only the rows on screen cost
// anything however many are shown; the one open row hosts its detail under its header.
class EndpointRowList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int headerHeight = 36;
    static constexpr int spacing = 4;

    EndpointRowList(const QList<PasteAPIEndpoint> &endpoints, const std::optional<QString> &server,
                    QWidget *parent = nullptr);

    // The shown rows are the first `shownCount` of `filtered`; all of `filtered` can be selected.
    void setRows(const QList<qsizetype> &filtered, qsizetype shownCount);
    qsizetype shownCount() const { return m_shown; }

    std::optional<QString> expandedID() const { return m_expanded; }
    // Opens the row of `id`, or closes it when it is the open one.
    void toggle(const QString &id);
    EndpointRowDetail *detail() const { return m_detail; }
    PasteRowSelection *selection() const { return m_selection; }

    std::optional<qsizetype> rowAt(QPoint point) const;
    QRect headerRect(qsizetype row) const;
    QRect copyButtonRect(qsizetype row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const PasteAPIEndpoint &endpointAt(qsizetype row) const { return m_endpoints[m_filtered[row]]; }
    qsizetype findExpandedRow() const;
    int detailHeight() const;
    int rowTop(qsizetype row) const;
    void paintRow(QPainter &painter, qsizetype row);
    void rebuildDetail();
    void placeDetail();

    QList<PasteAPIEndpoint> m_endpoints;
    std::optional<QString> m_server;
    QList<qsizetype> m_filtered;
    qsizetype m_shown = 0;
    std::optional<QString> m_expanded;
    qsizetype m_openRow = -1; // the shown row of m_expanded
    QHash<QString, EndpointRowState> m_states;
    QPointer<EndpointRowDetail> m_detail;
    std::optional<qsizetype> m_hovered;
    PasteRowSelection *m_selection = nullptr;
    PasteSelectionEvents *m_events = nullptr;
    quint64 m_listing = 0; // a new filter makes a new selection list
};

} // namespace WorkspaceFeature
