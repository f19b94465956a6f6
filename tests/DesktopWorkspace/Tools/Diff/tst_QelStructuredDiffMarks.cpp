/*
 * Checks how a list of structured changes turns into line tints and value highlights over the
 * source text of one side, plus the helpers around that: parent paths, the place named by an error
 * message, and the texts used for search and display. Most cases pass a text, its changes and a
 * side flag to sourceMarks, then compare the returned Marks by covered text and by line number.
 * The flag decides which half of a change counts: the original side uses the old value and the
 * deleted tint, the other side the new value and the add tint. Nothing here needs a widget or a
 * wait; the calls return their result directly.
 */
#include "Engines/JSON/QelPathLines.h"
#include "DesktopWorkspace/Tools/Diff/QelStructuredDiffMarks.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelStructuredDiffMarks;
using Change = QelStructuredDiff::Change;
using Kind = QelStructuredDiff::Kind;

namespace {

QelJSON number(double value)
{
    return QelJSON(value);
}

// An added change has no before and a removed one no after, so callers pass std::nullopt for the
// missing half.
Change change(const QString &path, Kind kind, std::optional<QelJSON> before, std::optional<QelJSON> after)
{
    return Change{path, kind, std::move(before), std::move(after)};
}

// The text a highlight covers.
QStringList marked(const QString &text, const Marks &marks)
{
    QStringList covered;
    // The location is written in front of the text, as in "15:1", so a highlight on an equal value
    // elsewhere in the document does not pass for the right one.
    for (const QelHighlight &h : marks.highlights)
        covered.append(QString::number(h.location) + u':' + text.mid(h.location, h.length));
    return covered;
}

QList<int> tintedLines(const Marks &marks, QelLineTint tint)
{
    QList<int> lines;
    // Tints are keyed by zero-based line, while the expected lists count from 1 as an editor's
    // margin does. The result is sorted so that a comparison does not depend on the container's
    // iteration order.
    for (auto it = marks.tints.begin(); it != marks.tints.end(); ++it) {
        if (it.value() == tint)
            lines.append(it.key() + 1);
    }
    std::ranges::sort(lines);
    return lines;
}

} // namespace

// Lets Side be a column type for addColumn and QFETCH. The macro specialises a Qt template, so it
// has to stand outside any namespace and before the first use of the type as test data.
Q_DECLARE_METATYPE(DesktopWorkspace::QelStructuredDiffMarks::Side)

class TestQelStructuredDiffMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row removes exactly one step from the end of a path, whether that step is a dotted
    // member, an index or a quoted key. The root has no parent and gives an empty path, which is
    // what ends a climb from child to parent.
    void parentPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("parent");
        QTest::addRow("member of element") << "$.items[2].price" << "$.items[2]";
        QTest::addRow("element") << "$.items[2]" << "$.items";
        QTest::addRow("member of root") << "$.items" << "$";
        QTest::addRow("root") << "$" << "";
        // Dots and brackets inside a quoted key belong to the key. Cutting at the last "[" would
        // leave "$.a["x.y" here in place of "$.a".
        QTest::addRow("quoted key with dot and bracket") << "$.a[\"x.y[0]\"]" << "$.a";
        // Unescaped, the path is $["say \"hi[\" ok"]. An escaped quote does not close the key, so
        // the bracket between the two escaped quotes is still key text and the whole step goes at
        // once.
        QTest::addRow("quoted key with escaped quote") << "$[\"say \\\"hi[\\\" ok\"]" << "$";
        QTest::addRow("member after quoted key") << "$[\"a.b\"].c" << "$[\"a.b\"]";
    }
    void parentPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, parent);
        QCOMPARE(parentValuePath(path).toString(), parent);
    }

    // One-line documents: the last occurrence on the line is the one marked, which here is the
    // element inside the array and not the member before it.
    void oneLineJSON()
    {
        // The digit 1 stands at offsets 6 and 15 of the original, and the expected mark is "15:1".
        // In the modified text the expected marks are "18:2" and "21:3".
        const QString original = QStringLiteral("{\"a\": 1, \"b\": [1, 2]}");
        const QString modified = QStringLiteral("{\"a\": 2, \"b\": [1, 2, 3]}");
        const QList<Change> changes{change("$.a", Kind::changed, number(1), number(2)),
                                    change("$.b[2]", Kind::added, std::nullopt, number(3))};
        const Marks left = sourceMarks(original, changes, true);
        // The added element has no counterpart in the original, so the left side carries the mark
        // of $.a alone.
        QCOMPARE(tintedLines(left, QelLineTint::deleted), QList<int>{1});
        QCOMPARE(marked(original, left), QStringList{QString::number(original.lastIndexOf(u'1')) + ":1"});
        QCOMPARE(left.highlights.first().background, originalBackground);
        QCOMPARE(left.highlights.first().backgroundAlpha, 1.0);
        const Marks right = sourceMarks(modified, changes, false);
        QCOMPARE(tintedLines(right, QelLineTint::add), QList<int>{1});
        QCOMPARE(marked(modified, right), (QStringList{QString::number(modified.lastIndexOf(u'2')) + ":2",
                                                       QString::number(modified.indexOf(u'3')) + ":3"}));
        QCOMPARE(right.highlights.first().background, changedBackground);
    }

    // A row gives the text of one side, the changes, which side it is, the one-based lines to be
    // tinted and the texts to be highlighted, in the order of the changes.
    void marks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Change>>("changes");
        QTest::addColumn<bool>("isOriginal");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QStringList>("values"); // the highlighted texts

        const QString pretty = QStringLiteral("{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ],\n  \"name\": \"Ann\"\n}");
        // A string is highlighted without its quotes: Ann, not "Ann".
        QTest::addRow("pretty: each value on its line")
            << pretty
            << QList<Change>{change("$.a", Kind::changed, number(1), number(2)),
                             change("$.name", Kind::changed, QelJSON(QStringLiteral("Ann")), QelJSON(QStringLiteral("Bo")))}
            << true << QList<int>{2, 7} << QStringList{"1", "Ann"};
        // A member that is gone is marked as a whole line, key included, so its value gets no
        // highlight of its own. Compare the removed array element below, which has no key and does
        // get one.
        QTest::addRow("removed member: line, no value")
            << pretty << QList<Change>{change("$.a", Kind::removed, number(1), std::nullopt)} << true << QList<int>{2}
            << QStringList{};
        QTest::addRow("removed member: nothing on the changed side")
            << pretty << QList<Change>{change("$.a", Kind::removed, number(1), std::nullopt)} << false << QList<int>{}
            << QStringList{};
        QTest::addRow("removed element holding a scalar: value too")
            << pretty << QList<Change>{change("$.b[1]", Kind::removed, number(2), std::nullopt)} << true
            << QList<int>{5} << QStringList{"2"};
        QTest::addRow("changed path missing: nearest ancestor")
            << pretty << QList<Change>{change("$.b[7].x", Kind::changed, number(1), number(2))} << true
            << QList<int>{3} << QStringList{};
        // Unlike a changed path, an added one does not fall back to an ancestor: tinting the
        // parent as added would claim more than the change says.
        QTest::addRow("added path missing: no mark")
            << pretty << QList<Change>{change("$.zzz", Kind::added, std::nullopt, number(2))} << false << QList<int>{}
            << QStringList{};
        // A container has no single word to find on its line, so the tint is all it gets.
        QTest::addRow("object value: line, no highlight")
            << pretty << QList<Change>{change("$.b", Kind::changed, QelJSON(QelJSON::Array{}), number(2))} << true
            << QList<int>{3} << QStringList{};
        QTest::addRow("empty string not searched")
            << QStringLiteral("{\"s\": \"\"}")
            << QList<Change>{change("$.s", Kind::changed, QelJSON(QString()), QelJSON(QStringLiteral("x")))} << true
            << QList<int>{1} << QStringList{};
        QTest::addRow("yaml")
            << QStringLiteral("name: web\nport: 80\n")
            << QList<Change>{change("$.port", Kind::changed, number(80), number(81))} << true << QList<int>{2}
            << QStringList{"80"};
        // The value 80 is plainly in the text, but a TOML side gets neither tint nor highlight.
        // The XML row below expects the same.
        QTest::addRow("toml side: nothing")
            << QStringLiteral("[server]\nport = 80\n")
            << QList<Change>{change("$.server.port", Kind::changed, number(80), number(81))} << true << QList<int>{}
            << QStringList{};
        QTest::addRow("xml side: nothing")
            << QStringLiteral("<a><b>1</b></a>")
            << QList<Change>{change("$.a.b", Kind::changed, QelJSON(QStringLiteral("1")), number(2))} << true
            << QList<int>{} << QStringList{};
        QTest::addRow("boolean and null as JSON words")
            << QStringLiteral("{\n\"on\": true,\n\"x\": null\n}")
            << QList<Change>{change("$.on", Kind::changed, QelJSON(true), QelJSON(false)),
                             change("$.x", Kind::changed, QelJSON(), number(1))}
            << true << QList<int>{2, 3} << QStringList{"true", "null"};
    }
    void marks()
    {
        QFETCH(QString, text);
        QFETCH(QList<Change>, changes);
        QFETCH(bool, isOriginal);
        QFETCH(QList<int>, lines);
        QFETCH(QStringList, values);
        const Marks result = sourceMarks(text, changes, isOriginal);
        QCOMPARE(tintedLines(result, isOriginal ? QelLineTint::deleted : QelLineTint::add), lines);
        // tintedLines sees one tint only; the total size also rules out lines tinted with another
        // one.
        QCOMPARE(result.tints.size(), lines.size());
        QStringList covered;
        // Only the covered text is compared here. The offsets are pinned down by oneLineJSON and
        // valueSearchStaysOnItsLine.
        for (const QelHighlight &h : result.highlights)
            covered.append(text.mid(h.location, h.length));
        QCOMPARE(covered, values);
    }

    // The value is searched on its own line only, even when the same value stands earlier.
    void valueSearchStaysOnItsLine()
    {
        // The line ends are CRLF, and both characters count towards offsets. The two fives stand
        // at 8 and 17, and only 17 lies on the line of $.b.
        const QString text = QStringLiteral("{\r\n\"a\": 5,\r\n\"b\": 5\r\n}");
        const Marks result = sourceMarks(text, {change("$.b", Kind::changed, number(5), number(6))}, true);
        QCOMPARE(result.highlights.size(), 1);
        QCOMPARE(result.highlights.first().location, text.lastIndexOf(u'5'));
    }

    // The first word of the message names the side, and the number after "line" gives the place.
    // The character position in the first row, 17, must not be taken for the line, 3.
    void errorLocation_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<Side>("side");
        QTest::addColumn<int>("line");
        QTest::addRow("changed, JSON position")
            << QStringLiteral("Changed isn’t valid JSON: Unexpected token } in JSON at position 17 (line 3 column 2)")
            << Side::changed << 3;
        QTest::addRow("original, line word") << QStringLiteral("Original isn’t valid TOML: Duplicate key on line 4")
                                             << Side::original << 4;
        QTest::addRow("side without a line") << QStringLiteral("Original isn’t valid XML: no root element")
                                             << Side::original << 1;
        QTest::addRow("line number too large") << QStringLiteral("Changed isn’t valid YAML: line 99999999999")
                                               << Side::changed << 1;
        QTest::addRow("no side") << QStringLiteral("Something failed on line 4") << Side::none << 1;
    }
    void errorLocation()
    {
        QFETCH(QString, message);
        QFETCH(Side, side);
        QFETCH(int, line);
        // Qualified because this slot has the same name: inside the class, a plain errorLocation
        // would find the slot and not the function under test.
        const ErrorPlace place = QelStructuredDiffMarks::errorLocation(message);
        QCOMPARE(place.side, side);
        // Without a side there is no text to point into, so the line is not compared and the 1 in
        // that row is a filler.
        if (side != Side::none)
            QCOMPARE(place.line, line);
    }

    void searchAndValueTexts()
    {
        const Change edit = change("$.price", Kind::changed, number(1.5), QelJSON(QStringLiteral("2")));
        // Path, old value and new value are joined by single spaces, with strings in their JSON
        // quotes. A missing half adds nothing, not even the dash that valueText shows for it.
        QCOMPARE(searchText(edit), QStringLiteral("$.price 1.5 \"2\""));
        QCOMPARE(searchText(change("$.a", Kind::added, std::nullopt, QelJSON(true))), QStringLiteral("$.a true"));
        QCOMPARE(valueText(std::nullopt), QStringLiteral("—"));
        QCOMPARE(valueText(QelJSON(QelJSON::Array{number(1), number(2)})), QStringLiteral("[1,2]"));
    }

    // The colouring leaves the value highlights at the end, past any syntax colouring.
    void highlighterAppendsValues()
    {
        // Covers one character at offset 3 and leaves the text colour unset, so that only the
        // background is painted.
        const QelHighlight value{3, 1, std::nullopt, changedBackground, 1.0};
        const QString text = QStringLiteral("{\"a\": 1}");
        const auto colour = highlighter(text, {value});
        const QList<QelHighlight> all = colour(text);
        // More than one entry shows that the JSON text did get syntax colours; without this, the
        // check on the last entry would prove nothing about the order.
        QVERIFY(all.size() > 1);
        QCOMPARE(all.last(), value);
        // This text gets no syntax colouring, so the value highlight has to come back alone and
        // unaltered.
        const auto plain = highlighter(QStringLiteral("a=1 b=2"), {value});
        QCOMPARE(plain(QStringLiteral("a=1 b=2")), QList<QelHighlight>{value});
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output is included here, after the
// class it describes.
QTEST_MAIN(TestQelStructuredDiffMarks)
#include "tst_QelStructuredDiffMarks.moc"
