/*
 * Runs a fixed set of inspectors on many threads at once and compares each outcome with one worked
 * out beforehand on the test's own thread. State shared between calls that is not guarded would
 * show as a differing text or a crash. The inspectors' results are joined into a single string, so
 * one comparison per task is enough.
 */
#include "Engines/Color/CSSColorValue.h"
#include "Engines/CSV/CSVInspector.h"
#include "Engines/Cron/CronSchedule.h"
#include "Engines/Env/EnvDocument.h"
#include "Engines/Paste/HTTPMessageInspector.h"
#include "Engines/Network/IPCIDRInspector.h"
#include "Engines/Markdown/MarkdownDocument.h"

#include <QMutex>
#include <QTest>
#include <QThreadPool>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Everything the inspectors make of a fixed set of inputs, as one comparable text.
QString inspectEverything()
{
    QStringList out;
    const auto http = httpMessageReport(u"POST /a?x=1 HTTP/1.1\nHost: h\n\n{\"k\":[1,2]}"_s);
    out.append(http ? http->sections.last().resolvedCopyText() : http.error().message);
    // This and several later results are dereferenced unchecked, so the inputs must stay ones
    // their parsers accept.
    out.append(ipCIDRReport(u"2001:db8::1/64"_s)->summary);
    out.append(csvSections(u"a,b\n1,2\n"_s)->sections.first().resolvedCopyText());
    out.append(EnvDocument::render(EnvDocument::parse(u"A=1\nTOKEN=x"_s), EnvRenderFormat::yaml, false));
    out.append(CSSColorValue::fromFunctional(u"hsl(210 50% 40%)")->hexText());
    const auto cron = CronSchedule::parse(u"*/15 9-17 * * MON-FRI"_s);
    out.append(cron->summary());
    // Starts on a Friday at 16:50, so the four runs are 17:00, 17:15, 17:30 and 17:45 in New York.
    // They are written in UTC, the first as 22:00.
    for (const QDateTime &run : cron->nextRuns(QDateTime(QDate(2026, 3, 6), QTime(16, 50), QTimeZone("America/New_York")),
                                               4, QTimeZone("America/New_York")))
        out.append(run.toUTC().toString(Qt::ISODate));
    out.append(QString::number(MarkdownDocument(u"# T\n\n- a\n- b\n\n| x | y |\n|---|---|\n| 1 | 2 |"_s).blocks.size()));
    out.append(looksLikeMarkdown(u"# Notes\nSome prose."_s) ? u"md"_s : u"text"_s);
    return out.join(u'\n');
}

} // namespace

class tst_InspectionThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameResultsOnWorkerThreads();
};

void tst_InspectionThreads::sameResultsOnWorkerThreads()
{
    const QString expected = inspectEverything();
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    QMutex mutex;
    QStringList results;
    for (int task = 0; task < 64; ++task) {
        pool.start([&] {
            const QString result = inspectEverything();
            // The lock covers the shared list alone. Taken before the inspection, it would make
            // the tasks run one after another and defeat the test.
            QMutexLocker lock(&mutex);
            results.append(result);
        });
    }
    // The tasks refer to the mutex and the list on this stack frame, so they must finish before
    // either is read or goes away.
    pool.waitForDone();
    QCOMPARE(results.size(), 64);
    for (const QString &result : std::as_const(results))
        QCOMPARE(result, expected);
}

QTEST_GUILESS_MAIN(tst_InspectionThreads)
#include "tst_InspectionThreads.moc"
