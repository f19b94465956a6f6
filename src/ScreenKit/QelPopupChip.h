#pragma once

#include "DesignSystem/PaintedText.h"
#include "ScreenKit/QelBarButton.h"
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QMenu;
class QPainter;
class QRectF;

namespace DesktopWorkspace {

class QelSegmented;

// A pull-down menu whose button is a compact chip (icon, title, chevron), tinted while the
// option it stands for is on; a ribbon face with a chevron inside a ribbon container. The
// chip owns its menu; fill it directly or with qelFillPopupOptions().
class QelPopupChip : public QelBarButton
{
    Q_OBJECT

public:
    QelPopupChip(const QString &title, const std::optional<QString> &icon, bool isOn, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    const std::optional<QString> &icon() const { return m_icon; }
    void setIcon(const std::optional<QString> &icon);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    QMenu *menu() const { return m_menu; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &) const override { return true; }

private:
    void popUp();

    QString m_title;
    std::optional<QString> m_icon;
    bool m_on;
    QMenu *m_menu;
};

// Fills `menu` with a pick-one list: one entry per option, the current one checked (none when
// `selected` is out of range); choosing an entry, the checked one too, calls `action` with its
// index.
void qelFillPopupOptions(QMenu *menu, const QStringList &options, int selected, std::function<void(int)> action);

// A small segmented picker of text options; `icons` are the faces used in the ribbon style.
QelSegmented *qelSegT(const QStringList &options, int selected, std::function<void(int)> action,
                      const QStringList &icons = {}, QWidget *parent = nullptr);
// A small segmented picker of 30-point icon segments; `titles` name the icons for tooltips
// and accessibility (an icon without a title uses its library name).
QelSegmented *qelSegI(const QStringList &icons, const QStringList &titles, int selected,
                      std::function<void(int)> action, QWidget *parent = nullptr);

// A small coloured label for a status word or a count: bold monospaced text on a tinted
// rounded rectangle, 18 points high, as wide as its text.
class QelBadge : public DesignSystem::PaintedText
{
    Q_OBJECT

public:
    enum class Kind { ok, err, warn, info, gray };
    static constexpr std::array<Kind, 5> allKinds{Kind::ok, Kind::err, Kind::warn, Kind::info, Kind::gray};

    QelBadge(const QString &text, Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Draws a badge inside `area`, placed by `alignment` and centred vertically; table cells
    // paint their badges with it. `onAccent`: over a selected row's accent, where the badge's
    // see-through tint would leave its text unreadable, it stands on the card's colour.
    static void paint(QPainter &painter, const QRectF &area, const QString &text, Kind kind,
                      Qt::Alignment alignment = Qt::AlignLeading, bool onAccent = false);
    // The width of the badge of `text`, painted or laid out.
    static qreal width(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
};

} // namespace DesktopWorkspace
