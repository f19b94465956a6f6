/*
 * Checks how the end of a Markdown answer that is still growing is made fit to show. Each row
 * gives a text cut off at some point and the form it should settle to: unfinished markers go, and
 * open code blocks get their closing fence. The test settles the text once, then settles the
 * expected form again.
 */
#include "Engines/AI/QelPartialAnswer.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::Literals::StringLiterals;

class TestQelPartialAnswer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settlesTheLastLine_data()
    {
        QTest::addColumn<QString>("partial");
        QTest::addColumn<QString>("settled");
        QTest::addRow("sound text stays") << u"Two steps:\n\n- Check it."_s << u"Two steps:\n\n- Check it."_s;
        QTest::addRow("trailing blank lines go") << u"Done.\n\n\n"_s << u"Done."_s;
        QTest::addRow("bare heading marker") << u"Intro.\n\n##"_s << u"Intro."_s;
        QTest::addRow("heading marker and space") << u"Intro.\n\n### "_s << u"Intro."_s;
        QTest::addRow("heading with its text stays") << u"Intro.\n\n## Cause"_s << u"Intro.\n\n## Cause"_s;
        // The line break before the dropped marker goes too, so no empty line is left behind.
        QTest::addRow("bare bullet") << u"- one\n- "_s << u"- one"_s;
        QTest::addRow("bare number") << u"1. one\n2."_s << u"1. one"_s;
        QTest::addRow("bare quote") << u"Text\n>"_s << u"Text"_s;
        QTest::addRow("fence being opened") << u"Run:\n```"_s << u"Run:"_s;
        QTest::addRow("fence label half written") << u"Run:\n```pyth"_s << u"Run:"_s;
        QTest::addRow("first backticks of a fence") << u"Run:\n``"_s << u"Run:"_s;
        // The text already ends in a line break, so only the fence is added. Where the break is
        // missing, as in the "##" row below, it is added as well.
        QTest::addRow("open code block closed") << u"Run:\n```sh\nls -l\n"_s << u"Run:\n```sh\nls -l\n```"_s;
        // Inside an open block two backticks are the start of its closing fence and are completed
        // to three. Outside a block, as in "Run:", they are dropped.
        QTest::addRow("closing fence half written") << u"```sh\nls\n``"_s << u"```sh\nls\n```"_s;
        QTest::addRow("closed block stays") << u"```sh\nls\n```"_s << u"```sh\nls\n```"_s;
        QTest::addRow("a marker inside code stays") << u"```md\n##"_s << u"```md\n##\n```"_s;
        QTest::addRow("unpaired bold") << u"This is **very"_s << u"This is very"_s;
        QTest::addRow("paired bold stays") << u"This is **very** so"_s << u"This is **very** so"_s;
        QTest::addRow("unpaired code mark") << u"Call `parse"_s << u"Call parse"_s;
        // The unpaired mark in the first line stays, since just the last line is settled.
        QTest::addRow("only the last line") << u"A **b\nc"_s << u"A **b\nc"_s;
        QTest::addRow("empty") << QString() << QString();
    }
    void settlesTheLastLine()
    {
        QFETCH(QString, partial);
        QTEST(settledPartialAnswer(partial), "settled");
        // Settling what is settled changes nothing.
        QFETCH(QString, settled);
        QCOMPARE(settledPartialAnswer(settled), settled);
    }
};

QTEST_APPLESS_MAIN(TestQelPartialAnswer)
#include "tst_QelPartialAnswer.moc"
