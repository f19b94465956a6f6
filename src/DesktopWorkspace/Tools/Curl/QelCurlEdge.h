#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QWidget>

#include <optional>

namespace DesktopWorkspace {

// A box of the curl tool drawn with a 0.5-point line along one edge, optionally on a fill:
// the request bar, the Body tab's bar, the Auth and Code tabs' side columns, a finding row.
class QelCurlEdge : public QWidget
{
    Q_OBJECT

public:
    enum class Edge { trailing, bottom };

    QelCurlEdge(Edge edge, const DesignSystem::CraftelDynamicColor &line,
                std::optional<DesignSystem::CraftelDynamicColor> fill = std::nullopt, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Edge m_edge;
    DesignSystem::CraftelDynamicColor m_line;
    std::optional<DesignSystem::CraftelDynamicColor> m_fill;
};

} // namespace DesktopWorkspace
