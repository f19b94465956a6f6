// The log entry's AI chips and the AI hand-off, as a new user meets them, photographed at each
// step (not a test; built on request):
//
//   ai_suggestions_window --model=FILE.gguf [--dark] [--out=DIR]
//
// The model file is put in the data folder as a user would drop it there. A Quick Paste card
// gets a pasted error log and its error entry is opened: the chips must show within 6 seconds,
// and a chip clicked is answered in place. Then a card of the main window hands the log over
// narrowed to its errors with "Ask about this input", and the main window shows them on Home.

#include "Quillbox/QuillboxMainWindow.h"
#include "Quillbox/QuillboxRouter.h"
#include "Quillbox/QuillboxWindowController.h"
#include "Coordinator/QuillboxDesktopController.h"
#include "WorkspaceFeature/InspectionAIButton/InspectionAIExplanationView.h"
#include "WorkspaceFeature/InspectionAIButton/LogEntryExplanations.h"
#include "WorkspaceFeature/Paste/LogTable.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PasteLogAIActions.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "Engines/Recognition/PipelineImageOCR.h"

#include "DesignSystem/CraftelAppearance.h"
#include "ScreenKit/QelPasteEnvironment.h"
#include "FilePlatform/SystemClipboardService.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "HostPlatform/UserDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

const QString errorLog = u"2026-01-15T12:00:00.120Z INFO service=checkout request started path=/api/orders\n"
                         u"2026-01-15T12:00:00.348Z ERROR service=checkout payment failed: connection refused to "
                         u"payments.internal:443 status=502\n"
                         u"2026-01-15T12:00:00.512Z WARN service=checkout retrying payment attempt=2\n"
                         u"2026-01-15T12:00:01.020Z INFO service=checkout request finished status=502\n"_s;

struct Card
{
    FilePlatform::SystemClipboardService clipboard;
    PipelineImageOCR recognizer;
    PasteSession session{QString(), {&clipboard, &recognizer}};
    QWidget window;
    PasteCard *card = nullptr;

    explicit Card(bool quickPaste)
    {
        window.resize(760, 700);
        window.setAutoFillBackground(true);
        DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::IsQuickSightKey>(&window, quickPaste);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(16, 16, 16, 16);
        PasteCard::Options options;
        options.placeholder = u"Paste anything"_s;
        options.maxResultHeight = 640;
        card = new PasteCard(session, clipboard, options, &window);
        layout->addWidget(card, 0, Qt::AlignTop);
        layout->addStretch(1);
        window.show();
    }

    bool paste(const QString &text)
    {
        const int analysis = session.analysisRevision();
        session.replaceContent(text, std::nullopt);
        return QTest::qWaitFor([&] { return session.analysisRevision() > analysis && card->findChild<LogTable *>(); },
                               30000);
    }

    void openEntry(int line)
    {
        LogTable *table = card->findChild<LogTable *>();
        const QRect rect = table->view()->lineRect(line);
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 300, rect.top() + 12));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool dark = arguments.contains(u"--dark"_s);
    QString out;
    QString model;
    for (const QString &argument : arguments) {
        if (argument.startsWith(u"--out="_s))
            out = argument.mid(6);
        if (argument.startsWith(u"--model="_s))
            model = argument.mid(8);
    }
    if (!out.isEmpty())
        QDir().mkpath(out);
    const QString theme = dark ? u"-dark"_s : u"-light"_s;
    const auto shoot = [&](QWidget *widget, const QString &name) {
        if (!out.isEmpty() && widget)
            widget->grab().save(out + u'/' + name + theme + u".png"_s);
    };
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    appearance.setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark : DesignSystem::CraftelAppearanceChoice::light);
    app.setPalette(DesignSystem::CraftelAppearance::palette(DesignSystem::CraftelAppearance::effective()));

    // The user drops a model file into the data folder.
    auto &local = HostPlatform::LocalModel::shared();
    QDir().mkpath(local.dataFolder());
    if (!model.isEmpty())
        QFile::copy(model, local.dataFolder() + u"/model.gguf"_s);
    QTest::qWaitFor([&] { return local.isAvailable(); }, 20000);
    std::printf("model available: %s\n", local.isAvailable() ? "yes" : "no");

    auto &router = Quillbox::QuillboxRouter::shared();
    router.desktop().defaults().setValue(QString::fromLatin1(QuillboxDesktopController::desktopAppearanceKey),
                                         dark ? u"dark"_s : u"light"_s);
    router.install();
    installLogEntryExplanations();

    // Quick Paste: the error entry's chips, then one of them asked.
    {
        Card quick(true);
        if (!quick.paste(errorLog))
            return 1;
        QElapsedTimer shown;
        shown.start();
        quick.openEntry(1);
        PasteLogAIActions *chips = nullptr;
        QTest::qWaitFor([&] {
            chips = quick.card->findChild<PasteLogAIActions *>();
            return chips && !chips->store().unusedTasks().isEmpty();
        }, 10000);
        std::printf("chips after %lld ms (%s)\n", static_cast<long long>(shown.elapsed()),
                    chips && !chips->store().unusedTasks().isEmpty()
                        ? (chips->store().usedFallback() ? "the fixed set" : "from the model")
                        : "none");
        QTest::qWait(200);
        shoot(&quick.window, u"1-chips"_s);
        const auto buttons = quick.card->findChildren<QAbstractButton *>(u"logs.ai.suggestion"_s);
        if (!buttons.isEmpty()) {
            std::printf("asking \"%s\"\n", qPrintable(buttons.first()->text()));
            QTest::mouseClick(buttons.first(), Qt::LeftButton);
            InspectionAIExplanationView *view = nullptr;
            QTest::qWaitFor([&] {
                view = quick.card->findChild<InspectionAIExplanationView *>();
                return view && !view->isLoading();
            }, 180000);
            std::printf("answered: %s\n", view && !view->isLoading() ? "yes" : "no");
            QTest::qWait(300);
            shoot(&quick.window, u"2-answer"_s);
        }
    }

    // The main window's card: "Ask about this input" brings the log to Home.
    {
        Card main(false);
        if (!main.paste(errorLog))
            return 1;
        // Narrowed to the errors first: only they are handed over.
        if (auto *errors = main.card->findChild<QAbstractButton *>(u"logs.filter.Error"_s))
            QTest::mouseClick(errors, Qt::LeftButton);
        QTest::qWait(200);
        auto *ask = main.card->findChild<QAbstractButton *>(u"inspect.askAI"_s);
        std::printf("Ask about this input: %s\n", ask && ask->isVisible() ? "shown" : "not shown");
        shoot(&main.window, u"3-card"_s);
        if (ask)
            QTest::mouseClick(ask, Qt::LeftButton);
        QTest::qWait(800);
        const QString home = router.desktop().model().workspace().paste().text();
        std::printf("Home holds the error entry alone: %s\n", home == errorLog.split(u'\n')[1] ? "yes" : "no");
        if (auto *window = router.mainWindow().window()) {
            window->resize(1000, 700);
            QTest::qWait(300);
            shoot(window, u"4-home"_s);
        }
    }
    return 0;
}
