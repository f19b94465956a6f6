#pragma once

#include "ScreenKit/QelLayout.h"

#include <QList>

namespace WorkspaceFeature {

// Places its items left to right and wraps them onto further rows like words, each row
// top-aligned and either at the left edge or centred. An item wider than the width gets a
// row of its own, cut to the width. Keeps no cache between passes.
class FlowLayout : public DesktopWorkspace::QelItemLayout
{
    Q_OBJECT

public:
    enum class Alignment { leading, center };

    explicit FlowLayout(qreal horizontalSpacing, qreal verticalSpacing, Alignment alignment = Alignment::leading,
                        QWidget *parent = nullptr);

    // The size of the flow in `width`, or of one row when no width is given.
    QSizeF sizeThatFits(std::optional<qreal> width) const;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSizeF> cutSizes(qreal width) const;

    qreal m_horizontalSpacing;
    qreal m_verticalSpacing;
    Alignment m_alignment;
};

} // namespace WorkspaceFeature
