#include "NativeEditor/ComparisonStyle.h"

#include <QTest>
#include <QTextLayout>

using NativeEditor::ComparisonStyle;

class tst_ComparisonStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void naturalWidthMatchesTheLayout_data();
    void naturalWidthMatchesTheLayout();
};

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
    line.setLineWidth(1e6);
    layout.endLayout();
    QVERIFY(qAbs(ComparisonStyle::naturalWidth(text) - line.naturalTextWidth()) < 1.0);
}

QTEST_MAIN(tst_ComparisonStyle)
#include "tst_comparisonstyle.moc"
