#pragma once

#include "DesignSystem/PaintedRowList.h"

namespace HostPlatform {
class SerialJobs;
}

namespace JSONFeature {

class JSONToolState;

// The outline of the JSON screen: one tree line per visible row of the state, painted as
// they scroll into view. A click runs the state's toggle; wrapping follows the state. The
// widest of many rows (the sideways scroll range) is found on the pool; until then the range
// is the last one found, widened to the rows on screen.
class JSONTreeList : public DesignSystem::PaintedRowList {
    Q_OBJECT

public:
    explicit JSONTreeList(JSONToolState &state, QWidget *parent = nullptr);

    int rowCount() const override;
    int rowHeight(int row, int width) const override;
    int uniformRowHeight() const override;
    void paintRow(QPainter &painter, int row, const QRect &rect) const override;
    int contentWidth() const override;
    QString rowAccessibleName(int row) const override;
    QString rowIdentifier(int row) const override;
    bool isRowSelected(int row) const override;

protected:
    bool heightsFollowWidth() const override { return true; }
    bool viewportEvent(QEvent *event) override;

private:
    void relayout();

    JSONToolState &m_state;
    HostPlatform::SerialJobs *m_widths = nullptr; // the widest row of many, found on the pool
    int m_contentWidth = 0;
};

} // namespace JSONFeature
