#pragma once

#include "CoreTypes/ToolKind.h"

#include <QWidget>

namespace DesignSystem {

// The icon tile and title of a tool at the top of its page: a 32 × 32 tile (corner radius 9, the
// inset fill) holding the tool's icon at 18 in the secondary text colour, then the tool's title
// in the headline font on one line, then at least 12 pixels of space. Read by assistive tools as
// one element, the title.
class ToolHeader : public QWidget {
    Q_OBJECT

public:
    explicit ToolHeader(CoreTypes::ToolKind tool = CoreTypes::ToolKind::json, QWidget* parent = nullptr);

    CoreTypes::ToolKind tool() const { return m_tool; }
    void setTool(CoreTypes::ToolKind tool);
    // The icon key of the tool: its entry in the tool key table, else its lower-cased identifier.
    static QString iconKey(CoreTypes::ToolKind tool);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int tileSize = 32;
    static constexpr int spacing = 10;
    static constexpr int trailingSpace = 12;

Q_SIGNALS:
    void toolChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CoreTypes::ToolKind m_tool;
};

} // namespace DesignSystem
