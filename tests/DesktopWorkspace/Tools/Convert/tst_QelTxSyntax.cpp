/*
 * Table-driven checks of the line tokenizers and of the functions that run them over a whole
 * output text. A row names a syntax, a line and the coloured runs it should give; tokenize() picks
 * the tokenizer and described() turns its runs into text that can be compared with the row. The
 * remaining tests cover what a single line can't show: offsets that carry on across line feeds,
 * and the sizes past which colouring stops. Data functions and test functions pair up by name, and
 * columns are fetched by the names given to addColumn.
 */
#include "DesktopWorkspace/Tools/Convert/QelTxSyntax.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// Only the kind is looked at. A tone the tables don't expect becomes "other", so it shows up as a
// readable mismatch.
QString toneName(QelTone tone)
{
    switch (tone.kind) {
    case QelTone::Ink: return u"ink"_s;
    case QelTone::Key: return u"key"_s;
    case QelTone::String: return u"string"_s;
    case QelTone::Number: return u"number"_s;
    case QelTone::Keyword: return u"keyword"_s;
    case QelTone::Punctuation: return u"punct"_s;
    case QelTone::Dim3: return u"dim3"_s;
    default: return u"other"_s;
    }
}

// "tone‹text›" per run, so a table row reads like the runs it expects.
QString described(const QList<QelToken> &runs)
{
    QStringList parts;
    for (const QelToken &run : runs)
        parts.append(toneName(run.color) + u'‹' + run.text + u'›');
    return parts.join(u' ');
}

// Maps a row's syntax word to a tokenizer. Any word not listed falls through to logfmt, so a new
// syntax needs its own line here or its rows would be checked against logfmt rules.
QList<QelToken> tokenize(const QString &syntax, const QString &line)
{
    if (syntax == u"yaml") return tokenizeYAMLLine(line);
    if (syntax == u"toml") return tokenizeTOMLLine(line);
    if (syntax == u"markup") return tokenizeMarkupLine(line);
    // Both csv words use the same tokenizer; the last argument makes fields header cells, which
    // come out as key runs where plain row cells are ink.
    if (syntax == u"csv") return tokenizeDelimitedLine(line, u',', false);
    if (syntax == u"csv header") return tokenizeDelimitedLine(line, u',', true);
    if (syntax == u"query") return tokenizeQueryStringLine(line);
    if (syntax == u"php") return tokenizePHPArrayLine(line);
    return tokenizeLogfmtLine(line);
}

} // namespace

class tst_QelTxSyntax : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void highlightOffsets();
    void limits_data();
    void limits();
};

void tst_QelTxSyntax::lines_data()
{
    QTest::addColumn<QString>("syntax");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("runs");
    // The blank after the colon belongs to the value's run, not to the punctuation.
    QTest::addRow("yaml pair") << u"yaml"_s << u"title: notes"_s << u"key‹title› punct‹:› string‹ notes›"_s;
    QTest::addRow("yaml item") << u"yaml"_s << u"- 42"_s << u"punct‹- › number‹42›"_s;
    QTest::addRow("yaml keyword") << u"yaml"_s << u"  ok: Yes"_s << u"ink‹  › key‹ok› punct‹:› keyword‹ Yes›"_s;
    QTest::addRow("yaml numbers") << u"yaml"_s << u"- 1_000"_s << u"punct‹- › number‹1_000›"_s;
    QTest::addRow("yaml exponent") << u"yaml"_s << u"n: -2.5e3"_s << u"key‹n› punct‹:› number‹ -2.5e3›"_s;
    QTest::addRow("yaml comment") << u"yaml"_s << u"    # note"_s << u"ink‹    › dim3‹# note›"_s;
    // A line that opens with a quote is not split at its colon: the whole of it is one string run.
    QTest::addRow("yaml quoted key") << u"yaml"_s << u"\"a\": 1"_s << u"string‹\"a\": 1›"_s;
    QTest::addRow("toml table") << u"toml"_s << u"[server]"_s << u"keyword‹[server]›"_s;
    QTest::addRow("toml pair") << u"toml"_s << u"port = 8080"_s << u"key‹port› punct‹ = › number‹8080›"_s;
    QTest::addRow("toml array") << u"toml"_s << u"tags = [1, 2]"_s << u"key‹tags› punct‹ = › ink‹[1, 2]›"_s;
    QTest::addRow("markup tag") << u"markup"_s << u"<a href=\"x\">"_s
                                << u"punct‹<› key‹a› ink‹ › keyword‹href› punct‹=› string‹\"x\"› punct‹>›"_s;
    QTest::addRow("markup comment") << u"markup"_s << u"<!-- note -->"_s << u"dim3‹<!-- note -->›"_s;
    // A "<" followed by a blank opens no tag, so the line stays a single ink run.
    QTest::addRow("markup plain") << u"markup"_s << u"a < b"_s << u"ink‹a < b›"_s;
    QTest::addRow("markup close") << u"markup"_s << u"x</b>"_s << u"ink‹x› punct‹</› key‹b› punct‹>›"_s;
    // The empty field between the two commas gives no run, which leaves two punctuation runs side
    // by side; the comma inside the quotes splits nothing.
    QTest::addRow("csv header") << u"csv header"_s << u"a,,\"b,c\""_s
                                << u"key‹a› punct‹,› punct‹,› key‹\"b,c\"›"_s;
    QTest::addRow("csv row") << u"csv"_s << u"1,2"_s << u"ink‹1› punct‹,› ink‹2›"_s;
    QTest::addRow("logfmt") << u"logfmt"_s << u"level=info msg=\"a b\""_s
                            << u"key‹level› punct‹=› string‹info› ink‹ › key‹msg› punct‹=› string‹\"a b\"›"_s;
    QTest::addRow("logfmt text around") << u"logfmt"_s << u"-- n=5 end"_s
                                        << u"ink‹-- › key‹n› punct‹=› number‹5› ink‹ end›"_s;
    QTest::addRow("php member") << u"php"_s << u"    'id' => 42,"_s
                                << u"key‹    'id'› punct‹ => › number‹42› punct‹,›"_s;
    QTest::addRow("php close") << u"php"_s << u"],"_s << u"punct‹],›"_s;
    QTest::addRow("php element") << u"php"_s << u"    'x',"_s << u"ink‹    › string‹'x'› punct‹,›"_s;
    QTest::addRow("query") << u"query"_s << u"a=1&&b"_s << u"key‹a› punct‹=› string‹1› punct‹&› punct‹&› key‹b›"_s;
}

void tst_QelTxSyntax::lines()
{
    QFETCH(QString, syntax);
    QFETCH(QString, line);
    const QList<QelToken> runs = tokenize(syntax, line);
    QTEST(described(runs), "runs");
    // Runs must cover the line without gaps or overlaps: joined in order they give back the input,
    // blanks included.
    QString joined;
    for (const QelToken &run : runs)
        joined += run.text;
    QCOMPARE(joined, line);
}

void tst_QelTxSyntax::highlightOffsets()
{
    // The second line starts after the first line's UTF-16 length (the emoji counts two)
    // and its line feed.
    const QList<QelHighlight> highlights = tokenizeOutput(u"a😀,b\nc,d"_s, QelTxSyntax::of(ConverterFormat::csv));
    // Four fits a first line read as a header (a😀, comma, b) plus the comma of the second line;
    // the plain cells c and d get no highlight.
    QCOMPARE(highlights.size(), 4);
    QCOMPARE(highlights[0].length, 3);
    // Line one takes units 0 to 4 and its line feed unit 5, so c is at 6 and the second comma at
    // 7.
    QCOMPARE(highlights[3].location, 7);
    QCOMPARE(highlights[3].foreground, QelTone(QelTone::Punctuation));
    QCOMPARE(highlights[3].backgroundAlpha, 1.0);
    // Empty text still makes one line, and a trailing line feed opens a further, empty one, whose
    // id is 2.
    QCOMPARE(tokenizeOutputLines(QString(), QelTxSyntax::of(ConverterFormat::yaml), 4000).size(), 1);
    QCOMPARE(tokenizeOutputLines(u"a\n"_s, QelTxSyntax::of(ConverterFormat::yaml), 4000).last().id, 2);
}

void tst_QelTxSyntax::limits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line"); // index of the line looked at
    QTest::addColumn<bool>("coloured");
    QTest::addColumn<bool>("highlighted");
    // 4,001 lines, so index 4000 is the first one past the limit of 4,000 passed in limits(). At
    // 20,004 units the text is well below the highlight limit.
    const QString manyLines = QString(u"a: 1\n"_s).repeated(4000) + u"a: 1"_s;
    QTest::addRow("line 3999") << manyLines << 3999 << true << true;
    QTest::addRow("line 4000") << manyLines << 4000 << false << true;
    // The prefix "a: " counts three units: 3 + 3,996 is the longest line still coloured, and one
    // more x turns its colours off.
    QTest::addRow("3,999 units") << u"a: "_s + QString(3996, u'x') << 0 << true << true;
    QTest::addRow("4,000 units") << u"a: "_s + QString(3997, u'x') << 0 << false << true;
    // 3 + 199,997 is exactly 200,000 units, the longest text that still gets highlights.
    QTest::addRow("200,000 units") << u"a: "_s + QString(199997, u'x') << 0 << false << true;
    QTest::addRow("200,001 units") << u"a: "_s + QString(199998, u'x') << 0 << false << false;
}

void tst_QelTxSyntax::limits()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    const QelTxSyntax yaml = QelTxSyntax::of(ConverterFormat::yaml);
    const QList<QelCodeLine> lines = tokenizeOutputLines(text, yaml, 4000);
    // A line is coloured when its kind holds Tokens; the two checks are separate because a line
    // can lose its tokens while the text keeps its highlights.
    QTEST(std::holds_alternative<QelCodeLine::Tokens>(lines[line].kind), "coloured");
    QTEST(!tokenizeOutput(text, yaml).isEmpty(), "highlighted");
}

QTEST_APPLESS_MAIN(tst_QelTxSyntax)
#include "tst_QelTxSyntax.moc"
