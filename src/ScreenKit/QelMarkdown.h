#pragma once

#include "DesignSystem/MarkdownTable.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace DesktopWorkspace {

// The workspace's small Markdown renderer: headings, bullet and numbered items (with task
// marks, drawn in by their indentation), quotes, fenced code with a copy button, pipe tables,
// rules, paragraphs and gaps, as a column of selectable text. The grammar is line by line:
// every non-blank line is its own paragraph and nothing spans lines except fenced code, tables
// and setext headings. Inline styling comes from the design system's inline reader; images are
// never loaded and show as "[image: alt]".
class QelMarkdownBlocks : public QWidget
{
    Q_OBJECT

public:
    struct Block
    {
        enum class Kind { heading, bullet, numbered, quote, code, paragraph, table, rule, gap };
        Kind kind = Kind::gap;
        int level = 0;   // heading level 1 to 6, or an item's indent step (two spaces a step)
        QString text;    // heading, bullet, numbered, quote and paragraph text
        QString marker;  // numbered: "1." or "2)"
        QString code;    // code
        QString language;
        DesignSystem::MarkdownTable table;
        int indent = 0; // bullet and numbered: the column of the marker, which says what it nests in; code: of the fence

        friend bool operator==(const Block &, const Block &) = default;

        static Block heading(int level, QString text) { return {Kind::heading, level, std::move(text), {}, {}, {}, {}}; }
        static Block bullet(QString text, int level)
        {
            return {Kind::bullet, level, std::move(text), {}, {}, {}, {}, 2 * level};
        }
        static Block numbered(QString marker, QString text, int level = 0)
        {
            return {Kind::numbered, level, std::move(text), std::move(marker), {}, {}, {}, 2 * level};
        }
        static Block quote(QString text) { return {Kind::quote, 0, std::move(text), {}, {}, {}, {}}; }
        static Block codeBlock(QString code, QString language) { return {Kind::code, 0, {}, {}, std::move(code), std::move(language), {}}; }
        static Block paragraph(QString text) { return {Kind::paragraph, 0, std::move(text), {}, {}, {}, {}}; }
        static Block tableBlock(DesignSystem::MarkdownTable table) { return {Kind::table, 0, {}, {}, {}, {}, std::move(table)}; }
        static Block rule() { return {Kind::rule, 0, {}, {}, {}, {}, {}}; }
        static Block gap() { return {Kind::gap, 0, {}, {}, {}, {}, {}}; }
    };

    struct LineResult
    {
        Block block;
        int used = 1; // 2 for a setext heading
    };

    QelMarkdownBlocks(const QString &source, qreal fontSize, QWidget *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    qreal fontSize() const { return m_fontSize; }
    const QList<Block> &blocks() const { return m_blocks; }
    // The widget shown for each block, in order.
    QList<QWidget *> blockWidgets() const { return m_widgets; }

    static QList<Block> parse(const QString &source);
    static LineResult lineBlock(const QStringList &lines, int index);
    // One line of inline Markdown as rich text for a label; images become "[image: alt]".
    static QString inlineHtml(const QString &line);

private:
    // The block views sit in groups of a few dozen, so that a text growing at its end lays out
    // its last group and the column of groups, not every block above it.
    static constexpr qsizetype groupSize = 32;

    // Views for the blocks from `kept` on, of `blocks` or else of the source parsed again.
    void rebuild(qsizetype kept, std::optional<QList<Block>> blocks = std::nullopt);
    QVBoxLayout *group(qsizetype index);
    QWidget *blockView(const Block &block);

    QString m_source;
    qreal m_fontSize;
    QList<Block> m_blocks;
    QList<QWidget *> m_widgets;
    QList<QWidget *> m_groups;
    QVBoxLayout *m_layout;
};

// The card of a fenced code block: the language (or "code") and a "Copy" button over the
// highlighted monospaced code. A one-line JSON object or array without a language (or with
// "json") is shown and copied pretty-printed.
class QelCodeBlock : public QWidget
{
    Q_OBJECT

public:
    QelCodeBlock(const QString &code, const QString &language, QWidget *parent = nullptr);

    static QString displayText(const QString &code, const QString &language);

    QString code() const { return m_code; }
    void setCode(const QString &code);
    QString displayText() const { return displayText(m_code, m_language); }
    bool isCopied() const { return m_copied; }
    QAbstractButton *copyButton() const { return m_button; }
    QLabel *codeLabel() const { return m_body; }
    // Lines wider than the card scroll sideways inside it, where they would be cut at its edge.
    void scrollSideways();
    // The sideways scroll around the code, once asked for.
    QScrollArea *sidewaysScroll() const { return m_sideways; }

    // Puts the shown text on the clipboard; the button reads "Copied" until the code changes.
    void copy();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QString m_code;
    QString m_language;
    bool m_copied = false;
    QAbstractButton *m_button;
    QLabel *m_body;
    QScrollArea *m_sideways = nullptr;
};

} // namespace DesktopWorkspace
