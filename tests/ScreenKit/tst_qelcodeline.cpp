/*
 * Holds QelCodeLine::lines to the result of a plain split at line feeds, for small texts and for
 * ones of several million characters, and checks that the lines stay intact when their source text
 * or a neighbour changes or goes away.
 */
#include "ScreenKit/QelCodeLine.h"

#include <QTest>

using namespace DesktopWorkspace;

class tst_QelCodeLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesMatchTheSplit_data();
    void linesMatchTheSplit();
    void linesOutliveTheirText();
};

void tst_QelCodeLine::linesMatchTheSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("empty") << QString();
    QTest::addRow("one line") << u"abc"_qs;
    QTest::addRow("trailing line feed") << u"a\n"_qs;
    QTest::addRow("blank lines") << u"\n\na\n\n"_qs;
    // Texts of a few MB are cut in stretches on several threads.
    QString large;
    // Runs of 0 to 6 letters, with a blank line after every fifth, vary what lies around the
    // places where the text is cut.
    for (int i = 0; large.size() < 3'000'000; ++i)
        large += QString(i % 7, u'x') + (i % 5 ? u"\n"_qs : u"\n\n"_qs);
    QTest::addRow("large") << large;
    QTest::addRow("large, no final line feed") << large + u"tail"_qs;
    QTest::addRow("large, one line") << QString(2'000'000, u'y');
}

void tst_QelCodeLine::linesMatchTheSplit()
{
    QFETCH(QString, text);
    const QList<QelCodeLine> lines = QelCodeLine::lines(text, QelCodeLine::Json{});
    const QList<QStringView> pieces = QStringView(text).split(u'\n');
    // The split keeps empty pieces: an empty text is one line, and "a" with a line feed is two.
    // Comparing the counts first also keeps the loop within both lists.
    QCOMPARE(lines.size(), pieces.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QCOMPARE(lines[i].id, int(i + 1));
        QCOMPARE(QStringView(lines[i].text), pieces[i]);
        QCOMPARE(lines[i].kind, QelCodeLine::Kind(QelCodeLine::Json{}));
    }
}

void tst_QelCodeLine::linesOutliveTheirText()
{
    // The lines share the text's storage; they keep it alive, and changing one changes no other.
    QList<QelCodeLine> lines;
    {
        QString text = QString(1'500'000, u'a') + u"\nsecond\nthird"_qs;
        lines = QelCodeLine::lines(text, QelCodeLine::Plain{QelTone::Ink});
        // Writing to the text gives it storage of its own, so the first line still begins with the
        // old letter.
        text[0] = u'b';
        QCOMPARE(lines[0].text.front(), u'a');
    }
    lines[1].text += u'!';
    QCOMPARE(lines[1].text, u"second!"_qs);
    QCOMPARE(lines[2].text, u"third"_qs);
    QList<QelCodeLine> copy = lines;
    lines.clear();
    QCOMPARE(copy[0].text.size(), 1'500'000);
}

QTEST_GUILESS_MAIN(tst_QelCodeLine)
#include "tst_qelcodeline.moc"
