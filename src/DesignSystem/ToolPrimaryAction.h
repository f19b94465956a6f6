#pragma once

#include "CoreTypes/ToolKind.h"

#include <QAbstractButton>

#include <functional>

namespace DesignSystem {

// A tool's main action as a compact accent button: a 28 × 26 accent tile (corner radius 6) with
// an 18-pixel icon in the colour on the accent, named by the symbol or else by the title. The
// title is the tooltip and the accessibility label. Drawn at 35% while disabled. The tool is
// carried for the caller; it does not change the button.
//
// Its accessibility identifier is its objectName, set by the caller (Qt keeps no separate
// identifier; the accessible name is the label).
class ToolPrimaryAction : public QAbstractButton {
    Q_OBJECT

public:
    ToolPrimaryAction(const QString& title, const QString& symbol, CoreTypes::ToolKind tool,
                      std::function<void()> action = {}, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    CoreTypes::ToolKind tool() const { return m_tool; }
    // The resolved icon name it draws.
    QString resolvedIconName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintTile(QPainter& painter) const;

    QString m_title;
    QString m_symbol;
    CoreTypes::ToolKind m_tool;
};

} // namespace DesignSystem
