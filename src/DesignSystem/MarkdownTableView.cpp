/*
 * Shows a MarkdownTable as a grid of labels inside a sideways scroll area. A changed table or font
 * size goes through rebuild(), which throws the old grid away and lays out a new one from the
 * widths of MarkdownTable::columnWidths(). The grid paints its background from the places the
 * layout gave the rows and dividers, and the view's size hints follow the grid's height. Pointers
 * from grid() and cell() therefore last only until the next rebuild.
 */
#include "DesignSystem/MarkdownTableView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

namespace DesignSystem {

// The grid inside the scroll area: it paints the card, the header fill, the row dividers and the
// border; the cells are labels laid over it.
class MarkdownTableGrid : public QWidget {
public:
    explicit MarkdownTableGrid(QWidget* parent) : QWidget(parent) {}

    // These point to child widgets that Qt deletes along with the grid; rebuild() fills them in.
    QWidget* headerRow = nullptr;
    QList<QWidget*> dividers;
    QList<QList<QLabel*>> cells; // cells[0] is the header row

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(rect());
        QPainterPath shape;
        shape.addRoundedRect(frame, 6, 6);
        painter.save();
        // The clip keeps the square fills inside the rounded corners; it is lifted before the
        // border is drawn.
        painter.setClipPath(shape);
        painter.fillRect(frame, QColor(CraftelColor::cardBackground));
        if (headerRow)
            painter.fillRect(headerRow->geometry(), QColor(CraftelColor::subtleBackground));
        // Dividers are empty widgets that only reserve a pixel of height in the layout; their
        // colour is painted here.
        for (const QWidget* divider : dividers)
            painter.fillRect(divider->geometry(), QColor(CraftelColor::hairline));
        painter.restore();
        QPainterPath border;
        // A pen one pixel wide is centred on its path, so the path lies half a pixel inside the
        // edge to fill the outermost pixels, and the radius shrinks from 6 to 5.5 to match.
        border.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
        painter.setPen(QPen(QColor(CraftelColor::hairline), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(border);
    }
};

namespace {

Qt::Alignment horizontal(MarkdownTable::Alignment alignment)
{
    switch (alignment) {
    case MarkdownTable::Alignment::left: return Qt::AlignLeft;
    case MarkdownTable::Alignment::center: return Qt::AlignHCenter;
    case MarkdownTable::Alignment::right: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

} // namespace

MarkdownTableView::MarkdownTableView(const MarkdownTable& table, qreal fontSize, QWidget* parent)
    : QScrollArea(parent), m_table(table), m_fontSize(fontSize)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid keeps its own size instead of being squeezed to the viewport, which is what makes a
    // wide table scroll.
    setWidgetResizable(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QString());
    // Needs m_table and m_fontSize, which the initializer list has set.
    rebuild();
}

void MarkdownTableView::setTable(const MarkdownTable& table)
{
    // An equal table keeps its labels, and with them any text the user has selected.
    if (table == m_table)
        return;
    m_table = table;
    rebuild();
}

void MarkdownTableView::setFontSize(qreal fontSize)
{
    if (fontSize == m_fontSize)
        return;
    m_fontSize = fontSize;
    rebuild();
}

QWidget* MarkdownTableView::grid() const
{
    return m_grid;
}

QLabel* MarkdownTableView::cell(int row, int column) const
{
    // Row -1 becomes index 0, the header, and body row 0 becomes index 1.
    const int index = row + 1;
    if (!m_grid || index < 0 || index >= m_grid->cells.size() || column < 0 || column >= m_grid->cells[index].size())
        return nullptr;
    return m_grid->cells[index][column];
}

void MarkdownTableView::rebuild()
{
    // takeWidget() hands ownership back, so the old grid and all its labels are deleted here; on
    // the first call it returns null, which delete ignores.
    delete takeWidget();
    m_grid = new MarkdownTableGrid(this);
    auto* stack = new QVBoxLayout(m_grid);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Ties the grid's size to what its rows ask for, so it grows with wrapped text.
    stack->setSizeConstraint(QLayout::SetFixedSize);

    const QList<qreal> widths = MarkdownTable::columnWidths(m_table, m_fontSize);
    const QColor link = CraftelColor::accent;
    auto makeRow = [&](const QStringList& cells, bool header) {
        auto* row = new QWidget(m_grid);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        QList<QLabel*> labels;
        const qsizetype count = header ? m_table.headers.size() : cells.size();
        for (qsizetype column = 0; column < count; ++column) {
            // The fallbacks here and for the alignment serve tables not made by parse(), whose
            // rows may be longer than the header; 110 is also the least width columnWidths()
            // gives.
            const qreal width = column < widths.size() ? widths[column] : 110;
            const auto alignment = column < m_table.alignments.size() ? m_table.alignments[column]
                                                                      : MarkdownTable::Alignment::left;
            auto* label = new QLabel(row);
            // Set outright, since QLabel would otherwise guess from the text whether it is HTML.
            label->setTextFormat(Qt::RichText);
            label->setText(MarkdownInline::toHtml(MarkdownTable::inlineText(column < cells.size() ? cells[column] : QString())));
            label->setFont(CraftelFont::system(m_fontSize, header ? QFont::DemiBold : QFont::Normal));
            label->setWordWrap(true);
            label->setAlignment(horizontal(alignment) | Qt::AlignTop);
            label->setContentsMargins(horizontalCellPadding, verticalCellPadding, horizontalCellPadding,
                                      verticalCellPadding);
            // The fixed width includes the label's margins: a column of 249.6 becomes 250 + 20 =
            // 270, and longer text wraps within it.
            label->setFixedWidth(int(std::ceil(width)) + 2 * horizontalCellPadding);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                           | Qt::LinksAccessibleByMouse);
            QPalette palette = label->palette();
            palette.setColor(QPalette::Link, link);
            label->setPalette(palette);
            layout->addWidget(label, 0, Qt::AlignTop);
            labels.append(label);
        }
        m_grid->cells.append(labels);
        stack->addWidget(row);
        return row;
    };

    // The header must be made first, because makeRow() appends to `cells` and index 0 stands for
    // the header.
    m_grid->headerRow = makeRow(m_table.headers, true);
    for (const QStringList& cells : m_table.rows) {
        // A divider goes in before each body row, so one lies under the header and none after the
        // last row.
        auto* divider = new QWidget(m_grid);
        divider->setFixedHeight(1);
        m_grid->dividers.append(divider);
        stack->addWidget(divider);
        makeRow(cells, false);
    }
    m_grid->adjustSize();
    setWidget(m_grid);
    // Tells the surrounding layout to ask for the size hint again, as the height may have changed.
    updateGeometry();
}

QSize MarkdownTableView::sizeHint() const
{
    if (!m_grid)
        return {0, 0};
    const QSize grid = m_grid->sizeHint();
    // A visible scroll bar takes its height from the viewport; adding it keeps the last row
    // uncovered.
    return {grid.width(), grid.height() + (horizontalScrollBar()->isVisible() ? horizontalScrollBar()->sizeHint().height() : 0)};
}

QSize MarkdownTableView::minimumSizeHint() const
{
    // No minimum width, so a parent may be narrower than the table, but the full height, so that
    // rows are not cut off.
    return {0, sizeHint().height()};
}

} // namespace DesignSystem
