/*
 * Shows the members of a decoded token header as small cells in two columns, or a notice when
 * there is no header. setHeader() compares the new content with what is already shown and rebuilds
 * the cells only when they differ. The grid layout places the cells, while m_cells keeps bare
 * pointers to their labels for callers. Both are emptied together in clearCells(), so that no
 * pointer outlives its cell.
 */
#include "JWTFeature/Tool/JWTHeaderGrid.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace JWTFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// One member: the name in capitals above its value. The labels are public so that the grid can
// record them in m_cells.
class HeaderCell : public QWidget
{
public:
    HeaderCell(const QString &name, const QString &value, QWidget *parent) : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(4);
        nameLabel = new QLabel(name.toUpper(), this);
        // Names and values come from the token. Plain text format keeps QLabel from reading markup
        // in them.
        nameLabel->setTextFormat(Qt::PlainText);
        nameLabel->setFont(CraftelFont::system(11, QFont::DemiBold));
        setColor(nameLabel, CraftelColor::captionText.resolve());
        // One line: a value that holds line breaks shows up to its first.
        valueLabel = new QLabel(value.section(u'\n', 0, 0).left(4096), this);
        valueLabel->setTextFormat(Qt::PlainText);
        valueLabel->setFont(CraftelFont::monospaced(14, QFont::DemiBold));
        valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // The value's own width is ignored, so a long one is cut off at the cell's edge instead of
        // widening the column.
        valueLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setColor(valueLabel, CraftelColor::primaryText.resolve());
        column->addWidget(nameLabel);
        column->addWidget(valueLabel);
        // The cell ignores its width hint too, which leaves the equal column stretches to divide
        // the space.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    QLabel *nameLabel = nullptr;
    QLabel *valueLabel = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(shape, CraftelColor::surfaceSubtle.resolve());
    }

private:
    static void setColor(QLabel *label, const QColor &color)
    {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::Text, color);
        label->setPalette(palette);
    }
};

} // namespace

JWTHeaderGrid::JWTHeaderGrid(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);
    m_notice = new QLabel(u"No decoded header"_qs, this);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setFont(CraftelFont::system(13));
    QPalette palette = m_notice->palette();
    palette.setColor(QPalette::WindowText, CraftelColor::captionText.resolve());
    m_notice->setPalette(palette);
    column->addWidget(m_notice);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(10);
    // Equal stretch on both columns keeps them the same width, also when a lone last cell leaves
    // the right one empty.
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    column->addLayout(m_grid);
}

// takeAt() hands over the layout item but does not delete its widget, so both are deleted here.
// The labels die with their cell, which is why m_cells must be cleared as well.
void JWTHeaderGrid::clearCells()
{
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_cells.clear();
}

void JWTHeaderGrid::setHeader(bool decoded, const JWTDecoded::Fields &fields)
{
    m_notice->setVisible(!decoded);
    // No header and a header without members are different states: the first is nullopt and shows
    // the notice, the second is an empty list and shows neither notice nor cells.
    const std::optional<JWTDecoded::Fields> shown = decoded ? std::optional(fields) : std::nullopt;
    // Callers may pass the same header again and again. Returning here keeps the existing labels,
    // and with them any text selected in them.
    if (shown == m_shown)
        return;
    m_shown = shown;
    clearCells();
    if (!decoded)
        return;
    int index = 0;
    for (const HostPlatform::JsonMember *member : JWTDecoded::sortedMembers(fields)) {
        auto *cell = new HeaderCell(member->key, JWTDecoded::headerValueText(&member->value), this);
        // Fills row by row: the third member has index 2 and lands in row 1, column 0.
        m_grid->addWidget(cell, index / 2, index % 2);
        m_cells.append(qMakePair(cell->nameLabel, cell->valueLabel));
        ++index;
    }
}

} // namespace JWTFeature
