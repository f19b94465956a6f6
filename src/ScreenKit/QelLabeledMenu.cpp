/*
 * Draws a captioned button that opens a menu of options and reports which one was picked. The
 * selected index and the option list live in QelLabeledMenu; after a change to either, the face
 * gets the new title and the menu is rebuilt. A pick runs choose, which calls the action and then
 * emits chosen without touching the selection itself, so the face and the checkmark move once
 * setSelected is called.
 */
#include "ScreenKit/QelLabeledMenu.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelControlPalette_p.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelHoverBackground.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace DesktopWorkspace {

namespace {
constexpr qreal leadingPadding = 9;
constexpr qreal trailingPadding = 6;
constexpr qreal chevronSize = 11;
constexpr qreal titleSpacing = 4;
} // namespace

QelMenuFace::QelMenuFace(QWidget *parent)
    : QAbstractButton(parent)
    , m_background(DesktopWorkspace::hoverBackground(this, QelControlColor::codeFill, QelControlColor::hoverFill, 6))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QelMenuFace::setCurrentTitle(const QString &title)
{
    m_title = title;
    // The title decides the width in sizeHint, so the layout must be told, besides repainting the
    // face.
    updateGeometry();
    update();
}

QSize QelMenuFace::sizeHint() const
{
    // Must add up the same parts that paintEvent lays out, with the same font. A title 40 wide
    // gives 9 + 40 + 4 + 11 + 6 = 70; an empty one gives 26, without the title spacing. Rounding
    // up keeps a fractional width from clipping the content.
    qreal width = leadingPadding + chevronSize + trailingPadding;
    if (!m_title.isEmpty())
        width += QFontMetricsF(DesignSystem::CraftelFont::system(12, QFont::DemiBold)).horizontalAdvance(m_title)
                 + titleSpacing;
    return QSize(int(std::ceil(width)), 24);
}

void QelMenuFace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_background->paint(painter, QRectF(rect()));
    qreal x = leadingPadding;
    if (!m_title.isEmpty()) {
        const QFont font = DesignSystem::CraftelFont::system(12, QFont::DemiBold);
        const qreal width = QFontMetricsF(font).horizontalAdvance(m_title);
        painter.setFont(font);
        painter.setPen(QelControlColor::primaryText.resolve());
        // The extra unit of width keeps rounding from clipping the last letter; the chevron's
        // position uses the measured width without it.
        painter.drawText(QRectF(x, 0, width + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
        x += width + titleSpacing;
    }
    const DesignSystem::LibraryIcon chevron(QStringLiteral("chevron-down"), chevronSize, QelControlColor::accentValue, 1);
    chevron.paint(painter, QRectF(x, (height() - chevronSize) / 2, chevronSize, chevronSize),
                  QelControlColor::mutedText.resolve());
}

QelLabeledMenu::QelLabeledMenu(const QString &label, const QStringList &options, int selected,
                               std::function<void(int)> action, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_options(options)
    , m_selected(selected)
    , m_action(std::move(action))
    , m_face(new QelMenuFace(this))
    , m_menu(new QMenu(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *caption = new QLabel(label, this);
    caption->setFont(DesignSystem::CraftelFont::system(12, QFont::DemiBold));
    qelSetTextColor(caption, QelControlColor::mutedText);
    layout->addWidget(caption);
    layout->addWidget(m_face);
    m_face->setAccessibleName(label);
    m_face->setCurrentTitle(currentTitle());
    rebuildMenu();
    connect(m_face, &QAbstractButton::clicked, this, [this] {
        rebuildMenu();
        m_menu->popup(m_face->mapToGlobal(QPoint(0, m_face->height())));
    });
}

QString QelLabeledMenu::currentTitle() const
{
    // An index of -1, or one left past the end after setOptions shortens the list, gives an empty
    // title.
    return m_selected >= 0 && m_selected < m_options.size() ? m_options[m_selected] : QString();
}

void QelLabeledMenu::setOptions(const QStringList &options)
{
    m_options = options;
    m_face->setCurrentTitle(currentTitle());
    rebuildMenu();
}

void QelLabeledMenu::setSelected(int selected)
{
    // Setting the same index again emits nothing, so a handler that writes the value back does not
    // loop.
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_face->setCurrentTitle(currentTitle());
    rebuildMenu();
    Q_EMIT selectedChanged();
}

void QelLabeledMenu::rebuildMenu()
{
    m_menu->clear();
    for (int i = 0; i < m_options.size(); ++i) {
        QAction *item = m_menu->addAction(m_options[i]);
        if (i == m_selected)
            item->setIcon(DesignSystem::LibraryIcon(QStringLiteral("checkmark")).icon());
        connect(item, &QAction::triggered, this, [this, i] { choose(i); });
    }
}

void QelLabeledMenu::choose(int index)
{
    if (m_action)
        m_action(index);
    Q_EMIT chosen(index);
}

} // namespace DesktopWorkspace
