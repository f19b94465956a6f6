/*
 * Checks how a query narrows the sections of a report and how the places that match are named.
 * Most tests build a small section by hand, pass it to PasteSearch::filter, which gives the
 * narrowed section with a count or nothing, and compare the anchors PasteSearch::matches gives.
 * The others check caseless text matching on its own: an ASCII path that may decline to answer,
 * the ranges found in a text, and the lines a shared document reports. Documents live in a store
 * that outlasts a test, so it is cleared before each one.
 */
#include "Engines/Paste/PasteCodeDocument.h"
#include "Engines/Paste/PasteSearch.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

using OptionalBool = std::optional<bool>;
using Ranges = QList<PasteCodeDocument::Range>;
// Test data columns hold their values by metatype, so the optional has to be declared as one
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(OptionalBool)

class tst_PasteSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so a document cached by one
    // row cannot answer for the next.
    void init() { PasteCodeDocument::clearStore(); }
    void asciiFastPath_data();
    void asciiFastPath();
    void matchTest_data();
    void matchTest();
    void caselessOccurrences_data();
    void caselessOccurrences();
    void emptyQuery();
    void tableColumnsKeepEveryRow();
    void rowsAnchorInTheNarrowedList();
    void colourSectionAnchorsAtItsTitle();
    void codeOccurrencesByLine();
    void documentAndTextViewAgree();
    void emptyListsAreDropped();
    void endpointsStay();
    void markdownMatchesItsSource();
    void tableNoteIsNotSearched();
    void logEntries();
};

namespace {

PasteSection section(const QString &title, PasteSection::Content content)
{
    PasteSection out;
    out.title = title;
    out.content = std::move(content);
    return out;
}

// Order and repeats are kept, so comparing the result also checks how many matches there were.
QStringList anchors(const QList<PasteSearch::Match> &matches)
{
    QStringList out;
    for (const auto &match : matches)
        out.append(match.anchor);
    return out;
}

} // namespace

void tst_PasteSearch::asciiFastPath_data()
{
    QTest::addColumn<QString>("haystack");
    QTest::addColumn<QString>("needle");
    // Three answers: true and false are final, while an empty optional means the ASCII path cannot
    // decide because a character outside ASCII is involved.
    QTest::addColumn<OptionalBool>("answer");
    QTest::addRow("upper needle") << u"xxabcxx"_s << u"ABC"_s << OptionalBool(true);
    QTest::addRow("short ASCII haystack") << u"ab"_s << u"abc"_s << OptionalBool(false);
    // Shorter than the needle, as in the row before, yet length alone settles nothing once the
    // haystack holds an accent.
    QTest::addRow("short haystack with an accent") << u"é"_s << u"abc"_s << OptionalBool();
    QTest::addRow("accent at the first start") << u"Éclair"_s << u"e"_s << OptionalBool();
    QTest::addRow("accent reached while comparing") << u"xé"_s << u"xe"_s << OptionalBool();
    // The needle is found at index 0, before the accent at index 3 is looked at, so the answer is
    // final.
    QTest::addRow("accent beyond the last start") << u"abc\u00e9"_s << u"ab"_s << OptionalBool(true);
    QTest::addRow("accented needle") << u"cafe"_s << u"é"_s << OptionalBool();
    QTest::addRow("empty needle") << u"abc"_s << u""_s << OptionalBool(false);
    // '[' and '{' differ by the same single bit as 'A' and 'a'. Folding case by that bit without
    // checking for letters would wrongly match here.
    QTest::addRow("no fold beyond letters") << u"a[b"_s << u"A{B"_s << OptionalBool(false);
}

void tst_PasteSearch::asciiFastPath()
{
    QFETCH(QString, haystack);
    QFETCH(QString, needle);
    QFETCH(OptionalBool, answer);
    QCOMPARE(asciiCaseInsensitiveContains(haystack, needle), answer);
}

void tst_PasteSearch::matchTest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");
    QTest::addRow("café and CAFE") << u"café"_s << u"CAFE"_s << true;
    QTest::addRow("É and e") << u"Éclair"_s << u"e"_s << true;
    // The text spells its last letter as e plus a combining mark and the query as one capital É,
    // so both composition and case have to be folded.
    QTest::addRow("decomposed accent") << u"cafe\u0301"_s << u"CAFÉ"_s << true;
    QTest::addRow("no match") << u"Éclair"_s << u"z"_s << false;
}

void tst_PasteSearch::matchTest()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, matches);
    QCOMPARE(PasteSearch::matchesText(text, query), matches);
}

void tst_PasteSearch::caselessOccurrences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Ranges>("ranges");
    // The search resumes after the end of a match: from 0 it goes on at 2, and the overlapping
    // match at 1 is not reported.
    QTest::addRow("non-overlapping") << u"aaaa"_s << u"aa"_s << Ranges{{0, 2}, {2, 2}};
    QTest::addRow("ASCII case") << u"xAbxab"_s << u"AB"_s << Ranges{{1, 2}, {4, 2}};
    // The combining mark belongs to the match, so the first range covers two units; a range of one
    // would cut the letter from its accent.
    QTest::addRow("accents keep their marks") << u"e\u0301 É e"_s << u"e"_s << Ranges{{0, 2}, {3, 1}, {5, 1}};
    // Positions count UTF-16 units. The emoji takes two, so the accented letter starts at 2.
    QTest::addRow("astral text") << u"\U0001F600é"_s << u"E"_s << Ranges{{2, 1}};
}

void tst_PasteSearch::caselessOccurrences()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(Ranges, ranges);
    QCOMPARE(PasteCodeDocument::caselessOccurrences(text, query, 10'000), ranges);
    // The third argument caps the number of ranges; a cap of one must give the same first range as
    // the full search.
    QCOMPARE(PasteCodeDocument::caselessOccurrences(text, query, 1), ranges.mid(0, 1));
}

void tst_PasteSearch::emptyQuery()
{
    const PasteSection json = section(u"JSON"_s, PasteSection::Json{u"{}"_s});
    // An empty query keeps the section as it is with a count of 0. A dropped section is an empty
    // optional instead, so the two cases stay apart.
    QCOMPARE(PasteSearch::filter(json, QString()), std::make_optional(std::make_pair(json, qsizetype(0))));
    QVERIFY(PasteSearch::matches({json}, QString()).isEmpty());
}

void tst_PasteSearch::tableColumnsKeepEveryRow()
{
    const PasteValueTable table({u"Status"_s, u"Path"_s}, {{u"200"_s, u"/a"_s}, {u"404"_s, u"/b"_s}}, QString());
    const auto narrowed = PasteSearch::filter(section(u"Table"_s, PasteSection::Table{table}), u"stat"_s);
    QVERIFY(narrowed);
    // The query hits the column title Status and no cell, so both rows stay and both are counted.
    QCOMPARE(narrowed->second, 2);
    QCOMPARE(anchors(PasteSearch::matches({narrowed->first}, u"stat"_s)), (QStringList{u"Table#row0"_s, u"Table#row1"_s}));
    const auto cell = PasteSearch::filter(section(u"Table"_s, PasteSection::Table{table}), u"/B"_s);
    QCOMPARE(cell->second, 1);
    const auto &rows = std::get<PasteSection::Table>(cell->first.content).table;
    QCOMPARE(rows.rows.size(), 1);
    // The lengths equal those of the titles, 6 for Status and 4 for Path, which are longer than
    // the cells below them.
    QCOMPARE(rows.sampledLengths, (QList<int>{6, 4}));
}

void tst_PasteSearch::rowsAnchorInTheNarrowedList()
{
    QList<PasteRow> rows;
    for (int k = 0; k < 5; ++k)
        rows.append(PasteRow{u"key%1"_s.arg(k), k == 4 ? u"needle"_s : u"hay"_s});
    PasteSection list = section(u"Claims"_s, PasteSection::Rows{rows});
    // Set to values other than the defaults, so that the checks below show narrowing carries them
    // over.
    list.copyText = u"all"_s;
    list.initiallyCollapsed = true;
    const auto narrowed = PasteSearch::filter(list, u"needle"_s);
    QVERIFY(narrowed);
    QCOMPARE(narrowed->second, 1);
    QCOMPARE(std::get<PasteSection::Rows>(narrowed->first.content).rows, QList<PasteRow>{rows[4]});
    QCOMPARE(narrowed->first.copyText, list.copyText);
    QVERIFY(narrowed->first.initiallyCollapsed);
    // The match was row 4 of the full list but is row 0 of the narrowed one. Anchors follow the
    // list that is passed in.
    QCOMPARE(anchors(PasteSearch::matches({narrowed->first}, u"needle"_s)), QStringList{u"Claims#row0"_s});
    PasteRow action{u"token"_s, u"x"_s};
    // Neither the key nor the value contains the query, so the match below has to come from the
    // action text.
    action.action = u"eyJhbGciOi"_s;
    QVERIFY(PasteSearch::filter(section(u"R"_s, PasteSection::Rows{{action}}), u"EYJ"_s));
}

void tst_PasteSearch::colourSectionAnchorsAtItsTitle()
{
    const PasteSection colour = section(u"Colour"_s, PasteSection::Color{*CSSColorValue::fromHex(u"#336699")});
    QVERIFY(PasteSearch::filter(colour, u"rgb("_s));
    // A colour has no rows or lines to point at: the anchor is the bare title and there is no
    // occurrence number.
    QCOMPARE(PasteSearch::matches({colour}, u"rgb("_s),
             (QList<PasteSearch::Match>{{u"Colour"_s, u"Colour"_s, std::nullopt}}));
    QVERIFY(!PasteSearch::filter(colour, u"cmyk"_s));
}

void tst_PasteSearch::codeOccurrencesByLine()
{
    QStringList lines(8, u"{}"_s);
    lines[3] = u"\"x\": \"ab ab\""_s;
    lines[7] = u"\"ab\""_s;
    const PasteSection json = section(u"JSON"_s, PasteSection::Json{lines.join(u'\n')});
    const auto narrowed = PasteSearch::filter(json, u"AB"_s);
    QVERIFY(narrowed);
    QCOMPARE(narrowed->second, 3);
    QCOMPARE(PasteSearch::matches({json}, u"AB"_s),
             (QList<PasteSearch::Match>{{u"JSON#line3"_s, u"JSON"_s, 0}, {u"JSON#line3"_s, u"JSON"_s, 1},
                                        {u"JSON#line7"_s, u"JSON"_s, 2}}));
    const PasteSection toned = section(u"Lines"_s, PasteSection::Lines{{{u"a\n"_s}, {u"b ab\n"_s}}});
    QCOMPARE(anchors(PasteSearch::matches({toned}, u"ab"_s)), QStringList{u"Lines#line1"_s});
}

// The document's occurrences and the ranges a text view marks come from one search, so the
// n-th occurrence lies on the line the document names for it.
void tst_PasteSearch::documentAndTextViewAgree()
{
    const QString text = u"Éa\ne\u0301x é\nabc\nE"_s;
    const auto document = PasteCodeDocument::shared(text);
    const QList<qint64> lines = document->search(u"e"_s).occurrenceLines;
    // The cap is far above the four occurrences here, so it cannot hide a difference between the
    // two searches.
    const Ranges ranges = PasteCodeDocument::caselessOccurrences(text, u"e"_s, 10'000);
    QCOMPARE(lines.size(), ranges.size());
    for (qsizetype i = 0; i < ranges.size(); ++i)
        QCOMPARE(qint64(text.left(ranges[i].start).count(u'\n')), lines[i]);
    QCOMPARE(lines, (QList<qint64>{0, 1, 1, 3}));
}

void tst_PasteSearch::emptyListsAreDropped()
{
    // The column title would match the query, but with no rows there is nothing to show and the
    // section is dropped.
    const PasteValueTable empty({u"Name"_s}, {}, QString());
    QVERIFY(!PasteSearch::filter(section(u"T"_s, PasteSection::Table{empty}), u"name"_s));
    QVERIFY(!PasteSearch::filter(section(u"R"_s, PasteSection::Rows{}), u"a"_s));
    QVERIFY(!PasteSearch::filter(section(u"L"_s, PasteSection::Logs{}), u"a"_s));
    QVERIFY(!PasteSearch::filter(section(u"V"_s, PasteSection::Tree{}), u"a"_s));
    QVERIFY(!PasteSearch::filter(section(u"M"_s, PasteSection::Markdown{}), u"a"_s));
}

void tst_PasteSearch::endpointsStay()
{
    const PasteSection endpoints = section(u"Endpoints"_s, PasteSection::Endpoints{{{u"GET"_s, u"/x"_s}}, {}});
    // Endpoints pass through whole even when nothing matches, and they report no matches even for
    // text they do contain.
    QCOMPARE(PasteSearch::filter(endpoints, u"zzz"_s), std::make_optional(std::make_pair(endpoints, qsizetype(0))));
    QVERIFY(PasteSearch::matches({endpoints}, u"GET"_s).isEmpty());
}

void tst_PasteSearch::markdownMatchesItsSource()
{
    const PasteSection markdown =
        section(u"Preview"_s, PasteSection::Markdown{MarkdownDocument(u"# Title\n\nsee [the docs](https://x.example)\n"_s)});
    QVERIFY(!PasteSearch::filter(markdown, u"the docs see"_s));
    // The host occurs in the link's target and not in its label, so the source is what gets
    // searched.
    QVERIFY(PasteSearch::filter(markdown, u"x.example"_s));
    const QStringList found = anchors(PasteSearch::matches({markdown}, u"title"_s));
    QCOMPARE(found.size(), 1);
    QVERIFY(found[0].startsWith(u"Preview#row"_s));
}

void tst_PasteSearch::tableNoteIsNotSearched()
{
    const PasteValueTable table({u"a"_s}, {{u"1"_s}}, u"first 1 row of many"_s);
    QVERIFY(!PasteSearch::filter(section(u"T"_s, PasteSection::Table{table}), u"many"_s));
}

void tst_PasteSearch::logEntries()
{
    const PasteSection logs = section(
        u"Logs"_s, PasteSection::Logs{{{.time = u"10:00"_s, .level = u"INFO"_s, .message = u"started"_s},
                                      {.time = u"10:01"_s, .level = u"ERROR"_s, .message = u"failed"_s}}});
    const auto narrowed = PasteSearch::filter(logs, u"error"_s);
    QVERIFY(narrowed);
    QCOMPARE(narrowed->second, 1);
    // The failed entry was second in the full log and becomes log0 once the log is narrowed.
    QCOMPARE(anchors(PasteSearch::matches({narrowed->first}, u"error"_s)), QStringList{u"Logs#log0"_s});
}

QTEST_GUILESS_MAIN(tst_PasteSearch)
#include "tst_PasteSearch.moc"
