/*
 * Drives the Ask AI panel and its parts as widgets, with no model behind them. The panel's chat
 * sends its requests to a ManualStream, which records each call, and the test then plays the model
 * by pushing partial texts, an end or a failure. A new input is first turned into a context on the
 * global thread pool; until that is done the panel is not ready, shows no chips and sends nothing,
 * so the tests wait for isReady() before they ask. Settings, stream and close counter are renewed
 * before each test, and the panel is destroyed after it.
 */
#include "Engines/AI/QelAISuggestions.h"
#include "DesktopWorkspace/AskAI/QelAskAIComposer.h"
#include "DesktopWorkspace/AskAI/QelAskAIMessageList.h"
#include "DesktopWorkspace/AskAI/QelAskAIPanel.h"
#include "DesktopWorkspace/AskAI/QelAskAISettingsView.h"
#include "ScreenKit/QelMarkdown.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStallHint.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "HostPlatform/UserDefaults.h"
#include "ManualChatStream.h"

#include <QAbstractButton>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPromise>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QPushButton>
#include <QTest>

using namespace DesktopWorkspace;
using Source = QelAISuggestions::Source;

namespace {

// Title and task are derived from the id: "a" gives "Do a" and "Task a". A test can therefore name
// an action by its id alone.
QelAIAction action(const QString &id)
{
    return {id, u"Do "_qs + id, {}, u"Task "_qs + id};
}

// Keeps order and repeats as given, which the rows about duplicates rely on.
QList<QelAIAction> actions(const QStringList &ids)
{
    QList<QelAIAction> list;
    for (const QString &id : ids)
        list.append(action(id));
    return list;
}

// The way back to plain ids, so that a failed comparison prints readable strings.
QStringList ids(const QList<QelAIAction> &list)
{
    QStringList out;
    for (const QelAIAction &a : list)
        out.append(a.id);
    return out;
}

// An input with a single source. Another text makes it another input for the panel.
QelAIInput json(const QString &text = u"{\"a\": 1}"_qs)
{
    return QelAIInput{u"JSON"_qs, {{QelAISource::Role::input, text}}, {}};
}

// Queues a waiting task for every thread of the global pool, so that a context handed to the
// pool after them is not built until released: the panel is then certainly still loading.
class PoolHold
{
public:
    PoolHold()
    {
        // Read once, so that the number of tasks started and the number of permits given back are
        // the same.
        const int threads = QThreadPool::globalInstance()->maxThreadCount();
        // The tasks may start after the hold is gone, so they share the semaphore.
        for (int i = 0; i < threads; ++i)
            QThreadPool::globalInstance()->start([released = m_released] { released->acquire(); });
        m_threads = threads;
    }
    // Also frees the pool when a failed check leaves the test early; otherwise its threads would
    // stay blocked for the tests that follow.
    ~PoolHold() { release(); }
    // May be called again: on a pool of 8 threads the first call gives 8 permits and sets the
    // count to 0, so the destructor then gives none.
    void release()
    {
        m_released->release(m_threads);
        m_threads = 0;
    }

private:
    std::shared_ptr<QSemaphore> m_released = std::make_shared<QSemaphore>();
    // How many waiting tasks still need a permit.
    int m_threads = 0;
};

// A host that counts the Escapes that come up to it from the panel.
class EscapeHost : public QWidget
{
public:
    int escapes = 0;

protected:
    // A key comes up to the parent only when the child did not accept it, so a count of zero means
    // that the panel took every Escape.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
        QWidget::keyPressEvent(event);
    }
};

} // namespace

class TestQelAskAIPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_folder.filePath(u"panel.conf"_qs));
        // The settings file lies in a folder shared by the class, so what an earlier test saved is
        // removed before the settings are built on it.
        m_defaults->remove(QString::fromLatin1(QelAskAISettings::storageKey));
        m_settings = std::make_unique<QelAskAISettings>(*m_defaults);
        // A new stream has no recorded calls, so calls.size() counts from zero in each test.
        m_stream = ManualStream();
        m_closed = 0;
    }

    // Runs before the next init(), so the panel is gone before the settings and the stream it was
    // built with are replaced.
    void cleanup() { m_panel.reset(); }

    void visibleActions_data()
    {
        QTest::addColumn<bool>("loading");
        // The enum travels as an int and is cast back in the test.
        QTest::addColumn<int>("source");
        QTest::addColumn<QStringList>("published");
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QStringList>("used");
        QTest::addColumn<QStringList>("shown");
        const QStringList five{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs};
        // Both lists are full here, so only the loading flag can be what hides the chips.
        QTest::newRow("loading shows none") << true << int(Source::localModel) << five << five << QStringList{} << QStringList{};
        QTest::newRow("model's, three at most")
            << false << int(Source::localModel) << five << QStringList{} << QStringList{} << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
        QTest::newRow("duplicates show once at the first place")
            << false << int(Source::localModel) << QStringList{u"a"_qs, u"a"_qs, u"b"_qs} << QStringList{} << QStringList{}
            << QStringList{u"a"_qs, u"b"_qs};
        // Of a, b, c, d, e the used b drops out, and the first three of the rest are a, c, d:
        // later ids move up to fill the gap.
        QTest::newRow("a used chip is replaced within the five")
            << false << int(Source::localModel) << five << QStringList{} << QStringList{u"b"_qs}
            << QStringList{u"a"_qs, u"c"_qs, u"d"_qs};
        // The list is cut to its first five before the used ones are dropped. With a, b and c used
        // only d and e remain, and f does not fill the third place.
        QTest::newRow("never a sixth")
            << false << int(Source::localModel) << (five + QStringList{u"f"_qs}) << QStringList{}
            << QStringList{u"a"_qs, u"b"_qs, u"c"_qs} << QStringList{u"d"_qs, u"e"_qs};
        // Repeats go before the cut: a, a, b, c, d, e, f becomes a, b, c, d, e, and without the
        // four used ones e is left. Had the cut counted the repeat, it would have ended at d and
        // nothing would remain.
        QTest::newRow("the cut at five counts distinct ids")
            << false << int(Source::localModel)
            << QStringList{u"a"_qs, u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs} << QStringList{}
            << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs} << QStringList{u"e"_qs};
        // The published x is ignored because the source is not the model. Here the cut is at
        // three, so a, b, c without the used a leaves two, and d does not move up.
        QTest::newRow("otherwise the context's first three")
            << false << int(Source::defaults) << QStringList{u"x"_qs} << five << QStringList{u"a"_qs}
            << QStringList{u"b"_qs, u"c"_qs};
        QTest::newRow("no context, no chips") << false << int(Source::none) << QStringList{} << QStringList{}
                                              << QStringList{} << QStringList{};
    }

    void visibleActions()
    {
        QFETCH(bool, loading);
        QFETCH(int, source);
        QFETCH(QStringList, published);
        QFETCH(QStringList, candidates);
        QFETCH(QStringList, used);
        QFETCH(QStringList, shown);
        // An empty candidate list stands for no context at all, not for a context without
        // candidates.
        std::optional<QelAIContext> context;
        if (!candidates.isEmpty()) {
            context.emplace();
            context->candidates = actions(candidates);
        }
        const QSet<QString> usedSet(used.begin(), used.end());
        // A static function of its arguments, so the rules are checked without building a panel.
        QCOMPARE(ids(QelAskAIPanel::visibleActions(loading, Source(source), actions(published), context, usedSet)), shown);
    }

    void readinessFollowsTheLoadedInput()
    {
        // Must come before the panel: the constructor already hands the context to the pool, and a
        // free thread could finish it before the first check.
        PoolHold hold;
        makePanel(json());
        // The context is still being built: nothing may go out.
        QVERIFY(!m_panel->isReady());
        // With a question in place, only the unfinished context can be what keeps canSend() false.
        m_panel->chat().setQuestion(u"why"_qs);
        QVERIFY(!m_panel->canSend());
        QVERIFY(m_panel->visibleActions().isEmpty());
        hold.release();
        QTRY_VERIFY(m_panel->isReady());
        QVERIFY(m_panel->canSend());
        QVERIFY(m_panel->composer()->sendButton()->isEnabled());
        // These come from the context itself, since makePanel() gives the suggestions no function
        // that would write others.
        QCOMPARE(ids(m_panel->visibleActions()), (QStringList{u"explain_json"_qs, u"find_anomalies"_qs, u"generate_json_schema"_qs}));
        QCOMPARE(m_panel->chipArea()->findChildren<QAbstractButton *>().size(), 3);
        QVERIFY(m_panel->chipArea()->findChild<QAbstractButton *>(u"askAI.action.explain_json"_qs)->isEnabled());

        // Blank space alone counts as no question, although the panel is ready.
        m_panel->chat().setQuestion(u" \n\t"_qs);
        QVERIFY(!m_panel->canSend());
        QVERIFY(!m_panel->composer()->sendButton()->isEnabled());

        // A changed input clears the conversation and the chips until it has loaded.
        m_panel->chat().setQuestion(u"typed"_qs);
        {
            // Holds the pool only until the end of this block, after which the new context can be
            // built.
            PoolHold again;
            m_panel->setInput(json(u"[1]"_qs));
            QVERIFY(!m_panel->isReady());
            QVERIFY(m_panel->visibleActions().isEmpty());
        }
        QTRY_VERIFY(m_panel->isReady());
        // The typed draft went with the old input.
        QCOMPARE(m_panel->chat().question(), QString());
        // The same input again (its text shared) changes nothing.
        const quint64 revision = m_panel->chat().revision();
        // An unchanged revision shows that the chat was not cleared and loaded a second time.
        m_panel->setInput(m_panel->input());
        QCOMPARE(m_panel->chat().revision(), revision);
    }

    void noInputIsReadyAtOnceWithoutChips()
    {
        makePanel(std::nullopt);
        QTRY_VERIFY(m_panel->isReady());
        QVERIFY(m_panel->visibleActions().isEmpty());
        // The panel is not shown here, so isVisible() would be false for every child. isHidden()
        // gives the widget's own state, and many tests in this class use it for that reason.
        QVERIFY(m_panel->composer()->contextChip()->isHidden());
        // Without an input the tool's name plays no part in the title.
        QCOMPARE(QelAskAIMessageList::emptyTitle(false, u"JSON"_qs), u"Ask a developer question"_qs);
        // Home's name is a page's: its panel asks about what was pasted.
        QCOMPARE(QelAskAIMessageList::emptyTitle(true, u"Paste anything"_qs), u"Ask about what you pasted"_qs);
        QCOMPARE(QelAskAIMessageList::emptyTitle(true, u"JSON"_qs), u"Ask about your JSON input"_qs);
    }

    void takingAChipSendsItAndHidesIt()
    {
        makePanel(json());
        QTRY_VERIFY(m_panel->isReady());
        m_panel->chat().setQuestion(u"typed"_qs);
        // A chip is found by "askAI.action." followed by its action's id.
        m_panel->chipArea()->findChild<QAbstractButton *>(u"askAI.action.find_anomalies"_qs)->click();
        QCOMPARE(m_stream.calls.size(), 1);
        QCOMPARE(m_stream.calls.last().request.action->id, u"find_anomalies"_qs);
        // Taking a chip replaces whatever was typed, so the draft does not stay behind to be sent
        // later.
        QCOMPARE(m_panel->chat().question(), QString());
        // The chat shows the chip's title as the user's message, while the request carries the
        // action.
        QCOMPARE(m_panel->chat().messages().first().text, u"Find Anomalies"_qs);
        QVERIFY(m_panel->used().contains(u"find_anomalies"_qs));
        // While the answer runs the other chips are off; the fallback has only three to give.
        QCOMPARE(ids(m_panel->visibleActions()), (QStringList{u"explain_json"_qs, u"generate_json_schema"_qs}));
        QVERIFY(!m_panel->chipArea()->findChild<QAbstractButton *>(u"askAI.action.explain_json"_qs)->isEnabled());
        m_stream.finish(u"Nothing odd."_qs);
        // Looked up again on each try, so the check also holds if the chips were built anew after
        // the answer.
        QTRY_VERIFY(m_panel->chipArea()->findChild<QAbstractButton *>(u"askAI.action.explain_json"_qs)->isEnabled());
    }

    void newChatShowsFromTheFirstMessage()
    {
        makePanel(json());
        QTRY_VERIFY(m_panel->isReady());
        QVERIFY(m_panel->newChatButton()->isHidden());
        QVERIFY(!m_panel->messageList()->emptyState()->isHidden());
        m_panel->chat().setQuestion(u"what is a?"_qs);
        m_panel->composer()->field()->setFocus();
        // Return in the field takes the same way as Send, and the request is recorded before
        // keyClick() returns.
        QTest::keyClick(m_panel->composer()->field(), Qt::Key_Return);
        QCOMPARE(m_stream.calls.size(), 1);
        QVERIFY(!m_panel->newChatButton()->isHidden());
        QVERIFY(m_panel->messageList()->emptyState()->isHidden());
        m_panel->newChatButton()->click();
        QVERIFY(m_panel->chat().messages().isEmpty());
        QVERIFY(m_panel->newChatButton()->isHidden());
        // The note is for a chat the input change cleared; here the user asked for the new chat,
        // so it stays hidden.
        QVERIFY(m_panel->messageList()->clearedNote()->isHidden());

        // A new input clears the conversation, and the empty state says so.
        m_panel->chat().setQuestion(u"what is a?"_qs);
        QTest::keyClick(m_panel->composer()->field(), Qt::Key_Return);
        m_stream.finish(u"a number"_qs);
        // Changing the input clears a conversation that has messages, which is what brings up the
        // note checked below.
        m_panel->setInput(json(u"[3]"_qs));
        QTRY_VERIFY(m_panel->isReady());
        QVERIFY(m_panel->chat().messages().isEmpty());
        QVERIFY(!m_panel->messageList()->emptyState()->isHidden());
        QVERIFY(!m_panel->messageList()->clearedNote()->isHidden());
        QCOMPARE(m_panel->messageList()->clearedNote()->text(), u"The input changed, so a new chat began."_qs);
    }

    void continueStaysOffWhileBusyOrLoading()
    {
        makePanel(json());
        QTRY_VERIFY(m_panel->isReady());
        m_panel->chat().setQuestion(u"long"_qs);
        m_panel->chat().send();
        m_stream.calls.last().onPartial(u"part one"_qs);
        // The second argument marks the answer as cut at its limit, which is what makes it one
        // that can be continued.
        m_stream.finish(u"part one\npart"_qs, true);
        const QUuid id = m_panel->chat().messages().last().id;
        QelAskAIMessageRow *row = m_panel->messageList()->row(id);
        QVERIFY(row && row->continueButton());
        // The button sits in a container that is shown and hidden as a whole, so the container is
        // what tells whether Continue is offered.
        QVERIFY(!row->continueButton()->parentWidget()->isHidden());
        QVERIFY(row->continueButton()->isEnabled());
        // Another request running turns it off.
        m_panel->chat().setQuestion(u"other"_qs);
        m_panel->chat().send();
        // The earlier answer keeps its Continue button but cannot use it while another request
        // runs; it becomes usable again once that one ends.
        QVERIFY(!row->continueButton()->isEnabled());
        m_stream.finish(u"done"_qs);
        QVERIFY(row->continueButton()->isEnabled());
        row->continueButton()->click();
        // The long answer, the other question and now the continuation, which alone carries the
        // text it goes on from.
        QCOMPARE(m_stream.calls.size(), 3);
        QVERIFY(m_stream.calls.last().request.continuation.has_value());
        QVERIFY(row->continueButton()->parentWidget()->isHidden());
        m_stream.finish(u"part two"_qs);
    }

    // A cut-off answer shows why under its text, with Try again, which asks again in place.
    void incompleteAnswerOffersTryAgain()
    {
        makePanel(json());
        QTRY_VERIFY(m_panel->isReady());
        m_panel->chat().setQuestion(u"steps"_qs);
        m_panel->chat().send();
        m_stream.calls.last().onPartial(u"Here ar"_qs);
        // The text has to be in the message before the failure comes: a failure with something
        // already written keeps the answer and marks it incomplete.
        QTRY_COMPARE(m_panel->chat().messages().last().text, u"Here ar"_qs);
        m_stream.fail(HostPlatform::LocalModelError::interrupted(u"the server closed the connection early"_qs));
        const QUuid id = m_panel->chat().messages().last().id;
        QelAskAIMessageRow *row = m_panel->messageList()->row(id);
        QVERIFY(row && row->incompleteRow() && row->tryAgainButton());
        QVERIFY(!row->incompleteRow()->isHidden());
        QVERIFY(row->incompleteRow()->findChild<QLabel *>()->text().startsWith(u"This answer is incomplete: "_qs));
        QVERIFY(row->tryAgainButton()->isEnabled());
        // The answer is asked again in its own message, so the row fetched above stays in use: its
        // notice hides at once, and the button is off while the request runs.
        row->tryAgainButton()->click();
        QCOMPARE(m_stream.calls.size(), 2);
        QVERIFY(row->incompleteRow()->isHidden());
        QVERIFY(!row->tryAgainButton()->isEnabled());
        m_stream.finish(u"Here are the steps."_qs);
        QCOMPARE(m_panel->chat().messages().size(), 2);
        QVERIFY(row->incompleteRow()->isHidden());
    }

    void theListScrollsOnlyOnCountOrBusy()
    {
        makePanel(json());
        QTRY_VERIFY(m_panel->isReady());
        QelAskAIMessageList *list = m_panel->messageList();
        // Building and loading the panel may already have asked for scrolling, so later counts are
        // compared with this one.
        const int before = list->scrollRequests();
        m_panel->chat().setQuestion(u"q"_qs);
        m_panel->chat().send(); // the question, the empty answer, busy on
        const int afterSend = list->scrollRequests();
        QVERIFY(afterSend > before);
        m_stream.calls.last().onPartial(u"a growing"_qs);
        m_stream.calls.last().onPartial(u"a growing answer"_qs);
        // Two partials change the text but neither the number of messages nor the busy state, so
        // no scroll is requested.
        QCOMPARE(list->scrollRequests(), afterSend);
        m_stream.finish(u"a growing answer."_qs); // busy off
        // The end of the answer adds exactly one request, from busy going off.
        QCOMPARE(list->scrollRequests(), afterSend + 1);
        QVERIFY(list->busyRow()->isHidden());

        // A long answer ends with the list at its bottom.
        m_panel->show();
        m_panel->chat().setQuestion(u"long"_qs);
        m_panel->chat().send();
        QString lines;
        for (int i = 0; i < 200; ++i)
            lines += u"Line "_qs + QString::number(i) + u"\n\n"_qs;
        // Set up before the answer ends, so that a scroll made right away is not missed.
        QSignalSpy scrolled(list, &QelAskAIMessageList::scrolledToBottom);
        m_stream.finish(lines);
        QTRY_VERIFY(!scrolled.isEmpty());
        // The list must really be longer than its view; otherwise value and maximum would both be
        // 0 and the next check would say nothing.
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    }

    // A request that brings nothing for a while says so beside Stop, and the first word of the
    // answer takes the hint back.
    void aSilentModelIsSaidToBeSilent()
    {
        const int before = QelStallHint::milliseconds;
        // Shortens the wait before the hint to 50 ms. The value is static and shared by all hints,
        // so it is put back at the end.
        QelStallHint::milliseconds = 50;
        makePanel(json());
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        QTRY_VERIFY(m_panel->isReady());
        QWidget *busy = m_panel->messageList()->busyRow();
        // Joins the texts of all labels in the row, so the checks do not depend on which label
        // carries the hint.
        const auto said = [busy] {
            QStringList texts;
            for (const QLabel *label : busy->findChildren<QLabel *>())
                texts.append(label->text());
            return texts.join(u' ');
        };
        m_panel->chat().setQuestion(u"q"_qs);
        m_panel->chat().send();
        QVERIFY(said().contains(u"Thinking"_qs));
        QTRY_VERIFY(said().contains(QelAskAIMessageList::stallHint()));
        m_stream.calls.last().onPartial(u"Here"_qs);
        // The hint is taken back and the usual word returns while the request still runs, since
        // its first text has come.
        QTRY_VERIFY(said().contains(u"Thinking"_qs));
        QVERIFY(!said().contains(QelAskAIMessageList::stallHint()));
        m_stream.finish(u"Here it is."_qs);
        QTRY_VERIFY(busy->isHidden());
        QelStallHint::milliseconds = before;
    }

    // A growing answer is followed while the list is at its end; the user scrolling up stops
    // that, and going back to the end takes it up again. Stop stays in view throughout.
    void theListFollowsAGrowingAnswerUntilScrolledUp()
    {
        makePanel(json());
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        QTRY_VERIFY(m_panel->isReady());
        QelAskAIMessageList *list = m_panel->messageList();
        QScrollBar *bar = list->verticalScrollBar();
        QWidget *busy = list->busyRow();
        // Stop counts as in view only when its whole row lies inside the list's rectangle.
        const auto stopInView = [&] { return busy->isVisible() && list->rect().contains(busy->geometry()); };
        m_panel->chat().setQuestion(u"q"_qs);
        m_panel->chat().send();
        QString text;
        // Each partial carries the whole answer so far, not just the new lines, so the text is
        // gathered here and sent complete.
        const auto grow = [&](int lines) {
            for (int i = 0; i < lines; ++i)
                text += u"Line "_qs + QString::number(i) + u"\n\n"_qs;
            m_stream.calls.last().onPartial(text);
        };
        grow(60);
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        QVERIFY(stopInView());
        // The old maximum is kept so that the test can wait for it to grow. Otherwise value and
        // maximum would still match from the layout before, and the check would pass before the
        // new text was laid out.
        int reached = bar->maximum();
        grow(40);
        QTRY_VERIFY(bar->maximum() > reached);
        QTRY_COMPARE(bar->value(), bar->maximum());
        QVERIFY(stopInView());

        bar->setValue(bar->maximum() / 2); // the user scrolls up to read
        // The exact position is kept: text added below must not move what the user is reading.
        const int reading = bar->value();
        QVERIFY(!list->followsTheEnd());
        reached = bar->maximum();
        grow(40);
        QTRY_VERIFY(bar->maximum() > reached);
        QCOMPARE(bar->value(), reading);
        QVERIFY(stopInView());

        bar->setValue(bar->maximum()); // back at the end
        // Being at the end again is enough to follow again; no new message is needed.
        QVERIFY(list->followsTheEnd());
        reached = bar->maximum();
        grow(40);
        QTRY_VERIFY(bar->maximum() > reached);
        QTRY_COMPARE(bar->value(), bar->maximum());
        m_stream.finish(text);
        QTRY_VERIFY(busy->isHidden());
        QTRY_COMPARE(bar->value(), bar->maximum());
    }

    // The panel looks at the model while it is open through one watch, however often the
    // tool's input changes.
    void oneModelWatchWhateverTheEdits()
    {
        // This panel gets no chat operations, unlike the others in this class, so its chat does
        // not run on the manual stream.
        QelAskAIPanel panel(json(), u"JSON Formatter"_qs, *m_settings, [] {}, nullptr, std::nullopt,
                            new QelAISuggestions(QelAISuggestions::panelTimeout, {}, {}));
        // Five different texts, so that none is passed over as the same input. A watch made for
        // each input would leave more than one child.
        for (int i = 0; i < 5; ++i)
            panel.setInput(json(u"{\"a\": "_qs + QString::number(i) + u"}"_qs));
        QCOMPARE(panel.findChildren<HostPlatform::LocalModelWatch *>().size(), 1);
    }

    // An answer of 100 KB, streamed in and ended, leaves the list at its end with the answer's
    // last line at the bottom of the view, not a blank stretch past it, and shows every wrapped
    // line: at the panel's width, and again once the panel was made wider and back.
    void aLongAnswerEndsWithNoBlankArea_data()
    {
        // The shape picks how the text is made in the test, and the width is the panel's first
        // width in pixels.
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("width");
        QTest::addRow("headings, items and code") << 0 << 400;
        QTest::addRow("headings, items and code, narrow") << 0 << 320;
        QTest::addRow("lines of 100 characters") << 1 << 400;
        QTest::addRow("long items and quotes") << 2 << 400;
        QTest::addRow("long items and quotes, wide") << 2 << 640;
    }

    void aLongAnswerEndsWithNoBlankArea()
    {
        QFETCH(int, shape);
        QFETCH(int, width);
        makePanel(json());
        m_panel->resize(width, 700);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        QTRY_VERIFY(m_panel->isReady());
        m_panel->chat().setQuestion(u"everything"_qs);
        m_panel->chat().send();
        QString text;
        // Adds numbered rounds until the text has 100,000 characters, so the number of rounds
        // depends on the shape.
        for (int i = 1; text.size() < 100'000; ++i) {
            if (shape == 0) {
                text += u"### Section "_qs + QString::number(i) + u"\n\nStep "_qs + QString::number(i)
                        + u" explained with **bold** words and `code` so that the line wraps across the panel.\n\n"_qs
                        + u"- Check field "_qs + QString::number(i) + u".\n- Validate its type.\n\n"_qs;
                // A code line wider than the panel must not widen the prose around it.
                if (i % 5 == 0)
                    text += u"```python\nreturn {'status': "_qs + QString::number(i)
                            + u", 'body': 'item processed with a fairly long line of text that runs on'}\n```\n\n"_qs;
            } else if (shape == 1) {
                // Twelve times "word7 " makes 72 characters. The cap first cuts at round 1000,
                // where twelve times "word1000 " would make 108. Each line ends in a single break,
                // so the lines form one long paragraph.
                text += u"word%1 "_qs.arg(i).repeated(12).left(100) + u"\n"_qs;
            } else {
                // A numbered item, a bullet nested in it and a quote, each long enough to wrap at
                // the widths tested.
                text += u"1. "_qs + u"item text that goes on "_qs.repeated(6) + u"\n   - nested "_qs
                        + u"bullet words "_qs.repeated(10) + u"\n> a quote "_qs + u"quoted "_qs.repeated(20) + u"\n"_qs;
            }
            // Sends the text so far at rounds 40, 80 and so on, so the list has to lay out a
            // growing answer several times and not just the finished one.
            if (i % 40 == 0)
                m_stream.calls.last().onPartial(text);
        }
        text += u"\n\nThe last line."_qs;
        m_stream.finish(text);
        QelAskAIMessageList *list = m_panel->messageList();
        QScrollBar *bar = list->verticalScrollBar();
        QTRY_VERIFY(list->busyRow()->isHidden());
        QTRY_COMPARE(bar->value(), bar->maximum());
        // Searches again on every call, because labels may be replaced while the text is laid out.
        // Hidden labels are passed over, and nullptr means that the end is not shown yet.
        const auto lastLine = [&]() -> QLabel * {
            for (QLabel *label : list->widget()->findChildren<QLabel *>()) {
                if (label->isVisibleTo(list->widget()) && label->text().contains(u"The last line."_qs))
                    return label;
            }
            return nullptr;
        };
        QTRY_VERIFY(lastLine());
        // Takes the label's bottom edge in the view's coordinates. In a view 500 pixels high it
        // must lie from 441 to 500: further down the line is cut off, further up there is a blank
        // stretch below it.
        const auto endsAtTheLastLine = [&] {
            QLabel *last = lastLine();
            const int bottom = last->mapTo(list->viewport(), QPoint(0, last->height())).y();
            return bar->value() == bar->maximum() && bottom <= list->viewport()->height()
                && list->viewport()->height() - bottom < 60;
        };
        // A wrapped label shorter than its text at its width shows only its first lines; one
        // a line taller has its text in a blank band.
        const auto misfitLabels = [&] {
            int misfits = 0;
            for (QLabel *label : list->widget()->findChildren<QLabel *>()) {
                if (!label->wordWrap() || !label->isVisibleTo(list->widget()))
                    continue;
                // With 40 pixels needed and a line height of 16, heights from 40 to 55 fit. Less
                // than 40 hides text, and 56 or more leaves room for a whole empty line.
                const int needed = label->heightForWidth(label->width());
                if (label->height() < needed || label->height() >= needed + label->fontMetrics().height())
                    ++misfits;
            }
            return misfits;
        };
        QTRY_VERIFY(endsAtTheLastLine());
        QTRY_COMPARE(misfitLabels(), 0);
        // Every piece of the answer fits the panel's width.
        const QRect shown = list->viewport()->rect();
        // QRect::right() is one less than the width when the left edge is 0: a view 400 wide has
        // right() at 399, and a block may end at exactly 400.
        for (QWidget *piece : m_panel->findChildren<QelCodeBlock *>())
            QVERIFY2(piece->mapTo(list->viewport(), QPoint(piece->width(), 0)).x() <= shown.right() + 1,
                     qPrintable(QString::number(piece->width())));
        QLabel *last = lastLine();
        QVERIFY2(last->mapTo(list->viewport(), QPoint(last->width(), 0)).x() <= shown.right() + 1,
                 qPrintable(QString::number(last->width())));

        // From 400 the panel goes to 560 and back, so every label is wrapped anew in both
        // directions; a height kept from the other width would be a misfit.
        for (const int step : {width + 160, width}) {
            m_panel->resize(step, 700);
            // Wrapping at another width changes the total height, so the list is put at its end
            // again before the end is checked.
            bar->setValue(bar->maximum());
            QTRY_VERIFY(endsAtTheLastLine());
            QTRY_COMPARE(misfitLabels(), 0);
        }
    }

    // Chips that the model writes while an answer streams wait for its end: Stop keeps its
    // place meanwhile.
    void chipsArrivingMidAnswerLeaveStopInPlace()
    {
        // Shared with the function below, so that the test can deliver the chips at a moment of
        // its choosing.
        auto written = std::make_shared<QPromise<QelAIRequestResult<QList<QelAIAction>>>>();
        auto *suggestions = new QelAISuggestions(
            QelAISuggestions::panelTimeout, {}, [written](const QelAIContext &, HostPlatform::CancellationToken) {
                // Started but not finished, so the suggestions stay loading until the test adds a
                // result.
                written->start();
                return written->future();
            });
        m_panel = std::make_unique<QelAskAIPanel>(json(), u"JSON Formatter"_qs, *m_settings, [] {}, nullptr,
                                                  QelAskAIChatOperations{m_stream.operation(), {}, nullptr}, suggestions);
        m_panel->resize(400, 700);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        QTRY_VERIFY(m_panel->isReady());
        QTRY_VERIFY(m_panel->suggestions().isLoading());
        QVERIFY(m_panel->chipArea()->isHidden());
        m_panel->chat().setQuestion(u"q"_qs);
        m_panel->chat().send();
        m_stream.calls.last().onPartial(u"The first words"_qs);
        QWidget *busy = m_panel->messageList()->busyRow();
        QTRY_VERIFY(busy->isVisible());
        // Gives pending layout changes time to settle, so that the position taken next is a final
        // one.
        QTest::qWait(20);
        // Measured against the panel and not the list, so a change in the list's own size or place
        // would show as well.
        const QPoint stop = busy->mapTo(m_panel.get(), QPoint());

        written->addResult(QelAIRequestResult<QList<QelAIAction>>(actions({u"a"_qs, u"b"_qs, u"c"_qs})));
        written->finish();
        // The chips have arrived by now, so the area below stays hidden because of the running
        // answer and not for want of chips.
        QTRY_COMPARE(m_panel->suggestions().actions().size(), 3);
        QTest::qWait(20);
        QCOMPARE(busy->mapTo(m_panel.get(), QPoint()), stop);
        QVERIFY(m_panel->chipArea()->isHidden());

        m_stream.finish(u"The first words and the rest."_qs);
        // The held-back chips appear once the answer has ended, without being asked for again.
        QTRY_VERIFY(!m_panel->chipArea()->isHidden());
        QCOMPARE(m_panel->chipArea()->findChildren<QAbstractButton *>().size(), 3);
    }

    void stopKeepsWhatStreamed()
    {
        makePanel(json());
        QTRY_VERIFY(m_panel->isReady());
        m_panel->chat().setQuestion(u"q"_qs);
        m_panel->chat().send();
        m_stream.calls.last().onPartial(u"so far"_qs);
        QVERIFY(!m_panel->messageList()->busyRow()->isHidden());
        // Presses the button in the busy row as a user would. Everything below is checked with no
        // event loop in between, so stopping has to take effect within the click.
        m_panel->messageList()->busyRow()->findChild<QAbstractButton *>()->click();
        QVERIFY(!m_panel->chat().isBusy());
        QVERIFY(m_panel->messageList()->busyRow()->isHidden());
        QCOMPARE(m_panel->chat().messages().last().text, u"so far"_qs);
    }

    void closeStopsTheAnswerFirst()
    {
        makePanel(json());
        QTRY_VERIFY(m_panel->isReady());
        m_panel->chat().setQuestion(u"q"_qs);
        m_panel->chat().send();
        QVERIFY(m_panel->chat().isBusy());
        m_panel->closeButton()->click();
        // The panel calls the function it was given once, and by then the answer has been stopped
        // too, which its cancelled token shows.
        QCOMPARE(m_closed, 1);
        QVERIFY(!m_panel->chat().isBusy());
        QVERIFY(m_stream.calls.last().token.isCancelled());
    }

    // Escape in the question field takes back the draft and nothing else: the answer streams
    // on, the conversation stays, and the key never reaches the page behind the panel.
    void escapeKeepsTheConversation()
    {
        makePanel(json());
        EscapeHost host;
        // The host becomes the parent so that a key the panel leaves unaccepted would come up to
        // it and be counted.
        m_panel->setParent(&host);
        QTRY_VERIFY(m_panel->isReady());
        m_panel->chat().setQuestion(u"q"_qs);
        m_panel->chat().send();
        m_stream.calls.last().onPartial(u"Part of"_qs);
        QelAskAIQuestionField *field = m_panel->composer()->field();
        field->setFocus();
        QTest::keyClicks(field, u"draft"_qs);
        // A copy taken in the middle of the answer; comparing with it shows that no Escape changed
        // a message.
        const QList<QelAskAIChatMessage> before = m_panel->chat().messages();

        // The field has to be cleared by an edit that can be undone: setPlainText() would drop the
        // undo history, and the draft could not come back below.
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(field->toPlainText(), QString());
        QCOMPARE(m_panel->chat().question(), QString());
        // The cleared draft comes back with Undo, and goes again.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->toPlainText(), u"draft"_qs);
        QCOMPARE(m_panel->chat().question(), u"draft"_qs);
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(field->toPlainText(), QString());
        QTest::keyClick(field, Qt::Key_Escape);
        // Escape is pressed once more in the already empty field and then on the message list;
        // neither may let the key through to the host.
        QTest::keyClick(m_panel->messageList(), Qt::Key_Escape);
        QCOMPARE(host.escapes, 0);
        QVERIFY(m_panel->chat().isBusy());
        QVERIFY(!m_stream.calls.last().token.isCancelled());
        QCOMPARE(m_panel->chat().messages(), before);
        m_stream.finish(u"Part of the answer."_qs);
        QCOMPARE(m_panel->chat().messages().size(), 2);
        QCOMPARE(m_panel->chat().messages().last().text, u"Part of the answer."_qs);
        // A parent deletes its children, and m_panel owns the panel as well, so the two are parted
        // before the host goes out of scope.
        m_panel->setParent(nullptr);
    }

    void composerField()
    {
        makePanel(json());
        QelAskAIQuestionField *field = m_panel->composer()->field();
        QCOMPARE(field->objectName(), u"askAI.question"_qs);
        QCOMPARE(field->placeholderText(), u"Ask about this input"_qs);
        QCOMPARE(m_panel->composer()->contextChip()->findChild<QLabel *>()->text(), u"JSON Formatter"_qs);
        field->setFocus();
        QTest::keyClicks(field, u"one"_qs);
        // Shift with Return adds a line, while Return alone sends.
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, u"two"_qs);
        QCOMPARE(m_panel->chat().question(), u"one\ntwo"_qs);
        // Return while a new input still loads sends nothing; once loaded it sends.
        QTRY_VERIFY(m_panel->isReady());
        // Kept because the new input clears the question, which is then put back while the input
        // is still loading.
        const QString typed = m_panel->chat().question();
        {
            PoolHold hold;
            m_panel->setInput(json(u"[2]"_qs));
            QVERIFY(!m_panel->isReady());
            m_panel->chat().setQuestion(typed);
            QTest::keyClick(field, Qt::Key_Return);
            // The key must not be remembered either: the question goes out only on the next
            // Return, once the panel is ready.
            QVERIFY(m_panel->chat().messages().isEmpty());
        }
        QTRY_VERIFY(m_panel->isReady());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(m_panel->chat().messages().first().text, u"one\ntwo"_qs);
        QCOMPARE(field->toPlainText(), QString());
        m_stream.finish(u"ok"_qs);
        // A fresh empty field gives the height of one line to compare with.
        const int oneLine = QelAskAIQuestionField(nullptr).height();
        // Seven lines are given and five shown; with nine the height stays the same, so the field
        // stops growing at five.
        field->setPlainText(u"1\n2\n3\n4\n5\n6\n7"_qs);
        QCOMPARE(field->shownLines(), 5);
        QVERIFY(field->height() > oneLine);
        const int five = field->height();
        field->setPlainText(u"1\n2\n3\n4\n5\n6\n7\n8\n9"_qs);
        QCOMPARE(field->height(), five);
        QCOMPARE(m_panel->composer()->sendButton()->toolTip(), u"Send  Return"_qs);
    }

    void settingsSheet()
    {
        makePanel(std::nullopt);
        QTRY_VERIFY(m_panel->isReady());
        m_panel->settingsButton()->click();
        // The open sheet, or null when there is none; the test waits for null to know that it has
        // closed.
        QelAskAISettingsView *sheet = m_panel->settingsSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        // The first segment is selected although nothing is stored, so what is shown and what is
        // saved can differ.
        QCOMPARE(sheet->styles()->selected(), QSet<int>{0}); // no stored mode shows Short
        // The lengths go by the words Settings shows for them.
        QStringList labels;
        for (const QelSegmented::Item &item : sheet->styles()->items())
            labels.append(item.label);
        QCOMPARE(labels, (QStringList{u"Short"_qs, u"Balanced"_qs, u"Detailed"_qs}));
        QCOMPARE(sheet->availability()->text(), QelAskAISettingsView::availabilityText());
        QVERIFY(sheet->error()->isHidden());
        // Save reads its word beside Cancel, and is the dialog's default button.
        QCOMPARE(sheet->saveButton()->text(), u"Save"_qs);
        QVERIFY(sheet->saveButton()->isDefault());
        QCOMPARE(sheet->saveButton()->objectName(), u"askAI.settings.save"_qs);
        QCOMPARE(sheet->cancelButton()->text(), u"Cancel"_qs);

        // Cancel (Escape) writes nothing.
        sheet->choose(QelLocalResponseMode::detailed);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!m_panel->settingsSheet());
        QCOMPARE(m_settings->configuration().localMode, std::nullopt);
        QVERIFY(!m_defaults->contains(QString::fromLatin1(QelAskAISettings::storageKey)));

        // Save untouched stores a record without a mode.
        m_panel->openSettings();
        // Each opening is asked for its sheet anew, since the pointer from the last one is of no
        // use after closing.
        sheet = m_panel->settingsSheet();
        QCOMPARE(sheet->styles()->selected(), QSet<int>{0});
        // Return presses the default button, which is Save.
        QTest::keyClick(sheet, Qt::Key_Return);
        QTRY_VERIFY(!m_panel->settingsSheet());
        QVERIFY(m_defaults->contains(QString::fromLatin1(QelAskAISettings::storageKey)));
        // The record exists but holds no mode: a Short that was merely shown is not stored as if
        // it had been chosen.
        QCOMPARE(m_settings->configuration().localMode, std::nullopt);

        // Saving another mode restarts the conversation.
        m_panel->chat().setQuestion(u"q"_qs);
        m_panel->chat().send();
        m_stream.finish(u"a"_qs);
        QVERIFY(!m_panel->chat().messages().isEmpty());
        m_panel->openSettings();
        sheet = m_panel->settingsSheet();
        sheet->choose(QelLocalResponseMode::balanced);
        sheet->saveButton()->click();
        QTRY_VERIFY(!m_panel->settingsSheet());
        QCOMPARE(m_settings->configuration().localMode, std::optional(QelLocalResponseMode::balanced));
        // The chat is loaded again after the change of mode, so the panel must become ready once
        // more before the messages are looked at.
        QTRY_VERIFY(m_panel->isReady());
        QVERIFY(m_panel->chat().messages().isEmpty());
    }

    void aFailedSaveKeepsTheSheetOpen()
    {
        const QString blocked = m_folder.filePath(u"blocked.conf"_qs);
        // A folder stands where the settings file should be, and a folder cannot be written as a
        // file whoever runs the test.
        QVERIFY(QDir().mkpath(blocked));
        HostPlatform::UserDefaults defaults(blocked);
        QelAskAISettings settings(defaults);
        QelAskAISettingsView sheet(settings);
        sheet.choose(QelLocalResponseMode::detailed);
        sheet.save();
        QVERIFY(!sheet.error()->isHidden());
        QCOMPARE(sheet.error()->text(), u"AI settings could not be saved."_qs);
        // The choice stays in the sheet's draft while the stored settings keep their old value, so
        // the user can try again without choosing anew.
        QCOMPARE(sheet.draft().localMode, std::optional(QelLocalResponseMode::detailed));
        QCOMPARE(settings.configuration().localMode, std::nullopt);
        // QDialog::Accepted is 1, so 0 means that the sheet was not accepted.
        QCOMPARE(sheet.result(), 0);
    }

private:
    // Builds the usual panel: answers come from m_stream with no engine, closing is counted in
    // m_closed, and the suggestions have no writing function, so chips come from the context. The
    // context may still be loading on return.
    void makePanel(std::optional<QelAIInput> input)
    {
        m_panel = std::make_unique<QelAskAIPanel>(std::move(input), u"JSON Formatter"_qs, *m_settings, [this] { ++m_closed; },
                                                  nullptr, QelAskAIChatOperations{m_stream.operation(), {}, nullptr},
                                                  new QelAISuggestions(QelAISuggestions::panelTimeout, {}, {}));
        // A fixed size, so that layout checks do not depend on what the widgets would ask for.
        m_panel->resize(400, 700);
    }

    // The order of these members matters on destruction: the panel goes before the stream and the
    // settings it uses, the settings before the defaults they were built on, and the folder last.
    QTemporaryDir m_folder;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QelAskAISettings> m_settings;
    ManualStream m_stream;
    std::unique_ptr<QelAskAIPanel> m_panel;
    int m_closed = 0;
};

// Widgets need a full QApplication, unlike a test of the chat alone.
QTEST_MAIN(TestQelAskAIPanel)
#include "tst_QelAskAIPanel.moc"
