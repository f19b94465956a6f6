/*
 * Turns the Markdown text of an answer into a stack of paragraphs, tables and code boxes, and
 * redoes as little as it can when the text grows. setText splits the text with blocks(), keeps the
 * parts of unchanged leading blocks, builds the rest with partsOf and lets adopt() carry over old
 * documents and widgets. layOut then measures and stacks the parts; paragraphs and tables are
 * painted from text documents, while code boxes are child widgets. Size queries and painting share
 * one cached layout, so changed content needs a part width of -1 and a new layOut before positions
 * are read.
 */
#include "WorkspaceFeature/AIMarkdownView/AIMarkdownView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/MarkdownTable.h"
#include "DesignSystem/MarkdownTableView.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/UserDefaults.h"
#include "WorkspaceFeature/AIMarkdownView/AICodeBlock.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include "DesignSystem/CraftelAppearance.h"
#include "ScreenKit/QelClipboard.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextDocument>
#include <QUrl>

#include <numeric>

using namespace Qt::StringLiterals;
using WorkspaceFeature::MarkdownInlineText;
namespace Text = HostPlatform::Text;

namespace WorkspaceFeature {

namespace {

bool isBlank(QStringView text)
{
    return Text::trimmedWhitespace(text).isEmpty();
}

// Strips line breaks alone, so the indentation of a first code line survives. The result is a view
// into the argument and must be copied before that text goes away, as closeCode does within one
// expression.
QStringView trimmedNewlines(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && Text::isNewline(text[start]))
        ++start;
    while (end > start && Text::isNewline(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

QString colorCss(const QColor &color)
{
    return u"rgba(%1,%2,%3,%4)"_s.arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alphaF());
}

// Inline-styled text as the rich text of a label, white space and line breaks as written.
QString proseHtml(const MarkdownInlineText &styled)
{
    // Escaping has to come before the line breaks are replaced, or the inserted tags would be
    // escaped too and show up as text.
    const auto escaped = [](QStringView text) {
        QString html = text.toString().toHtmlEscaped();
        html.replace(u'\n', u"<br>"_s);
        return html;
    };
    const QString codeStyle = u"font-family:'%1'; font-size:12px; background-color:%2;"_s.arg(
        DesignSystem::CraftelFont::monospaced(12).family(), colorCss(pasteInk.withOpacity(0.06)));
    QString html = u"<div style=\"white-space:pre-wrap;\">"_s;
    qsizetype position = 0;
    for (const MarkdownInlineText::Span &span : styled.spans) {
        // Spans must be sorted by start and must not overlap, since sliced() needs a length of
        // zero or more. For "a bold b" with a span at 2 of length 4, this adds "a ", then the
        // wrapped "bold", and position becomes 6 for the tail " b".
        html += escaped(QStringView(styled.text).sliced(position, span.start - position));
        QString piece = escaped(QStringView(styled.text).sliced(span.start, span.length));
        using Style = MarkdownInlineText::Style;
        // Each style wraps what the earlier ones built, so tags nest properly whatever the
        // combination: code is innermost and the link outermost. Bold code becomes a span inside a
        // b element.
        if (span.styles.testFlag(Style::code))
            piece = u"<span style=\"%1\">%2</span>"_s.arg(codeStyle, piece);
        if (span.styles.testFlag(Style::strong))
            piece = u"<b>"_s + piece + u"</b>"_s;
        if (span.styles.testFlag(Style::emphasis))
            piece = u"<i>"_s + piece + u"</i>"_s;
        if (span.styles.testFlag(Style::strikethrough))
            piece = u"<s>"_s + piece + u"</s>"_s;
        // The destination is escaped as well, so a quote in it cannot end the href attribute
        // early.
        if (span.styles.testFlag(Style::link))
            piece = u"<a href=\"%1\">%2</a>"_s.arg(span.destination.toHtmlEscaped(), piece);
        html += piece;
        position = span.start + span.length;
    }
    html += escaped(QStringView(styled.text).sliced(position));
    return html + u"</div>"_s;
}

QFont proseFont()
{
    return DesignSystem::CraftelFont::system(13);
}

// The zero margin makes document coordinates start exactly at the part's top left corner.
// Painting, hit tests and heights rely on that, as they shift by the part's top and by nothing
// else.
std::unique_ptr<QTextDocument> makeDocument(const QString &html, const QFont &font)
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    document->setDefaultFont(font);
    document->setHtml(html);
    return document;
}

QString paragraphHtml(const QString &prose)
{
    return proseHtml(AIMarkdownView::styledProse(prose));
}

// The alignment is written into the HTML and takes effect within the text width that Table::layOut
// gives the cell's document.
QString cellHtml(const QString &cell, DesignSystem::MarkdownTable::Alignment alignment)
{
    using Alignment = DesignSystem::MarkdownTable::Alignment;
    const QString align = alignment == Alignment::center ? u"center"_s
                          : alignment == Alignment::right ? u"right"_s
                                                          : u"left"_s;
    return u"<div align=\"%1\">%2</div>"_s.arg(align, DesignSystem::MarkdownInline::toHtml(DesignSystem::MarkdownTable::inlineText(cell)));
}

// Draws a document with its top left corner at origin. Text and link colours are passed in at each
// paint, unlike the code background, which is part of the HTML and needs a restyle to change.
void drawDocument(QPainter &painter, QTextDocument &document, QPointF origin, const QRectF &clip,
                  const QList<QAbstractTextDocumentLayout::Selection> &selections = {})
{
    painter.save();
    painter.translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, QColor(DesignSystem::CraftelColor::primaryText));
    context.palette.setColor(QPalette::Link, QColor(DesignSystem::CraftelColor::accent));
    // The document draws in its own coordinates, so the clip moves the opposite way: a clip from y
    // 100 to 150 with the origin at y 80 becomes 20 to 70.
    context.clip = clip.translated(-origin);
    context.selections = selections;
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

// The gap above the first part of a block; tableSpacing separates a table from its neighbours
// inside one block.
constexpr int blockSpacing = 10;
constexpr int tableSpacing = 8;
constexpr int cellPaddingX = DesignSystem::MarkdownTableView::horizontalCellPadding;
constexpr int cellPaddingY = DesignSystem::MarkdownTableView::verticalCellPadding;
// The floor for a table column, also used as the minimum width of the whole view.
constexpr int narrowestColumn = 40;

} // namespace

// A pipe table laid out for one width: columns as wide as their text asks, narrowed together
// when the view is narrower, each cell a small document of its own.
struct AIMarkdownView::Table
{
    DesignSystem::MarkdownTable model;
    std::vector<std::vector<std::unique_ptr<QTextDocument>>> cells; // cells[0] is the header row
    // Outer column widths with padding included; rows holds the heights in the same way, without
    // the hairlines. Both are empty until layOut has run.
    QList<int> columns;
    QList<int> rows;

    explicit Table(DesignSystem::MarkdownTable table) : model(std::move(table)) { restyle(); }

    // Builds every cell document anew from the model. The new documents have no text width yet, so
    // layOut must run before the next paint.
    void restyle()
    {
        cells.clear();
        const auto row = [&](const QStringList &texts, bool header) {
            std::vector<std::unique_ptr<QTextDocument>> documents;
            // The header decides the number of columns: a shorter row is filled up with empty
            // cells, and surplus cells of a longer row are dropped. A column without a stated
            // alignment is left-aligned.
            for (qsizetype column = 0; column < model.headers.size(); ++column) {
                const auto alignment = column < model.alignments.size() ? model.alignments[column]
                                                                        : DesignSystem::MarkdownTable::Alignment::left;
                documents.push_back(makeDocument(cellHtml(column < texts.size() ? texts[column] : QString(), alignment),
                                                 DesignSystem::CraftelFont::system(13, header ? QFont::DemiBold : QFont::Normal)));
            }
            cells.push_back(std::move(documents));
        };
        row(model.headers, true);
        for (const QStringList &texts : model.rows)
            row(texts, false);
    }

    // Sets the column widths and row heights for a width and returns the total height. Must run
    // before width() or paint() give anything useful.
    int layOut(int width)
    {
        const QList<qreal> natural = DesignSystem::MarkdownTable::columnWidths(model, 13);
        qreal total = 0;
        for (const qreal each : natural)
            total += std::ceil(each) + 2 * cellPaddingX;
        // Columns shrink by one common factor and do not grow to fill a wider view. Padded widths
        // of 400 and 200 in a view of 300 give a factor of 0.5, so 200 and 100. The minimum is
        // applied after scaling, so many narrow columns can still add up to more than the view.
        const qreal scale = total > width && width > 0 ? width / total : 1.0;
        columns.clear();
        for (const qreal each : natural)
            columns.append(std::max(narrowestColumn, int((std::ceil(each) + 2 * cellPaddingX) * scale)));
        rows.clear();
        int height = 0;
        for (auto &documents : cells) {
            int tallest = 0;
            for (std::size_t column = 0; column < documents.size(); ++column) {
                // The text width is kept at 1 or more because a negative one tells QTextDocument
                // not to wrap at all.
                documents[column]->setTextWidth(std::max(1, columns.value(qsizetype(column)) - 2 * cellPaddingX));
                tallest = std::max(tallest, int(std::ceil(documents[column]->size().height())));
            }
            rows.append(tallest + 2 * cellPaddingY);
            height += rows.last();
        }
        // Rows of 30, 24 and 24 give 78 plus two hairlines, so 80. The header row is always
        // present, so the count is at least one.
        return height + int(rows.size()) - 1; // a hairline between rows
    }

    int width() const { return std::accumulate(columns.begin(), columns.end(), 0); }

    // Walks the cells with the sizes from the last layOut. The frame height is the same sum that
    // layOut returned, so the table fills exactly the height reserved for it.
    void paint(QPainter &painter, QPoint origin, const QRectF &clip)
    {
        const QRectF frame(origin, QSizeF(width(), std::accumulate(rows.begin(), rows.end(), 0) + rows.size() - 1));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(frame, 6, 6);
        painter.setClipPath(shape);
        painter.fillRect(frame, QColor(DesignSystem::CraftelColor::cardBackground));
        if (!rows.isEmpty())
            painter.fillRect(QRectF(frame.topLeft(), QSizeF(frame.width(), rows[0])),
                             QColor(DesignSystem::CraftelColor::subtleBackground));
        qreal y = frame.top();
        for (std::size_t row = 0; row < cells.size(); ++row) {
            // The line takes up a pixel of its own between rows, which is why y moves on by 1 here
            // and why the heights count one less than the rows.
            if (row > 0) {
                painter.fillRect(QRectF(frame.left(), y, frame.width(), 1), QColor(DesignSystem::CraftelColor::hairline));
                y += 1;
            }
            qreal x = frame.left();
            for (std::size_t column = 0; column < cells[row].size(); ++column) {
                drawDocument(painter, *cells[row][column], QPointF(x + cellPaddingX, y + cellPaddingY), clip);
                x += columns.value(qsizetype(column));
            }
            y += rows.value(qsizetype(row));
        }
        // Ends the rounded clip before the border is drawn, so that the clip's edge does not cut
        // into the stroke.
        painter.restore();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath border;
        // Half a pixel of inset keeps the one-pixel pen inside the frame and centred on pixels;
        // the radius drops from 6 to 5.5 to follow the same curve.
        border.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
        painter.setPen(QPen(QColor(DesignSystem::CraftelColor::hairline), 1));
        painter.drawPath(border);
        painter.restore();
    }
};

// One stacked item of the view. The kind tells which of document, table and code is in use;
// setText fills that one in before layOut touches the part.
struct AIMarkdownView::Part
{
    Piece::Kind kind = Piece::Kind::paragraph;
    // Index into m_blocks. Parts are kept in block order, which lets setText find the first part
    // of a changed block by walking forward.
    int block = 0;
    // Space before this part; layOut leaves it out for the very first part of the view.
    int gapAbove = 0;
    QString source; // the paragraph, the table's lines, or the code
    QString language;
    DesignSystem::MarkdownTable tableModel;

    std::unique_ptr<QTextDocument> document;
    std::unique_ptr<Table> table;
    // The widget belongs to the view as its Qt parent, not to the part. The pointer clears itself
    // if the widget is destroyed.
    QPointer<AICodeBlock> code;

    // -1 forces a new measurement, since layOut works with widths of at least 1 and so cannot
    // match it.
    int width = -1; // the width it is laid out for
    int top = 0;
    int height = 0;

    // Compares what decides the look and not the position. For a table the source lines are
    // enough, because the model is parsed from them.
    bool sameContent(const Part &other) const
    {
        return kind == other.kind && source == other.source && language == other.language;
    }
    QRect rect(int viewWidth) const
    {
        // A table may be narrower than the view, and its rectangle then ends with its last column;
        // the other kinds take the full width.
        return {0, top, kind == Piece::Kind::table && table ? std::min(viewWidth, table->width()) : viewWidth, height};
    }
};

AIMarkdownView::AIMarkdownView(const QString &text, QWidget *parent)
    : AIMarkdownView(text, HostPlatform::UserDefaults::standard(), parent)
{
}

AIMarkdownView::AIMarkdownView(const QString &text, HostPlatform::UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_defaults(defaults)
{
    setObjectName(u"ai.markdownView"_s);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without tracking, moves arrive only while a button is down, and the pointer would not change
    // over links and text.
    setMouseTracking(true);
    // A click has to bring keyboard focus, or the copy shortcut would not reach keyPressEvent
    // after a selection.
    setFocusPolicy(Qt::ClickFocus);
    // Growing downwards as an answer streams in paints only the new strip; a new width
    // reflows everything and repaints it in resizeEvent.
    setAttribute(Qt::WA_StaticContents);
    // Colours are written into the paragraph HTML, so a change of appearance has to rebuild it.
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
            &AIMarkdownView::restyle);
    setText(text);
}

// Defined here, where Part and Table are complete types, as destroying the containers and pointers
// that hold them requires.
AIMarkdownView::~AIMarkdownView() = default;

// Splits one block into unmeasured parts without documents or widgets. A code block gives exactly
// one part; a prose block gives paragraphs and tables in reading order.
std::vector<AIMarkdownView::Part> AIMarkdownView::partsOf(const Block &block, int blockIndex) const
{
    std::vector<Part> parts;
    const auto add = [&](Part part, int gap) {
        part.block = blockIndex;
        // The first part of a block is set off from the block before it, whatever gap the caller
        // asked for.
        part.gapAbove = parts.empty() ? blockSpacing : gap;
        parts.push_back(std::move(part));
    };
    if (block.kind == Block::Kind::code) {
        Part part;
        part.kind = Piece::Kind::code;
        part.source = block.text;
        part.language = block.language;
        add(std::move(part), blockSpacing);
        return parts;
    }
    // Paragraphs are the pieces between blank lines, so a growing answer lays out only its last one.
    const int paragraphGap = QFontMetrics(proseFont()).lineSpacing();
    QStringList pending;
    // Turns the collected lines into paragraphs. The lines "a", "", "b" join to "a\n\nb" and split
    // into two; leftover breaks from longer gaps are trimmed, and empty pieces are skipped.
    const auto flush = [&] {
        for (const QString &paragraph : pending.join(u'\n').split(u"\n\n"_s)) {
            const QString text = Text::trimmedWhitespaceAndNewlines(paragraph).toString();
            if (text.isEmpty())
                continue;
            Part part;
            part.source = text;
            // A paragraph after another gets one line height of space, but after a table it gets
            // the table gap.
            const bool afterParagraph = !parts.empty() && parts.back().kind == Piece::Kind::paragraph;
            add(std::move(part), afterParagraph ? paragraphGap : tableSpacing);
        }
        pending.clear();
    };
    const QStringList lines = block.text.split(u'\n');
    for (qsizetype index = 0; index < lines.size();) {
        if (auto parsed = DesignSystem::MarkdownTable::parse(lines, index)) {
            // The text collected so far stands above the table, so it must become parts before the
            // table is added.
            flush();
            Part part;
            part.kind = Piece::Kind::table;
            part.source = lines.mid(index, parsed->nextLine - index).join(u'\n');
            part.tableModel = std::move(parsed->table);
            add(std::move(part), tableSpacing);
            index = parsed->nextLine;
            continue;
        }
        pending.append(lines[index++]);
    }
    flush();
    return parts;
}

// Gives `fresh` the laid-out state or the widget of `old` where they can serve it.
void AIMarkdownView::adopt(Part &fresh, Part &old)
{
    // Identical content keeps its measured width and height too, so layOut only has to move it.
    // The top is not copied because layOut sets it again.
    if (fresh.sameContent(old)) {
        fresh.document = std::move(old.document);
        fresh.table = std::move(old.table);
        // Clearing the old pointer marks the widget as taken; setText deletes the boxes whose
        // pointers are still set.
        fresh.code = std::exchange(old.code, nullptr);
        fresh.width = old.width;
        fresh.height = old.height;
        return;
    }
    if (fresh.kind != old.kind)
        return;
    // A changed paragraph reuses the document object but not its size: width stays at -1, so
    // layOut measures it again.
    if (fresh.kind == Piece::Kind::paragraph && old.document) {
        fresh.document = std::move(old.document);
        fresh.document->setHtml(paragraphHtml(fresh.source));
    } else if (fresh.kind == Piece::Kind::code && old.code) {
        // The box keeps its signal connection, which finds its part by widget and not by index. A
        // changed table takes over nothing and is built anew by setText.
        fresh.code = std::exchange(old.code, nullptr);
        fresh.code->setContent(fresh.language, fresh.source);
    }
}

void AIMarkdownView::setText(const QString &text)
{
    if (text == m_text && !m_blocks.isEmpty())
        return;
    m_text = text;
    const QList<Block> next = blocks(text);
    // Counts the equal leading blocks. When a stream adds to the last of three blocks, this stops
    // at 2 and the parts of the first two stay untouched.
    qsizetype changed = 0;
    while (changed < next.size() && changed < m_blocks.size() && next[changed] == m_blocks[changed])
        ++changed;
    // The text can differ while the blocks do not, for example by a trailing line break; parts,
    // layout and selection then stay as they are.
    if (changed == next.size() && changed == m_blocks.size())
        return;

    std::size_t from = 0;
    while (from < m_parts.size() && m_parts[from].block < changed)
        ++from;
    // Must be read before the parts are moved away. If blocks were only appended, repainting
    // starts at the old bottom edge.
    const int updateTop = from < m_parts.size() ? m_parts[from].top - m_parts[from].gapAbove : m_height;
    std::vector<Part> old(std::make_move_iterator(m_parts.begin() + qsizetype(from)), std::make_move_iterator(m_parts.end()));
    m_parts.erase(m_parts.begin() + qsizetype(from), m_parts.end());
    for (qsizetype index = changed; index < next.size(); ++index)
        for (Part &part : partsOf(next[index], int(index)))
            m_parts.push_back(std::move(part));
    for (std::size_t index = from; index < m_parts.size(); ++index) {
        Part &part = m_parts[index];
        // Old and new parts are paired by position. In a growing answer the earlier paragraphs of
        // the block match exactly, and the last one reuses its document.
        if (index - from < old.size())
            adopt(part, old[index - from]);
        if (part.kind == Piece::Kind::paragraph && !part.document)
            part.document = makeDocument(paragraphHtml(part.source), proseFont());
        else if (part.kind == Piece::Kind::table && !part.table)
            part.table = std::make_unique<Table>(part.tableModel);
        else if (part.kind == Piece::Kind::code && !part.code) {
            part.code = new AICodeBlock(part.language, part.source, m_defaults, this);
            // The part is looked up by its box when the signal comes, because later setText calls
            // can shift indices and replace parts. Setting the width to -1 makes layOut ask the
            // box for its new height, and the parts below move along.
            connect(part.code, &AICodeBlock::wrapsChanged, this, [this, box = part.code] {
                for (std::size_t each = 0; each < m_parts.size(); ++each)
                    if (m_parts[each].code == box) {
                        m_parts[each].width = -1;
                        const int before = m_height;
                        layOut(each, width());
                        if (m_height != before)
                            updateGeometry();
                        update();
                    }
            });
            // A child created after its parent is already visible stays hidden until it is shown
            // explicitly.
            part.code->show();
        }
    }
    // Boxes that adopt() moved on have a null pointer here, so this removes just those without a
    // successor.
    for (Part &gone : old)
        if (gone.code)
            gone.code->deleteLater();
    // The cursor points into a document that may have been replaced or refilled. A selection in an
    // earlier part stays valid, since the documents there did not change.
    if (m_selectionPart >= qsizetype(from)) {
        m_selectionPart = -1;
        m_selection = QTextCursor();
    }
    m_blocks = next;

    const int before = m_height;
    layOut(from, width());
    if (m_height != before)
        updateGeometry();
    // Reaches down to the taller of the two heights, so that a shrinking text also clears its old
    // area: from 300 to 260 with the top at 200, the strip is 101 high.
    update(QRect(0, updateTop, width(), std::max(before, m_height) - updateTop + 1));
}

// Measures the parts that need it and stacks them from index `from` on. The parts before that must
// already be laid out at this width; for another width the start falls back to 0.
void AIMarkdownView::layOut(std::size_t from, int width) const
{
    width = std::max(width, 1);
    if (width != m_laidWidth)
        from = 0;
    // Continues below the last kept part: with its top at 40 and height 60, y starts at 100, and a
    // gap of 10 puts the next part at 110.
    int y = from > 0 ? m_parts[from - 1].top + m_parts[from - 1].height : 0;
    for (std::size_t index = from; index < m_parts.size(); ++index) {
        Part &part = m_parts[index];
        if (index > 0)
            y += part.gapAbove;
        // A part already measured at this width is only moved, which keeps repeated calls cheap
        // while text streams in.
        if (part.width != width) {
            switch (part.kind) {
            case Piece::Kind::paragraph:
                part.document->setTextWidth(width);
                part.height = int(std::ceil(part.document->size().height()));
                break;
            case Piece::Kind::table: part.height = part.table->layOut(width); break;
            case Piece::Kind::code: part.height = part.code->heightForWidth(width); break;
            }
            part.width = width;
        }
        part.top = y;
        y += part.height;
    }
    m_height = y;
    m_laidWidth = width;
    // A size query may lay out for a width the view does not have, and that must not move the
    // child widgets. If the boxes were last placed for another width, all of them are checked, not
    // just those from `from` on. placeCodeBoxes reads m_laidWidth, so it has to be set first.
    if (width == std::max(this->width(), 1))
        placeCodeBoxes(m_placedWidth == width ? from : 0);
}

void AIMarkdownView::placeCodeBoxes(std::size_t from) const
{
    for (std::size_t index = from; index < m_parts.size(); ++index)
        if (const Part &part = m_parts[index]; part.code) {
            const QRect place(0, part.top, m_laidWidth, part.height);
            if (part.code->geometry() != place)
                part.code->setGeometry(place);
        }
    m_placedWidth = m_laidWidth;
}

// Refills the paragraphs and rebuilds the table cells with current colours. Each part is then
// marked unmeasured, as new documents lack a text width and the boxes may report another height.
void AIMarkdownView::restyle()
{
    for (Part &part : m_parts) {
        if (part.document)
            part.document->setHtml(paragraphHtml(part.source));
        if (part.table)
            part.table->restyle();
        part.width = -1;
    }
    layOut(0, width());
    updateGeometry();
    update();
}

// Brings the cached layout back to the real width after heightForWidth has asked about a different
// one; painting and pieces() depend on this.
void AIMarkdownView::ensureLaidOut() const
{
    const int width = std::max(this->width(), 1);
    if (m_laidWidth != width || m_placedWidth != width)
        layOut(0, width);
}

// Overwrites the shared layout with that of the asked width, so the cached tops may not fit the
// widget until ensureLaidOut or a resize.
int AIMarkdownView::heightForWidth(int width) const
{
    if (width != m_laidWidth)
        layOut(0, width);
    return m_height;
}

QSize AIMarkdownView::sizeHint() const
{
    // Prefers the width last laid out, so the hint usually costs no new layout; 400 serves when
    // that width is 1 or less.
    const int width = m_laidWidth > 1 ? m_laidWidth : 400;
    return {width, heightForWidth(width)};
}

QSize AIMarkdownView::minimumSizeHint() const
{
    return {narrowestColumn, 0};
}

void AIMarkdownView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Starting at 0 is cheap when just the height changed, since each part then keeps its measured
    // size.
    layOut(0, width());
    if (event->size().width() != event->oldSize().width())
        update();
}

QList<AIMarkdownView::Piece> AIMarkdownView::pieces() const
{
    ensureLaidOut();
    QList<Piece> result;
    for (const Part &part : m_parts)
        result.append({part.kind, part.rect(m_laidWidth)});
    return result;
}

QList<AICodeBlock *> AIMarkdownView::codeBlocks() const
{
    QList<AICodeBlock *> result;
    for (const Part &part : m_parts)
        if (part.code)
            result.append(part.code);
    return result;
}

void AIMarkdownView::paintEvent(QPaintEvent *event)
{
    ensureLaidOut();
    QPainter painter(this);
    const QRectF clip(event->rect());
    for (std::size_t index = 0; index < m_parts.size(); ++index) {
        Part &part = m_parts[index];
        // Parts are ordered by their top, so nothing after the first one below the dirty area can
        // need painting. Code boxes paint themselves as child widgets.
        if (part.top > event->rect().bottom())
            break;
        if (part.top + part.height < event->rect().top())
            continue;
        if (part.kind == Piece::Kind::paragraph) {
            QList<QAbstractTextDocumentLayout::Selection> selections;
            if (qsizetype(index) == m_selectionPart && m_selection.hasSelection()) {
                QTextCharFormat format;
                format.setBackground(palette().highlight());
                format.setForeground(palette().highlightedText());
                selections.append({m_selection, format});
            }
            drawDocument(painter, *part.document, QPointF(0, part.top), clip, selections);
        } else if (part.kind == Piece::Kind::table) {
            part.table->paint(painter, QPoint(0, part.top), clip);
        }
    }
}

// The bottom edge is exclusive, and the gaps between parts give -1. The x position plays no role,
// so the space beside a narrow table counts as the table.
qsizetype AIMarkdownView::partAt(QPoint point) const
{
    for (std::size_t index = 0; index < m_parts.size(); ++index)
        if (point.y() >= m_parts[index].top && point.y() < m_parts[index].top + m_parts[index].height)
            return qsizetype(index);
    return -1;
}

// Looks for links in paragraphs alone; a point over a table, a code box or a gap gives an empty
// string.
QString AIMarkdownView::anchorAt(QPoint point) const
{
    const qsizetype index = partAt(point);
    if (index < 0 || m_parts[index].kind != Piece::Kind::paragraph)
        return {};
    return m_parts[index].document->documentLayout()->anchorAt(point - QPoint(0, m_parts[index].top));
}

// A press on a link remembers its target and starts no selection; a press on other paragraph text
// sets the anchor of a new one. Either way the old selection is dropped.
void AIMarkdownView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    m_pressedAnchor = anchorAt(point);
    const qsizetype previous = m_selectionPart;
    m_selectionPart = -1;
    m_selection = QTextCursor();
    if (const qsizetype index = partAt(point); m_pressedAnchor.isEmpty() && index >= 0
                                               && m_parts[index].kind == Piece::Kind::paragraph) {
        const Part &part = m_parts[index];
        m_selectionPart = index;
        m_selection = QTextCursor(part.document.get());
        // The fuzzy hit takes the nearest position, so a press to the right of a short line still
        // lands in the text.
        m_selection.setPosition(
            part.document->documentLayout()->hitTest(point - QPoint(0, part.top), Qt::FuzzyHit));
    }
    // Repaints the part that held the old selection, so its highlight disappears.
    if (previous >= 0 && previous < qsizetype(m_parts.size()))
        update(m_parts[previous].rect(m_laidWidth));
}

void AIMarkdownView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) && m_selectionPart >= 0) {
        const Part &part = m_parts[m_selectionPart];
        // A selection stays in the paragraph where it began. With a top of 100 and a height of 40,
        // a pointer at y 170 gives 70, clamped to 39, so the drag runs along the last line.
        const QPoint inside(point.x(), std::clamp(point.y() - part.top, 0, std::max(0, part.height - 1)));
        m_selection.setPosition(part.document->documentLayout()->hitTest(inside, Qt::FuzzyHit), QTextCursor::KeepAnchor);
        update(part.rect(m_laidWidth));
        return;
    }
    const qsizetype index = partAt(point);
    if (!anchorAt(point).isEmpty())
        setCursor(Qt::PointingHandCursor);
    else if (index >= 0 && m_parts[index].kind == Piece::Kind::paragraph)
        setCursor(Qt::IBeamCursor);
    else
        unsetCursor();
}

void AIMarkdownView::mouseReleaseEvent(QMouseEvent *event)
{
    // The link opens only if press and release meet the same target, so dragging off it cancels.
    // The stored target is cleared in any case.
    const QString pressed = std::exchange(m_pressedAnchor, QString());
    if (event->button() == Qt::LeftButton && !pressed.isEmpty() && anchorAt(event->position().toPoint()) == pressed)
        QDesktopServices::openUrl(QUrl(pressed));
}

QString AIMarkdownView::selectedText() const
{
    QString text = m_selection.selectedText();
    // Qt returns paragraph and line breaks of a selection as special Unicode separators, which
    // become plain line breaks for the clipboard.
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return text;
}

void AIMarkdownView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) && m_selection.hasSelection()) {
        DesktopWorkspace::qelClipboard(this).writeString(selectedText());
        return;
    }
    // Other keys, and copy without a selection, go to the base class so that a parent can handle
    // them.
    QWidget::keyPressEvent(event);
}

// Scans line by line; `code` holds a value exactly while a fence is open. Fences count anywhere in
// a line, so one line can go round the inner loop several times: "text ```py x=1``` end" gives the
// prose "text", the py code "x=1" and the prose "end".
QList<AIMarkdownView::Block> AIMarkdownView::blocks(const QString &input)
{
    QList<Block> result;
    QStringList prose;
    std::optional<QStringList> code;
    QString language;

    const auto closeProse = [&] {
        const QString joined = Text::trimmedWhitespaceAndNewlines(prose.join(u'\n')).toString();
        if (!joined.isEmpty())
            result.append(Block::prose(joined));
        prose.clear();
    };
    // Needs an open fence. Code with nothing but white space yields no block, so an empty fence
    // leaves no empty box.
    const auto closeCode = [&] {
        const QStringList lines = dedent(*code);
        code.reset();
        const QString joined = trimmedNewlines(lines.join(u'\n')).toString();
        if (!isBlank(joined))
            result.append(Block::code(language, joined));
    };
    // A list marker alone before a fence, as in "1. ```", is dropped, since the code would leave
    // it standing as an empty item. "1. Run" does not match and is kept.
    static const HostPlatform::Regex bareMarker(uR"(^([-*•]|\d+[.)])$)");

    const QStringList lines = QString(input).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
    for (const QString &line : lines) {
        QString rest = line;
        for (;;) {
            const qsizetype fence = rest.indexOf(u"```"_s);
            if (fence < 0) {
                // Inside code each line is kept, even an empty one. In prose an empty line is kept
                // only after a line with text, so runs of them collapse to one and leading ones
                // vanish.
                if (code)
                    code->append(rest);
                else if (!rest.isEmpty() || (!prose.isEmpty() && !prose.last().isEmpty()))
                    prose.append(rest);
                break;
            }
            const QString before = rest.first(fence);
            qsizetype afterStart = fence + 3;
            // A longer run of backticks counts as a single fence.
            while (afterStart < rest.size() && rest.at(afterStart) == u'`')
                ++afterStart;
            QString after = rest.sliced(afterStart);
            if (code) {
                if (!isBlank(before))
                    code->append(before);
                // A second fence before any code, followed by nothing but a language word, repeats
                // the opening instead of closing it: "```" and then "```swift" start one swift
                // block. A language already given by the first fence wins.
                if (code->isEmpty()) {
                    if (const auto word = fenceLanguage(after); word && isBlank(QStringView(after).sliced(word->size()))) {
                        if (language.isEmpty())
                            language = *word;
                        break;
                    }
                }
                closeCode();
                if (isBlank(after))
                    break;
                rest = after;
                continue;
            }
            const QStringView trimmedBefore = Text::trimmedWhitespace(before);
            if (!trimmedBefore.isEmpty() && !bareMarker.matchesWhole(trimmedBefore))
                prose.append(before);
            closeProse();
            if (const auto word = fenceLanguage(after)) {
                language = word->toLower();
                after = after.sliced(word->size());
            } else {
                // The variable still holds the language of the previous block and would otherwise
                // label this one.
                language.clear();
            }
            code = QStringList();
            qsizetype spaces = 0;
            while (spaces < after.size() && after.at(spaces) == u' ')
                ++spaces;
            after = after.sliced(spaces);
            // Leaving here without adding a line keeps the code list empty, which the check for a
            // repeated opening relies on.
            if (after.isEmpty())
                break;
            rest = after;
        }
    }
    // A fence still open at the end, as in a half-streamed answer, is shown as code already.
    if (code)
        closeCode();
    closeProse();
    return result;
}

// Reads a leading word of letters, digits and "+#-_.": "c++ main" gives "c++". It must start with
// a letter and have at most 20 characters; otherwise there is no language and the text counts as
// content.
std::optional<QString> AIMarkdownView::fenceLanguage(QStringView after)
{
    qsizetype length = 0;
    while (length < after.size()) {
        const QChar c = after[length];
        if (!(c.isLetterOrNumber() || c == u'+' || c == u'#' || c == u'-' || c == u'_' || c == u'.'))
            break;
        ++length;
    }
    if (length == 0 || length > 20 || !after[0].isLetter())
        return std::nullopt;
    return after.first(length).toString();
}

// Removes the indentation shared by all non-blank lines: indents of 4 and 6 become 0 and 2. A tab
// counts as one character, like a space. Blank lines do not affect the minimum, and become empty
// when something is removed.
QStringList AIMarkdownView::dedent(const QStringList &lines)
{
    std::optional<qsizetype> smallest;
    for (const QString &line : lines) {
        if (isBlank(line))
            continue;
        qsizetype count = 0;
        while (count < line.size() && (line.at(count) == u' ' || line.at(count) == u'\t'))
            ++count;
        smallest = smallest ? std::min(*smallest, count) : count;
    }
    if (!smallest || *smallest == 0)
        return lines;
    QStringList result;
    for (const QString &line : lines)
        result.append(isBlank(line) ? QString() : line.sliced(*smallest));
    return result;
}

QString AIMarkdownView::rewrittenProse(const QString &text)
{
    // White space after the marker is required, so "**bold**" and "-5" are left alone, while "  -
    // item" becomes "  • item" with its indentation kept.
    static const HostPlatform::Regex bullet(uR"(^(\s*)[-*+•]\s+)");
    // Closing "#"s count only after white space, so "## Using C#" keeps its "#".
    static const HostPlatform::Regex heading(uR"(^\s*#{1,6}\s+(.+?)(?:\s+#+)?\s*$)");
    // Bullets are replaced before headings, line by line. "## Setup ##" becomes "**Setup**", and a
    // "*" bullet is gone before the inline parser could read it as emphasis.
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = heading.replaceAll(bullet.replaceAll(line, u"$1• "), u"**$1**");
    return lines.join(u'\n');
}

// The rewriting has to come first, because headings become bold only when the inline parser reads
// the inserted asterisks.
MarkdownInlineText AIMarkdownView::styledProse(const QString &text)
{
    return WorkspaceFeature::MarkdownInline::parse(rewrittenProse(text));
}

} // namespace WorkspaceFeature
