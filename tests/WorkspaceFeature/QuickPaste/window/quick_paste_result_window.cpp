// The Quick Paste panel driven through the card's result as a new user would, for looking at
// it under a display (not a test). `--dark` draws the dark appearance; `--shots DIR` saves a
// picture of the panel after each step as DIR/<scenario>-<step>.png, then quits.
//   convert: a JSON array converted to YAML, then Back
//   search:  a log searched for "error", then two steps to the next match
//   curl:    a curl command's Body tab, then its raw body
//   regex:   a pasted pattern with a test text typed into its inline tester
//   sql:     a pasted script listed by statement

#include "Engines/Paste/PasteConversion.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PasteResultToolbar.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteContent.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteController.h"
#include "WorkspaceFeature/QuickPaste/QuickPastePanel.h"

#include "DesignSystem/CraftelAppearance.h"
#include "FilePlatform/SystemClipboardService.h"
#include "HostPlatform/UserDefaults.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

const QString records = u"[\n  {\"id\": 1, \"name\": \"Ada\", \"role\": \"admin\"},\n"
                        "  {\"id\": 2, \"name\": \"Lin\", \"role\": \"dev\"},\n"
                        "  {\"id\": 3, \"name\": \"Sam\", \"role\": \"ops\"}\n]"_s;
const QString logText = u"2024-05-01T10:00:00Z INFO service started port=8080\n"
                    "2024-05-01T10:00:01Z ERROR disk full path=/var/data\n"
                    "2024-05-01T10:00:02Z INFO retry scheduled in=5s\n"
                    "2024-05-01T10:00:03Z ERROR disk still full path=/var/data\n"
                    "2024-05-01T10:00:04Z WARN slow write took=1200ms\n"
                    "2024-05-01T10:00:05Z ERROR giving up after=3 tries\n"_s;
const QString curl = u"curl -X POST 'https://api.example.com/v1/items?limit=2' "
                     "-H 'Authorization: Bearer abc.def' -H 'Content-Type: application/json' "
                     "-d '{\"name\":\"Ada\",\"tags\":[1,2],\"active\":true}'"_s;

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    appearance.setChoice(arguments.contains(u"--dark"_s) ? DesignSystem::CraftelAppearanceChoice::dark
                                                          : DesignSystem::CraftelAppearanceChoice::light);
    app.setPalette(DesignSystem::CraftelAppearance::palette(DesignSystem::CraftelAppearance::effective()));
    const qsizetype shotsAt = arguments.indexOf(u"--shots"_s);
    const QString shots = shotsAt >= 0 && shotsAt + 1 < arguments.size() ? arguments.at(shotsAt + 1) : QString();
    const QString scenario = arguments.size() > 1 && !arguments.at(1).startsWith(u"--") ? arguments.at(1) : u"convert"_s;

    QTemporaryDir folder;
    HostPlatform::UserDefaults defaults(folder.filePath(u"defaults.ini"_s));
    FilePlatform::SystemClipboardService clipboard;
    QuickPasteController controller({&defaults, &clipboard, nullptr});
    controller.showEmpty();
    PasteSession &session = controller.session();
    session.setPinned(true); // stays open while the screenshot tool looks
    PasteCard &card = *controller.content()->card();
    int step = 0;
    const auto settle = [&](int ms) { QTest::qWait(ms); };
    const auto shot = [&] {
        ++step;
        settle(300);
        if (!shots.isEmpty())
            controller.panel()->grab().save(u"%1/%2-%3.png"_s.arg(shots, scenario).arg(step));
    };
    const auto load = [&](const QString &text) {
        session.replaceContent(text, std::nullopt);
        QTest::qWaitFor([&] { return session.report().has_value(); }, 5000);
    };

    if (scenario == u"convert") {
        load(records);
        shot();
        const QList<PasteConversion> conversions = PasteConversion::conversions(*session.report(), session.input());
        const auto yaml = std::ranges::find(conversions, std::optional(PasteKind::yaml), &PasteConversion::kind);
        if (yaml != conversions.cend())
            card.findChild<PasteResultToolbar *>()->runConversion(*yaml);
        QTest::qWaitFor([&] { return session.report() && session.report()->label.startsWith(u"YAML"); }, 5000);
        shot();
        session.goBack();
        QTest::qWaitFor([&] { return session.report() && session.report()->label.startsWith(u"JSON"); }, 5000);
        shot();
    } else if (scenario == u"search") {
        load(logText);
        card.openSearch();
        settle(200);
        if (auto *field = card.findChild<QLineEdit *>(u"paste.search.field"_s))
            QTest::keyClicks(field, u"error"_s);
        shot();
        card.stepMatch(+1);
        card.stepMatch(+1);
        shot();
    } else if (scenario == u"regex") {
        load(u"/(\\d{4})-(\\d{2})/g"_s);
        QTest::qWaitFor([&] { return card.findChild<QPlainTextEdit *>(u"paste.regex.input"_s) != nullptr; }, 5000);
        if (auto *editor = card.findChild<QPlainTextEdit *>(u"paste.regex.input"_s))
            editor->setPlainText(u"Released 2024-05, patched 2024-07."_s);
        settle(800);
        shot();
    } else if (scenario == u"sql") {
        load(u"SELECT id, name FROM users WHERE active = 1;\nUPDATE users SET active = 0;\nDROP TABLE sessions;"_s);
        settle(1500);
        shot();
    } else if (scenario == u"curl") {
        load(curl);
        shot();
        card.setCurlTab(u"Body"_s);
        shot();
        card.toggleRawBody(u"Body"_s);
        shot();
    }
    if (!shots.isEmpty())
        return 0;
    return app.exec();
}
