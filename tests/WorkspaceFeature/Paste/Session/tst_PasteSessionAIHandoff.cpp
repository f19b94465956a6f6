/*
 * Checks which text a PasteSession hands over to an AI: the whole input, or just the entries a log
 * filter keeps. Each test loads a text, sets a filter where needed and compares aiHandoffSource
 * with the exact expected string. Both routes share a limit of 10,000 lines.
 */
#include "PasteSessionFixture.h"

#include "WorkspaceFeature/Paste/Session/PasteAnalysisDriver.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

using Fixture = PasteSessionFixture;

// Two of the five entries are errors, and they are not neighbours, so a filtered result must join
// entries from separate places.
const QString mixedLog = u"2024-05-01T10:00:00Z INFO checkout started\n"
                         u"2024-05-01T10:00:01Z ERROR checkout failed: card declined\n"
                         u"2024-05-01T10:00:02Z WARN retrying payment\n"
                         u"2024-05-01T10:00:03Z ERROR payment gateway timed out\n"
                         u"2024-05-01T10:00:04Z INFO checkout finished\n"_s;

LogFilter levels(const QString &level)
{
    LogFilter filter;
    filter.levels = {level};
    return filter;
}

QString lines(int count, bool finalFeed)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += u"line "_s + QString::number(i) + (i < count || finalFeed ? u"\n"_s : QString());
    return text;
}

} // namespace

class TestPasteSessionAIHandoff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filteredLogHandsOverItsKeptEntries()
    {
        Fixture f;
        QVERIFY(f.paste(mixedLog));
        // With no filter and few lines, the input goes over unchanged, its last line feed
        // included. The filtered text below ends without one.
        QCOMPARE(f.session.aiHandoffSource(), mixedLog);
        f.session.setLogFilter(levels(u"Error"_s));
        QCOMPARE(f.session.aiHandoffSource(), u"2024-05-01T10:00:01Z ERROR checkout failed: card declined\n"
                                              u"2024-05-01T10:00:03Z ERROR payment gateway timed out"_s);
    }

    void aFilterNoEntryPassesHandsOverNothing()
    {
        Fixture f;
        QVERIFY(f.paste(u"2024-05-01T10:00:00Z INFO started\n2024-05-01T10:00:04Z INFO finished\n"_s));
        f.session.setLogFilter(levels(u"Error"_s));
        // Empty text is right here: falling back to the whole log would hand over entries the user
        // had filtered out.
        QCOMPARE(f.session.aiHandoffSource(), QString());
    }

    void aReportWithoutEntriesHandsOverTheInput()
    {
        Fixture f;
        const QString json = u"{\"level\": \"error\", \"message\": \"boom\"}"_s;
        QVERIFY(f.paste(json));
        // JSON has no log entries, so the filter has nothing to act on and is ignored, even though
        // the text mentions a level.
        f.session.setLogFilter(levels(u"Error"_s));
        QCOMPARE(f.session.aiHandoffSource(), json);
    }

    void atMostTenThousandLines_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("handed");
        QTest::newRow("10,000 lines, no final feed") << lines(10'000, false) << lines(10'000, false);
        // The cut falls right after the 10,000th line, so the closing line feed goes as well.
        QTest::newRow("10,000 lines, a final feed") << lines(10'000, true) << lines(10'000, false);
        QTest::newRow("12,000 lines") << lines(12'000, true) << lines(10'000, false);
    }
    void atMostTenThousandLines()
    {
        QFETCH(QString, input);
        QFETCH(QString, handed);
        Fixture f;
        f.session.replaceContent(input, std::nullopt);
        QCOMPARE(f.session.aiHandoffSource(), handed);
    }

    void aLongFilteredLogIsCutToo()
    {
        QString log;
        for (int i = 0; i < 12'000; ++i)
            log += u"2024-05-01T10:00:00Z ERROR failure number "_s + QString::number(i) + u'\n';
        Fixture f;
        QVERIFY(f.paste(log));
        f.session.setLogFilter(levels(u"Error"_s));
        const QString handed = f.session.aiHandoffSource();
        // Entries count from 0, so the 10,000th is number 9999, and 10,000 lines need 9,999 line
        // feeds between them.
        QCOMPARE(handed.count(u'\n'), 9'999);
        QVERIFY(handed.endsWith(u"failure number 9999"_s));
    }
};

QTEST_MAIN(TestPasteSessionAIHandoff)
#include "tst_PasteSessionAIHandoff.moc"
