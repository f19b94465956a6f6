/*
 * Drives the explanation panel through its public calls and its named child widgets and checks
 * what a user would see while it waits, streams, ends, fails, is stopped or is tried again. In the
 * cases on a hand-driven provider, the test decides when status lines, partial text and the final
 * outcome arrive. Callbacks are called directly on the GUI thread, so their effect is compared at
 * once, while a finished run reaches the view through its future and has to be waited for with the
 * QTRY macros. The loopback case and the last one use a real provider instead, so they depend on
 * longer timeouts. Child widgets are found by object name, which makes those names part of what
 * the tests hold fixed.
 */
#include "../../HostPlatform/LocalModel/LocalModelTestSupport.h"
#include "../AIMarkdownView/RecordingClipboard.h"

#include "DesignSystem/LibraryButton.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "WorkspaceFeature/AIMarkdownView/AIMarkdownView.h"
#include "Engines/AI/Paste/AppleInspectionAIProvider.h"
#include "Engines/AI/Paste/InspectionAISessionPool.h"
#include "WorkspaceFeature/InspectionAIButton/InspectionAIExplanationView.h"

#include <QFile>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QApplication>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

namespace {

// Answers each call with a promise the test finishes by hand.
class HandProvider final : public InspectionAIProvider
{
public:
    // One call of answer(), seen from the provider's side. QPromise can only be moved, so the
    // shared pointer is what lets a Run be copied inside the list. A promise destroyed unfinished
    // cancels its future, so runs a case leaves open end when the last owner of the promise goes.
    struct Run
    {
        std::shared_ptr<QPromise<InspectionAIOutcome>> promise;
        InspectionAICallbacks callbacks;
        HostPlatform::CancellationToken cancellation;
        // The result must go in before finish(), because QPromise ignores results added to a
        // finished future. For the same reason a second call on one run changes nothing.
        void finish(InspectionAIOutcome outcome)
        {
            promise->addResult(std::move(outcome));
            promise->finish();
        }
    };
    QList<Run> runs;

    QFuture<InspectionAIOutcome> answer(const InspectionAIRequest &, InspectionAICallbacks callbacks,
                                        HostPlatform::CancellationToken cancellation) override
    {
        auto promise = std::make_shared<QPromise<InspectionAIOutcome>>();
        promise->start();
        // Runs are kept in call order, so runs[0] is the first attempt and runs.last() the newest,
        // whichever view asked for it. Appending can move the list's storage, so tests index anew
        // after a retry instead of keeping a reference.
        runs.append({promise, std::move(callbacks), cancellation});
        return promise->future();
    }
};

// Leaves the action, question and display title at their defaults; cases that depend on one of
// them set it on the returned copy.
InspectionAIRequest explainRequest()
{
    InspectionAIRequest request;
    request.source = u"ValueError: bad"_s;
    request.format = u"Logs"_s;
    return request;
}

// Opens the file afresh on each call, so a polling caller sees lines written since the last look.
// A log that can't be opened yet reads as empty, which a poll simply takes as "not there yet".
QString logged(const QString &file)
{
    QFile log(file);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Asks isVisibleTo(&view) rather than isVisible(), so a title counts when nothing between it and
// the view hides it, even if the view itself is not on screen. Titles come in the order of the
// child tree, and callers compare them as an ordered list.
QStringList visibleTitles(const QWidget &view)
{
    QStringList titles;
    for (const QLabel *label : view.findChildren<QLabel *>(u"inspect.explain.sectionTitle"_s))
        if (label->isVisibleTo(&view))
            titles.append(label->text());
    return titles;
}

} // namespace

class InspectionAIExplanationViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows pin down how an answer is split: a line is a heading only when it matches a known
    // title exactly, and the body runs up to the next heading.
    void sections_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QList<InspectionAISection>>("expected");
        QTest::newRow("answer only") << u"Answer\nIt failed."_s
                                     << QList<InspectionAISection>{{u"Answer"_s, u"It failed."_s}};
        // Text ahead of the first heading becomes a section with an empty title. The two spaces
        // before "y = 2" must survive, since in code the indentation carries meaning.
        QTest::newRow("prose, code, missing")
            << u"Intro\nSuggested code\nx = 1\n  y = 2\nMissing context\n• logs"_s
            << QList<InspectionAISection>{{QString(), u"Intro"_s},
                                          {u"Suggested code"_s, u"x = 1\n  y = 2"_s},
                                          {u"Missing context"_s, u"• logs"_s}};
        // "Answer " with a trailing space and "answer" in lower case both miss the exact match, so
        // all three lines stay together as one untitled section.
        QTest::newRow("near headings") << u"Answer \nanswer\ntext"_s
                                       << QList<InspectionAISection>{{QString(), u"Answer \nanswer\ntext"_s}};
        // "What happened" is followed straight by another heading, so it has no body and yields no
        // section at all; only "Likely cause" is left.
        QTest::newRow("empty heading") << u"What happened\nLikely cause\nbad input"_s
                                       << QList<InspectionAISection>{{u"Likely cause"_s, u"bad input"_s}};
        // A repeated heading opens a new section each time; the bodies "a" and "b" are not merged.
        QTest::newRow("twice") << u"Answer\na\nAnswer\nb"_s
                               << QList<InspectionAISection>{{u"Answer"_s, u"a"_s}, {u"Answer"_s, u"b"_s}};
        // The carriage return before the line feed must not count as part of the line, or
        // "Answer\r" would miss the heading that the "near headings" row shows to be matched
        // exactly.
        QTest::newRow("crlf") << u"Answer\r\nok"_s << QList<InspectionAISection>{{u"Answer"_s, u"ok"_s}};
    }
    void sections()
    {
        QFETCH(QString, answer);
        QTEST(inspectionAISections(answer), "expected");
    }

    void headerTitles_data()
    {
        QTest::addColumn<InspectionAIAction>("action");
        QTest::addColumn<QString>("title");
        QTest::newRow("explain") << InspectionAIAction::explain << u"Explain"_s;
        QTest::newRow("rootCause") << InspectionAIAction::rootCause << u"Why did this fail?"_s;
        QTest::newRow("suggestFix") << InspectionAIAction::suggestFix << u"Suggest a code fix"_s;
        QTest::newRow("writeTest") << InspectionAIAction::writeTest << u"Write a test that reproduces it"_s;
        QTest::newRow("nextChecks") << InspectionAIAction::nextChecks << u"What should I check next?"_s;
        QTest::newRow("timeline") << InspectionAIAction::timeline << u"Build an incident timeline"_s;
        QTest::newRow("summarizeErrors") << InspectionAIAction::summarizeErrors << u"Summarise all errors in this log"_s;
        QTest::newRow("question") << InspectionAIAction::question << u"Answer"_s;
        QTest::newRow("draftCode") << InspectionAIAction::draftCode << u"Suggested code"_s;
    }
    // Checks the title twice per action: first with no display title, where the action decides,
    // then with "Mine" set, which wins over whichever action the row holds.
    void headerTitles()
    {
        QFETCH(InspectionAIAction, action);
        InspectionAIRequest request = explainRequest();
        request.action = action;
        QTEST(InspectionAIExplanationView::headerTitle(request), "title");
        request.displayTitle = u"Mine"_s;
        QCOMPARE(InspectionAIExplanationView::headerTitle(request), u"Mine"_s);
    }

    void waitingStreamingAnswered()
    {
        auto provider = std::make_shared<HandProvider>();
        RecordingClipboard clipboard;
        QWidget window;
        // Set on the parent before the view is made, so that what the view copies lands in the
        // recorder, where the test can read it. The window is declared last and is therefore
        // destroyed first, taking the view with it while clipboard and provider still exist.
        DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::QelClipboardKey>(&window, &clipboard);
        auto *view = new InspectionAIExplanationView(explainRequest(), provider, &window);
        window.show();
        QCOMPARE(provider->runs.size(), 1);
        auto *action = view->findChild<QPushButton *>(u"inspect.explain.action"_s);
        auto *copy = view->findChild<QPushButton *>(u"inspect.explain.copy"_s);
        auto *regenerate = view->findChild<DesignSystem::LibraryButton *>(u"inspect.explain.regenerate"_s);
        QVERIFY(view->isLoading());
        QCOMPARE(view->progress(), u"Preparing explanation…"_s);
        QVERIFY(view->findChild<QWidget *>(u"inspect.explain.progress"_s)->isVisible());
        QCOMPARE(action->text(), u"Cancel"_s);
        QVERIFY(!copy->isVisible());
        QVERIFY(!regenerate->isVisible());

        provider->runs[0].callbacks.onStatus(u"Writing explanation…"_s);
        QCOMPARE(view->progress(), u"Writing explanation…"_s);
        // The first partial text swaps the progress row for the response, and the unfinished
        // section already shows its title.
        provider->runs[0].callbacks.onPartial(u"What happened\nint() got"_s);
        QVERIFY(!view->findChild<QWidget *>(u"inspect.explain.progress"_s)->isVisible());
        QVERIFY(view->findChild<QWidget *>(u"inspect.explain.response"_s)->isVisible());
        QCOMPARE(visibleTitles(*view), QStringList{u"What happened"_s});
        QVERIFY(copy->isVisible());
        // Copying works in mid-stream and takes the raw text, heading line included, not only the
        // body that is shown under the title.
        copy->click();
        QCOMPARE(clipboard.text, std::optional<QString>(u"What happened\nint() got"_s));
        QCOMPARE(copy->text(), u"Copied"_s);

        // The provider's text ends with the cut-off marker here; the response compared below must
        // come out without it.
        provider->runs[0].finish(u"What happened\nint() got letters.\n\nSuggested code\nint(x)\n\nAnswer\nok"_s + cutOffMarker);
        QTRY_VERIFY(!view->isLoading());
        QCOMPARE(view->response(), u"What happened\nint() got letters.\n\nSuggested code\nint(x)\n\nAnswer\nok"_s);
        // The last section is headed "Answer", yet that title is not among the visible ones,
        // although the response text keeps the line.
        QCOMPARE(visibleTitles(*view), (QStringList{u"What happened"_s, u"Suggested code"_s}));
        QVERIFY(regenerate->isVisible());
        QCOMPARE(action->text(), u"Try again"_s);
        // The code section has its own copy button, which takes just the body: "int(x)" without
        // the heading or the blank line after it.
        view->findChild<DesignSystem::LibraryButton *>(u"inspect.explain.copyCode"_s)->click();
        QCOMPARE(clipboard.text, std::optional<QString>(u"int(x)"_s));
    }

    // Before any text a failure is one sentence; after some, the text stays with a line saying
    // it is incomplete (or stopped), and Try again is offered either way.
    void failuresAreOneSentence_data()
    {
        QTest::addColumn<int>("kind"); // 0 own sentence, 1 layer error, 2 cancelled, 3 connection cut
        QTest::addColumn<QString>("partial");
        // At most one of issue and mark is filled per row. With no text the failure is an issue in
        // place of the answer; with text it becomes a mark beside the answer. Cancelling before
        // any text leaves both empty, as there is nothing to report.
        QTest::addColumn<QString>("issue");
        QTest::addColumn<QString>("mark");
        QTest::newRow("own") << 0 << QString() << u"Enter a question about this error."_s << QString();
        QTest::newRow("other") << 1 << QString() << u"The local model could not answer: x. Try again."_s << QString();
        QTest::newRow("cancelled") << 2 << QString() << QString() << QString();
        // The same reason is worded in two ways: as a full sentence with "Try again." when nothing
        // came, and as the end of "This answer is incomplete: ..." when text did.
        QTest::newRow("cut") << 3 << QString()
                             << u"The answer did not come through: the server closed the connection early. Try again."_s
                             << QString();
        QTest::newRow("own after text") << 0 << u"partial"_s << QString()
                                        << u"This answer is incomplete. Enter a question about this error."_s;
        // The layer's own detail "x", which the "other" row shows to the user, is left out once
        // there is text to keep.
        QTest::newRow("other after text") << 1 << u"partial"_s << QString() << u"This answer is incomplete."_s;
        QTest::newRow("cancelled after text") << 2 << u"partial"_s << QString()
                                              << u"This answer was stopped before its end."_s;
        QTest::newRow("cut after text") << 3 << u"partial"_s << QString()
                                        << u"This answer is incomplete: the server closed the connection early."_s;
    }
    void failuresAreOneSentence()
    {
        QFETCH(int, kind);
        QFETCH(QString, partial);
        QFETCH(QString, issue);
        QFETCH(QString, mark);
        auto provider = std::make_shared<HandProvider>();
        InspectionAIExplanationView view(explainRequest(), provider);
        view.show();
        if (!partial.isEmpty())
            provider->runs[0].callbacks.onPartial(partial);
        // The failure type holds either of two error types, so each branch wraps its error
        // explicitly; without that the conditional expression would have no common type.
        const InspectionAIFailure failure =
            kind == 0   ? InspectionAIFailure(InspectionAIError::unavailable(u"Enter a question about this error."_s))
            : kind == 1 ? InspectionAIFailure(HostPlatform::LocalModelError::generation(u"x"_s))
            : kind == 2 ? InspectionAIFailure(HostPlatform::LocalModelError::cancelled())
                        : InspectionAIFailure(HostPlatform::LocalModelError::interrupted(u"the server closed the connection early"_s));
        provider->runs[0].finish(std::unexpected(failure));
        QTRY_VERIFY(!view.isLoading());
        // value_or folds "no issue" and "empty issue" into one, so a row can expect either with a
        // plain QString(). The mark is compared in the same way.
        QCOMPARE(view.issue().value_or(QString()), issue);
        QCOMPARE(view.mark().value_or(QString()), mark);
        QCOMPARE(view.response(), partial);
        QCOMPARE(view.findChild<QLabel *>(u"inspect.explain.issue"_s)->isVisible(), !issue.isEmpty());
        QCOMPARE(view.findChild<QLabel *>(u"inspect.explain.mark"_s)->isVisible(), !mark.isEmpty());
        // The response area gives way only to an issue. In the "cancelled" row there is no issue,
        // so the area is shown although it holds no text.
        QCOMPARE(view.findChild<QWidget *>(u"inspect.explain.response"_s)->isVisible(), issue.isEmpty());
        QCOMPARE(view.findChild<QPushButton *>(u"inspect.explain.action"_s)->text(), u"Try again"_s);
    }

    // What came of an answer cut or stopped mid-way shows as sound Markdown, with its mark.
    void aCutAnswerShowsNoHalfWrittenMarkdown_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("partial");
        QTest::addColumn<QString>("shown");
        // A lone "##" at the end is a heading that was still being written, so it goes together
        // with the blank line before it.
        QTest::newRow("cut at a heading") << false << u"Answer\nThe cause.\n\n##"_s << u"Answer\nThe cause."_s;
        // The fence opened by "```sh" has no end yet, so a closing "```" is added on a line of its
        // own; otherwise whatever followed would be drawn as code.
        QTest::newRow("stopped in code") << true << u"Answer\nRun:\n```sh\nls"_s << u"Answer\nRun:\n```sh\nls\n```"_s;
    }
    void aCutAnswerShowsNoHalfWrittenMarkdown()
    {
        QFETCH(bool, stopped);
        QFETCH(QString, partial);
        auto provider = std::make_shared<HandProvider>();
        InspectionAIExplanationView view(explainRequest(), provider);
        view.show();
        provider->runs[0].callbacks.onPartial(partial);
        if (stopped)
            view.findChild<QPushButton *>(u"inspect.explain.action"_s)->click(); // no close action: Cancel stops
        // The hand-driven run does not watch its token, so after Cancel the test still has to end
        // it, with the error a cancelled run would give.
        provider->runs[0].finish(std::unexpected(
            stopped ? HostPlatform::LocalModelError::cancelled()
                    : HostPlatform::LocalModelError::interrupted(u"the server closed the connection early"_s)));
        QTRY_VERIFY(!view.isLoading());
        QTEST(view.response(), "shown");
        QVERIFY(view.mark().has_value());
    }

    // Embedded in a host that scrolls, with more below it, the panel keeps Cancel in view as
    // the answer grows, until the user scrolls away to read.
    void followsTheAnswerInItsHost()
    {
        auto provider = std::make_shared<HandProvider>();
        QScrollArea host;
        host.setWidgetResizable(true);
        host.resize(420, 300);
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        auto *view = new InspectionAIExplanationView(explainRequest(), provider, column);
        layout->addWidget(view);
        auto *below = new QWidget(column);
        // The 800 pixels below the panel give the host room to scroll from the start. They also
        // mean that scrolling to the very end would push Cancel out of view, so following the
        // answer has to aim at the button itself.
        below->setFixedHeight(800);
        layout->addWidget(below);
        host.setWidget(column);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *cancel = view->findChild<QPushButton *>(u"inspect.explain.action"_s);
        // Maps the button into viewport coordinates, where the visible area starts at (0, 0)
        // whatever the scroll position. The whole button has to fit inside; a partly hidden one
        // does not count.
        const auto cancelInView = [&] {
            const QRect shown(cancel->mapTo(host.viewport(), QPoint(0, 0)), cancel->size());
            return host.viewport()->rect().contains(shown);
        };
        QString text = u"Answer\n"_s;
        // Each partial carries the whole text so far, not just what was added. After grow(10) and
        // grow(30) the view is given 40 list lines under the heading, with the numbers starting
        // again at 0 in the second batch.
        const auto grow = [&](int lines) {
            for (int i = 0; i < lines; ++i)
                text += u"- line "_s + QString::number(i) + u'\n';
            provider->runs[0].callbacks.onPartial(text);
        };
        grow(10);
        QTRY_VERIFY(cancelInView());
        grow(30);
        QTRY_VERIFY(host.verticalScrollBar()->value() > 0);
        QTRY_VERIFY(cancelInView());
        QCOMPARE(cancel->text(), u"Cancel"_s);

        // The user goes back up to read with the wheel.
        QWheelEvent up(QPointF(100, 100), host.viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // 120 is one wheel notch in Qt's units. The loop stops at the top or after 20 notches, and
        // the assignment after it makes the position exactly 0 however far a notch scrolls, so
        // that the later comparison can be exact.
        for (int i = 0; i < 20 && host.verticalScrollBar()->value() > 0; ++i)
            QApplication::sendEvent(host.viewport(), &up);
        host.verticalScrollBar()->setValue(0);
        QVERIFY(!cancelInView());
        grow(30);
        // This checks that something does not happen, so it needs a fixed wait: a QTRY comparison
        // would pass at once, before a deferred scroll had its chance to run.
        QTest::qWait(50);
        QCOMPARE(host.verticalScrollBar()->value(), 0);
        provider->runs[0].finish(text);
        QTRY_VERIFY(!view->isLoading());
    }

    // Opened low in its host, the panel brings Cancel into view at once, before any text came.
    void cancelIsInViewBeforeTheFirstWords()
    {
        auto provider = std::make_shared<HandProvider>();
        QScrollArea host;
        host.setWidgetResizable(true);
        host.resize(420, 260);
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        auto *above = new QWidget(column);
        // 180 of the host's 260 pixels are taken before the panel starts, which leaves it about 80
        // less the margins. Cancel sits low enough that the panel has to scroll to show it.
        above->setFixedHeight(180);
        layout->addWidget(above);
        auto *view = new InspectionAIExplanationView(explainRequest(), provider, column);
        layout->addWidget(view);
        auto *below = new QWidget(column);
        below->setFixedHeight(800);
        layout->addWidget(below);
        host.setWidget(column);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *cancel = view->findChild<QPushButton *>(u"inspect.explain.action"_s);
        QCOMPARE(cancel->text(), u"Cancel"_s);
        QVERIFY(provider->runs.size() == 1 && view->isLoading());
        // No partial text has been sent at this point, so the scrolling can only come from the
        // panel being opened, not from an answer growing.
        QTRY_VERIFY(host.viewport()->rect().contains(QRect(cancel->mapTo(host.viewport(), QPoint(0, 0)), cancel->size())));
        provider->runs[0].finish(u"Done."_s);
        QTRY_VERIFY(!view->isLoading());
    }

    void tryAgainStartsAFreshRunAndIgnoresTheOldOne()
    {
        auto provider = std::make_shared<HandProvider>();
        InspectionAIExplanationView view(explainRequest(), provider);
        view.show();
        provider->runs[0].finish(std::unexpected(InspectionAIError::contextExceeded()));
        QTRY_VERIFY(view.issue().has_value());
        // Copies while the failure is showing, so that the check further down can tell that a new
        // attempt starts without any "Copied" state left over.
        view.copyAnswer();
        view.findChild<QPushButton *>(u"inspect.explain.action"_s)->click(); // Try again
        QCOMPARE(provider->runs.size(), 2);
        QVERIFY(view.isLoading());
        QVERIFY(!view.issue());
        QVERIFY(!view.isCopied());
        QCOMPARE(view.progress(), u"Preparing explanation…"_s);

        view.retry(); // a third attempt while the second still runs
        // A retry cancels the attempt it replaces, but the old run can still deliver: its late
        // partial and its final answer are sent next and must both be dropped.
        QVERIFY(provider->runs[1].cancellation.isCancelled());
        provider->runs[1].callbacks.onPartial(u"stale"_s);
        provider->runs[1].finish(u"stale answer"_s);
        // Gives the stale result time to travel through the event loop. Without the wait the
        // checks after it could pass merely because the result had not arrived yet.
        QTest::qWait(20);
        QVERIFY(view.isLoading());
        QCOMPARE(view.response(), QString());
        provider->runs[2].finish(u"Answer\nfresh"_s);
        QTRY_COMPARE(view.response(), u"Answer\nfresh"_s);
    }

    void cancelAndClose()
    {
        auto provider = std::make_shared<HandProvider>();
        int closed = 0;
        InspectionAIExplanationView view(explainRequest(), provider);
        // With a close action set, both Cancel and the close button cancel the run and then call
        // it, which is why the counter stands at 2 after one click on each.
        view.setOnClose([&] { ++closed; });
        view.show();
        view.findChild<QPushButton *>(u"inspect.explain.action"_s)->click(); // Cancel
        QVERIFY(provider->runs.last().cancellation.isCancelled()); // the host only hides the view
        view.retry();
        view.findChild<DesignSystem::LibraryButton *>(u"inspect.explain.close"_s)->click();
        QVERIFY(provider->runs.last().cancellation.isCancelled());
        QCOMPARE(closed, 2);

        // Without a close action an embedded panel stops its run and keeps what streamed in.
        InspectionAIExplanationView bare(explainRequest(), provider);
        // The same provider serves all three views of this case, so from here runs.last() belongs
        // to this one.
        bare.show();
        provider->runs.last().callbacks.onPartial(u"Answer\nhalf"_s);
        bare.findChild<QPushButton *>(u"inspect.explain.action"_s)->click();
        QVERIFY(provider->runs.last().cancellation.isCancelled());
        provider->runs.last().finish(std::unexpected(HostPlatform::LocalModelError::cancelled()));
        QTRY_VERIFY(!bare.isLoading());
        QCOMPARE(bare.response(), u"Answer\nhalf"_s);
        QVERIFY(!bare.issue());
        QCOMPARE(bare.mark(), std::optional(u"This answer was stopped before its end."_s));

        // The window closing (Quick Paste hiding its panel) ends the run; the text stays.
        QWidget window;
        auto *hosted = new InspectionAIExplanationView(explainRequest(), provider, &window);
        window.show();
        provider->runs.last().callbacks.onPartial(u"Answer\nsome"_s);
        // The run is not finished by hand after this: hiding the window must cancel it and set the
        // mark by itself, so both are compared at once.
        window.hide();
        QVERIFY(provider->runs.last().cancellation.isCancelled());
        QCOMPARE(hosted->mark(), std::optional(u"This answer was stopped before its end."_s));
    }

    // A question answered by the loopback test server, as Quick Paste hosts the view (Cancel
    // hides it): Cancel closes the stream at the server within a second, and a server that
    // dies mid-answer leaves the text that came, marked incomplete, with Try again.
    void overTheLoopbackServer_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("Cancel while it streams") << u"hold"_s;
        QTest::newRow("the server dies") << u"die"_s;
    }
    void overTheLoopbackServer()
    {
        QFETCH(QString, mode);
        // Declared before the server, so it is destroyed after it and the log's folder outlasts
        // the process writing there. In the same way the view, declared last, goes before the
        // provider, the pool and the model setup.
        QTemporaryDir folder;
        const QString log = folder.filePath(u"server.log"_s);
        LocalModelTesting::TestServer server;
        if (!server.start(mode, {}, {u"--log"_s, log}))
            QSKIP("the loopback test server needs node");
        LocalModelTesting::ModelSetup setup = LocalModelTesting::makeSetup(
            folder.filePath(u"defaults.conf"_s), folder.filePath(u"data"_s), {},
            {{QLatin1StringView(HostPlatform::LocalModelSettings::serverURL), server.url()}});
        QCOMPARE(LocalModelTesting::settledReason(*setup.model), std::nullopt);
        InspectionAISessionPool pool(*setup.model);
        auto provider = std::make_shared<AppleInspectionAIProvider>(InspectionAIModel::layer(*setup.model, pool));
        InspectionAIRequest request = explainRequest();
        request.action = InspectionAIAction::question;
        request.question = u"What went wrong here?"_s;
        int hidden = 0;
        InspectionAIExplanationView view(request, provider);
        view.setOnClose([&] { ++hidden; });
        view.show();
        // Also stops waiting when the run has ended, because in "die" mode the server may be gone
        // before a poll catches the text while it is still loading.
        QTRY_VERIFY_WITH_TIMEOUT(view.response().startsWith(u"Here are the"_s) || !view.isLoading(), 20'000);
        auto *action = view.findChild<QPushButton *>(u"inspect.explain.action"_s);
        if (mode == u"hold") {
            QVERIFY(view.isLoading());
            action->click();
            QCOMPARE(hidden, 1);
            QTRY_VERIFY_WITH_TIMEOUT(logged(log).contains(u"closed by client"_s), 1000);
            QTRY_VERIFY(!view.isLoading()); // the run has let go of the model before it goes
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!view.isLoading(), 20'000);
        QVERIFY(logged(log).contains(u"died"_s));
        // The trailing space belongs to what was streamed; keeping an interrupted answer must not
        // trim it.
        QCOMPARE(view.response(), u"Here are the "_s);
        QVERIFY(!view.issue());
        QCOMPARE(view.mark(), std::optional(u"This answer is incomplete: the server closed the connection early."_s));
        QVERIFY(view.findChild<QWidget *>(u"inspect.explain.response"_s)->isVisible());
        QCOMPARE(action->text(), u"Try again"_s);
    }

    void standaloneIs400Wide()
    {
        auto provider = std::make_shared<HandProvider>();
        InspectionAIExplanationView view(explainRequest(), provider);
        view.setEmbedded(false);
        view.show();
        QCOMPARE(view.width(), 400);
        // 200 lines are far more than fit in 360 pixels, so the height limit below is really
        // reached.
        provider->runs[0].finish(u"Answer\n"_s + u"line\n"_s.repeated(200));
        QTRY_VERIFY(!view.isLoading());
        QVERIFY(!view.findChild<DesignSystem::LibraryButton *>(u"inspect.explain.regenerate"_s)->isVisible());
        // The response is the widget inside a scroll area: its parent is the viewport and the
        // viewport's parent the area itself, hence two steps up. Another layer between them would
        // make this measure the wrong widget.
        const auto *scroll = view.findChild<QWidget *>(u"inspect.explain.response"_s)->parentWidget()->parentWidget();
        QVERIFY(scroll->height() <= 360);
    }

    void realProviderWithoutAModelSaysWhy()
    {
        // No model is set up in the test environment: the run ends in the gate's sentence.
        InspectionAIExplanationView view(explainRequest());
        view.show();
        // No provider is passed, so the view supplies its own and the run ends in its own time;
        // the limit is generous for that reason.
        QTRY_VERIFY_WITH_TIMEOUT(!view.isLoading(), 20'000);
        QVERIFY(view.issue().has_value());
        QVERIFY(!view.issue()->isEmpty());
    }
};

// Builds main() with a QApplication, which widgets need. The include after it brings in the
// meta-object code for the Q_OBJECT class above, which has to be compiled here because the class
// is declared in a source file.
QTEST_MAIN(InspectionAIExplanationViewTest)
#include "tst_inspectionaiexplanationview.moc"
