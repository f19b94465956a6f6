// The card as the Quick Paste panel builds it: placeholder, result height from the window's,
// the scene on, a dismiss that closes the window. `--dark` draws the dark appearance;
// `--load FILE` starts with the file's text as the content.

#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "Engines/Recognition/PipelineImageOCR.h"

#include "DesignSystem/CraftelAppearance.h"
#include "FilePlatform/SystemClipboardService.h"
#include "HostPlatform/PlatformWords.h"

#include <QApplication>
#include <QFile>
#include <QVBoxLayout>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool dark = app.arguments().contains(u"--dark"_s);
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    appearance.setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark : DesignSystem::CraftelAppearanceChoice::light);
    app.setPalette(DesignSystem::CraftelAppearance::palette(DesignSystem::CraftelAppearance::effective()));

    FilePlatform::SystemClipboardService clipboard;
    PipelineImageOCR recognizer;
    PasteSession session(QString(), {&clipboard, &recognizer});
    QWidget window;
    window.setWindowTitle(u"Quick Paste"_s);
    window.resize(760, 640);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(16, 16, 16, 16);
    PasteCard::Options options;
    options.placeholder = u"Paste anything: text, JSON, logs, curl, a screenshot…  "_s
                        + HostPlatform::PlatformWords::keyCaps(u"⌘V");
    options.maxResultHeight = std::max(window.height() - 200, 200);
    options.onDismiss = [&window] { window.close(); };
    auto *card = new PasteCard(session, clipboard, options, &window);
    layout->addWidget(card, 0, Qt::AlignTop);
    if (const qsizetype load = app.arguments().indexOf(u"--load"_s); load >= 0 && load + 1 < app.arguments().size()) {
        QFile file(app.arguments().at(load + 1));
        if (file.open(QIODevice::ReadOnly))
            session.replaceContent(QString::fromUtf8(file.readAll()), std::nullopt);
    }
    window.show();
    return app.exec();
}
