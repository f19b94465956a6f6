/*
 * Holds the measurements of ComparisonStyle against real text layouts. One test compares its
 * natural width with that of an unwrapped QTextLayout; the other checks where wrapped rows begin
 * and that the height worked out without a layout matches their number.
 */
#include "NativeEditor/ComparisonStyle.h"

#include <QFontMetricsF>
#include <QTest>
#include <QTextLayout>

using NativeEditor::ComparisonStyle;

class tst_ComparisonStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void naturalWidthMatchesTheLayout_data();
    void naturalWidthMatchesTheLayout();
    void wrappedRowsBeginWhereTheyWereMeasured_data();
    void wrappedRowsBeginWhereTheyWereMeasured();
};

// A tab runs to the next stop, so its width depends on what stands before it. The rows therefore
// put tabs first, between words, side by side and after ten letters.
void tst_ComparisonStyle::naturalWidthMatchesTheLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("plain") << u"int main() { return 0; }"_qs;
    QTest::addRow("leading tab") << u"\treturn value;"_qs;
    QTest::addRow("tabs between words") << u"42\tquillbox\t\tline"_qs;
    QTest::addRow("tab at a stop") << QString(10, u'x') + u"\tafter"_qs;
    QTest::addRow("tabs only") << u"\t\t\t"_qs;
    QTest::addRow("not ASCII") << u"caf\u00E9\tbar"_qs;
}

// The text layout the lines are drawn with is the oracle.
void tst_ComparisonStyle::naturalWidthMatchesTheLayout()
{
    QFETCH(QString, text);
    QTextLayout layout(text, ComparisonStyle::lineFont());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Far wider than any row's text, so nothing limits the natural width read below.
    line.setLineWidth(1e6);
    layout.endLayout();
    QVERIFY(qAbs(ComparisonStyle::naturalWidth(text) - line.naturalTextWidth()) < 1.0);
}

void tst_ComparisonStyle::wrappedRowsBeginWhereTheyWereMeasured_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("starts"); // at ten columns a row
    // "alpha beta" fills ten columns exactly and the space after it hangs over the edge, so the
    // next row starts at 11.
    QTest::addRow("words") << u"alpha beta gamma delta"_qs << QList<int>{0, 11, 17};
    QTest::addRow("a word longer than a row") << QString(25, u'm') << QList<int>{0, 10, 20};
    // The long word starts right after the indentation, six letters on the first row, instead of
    // leaving a row of spaces.
    QTest::addRow("indentation, then a long word") << u"    "_qs + QString(30, u'm') << QList<int>{0, 10, 20, 30};
    QTest::addRow("indentation, a word, then a long word") << u"  ab "_qs + QString(20, u'm') << QList<int>{0, 5, 15};
}

// The rows a wrapped line is drawn in begin where its height was counted, so no row drifts.
void tst_ComparisonStyle::wrappedRowsBeginWhereTheyWereMeasured()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, starts);
    // The extra half column keeps rounding from pushing out the tenth letter, yet leaves no room
    // for an eleventh.
    const qreal width = QFontMetricsF(ComparisonStyle::lineFont()).horizontalAdvance(u'm') * 10.5;
    NativeEditor::ComparisonCodeLine line;
    line.text = text;
    const auto layout = ComparisonStyle::layout(line, true, width);
    QList<int> drawn;
    for (int i = 0; i < layout->lineCount(); ++i)
        drawn.append(layout->lineAt(i).textStart());
    QCOMPARE(drawn, starts);
    // Three rows give three line heights, rounded up, plus 6, unless the minimum is larger.
    QCOMPARE(ComparisonStyle::wrappedRowHeight(text, ComparisonStyle::naturalWidth(text), width),
             std::max(ComparisonStyle::minimumRowHeight,
                      std::ceil(qreal(starts.size()) * ComparisonStyle::lineHeight) + 6));
}

QTEST_MAIN(tst_ComparisonStyle)
#include "tst_comparisonstyle.moc"
