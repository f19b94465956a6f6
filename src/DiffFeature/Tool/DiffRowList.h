#pragma once

#include "DiffFeature/Tool/DiffResult.h"
#include "DesignSystem/PaintedRowList.h"

#include <memory>

class QFont;
class QTextLayout;

namespace DiffFeature {

// The painted rows of one comparison result, wrapped or not, measured by the fixed pitch of
// their monospaced font: the change table and the unified list build on it.
class DiffRowList : public DesignSystem::PaintedRowList
{
    Q_OBJECT

public:
    void setResult(std::shared_ptr<const DiffResult> result);
    void setWrapsLines(bool wraps);
    bool wrapsLines() const { return m_wraps; }

protected:
    DiffRowList(const QFont &font, QWidget *parent);

    bool heightsFollowWidth() const override { return true; }
    // Wrapping turned on or off; the rows are laid out again after it.
    virtual void wrapsChanged() {}
    // Lays `layout` out in lines `width` wide, one line spacing apart.
    static void layOutLines(QTextLayout &layout, qreal width, qreal lineSpacing);

    std::shared_ptr<const DiffResult> m_result;
    bool m_wraps = false;
    qreal m_charWidth;
    qreal m_lineSpacing;
};

} // namespace DiffFeature
