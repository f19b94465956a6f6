#pragma once

#include "Engines/Paste/PasteValueTree.h"

#include <QAbstractScrollArea>
#include <QSet>

#include <optional>

namespace HostPlatform {
class SerialJobs;
}

namespace WorkspaceFeature {

class PasteRowSelection;
class PasteSelectionEvents;

// A value tree of the card: keys and values indented in document order, a chevron on each
// object and array, the current search match tinted, a hover "Copy row" button and
// multi-row selection. While a query is set only the matches and their ancestors show.
// Only the rows in view are painted. A tree of many rows shows its first rows at once and
// takes the rest, and the width they need, from the pool.
class PasteValueTreeView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 24; // 12-point text, 4 above and below, 2 between rows
    static constexpr int widthCap = 8000;
    static constexpr qsizetype laidOutInPlaceRows = 100'000;
    static constexpr qsizetype firstRows = 1'000; // more than any view shows at once

    PasteValueTreeView(const PasteValueTree &tree, const QString &sectionID, QWidget *parent = nullptr);
    ~PasteValueTreeView() override;

    void setQuery(const QString &query);
    void setCurrent(const std::optional<QString> &anchor);
    void setCollapsed(const QSet<int> &collapsed);
    void setWraps(bool wraps);
    void setMaximumContentHeight(int height);

    const QSet<int> &collapsed() const { return m_collapsed; }
    const QList<int> &visibleIDs() const { return m_visible; }
    // Whether the shown rows are still only the first of a large tree.
    bool isLayingOut() const { return m_layingOut; }
    // Adds or removes one row from the collapsed set.
    void toggle(int id);
    int estimatedWidth() const { return m_estimatedWidth; }
    QRect rowRect(int position) const;
    QRect chevronRect(int position) const;
    QRect copyRect(int position) const;
    static QString rowAnchor(const QString &sectionID, int id);
    static QString selectionText(const PasteValueTree::Row &row);

    PasteRowSelection &selection() const { return *m_selection; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void collapsedChanged(const QSet<int> &collapsed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    std::optional<int> positionAt(QPoint point) const;
    void refresh();
    void showRows(QList<int> visible, int estimatedWidth);
    void relayout();

    PasteValueTree m_tree;
    QString m_sectionID;
    QString m_query;
    std::optional<QString> m_current;
    QSet<int> m_collapsed;
    bool m_wraps = false;
    int m_maximumContentHeight = 600;
    QList<int> m_visible;
    int m_estimatedWidth = 0;
    quint64 m_generation = 0;
    bool m_layingOut = false;
    std::optional<int> m_hovered;
    PasteRowSelection *m_selection;
    PasteSelectionEvents *m_events;
    HostPlatform::SerialJobs *m_jobs;
};

} // namespace WorkspaceFeature
