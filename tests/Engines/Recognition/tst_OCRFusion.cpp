/*
 * Feeds small hand-built readings to OCRFusion and compares the strings that come out. Some tests
 * go through fuse, which groups lines by their boxes, picks a text for each place and lets the
 * other readings vote on it; others call a single step such as score, align or mergeCharacters
 * directly. Lines given the same box land in the same group. The flagged set is passed by
 * reference and collects doubted words, so a test that checks it has to control what it holds
 * beforehand.
 */
#include "Engines/Recognition/OCRFusion.h"

#include <QtTest>

using namespace WorkspaceFeature;
using OCRPipeline::Observation;
using OCRPipeline::Reading;

namespace {

Reading reading(int priority, QList<Observation> observations)
{
    Reading r;
    r.priority = priority;
    r.observations = std::move(observations);
    return r;
}

Observation line(const QString &text, QRectF bounds, QStringList alternatives = {})
{
    Observation o;
    o.text = text;
    o.bounds = bounds;
    o.alternatives = std::move(alternatives);
    o.confidence = 0.9f;
    return o;
}

QStringList texts(const QList<VisionImageOCR::Line> &lines)
{
    QStringList result;
    for (const VisionImageOCR::Line &l : lines)
        result.append(l.text);
    return result;
}

} // namespace

class TestOCRFusion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The same id and value score 1160 inside braces but 10 without them, so a whole record
    // outranks a fragment by a wide margin.
    void scores_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("strict object") << R"({"id": 10})" << 1160;
        QTest::newRow("not a record") << R"("id": 10,)" << 10;
        QTest::newRow("prose") << "hello world" << 0;
    }
    void scores()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(OCRFusion::score(text), expected);
    }

    void looseRecordScoresBelowStrictOne()
    {
        // The value ends in the letter O instead of a zero, so it is not valid JSON, but the line
        // still has the shape of a record and stays at 1000 or more.
        const int loose = OCRFusion::score(R"({"id": 1O})");
        QVERIFY(loose < 1160);
        QVERIFY(loose >= 1000);
    }

    // Records need company and a shared set of names: a,b against b,a passes, one differing name
    // (b against c) is enough to refuse, and so is a lone record.
    void acceptsUniformRecords_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same names, other order") << QStringList{R"({"a":1,"b":2})", R"({"b":3,"a":4})"} << true;
        QTest::newRow("different names") << QStringList{R"({"a":1,"b":2})", R"({"a":3,"c":4})"} << false;
        QTest::newRow("one record") << QStringList{R"({"a":1,"b":2})"} << false;
    }
    void acceptsUniformRecords()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, accepted);
        QList<VisionImageOCR::Line> boxes;
        for (qsizetype i = 0; i < lines.size(); ++i)
            boxes.append({lines[i], QRectF(0.1, 0.8 - 0.1 * double(i), 0.6, 0.05)});
        QCOMPARE(OCRFusion::acceptsRecords(boxes), accepted);
    }

    void strictRecordWinsWhateverThePriority()
    {
        const QRectF box(0.1, 0.5, 0.5, 0.05);
        QSet<QString> flagged;
        // Equal boxes put both lines in one group. Priority 3 would favour the misread 1O, but the
        // strict record's higher score outweighs it.
        const auto fused = OCRFusion::fuse({reading(3, {line(R"({"id": 1O})", box)}), reading(1, {line(R"({"id": 10})", box)})}, flagged);
        QCOMPARE(texts(fused), QStringList{R"({"id": 10})"});
    }

    // Width counts only when clearly different: 0.51 against 0.50 is 2 percent and passes for
    // equal, while 0.55 is 10 percent and wins even with the lower priority. With close widths and
    // equal priorities the earlier reading stays.
    void plainGroupsChooseByWidthThenPriority_data()
    {
        QTest::addColumn<double>("otherWidth");
        QTest::addColumn<int>("otherPriority");
        QTest::addColumn<QString>("expected");
        QTest::newRow("close widths, higher priority") << 0.51 << 4 << "other";
        QTest::newRow("close widths, equal priority") << 0.51 << 2 << "first";
        QTest::newRow("wider box beats priority") << 0.55 << 1 << "other";
    }
    void plainGroupsChooseByWidthThenPriority()
    {
        QFETCH(double, otherWidth);
        QFETCH(int, otherPriority);
        QFETCH(QString, expected);
        QSet<QString> flagged;
        const auto fused = OCRFusion::fuse({reading(2, {line("first", QRectF(0.1, 0.5, 0.5, 0.05))}),
                                            reading(otherPriority, {line("other", QRectF(0.1, 0.5, otherWidth, 0.05))})},
                                           flagged);
        QCOMPARE(texts(fused), QStringList{expected});
    }

    void alternativesJoinTheirLinesGroupAndBlanksGiveNothing()
    {
        QSet<QString> flagged;
        const QRectF box(0.1, 0.5, 0.5, 0.05);
        // The blank line is dropped along with its alternative ghost, and lump competes inside
        // lamp's group instead of becoming a second line.
        const auto fused = OCRFusion::fuse({reading(2, {line("  ", QRectF(0.1, 0.2, 0.5, 0.05), {"ghost"}),
                                                        line("lamp", box, {"lump"})})},
                                           flagged);
        QCOMPARE(texts(fused), QStringList{"lamp"});
    }

    void placesAreGroupedByTheirAnchor()
    {
        QSet<QString> flagged;
        // A short line inside a wide one of the same row is one place: the wider box is chosen.
        // A line twice as tall whose middle lies half a height away is a place of its own.
        const auto fused = OCRFusion::fuse({reading(1, {line("whole row of text", QRectF(0.1, 0.5, 0.8, 0.05)),
                                                        line("row", QRectF(0.3, 0.5, 0.1, 0.05)),
                                                        line("tall", QRectF(0.3, 0.4, 0.1, 0.2))})},
                                           flagged);
        QCOMPARE(texts(fused), (QStringList{"whole row of text", "tall"}));
    }

    void alignment()
    {
        using Kind = OCRFusion::Operation::Kind;
        // Operations come back from the end of the text to its start, and the number is an index
        // into the first list: b at 1 is replaced by c, then a at 0 matches.
        const QList<OCRFusion::Operation> substitute = OCRFusion::align({"a", "b"}, {"a", "c"});
        QCOMPARE(substitute, (QList<OCRFusion::Operation>{{Kind::substitute, 1, "c"}, {Kind::match, 0, {}}}));
        // Neighbouring insertions are joined into one operation. Index 1 places xy in the gap
        // before b.
        const QList<OCRFusion::Operation> run = OCRFusion::align({"a", "b"}, {"a", "x", "y", "b"});
        QCOMPARE(run, (QList<OCRFusion::Operation>{{Kind::match, 1, {}}, {Kind::insert, 1, "xy"}, {Kind::match, 0, {}}}));
        // Two characters have three gaps around them, so the second list needs one more entry than
        // the first; an empty entry adds nothing.
        QCOMPARE(OCRFusion::interleave({"a", "b"}, {"<", "", ">"}), QString("<ab>"));
    }

    void voteMerge()
    {
        QSet<QString> flagged;
        const QString base = R"({"service":"api","level":"warn"})";
        // Turning warn into warning takes three insertions, which the 32-character base just
        // allows at one edit per ten characters. One vote does not insert them but marks warn as
        // doubted; two votes insert them and leave nothing flagged.
        const QString longer = R"({"service":"api","level":"warning"})";
        QCOMPARE(OCRFusion::mergeCharacters(base, {longer}, flagged), base);
        QCOMPARE(flagged, QSet<QString>{"warn"});
        flagged.clear();
        QCOMPARE(OCRFusion::mergeCharacters(base, {longer, longer}, flagged), longer);
        QVERIFY(flagged.isEmpty());
        // One edit in ten characters at most: a 16-character base ignores three insertions.
        QCOMPARE(OCRFusion::mergeCharacters(R"({"level":"warn"})", {R"({"level":"warning"})", R"({"level":"warning"})"}, flagged),
                 QString(R"({"level":"warn"})"));
    }

    void substitutionsNeedMoreVotesThanTheBase()
    {
        QSet<QString> flagged;
        const QString base = R"({"id": 10, "n": 2})";
        const QString misread = R"({"id": 1O, "n": 2})";
        // Two votes for the letter O meet the base's own vote and its one twin, a 2 to 2 tie, so
        // the base stays.
        QCOMPARE(OCRFusion::mergeCharacters(base, {misread, misread, base}, flagged), base);
        // A single vote never substitutes.
        QCOMPARE(OCRFusion::mergeCharacters(misread, {base}, flagged), misread);
        // Two votes against the base's one substitute when the score does not fall.
        QCOMPARE(OCRFusion::mergeCharacters(misread, {base, base}, flagged), base);
    }

    void identicalReadingsVoteForTheChosenText_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("expected");
        const QString right = R"({"id": 1063, "msg": "slow query", "ms": 345})";
        const QString misread = R"({"id": 1063, "msg": "Slow query", "ms": 345})";
        // Two against two is a tie and the chosen text stays. In the next row the chosen text
        // stands alone against two and is outvoted, although the capital S is the misread: votes
        // count readings, not correctness.
        QTest::newRow("two agree, two share a misread") << QStringList{right, right, misread, misread} << right;
        QTest::newRow("one alone against two") << QStringList{right, misread, misread} << misread;
        QTest::newRow("all identical") << QStringList{right, right} << right;
    }
    void identicalReadingsVoteForTheChosenText()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, expected);
        const QRectF box(0.1, 0.5, 0.7, 0.05);
        QList<Reading> readings;
        // Priorities fall from the list's length down to 1, so the first text is the one chosen
        // before the vote.
        for (qsizetype i = 0; i < texts.size(); ++i)
            readings.append(reading(int(texts.size() - i), {line(texts[i], box)}));
        QSet<QString> flagged;
        // The local variable texts hides the helper function of the same name, so the call needs
        // the leading colons.
        QCOMPARE(::texts(OCRFusion::fuse(readings, flagged)), QStringList{expected});
    }

    void cutValuesRestored_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("expected");
        QTest::newRow("restored") << "{\"level\":\"war,\"msg\":\"ok\"}" << "{\"level\":\"warn\",\"msg\":\"ok\"}"
                                  << "{\"level\":\"warn\",\"msg\":\"ok\"}";
        // A missing letter and closing quote are taken from a reading that shows them, never made
        // up: here the reading is cut at the same place, so even the quote stays missing.
        QTest::newRow("no reading shows more") << "{\"level\":\"war,\"msg\":\"ok\"}" << "{\"level\":\"war,\"msg\":\"ok\"}"
                                               << "{\"level\":\"war,\"msg\":\"ok\"}";
        QTest::newRow("two cut words, the space dropped") << "{\"a\":\"wa ,\"b\":\"inf,\"c\":1}"
                                                          << "{\"a\":\"warn\",\"b\":\"info\",\"c\":1}"
                                                          << "{\"a\":\"warn\",\"b\":\"info\",\"c\":1}";
    }
    void cutValuesRestored()
    {
        QFETCH(QString, text);
        QFETCH(QString, reading);
        QFETCH(QString, expected);
        QCOMPARE(OCRFusion::restoreCutValues(text, {reading}), expected);
    }
};

QTEST_GUILESS_MAIN(TestOCRFusion)
#include "tst_OCRFusion.moc"
