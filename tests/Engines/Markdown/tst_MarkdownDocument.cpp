/*
 * Checks the Markdown engine: splitting text into blocks, rendering inline marks, guessing whether
 * text is Markdown or code, and reading files. The block tests flatten a parsed document to one
 * string through outline, so that a table row can state a whole document's structure as text. The
 * detection tests go through separate functions that answer yes or no from the raw text, and the
 * file tests write real files into a temporary directory and read them back.
 */
#include "HostPlatform/Cancellation.h"
#include "Engines/Markdown/MarkdownDocument.h"
#include "Engines/Markdown/MarkdownFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// One line per block: kind, its payload and the text.
QString outline(const MarkdownDocument &document)
{
    // Blocks are joined with line breaks, and a block's text may hold breaks of its own, so one
    // block can span several lines of the outline.
    QStringList lines;
    for (const MarkdownDocument::Block &block : document.blocks) {
        const QString kind = std::visit(
            [](const auto &k) -> QString {
                using K = std::decay_t<decltype(k)>;
                // K has its const and reference stripped, without which none of the type
                // comparisons would match. The last branch catches whatever is not named above it,
                // so a kind added to the variant would be reported as "table" until it gets a
                // branch here.
                if constexpr (std::is_same_v<K, MarkdownDocument::Heading>)
                    return QStringLiteral("h%1").arg(k.level);
                else if constexpr (std::is_same_v<K, MarkdownDocument::Code>)
                    return u"code("_s + k.language + u')';
                else if constexpr (std::is_same_v<K, MarkdownDocument::List>)
                    return QStringLiteral("list(%1,%2)").arg(k.marker).arg(k.level);
                else if constexpr (std::is_same_v<K, MarkdownDocument::Paragraph>)
                    return u"p"_s;
                else if constexpr (std::is_same_v<K, MarkdownDocument::Quote>)
                    return u"quote"_s;
                else if constexpr (std::is_same_v<K, MarkdownDocument::Rule>)
                    return u"rule"_s;
                else
                    return u"table"_s;
            },
            block.kind);
        lines.append(kind + u':' + block.text);
    }
    return lines.join(u'\n');
}

// Writes the bytes as given, with no text translation, so malformed UTF-8 reaches the reader
// intact. The QFile is closed and flushed when the function returns, before the caller reads the
// path. Failure aborts through qFatal, because QVERIFY returns without a value and cannot be used
// in a function that returns a string.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

// The slots run in declaration order, and those ending in _data supply the rows for the test of
// the same name.
class tst_MarkdownDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blocks_data();
    void blocks();
    void blockSources();
    void tables();
    void inlineRendering();
    void cancelledParseKeepsWhatItHas();
    void detection_data();
    void detection();
    void codeLines_data();
    void codeLines();
    void fileReading();
    void fileURLs();
};

void tst_MarkdownDocument::blocks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("outline");
    QTest::addRow("empty") << QString() << QString();
    QTest::addRow("blank lines") << u"\n  \n\t\n"_s << QString();
    // An underline turns just the line above it into a heading; earlier lines of the paragraph are
    // split off as a block of their own.
    QTest::addRow("setext level 2 after a paragraph") << u"first\nsecond\n---"_s << u"p:first\nh2:second"_s;
    QTest::addRow("setext level 1") << u"Title\n==="_s << u"h1:Title"_s;
    // The underline wins over the list marker, so the marker stays in the heading's text. With no
    // line above it, as in the next case, the same --- is a rule.
    QTest::addRow("bullet with underline is a heading") << u"- item\n---"_s << u"h2:- item"_s;
    QTest::addRow("rule first") << u"---\ntext"_s << u"rule:\np:text"_s;
    // Six hashes is the limit, a space must follow them, and some text must come after. Failing
    // any of these, the line is a paragraph with its hashes kept.
    QTest::addRow("seven hashes") << u"####### x"_s << u"p:####### x"_s;
    QTest::addRow("hash and word") << u"#word"_s << u"p:#word"_s;
    QTest::addRow("hashes alone") << u"###"_s << u"p:###"_s;
    QTest::addRow("indented heading") << u"      ## Deep  "_s << u"h2:Deep"_s;
    // A fence that is not closed runs to the end of the text, and nothing is lost.
    QTest::addRow("unclosed fence") << u"```json\n{\n}"_s << u"code(json):{\n}"_s;
    // A closing fence needs the same character as the opening one, at least as many of them, and
    // nothing after them. So four backticks close three, three do not close four, and "``` x" is
    // just another line of code.
    QTest::addRow("tilde fence not closed by backticks") << u"~~~\na\n```\nb"_s << u"code():a\n```\nb"_s;
    QTest::addRow("four backticks close three") << u"```\na\n````\nafter"_s << u"code():a\np:after"_s;
    QTest::addRow("three do not close four") << u"````\na\n```\n````"_s << u"code():a\n```"_s;
    QTest::addRow("fence with text does not close") << u"```\na\n``` x\n```"_s << u"code():a\n``` x"_s;
    // Four leading spaces give level 2, while a tab adds no level. A task box replaces the bullet
    // or number as the marker, and an ordered item keeps its own, such as "3)". In "1.5" no space
    // follows the dot, so it is no item.
    QTest::addRow("list levels")
        << u"    - four\n\t- tab\n- [x] done\n3) third\n1.5 not a list"_s
        << u"list(\u2022,2):four\nlist(\u2022,0):tab\nlist(\u2611,0):done\nlist(3),0):third\np:1.5 not a list"_s;
    QTest::addRow("ordered task") << u"1. [ ] todo"_s << u"list(\u2610,0):todo"_s;
    // One space after the marker belongs to the marker; a second one is part of the text.
    QTest::addRow("second space kept") << u"-  two"_s << u"list(\u2022,0): two"_s;
    QTest::addRow("marker without text") << u"-\n1."_s << u"p:-\n1."_s;
    QTest::addRow("spaced asterisks rule") << u"* * *"_s << u"rule:"_s;
    QTest::addRow("word in triple asterisks") << u"***word***"_s << u"p:***word***"_s;
    // Each quoted line becomes its own block and loses a single >, so a nested quote shows its
    // inner mark as text.
    QTest::addRow("two quotes") << u"> a\n>> b"_s << u"quote:a\nquote:> b"_s;
    QTest::addRow("paragraph joins lines") << u"a\n  b\n\nc"_s << u"p:a\n  b\np:c"_s;
}

void tst_MarkdownDocument::blocks()
{
    QFETCH(QString, text);
    const MarkdownDocument document(text);
    // QTEST compares with the table column of the given name, so the string has to match the one
    // passed to addColumn.
    QTEST(outline(document), "outline");
    // A block's id equals its position, so ids start at 0 and have no gaps.
    for (qsizetype i = 0; i < document.blocks.size(); ++i)
        QCOMPARE(document.blocks[i].id, i);
    QCOMPARE(document.source, text);
}

void tst_MarkdownDocument::blockSources()
{
    const MarkdownDocument crlf(u"# T\r\n\r\n- a\r\n```\r\nx\r\n```"_s);
    const MarkdownDocument lf(u"# T\n\n- a\n```\nx\n```"_s);
    // Line endings make no difference to the blocks, yet the document's own source keeps the CR LF
    // as given. A position in a block's text therefore cannot be used directly in the document's
    // source.
    QCOMPARE(crlf.blocks, lf.blocks);
    QCOMPARE(crlf.source, u"# T\r\n\r\n- a\r\n```\r\nx\r\n```"_s);
    QCOMPARE(lf.blocks[0].source, u"# T"_s);
    // A block's source includes the marks its text leaves out, here the fences and below the
    // underline of a heading.
    QCOMPARE(lf.blocks[2].source, u"```\nx\n```"_s);
    QCOMPARE(MarkdownDocument(u"Title\n---"_s).blocks[0].source, u"Title\n---"_s);
}

void tst_MarkdownDocument::tables()
{
    const MarkdownDocument document(u"# a | b\n|:--|--:|\n| 1 | `x|y` |\n| 2 \\| 3 |\n\nafter"_s);
    // The table takes precedence over the heading: the first line starts with a hash, but the
    // delimiter row beneath makes it a header row, hash included.
    QCOMPARE(outline(document), u"table:# a | b\n|:--|--:|\n| 1 | `x|y` |\n| 2 \\| 3 |\np:after"_s);
    const MarkdownDocument::Block &table = document.blocks.first();
    QVERIFY(table.table);
    QCOMPARE(table.table->columns, (QStringList{u"# a"_s, u"b"_s}));
    QCOMPARE(table.table->rows.size(), 2);
    // A pipe inside a code span does not split the cell. In the next row the escaped pipe also
    // stays in its cell, without its backslash, and the missing second cell is filled with an
    // empty string so that the row matches the columns.
    QCOMPARE(table.table->rows[0].cells, (QStringList{u"1"_s, u"`x|y`"_s}));
    QCOMPARE(table.table->rows[1].cells, (QStringList{u"2 | 3"_s, QString()}));
    QCOMPARE(table.tableAlignments, (QList{MarkdownTable::Alignment::left, MarkdownTable::Alignment::right}));
    // Pipes alone make no table; the second line has to be a delimiter row.
    QVERIFY(!MarkdownDocument(u"a | b\n| x | y |"_s).blocks.first().table);
}

void tst_MarkdownDocument::inlineRendering()
{
    const MarkdownDocument document(u"![logo](a.png) and **bold** `co*de` [link](https://x) _em_ ~~gone~~ snake_case_name"_s);
    const MarkdownDocument::Block &block = document.blocks.first();
    // The block's text keeps the marks and inlineText holds the rendered form, so offsets into one
    // do not fit the other. Spans refer to the rendered text.
    QCOMPARE(block.text, u"![logo](a.png) and **bold** `co*de` [link](https://x) _em_ ~~gone~~ snake_case_name"_s);
    QCOMPARE(block.inlineText.text, u"[Image: logo] and bold co*de link em gone snake_case_name"_s);
    using Style = MarkdownInlineText::Style;
    using Styles = MarkdownInlineText::Styles;
    // Looks up the style at the first place the word occurs in the rendered text: "bold" is at 18,
    // after "[Image: logo] and ". A word searched for here must not occur earlier, which is why
    // "em " has its trailing space.
    auto styleOf = [&](const QString &word) { return block.inlineText.stylesAt(block.inlineText.text.indexOf(word)); };
    QCOMPARE(styleOf(u"bold"_s), Styles(Style::strong));
    QCOMPARE(styleOf(u"co*de"_s), Styles(Style::code));
    QCOMPARE(styleOf(u"em "_s), Styles(Style::emphasis));
    QCOMPARE(styleOf(u"gone"_s), Styles(Style::strikethrough));
    // Underscores inside a word open no emphasis, so identifiers keep their shape.
    QCOMPARE(styleOf(u"snake"_s), Styles(Style::plain));
    bool linked = false;
    for (const MarkdownInlineText::Span &span : block.inlineText.spans)
        linked = linked || (span.destination == u"https://x" && block.inlineText.text.mid(span.start, span.length) == u"link");
    QVERIFY(linked);

    // Marks without a partner stay as text, and a backslash before an asterisk is dropped while
    // the asterisk remains.
    const MarkdownInlineText unmatched = MarkdownInline::parse(u"a ** b * c \\*d\\* `e"_s);
    QCOMPARE(unmatched.text, u"a ** b * c *d* `e"_s);
    // In a code block the inline marks are left alone, so the rendered text is the code itself.
    QCOMPARE(MarkdownDocument(u"```\n**x**\n```"_s).blocks.first().inlineText.text, u"**x**"_s);
    QCOMPARE(MarkdownInline::parse(u"line one\n  line two"_s).text, u"line one\n  line two"_s);
}

void tst_MarkdownDocument::cancelledParseKeepsWhatItHas()
{
    HostPlatform::CancellationToken token;
    token.cancel();
    // The token is cancelled and made current before the document is built, so parsing stops ahead
    // of its first block. The source is still complete, which leaves the text available after a
    // cancelled parse.
    HostPlatform::CancellationScope scope(token);
    const MarkdownDocument document(u"# a\n\nb"_s);
    QVERIFY(document.blocks.isEmpty());
    QCOMPARE(document.source, u"# a\n\nb"_s);
}

void tst_MarkdownDocument::detection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("markdown");
    // A shebang settles the answer even though a heading and strong text follow it.
    QTest::addRow("shebang") << u"#!/bin/sh\n# Heading\n**x**"_s << false;
    QTest::addRow("heading and prose") << u"# Notes\nThe meeting went well."_s << true;
    // A hash line may be a comment as well as a heading, so what follows decides: code lines turn
    // the answer to no, while prose or further headings leave it at yes.
    QTest::addRow("heading and code") << u"# setup\nimport os\nx = 1"_s << false;
    QTest::addRow("headings only") << u"# One\n## Two"_s << true;
    QTest::addRow("strong emphasis") << u"This is **important** today."_s << true;
    QTest::addRow("pipe table") << u"a | b\n--|--\n1 | 2"_s << true;
    QTest::addRow("plain prose") << u"Just a sentence about nothing."_s << false;
    QTest::addRow("fence") << u"text\n```\ncode\n```"_s << true;
    QTest::addRow("link") << u"see [docs](https://example.com)"_s << true;
    QTest::addRow("task") << u"- [ ] buy milk"_s << true;
    // Blank lines may stand between the text and the cue, and the cue may be indented.
    QTest::addRow("task after blank lines") << u"intro\n\n \n\t- [x] done"_s << true;
    QTest::addRow("table rule after blank lines") << u"a | b\n\n\n  |---|---|"_s << true;
    QTest::addRow("blank lines between words") << u"first\n\n \n\n\nsecond"_s << false;
    // Cues whose parts end the text, or whose lines end in CR LF.
    QTest::addRow("fence at the end") << u"text\n```"_s << true;
    // Two tildes are not a fence, even where the text ends before a third could follow.
    QTest::addRow("tildes cut short at the end") << u"text\n~~"_s << false;
    QTest::addRow("underline at the end") << u"Title\n==="_s << true;
    QTest::addRow("strong at the end") << u"say **this**"_s << true;
    QTest::addRow("link at the end") << u"see [docs](http://e.com)"_s << true;
    // An item mark needs white space after it. At the very end there is none, but a line break
    // counts, so "1." followed by CR LF is accepted. This is looser than the block parser, which
    // makes a paragraph of "1." alone.
    QTest::addRow("item mark at the end") << u"intro\n1."_s << false;
    QTest::addRow("item over CR LF") << u"1.\r\nfirst"_s << true;
    QTest::addRow("quote over CR LF") << u"intro\r\n> quoted"_s << true;
    QTest::addRow("underline over CR LF") << u"Title\r\n---\r\n"_s << true;
    QTest::addRow("task box over CR LF") << u"intro\r\n- [X]\r\nnext"_s << true;
    // The digit is a surrogate pair, so it has to be read as one character and not as two units.
    QTest::addRow("digit beyond the BMP") << u"\U0001D7CF) item"_s << true;
    // Megabytes of text are read in pieces: a cue in a later piece still counts.
    const QString filler = u"plain words\n"_s.repeated(200'000);
    QTest::addRow("long text without cues") << filler + u"more words"_s << false;
    QTest::addRow("strong at the end of a long text") << filler + u"say **this**"_s << true;
    QTest::addRow("item after a long text") << filler + u"1.\nfirst"_s << true;
    // A table opens on a pipe line only when a delimiter row follows it; pipes elsewhere,
    // however many, open none.
    QTest::addRow("pipes on lines no rule follows") << u"cmd | grep x\nrm -rf /tmp\nls | wc"_s << false;
    QTest::addRow("rule under a pipe line over CR LF") << u"a | b\r\n|---|---|\r\nc | d"_s << true;
    // 100,000 pipe lines, each followed by a line that is no delimiter row. In the next case just
    // the last pipe line has one, so the search must not give up after earlier failures.
    const QString pipeLines = u"x | y\nwords\n"_s.repeated(100'000);
    QTest::addRow("many pipe lines without a rule") << pipeLines << false;
    QTest::addRow("rule under the last of many pipe lines") << pipeLines + u"a | b\n--|--"_s << true;
    // An underline counts under a line that starts with a non-blank, the start of the
    // text or of a line after any line break.
    QTest::addRow("underline after an indented line") << u"intro\n  indented\n---\n"_s << false;
    QTest::addRow("underline after a blank line") << u"intro\n\n---"_s << false;
    QTest::addRow("underline followed by words") << u"Title\n--- more"_s << false;
    QTest::addRow("underline with trailing blanks") << u"Title\n===  \nnext"_s << true;
    QTest::addRow("underline after a carriage return") << u"  a\rTitle\n---"_s << true;
    // Here --- separates documents. The line above it is the indented "  x: 1", so it is no
    // underline, a thousand times over. Once "kind: B" stands directly above a final ---, that one
    // does count.
    const QString stream = u"---\nkind: A\nspec:\n  x: 1\n"_s.repeated(1000);
    QTest::addRow("stream of documents ending in indented lines") << stream << false;
    QTest::addRow("stream with a document ending in a key line") << stream + u"kind: B\n---\n"_s << true;
}

void tst_MarkdownDocument::detection()
{
    QFETCH(QString, text);
    QTEST(looksLikeMarkdown(text), "markdown");
}

void tst_MarkdownDocument::codeLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("code");
    // Half the lines are enough: one of two passes, and so do two of three, but one of three does
    // not. Hash lines do not count as code by themselves.
    QTest::addRow("exactly half") << u"x = 1\nhello there"_s << true;
    QTest::addRow("comments only") << u"# a\n# b"_s << false;
    QTest::addRow("shell") << u"cd src\nmake\nplain words"_s << true;
    QTest::addRow("prose") << u"one line\nanother line\nx = 1"_s << false;
}

void tst_MarkdownDocument::codeLines()
{
    QFETCH(QString, text);
    QTEST(looksLikeCodeLines(text), "code");
}

void tst_MarkdownDocument::fileReading()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // The limit is inclusive: a file of exactly sizeLimit bytes is read, and one byte more is
    // refused.
    const QString exact = writeFile(dir, u"exact.md"_s, QByteArray(MarkdownFile::sizeLimit, 'a'));
    const auto exactText = MarkdownFile::read(exact);
    QVERIFY(exactText);
    QCOMPARE(exactText->size(), MarkdownFile::sizeLimit);

    const QString large = writeFile(dir, u"large.md"_s, QByteArray(MarkdownFile::sizeLimit + 1, 'a'));
    const auto tooLarge = MarkdownFile::read(large);
    QVERIFY(!tooLarge);
    QCOMPARE(tooLarge.error().error, MarkdownFile::ReadError::tooLarge);
    QCOMPARE(tooLarge.error().message, u"This Markdown file exceeds the 5 MB preview limit."_s);

    const auto empty = MarkdownFile::read(writeFile(dir, u"empty.md"_s, QByteArray()));
    // An empty file is a successful read of empty text, so callers have to tell "no text" from "no
    // result".
    QVERIFY(empty && empty->isEmpty());

    // The three leading bytes are the UTF-8 byte order mark. It is removed, so the heading's hash
    // is the first character and is still recognised.
    const auto bom = MarkdownFile::read(writeFile(dir, u"bom.md"_s, "\xEF\xBB\xBF# T\xC3\xA9"));
    QVERIFY(bom);
    QCOMPARE(*bom, u"# T\u00E9"_s);

    // Four ways to break UTF-8: a Latin-1 byte with no continuation, a sequence cut off at the
    // end, an encoded surrogate, and an overlong form of the slash. Decoding is strict: each gives
    // invalidText and not replacement characters.
    for (const QByteArray &bytes : {QByteArray("caf\xE9"), QByteArray("ok \xC3"), QByteArray("\xED\xA0\x80"),
                                    QByteArray("\xC0\xAF")}) {
        const auto latin = MarkdownFile::read(writeFile(dir, u"latin.md"_s, bytes));
        QVERIFY2(!latin, bytes.toHex().constData());
        QCOMPARE(latin.error().error, MarkdownFile::ReadError::invalidText);
        QCOMPARE(latin.error().message, u"This Markdown file is not UTF-8 text."_s);
    }

    const auto missing = MarkdownFile::read(dir.filePath(u"missing.md"_s));
    QVERIFY(!missing);
    QCOMPARE(missing.error().error, MarkdownFile::ReadError::fileError);
    QVERIFY(!missing.error().message.isEmpty());
    // A folder is reported as fileError, the same as a missing path, and not as empty text.
    const auto folder = MarkdownFile::read(dir.path());
    QVERIFY(!folder);
    QCOMPARE(folder.error().error, MarkdownFile::ReadError::fileError);

    // A caller that shows a file keeps its text when the next one cannot be read.
    QString shown = *bom;
    // The assignment sits inside the success branch, so the failed read of the oversized file
    // leaves shown as it was.
    if (const auto next = MarkdownFile::read(large))
        shown = *next;
    QCOMPARE(shown, u"# T\u00E9"_s);
}

void tst_MarkdownDocument::fileURLs()
{
    // The extension is matched whatever its case, hence .MD. The test creates no such file.
    const QUrl markdown = QUrl::fromLocalFile(u"/tmp/Notes.MD"_s);
    const QUrl text = QUrl::fromLocalFile(u"/tmp/notes.txt"_s);
    QCOMPARE(MarkdownFile::markdownFileURL({markdown, text}), markdown);
    // Only the first URL counts: a Markdown file behind a text file is not picked. An empty list
    // and a remote URL, even one ending in .md, give nothing either.
    QVERIFY(!MarkdownFile::markdownFileURL({text, markdown}));
    QVERIFY(!MarkdownFile::markdownFileURL({}));
    QVERIFY(!MarkdownFile::markdownFileURL({QUrl(u"https://host/readme.md"_s)}));
    for (const char *name : {"a.markdown", "a.mdown", "a.mkd"})
        QVERIFY(MarkdownFile::markdownFileURL({QUrl::fromLocalFile(u"/tmp/"_s + QLatin1String(name))}));
}

// No application object is created for these tests. The .moc file is included because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_APPLESS_MAIN(tst_MarkdownDocument)
#include "tst_MarkdownDocument.moc"
