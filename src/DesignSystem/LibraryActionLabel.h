#pragma once

#include "DesignSystem/LibraryIcon.h"

#include <QWidget>

#include <optional>

namespace DesignSystem {

// An icon-only label: a 16-pixel library icon in a frame at least 26 × 26, whose title is never
// drawn but becomes its tooltip and accessibility label (through LibraryIcon::libraryName).
class LibraryActionLabel : public QWidget {
    Q_OBJECT

public:
    LibraryActionLabel(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    void setForeground(std::optional<CraftelDynamicColor> color);

    QSize sizeHint() const override { return {26, 26}; }
    QSize minimumSizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_symbol;
    LibraryIcon m_icon;
    std::optional<CraftelDynamicColor> m_foreground;
};

} // namespace DesignSystem
