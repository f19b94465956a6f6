/*
 * Shows a parsed Markdown document as a column of block rows. The constructor filters the blocks
 * by the query once into m_visible, and showRows builds widgets for the first m_limit of them.
 * pressMore and setCurrent can raise that limit and then call showRows again. Each row wraps the
 * widget blockContent picks for the block's kind, and inline text goes through inlineHTML, which
 * paints the matches. A row has the same index in m_stack as its block has in m_visible, with the
 * More button and a stretch after the rows; markCurrent relies on that order.
 */
#include "WorkspaceFeature/Paste/MarkdownPreview.h"

#include "WorkspaceFeature/Paste/CodeBlock.h"
#include "WorkspaceFeature/Paste/PastePanelFill.h"
#include "WorkspaceFeature/Paste/PasteRoundedFill.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"
#include "WorkspaceFeature/Paste/PasteValueTableView.h"
#include "Engines/Paste/PasteCodeDocument.h"
#include "Engines/Paste/PasteSearch.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace WorkspaceFeature {

namespace {

// The search highlight as one opaque colour over the panel, which rich text draws reliably.
QString highlightColor()
{
    const QColor over = CraftelColor::matchHighlight;
    const QColor under = CraftelColor::surface;
    // Blends one channel by the highlight's alpha and scales it to 0–255: 1.0 over 0.0 at alpha
    // 0.4 gives 102.
    const auto mix = [&](float a, float b) { return int(std::lround((a * over.alphaF() + b * (1 - over.alphaF())) * 255)); };
    return QColor(mix(over.redF(), under.redF()), mix(over.greenF(), under.greenF()), mix(over.blueF(), under.blueF()))
        .name();
}

QLabel *plainLabel(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    // QLabel's default format guesses, so a marker or language name that looks like HTML would be
    // rendered instead of shown.
    label->setTextFormat(Qt::PlainText);
    paintTextWith(label, color);
    return label;
}

// A block's inline text, selectable, its matches painted; written again for a new appearance,
// since the highlight colour is part of the rich text.
class InlineLabel : public QLabel
{
public:
    InlineLabel(MarkdownInlineText text, QString query, int lineSpacing, const QFont &font, QWidget *parent)
        : QLabel(parent), m_text(std::move(text)), m_query(std::move(query)), m_lineSpacing(lineSpacing)
    {
        setObjectName(u"paste.markdown.text"_s);
        setFont(font);
        setTextFormat(Qt::RichText);
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
        // With this on, QLabel would open every link itself and not emit linkActivated, bypassing
        // the scheme check in the handler below.
        setOpenExternalLinks(false);
        render();
        // The label is the context object, so the connection ends with it and the shared
        // appearance object never calls a deleted label.
        connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
                [this] { render(); });
        connect(this, &QLabel::linkActivated, this, [](const QString &link) {
            if (MarkdownPreview::opensLink(link))
                QDesktopServices::openUrl(QUrl(link));
        });
    }

private:
    void render()
    {
        const QString html = MarkdownPreview::inlineHTML(m_text, m_query);
        // The spacing is added between lines, and 0 keeps the font's own. arg() fills the opening
        // tag before the HTML is joined on, so a "%1" in the document's text stays as written.
        setText(m_lineSpacing > 0 ? u"<div style=\"line-height:%1px; -qt-line-height-type:line-distance;\">"_s.arg(m_lineSpacing)
                                        + html + u"</div>"_s
                                  : html);
    }

    MarkdownInlineText m_text;
    QString m_query;
    int m_lineSpacing;
};

} // namespace

MarkdownPreview::MarkdownPreview(const MarkdownDocument &document, const QString &sectionID, const QString &query,
                                 const std::optional<QString> &current, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_sectionID(sectionID)
    , m_query(query)
    , m_current(current)
{
    setObjectName(u"paste.markdown:"_s + sectionID);
    paintTextWith(this, CraftelColor::primaryText);
    // The filter looks at the Markdown source, while inlineHTML searches the inline text. A query
    // found only in the markup therefore keeps its row but paints nothing in it. Indexes are
    // appended in ascending order, so rows keep the document's order.
    for (qsizetype i = 0; i < m_document.blocks.size(); ++i)
        if (m_query.isEmpty() || PasteSearch::matchesText(m_document.blocks[i].source, m_query))
            m_visible.append(i);
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(20, 16, 20, 16);
    m_stack->setSpacing(14);
    m_more = new QPushButton(this);
    m_more->setObjectName(u"paste.markdown.more"_s);
    m_more->setFlat(true);
    m_more->setCursor(Qt::PointingHandCursor);
    m_more->setStyleSheet(u"QPushButton { border: none; text-align: left; padding: 0; }"_s);
    paintTextWith(m_more, CraftelColor::accent);
    connect(m_more, &QPushButton::clicked, this, &MarkdownPreview::pressMore);
    // The button and the stretch go in before any row exists; showRows inserts rows at index
    // m_rowCount, which pushes both down.
    m_stack->addWidget(m_more, 0, Qt::AlignLeft);
    m_stack->addStretch(1);
    showRows();
}

// Anchors given to setCurrent are compared with this exact form, as are the rows' object names.
// For section "s" and block 7 it is "s#row7", while the block's table gets "s.7", so the two ids
// stay apart.
QString MarkdownPreview::rowID(const QString &sectionID, qint64 blockID)
{
    return sectionID + u"#row"_s + QString::number(blockID);
}

QString MarkdownPreview::tableID(const QString &sectionID, qint64 blockID)
{
    return sectionID + u'.' + QString::number(blockID);
}

// A link without a scheme, such as a relative path or "#part", gives an empty scheme and is
// refused, so clicking it does nothing.
bool MarkdownPreview::opensLink(const QString &link)
{
    const QString scheme = QUrl(link).scheme().toLower();
    return scheme == u"https"_s || scheme == u"http"_s || scheme == u"mailto"_s;
}

// Walks the styled runs and the matches side by side. The match index only moves forward, so both
// lists must come in ascending order. At most highlightLimit occurrences are looked up, and text
// after the last of them stays unpainted.
QString MarkdownPreview::inlineHTML(const MarkdownInlineText &text, const QString &query)
{
    const QList<PasteCodeDocument::Range> matches =
        query.isEmpty() ? QList<PasteCodeDocument::Range>{}
                        : PasteCodeDocument::caselessOccurrences(text.text, query, highlightLimit);
    const QString highlight = matches.isEmpty() ? QString() : highlightColor();
    using Style = MarkdownInlineText::Style;
    QString html;
    qsizetype match = 0;
    for (const MarkdownInlineText::Span &run : text.pieces()) {
        QString open, close;
        if (run.styles & Style::link) {
            // Escaping turns a quote in the destination into an entity, so it can't end the href
            // attribute early.
            open += u"<a href=\""_s + run.destination.toHtmlEscaped() + u"\">"_s;
            close.prepend(u"</a>"_s);
        }
        // Opening tags are appended and closing tags prepended, which keeps them nested: a bold
        // link opens as a, b and closes as b, a.
        const auto wrap = [&](Style style, QStringView on, QStringView off) {
            if (run.styles & style) {
                open += on;
                close.prepend(off);
            }
        };
        wrap(Style::strong, u"<b>", u"</b>");
        wrap(Style::emphasis, u"<i>", u"</i>");
        wrap(Style::strikethrough, u"<s>", u"</s>");
        wrap(Style::code, u"<code>", u"</code>");
        html += open;
        const qsizetype end = run.start + run.length;
        for (qsizetype at = run.start; at < end;) {
            // Ends are exclusive, so a match ending exactly at this position is done. One that
            // reaches past the end of a run is kept and goes on in the next run.
            while (match < matches.size() && matches[match].start + matches[match].length <= at)
                ++match;
            const bool inside = match < matches.size() && matches[match].start <= at;
            // Cuts at the next match edge or the run's end, whichever comes first. Take "foobar"
            // with "bar" in bold and the query "oba", a match from 2 to 5: the first run gives
            // "fo" plain and "o" painted, the second "ba" painted and "r" plain. The skip above
            // leaves only matches ending after this position, so each pass advances and the loop
            // ends.
            const qsizetype until = match >= matches.size() ? end
                                    : inside ? std::min(end, matches[match].start + matches[match].length)
                                             : std::min(end, matches[match].start);
            // Escape after slicing: the offsets count raw characters, and escaping first would
            // shift them, as "&" becomes five characters.
            const QString piece = text.text.mid(at, until - at).toHtmlEscaped();
            html += inside ? u"<span style=\"background-color:"_s + highlight + u"\">"_s + piece + u"</span>"_s : piece;
            at = until;
        }
        html += close;
    }
    // Without pre-wrap, rich text would collapse repeated spaces and line breaks.
    return u"<span style=\"white-space:pre-wrap\">"_s + html + u"</span>"_s;
}

// With 250 visible blocks and a limit of 100 this reads "More (100/250 blocks)". Two presses raise
// the limit to 300 and the title becomes empty, which is also how showRows knows to hide the
// button.
QString MarkdownPreview::moreTitle() const
{
    if (m_limit >= m_visible.size())
        return {};
    return u"More (%1/%2 blocks)"_s.arg(std::min<qsizetype>(m_visible.size(), m_limit)).arg(m_visible.size());
}

void MarkdownPreview::pressMore()
{
    m_limit += limitStep;
    showRows();
}

void MarkdownPreview::setCurrent(const std::optional<QString> &anchor)
{
    if (anchor == m_current)
        return;
    m_current = anchor;
    if (anchor) {
        // Raises the limit just far enough, not to a full page: a block at position 249 makes it
        // 250, and the next press 350. An anchor that matches no visible block leaves the limit
        // alone, yet the old mark still goes.
        for (qsizetype p = 0; p < m_visible.size(); ++p) {
            if (rowID(m_sectionID, m_document.blocks[m_visible[p]].id) == *anchor) {
                m_limit = std::max<qsizetype>(m_limit, p + 1);
                break;
            }
        }
    }
    showRows();
}

void MarkdownPreview::showRows()
{
    // The limit may exceed the number of visible blocks, so it is clamped here. Only missing rows
    // are built; those already shown keep their widgets.
    const int wanted = int(std::min<qsizetype>(m_visible.size(), m_limit));
    // Rows only ever get added: the limit never goes down while the view lives.
    for (; m_rowCount < wanted; ++m_rowCount)
        m_stack->insertWidget(m_rowCount, blockRow(m_document.blocks[m_visible[m_rowCount]]));
    const QString more = moreTitle();
    m_more->setText(more);
    m_more->setVisible(!more.isEmpty());
    // Needed even when no row was added, since setCurrent relies on it to move the tint.
    markCurrent();
}

void MarkdownPreview::markCurrent()
{
    for (int i = 0; i < m_rowCount; ++i) {
        // The cast holds because every item below m_rowCount came from blockRow, which returns a
        // PasteRoundedFill. Any other widget inserted among the rows would break it.
        auto *row = static_cast<PasteRoundedFill *>(m_stack->itemAt(i)->widget());
        const bool current = m_current && row->objectName() == *m_current;
        row->setFill(current ? std::optional(PasteRoundedFill::Fill{CraftelColor::accent, 0.18}) : std::nullopt);
    }
}

QWidget *MarkdownPreview::blockRow(const MarkdownDocument::Block &block)
{
    // Tinted while it holds the current match.
    auto *row = new PasteRoundedFill(std::nullopt, 6, this);
    row->setObjectName(rowID(m_sectionID, block.id));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(4, 4, 4, 4);
    line->setSpacing(8);
    line->addWidget(blockContent(block, row), 1);
    // The callback outlives this call, so it keeps its own copy of the string, not the block
    // reference.
    const QString source = block.source;
    line->addWidget(new PasteRowCopyButton(u"Copy row"_s, [source] { return source; }, row), 0, Qt::AlignTop);
    PasteCopyHover::install(row);
    return row;
}

QWidget *MarkdownPreview::textContent(const MarkdownInlineText &text, const QFont &font, int lineSpacing, QWidget *parent)
{
    return new InlineLabel(text, m_query, lineSpacing, font, parent);
}

QWidget *MarkdownPreview::blockContent(const MarkdownDocument::Block &block, QWidget *parent)
{
    return std::visit(
        [&](const auto &kind) -> QWidget * {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, MarkdownDocument::Heading>) {
                // Sizes fall by 3 per level and stop at 14: levels 1 to 3 give 22, 19 and 16, and
                // level 4 would give 13 but gets 14.
                return textContent(block.inlineText,
                                   CraftelFont::system(std::max(14, 25 - 3 * kind.level),
                                                       kind.level == 1 ? QFont::Bold : QFont::DemiBold),
                                   0, parent);
            } else if constexpr (std::is_same_v<Kind, MarkdownDocument::Paragraph>) {
                return textContent(block.inlineText, CraftelFont::system(14), 5, parent);
            } else if constexpr (std::is_same_v<Kind, MarkdownDocument::List>) {
                auto *item = new QWidget(parent);
                auto *line = new QHBoxLayout(item);
                // Nesting is shown by the left margin alone: level 0 sits flush, level 2 is
                // indented by 32 pixels.
                line->setContentsMargins(kind.level * 16, 0, 0, 0);
                line->setSpacing(10);
                line->addWidget(plainLabel(kind.marker, CraftelFont::body(), CraftelColor::secondaryText, item), 0,
                                Qt::AlignTop);
                line->addWidget(textContent(block.inlineText, CraftelFont::system(14), 4, item), 1);
                return item;
            } else if constexpr (std::is_same_v<Kind, MarkdownDocument::Quote>) {
                auto *quote = new QWidget(parent);
                auto *line = new QHBoxLayout(quote);
                line->setContentsMargins(0, 0, 0, 0);
                line->setSpacing(12);
                auto *bar = new PasteRoundedFill(PasteRoundedFill::Fill{CraftelColor::accent}, 2, quote);
                bar->setObjectName(u"paste.markdown.quoteBar"_s);
                bar->setFixedWidth(3);
                line->addWidget(bar);
                QFont italic = CraftelFont::system(14);
                italic.setItalic(true);
                QWidget *text = textContent(block.inlineText, italic, 0, quote);
                // The padding belongs to the text and not to the layout, so the bar beside it can
                // span the padded height.
                text->setContentsMargins(0, 6, 0, 6);
                line->addWidget(text, 1);
                return quote;
            } else if constexpr (std::is_same_v<Kind, MarkdownDocument::Code>) {
                auto *code = new QWidget(parent);
                auto *stack = new QVBoxLayout(code);
                stack->setContentsMargins(0, 0, 0, 0);
                stack->setSpacing(6);
                // No label is made for an empty language, so no blank line or spacing appears
                // above the code.
                if (!kind.language.isEmpty()) {
                    auto *language = plainLabel(kind.language, CraftelFont::system(10), CraftelColor::secondaryText, code);
                    language->setObjectName(u"paste.markdown.language"_s);
                    stack->addWidget(language);
                }
                auto *codeBlock = new CodeBlock(code);
                CodeBlock::Value value;
                value.text = block.text;
                value.wraps = true;
                codeBlock->setValue(value);
                stack->addWidget(codeBlock);
                return code;
            } else if constexpr (std::is_same_v<Kind, MarkdownDocument::Rule>) {
                // The height of 13 less 6 at the top and 6 at the bottom leaves a line one pixel
                // thick.
                auto *rule = new PasteRoundedFill(PasteRoundedFill::Fill{CraftelColor::hairline}, 0, parent, {0, 6, 0, 6});
                rule->setObjectName(u"paste.markdown.rule"_s);
                rule->setFixedHeight(13);
                return rule;
            } else {
                // The remaining branch takes every kind not named above, so a new kind would land
                // here too. Without a table it returns an empty widget, so blockRow still has
                // something to add.
                if (!block.table)
                    return new QWidget(parent);
                auto *table = new PasteValueTableView(*block.table, tableID(m_sectionID, block.id), parent);
                table->setShowsNote(true);
                table->setMarkdown(true, block.tableAlignments);
                return table;
            }
        },
        block.kind);
}

void MarkdownPreview::paintEvent(QPaintEvent *)
{
    // Qt paints a parent before its children, so the panel lies behind the rows.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    PastePanelFill::paintPanel(painter, QRectF(rect()), this);
}

} // namespace WorkspaceFeature
