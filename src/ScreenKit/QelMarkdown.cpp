#include "ScreenKit/QelMarkdown.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"
#include "DesignSystem/MarkdownInline.h"
#include "DesignSystem/MarkdownTableView.h"
#include "Engines/Text/QelHighlighting.h"
#include "Engines/JSON/QelJSON.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelHeightCachedColumn.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelColors.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace DesktopWorkspace {

namespace {
using DesignSystem::CraftelColor;
using HostPlatform::Regex;
using Block = QelMarkdownBlocks::Block;

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedLine(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isHorizontalSpace(line[start]))
        ++start;
    while (end > start && isHorizontalSpace(line[end - 1]))
        --end;
    return line.mid(start, end - start).toString();
}

// The columns the line's leading blanks take: a tab advances to the next multiple of four, so
// an item indented with tabs nests as one indented with spaces does.
int leadingColumns(QStringView line)
{
    int columns = 0;
    for (qsizetype at = 0; at < line.size() && (line[at] == u' ' || line[at] == u'\t'); ++at)
        columns = line[at] == u'\t' ? (columns / 4 + 1) * 4 : columns + 1;
    return columns;
}

// A run of one character, three or more long, and nothing else.
bool isRunOf(QStringView text, QChar c, qsizetype minimum = 3)
{
    if (text.size() < minimum)
        return false;
    for (QChar at : text) {
        if (at != c)
            return false;
    }
    return true;
}

// The blocks are rebuilt when the appearance changes, so a colour resolved now is enough.
void setTextColor(QWidget *widget, const DesignSystem::CraftelDynamicColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color.resolve());
    palette.setColor(QPalette::Text, color.resolve());
    widget->setPalette(palette);
}

QString cssColor(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

QString styledHtml(const WorkspaceFeature::MarkdownInlineText &styled)
{
    using Style = WorkspaceFeature::MarkdownInlineText::Style;
    QString html;
    qsizetype at = 0;
    const auto plain = [&](qsizetype from, qsizetype to) { html += styled.text.mid(from, to - from).toHtmlEscaped(); };
    for (const auto &span : styled.spans) {
        plain(at, span.start);
        QString open;
        QString close;
        if (span.styles & Style::strong) { open += u"<b>"; close.prepend(u"</b>"); }
        if (span.styles & Style::emphasis) { open += u"<i>"; close.prepend(u"</i>"); }
        if (span.styles & Style::strikethrough) { open += u"<s>"; close.prepend(u"</s>"); }
        if (span.styles & Style::code) {
            open += QStringLiteral("<span style=\"font-family:monospace; background-color:%1\">")
                        .arg(cssColor(CraftelColor::chipFill.resolve()));
            close.prepend(u"</span>");
        }
        if (span.styles & Style::link) {
            open += QStringLiteral("<a href=\"%1\" style=\"text-decoration:underline\">").arg(span.destination.toHtmlEscaped());
            close.prepend(u"</a>");
        }
        html += open;
        plain(span.start, span.start + span.length);
        html += close;
        at = span.start + span.length;
    }
    plain(at, styled.text.size());
    return QStringLiteral("<span style=\"white-space:pre-wrap\">") + html + QStringLiteral("</span>");
}

// A wrapped block of text, as tall as its width makes it. A layout pass asks each label its
// height for the same width several times (its height and its minimum), and a plain label
// lays its whole text out for every question, so the last few answers are kept. The text is
// set once, when the block is made; a font or margin change lays it out anew.
class WrappedText final : public QLabel
{
public:
    WrappedText(const QString &html, QWidget *parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::RichText);
        setText(html);
        // Expanding across, and as tall as the width needs: the policy comes before word
        // wrap, which adds height-for-width to whatever policy the label has then.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setWordWrap(true);
    }

    int heightForWidth(int width) const override
    {
        for (const Known &known : m_known) {
            if (known.width == width)
                return known.height;
        }
        Known &slot = m_known[m_nextSlot];
        m_nextSlot = (m_nextSlot + 1) % m_known.size();
        slot = Known{width, QLabel::heightForWidth(width)};
        return slot.height;
    }

    // A plain label works its hints out by laying its text out at several trial widths; a
    // wrapped block takes the width it is given, so a line of 80 characters stands for the
    // width it would like, and the height is the one for that width.
    QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        const int width = fontMetrics().averageCharWidth() * 80 + margins.left() + margins.right();
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override
    {
        const QMargins margins = contentsMargins();
        return {fontMetrics().averageCharWidth() * 4 + margins.left() + margins.right(),
                fontMetrics().height() + margins.top() + margins.bottom()};
    }

protected:
    void changeEvent(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::ApplicationFontChange:
        case QEvent::StyleChange:
        case QEvent::ContentsRectChange:
            m_known.fill(Known{});
            break;
        default:
            break;
        }
        QLabel::changeEvent(event);
    }

private:
    struct Known
    {
        int width = -1;
        int height = -1;
    };
    mutable std::array<Known, 3> m_known;
    mutable std::size_t m_nextSlot = 0;
};

QLabel *textLabel(const QString &html, const QFont &font, const DesignSystem::CraftelDynamicColor &color, QWidget *parent)
{
    auto *label = new WrappedText(html, parent);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(true);
    setTextColor(label, color);
    return label;
}

// A quote: the text with a 3-point bar along its leading edge.
class QuoteBlock final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0, 3, height()), Qel::hairline.resolve());
    }
};

class RuleBlock final : public QWidget
{
public:
    explicit RuleBlock(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(9);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 4, width(), 1), Qel::hairline.resolve());
    }
};

// The plain text button of a code block.
class CopyButton final : public QAbstractButton
{
public:
    explicit CopyButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

    bool copied = false;

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return {int(std::ceil(metrics.horizontalAdvance(QStringLiteral("Copied")))) + 2, int(std::ceil(metrics.height()))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen((copied ? CraftelColor::success : CraftelColor::accentInk).resolve());
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, text());
    }
};

// The code of a card that scrolls sideways: as tall as the code, and the bar's height more
// when the longest line is wider than the card. Vertical wheel turns go on to the view around.
class SidewaysScroll final : public QScrollArea
{
public:
    explicit SidewaysScroll(QWidget *parent)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBar(new DesignSystem::FlatScrollBar(Qt::Horizontal));
        setWidgetResizable(true);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        viewport()->setAutoFillBackground(false);
    }

    void setCode(QWidget *code)
    {
        setWidget(code);
        code->setAutoFillBackground(false); // the card's fill shows through
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QSize code = codeSize();
        return code.height() + (code.width() > width ? horizontalScrollBar()->sizeHint().height() : 0);
    }
    QSize sizeHint() const override { return codeSize(); }
    QSize minimumSizeHint() const override { return {0, codeSize().height()}; }

protected:
    bool event(QEvent *event) override
    {
        // The code's new size reaches the scroll area alone; the card is told its height changed.
        if (event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::event(event);
    }

private:
    QSize codeSize() const { return widget() ? widget()->sizeHint() : QSize(); }
};
} // namespace

// --- Parsing ---

QList<Block> QelMarkdownBlocks::parse(const QString &source)
{
    QString normalized = source;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = normalized.split(u'\n');
    QList<Block> blocks;
    int i = 0;
    while (i < lines.size()) {
        const QString trimmed = trimmedLine(lines[i]);
        if (trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~")) {
            const QChar fenceChar = trimmed[0];
            qsizetype fenceLength = 0;
            while (fenceLength < trimmed.size() && trimmed[fenceLength] == fenceChar)
                ++fenceLength;
            const QString language = trimmedLine(QStringView(trimmed).mid(fenceLength));
            // A fence indented under a list item takes that indentation off its lines, as
            // CommonMark reads it: it belongs to the item, not to the code.
            const int fenceIndent = leadingColumns(lines[i]);
            QStringList code;
            int j = i + 1;
            for (; j < lines.size(); ++j) {
                const QString closing = trimmedLine(lines[j]);
                if (isRunOf(closing, fenceChar, fenceLength))
                    break;
                QString line = lines[j];
                qsizetype cut = 0;
                for (int column = 0; cut < line.size() && column < fenceIndent && (line[cut] == u' ' || line[cut] == u'\t'); ++cut)
                    column = line[cut] == u'\t' ? (column / 4 + 1) * 4 : column + 1;
                code.append(line.remove(0, cut));
            }
            Block block = Block::codeBlock(code.join(u'\n'), language);
            block.indent = fenceIndent;
            blocks.append(block);
            i = j + 1;
            continue;
        }
        if (auto parsed = DesignSystem::MarkdownTable::parse(lines, i)) {
            blocks.append(Block::tableBlock(parsed->table));
            i = int(std::max<qsizetype>(parsed->nextLine, i + 1));
            continue;
        }
        const LineResult result = lineBlock(lines, i);
        if (result.block.kind != Block::Kind::gap || blocks.isEmpty() || blocks.last().kind != Block::Kind::gap)
            blocks.append(result.block);
        i += std::max(1, result.used);
    }
    return blocks;
}

QelMarkdownBlocks::LineResult QelMarkdownBlocks::lineBlock(const QStringList &lines, int index)
{
    static const Regex numbered(uR"(^\d+[.)] )");
    const QString &raw = lines[index];
    const QString trimmed = trimmedLine(raw);
    const int indent = leadingColumns(raw);

    int hashes = 0;
    while (hashes < trimmed.size() && trimmed[hashes] == u'#')
        ++hashes;
    if (hashes >= 1 && hashes <= 6 && hashes < trimmed.size() && trimmed[hashes] == u' ') {
        // A closing run of "#" after a blank is no part of the heading ("## Setup ##").
        QStringView text = HostPlatform::Text::trimmedSpacesAndTabs(QStringView(trimmed).sliced(hashes + 1));
        qsizetype run = text.size();
        while (run > 0 && text[run - 1] == u'#')
            --run;
        if (run < text.size() && (run == 0 || text[run - 1] == u' ' || text[run - 1] == u'\t'))
            text = HostPlatform::Text::trimmedSpacesAndTabs(text.first(run));
        return {Block::heading(hashes, text.toString())};
    }

    QString compact;
    for (QChar c : trimmed) {
        if (!c.isSpace())
            compact.append(c);
    }
    if (isRunOf(compact, u'-') || isRunOf(compact, u'*') || isRunOf(compact, u'_'))
        return {Block::rule()};

    for (const QStringView marker : {u"- ", u"* ", u"+ ", u"\u2022 "}) {
        if (trimmed.startsWith(marker)) {
            Block item = Block::bullet(trimmed.mid(2), indent / 2);
            item.indent = indent;
            return {item};
        }
    }

    if (const auto match = numbered.firstMatch(trimmed)) {
        const QString marker = match->captured(trimmed).toString().trimmed();
        Block item = Block::numbered(marker, trimmed.mid(match->whole.end), indent / 2);
        item.indent = indent;
        return {item};
    }

    if (trimmed.startsWith(u'>'))
        return {Block::quote(trimmedLine(QStringView(trimmed).mid(1)))};

    if (!trimmed.isEmpty()) {
        if (index + 1 < lines.size()) {
            const QString next = trimmedLine(lines[index + 1]);
            if (isRunOf(next, u'=') || isRunOf(next, u'-'))
                return {Block::heading(next.contains(u'=') ? 1 : 2, trimmed), 2};
        }
        return {Block::paragraph(raw)};
    }
    return {Block::gap()};
}

QString QelMarkdownBlocks::inlineHtml(const QString &line)
{
    return styledHtml(WorkspaceFeature::MarkdownInline::parse(WorkspaceFeature::MarkdownInline::withImagesAsText(line, u"image")));
}

// --- Rendering ---

QelMarkdownBlocks::QelMarkdownBlocks(const QString &source, qreal fontSize, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
    , m_fontSize(fontSize)
    , m_layout(new QelHeightCachedColumn(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    // Height given beyond the blocks' own goes under them. A stretch and not the layout's
    // alignment: an aligned layout is laid out at its preferred size, where the wrapped
    // blocks are the height of their preferred widths rather than of the width they have.
    m_layout->addStretch(1);
    // As tall as the wrapped text at the width given. A fixed height would be the one at the
    // width the blocks would like (their longest lines), which the layout keeps as the least
    // height: a long text in a narrower column then ends in a blank stretch.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Inline code fills are resolved into the rich text, so they are rebuilt for the other look.
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
            [this] { rebuild(0); });
    rebuild(0);
}

void QelMarkdownBlocks::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    // A streamed text grows at its end: the blocks before the first changed one keep their
    // views, so each update lays out its tail and not the whole text again.
    const QList<Block> blocks = parse(m_source);
    qsizetype kept = 0;
    while (kept < blocks.size() && kept < m_blocks.size() && blocks[kept] == m_blocks[kept])
        ++kept;
    rebuild(kept, blocks);
}

void QelMarkdownBlocks::rebuild(qsizetype kept, std::optional<QList<Block>> blocks)
{
    qDeleteAll(m_widgets.begin() + kept, m_widgets.end());
    m_widgets.resize(kept);
    m_blocks = blocks ? std::move(*blocks) : parse(m_source);
    for (qsizetype i = kept; i < m_blocks.size(); ++i) {
        QWidget *view = blockView(m_blocks[i]);
        group(i / groupSize)->addWidget(view);
        m_widgets.append(view);
    }
    const qsizetype groupsUsed = (m_blocks.size() + groupSize - 1) / groupSize;
    while (m_groups.size() > groupsUsed)
        delete m_groups.takeLast();
}

QVBoxLayout *QelMarkdownBlocks::group(qsizetype index)
{
    while (m_groups.size() <= index) {
        auto *group = new QWidget(this);
        group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *column = new QelHeightCachedColumn(group);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(m_layout->spacing());
        m_layout->insertWidget(m_layout->count() - 1, group);
        m_groups.append(group);
    }
    return static_cast<QVBoxLayout *>(m_groups[index]->layout());
}

QWidget *QelMarkdownBlocks::blockView(const Block &block)
{
    const QFont regular = DesignSystem::CraftelFont::system(m_fontSize);
    const DesignSystem::CraftelDynamicColor ink = toneColor(QelTone::Ink);
    switch (block.kind) {
    case Block::Kind::heading: {
        const qreal extra = block.level == 1 ? 7 : block.level == 2 ? 4 : 1;
        auto *holder = new QWidget(this);
        auto *box = new QVBoxLayout(holder);
        box->setContentsMargins(0, 4, 0, 0);
        box->addWidget(textLabel(inlineHtml(block.text), DesignSystem::CraftelFont::system(m_fontSize + extra, QFont::Bold), ink, holder));
        return holder;
    }
    case Block::Kind::bullet:
    case Block::Kind::numbered: {
        auto *row = new QWidget(this);
        auto *box = new QHBoxLayout(row);
        box->setContentsMargins(14 * block.level, 0, 0, 0);
        box->setSpacing(6);
        QString text = block.text;
        QString mark;
        QFont markFont = regular;
        if (block.kind == Block::Kind::bullet) {
            mark = QStringLiteral("\u2022");
            if (text.startsWith(u"[ ] ")) {
                mark = QStringLiteral("\u2610");
                text = text.mid(4);
            } else if (text.startsWith(u"[x] ") || text.startsWith(u"[X] ")) {
                mark = QStringLiteral("\u2611");
                text = text.mid(4);
            }
        } else {
            mark = block.marker;
            markFont = DesignSystem::CraftelFont::monospaced(m_fontSize);
        }
        auto *glyph = new QLabel(mark, row);
        glyph->setTextFormat(Qt::PlainText);
        glyph->setFont(markFont);
        glyph->setObjectName(QStringLiteral("markdown.mark"));
        setTextColor(glyph, ink);
        box->addWidget(glyph, 0, Qt::AlignTop);
        QLabel *itemText = textLabel(inlineHtml(text), regular, ink, row);
        // The text starts on the mark's line even when the row is laid out taller than it needs.
        itemText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box->addWidget(itemText, 1);
        return row;
    }
    case Block::Kind::quote: {
        // "> > text" is a quotation inside one: a bar for each level, the markers not shown.
        QString text = block.text;
        int levels = 1;
        while (levels < 32 && text.startsWith(u'>')) {
            text = HostPlatform::Text::trimmedSpacesAndTabs(QStringView(text).sliced(1)).toString();
            ++levels;
        }
        auto *outer = new QuoteBlock(this);
        QWidget *inner = outer;
        for (int level = 0; level < levels; ++level) {
            auto *box = new QVBoxLayout(inner);
            box->setContentsMargins(10, 0, 0, 0);
            if (level + 1 == levels) {
                box->addWidget(textLabel(inlineHtml(text), regular, toneColor(QelTone::Dim), inner));
            } else {
                auto *nested = new QuoteBlock(inner);
                box->addWidget(nested);
                inner = nested;
            }
        }
        return outer;
    }
    case Block::Kind::code:
        return new QelCodeBlock(block.code, block.language, this);
    case Block::Kind::paragraph:
        return textLabel(QStringLiteral("<p style=\"margin:0; line-height:3px; -qt-line-height-type:line-distance\">")
                             + inlineHtml(block.text) + QStringLiteral("</p>"),
                         regular, ink, this);
    case Block::Kind::table:
        return new DesignSystem::MarkdownTableView(block.table, m_fontSize, this);
    case Block::Kind::rule:
        return new RuleBlock(this);
    case Block::Kind::gap:
        break;
    }
    auto *gap = new QWidget(this);
    gap->setFixedHeight(2);
    return gap;
}

// --- Code block ---

QelCodeBlock::QelCodeBlock(const QString &code, const QString &language, QWidget *parent)
    : QWidget(parent)
    , m_code(code)
    , m_language(language)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    header->setFixedHeight(30);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 10, 0);
    row->setSpacing(8);
    auto *label = new QLabel(language.isEmpty() ? QStringLiteral("code") : language, header);
    label->setTextFormat(Qt::PlainText);
    label->setFont(DesignSystem::CraftelFont::monospaced(11));
    label->setObjectName(QStringLiteral("codeBlock.language"));
    row->addWidget(label);
    row->addStretch(1);
    auto *button = new CopyButton(header);
    button->setFont(DesignSystem::CraftelFont::system(11.5, QFont::DemiBold));
    m_button = button;
    row->addWidget(button);
    column->addWidget(header);
    m_body = new QLabel(this);
    m_body->setTextFormat(Qt::RichText);
    m_body->setFont(DesignSystem::CraftelFont::monospaced(12));
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_body->setContentsMargins(12, 0, 12, 10);
    m_body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column->addWidget(m_body);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QAbstractButton::clicked, this, &QelCodeBlock::copy);
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
            &QelCodeBlock::refresh);
    refresh();
}

void QelCodeBlock::scrollSideways()
{
    if (m_sideways)
        return;
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->removeWidget(m_body);
    auto *scroll = new SidewaysScroll(this);
    scroll->setObjectName(QStringLiteral("codeBlock.scroll"));
    scroll->setCode(m_body);
    column->addWidget(scroll);
    m_sideways = scroll;
    // As tall as the code and its bar at the width given.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString QelCodeBlock::displayText(const QString &code, const QString &language)
{
    const QString trimmed = code.trimmed();
    const bool jsonLanguage = language.isEmpty() || language.compare(u"json", Qt::CaseInsensitive) == 0;
    if (!trimmed.contains(u'\n') && (trimmed.startsWith(u'{') || trimmed.startsWith(u'[')) && jsonLanguage) {
        if (const auto value = QelJSON::parse(trimmed)) {
            QString pretty;
            QelJSON::write(*value, pretty, QStringView(u"  "));
            return pretty;
        }
    }
    return code;
}

void QelCodeBlock::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    m_copied = false;
    refresh();
}

void QelCodeBlock::copy()
{
    qelClipboard(this).writeString(displayText());
    m_copied = true;
    refresh();
}

void QelCodeBlock::refresh()
{
    auto *button = static_cast<CopyButton *>(m_button);
    button->copied = m_copied;
    button->setText(m_copied ? tr("Copied") : tr("Copy"));
    button->update();
    const QString shown = displayText();
    const QelStyledText styled = attributedTokens(codeHighlightTokens(shown));
    QString html;
    qsizetype at = 0;
    for (const QTextLayout::FormatRange &range : styled.formats) {
        html += styled.text.mid(at, range.start - at).toHtmlEscaped();
        html += QStringLiteral("<span style=\"color:%1\">").arg(cssColor(range.format.foreground().color()));
        html += styled.text.mid(range.start, range.length).toHtmlEscaped();
        html += QStringLiteral("</span>");
        at = range.start + range.length;
    }
    html += styled.text.mid(at).toHtmlEscaped();
    if (shown.isEmpty())
        html = QStringLiteral(" ");
    m_body->setText(QStringLiteral("<pre style=\"margin:0; white-space:pre-wrap; line-height:3px; -qt-line-height-type:line-distance\">") + html + QStringLiteral("</pre>"));
    setTextColor(m_body, toneColor(QelTone::Ink));
    if (auto *language = findChild<QLabel *>(QStringLiteral("codeBlock.language")))
        setTextColor(language, Qel::mutedText);
}

void QelCodeBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, CraftelColor::surfaceSubtle.resolve());
}

} // namespace DesktopWorkspace
