/*
 * Checks the JSON and SQL paste scanners in two ways: against tables of expected pieces, and
 * against reference colourings built from regular expressions. The tables pin down chosen cases
 * and also require the runs to tile the input, while the references are run over generated short
 * lines to find disagreements outside the tables. Separate tests cover the length caps, long lines
 * that make a backtracking search slow, and the joining of toned lines.
 */
#include "Engines/Paste/PasteSyntaxColoring.h"

#include "HostPlatform/Regex.h"

#include <QRandomGenerator>
#include <QTest>

using namespace WorkspaceFeature;
using namespace WorkspaceFeature::PasteSyntaxColoring;
using namespace Qt::StringLiterals;

// QtTest calls a slot named X_data before X to fill its table, so the two names must stay paired.
// QFETCH looks a column up by name, so renaming one means changing both slots.
class tst_PasteSyntaxColoring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void json_data();
    void json();
    void sql_data();
    void sql();
    void limits();
    void agreesWithThePatterns_data();
    void agreesWithThePatterns();
    void pathologicalLinesStayWhole_data();
    void pathologicalLinesStayWhole();
    void pasteLines();
};

namespace {

using Runs = QList<std::pair<QString, PasteTone>>;

// The styled text as (piece, tone) pairs; text outside every run is listed with the tone fg
// only when it is not covered, which the scanners never leave.
Runs pieces(const PasteStyledText &styled)
{
    // A gap between runs leaves no entry here, which is why json() and sql() also call
    // coversEveryCharacter.
    Runs out;
    for (const PasteStyledText::Run &run : styled.runs)
        out.append({styled.text.mid(run.start, run.length), run.tone});
    return out;
}

// Walks the runs with a running offset: each must start where the one before it ended and be
// longer than zero, so gaps, overlaps and empty runs all fail. Empty input passes with no runs,
// since the offset stays 0.
bool coversEveryCharacter(const PasteStyledText &styled, const QString &input)
{
    if (styled.text != input)
        return false;
    qsizetype at = 0;
    for (const PasteStyledText::Run &run : styled.runs) {
        if (run.start != at || run.length <= 0)
            return false;
        at += run.length;
    }
    return at == input.size();
}

// The token patterns read by a backtracking engine, walked as the colouring rules say: the
// oracle for the scanners on lines short enough for its search to finish.
PasteStyledText oracleJSON(const QString &text)
{
    static const HostPlatform::Regex token(
        uR"(("(?:\\u[a-fA-F0-9]{4}|\\[^u]|[^\\"])*")(\s*:)?|\b(true|false)\b|\bnull\b|-?\d+(?:\.\d+)?(?:[eE][+\-]?\d+)?)");
    PasteStyledText styled = PasteStyledText::plain(text);
    qsizetype cursor = 0;
    for (const HostPlatform::RegexMatch &m : token.allMatches(text)) {
        // What lies between tokens is punctuation. The length is 0 when a token starts at the
        // cursor, so the comparison relies on addRun leaving no empty run.
        styled.addRun(cursor, m.whole.start - cursor, PasteTone::punct);
        if (m.hasGroup(1) && m.hasGroup(2)) {
            // hasGroup counts from 1 but groups from 0, so group 1 is groups[0] here and group 5
            // is groups[4] in oracleSQL.
            styled.addRun(m.groups[0].start, m.groups[0].length(), PasteTone::key);
            styled.addRun(m.groups[1].start, m.groups[1].length(), PasteTone::punct);
        } else if (m.hasGroup(1)) {
            styled.addRun(m.whole.start, m.whole.length(), PasteTone::string);
        } else if (m.hasGroup(3)) {
            styled.addRun(m.whole.start, m.whole.length(), PasteTone::boolean);
        } else {
            styled.addRun(m.whole.start, m.whole.length(),
                          m.captured(text) == u"null" ? PasteTone::null : PasteTone::number);
        }
        cursor = m.whole.end;
    }
    styled.addRun(cursor, text.size() - cursor, PasteTone::punct);
    return styled;
}

PasteStyledText oracleSQL(const QString &text)
{
    static const HostPlatform::Regex token(
        uR"((--.*$|/\*.*?\*/)|('(?:''|[^'])*'?)|(`[^`]*`?|"[^"]*"?)|\b(\d+(?:\.\d+)?)\b|\b([A-Za-z_][A-Za-z0-9_]*)\b(\s*\()?)");
    PasteStyledText styled = PasteStyledText::plain(text);
    qsizetype cursor = 0;
    for (const HostPlatform::RegexMatch &m : token.allMatches(text)) {
        styled.addRun(cursor, m.whole.start - cursor, PasteTone::fg);
        PasteTone tone = PasteTone::fg;
        if (m.hasGroup(1))
            tone = PasteTone::dim;
        else if (m.hasGroup(2))
            tone = PasteTone::string;
        else if (m.hasGroup(4))
            tone = PasteTone::number;
        else if (m.hasGroup(5)) {
            const auto word = m.groups[4];
            // A keyword wins over a call: IN ( gives key, while count ( gives warn because group 6
            // caught the parenthesis. The lookup uses the upper-cased word, so select and Select
            // are equal.
            tone = isSQLKeyword(text.mid(word.start, word.length()).toUpper()) ? PasteTone::key
                   : m.hasGroup(6)                                              ? PasteTone::warn
                                                                               : PasteTone::fg;
            styled.addRun(word.start, word.length(), tone);
            if (m.hasGroup(6))
                styled.addRun(m.groups[5].start, m.groups[5].length(), PasteTone::fg);
            // The word and its parenthesis were added as separate runs, so the cursor moves past
            // both and the common addRun below must be skipped, or the same text would be covered
            // twice.
            cursor = m.whole.end;
            continue;
        }
        styled.addRun(m.whole.start, m.whole.length(), tone);
        cursor = m.whole.end;
    }
    styled.addRun(cursor, text.size() - cursor, PasteTone::fg);
    return styled;
}

// Lines made of the characters the patterns care about, with a fixed seed.
QStringList generatedLines(QStringView alphabet, int count)
{
    QRandomGenerator random(29);
    QStringList lines;
    for (int k = 0; k < count; ++k) {
        QString line;
        // The upper bound is exclusive, so a line has 1 to 39 characters.
        const int length = int(random.bounded(1, 40));
        // Picks single UTF-16 units, so the two halves of a character beyond U+FFFF can land apart
        // or alone in a line.
        for (int c = 0; c < length; ++c)
            line.append(alphabet[random.bounded(int(alphabet.size()))]);
        lines.append(line);
    }
    return lines;
}

} // namespace


void tst_PasteSyntaxColoring::json_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Runs>("runs");
    const auto P = PasteTone::punct;
    QTest::addRow("empty") << u""_s << Runs{};
    // The colon belongs to the key's match and the blank after it lies between tokens, yet they
    // form one piece because touching runs of one tone merge.
    QTest::addRow("member") << u"{\"a\": 1}"_s
                            << Runs{{u"{"_s, P}, {u"\"a\""_s, PasteTone::key}, {u": "_s, P},
                                    {u"1"_s, PasteTone::number}, {u"}"_s, P}};
    QTest::addRow("blank before the colon") << u"{\"a\" : 1}"_s
                                            << Runs{{u"{"_s, P}, {u"\"a\""_s, PasteTone::key}, {u" : "_s, P},
                                                    {u"1"_s, PasteTone::number}, {u"}"_s, P}};
    QTest::addRow("escaped quote") << u"\"x\\\"y\""_s << Runs{{u"\"x\\\"y\""_s, PasteTone::string}};
    QTest::addRow("literals") << u"true false null"_s
                              << Runs{{u"true"_s, PasteTone::boolean}, {u" "_s, P}, {u"false"_s, PasteTone::boolean},
                                      {u" "_s, P}, {u"null"_s, PasteTone::null}};
    // No word boundary follows true or null here, so neither matches and the text stays one run.
    QTest::addRow("not literals") << u"truefalse nullable"_s << Runs{{u"truefalse nullable"_s, P}};
    QTest::addRow("exponent") << u"-1.5e+3"_s << Runs{{u"-1.5e+3"_s, PasteTone::number}};
    QTest::addRow("bad unicode escape") << u"\"\\u12\" 7"_s
                                    << Runs{{u"\"\\u"_s, P}, {u"12"_s, PasteTone::number}, {u"\" "_s, P},
                                            {u"7"_s, PasteTone::number}};
    QTest::addRow("unclosed string keeps its numbers") << u"\"ab 12"_s << Runs{{u"\"ab "_s, P}, {u"12"_s, PasteTone::number}};
}

void tst_PasteSyntaxColoring::json()
{
    QFETCH(QString, text);
    QFETCH(Runs, runs);
    const PasteStyledText styled = highlightJSON(text);
    QCOMPARE(pieces(styled), runs);
    QVERIFY(coversEveryCharacter(styled, text));
}

void tst_PasteSyntaxColoring::sql_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Runs>("runs");
    const auto F = PasteTone::fg;
    QTest::addRow("keywords in any case") << u"select Select"_s
                                          << Runs{{u"select"_s, PasteTone::key}, {u" "_s, F}, {u"Select"_s, PasteTone::key}};
    QTest::addRow("function call") << u"count (x)"_s
                                   << Runs{{u"count"_s, PasteTone::warn}, {u" ("_s, F}, {u"x"_s, F}, {u")"_s, F}};
    QTest::addRow("keyword before a parenthesis") << u"IN (1, 2)"_s
                                                  << Runs{{u"IN"_s, PasteTone::key}, {u" ("_s, F},
                                                          {u"1"_s, PasteTone::number}, {u", "_s, F},
                                                          {u"2"_s, PasteTone::number}, {u")"_s, F}};
    QTest::addRow("unterminated string") << u"'abc"_s << Runs{{u"'abc"_s, PasteTone::string}};
    QTest::addRow("doubled quote") << u"'it''s'"_s << Runs{{u"'it''s'"_s, PasteTone::string}};
    QTest::addRow("quoted identifiers") << u"\"a b\" `c`"_s << Runs{{u"\"a b\" `c`"_s, F}};
    QTest::addRow("line comment") << u"x -- note"_s << Runs{{u"x "_s, F}, {u"-- note"_s, PasteTone::dim}};
    QTest::addRow("block comment") << u"/* note */x"_s << Runs{{u"/* note */"_s, PasteTone::dim}, {u"x"_s, F}};
    QTest::addRow("open block comment") << u"/* from"_s
                                        << Runs{{u"/* "_s, F}, {u"from"_s, PasteTone::key}};
    // 12.5 cannot end before the a, since a digit and a letter have no word boundary between them;
    // the match falls back to 12, which ends at the point. The 5 is glued to the a as well and
    // stays plain.
    QTest::addRow("number glued to a word") << u"12.5a 3"_s
                                            << Runs{{u"12"_s, PasteTone::number}, {u".5a "_s, F}, {u"3"_s, PasteTone::number}};
}

void tst_PasteSyntaxColoring::sql()
{
    QFETCH(QString, text);
    QFETCH(Runs, runs);
    const PasteStyledText styled = highlightSQL(text);
    // Adjacent runs of the base ink merge, so compare on the oracle's terms as well.
    QCOMPARE(styled, oracleSQL(text));
    // The table lists base-tone pieces token by token; after count, the three pieces " (", "x" and
    // ")" become the single run " (x)" that the scanner returns.
    Runs merged;
    for (const auto &[piece, tone] : runs) {
        if (!merged.isEmpty() && merged.back().second == tone)
            merged.back().first += piece;
        else
            merged.append({piece, tone});
    }
    QCOMPARE(pieces(styled), merged);
    QVERIFY(coversEveryCharacter(styled, text));
}

void tst_PasteSyntaxColoring::limits()
{
    // 199,999 blanks and a digit make exactly 200,000 characters, the longest JSON still coloured;
    // one more gives the text back whole but without runs. For SQL, 19,994 blanks and the 6
    // letters of select reach the cap of 20,000.
    const QString json200k = QString(200'000 - 1, u' ') + u'1';
    QVERIFY(!highlightJSON(json200k).runs.isEmpty());
    QVERIFY(highlightJSON(json200k + u'1').runs.isEmpty());
    QCOMPARE(highlightJSON(json200k + u'1').text, json200k + u'1');
    const QString sql20k = QString(20'000 - 6, u' ') + u"select"_s;
    QVERIFY(!highlightSQL(sql20k).runs.isEmpty());
    QVERIFY(highlightSQL(sql20k + u' ').runs.isEmpty());
}

void tst_PasteSyntaxColoring::agreesWithThePatterns_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("line");
    // Beside the syntax characters there are digits of other scripts, an accented letter and a
    // no-break space, where ASCII and Unicode ideas of digit, word and blank can differ. The SQL
    // alphabet adds line breaks, which decide where a -- comment ends.
    const QString jsonAlphabet = u"\"\\u0aF9: \t{}[],.-+eEtruefalsn1é٣_x\u00A0\U0001D7CE"_s;
    const QString sqlAlphabet = u"'\"`-/* \t()._1٣aZsSELECTfromin\r\n\u0085é\U0001D7CE"_s;
    int k = 0;
    for (const QString &line : generatedLines(jsonAlphabet, 3000))
        QTest::addRow("json %d", k++) << true << line;
    k = 0;
    for (const QString &line : generatedLines(sqlAlphabet, 3000))
        QTest::addRow("sql %d", k++) << false << line;
}

void tst_PasteSyntaxColoring::agreesWithThePatterns()
{
    QFETCH(bool, json);
    QFETCH(QString, line);
    if (json)
        QCOMPARE(highlightJSON(line), oracleJSON(line));
    else
        QCOMPARE(highlightSQL(line), oracleSQL(line));
}

void tst_PasteSyntaxColoring::pathologicalLinesStayWhole_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("line");
    QTest::addColumn<Runs>("runs");
    // Grows to 1 + 2 × 99,999 = 199,999 characters. Each quote could open a string that never
    // closes, so a search restarted at each one would read the rest again, which is quadratic
    // work.
    QString quotes = u"\""_s;
    while (quotes.size() < 200'000 - 1)
        quotes += u"\\\""_s;
    quotes.truncate(200'000);
    QTest::addRow("escaped quotes never closed, at the JSON cap") << true << quotes << Runs{{quotes, PasteTone::punct}};
    // 6,666 openers of three characters make 19,998, within the cap. None is ever closed, so the
    // line must come back as one plain run.
    QString comments;
    while (comments.size() + 3 <= 20'000)
        comments += u"/* "_s;
    QTest::addRow("open comments, at the SQL cap") << false << comments << Runs{{comments, PasteTone::fg}};
}

void tst_PasteSyntaxColoring::pathologicalLinesStayWhole()
{
    QFETCH(bool, json);
    QFETCH(QString, line);
    QFETCH(Runs, runs);
    QCOMPARE(pieces(json ? highlightJSON(line) : highlightSQL(line)), runs);
}

void tst_PasteSyntaxColoring::pasteLines()
{
    // The newline at the very end is dropped, while the inner one stays in the run of its own
    // line.
    const PasteStyledText two = attributedPasteLines({{u"a\n"_s, PasteTone::ok}, {u"b\n"_s, PasteTone::bad}});
    QCOMPARE(two.text, u"a\nb"_s);
    QCOMPARE(pieces(two), (Runs{{u"a\n"_s, PasteTone::ok}, {u"b"_s, PasteTone::bad}}));
    QCOMPARE(attributedPasteLines({{u"x"_s, PasteTone::fg}}).text, u"x"_s);
}

// Starts a QCoreApplication, so no display is needed. The moc include has to follow the class
// because Q_OBJECT is used in a .cpp.
QTEST_GUILESS_MAIN(tst_PasteSyntaxColoring)
#include "tst_PasteSyntaxColoring.moc"
