// A test-only window around the OpenAPI explorer, for looking at it under Xvfb: it plays the
// host (owns the text, shows a received cURL command in its own strip, runs nothing) and
// replays a few user steps given on the command line, one every 600 ms.
//
//   openapi_screen_host [--dark] [--size WxH] STEP...
//   steps: open=PATH  search=TEXT  select=METHOD PATH  file=ID  tab=NAME  fill=KEY=VALUE
//          server=URL  try  language=NAME  expand=OBJECTNAME  edit=TEXT  load
#include "OpenAPIFeature/Explorer/OpenAPIToolState.h"
#include "OpenAPIFeature/Tool/OpenAPIDisclosure.h"
#include "OpenAPIFeature/Tool/OpenAPIEditorSheet.h"
#include "OpenAPIFeature/Tool/OpenAPISidebar.h"
#include "OpenAPIFeature/Tool/OpenAPIToolView.h"
#include "OpenAPIFeature/Tool/OpenAPIWorkspace.h"
#include "OpenAPIFeature/Tool/OpenAPIWorkspaceParts.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/ToolPrimaryAction.h"
#include "FilePlatform/PanelFileAccessService.h"
#include "FilePlatform/SystemClipboardService.h"
#include "NativeEditor/EditorCard.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace OpenAPIFeature;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QSize size(1280, 800);
    if (args.contains(u"--dark"_qs)) {
        args.removeAll(u"--dark"_qs);
        DesignSystem::CraftelAppearance::instance().setChoice(DesignSystem::CraftelAppearanceChoice::dark);
    } else {
        DesignSystem::CraftelAppearance::instance().setChoice(DesignSystem::CraftelAppearanceChoice::light);
    }
    // Flag and value are both removed, so that what remains in args is only steps. 1024x768 gives
    // 1024 by 768; a part that is missing or not a number becomes 0. A --size without a value
    // stays in args, where it matches no step and does nothing.
    if (const qsizetype at = args.indexOf(u"--size"_qs); at >= 0 && at + 1 < args.size()) {
        const QStringList parts = args.at(at + 1).split(u'x');
        size = QSize(parts.value(0).toInt(), parts.value(1).toInt());
        args.remove(at, 2);
    }

    // The file service, clipboard and state are declared before the window, so they are destroyed
    // after it and outlive the view that refers to them.
    auto files = std::make_shared<FilePlatform::PanelFileAccessService>();
    FilePlatform::SystemClipboardService clipboard;
    OpenAPIToolState state(files);
    QWidget window;
    window.setWindowTitle(u"OpenAPI explorer"_qs);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *strip = new QLabel(u"Received command: none yet"_qs, &window);
    // A command may contain angle brackets, which a label left to detect its format could take for
    // markup.
    strip->setTextFormat(Qt::PlainText);
    strip->setWordWrap(true);
    strip->setContentsMargins(12, 6, 12, 6);
    QString hostText;
    auto *view = new OpenAPIToolView(state, *files, clipboard, hostText,
                                     [strip](const QString &curl) { strip->setText(u"Received command: "_qs + curl); },
                                     &window);
    QObject::connect(view, &OpenAPIToolView::specificationChanged, &window, [&hostText](const QString &text) { hostText = text; });
    layout->addWidget(view, 1);
    layout->addWidget(strip);
    window.resize(size);
    window.show();

    // Looked up again for each step, because earlier steps can change what the view shows. The
    // result is null while there is no workspace, so callers check it.
    const auto workspace = [view] { return view->findChild<OpenAPIWorkspace *>(); };
    const auto run = [&](const QString &step) {
        // Only the first equals sign separates name and value. fill=limit=5 gives fill and
        // limit=5, which the fill step splits again; a bare word such as try gets an empty value.
        const QString name = step.section(u'=', 0, 0);
        const QString value = step.section(u'=', 1);
        if (name == u"open")
            view->importURL(QUrl::fromLocalFile(value));
        else if (name == u"search")
            QTest::keyClicks(view->sidebar()->searchField(), value);
        else if (name == u"select")
            state.setSelectedID(value);
        else if (name == u"file")
            state.setSelectedFileID(value);
        else if (name == u"tab")
            state.setDetailTab(value);
        else if (name == u"language")
            state.setLanguage(value);
        else if (name == u"server") {
            if (OpenAPIWorkspace *pane = workspace()) {
                // Selecting everything first makes the typed text replace the old address instead
                // of adding to it. With an empty value nothing is typed and the old address stays.
                pane->serverField()->selectAll();
                QTest::keyClicks(pane->serverField(), value);
            }
        } else if (name == u"fill") {
            if (auto *field = view->findChild<QLineEdit *>(u"openapi.parameter."_qs + value.section(u'=', 0, 0)))
                QTest::keyClicks(field, value.section(u'=', 1));
        } else if (name == u"try") {
            // Both the workspace and its button may be absent, in which case the step does
            // nothing.
            if (OpenAPIWorkspace *pane = workspace(); pane && pane->tryButton())
                pane->tryButton()->click();
        } else if (name == u"expand") {
            if (auto *group = view->findChild<OpenAPIDisclosure *>(value))
                group->setExpanded(true);
        } else if (name == u"edit") {
            view->editOrPaste();
            if (OpenAPIEditorSheet *sheet = view->sheet()) {
                QString text = value;
                // A backslash followed by n on the command line becomes a real line break, so
                // several lines fit in one argument.
                text.replace(u"\\n"_qs, u"\n"_qs);
                sheet->editor()->setText(text);
                // Emitted by hand so that listeners receive the text as they would after typing,
                // whatever setText itself signals.
                Q_EMIT sheet->editor()->textChanged(text);
            }
        } else if (name == u"load") {
            // Works only while a sheet is open, so an edit step has to come before it.
            if (OpenAPIEditorSheet *sheet = view->sheet())
                sheet->loadButton()->click();
        }
    };
    int delay = 600;
    // All timers are set before the event loop starts, so the third step fires about 1800 ms in,
    // whether or not the work begun by the second has finished. The references held by run stay
    // valid because main does not return until the loop ends.
    for (const QString &step : args) {
        QTimer::singleShot(delay, &window, [run, step] { run(step); });
        delay += 600;
    }
    return app.exec();
}
