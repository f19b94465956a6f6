/*
 * Checks the mark that tells which item was copied last, and the shortening of long text for
 * display. A copy goes to a fake clipboard, sets the mark and starts a delay after which the mark
 * is cleared; another copy starts that delay again. The timing tests run against the real clock,
 * so they leave margins for a slow machine.
 */
#include "ScreenKit/QelCopyFlash.h"

#include "AppContracts/ClipboardService.h"
#include "Support/FakeClipboard.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using namespace DesktopWorkspace;

namespace {
} // namespace

class TestQelCopyFlash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The count in the shortened text is grouped by locale. Fixing the default makes 12345 read
    // 12,345 on any machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void markClearsAfterTheDelayOfTheLatestCopy()
    {
        FakeClipboard clipboard;
        clipboard.text = QStringLiteral("old contents");
        QelCopyFlash flash(clipboard);
        // Attached before the first copy, so that copy's signal is counted as well. The next test
        // attaches its spy after the first copy, to see whether the second one signals.
        QSignalSpy changed(&flash, &QelCopyFlash::copiedChanged);

        QElapsedTimer clock;
        clock.start();
        flash.copy(3, QStringLiteral("three"));
        QCOMPARE(flash.copied(), std::optional<int>(3));
        QCOMPARE(clipboard.text, std::optional<QString>(QStringLiteral("three")));

        QTest::qWait(500);
        flash.copy(5, QStringLiteral("five"));
        const qint64 secondCopy = clock.elapsed();
        QCOMPARE(flash.copied(), std::optional<int>(5));

        // The first copy's 1.2 seconds pass: the mark stays on 5 and never goes back to 3.
        QTest::qWait(900);
        if (clock.elapsed() - secondCopy < QelCopyFlash::resetDelayMs - 50) // unless the machine stalled
            QCOMPARE(flash.copied(), std::optional<int>(5));
        QVERIFY(flash.copied() != std::optional<int>(3));
        QTRY_COMPARE_WITH_TIMEOUT(flash.copied(), std::optional<int>(), 2000);
        // The lower bound shows that the delay ran from the second copy; the 20 ms allow for a
        // timer that fires slightly early.
        QVERIFY(clock.elapsed() - secondCopy >= QelCopyFlash::resetDelayMs - 20);
        QCOMPARE(changed.size(), 3); // 3, then 5, then nothing
    }

    void copyingTheSameItemAgainRestartsQuietly()
    {
        FakeClipboard clipboard;
        QelCopyFlash flash(clipboard);
        flash.copy(1, QStringLiteral("a"));
        QSignalSpy changed(&flash, &QelCopyFlash::copiedChanged);
        QTest::qWait(700);
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        flash.copy(1, QStringLiteral("a"));
        QCOMPARE(changed.size(), 0);
        // The mark does not change, so there is no signal, but the text is still written to the
        // clipboard a second time.
        QCOMPARE(clipboard.writes, 2);
        QTest::qWait(700); // 1.4 s after the first copy, 0.7 s after the second
        if (sinceSecond.elapsed() < QelCopyFlash::resetDelayMs - 50)
            QCOMPARE(flash.copied(), std::optional<int>(1));
        QTRY_COMPARE_WITH_TIMEOUT(flash.copied(), std::optional<int>(), 2000);
    }

    void aDiscardedFlashNeverFires()
    {
        FakeClipboard clipboard;
        auto *flash = new QelCopyFlash(clipboard);
        flash->copy(1, QStringLiteral("x"));
        // Deleted while its delay is still running. The wait below outlasts the delay, so a timer
        // left behind would fire within this test.
        delete flash;
        QTest::qWait(1300); // nothing left to touch the deleted object
    }

    void truncation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        const QString suffix = QStringLiteral(" more characters. Copy gets all of it.");
        QTest::addRow("fits exactly") << QStringLiteral("abcd") << 4 << QStringLiteral("abcd");
        // Four characters are kept and the fifth is counted as the rest.
        QTest::addRow("one over") << QStringLiteral("abcde") << 4 << QStringLiteral("abcd\n\u2026 1") + suffix;
        QTest::addRow("empty") << QString() << 0 << QString();
        QTest::addRow("grouped count")
            << QString(12'345 + 10, u'x') << 10 << QString(10, u'x') + QStringLiteral("\n\u2026 12,345") + suffix;
        // The limit falls between the two halves of a surrogate pair: the cut comes before it.
        QTest::addRow("surrogate pair") << QStringLiteral("ab\U0001F600cd") << 3
                                        << QStringLiteral("ab\n\u2026 4") + suffix;
        // The accent is a unit of its own after the e. A cut at 2 would part them, so it moves
        // back to 1 and leaves 3 units.
        QTest::addRow("combining mark") << QStringLiteral("ae\u0301z") << 2 << QStringLiteral("a\n\u2026 3") + suffix;
    }

    void truncation()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(truncatedForDisplay(text, limit), expected);
    }
};

QTEST_MAIN(TestQelCopyFlash)
#include "tst_qelcopyflash.moc"
