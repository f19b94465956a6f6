/*
 * Exercises documents that split a text into lines, render and colour them, and search them, and
 * that are handed out by one store shared across the process. Asking twice for equal content gives
 * the same pointer, so the pointer comparisons here tell a store hit from a rebuild. Because the
 * store outlives a single test, what one test leaves behind could change the next one's result,
 * hence the emptying between them. The last test runs the same calls from several threads while
 * the store is being filled and cleared.
 */
#include "Engines/Paste/PasteCodeDocument.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

// Every test starts from an empty store, so documents of earlier tests do not count.
class tst_PasteCodeDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the slot named init before each test function and again before each data row,
    // so a row cannot receive a document built by the row before it.
    void init() { PasteCodeDocument::clearStore(); }
    void lines_data();
    void lines();
    void sharing();
    void storeBounds();
    void clearingTheStore();
    void rendering();
    void renderingLimits();
    void annotationLinks();
    void colouringByToneAndSyntax();
    void search_data();
    void search();
    void searchLimit();
    void concurrentUse();
};

void tst_PasteCodeDocument::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // An empty text has one empty line, not zero, and a final line feed opens another: "a\n" gives
    // "a" and "". A carriage return does not split and stays in its line's text.
    QTest::addRow("empty") << u""_s << QStringList{u""_s};
    QTest::addRow("letter and line feed") << u"a\n"_s << QStringList{u"a"_s, u""_s};
    QTest::addRow("CR LF keeps CR") << u"a\r\nb"_s << QStringList{u"a\r"_s, u"b"_s};
    QTest::addRow("lone CR") << u"a\rb"_s << QStringList{u"a\rb"_s};
    QTest::addRow("non-ASCII") << u"é\n\U0001F600x"_s << QStringList{u"é"_s, u"\U0001F600x"_s};
}

void tst_PasteCodeDocument::lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const auto document = PasteCodeDocument::shared(text);
    QCOMPARE(document->lineCount(), lines.size());
    for (qsizetype k = 0; k < lines.size(); ++k)
        QCOMPARE(document->lineText(k), lines[k]);
    // Both indexes just outside the range give an empty text instead of failing. QString() equals
    // any empty string, so this does not tell null from empty.
    QCOMPARE(document->lineText(-1), QString());
    QCOMPARE(document->lineText(lines.size()), QString());
}

void tst_PasteCodeDocument::sharing()
{
    QCOMPARE(PasteCodeDocument::shared(u""_s), PasteCodeDocument::shared(u""_s));
    // Each PasteLine brings its own line feed, so the joined text is "x\n" plus "y" with nothing
    // added between them.
    const QList<PasteLine> lines = {PasteLine{u"x\n"_s, PasteTone::ok}, PasteLine{u"y"_s, PasteTone::bad}};
    const auto fromLines = PasteCodeDocument::shared(lines);
    QCOMPARE(fromLines->text(), u"x\ny"_s);
    QCOMPARE(PasteCodeDocument::shared(QList<PasteLine>(lines)), fromLines);
    // Same text, but lines and plain text are never mixed up.
    QVERIFY(PasteCodeDocument::shared(u"x\ny"_s) != fromLines);
    // A different tone is a different document.
    QList<PasteLine> retoned = lines;
    retoned[1].tone = PasteTone::warn;
    QVERIFY(PasteCodeDocument::shared(retoned) != fromLines);
}

void tst_PasteCodeDocument::storeBounds()
{
    // Holding the pointer keeps the old document alive, so a new one cannot land on its address
    // and pass for it.
    const auto first = PasteCodeDocument::shared(u"doc 0"_s);
    // Eight more texts make nine in all. The first is gone afterwards, so the store keeps at most
    // eight and lets the oldest go.
    for (int i = 1; i < 9; ++i)
        PasteCodeDocument::shared(u"doc %1"_s.arg(i));
    QVERIFY(PasteCodeDocument::shared(u"doc 0"_s) != first); // made anew

    PasteCodeDocument::clearStore();
    // For a limit L, L / 2 + 1 characters take at least L + 1 bytes, even when an odd L rounds
    // down in the division.
    const QString huge(PasteCodeDocument::storeWeightLimit / 2 + 1, u'é'); // 2 bytes each: over the weight
    const auto big = PasteCodeDocument::shared(huge);
    QCOMPARE(PasteCodeDocument::shared(huge), big); // the newest stays however large
    // A newer entry, however small, ends the exception for the oversized document, which then has
    // to be rebuilt.
    PasteCodeDocument::shared(u"small"_s);
    QVERIFY(PasteCodeDocument::shared(huge) != big);
}

void tst_PasteCodeDocument::clearingTheStore()
{
    const auto before = PasteCodeDocument::shared(u"content"_s);
    PasteCodeDocument::clearStore();
    const auto after = PasteCodeDocument::shared(u"content"_s);
    QVERIFY(after != before);
    QCOMPARE(before->text(), u"content"_s); // holders keep their document
}

void tst_PasteCodeDocument::rendering()
{
    const auto document = PasteCodeDocument::shared(u"{\"a\": 1}\nsecond\nthird"_s);
    // The first argument is the number of lines from the top. The styled part must repeat the
    // plain text exactly, because its runs and links are offsets into it.
    const auto whole = document->render(3, PasteSyntax::json, false, {});
    QCOMPARE(whole.text, document->text());
    QVERIFY(whole.styled);
    QCOMPARE(whole.styled->text, document->text());
    // Five lines joined need four line feeds: two are in the text, and the two missing lines add
    // the "\n\n" at the end.
    const auto part = document->render(5, PasteSyntax::plain, false, {});
    QCOMPARE(part.text, u"{\"a\": 1}\nsecond\nthird\n\n"_s); // lines past the end are empty
    // A single line comes without its line feed. With true as the third argument the styled part
    // is absent, although this text is far below the size limits.
    const auto first = document->render(1, PasteSyntax::plain, true, {});
    QCOMPARE(first.text, u"{\"a\": 1}"_s);
    QVERIFY(!first.styled);
    QCOMPARE(document->render(1, PasteSyntax::plain, true, {}), first);
}

void tst_PasteCodeDocument::renderingLimits()
{
    QString manyLines;
    for (int i = 0; i < 4001; ++i)
        manyLines += u"l\n"_s;
    manyLines.chop(1);
    const auto tall = PasteCodeDocument::shared(manyLines);
    QCOMPARE(tall->lineCount(), 4001);
    // The limit counts the lines asked for, not those in the document: the same 4001-line document
    // is styled when 4000 are requested. Its 8001 characters stay well under the separate length
    // limit tested below.
    QVERIFY(!tall->render(4001, PasteSyntax::plain, false, {}).styled);
    QVERIFY(tall->render(4000, PasteSyntax::plain, false, {}).styled);
    const auto wide = PasteCodeDocument::shared(QString(200'001, u'x'));
    QVERIFY(!wide->render(1, PasteSyntax::plain, false, {}).styled);
    QVERIFY(PasteCodeDocument::shared(QString(200'000, u'x'))->render(1, PasteSyntax::plain, false, {}).styled);
}

void tst_PasteCodeDocument::annotationLinks()
{
    const auto document = PasteCodeDocument::shared(u"one\ntwo\nthree"_s);
    const auto rendering = document->render(3, PasteSyntax::plain, false, {0, 2});
    QVERIFY(rendering.styled);
    const QList<PasteStyledText::Link> expected = {
        {0, 3, u"paste-inspect://0"_s},
        {8, 5, u"paste-inspect://2"_s},
    };
    QCOMPARE(rendering.styled->links, expected);
}

void tst_PasteCodeDocument::colouringByToneAndSyntax()
{
    // A line's tone wins over the syntax.
    const auto toned = PasteCodeDocument::shared(QList<PasteLine>{{u"{\"a\":1}\n"_s, PasteTone::bad}});
    // The run covers the 7 characters before the line feed, as one piece, where JSON colouring
    // would have split it.
    const PasteStyledText line = toned->styledLine(0, PasteSyntax::json);
    QCOMPARE(line.runs, (QList<PasteStyledText::Run>{{0, 7, PasteTone::bad}}));

    const auto json = PasteCodeDocument::shared(u"{\"a\": true, \"b\": \"x\", \"c\": -1.5, \"d\": null}"_s);
    const PasteStyledText coloured = json->styledLine(0, PasteSyntax::json);
    // Runs are half-open, from start up to but not including start + length. A position outside
    // all runs counts as fg.
    auto toneAt = [&](qsizetype position) {
        for (const auto &run : coloured.runs)
            if (position >= run.start && position < run.start + run.length)
                return run.tone;
        return PasteTone::fg;
    };
    // Positions count from the opening brace at 0: 1 is the quote of "a", 4 its colon, 6 the t of
    // true, 17 the quote of "x", 27 the minus sign, which belongs to the number, and 39 the u of
    // null.
    QCOMPARE(toneAt(1), PasteTone::key);
    QCOMPARE(toneAt(4), PasteTone::punct);
    QCOMPARE(toneAt(6), PasteTone::boolean);
    QCOMPARE(toneAt(17), PasteTone::string);
    QCOMPARE(toneAt(27), PasteTone::number);
    QCOMPARE(toneAt(39), PasteTone::null);
    QVERIFY(json->styledLine(0, PasteSyntax::plain).runs.isEmpty());
    QVERIFY(!PasteCodeDocument::shared(u"select * from t"_s)->styledLine(0, PasteSyntax::sql).runs.isEmpty());
    QVERIFY(!PasteCodeDocument::shared(u"<a b=\"c\"/>"_s)->styledLine(0, PasteSyntax::xml).runs.isEmpty());
}

void tst_PasteCodeDocument::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("lines");
    // One entry per occurrence, holding its zero-based line, so a line with two hits appears
    // twice: "xAbab" matches at 1 and 3.
    QTest::addRow("ASCII, case-insensitive") << u"xAbab\nAB"_s << u"ab"_s << QList<qint64>{0, 0, 1};
    QTest::addRow("no overlaps") << u"aaaa"_s << u"aa"_s << QList<qint64>{0, 0};
    QTest::addRow("empty query") << u"abc"_s << u""_s << QList<qint64>{};
    QTest::addRow("longer than text") << u"ab"_s << u"abc"_s << QList<qint64>{};
    QTest::addRow("accent found by capital E") << u"x\ncaf\u00e9"_s << u"E"_s << QList<qint64>{1};
    QTest::addRow("full path, same lines") << u"\u00e9\nxAbab\nAB"_s << u"Ab"_s << QList<qint64>{1, 1, 2};
    // The combining accent after the e is skipped in matching, so the hit runs across it into "
    // ok".
    QTest::addRow("decomposed accent") << u"cafe\u0301 ok"_s << u"CAFE OK"_s << QList<qint64>{0};
}

void tst_PasteCodeDocument::search()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QList<qint64>, lines);
    const auto document = PasteCodeDocument::shared(text);
    const auto found = document->search(query);
    // The result carries the query as typed, not a case-folded form.
    QCOMPARE(found.query, query);
    QCOMPARE(found.occurrenceLines, lines);
    QCOMPARE(document->search(query), found);
}

void tst_PasteCodeDocument::searchLimit()
{
    const auto document = PasteCodeDocument::shared(u"ab\n"_s.repeated(12'000));
    const auto found = document->search(u"AB"_s);
    QCOMPARE(found.occurrenceLines.size(), 10'000);
    QCOMPARE(found.occurrenceLines.back(), 9'999);
}

// Threads sharing the store and one document's caches always get consistent answers.
void tst_PasteCodeDocument::concurrentUse()
{
    const QString text = u"{\"a\": 1}\nselect x from y\n<b c=\"d\"/>"_s;
    // Workers count mismatches instead of using QCOMPARE, which on failure would merely return
    // from the lambda. The main thread checks the total.
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                // Every third round uses one of eleven other texts. With the main text that is
                // more than the store holds, so entries are pushed out while other threads use
                // them.
                const auto document = PasteCodeDocument::shared(i % 3 ? text : u"other %1"_s.arg(i % 11));
                if (document->render(document->lineCount(), PasteSyntax(t % 4), false, {}).text != document->text())
                    ++wrong;
                if (document->text() == text && document->search(i % 2 ? u"x"_s : u"A"_s).occurrenceLines.isEmpty())
                    ++wrong;
                // The index stays in range: i % 3 is 0 for the one-line "other" texts and 1 or 2
                // for the three-line text.
                document->styledLine(i % 3, PasteSyntax(i % 4));
                if (i % 97 == 0)
                    PasteCodeDocument::clearStore();
            }
        });
    }
    // The workers refer to locals of this function, so they must end before it returns and before
    // the count is read.
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(wrong.load(), 0);
}

QTEST_APPLESS_MAIN(tst_PasteCodeDocument)
#include "tst_PasteCodeDocument.moc"
