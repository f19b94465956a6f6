/*
 * Checks the inline Markdown reader by comparing it with the cmark program on the same input. Both
 * results are brought to one plain form, a line per stretch of equally styled text: the reader's
 * spans are sampled character by character, and cmark's HTML is walked tag by tag. Strikethrough
 * stays out of that comparison, so its rows carry the expected struck text themselves.
 */
#include "Engines/Markdown/MarkdownInline.h"

#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

using Style = MarkdownInlineText::Style;
using Styles = MarkdownInlineText::Styles;

// One reading as a line per stretch of equal styles: "text|styles|destination", with the
// styles as letters (e emphasis, s strong, c code, l link), so two readings compare in a
// table whichever way their tags were nested.
QString outline(const QString &text, const QList<Styles> &styles, const QStringList &destinations)
{
    QStringList lines;
    qsizetype start = 0;
    // The loop runs one step past the last character so that the final stretch is written too. For
    // "a *b* c", read as "a b c", it appends "a ||", "b|e|" and " c||". Empty text gives no line
    // at all.
    for (qsizetype i = 1; i <= text.size(); ++i) {
        // The bounds check has to come first, because the two lists have no entry at text.size().
        if (i < text.size() && styles[i] == styles[start] && destinations[i] == destinations[start])
            continue;
        QString letters;
        if (styles[start] & Style::emphasis)
            letters += u'e';
        if (styles[start] & Style::strong)
            letters += u's';
        if (styles[start] & Style::code)
            letters += u'c';
        if (styles[start] & Style::link)
            letters += u'l';
        lines.append(text.mid(start, i - start) + u'|' + letters + u'|' + destinations[start]);
        start = i;
    }
    return lines.join(u'\n');
}

QString outline(const MarkdownInlineText &styled)
{
    QList<Styles> styles;
    QStringList destinations;
    // Spans are sampled per character, so it does not matter how the reader divides a stretch
    // among them. Where spans overlap, the destination of the last one in the list is kept.
    for (qsizetype i = 0; i < styled.text.size(); ++i) {
        styles.append(styled.stylesAt(i));
        QString destination;
        for (const MarkdownInlineText::Span &span : styled.spans)
            if (i >= span.start && i < span.start + span.length)
                destination = span.destination;
        destinations.append(destination);
    }
    return outline(styled.text, styles, destinations);
}

QString entitiesDecoded(QString html)
{
    // The ampersand has to be decoded last. Decoded first, "&amp;lt;", which stands for the text
    // "&lt;", would end up as "<".
    return html.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s).replace(u"&amp;"_s, u"&"_s);
}

// cmark's HTML of one paragraph, read back into the same outline.
QString outlineOfHtml(QString html)
{
    html = html.trimmed();
    // The 7 is the length of both paragraph tags together, 3 for the opening and 4 for the closing
    // one.
    if (html.startsWith(u"<p>"_s) && html.endsWith(u"</p>"_s))
        html = html.mid(3, html.size() - 7);
    QString text;
    QList<Styles> styles;
    QStringList destinations;
    QHash<int, int> open; // tags of a style may nest
    QString destination;
    qsizetype i = 0;
    while (i < html.size()) {
        if (html[i] == u'<') {
            const qsizetype end = html.indexOf(u'>', i);
            const QString tag = html.mid(i + 1, end - i - 1);
            const bool closing = tag.startsWith(u'/');
            const QString name = tag.mid(closing ? 1 : 0).section(u' ', 0, 0);
            // A tag name other than these three is taken for a link, so the rows must stick to
            // input for which cmark writes no further kinds of tag.
            const Style style = name == u"em"_s ? Style::emphasis
                              : name == u"strong"_s ? Style::strong
                              : name == u"code"_s ? Style::code
                                                     : Style::link;
            // A count, unlike a flag, keeps the outer tag in force when an inner one closes. For
            // "*(*foo*)*" the emphasis count goes 1, 2, 1, 0, so the closing parenthesis is still
            // emphasised.
            open[int(style)] += closing ? -1 : 1;
            if (style == Style::link) {
                const qsizetype href = tag.indexOf(u"href=\""_s);
                // cmark writes a space in a destination as %20, so the value is decoded to match
                // the plain form expected from the reader.
                destination = closing ? QString()
                                      : QUrl::fromPercentEncoding(
                                            entitiesDecoded(tag.mid(href + 6, tag.indexOf(u'"', href + 6) - href - 6)).toUtf8());
            }
            i = end + 1;
            continue;
        }
        qsizetype end = i;
        while (end < html.size() && html[end] != u'<')
            ++end;
        // Text is decoded only after it has been cut at the tags, so a decoded "<" cannot be taken
        // for the start of one. The three lists grow in step, since outline() uses one index for
        // all of them.
        for (const QChar c : entitiesDecoded(html.mid(i, end - i))) {
            text.append(c);
            Styles current;
            for (auto tag = open.cbegin(); tag != open.cend(); ++tag)
                current.setFlag(Style(tag.key()), tag.value() > 0);
            styles.append(current);
            destinations.append(destination);
        }
        i = end;
    }
    return outline(text, styles, destinations);
}

} // namespace

// QTest runs each test once for every row added by the function of the same name with _data at its
// end.
class tst_MarkdownInline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAsCommonMark_data();
    void readsAsCommonMark();
    void strikethrough_data();
    void strikethrough();
};

// The inputs on which the two readers this one replaced disagreed, and the rules around them.
void tst_MarkdownInline::readsAsCommonMark_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addRow("emphasis with stars") << u"a *b* c"_s;
    QTest::addRow("emphasis with underscores") << u"a _b_ c"_s;
    QTest::addRow("strong") << u"x **bold** y"_s;
    QTest::addRow("strong with underscores") << u"__bold__"_s;
    QTest::addRow("strong emphasis") << u"***x***"_s;
    QTest::addRow("strong inside emphasis") << u"*a **b** c*"_s;
    QTest::addRow("emphasis inside strong") << u"**a *b* c**"_s;
    QTest::addRow("spaced stars are text") << u"a * b * c"_s;
    QTest::addRow("a star before a space does not open") << u"*a * b"_s;
    QTest::addRow("underscore inside a word") << u"snake_case_name"_s;
    QTest::addRow("underscores around a word with one inside") << u"_foo_bar_"_s;
    // The second run stands between two letters, where underscores may not close, so the whole
    // input stays text.
    QTest::addRow("underscore run before a letter does not close") << u"__foo__bar"_s;
    QTest::addRow("stars inside a word") << u"foo*bar*baz"_s;
    QTest::addRow("underscore after punctuation opens") << u"(_x_)"_s;
    // Only one star of the opening pair finds a partner, which leaves a literal star before an
    // emphasised "foo". The next row mirrors this.
    QTest::addRow("one star left over before") << u"**foo*"_s;
    QTest::addRow("one star left over after") << u"*foo**"_s;
    QTest::addRow("three open, two close") << u"***foo**"_s;
    QTest::addRow("nested the same") << u"*(*foo*)*"_s;
    QTest::addRow("unclosed strong") << u"**bold"_s;
    QTest::addRow("code span") << u"`a*b*c`"_s;
    QTest::addRow("code span of two backticks") << u"`` a ` b ``"_s;
    QTest::addRow("code span loses one space each side") << u"` x `"_s;
    // Unlike the span in the row before, one that holds nothing but spaces is not stripped.
    QTest::addRow("code span of spaces keeps them") << u"`  `"_s;
    QTest::addRow("unmatched backticks are text") << u"``a`"_s;
    // Code spans bind tighter than emphasis, so the star between the backticks cannot close the
    // one at the start.
    QTest::addRow("code span before emphasis") << u"*a `*` b*"_s;
    QTest::addRow("escapes") << u"\\*x\\* \\_y\\_ \\`z\\`"_s;
    QTest::addRow("backslash before a letter stays") << u"a\\b"_s;
    QTest::addRow("link") << u"see [the site](https://example.com) now"_s;
    QTest::addRow("link with a title") << u"[site](https://example.com \"The title\")"_s;
    QTest::addRow("link with parentheses") << u"[docs](https://d.example/a_(b))"_s;
    QTest::addRow("link in angle brackets") << u"[a](<https://x.example/a b>)"_s;
    QTest::addRow("link with an escaped parenthesis") << u"[a](https://x.example/b\\)c)"_s;
    QTest::addRow("link text styled") << u"[the `docs` **now**](https://d.example)"_s;
    QTest::addRow("brackets without a destination") << u"[just text] (x)"_s;
    QTest::addRow("autolink") << u"go <https://a.b/c> now"_s;
    QTest::addRow("autolink of mail") << u"<mailto:someone@example.com>"_s;
    QTest::addRow("angle brackets that are no autolink") << u"a < b > c <3 x>"_s;
    // cmark writes these characters as entities, so this row depends on entitiesDecoded() as well.
    QTest::addRow("markup characters") << u"& \"**x**\" &"_s;
}

// The reading equals cmark's on the same line.
void tst_MarkdownInline::readsAsCommonMark()
{
    QFETCH(QString, markdown);
    const QString cmark = QStandardPaths::findExecutable(u"cmark"_s);
    // A missing cmark fails the row and does not skip it, because nothing else says what the right
    // reading is.
    QVERIFY2(!cmark.isEmpty(), "cmark (tools/debian-packages.txt) is the reference reader");
    QProcess peer;
    peer.start(cmark, {});
    peer.write(markdown.toUtf8());
    // Without arguments cmark reads standard input to its end, so it would keep waiting if the
    // channel stayed open.
    peer.closeWriteChannel();
    QVERIFY(peer.waitForFinished(120'000));
    QCOMPARE(peer.exitCode(), 0);
    QCOMPARE(outline(MarkdownInline::parse(markdown)), outlineOfHtml(QString::fromUtf8(peer.readAllStandardOutput())));
}

// Strikethrough is no CommonMark: the reader takes one or two tildes, as GitHub writes it.
void tst_MarkdownInline::strikethrough_data()
{
    QTest::addColumn<QString>("markdown");
    // An empty value means that nothing in the line may be struck.
    QTest::addColumn<QString>("struck");
    QTest::addRow("two tildes") << u"a ~~gone~~ b"_s << u"gone"_s;
    QTest::addRow("one tilde") << u"a ~gone~ b"_s << u"gone"_s;
    QTest::addRow("three tildes are text") << u"a ~~~gone~~~ b"_s << QString();
    QTest::addRow("unequal runs are text") << u"a ~~gone~ b"_s << QString();
}

void tst_MarkdownInline::strikethrough()
{
    QFETCH(QString, markdown);
    QFETCH(QString, struck);
    const MarkdownInlineText styled = MarkdownInline::parse(markdown);
    QString found;
    // The struck pieces are joined, so a word that the reader splits into several spans still
    // matches.
    for (const MarkdownInlineText::Span &span : styled.spans)
        if (span.styles & Style::strikethrough)
            found += styled.text.mid(span.start, span.length);
    QCOMPARE(found, struck);
}

QTEST_GUILESS_MAIN(tst_MarkdownInline)
#include "tst_MarkdownInline.moc"
