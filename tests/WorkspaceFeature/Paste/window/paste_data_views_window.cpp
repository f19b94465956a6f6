// The card's data views side by side for looking at them under a display: a curl URL bar
// and tabs, a decoded token, a value table with a note and a value tree. `--dark` draws
// the dark appearance.

#include "WorkspaceFeature/Paste/CurlRequestBar.h"
#include "WorkspaceFeature/Paste/InlineJWTDetail.h"
#include "WorkspaceFeature/Paste/PasteValueTableView.h"
#include "WorkspaceFeature/Paste/PasteValueTreeView.h"
#include "Engines/Paste/PasteSample.h"
#include "Engines/Paste/PasteXML.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"

#include <QApplication>
#include <QDateTime>
#include <QVBoxLayout>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

// The --dark flag is looked for anywhere in the argument list; without it the light appearance is
// forced, so the result never follows the desktop's own setting.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool dark = app.arguments().contains(u"--dark"_s);
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    appearance.setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark : DesignSystem::CraftelAppearanceChoice::light);
    // effective() is read after setChoice(), so the palette matches the flag. It is set before any
    // widget is built.
    app.setPalette(DesignSystem::CraftelAppearance::palette(DesignSystem::CraftelAppearance::effective()));

    QWidget window;
    window.resize(900, 780);
    // The layout belongs to the window and addWidget() hands each widget to it, so nothing made
    // with new here needs deleting.
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(new CurlURLBar(u"POST"_s, PasteTone::warn,
                                     u"https://api.example.test/v2/orders?status=paid&limit=50&sort=-created"_s, false,
                                     {}));
    layout->addWidget(new CurlTabBar({{u"Query"_s, u"Params"_s, 3},
                                      {u"Headers"_s, u"Headers"_s, 4},
                                      {u"Body"_s, u"Body"_s, std::nullopt},
                                      {u"Auth"_s, u"Auth"_s, std::nullopt},
                                      {u"fetch()"_s, u"Code"_s, std::nullopt}},
                                     u"Headers"_s, {}));
    layout->addWidget(new InlineJWTDetail(PasteSamples::sampleJWT(QDateTime::currentDateTimeUtc()), true));

    // The chain of dereferences relies on the built-in sample: the report must exist, its first
    // section must hold the Xml alternative (std::get throws otherwise), and that text must
    // convert.
    const auto xml = PasteXML::report(PasteSamples::text(PasteSample::xml, QDateTime::currentDateTimeUtc()));
    const auto converted = PasteXML::converted(std::get<PasteSection::Xml>(xml->sections.first().content).text);
    // One tree feeds both the table and the tree view, so the two can be compared on the same
    // data.
    const PasteValueTree tree(converted->value, converted->keyRanks);
    auto *table = new PasteValueTableView(PasteValueTable(tree, 4), u"XML"_s);
    table->setShowsNote(true);
    table->setMaximumContentHeight(140);
    layout->addWidget(table);
    auto *treeView = new PasteValueTreeView(tree, u"XML"_s);
    // The anchor is made from the same name the view was given, plus a row number.
    treeView->setCurrent(PasteValueTreeView::rowAnchor(u"XML"_s, 3));
    treeView->setMaximumContentHeight(260);
    layout->addWidget(treeView);
    // The stretch takes the spare height, so the views stay packed at the top when the window
    // grows.
    layout->addStretch(1);
    window.show();
    return app.exec();
}
