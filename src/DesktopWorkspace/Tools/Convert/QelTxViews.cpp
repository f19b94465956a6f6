/*
 * Supplies small widgets for convert results: a card that copies its value when clicked, a table
 * laid out once from a cell callback, a section title and a checked menu entry. They share the
 * label() helper for font and colour, and the table builds its header and rows from the same
 * column tracks so that the cells line up. The contents are set in the constructors, so a page
 * shows new values by making new widgets.
 */
#include "DesktopWorkspace/Tools/Convert/QelTxViews.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelTextColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using DesignSystem::craftelDynamic;

constexpr DesignSystem::CraftelDynamicColor headerFill = craftelDynamic(0xFAFAFA, 0x252527);
constexpr DesignSystem::CraftelDynamicColor stripeFill = craftelDynamic(0xFAFAFB, 0x232325);
constexpr DesignSystem::CraftelDynamicColor accentText = craftelDynamic(0x0A62C9, 0x8DB0FF);

QLabel *label(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setStyleSheet(qelColourStyle(color));
    return label;
}

// A row of the static table: its fill painted under the cells.
class FilledRow : public QWidget
{
public:
    FilledRow(std::optional<DesignSystem::CraftelDynamicColor> fill, bool hairline, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_fill(fill)
        , m_hairline(hairline)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Without a fill nothing is painted here, and the parent's background shows through.
        if (m_fill)
            painter.fillRect(rect(), QColor(*m_fill));
        // The line lies within the bottom half point of the row, so it adds nothing to the fixed
        // height.
        if (m_hairline)
            painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(Qel::hairline));
    }

private:
    std::optional<DesignSystem::CraftelDynamicColor> m_fill;
    bool m_hairline;
};

// The cells' area of a row, inside its 14-point side padding.
QWidget *cellArea(QWidget *row)
{
    auto *padding = new QHBoxLayout(row);
    padding->setContentsMargins(14, 0, 14, 0);
    auto *area = new QWidget(row);
    padding->addWidget(area);
    return area;
}

QList<QelGridRow::Column> tracks(const QList<QelTableColumn> &columns)
{
    QList<QelGridRow::Column> widths;
    for (const QelTableColumn &column : columns)
        widths.append(column.width);
    return widths;
}

} // namespace

QelTxCard::QelTxCard(const QString &caption, const QString &value, bool big, bool mono, bool selected, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_selected(selected)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(4);
    // A big card puts the value over its caption and ignores `mono`; `selected` then shows only in
    // the background. The other form puts the caption first and tints it when selected.
    if (big) {
        layout->addWidget(label(value, CraftelFont::system(24, QFont::Bold), CraftelColor::primaryText, this));
        layout->addWidget(label(caption, CraftelFont::system(12), Qel::mutedText, this));
    } else {
        layout->addWidget(label(caption, CraftelFont::system(11.5, QFont::DemiBold),
                                selected ? accentText : Qel::mutedText, this));
        QLabel *shown = label(value, mono ? CraftelFont::monospaced(12.5) : CraftelFont::system(13),
                              CraftelColor::primaryText, this);
        shown->setWordWrap(true);
        // Long values are held to three lines: with a line spacing of 16 the label is at most 48
        // high. Text beyond that is cut from view only, as copyValue() writes the whole of
        // m_value.
        shown->setMaximumHeight(3 * QFontMetrics(shown->font()).lineSpacing());
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(shown);
    }
    setToolTip(QStringLiteral("Click to copy"));
    setAccessibleName(caption + u' ' + value);
}

void QelTxCard::copyValue()
{
    qelClipboard(this).writeString(m_value);
}

void QelTxCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(m_selected ? Qel::accentWash : Qel::subtleFill));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

void QelTxCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The copy happens on release and only inside the card, so dragging off it before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        copyValue();
    QWidget::mouseReleaseEvent(event);
}

QelTxStaticTable::QelTxStaticTable(QList<QelTableColumn> columns, int count, Cell cell, RowTint rowTint, QWidget *parent)
    : QWidget(parent)
    , m_tint(std::move(rowTint))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new FilledRow(headerFill, true, this);
    header->setFixedHeight(28);
    QWidget *headerCells = cellArea(header);
    // The header and each row are separate grids. They align only because they are given the same
    // tracks, spacing and side padding.
    auto *headerGrid = new QelGridRow(tracks(columns), 10, true, headerCells);
    for (const QelTableColumn &column : columns) {
        QLabel *title = label(column.title, CraftelFont::system(11.5, QFont::DemiBold), CraftelColor::tertiaryText,
                              headerCells);
        title->setAlignment(column.alignment);
        headerGrid->addWidget(title);
    }
    layout->addWidget(header);
    // A negative count gives a table with just its header. All rows are real widgets made here, so
    // the cost grows with rows times columns.
    for (int row = 0; row < qMax(0, count); ++row) {
        // rowFill() reads m_tint, which the initializer list has already filled; the rowTint
        // parameter has been moved from by now.
        auto *line = new FilledRow(rowFill(row), false, this);
        line->setFixedHeight(30);
        QWidget *cells = cellArea(line);
        auto *grid = new QelGridRow(tracks(columns), 10, true, cells);
        for (int column = 0; column < columns.size(); ++column) {
            // Called once per cell, row by row from the left. The row takes the widget as its
            // child, so the callback must return a different, non-null widget each time.
            QWidget *content = cell(row, column);
            content->setParent(cells);
            // Set after the callback has returned, so this size replaces one the callback chose.
            content->setFont(CraftelFont::system(12.5));
            grid->addWidget(content);
        }
        m_rows.append(line);
        layout->addWidget(line);
    }
    // Takes up spare height below the last row, so a short table stays at the top.
    layout->addStretch(1);
}

std::optional<DesignSystem::CraftelDynamicColor> QelTxStaticTable::rowFill(int row) const
{
    // A tint from the callback wins over the stripe. If it gives none, rows 1, 3, 5 and so on are
    // striped, counted from 0, and the even ones have no fill.
    if (m_tint) {
        if (auto tint = m_tint(row))
            return tint;
    }
    if (row % 2 == 1)
        return stripeFill;
    return std::nullopt;
}

QAction *addTxMenuChoice(QMenu *menu, const QString &title, bool current, std::function<void()> action)
{
    QAction *entry = menu->addAction(title);
    if (current)
        entry->setIcon(DesignSystem::LibraryIcon(QStringLiteral("checkmark"), 16).icon());
    // The menu is the connection's context, so the action is dropped with the menu. Whatever the
    // action refers to must live as long as the menu does.
    QObject::connect(entry, &QAction::triggered, menu, std::move(action));
    return entry;
}

QelTxSection::QelTxSection(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    // More space above than below ties the title to the content that follows it.
    layout->setContentsMargins(0, 14, 0, 6);
    layout->addWidget(label(title, CraftelFont::system(11.5, QFont::DemiBold), Qel::mutedText, this));
}

} // namespace DesktopWorkspace
