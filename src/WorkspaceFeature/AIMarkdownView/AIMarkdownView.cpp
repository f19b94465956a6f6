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

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DesignSystem::MarkdownInlineText;
namespace Text = HostPlatform::Text;

namespace WorkspaceFeature {

namespace {

bool isBlank(QStringView text)
{
    return Text::trimmedWhitespace(text).isEmpty();
}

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
        html += escaped(QStringView(styled.text).sliced(position, span.start - position));
        QString piece = escaped(QStringView(styled.text).sliced(span.start, span.length));
        using Style = MarkdownInlineText::Style;
        if (span.styles.testFlag(Style::code))
            piece = u"<span style=\"%1\">%2</span>"_s.arg(codeStyle, piece);
        if (span.styles.testFlag(Style::strong))
            piece = u"<b>"_s + piece + u"</b>"_s;
        if (span.styles.testFlag(Style::emphasis))
            piece = u"<i>"_s + piece + u"</i>"_s;
        if (span.styles.testFlag(Style::strikethrough))
            piece = u"<s>"_s + piece + u"</s>"_s;
        if (span.styles.testFlag(Style::link))
            piece = u"<a href=\"%1\">%2</a>"_s.arg(span.destination.toHtmlEscaped(), piece);
        html += piece;
        position = span.start + span.length;
    }
    html += escaped(QStringView(styled.text).sliced(position));
    return html + u"</div>"_s;
}

class ProseLabel : public QLabel
{
public:
    explicit ProseLabel(const QString &prose, QWidget *parent) : QLabel(parent)
    {
        setObjectName(u"ai.markdown.prose"_s);
        setFont(DesignSystem::CraftelFont::system(13));
        setWordWrap(true);
        setTextFormat(Qt::RichText);
        setTextInteractionFlags(Qt::TextBrowserInteraction);
        setOpenExternalLinks(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        paintTextWith(this, DesignSystem::CraftelColor::primaryText);
        setProse(prose);
    }
    void setProse(const QString &prose)
    {
        m_prose = prose;
        setText(proseHtml(AIMarkdownView::styledProse(prose)));
    }
    QString prose() const { return m_prose; }

private:
    QString m_prose;
};

// A prose block that holds a pipe table: the table as a grid, the lines around it as prose.
class TableProse : public QWidget
{
public:
    explicit TableProse(const QString &prose, QWidget *parent) : QWidget(parent), m_prose(prose)
    {
        setObjectName(u"ai.markdown"_s);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        const QStringList lines = QString(prose).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
        QStringList pending;
        const auto flush = [&] {
            const QString text = Text::trimmedWhitespaceAndNewlines(pending.join(u'\n')).toString();
            if (!text.isEmpty())
                column->addWidget(new ProseLabel(text, this));
            pending.clear();
        };
        for (qsizetype index = 0; index < lines.size();) {
            if (const auto parsed = DesignSystem::MarkdownTable::parse(lines, index)) {
                flush();
                column->addWidget(new DesignSystem::MarkdownTableView(parsed->table, 13, this));
                index = parsed->nextLine;
                continue;
            }
            pending.append(lines[index++]);
        }
        flush();
    }
    QString prose() const { return m_prose; }

private:
    QString m_prose;
};

} // namespace

AIMarkdownView::AIMarkdownView(const QString &text, QWidget *parent)
    : AIMarkdownView(text, HostPlatform::UserDefaults::standard(), parent)
{
}

AIMarkdownView::AIMarkdownView(const QString &text, HostPlatform::UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_defaults(defaults)
{
    setObjectName(u"ai.markdownView"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setText(text);
}

void AIMarkdownView::setText(const QString &text)
{
    if (text == m_text && !m_widgets.isEmpty())
        return;
    m_text = text;
    const QList<Block> next = blocks(text);
    // Showing a new block would lay out every block at once; the batch is laid out once, later.
    m_layout->setEnabled(false);
    for (qsizetype index = 0; index < next.size(); ++index) {
        if (index < m_widgets.size()) {
            if (m_blocks[index] == next[index])
                continue;
            if (updateWidget(m_widgets[index], m_blocks[index], next[index]))
                continue;
            QWidget *fresh = makeWidget(next[index]);
            m_layout->replaceWidget(m_widgets[index], fresh);
            fresh->show();
            m_widgets[index]->deleteLater();
            m_widgets[index] = fresh;
        } else {
            m_widgets.append(makeWidget(next[index]));
            m_layout->addWidget(m_widgets.last());
            m_widgets.last()->show();
        }
    }
    while (m_widgets.size() > next.size()) {
        QWidget *gone = m_widgets.takeLast();
        m_layout->removeWidget(gone);
        gone->deleteLater();
    }
    m_blocks = next;
    m_layout->setEnabled(true);
    m_layout->invalidate();
    updateGeometry();
}

QWidget *AIMarkdownView::makeWidget(const Block &block)
{
    if (block.kind == Block::Kind::code)
        return new AICodeBlock(block.language, block.text, m_defaults, this);
    if (DesignSystem::MarkdownTable::containsTable(block.text))
        return new TableProse(block.text, this);
    return new ProseLabel(block.text, this);
}

bool AIMarkdownView::updateWidget(QWidget *widget, const Block &old, const Block &block)
{
    if (old.kind != block.kind)
        return false;
    if (auto *code = qobject_cast<AICodeBlock *>(widget)) {
        code->setContent(block.language, block.text);
        return true;
    }
    if (auto *label = dynamic_cast<ProseLabel *>(widget);
        label && !DesignSystem::MarkdownTable::containsTable(block.text)) {
        label->setProse(block.text);
        return true;
    }
    return false;
}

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
    const auto closeCode = [&] {
        const QStringList lines = dedent(*code);
        code.reset();
        const QString joined = trimmedNewlines(lines.join(u'\n')).toString();
        if (!isBlank(joined))
            result.append(Block::code(language, joined));
    };
    static const HostPlatform::Regex bareMarker(uR"(^([-*•]|\d+[.)])$)");

    const QStringList lines = QString(input).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
    for (const QString &line : lines) {
        QString rest = line;
        for (;;) {
            const qsizetype fence = rest.indexOf(u"```"_s);
            if (fence < 0) {
                if (code)
                    code->append(rest);
                else if (!rest.isEmpty() || (!prose.isEmpty() && !prose.last().isEmpty()))
                    prose.append(rest);
                break;
            }
            const QString before = rest.first(fence);
            qsizetype afterStart = fence + 3;
            while (afterStart < rest.size() && rest.at(afterStart) == u'`')
                ++afterStart;
            QString after = rest.sliced(afterStart);
            if (code) {
                if (!isBlank(before))
                    code->append(before);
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
                language.clear();
            }
            code = QStringList();
            qsizetype spaces = 0;
            while (spaces < after.size() && after.at(spaces) == u' ')
                ++spaces;
            after = after.sliced(spaces);
            if (after.isEmpty())
                break;
            rest = after;
        }
    }
    if (code)
        closeCode();
    closeProse();
    return result;
}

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
    static const HostPlatform::Regex bullet(uR"(^(\s*)[-*+•]\s+)");
    // Closing "#"s count only after white space, so "## Using C#" keeps its "#".
    static const HostPlatform::Regex heading(uR"(^\s*#{1,6}\s+(.+?)(?:\s+#+)?\s*$)");
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = heading.replaceAll(bullet.replaceAll(line, u"$1• "), u"**$1**");
    return lines.join(u'\n');
}

MarkdownInlineText AIMarkdownView::styledProse(const QString &text)
{
    return DesignSystem::MarkdownInline::parse(rewrittenProse(text));
}

} // namespace WorkspaceFeature
