// The card over real reports of a sample, driven as a user would and photographed: for looking
// at the code block, the rows, the search marks and the input under a display (not a test).
//
//   paste_blocks_window json|sql|env|large [--dark] [--code] [--query=e] [--steps=N] [--decode]
//                       [--expand] [--edit] [--nowrap] [--out=shot.png]
//
// --code shows the code view, --decode opens the first annotation (or the first row with an
// action), --expand clicks the first row's value, --steps steps through the matches, --edit
// opens the input again with Ctrl+E and types a letter at its end. With --out the window is saved once it
// settles and the tool quits; it also prints the longest gap of a 1 ms timer meanwhile.

#include "MainThreadProbe.h"

#include "HostPlatform/LargeBuffers.h"

#include "WorkspaceFeature/Paste/CodeBlock.h"
#include "WorkspaceFeature/Paste/PasteBarField.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PasteRowView.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "Engines/Paste/PasteSample.h"
#include "Engines/Recognition/PipelineImageOCR.h"

#include "DesignSystem/CraftelAppearance.h"
#include "FilePlatform/SystemClipboardService.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDateTime>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

QString option(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments)
        if (argument.startsWith(name + u'='))
            return argument.mid(name.size() + 1);
    return QString();
}

QString sampleText(const QString &name)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (name == u"sql")
        return PasteSamples::text(PasteSample::sql, now);
    if (name == u"env")
        return PasteSamples::text(PasteSample::env, now);
    if (name == u"large") {
        QString text = u"[\n"_s;
        for (int i = 0; text.size() < 19'800'000; ++i)
            text += u"  {\"id\": %1, \"name\": \"user-%2\", \"ok\": true, \"note\": \"ete\"},\n"_s.arg(i).arg(i % 977);
        return text + u"  null\n]"_s;
    }
    return u"{\n  \"service\": \"billing\",\n  \"owner\": \"Émile Ferrand\",\n  \"retries\": 3,\n  \"enabled\": true,\n"
           u"  \"session\": {\n    \"token\": \"%1\",\n    \"expires\": null\n  },\n  \"regions\": [\"eu-west\", "
           u"\"us-east\"]\n}"_s.arg(PasteSamples::sampleJWT(now));
}

} // namespace

int main(int argc, char **argv)
{
    HostPlatform::configureAllocator(); // as the application does
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool dark = arguments.contains(u"--dark"_s);
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    appearance.setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark : DesignSystem::CraftelAppearanceChoice::light);
    app.setPalette(DesignSystem::CraftelAppearance::palette(DesignSystem::CraftelAppearance::effective()));

    FilePlatform::SystemClipboardService clipboard;
    PipelineImageOCR recognizer;
    PasteSession session(QString(), {&clipboard, &recognizer});
    session.setWraps(!arguments.contains(u"--nowrap"_s));
    QWidget window;
    window.setWindowTitle(u"Paste card"_s);
    window.resize(760, 700);
    window.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(16, 16, 16, 16);
    PasteCard::Options options;
    options.placeholder = u"Paste anything"_s;
    options.maxResultHeight = 560;
    options.showsScene = false;
    auto *card = new PasteCard(session, clipboard, options, &window);
    // A fixed width, as the Quick Paste panel gives its card: a long status capsule asks for
    // more than the window has, and a window grown to fit it would measure its own new
    // backing store instead of the card.
    card->setFixedWidth(728);
    layout->addWidget(card, 0, Qt::AlignTop);
    layout->addStretch(1);
    window.show();

    // The longest gap of a 1 ms timer: how long the main thread was busy at a stretch, with the
    // main thread's own CPU time, since on a shared machine a gap also holds waiting for a processor.
    Probe probe;
    auto measure = [&](const char *what, const std::function<void()> &step, int settleMs) {
        settle(50);
        probe.start();
        step();
        settle(settleMs);
        const double gap = probe.stop();
        std::printf("%s: longest main-thread gap %.1f ms (CPU %.1f ms, from %.3f s)\n", what, gap, probe.worstCpu,
                    probe.worstBegan);
        std::fflush(stdout);
    };

    const QString name = arguments.size() > 1 && !arguments[1].startsWith(u"--") ? arguments[1] : u"json"_s;
    const int analysis = session.analysisRevision();
    const QString text = sampleText(name);
    measure("paste until shown", [&] {
        session.replaceContent(text, std::nullopt);
        settleUntil([&] { return session.analysisRevision() > analysis; }, 30000);
    }, 500);
    if (arguments.contains(u"--code"_s))
        measure("code view", [&] { card->setDataView(PasteDataView::code); }, 500);
    if (const QString query = option(arguments, u"--query"_s); !query.isEmpty())
        measure("query", [&] { session.setQuery(query); }, 400);
    if (const int steps = option(arguments, u"--steps"_s).toInt(); steps > 0)
        measure("steps", [&] {
            for (int k = 0; k < steps; ++k) {
                card->stepMatch(1);
                settle(30);
            }
        }, 300);
    if (arguments.contains(u"--decode"_s)) {
        if (auto *block = card->findChild<CodeBlock *>(); block && !block->value().annotations.isEmpty())
            block->openAnnotation(0);
        else if (auto *open = card->findChild<QToolButton *>(u"paste.rowOpen"_s))
            open->click();
        settle(300);
    }
    if (arguments.contains(u"--expand"_s)) {
        if (auto *row = card->findChild<PasteRowView *>())
            QTest::mouseClick(row->valueColumn(), Qt::LeftButton);
        settle(200);
    }
    // The card may rebuild its result meanwhile, so the text view is found again for each turn.
    if (card->findChild<QAbstractScrollArea *>(u"paste.selectableText"_s))
        measure("scroll", [&] {
            for (int k = 0; k < 20; ++k) {
                if (auto *view = card->findChild<QAbstractScrollArea *>(u"paste.selectableText"_s)) {
                    QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -240),
                                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(view->viewport(), &wheel);
                }
                settle(16);
            }
        }, 100);
    if (arguments.contains(u"--edit"_s)) {
        measure("edit input", [&] { session.editInput(); }, 500); // what Ctrl+E does
        const QList<PasteBarField *> fields = card->findChildren<PasteBarField *>();
        const auto shown = std::ranges::find_if(fields, &QWidget::isVisible);
        std::printf("input %s\n", shown != fields.cend() ? "shown" : "not shown");
        if (shown != fields.cend()) {
            PasteBarField *field = *shown;
            measure("keystroke in input", [&] {
                field->moveCursor(QTextCursor::End);
                QTest::keyClick(field, Qt::Key_X);
            }, 1500);
        }
    }
    if (const QString out = option(arguments, u"--out"_s); !out.isEmpty()) {
        settle(300);
        window.grab().save(out);
        return 0;
    }
    return app.exec();
}
