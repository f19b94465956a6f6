/*
 * Shows the active filters as chips, followed by a button for adding one and, at the far end, the
 * row count. The bar decides nothing about filters: presses go out through the three `Actions`
 * callbacks, and the resulting state comes in through `setContent`. That call refreshes the count
 * each time but rebuilds the chips only when the filters or the header changed.
 */
#include "DesktopWorkspace/Tools/CSV/QelCSVFiltersBar.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;

// Resolves the colour at the time of the call and writes it with its alpha, which the default form
// of `name()` leaves out.
QString colour(const DesignSystem::CraftelDynamicColor &color)
{
    return QColor(color.resolve()).name(QColor::HexArgb);
}

// A filter as a capsule: its text, which opens it, and a cross that removes it.
class FilterChip : public QWidget
{
public:
    // Both callbacks are moved into the button connections, so they live exactly as long as the
    // chip and its buttons do.
    FilterChip(const QString &text, std::function<void()> edit, std::function<void()> remove, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("csv.filterChip"));
        setFixedHeight(26);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 0, 6, 0);
        layout->setSpacing(4);
        auto *label = new QPushButton(text);
        label->setObjectName(QStringLiteral("csv.filterChip.text"));
        label->setFlat(true);
        label->setCursor(Qt::PointingHandCursor);
        label->setFont(DesignSystem::CraftelFont::system(12, QFont::Medium));
        label->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; color: %1; }")
                                 .arg(colour(CraftelColor::accentInk)));
        connect(label, &QPushButton::clicked, this, std::move(edit));
        auto *close = new QToolButton;
        close->setObjectName(QStringLiteral("csv.filterChip.remove"));
        close->setAccessibleName(QStringLiteral("Remove filter"));
        close->setToolTip(QStringLiteral("Remove filter"));
        close->setAutoRaise(true);
        close->setCursor(Qt::PointingHandCursor);
        close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        close->setIcon(DesignSystem::LibraryIcon(QStringLiteral("close"), 12, CraftelColor::accent, 1).icon());
        close->setIconSize(QSize(12, 12));
        close->setFixedSize(16, 16);
        connect(close, &QToolButton::clicked, this, std::move(remove));
        layout->addWidget(label);
        layout->addWidget(close);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(CraftelColor::accentSoft.resolve()); // #0A7AFF at 12% / #0A84FF at 22%
        // Half the height as radius, 13 for the 26-point chip, rounds the ends fully.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

} // namespace

QelCSVFiltersBar::QelCSVFiltersBar(Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("csv.filtersBar"));
    setFixedHeight(40);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(12, 0, 12, 0);
    m_layout->setSpacing(6);
    m_add = new QPushButton(QStringLiteral("+ Add filter"));
    m_add->setObjectName(QStringLiteral("csv.addFilter"));
    m_add->setFlat(true);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setFont(DesignSystem::CraftelFont::system(12, QFont::Medium));
    m_add->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; color: %1; }"
                                        "QPushButton::menu-indicator { image: none; width: 0; }")
                             .arg(colour(CraftelColor::tertiaryText)));
    // The menu is made on each click from `m_header` as it stands then, so a new header needs no
    // update here. `exec` returns only once the menu has closed, which lets the menu live on the
    // stack, and each entry holds its column index by value.
    connect(m_add, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        for (int column = 0; column < int(m_header.size()); ++column)
            connect(menu.addAction(m_header[column]), &QAction::triggered, this, [this, column] { m_actions.add(column); });
        menu.exec(m_add->mapToGlobal(QPoint(0, m_add->height())));
    });
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("csv.rowCount"));
    m_count->setFont(DesignSystem::CraftelFont::system(11.5));
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(colour(CraftelColor::mutedText)));
    m_layout->addWidget(m_add);
    m_layout->addStretch(1);
    m_layout->addWidget(m_count);
}

void QelCSVFiltersBar::setContent(const QList<QelCSVFilter> &filters, const QStringList &header, qsizetype visible,
                                  qsizetype rows)
{
    // Set before the early return, because the counts can change while the filters and the header
    // stay the same.
    m_count->setText(QStringLiteral("%1 of %2 rows").arg(visible).arg(rows));
    // Filters compare by id, column, operator and value, so an edit to one of these rebuilds the
    // chips, while an equal list leaves the existing widgets in place.
    if (filters == m_filters && header == m_header)
        return;
    m_filters = filters;
    m_header = header;
    // A chip may be the one whose button is being pressed: it goes once the press is over.
    for (QWidget *chip : std::as_const(m_chips)) {
        // Hidden and taken out of the layout at once, so an old chip takes no room beside the new
        // ones while it waits for its deletion.
        chip->hide();
        m_layout->removeWidget(chip);
        chip->deleteLater();
    }
    m_chips.clear();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        // A copy for the callback to keep: `filters` belongs to the caller and may be gone by the
        // time the chip is clicked.
        const QelCSVFilter filter = filters[i];
        auto *chip = new FilterChip(QelCSVScreen::filterChipText(filter, header), [this, filter] { m_actions.edit(filter); },
                                    [this, id = filter.id] { m_actions.remove(id); });
        // Inserting at `i` keeps the chips in filter order ahead of the button, the stretch and
        // the count. With two filters the chips take places 0 and 1 and the button moves to 2.
        m_layout->insertWidget(int(i), chip);
        m_chips.append(chip);
    }
}

// Derives the texts from the stored filters and header, the same input the chips were built from,
// instead of reading the buttons.
QStringList QelCSVFiltersBar::chipTexts() const
{
    QStringList texts;
    for (const QelCSVFilter &filter : m_filters)
        texts.append(QelCSVScreen::filterChipText(filter, m_header));
    return texts;
}

void QelCSVFiltersBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A line half a point high along the lower edge: in the 40-point bar it covers 39.5 to 40.
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), CraftelColor::hairline.resolve());
}

} // namespace DesktopWorkspace
