/*
 * Drives the cURL tool's real window through a small fixture that joins a model, its view and a
 * fake clipboard. Text goes in through the editor or the model, and the tests read the outcome
 * back from the view's accessors, the model or the clipboard. Most tests build their own fixture,
 * so command text and tab choice don't carry over between them. The appearance choice is
 * different: it lives in a shared instance and must be set before the window is built.
 */
#include "CurlScreenFixtures.h"

#include "DesignSystem/CraftelAppearance.h"

#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlInspectionView.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlShareSheet.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlToolView.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
using Tab = QelCurlModel::InspectionTab;
using Content = QelCurlInspectionView::Content;

namespace {

// Member order matters: the view is built on a reference to the model and is given the clipboard's
// address, so both are declared before it. Members are destroyed in reverse, which means the view
// goes first, while the other two still exist.
struct Screen
{
    FakeClipboard clipboard;
    QelCurlModel model;
    QelCurlToolView view{model};

    // The fake clipboard is put in the view's environment before any text arrives, so a copy made
    // by a test lands in the clipboard member, where it can be read. Without an argument the model
    // gets an empty text.
    explicit Screen(const QString &text = {})
    {
        QelEnvironment::set<QelClipboardKey>(&view, &clipboard);
        model.setText(text);
        view.resize(1200, 800);
        view.show();
    }
    // Visible button texts in ribbon order, including a count such as "Params 3" when the view
    // shows one.
    QStringList tabTitles() const
    {
        QStringList titles;
        for (const QAbstractButton *button : view.tabButtons())
            titles.append(button->text());
        return titles;
    }
    // Gives the object name of the first checked tab, which stays the same while the visible title
    // changes with its count. The result is empty when no tab is checked or there are no tabs.
    QString selectedTab() const
    {
        for (const QAbstractButton *button : view.tabButtons()) {
            if (button->isChecked())
                return button->objectName();
        }
        return {};
    }
};

} // namespace

class TestQelCurlToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks both directions of the binding: text set in the editor reaches the model, then text
    // set in the model reaches the editor. The first URL has a query, so the inspection goes
    // straight to its parameters.
    void editorTypingReachesTheModel()
    {
        Screen screen;
        screen.view.editor()->setText(u"curl https://example.com/a?x=1"_s);
        QCOMPARE(screen.model.text(), u"curl https://example.com/a?x=1"_s);
        QCOMPARE(screen.view.inspection()->shownContent(), Content::params);
        screen.model.setText(u"curl https://example.com/b"_s);
        QCOMPARE(screen.view.editor()->text(), u"curl https://example.com/b"_s);
    }

    // Spaces and a newline count as no command at all: the view shows its prompts and dims its
    // icons, but reports no error.
    void emptyState()
    {
        Screen screen(u"   \n"_s);
        QVERIFY(!screen.view.methodBadge());
        QCOMPARE(screen.view.urlField()->shownText(), u"Paste cURL"_s);
        QVERIFY(screen.view.shareIcon()->isDimmed());
        QVERIFY(screen.view.copyURLIcon()->isDimmed());
        QCOMPARE(screen.view.outputHeader()->title(), u"Output"_s);
        QVERIFY(screen.view.tabButtons().isEmpty());
        QVERIFY(!screen.view.inlineError());
        QVERIFY(QelCurlToolView::lineTints(screen.model).isEmpty());
        QCOMPARE(screen.view.editor()->placeholder(), u"curl https://\u2026"_s);
    }

    void inspectionBar()
    {
        Screen screen(u"curl -X patch 'https://api.example.com/v1/x?a=1'"_s);
        auto *badge = screen.view.methodBadge();
        QVERIFY(badge);
        QCOMPARE(badge->objectName(), u"curl.method"_s);
        // The badge is compared with the parsed method, not with a literal, so this test leaves
        // open how the lower-case "patch" is written after parsing.
        QCOMPARE(badge->accessibleName(), screen.model.parsed().request.method);
        QCOMPARE(httpMethodTint(badge->accessibleName()), QelBadge::Kind::warn);
        QCOMPARE(screen.view.urlField()->shownText(), u"https://api.example.com/v1/x?a=1"_s);
        QCOMPARE(screen.view.urlField()->toolTip(), u"https://api.example.com/v1/x?a=1"_s);
        QVERIFY(!screen.view.shareIcon()->isDimmed());
        QCOMPARE(screen.view.status()->text(), u"Valid cURL"_s);
        screen.view.copyURL();
        QCOMPARE(screen.clipboard.text, u"https://api.example.com/v1/x?a=1"_s);
    }

    // The last column is the tab selected when nobody has chosen one: Params if the parsed URL has
    // a query, otherwise Headers. In the first row a, b and c give "Params 3" and the single -H
    // gives "Headers 1". A failed parse keeps all six tabs but drops the numbers, so an error
    // can't be mistaken for a count of zero.
    void ribbonCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("selected");
        QTest::addRow("query") << u"curl 'https://x.test/?a=1&b=2&c=3' -H 'A: 1'"_s
                               << QStringList{u"Params 3"_s, u"Auth"_s, u"Headers 1"_s, u"Body"_s, u"Options 0"_s, u"Code"_s}
                               << u"curl.tab.Params"_s;
        QTest::addRow("zero counts shown") << u"curl https://x.test/"_s
                                           << QStringList{u"Params 0"_s, u"Auth"_s, u"Headers 0"_s, u"Body"_s,
                                                          u"Options 0"_s, u"Code"_s}
                                           << u"curl.tab.Headers"_s;
        QTest::addRow("error: no counts") << u"curl 'https://x.test/"_s
                                          << QStringList{u"Params"_s, u"Auth"_s, u"Headers"_s, u"Body"_s, u"Options"_s,
                                                         u"Code"_s}
                                          << u"curl.tab.Headers"_s;
    }
    void ribbonCounts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        QFETCH(QString, selected);
        Screen screen(text);
        QCOMPARE(screen.tabTitles(), titles);
        QCOMPARE(screen.selectedTab(), selected);
        // The "Output" title belongs to the empty state; with any command text, even one that
        // fails to parse, the header's title is empty.
        QCOMPARE(screen.view.outputHeader()->title(), QString());
    }

    void tabButtonsChooseTheTab()
    {
        Screen screen(CurlSamples::browserCommand());
        QStringList names;
        for (const QAbstractButton *button : screen.view.tabButtons())
            names.append(button->objectName() + u'|' + button->accessibleName());
        QCOMPARE(names, (QStringList{u"curl.tab.Params|Params"_s, u"curl.tab.Auth|Authorization"_s,
                                     u"curl.tab.Headers|Headers"_s, u"curl.tab.Body|Body"_s,
                                     u"curl.tab.Options|Options"_s, u"curl.tab.Code|Code"_s}));
        // Index 3 is Body, as the order checked just above establishes. The click must reach the
        // model, the checked button and the shown content alike.
        screen.view.tabButtons().at(3)->click();
        QCOMPARE(screen.model.inspectionTab(), std::optional(Tab::body));
        QCOMPARE(screen.selectedTab(), u"curl.tab.Body"_s);
        QCOMPARE(screen.view.inspection()->shownContent(), Content::body);
        // The body line is the one tinted for the Body tab.
        const QelLineTints tints = QelCurlToolView::lineTints(screen.model);
        QCOMPARE(tints.size(), 1);
        // Tint keys are zero-based line indexes, so a key can index the split text directly. Ten
        // characters are exactly the length of "--data-raw", which leaves the body itself out of
        // the comparison.
        QCOMPARE(screen.model.text().split(u'\n').at(tints.keys().first()).trimmed().left(10), u"--data-raw"_s);
        QCOMPARE(tints.values().first(), QelLineTint::hit);
    }

    void unclosedQuote()
    {
        Screen screen(u"curl 'https://api.example.com/items?q=1   "_s);
        QCOMPARE(screen.view.inspection()->shownContent(), Content::error);
        QCOMPARE(QelCurlToolView::inlineErrorText(screen.model.parsed()), std::optional(u"Line 1: quote not closed"_s));
        QVERIFY(screen.view.inlineError());
        QCOMPARE(QelCurlToolView::lineTints(screen.model), (QelLineTints{{0, QelLineTint::error}}));
        QVERIFY(screen.view.shareIcon()->isDimmed());
        // Called directly, past the dimmed icons, to show that the actions themselves refuse a
        // command that didn't parse: no sheet opens and the clipboard stays empty.
        screen.view.openShareSheet();
        QVERIFY(!screen.view.isSharing());
        screen.view.copyURL();
        QCOMPARE(screen.clipboard.text, QString());

        auto *fix = screen.view.inspection()->contentWidget()->findChild<QAbstractButton *>(u"curl.fixQuote"_s);
        fix->click();
        // The fix drops the three trailing spaces before it closes the quote; otherwise they would
        // become part of the URL.
        QCOMPARE(screen.model.text(), u"curl 'https://api.example.com/items?q=1'"_s);
        QCOMPARE(screen.view.editor()->text(), screen.model.text());
        QVERIFY(!screen.view.inlineError());
        QCOMPARE(screen.view.inspection()->shownContent(), Content::params);
    }

    // The message is built from the parse result alone, so no window is needed. It lowers the case
    // of the title, falls back to "can’t read" without one, and is absent without a line number,
    // even though the error text is still set.
    void failureWithoutQuote()
    {
        QelCurlModel::Parsed parsed;
        parsed.error = u"Pipes aren\u2019t supported"_s;
        parsed.failure = QelCurlParser::Failure{u"m"_s, u"Shell Pipe"_s, 2, 4, std::nullopt};
        QCOMPARE(QelCurlToolView::inlineErrorText(parsed), std::optional(u"Line 2: shell pipe"_s));
        parsed.failure->title.reset();
        QCOMPARE(QelCurlToolView::inlineErrorText(parsed), std::optional(u"Line 2: can\u2019t read"_s));
        parsed.failure->line.reset();
        QCOMPARE(QelCurlToolView::inlineErrorText(parsed), std::optional<QString>());
    }

    void inputPanelClosed()
    {
        Screen screen(u"curl https://x.test/"_s);
        screen.view.setInputShown(false);
        // Accepts either way of closing the panel: the editor hidden itself, or hidden through a
        // parent inside the view.
        QVERIFY(screen.view.editor()->isHidden() || !screen.view.editor()->isVisibleTo(&screen.view));
        QVERIFY(screen.view.outputCard()->isVisibleTo(&screen.view));
        screen.view.setInputShown(true);
        QVERIFY(screen.view.editor()->isVisibleTo(&screen.view));
    }

    // A program too long to show whole, laid out in the dark appearance, is drawn in the light
    // one's ink after a switch (it kept the dark one's pale ink), its line numbers too.
    void largeCodeTakesTheNewAppearance()
    {
        auto &appearance = DesignSystem::CraftelAppearance::instance();
        appearance.setChoice(DesignSystem::CraftelAppearanceChoice::dark);
        Screen screen(u"curl https://api.example.test/items -d '"_s + QString(600'000, u'x') + u'\'');
        screen.model.setInspectionTab(Tab::code);
        QelCodeView *code = nullptr;
        // The content widget may gain its code view only after some event processing, so the
        // lookup is repeated until it succeeds. The inner parentheses keep the assignment as the
        // tested value.
        QTRY_VERIFY((code = screen.view.inspection()->contentWidget()->findChild<QelCodeView *>(u"curl.code.text"_s)));
        QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
        QTest::qWait(200); // the lines are laid out in the dark appearance
        appearance.setChoice(DesignSystem::CraftelAppearanceChoice::light);
        QTest::qWait(200);
        // Near-black neutral pixels on the light ground: its ink, none of the dark one's tones.
        const auto inkPixels = [code] {
            const QImage image = code->viewport()->grab().toImage();
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // Adds one for each pixel that is both dark (lightness below 80 of 255) and
                    // nearly grey (saturation below 40 of 255), so pale ink and coloured syntax
                    // don't count.
                    count += pixel.lightness() < 80 && pixel.hslSaturation() < 40;
                }
            }
            return count;
        };
        const int ink = inkPixels();
        QVERIFY2(ink > 100, qPrintable(QString::number(ink)));
        // The expected colour is resolved after the switch, so it is the light appearance's value.
        QCOMPARE(code->lineNumberColor(), cachedToneColor(QelTone::Faint).resolve());
    }

    void shareSheetOpensOnceParsed()
    {
        Screen screen(CurlSamples::browserCommand());
        screen.view.shareIcon()->click();
        QVERIFY(screen.view.isSharing());
        QelCurlShareSheet *sheet = screen.view.shareSheet();
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QTest::keyClick(sheet, Qt::Key_Return);
        // Read straight after the key press, so Return must copy before control comes back. Only
        // the closing of the sheet is given time, and the live token must not appear in what was
        // copied.
        QVERIFY(!screen.clipboard.text.isEmpty());
        QVERIFY(!screen.clipboard.text.contains(CurlSamples::liveJWT));
        QTRY_VERIFY(!screen.view.isSharing());
    }
};

// Widgets need a full QApplication, which this macro creates. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestQelCurlToolView)
#include "tst_QelCurlToolView.moc"
