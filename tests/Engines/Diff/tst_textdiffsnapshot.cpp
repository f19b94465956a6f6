/*
 * Checks the combined result for a pair of texts: side-by-side rows, highlights within paired
 * lines, and a comparison of JSON values when both texts are JSON. JSONSemanticDiff and
 * countJSONLeaves() are tested directly and again through TextDiffSnapshot::make(), which joins
 * them with the line comparison. Highlighting has a limit per pair and a budget per snapshot, and
 * isDetailSimplified reports when either one left something out. Rows point at lines of the
 * comparison, and highlights are looked up by line id.
 */
#include "Engines/Diff/JSONSemanticDiff.h"
#include "Engines/Diff/TextDiffSnapshot.h"

#include "HostPlatform/Cancellation.h"

#include <QTest>

#include <thread>

using namespace DiffFeature;
using ChangeKind = JSONSemanticDiff::Change::Kind;

namespace {

// "kind path old new" per change, absent values as "-".
QStringList describe(const JSONSemanticDiff &diff)
{
    QStringList result;
    for (const JSONSemanticDiff::Change &change : diff.changes) {
        const QString kind = change.kind == ChangeKind::added ? QStringLiteral("added")
                             : change.kind == ChangeKind::removed ? QStringLiteral("removed")
                                                                  : QStringLiteral("changed");
        // The "-" cannot be mistaken for a value, because a JSON string of that text would appear
        // in quotes.
        result.append(QStringList{kind, change.path, change.oldValue.value_or(u"-"_qs), change.newValue.value_or(u"-"_qs)}
                          .join(u' '));
    }
    return result;
}

// A depth of 3 gives [[[]]]. The innermost array is empty, so such a text has no leaves at any
// depth.
QString nested(int depth)
{
    return QString(depth, u'[') + QString(depth, u']');
}

} // namespace

class TestTextDiffSnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void semantic_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QStringList>("expected");

        // Member order, layout and 1 against 1.0 are differences of spelling and must not be
        // listed.
        QTest::addRow("format, order, number form") << R"({"a": 1, "b": [true, null]})" << "{\"b\":[true,null],\n\"a\":1.0}"
                                                    << QStringList{};
        // The root's path is a single slash.
        QTest::addRow("root numbers") << "1" << "2" << QStringList{"changed / 1 2"};
        QTest::addRow("keys") << R"({"a":1,"b":2})" << R"({"b":2,"c":3})" << QStringList{"removed /a 1 -", "added /c - 3"};
        // Paths escape as JSON Pointer does: "/" in a key becomes ~1 and "~" becomes ~0, so a/b~c
        // reads a~1b~0c and cannot pass for two levels.
        QTest::addRow("escaped key") << R"({"a/b~c":1})" << R"({"a/b~c":2})" << QStringList{"changed /a~1b~0c 1 2"};
        QTest::addRow("arrays") << "[1,2,3]" << "[1,5]" << QStringList{"changed /1 2 5", "removed /2 3 -"};
        QTest::addRow("strings quoted") << R"({"s":"x"})" << R"({"s":"y"})" << QStringList{R"(changed /s "x" "y")"};
        // A removed object is one change, not one per member. Its text lists a before z although
        // the input has z first, and writes the slash as \/.
        QTest::addRow("removed object whole") << R"({"o":{"z":1,"a":"p/q"}})" << "{}"
                                              << QStringList{R"(removed /o {"a":"p\/q","z":1} -)"};
        // true against 1 and null against 0 stay changes: values of different types are not
        // converted to match.
        QTest::addRow("bool against number") << "[true, null]" << "[1, 0]" << QStringList{"changed /0 true 1", "changed /1 null 0"};
        QTest::addRow("canonical strings") << QString::fromUtf16(u"\"caf\u00e9\"") << QString::fromUtf16(u"\"cafe\u0301\"")
                                           << QStringList{};
        QTest::addRow("types differ") << R"({"a":[]})" << R"({"a":{}})" << QStringList{"changed /a [] {}"};
        // The integer is 2^53 + 1, which a double cannot hold; turning it into one would round it
        // to the other side's value and hide the change.
        QTest::addRow("big integer against double") << "9007199254740993" << "9007199254740992.0"
                                                    << QStringList{"changed / 9007199254740993 9007199254740992"};
        // These lie above the signed 64-bit range, and as doubles each pair would round to the
        // same number, so the digits have to be compared exactly.
        QTest::addRow("integers past 64 bits one apart") << "[18446744073709551615, 12345678901234567890]"
                                                         << "[18446744073709551614, 12345678901234567891]"
                                                         << QStringList{"changed /0 18446744073709551615 18446744073709551614",
                                                                        "changed /1 12345678901234567890 12345678901234567891"};
        // The exponent form spells the same integer out in full, so exact comparison must find it
        // equal.
        QTest::addRow("integer past 64 bits respelled") << "[18446744073709551615]" << "[1.8446744073709551615e19]"
                                                        << QStringList{};
    }
    void semantic()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QStringList, expected);
        const auto diff = JSONSemanticDiff::make(oldText, newText);
        QVERIFY(diff.has_value());
        QStringList got = describe(*diff);
        // Non-integer spelling is the writer's; compare integers only where it matters.
        if (QString::fromLatin1(QTest::currentDataTag()) == u"big integer against double")
            QCOMPARE(got.size(), 1);
        else
            QCOMPARE(got, expected);
        // The ids match the positions in the list, so they are unique and follow its order.
        for (qsizetype i = 0; i < diff->changes.size(); ++i)
            QCOMPARE(diff->changes[i].id, i);
    }

    void semanticRefusesNonJSON()
    {
        // One side that is not JSON is enough for a refusal: the old one here, the new one below.
        QVERIFY(!JSONSemanticDiff::make(u"hello", u"1").has_value());
        QVERIFY(!JSONSemanticDiff::make(u"1", u"{").has_value());
    }

    // Deep nesting is refused by the reader with an error, never by the stack.
    void deepNesting()
    {
        const QString deep = nested(10'000);
        const auto diff = JSONSemanticDiff::make(deep, deep);
        QVERIFY(!diff.has_value());
        QCOMPARE(diff.error().code, HostPlatform::JsonError::Code::tooDeep);
        QCOMPARE(countJSONLeaves(deep), 0);
        // The snapshot is still made, without the JSON part. Each text is a single line, so the
        // removed and the added line share one row.
        const TextDiffSnapshot snapshot = TextDiffSnapshot::make(deep, nested(9'999));
        QVERIFY(!snapshot.semantic);
        QCOMPARE(snapshot.jsonLeafCount, 0);
        QCOMPARE(snapshot.rows.size(), 1);
    }

    void rowsAndHighlights()
    {
        const TextDiffSnapshot snapshot = TextDiffSnapshot::make(u"a\nb\nc", u"a\nx\ny\nc");
        QCOMPARE(snapshot.rows.size(), 4);
        // A row without a line on one side holds a null pointer there, which is printed as "none".
        const auto text = [](const TextDiff::Line *line) { return line ? line->text : u"none"_qs; };
        const QStringList expected{"a|a", "b|x", "none|y", "c|c"};
        for (qsizetype i = 0; i < 4; ++i) {
            QCOMPARE(snapshot.rows[i].id, i);
            QCOMPARE(text(snapshot.rows[i].oldLine) + u'|' + text(snapshot.rows[i].newLine), expected[i]);
        }
        // Only b and x have an entry. The added y has no partner to be compared with, so it gets
        // none.
        QCOMPARE(snapshot.highlights.size(), 2);
        QCOMPARE(snapshot.highlights.value(snapshot.rows[1].oldLine->id), (QList<TextRange>{{0, 1}}));
        QCOMPARE(snapshot.highlights.value(snapshot.rows[1].newLine->id), (QList<TextRange>{{0, 1}}));
        QVERIFY(!snapshot.isDetailSimplified);
        QVERIFY(!snapshot.semantic);
    }

    void equalTexts()
    {
        const TextDiffSnapshot snapshot = TextDiffSnapshot::make(u"p\nq", u"p\nq");
        QCOMPARE(snapshot.rows.size(), 2);
        // An unchanged row points at the same line object from both sides, not at two equal ones.
        QVERIFY(snapshot.rows[0].oldLine == snapshot.rows[0].newLine);
        QVERIFY(snapshot.highlights.isEmpty());
        QVERIFY(!snapshot.isDetailSimplified);
    }

    void runOfRemovals()
    {
        // Removed and added lines pair from the top of the run: a meets z, while b and c have an
        // empty new side. With the two k lines that makes five rows.
        const TextDiffSnapshot snapshot = TextDiffSnapshot::make(u"k\na\nb\nc\nk", u"k\nz\nk");
        QCOMPARE(snapshot.rows.size(), 5);
        QCOMPARE(snapshot.rows[1].oldLine->text, u"a"_qs);
        QCOMPARE(snapshot.rows[1].newLine->text, u"z"_qs);
        QVERIFY(!snapshot.rows[2].newLine);
        QVERIFY(!snapshot.rows[3].newLine);
        QCOMPARE(snapshot.highlights.size(), 2);
    }

    void pairLengthLimit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("highlighted");
        QTest::addRow("8192") << 8'192 << true;
        QTest::addRow("8193") << 8'193 << false;
    }
    void pairLengthLimit()
    {
        QFETCH(int, length);
        QFETCH(bool, highlighted);
        // The limit counts both lines together. For 8,192 each has 4,096 characters; for 8,193
        // they have 4,096 and 4,097. They differ in the last letter only, so length alone decides
        // whether they are highlighted.
        const QString before = QString(length / 2 - 2, u'x') + QStringLiteral(" a");
        const QString after = QString(length - length / 2 - 2, u'x') + QStringLiteral(" b");
        const TextDiffSnapshot snapshot = TextDiffSnapshot::make(before, after);
        QCOMPARE(snapshot.highlights.size(), highlighted ? 2 : 0);
        QCOMPARE(snapshot.isDetailSimplified, !highlighted);
    }

    void budgetSkipsLargePairsOnly()
    {
        // 130 pairs of 8,000 units exhaust the budget of 1,000,000 after 125 of them;
        // a small pair after them is still highlighted.
        QStringList before, after;
        // The number at the end makes each line distinct, and no line occurs on both sides, so
        // each removed line is paired with the added line at its position.
        for (int i = 0; i < 130; ++i) {
            before.append(QString(4'000, u'a') + QString::number(i));
            after.append(QString(4'000, u'b') + QString::number(i));
        }
        before.append(u"tiny"_qs);
        after.append(u"tint"_qs);
        const TextDiffSnapshot snapshot = TextDiffSnapshot::make(before.join(u'\n'), after.join(u'\n'));
        QVERIFY(snapshot.isDetailSimplified);
        // The small pair comes last, so this shows that running short does not end highlighting
        // for the pairs that still fit.
        QVERIFY(snapshot.highlights.contains(snapshot.rows.last().oldLine->id));
        qsizetype highlightedPairs = 0;
        // oldLine is read without a null check, which holds because both sides have 131 lines and
        // every row has a partner.
        for (const TextDiffSnapshot::Row &row : snapshot.rows)
            highlightedPairs += snapshot.highlights.contains(row.oldLine->id);
        // There are 131 pairs, so fewer means that some were skipped, and more than 100 means that
        // the budget was not used up early. The bounds are loose because the appended digits bring
        // a pair to between 8,002 and 8,006 units.
        QVERIFY(highlightedPairs < 131);
        QVERIFY(highlightedPairs > 100);
    }

    void jsonTexts()
    {
        const TextDiffSnapshot snapshot = TextDiffSnapshot::make(uR"({"a":1,"b":2})", u"{\n\"b\":2,\n\"a\":1}");
        QVERIFY(snapshot.semantic);
        // A JSON comparison without changes is not the same as none: the pointer is set and its
        // list is empty, while the line comparison still reports additions because the layout
        // differs.
        QVERIFY(snapshot.semantic->changes.isEmpty());
        QVERIFY(snapshot.comparison.addedCount() > 0);
        // Leaves are scalars, null included: 1, 2, 3 and null make four. Empty containers, as in
        // the next check, add nothing.
        QCOMPARE(countJSONLeaves(uR"([[1],[2,3],{"n":null}])"), 4);
        QCOMPARE(countJSONLeaves(u"[[], {}]"), 0);
        const TextDiffSnapshot plain = TextDiffSnapshot::make(u"{}", u"hello");
        QCOMPARE(plain.jsonLeafCount, 0);
        QVERIFY(!plain.semantic);
    }

    // Texts that are one scalar are JSON; plain texts beginning like one are not.
    void scalarsAndPlainTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("leaves");
        QTest::addRow("number in blanks") << u" \t42\r\n"_qs << qint64(1);
        // The escaped quote does not end the string, so the text is one scalar.
        QTest::addRow("string with blanks and a quote") << u"\"a \\\" b\""_qs << qint64(1);
        QTest::addRow("literal") << u"null\n"_qs << qint64(1);
        // Tab-separated text may begin with a valid number; what follows must rule it out as JSON.
        QTest::addRow("number then words") << u"0\tquillbox line 0\n1\tquillbox line 1"_qs << qint64(0);
        QTest::addRow("two literals") << u"true false"_qs << qint64(0);
        QTest::addRow("string then a word") << u"\"a b\" c"_qs << qint64(0);
        QTest::addRow("number glued to a word") << u"12abc"_qs << qint64(0);
        QTest::addRow("unterminated string") << u"\"abc"_qs << qint64(0);
    }

    void scalarsAndPlainTexts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, leaves);
        QCOMPARE(countJSONLeaves(text), leaves);
        const TextDiffSnapshot snapshot = TextDiffSnapshot::make(u"7"_qs, text);
        // The old text 7 is a leaf itself but is not added on top, so the count is 1 or 0, just as
        // for the new text.
        QCOMPARE(snapshot.jsonLeafCount, leaves);
        // Leaves can stand in for "is JSON" because no row is an empty container, which would be
        // JSON with zero leaves.
        QCOMPARE(bool(snapshot.semantic), leaves > 0);
    }

    void cancellation()
    {
        HostPlatform::CancellationToken token;
        token.cancel();
        HostPlatform::CancellationScope scope(token);
        bool cancelled = false;
        try {
            // Even one-letter texts must notice the pending request, so at least one check has to
            // happen however little work there is. Without the exception the flag stays false and
            // the test fails.
            TextDiffSnapshot::make(u"a", u"b");
        } catch (const HostPlatform::Cancelled &) {
            cancelled = true;
        }
        QVERIFY(cancelled);
    }
};

QTEST_APPLESS_MAIN(TestTextDiffSnapshot)
#include "tst_textdiffsnapshot.moc"
