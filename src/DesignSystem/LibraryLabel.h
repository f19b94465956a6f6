#pragma once

#include "DesignSystem/LibraryIcon.h"

#include <QWidget>

#include <optional>

namespace DesignSystem {

// A title beside a 16-pixel library icon. The surroundings choose what shows through the
// style: both, the title only or the icon only. The title is shown as given: on one line, cut
// short with an ellipsis, or wrapped onto further lines below the icon's row when it wraps.
class LibraryLabel : public QWidget {
    Q_OBJECT

public:
    enum class Style { titleAndIcon, titleOnly, iconOnly };

    LibraryLabel(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    Style labelStyle() const { return m_style; }
    void setLabelStyle(Style style);
    void setForeground(std::optional<CraftelDynamicColor> color);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wraps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool showsIcon() const { return m_style != Style::titleOnly; }
    bool showsTitle() const { return m_style != Style::iconOnly; }
    qreal titleLeft() const;
    qreal rowHeight() const;

    QString m_title;
    QString m_symbol;
    LibraryIcon m_icon;
    Style m_style = Style::titleAndIcon;
    std::optional<CraftelDynamicColor> m_foreground;
    bool m_wordWrap = false;
};

} // namespace DesignSystem
