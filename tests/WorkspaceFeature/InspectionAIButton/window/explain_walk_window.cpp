// The Quick Paste panel with the generated test model set up, driven as a new user would
// through a log's entries and photographed at each step (not a test; built on request):
// a Python traceback entry explained in the card, then, in the entry detail as Quick Sight
// makes it, a question cancelled mid-stream, asked again and tried again, and "as yaml"
// asked of a JSON entry. `--markdown` adds a panel over a scripted answer with
// headings, a table and code. `--dark` draws the dark appearance; pictures go to --shots DIR.
//
//   explain_walk_window [--dark] [--markdown] --shots DIR

#include "../../../HostPlatform/LocalModel/LocalModelTestSupport.h"
#include "../../../Engines/AI/Paste/ScriptedInspectionModel.h"

#include "Engines/AI/Paste/AppleInspectionAIProvider.h"
#include "WorkspaceFeature/InspectionAIButton/InspectionAIExplanationView.h"
#include "WorkspaceFeature/InspectionAIButton/LogEntryExplanations.h"
#include "WorkspaceFeature/Paste/LogTable.h"
#include "WorkspaceFeature/Paste/PasteLogEntryDetail.h"
#include "WorkspaceFeature/Paste/PasteLogPalette.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteContent.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteController.h"
#include "WorkspaceFeature/QuickPaste/QuickPastePanel.h"

#include "DesignSystem/CraftelAppearance.h"
#include "FilePlatform/SystemClipboardService.h"
#include "HostPlatform/UserDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// The walk picks entries by shape: the ERROR line with its traceback is found by its stack trace,
// the JSON line by its leading brace. Both kinds must stay in this text, or the steps that look
// for them find nothing. The first piece carries the u prefix and the last the _s suffix; adjacent
// literals are joined, so both apply to the whole string.
const QString logText = u"2026-01-15T12:00:00Z INFO worker started queue=billing\n"
                        "2026-01-15T12:00:01Z ERROR worker crashed while parsing an order\n"
                        "Traceback (most recent call last):\n"
                        "  File \"/srv/app/worker.py\", line 42, in handle\n"
                        "    total = parse_amount(order[\"amount\"])\n"
                        "  File \"/srv/app/money.py\", line 7, in parse_amount\n"
                        "    return int(text)\n"
                        "ValueError: invalid literal for int() with base 10: '12.50'\n"
                        "{\"time\":\"2026-01-15T12:00:02Z\",\"level\":\"error\",\"service\":\"billing\",\"msg\":\"card declined\","
                        "\"order\":{\"id\":7,\"amount\":\"12.50\"},\"retries\":[1,2]}\n"
                        "2026-01-15T12:00:03Z INFO retry scheduled in=5s\n"_s;

// Mixes the two kinds of structure a panel has to draw: plain title lines such as "What happened"
// and "How to fix", and Markdown proper with emphasis, a list, an aligned table and a fenced
// block.
QString markdownAnswer()
{
    return u"What happened\nThe `worker` failed **twice** while reading the *queue*.\n\n"
           "## Steps\n- parse the order\n- commit the payment\n\n"
           "| Step | Result |\n|---|:---:|\n| parse | ok |\n| commit | `timeout` |\n\n"
           "How to fix\nRead the amount as a decimal:\n\n"
           "```python\nfrom decimal import Decimal\ntotal = Decimal(order[\"amount\"])  # keeps 12.50 exact\n```\n"_s;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Has to come before the first question to QStandardPaths, which reads this variable on Linux.
    // The data folder then lies inside the temporary one, so the generated model stays out of the
    // user's own data and is removed at the end.
    qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toLocal8Bit());
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    const bool dark = arguments.contains(u"--dark"_s);
    appearance.setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark : DesignSystem::CraftelAppearanceChoice::light);
    app.setPalette(DesignSystem::CraftelAppearance::palette(DesignSystem::CraftelAppearance::effective()));
    const qsizetype shotsAt = arguments.indexOf(u"--shots"_s);
    // A --shots without a value leaves the folder empty, and the walk then runs without saving
    // pictures. For "--dark --shots" there are three arguments with the flag at 2, and 3 < 3
    // fails, so nothing past the end is read.
    const QString shots = shotsAt >= 0 && shotsAt + 1 < arguments.size() ? arguments.at(shotsAt + 1) : QString();
    const QString theme = dark ? u"dark"_s : u"light"_s;

    // The test model where the application looks for one, before anything asks for it.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (LocalModelTesting::makeModel(dataFolder, u"tiny.gguf"_s, u"tiny"_s, 7, {u"--context"_s, u"6144"_s}).isEmpty()) {
        std::printf("could not make the test model\n");
        return 1;
    }
    // Done before the controller exists, so the explanations are in place by the time its card
    // shows any entry.
    installLogEntryExplanations();

    HostPlatform::UserDefaults defaults(home.filePath(u"defaults.ini"_s));
    FilePlatform::SystemClipboardService clipboard;
    QuickPasteController controller({&defaults, &clipboard, nullptr});
    controller.showEmpty();
    PasteSession &session = controller.session();
    session.setPinned(true);
    PasteCard &card = *controller.content()->card();
    int step = 0;
    // Waits for the panel to settle, then counts and saves. The number is padded to two digits, so
    // the first light picture is walk-01-light.png. The folder has to exist already, as
    // QPixmap::save creates none.
    const auto shot = [&](const char *what) {
        QTest::qWait(300);
        ++step;
        std::printf("%02d %s\n", step, what);
        if (!shots.isEmpty())
            controller.panel()->grab().save(u"%1/walk-%2-%3.png"_s.arg(shots).arg(step, 2, 10, QChar(u'0')).arg(theme));
    };
    // T appears only in the return type and cannot be deduced, so callers have to spell it out as
    // find.operator()<T>(name).
    const auto find = [&]<typename T>(const QString &name) { return card.findChild<T *>(name); };
    // A missing button is reported and the walk goes on. The comma expression with void() keeps
    // this early return of the same type as the normal end of the lambda.
    const auto click = [&](QAbstractButton *button) {
        if (!button)
            return std::printf("  (no button)\n"), void();
        // Scrolls the button into view first, so that the click lands on something a user could
        // see; the short wait after it lets the new position take effect.
        if (auto *area = card.findChild<QScrollArea *>(u"paste.scroll"_s))
            area->ensureWidgetVisible(button, 0, 40);
        QTest::qWait(30);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    // The panel answering `question` (empty: Explain), once the entry detail has made it.
    const auto panelFor = [&](const QString &question) -> InspectionAIExplanationView * {
        // Several panels can exist at once, so the question tells them apart, and hidden ones are
        // passed over because a dismissed panel may still be a child of the card.
        for (auto *view : card.findChildren<InspectionAIExplanationView *>())
            if (view->request().question == question && view->isVisible())
                return view;
        return nullptr;
    };
    // Uses the current step without raising it, so the picture pairs with the shot just taken:
    // after step 3 it is walk-03-light-panel.png.
    const auto panelShot = [&](const QString &question) {
        if (auto *view = panelFor(question); view && !shots.isEmpty())
            view->grab().save(u"%1/walk-%2-%3-panel.png"_s.arg(shots).arg(step, 2, 10, QChar(u'0')).arg(theme));
    };
    const auto expand = [&](auto isWanted) {
        auto *table = card.findChild<LogTable *>();
        if (!table)
            return std::printf("  (no log table)\n"), void();
        const QList<qsizetype> &shown = table->shownIndices();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (!isWanted(table->rows()[shown[i]]))
                continue;
            table->view()->scrollToLine(int(i));
            QTest::qWait(30);
            const QRect rect = table->view()->lineRect(int(i));
            // The click goes to the viewport, since that is the widget receiving mouse input in a
            // scrolling view, and the offsets are taken from the line's top left corner.
            QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 300, rect.top() + 12));
            QTest::qWait(200);
            return;
        }
        std::printf("  (entry not found)\n");
    };
    const auto ask = [&](const QString &question) {
        auto *field = find.operator()<QLineEdit>(u"logs.ai.question"_s);
        if (!field)
            return std::printf("  (no question field)\n"), void();
        field->setFocus();
        QTest::keyClicks(field, question);
        QTest::qWait(50);
        QTest::mouseClick(find.operator()<QAbstractButton>(u"logs.ai.ask"_s), Qt::LeftButton);
    };

    session.replaceContent(logText, std::nullopt);
    // Waits for both the report and the table, as the steps below need rows to pick from. The
    // result is not looked at: after a timeout the walk carries on, and the output shows what is
    // absent.
    QTest::qWaitFor([&] { return session.report().has_value() && card.findChild<LogTable *>(); }, 10000);
    shot("pasted: the log's entries");

    expand([](const auto &row) { return bool(row.stackTrace); });
    shot("the traceback entry expanded");
    QAbstractButton *explain = nullptr;
    for (auto *button : card.findChildren<QAbstractButton *>())
        if (button->objectName().startsWith(u"logs.explain."_s))
            explain = button;
    click(explain);
    // The panel is looked up again on each poll, because it may not exist at first and could be
    // replaced meanwhile; a pointer kept from before could be out of date.
    QTest::qWaitFor([&] { return panelFor({}) && !panelFor({})->isLoading(); }, 120000);
    shot("Explain answered");
    panelShot({});

    // Explain again and Cancel while it waits: the entry detail dismisses the panel.
    click(explain);
    QTest::qWait(50);
    // The same button reads Cancel during a run and "Try again" after it, so it is clicked only
    // while the panel is still loading. If the answer came within the wait, the click is left out.
    if (auto *view = panelFor({}); view && view->isLoading())
        click(view->findChild<QAbstractButton *>(u"inspect.explain.action"_s));
    shot("Explain again, Cancel while it waits: the panel is dismissed");

    // The card hands questions to the main window's AI workspace; the entry detail answers
    // them inline where it is made for Quick Sight, so the questions go to such a detail
    // over the same entries.
    const QList<LogFeature::LogSummaryRow> rows = card.findChild<LogTable *>()->rows();
    QWidget sight;
    sight.setAutoFillBackground(true);
    sight.resize(640, 900);
    auto *column = new QVBoxLayout(&sight);
    // The stretch takes up the spare height, and details are inserted ahead of it at index 0, so
    // they sit at the top at their own height.
    column->addStretch(1);
    PasteLogEntryDetail *detail = nullptr;
    // Shows the first row that matches and holds one detail at a time. Deleting the old one also
    // takes it out of the layout and destroys the panels inside it. If no row matches, the window
    // stays without a detail, and the next question prints that there is no field.
    const auto openDetail = [&](auto isWanted) {
        delete detail;
        detail = nullptr;
        for (const auto &row : rows)
            if (isWanted(row)) {
                detail = new PasteLogEntryDetail(row, rows, {}, PasteLogPalette::make(false, false), true, &sight);
                column->insertWidget(0, detail);
                break;
            }
        sight.show();
        QTest::qWait(100);
    };
    const auto sightPanel = [&](const QString &question) -> InspectionAIExplanationView * {
        for (auto *view : sight.findChildren<InspectionAIExplanationView *>())
            if (view->request().question == question && view->isVisible())
                return view;
        return nullptr;
    };
    const auto sightShot = [&](const char *what) {
        QTest::qWait(300);
        // heightForWidth gives -1 when the layout has no such rule, and the lower bound turns that
        // into 400; a content height of 1200 is used as it is.
        sight.resize(640, std::max(400, sight.heightForWidth(640))); // a window as tall as what it shows
        QTest::qWait(100);
        ++step;
        std::printf("%02d %s\n", step, what);
        if (!shots.isEmpty())
            sight.grab().save(u"%1/walk-%2-%3.png"_s.arg(shots).arg(step, 2, 10, QChar(u'0')).arg(theme));
    };
    // Types into the field without clearing it, so the text is added to whatever the field already
    // holds.
    const auto sightAsk = [&](const QString &question) {
        auto *field = sight.findChild<QLineEdit *>(u"logs.ai.question"_s);
        if (!field)
            return std::printf("  (no question field)\n"), void();
        field->setFocus();
        QTest::keyClicks(field, question);
        QTest::qWait(50);
        QTest::mouseClick(sight.findChild<QAbstractButton *>(u"logs.ai.ask"_s), Qt::LeftButton);
    };
    // Follows the panel pointer without a check, so callers first make sure that sightPanel finds
    // one for the question.
    const auto action = [&](const QString &question) {
        return sightPanel(question)->findChild<QAbstractButton *>(u"inspect.explain.action"_s);
    };

    openDetail([](const auto &row) { return bool(row.stackTrace); });
    const QString why = u"Why did the worker crash?"_s;
    sightAsk(why);
    // Waits for the first text rather than the end, so that the picture and the Cancel after it
    // fall in mid-stream.
    QTest::qWaitFor([&] { return sightPanel(why) && !sightPanel(why)->response().isEmpty(); }, 120000);
    sightShot("a question streaming its answer");
    if (sightPanel(why)) {
        std::printf("  %s\n", qPrintable(action(why)->text()));
        QTest::mouseClick(action(why), Qt::LeftButton); // Cancel
    }
    sightShot("Cancel mid-stream: the detail dismisses the panel");
    // The field still holds the first question, so typing only the addition asks "Why did the
    // worker crash? again". The panel is then looked up by that full text, which also keeps it
    // apart from the cancelled one.
    sightAsk(u" again"_s);
    const QString again = why + u" again"_s;
    QTest::qWaitFor([&] { return sightPanel(again) && !sightPanel(again)->isLoading(); }, 300000);
    sightShot("asked again, answered in full");
    if (sightPanel(again)) {
        QTest::mouseClick(action(again), Qt::LeftButton); // Try again
        // This wait ends at the first text and the next one at the end of the run, so the two
        // pictures show the same attempt at different moments.
        QTest::qWaitFor([&] { return !sightPanel(again)->response().isEmpty(); }, 120000);
        sightShot("Try again streaming");
        QTest::qWaitFor([&] { return !sightPanel(again)->isLoading(); }, 300000);
        sightShot("Try again answered");
    }

    openDetail([](const auto &row) { return row.raw.startsWith(u'{'); });
    sightAsk(u"as yaml"_s);
    QTest::qWaitFor([&] { return sightPanel(u"as yaml"_s) && !sightPanel(u"as yaml"_s)->isLoading(); }, 30000);
    sightShot("\"as yaml\" of the JSON entry, answered on the computer");

    if (arguments.contains(u"--markdown"_s)) {
        auto model = std::make_shared<ScriptedInspectionModel>();
        // The answer is handed to the model before the panel is made, because the panel starts its
        // run without further prompting. The real provider sits on top, so only the model's words
        // are scripted.
        model->script(HostPlatform::JsonValue(markdownAnswer()));
        InspectionAIRequest request;
        request.source = u"ValueError: invalid literal for int()"_s;
        request.format = u"Logs"_s;
        request.action = InspectionAIAction::question;
        request.question = u"What happened?"_s;
        InspectionAIExplanationView panel(request, std::make_shared<AppleInspectionAIProvider>(model));
        panel.setEmbedded(false);
        panel.show();
        QTest::qWaitFor([&] { return !panel.isLoading(); }, 10000);
        QTest::qWait(300);
        if (!shots.isEmpty())
            panel.grab().save(u"%1/markdown-%2.png"_s.arg(shots, theme));
    }
    // Reached even when a step found no button or a wait ran out; those show in the printed lines
    // and the pictures. Only failing to make the test model gives another exit code.
    return 0;
}
