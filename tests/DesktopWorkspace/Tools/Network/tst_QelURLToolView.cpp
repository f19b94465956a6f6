#include "NetworkFixtures.h"

#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSegmented.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"
#include "DesktopWorkspace/Tools/Network/QelURLToolView.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

struct Page
{
    QelUtilityModel model;
    FakeClipboard clipboard;
    QWidget window;
    QelURLToolView *view;

    Page(const QString &text, int mode = 0, int scope = 0)
    {
        QelEnvironment::set<QelClipboardKey>(&window, &clipboard);
        model.setInput(ToolKind::url, text);
        model.setUrlMode(mode);
        model.setUrlScope(scope);
        view = new QelURLToolView(model, &window);
        window.resize(1000, 700);
        window.show();
    }
};

} // namespace

class TestQelURLToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void status_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("facts");
        QTest::addColumn<bool>("canFix");
        QTest::addRow("parse, empty") << "" << 0 << 0 << "" << QStringList{} << true;
        QTest::addRow("parse, bare host") << "shop.a.test/x?a=1&b" << 0 << 0 << "Valid URL"
                                          << QStringList{"2 parameters", "HTTPS", "Assumed https://"} << true;
        QTest::addRow("parse, one parameter") << "https://a.test/?q=1" << 0 << 0 << "Valid URL"
                                              << QStringList{"1 parameter", "HTTPS"} << true;
        QTest::addRow("parse, invalid") << "https://" << 0 << 0 << "Invalid URL" << QStringList{"Column 7"} << false;
        QTest::addRow("encode, empty") << "" << 1 << 2 << "" << QStringList{} << true;
        QTest::addRow("encode form") << "a b" << 1 << 2 << "Encoded" << QStringList{"1 character escaped"} << true;
        QTest::addRow("encode component") << QString::fromUtf8("a b/é") << 1 << 0 << "Encoded"
                                          << QStringList{"3 characters escaped"} << true;
        QTest::addRow("encode, other mode counts as encode") << "a&b" << 7 << 1 << "Encoded" << QStringList{"0 characters escaped"} << true;
        QTest::addRow("decode") << "a%20b+c" << 2 << 2 << "Decoded" << QStringList{QString::fromUtf8("7 → 5 characters")} << true;
        QTest::addRow("decode, malformed") << "50%off" << 2 << 1 << "Malformed percent-encoding" << QStringList{} << false;
    }
    void status()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(int, scope);
        QFETCH(QString, status);
        QFETCH(QStringList, facts);
        QFETCH(bool, canFix);
        const QelURLToolView::Status line = QelURLToolView::status(text, mode == 0 ? 0 : mode == 2 ? 2 : 1, scope);
        QCOMPARE(line.text, status);
        QCOMPARE(line.facts, facts);
        QCOMPARE(line.canFixInput, canFix);
    }

    void blocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<int>("selected");
        QTest::addRow("encode, form chosen") << "a b" << 1 << 2 << QStringList{"a%20b", "a%20b", "a+b"} << 2;
        QTest::addRow("encode, empty") << "" << 1 << 0 << QStringList{" ", " ", " "} << 0;
        QTest::addRow("decode, full counts as component") << "a+b%21" << 2 << 1 << QStringList{"a+b!", "a b!"} << 0;
        QTest::addRow("decode, malformed") << "50%off" << 2 << 2
            << QStringList{"Malformed percent-encoding", "Malformed percent-encoding"} << 1;
    }
    void blocks()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(int, scope);
        QFETCH(QStringList, outputs);
        QFETCH(int, selected);
        const QList<QelURLToolView::Block> blocks = QelURLToolView::blocks(text, mode, scope);
        QStringList shown;
        for (const QelURLToolView::Block &block : blocks)
            shown.append(block.text);
        QCOMPARE(shown, outputs);
        for (int i = 0; i < blocks.size(); ++i)
            QCOMPARE(blocks[i].selected, i == selected);
    }

    // Copy Output takes what the page shows, as Python's urllib.parse reads the same input:
    // urlsplit's parts (the fragment after its "#", as the page lists it) and parse_qsl's
    // pairs; quote(safe="") and quote_plus for the chosen encoding; unquote_plus for the
    // form decoding.
    void outputAgreesWithPython_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("output");
        QTest::addRow("parts, password and query")
            << u"https://deploy:s3cr3t@Git.Example.test:8443/a%20b/repo.git?tag=v1&tag=v2&next=%2Fhome%3Fx%3D1#top"_qs << 0 << 0
            << u"Scheme: https\nHost: git.example.test\nPort: 8443\nUser: deploy\nPassword: s3cr3t\n"
               "Path: /a%20b/repo.git\nFragment: #top\n\nKey\tValue\tDecoded\ntag\tv1\tv1\ntag\tv2\tv2\n"
               "next\t%2Fhome%3Fx%3D1\t/home?x=1"_qs;
        QTest::addRow("parse, invalid") << u"https://"_qs << 0 << 0 << QString();
        QTest::addRow("encode component") << QString::fromUtf8("a b&c=d/é") << 1 << 0 << u"a%20b%26c%3Dd%2F%C3%A9"_qs;
        QTest::addRow("encode form") << QString::fromUtf8("a b&c=d/é") << 1 << 2 << u"a+b%26c%3Dd%2F%C3%A9"_qs;
        QTest::addRow("decode form") << u"Acme%20Tools+%26+Co"_qs << 2 << 2 << u"Acme Tools & Co"_qs;
        QTest::addRow("decode, malformed") << u"50%off"_qs << 2 << 2 << QString();
        QTest::addRow("encode, empty") << QString() << 1 << 0 << QString();
    }
    void outputAgreesWithPython()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(int, scope);
        QFETCH(QString, output);
        QCOMPARE(QelURLToolView::outputText(text, mode, scope), output);
    }

    void emptyInput()
    {
        Page page{QString()};
        auto *empty = page.view->findChild<QelEmptyState *>();
        QVERIFY(empty);
        QCOMPARE(empty->titleLabel()->text(), u"Paste a URL"_qs);
    }

    void invalidInput()
    {
        Page page(u"//shop.a.test/a?b=1"_qs);
        auto *failure = page.view->findChild<QelEmptyState *>();
        QVERIFY(failure && failure->isError());
        QCOMPARE(failure->titleLabel()->text(), u"Not a valid URL"_qs);
        QVERIFY(page.view->urlField()->isError());
    }

    void partsAndCopy()
    {
        Page page(u"  shop.a.test/x?a=1&b \n"_qs);
        QVERIFY(!page.view->urlField()->isError());
        auto *table = page.view->findChild<QelDataTable *>(u"url.query"_qs);
        QVERIFY(table);
        QCOMPARE(table->model()->rowCount(), 2);
        QCOMPARE(table->cellAt(1, 0).text, u"b"_qs);
        QCOMPARE(table->cellAt(1, 1).text, QString());
        QVERIFY(anyContains(shownTexts(page.view), QString::fromUtf8("Query · 2 parameters")));
        QVERIFY(!anyContains(shownTexts(page.view), u"Port"_qs));
        auto *copy = page.view->findChild<QelPushButton *>(u"url.copyURL"_qs);
        QVERIFY(copy);
        copy->click();
        QCOMPARE(page.clipboard.text, u"shop.a.test/x?a=1&b"_qs);
    }

    void passwordIsListedMasked()
    {
        // Python's urllib.parse.urlsplit gives username "deploy" and password "s3cr3t" here
        Page page(u"https://deploy:s3cr3t@git.example.test:8443/repo.git"_qs);
        auto *list = page.view->findChild<QelKVList *>();
        QVERIFY(list);
        QHash<QString, QelKV::Row> rows;
        for (const QelKV &item : list->items()) {
            if (const auto *row = std::get_if<QelKV::Row>(&item.entry))
                rows.insert(row->key, *row);
        }
        QCOMPARE(rows.value(u"User"_qs).value, u"deploy"_qs);
        QCOMPARE(rows.value(u"Port"_qs).value, u"8443"_qs);
        // listed, masked, and copied whole
        QVERIFY(rows.contains(u"Password"_qs));
        QVERIFY(!rows.value(u"Password"_qs).value.contains(u"s3cr3t"_qs));
        QCOMPARE(rows.value(u"Password"_qs).copyValue, u"s3cr3t"_qs);
    }

    void largeTextsEncodeInTheBackground()
    {
        Page page(QString(), 1, 2);
        const QString text = QString(40'000, u'a') + u" b"_qs;
        page.model.setInput(ToolKind::url, text);
        QVERIFY(page.view->isWorking());
        QTRY_VERIFY(!page.view->isWorking());
        QTRY_VERIFY(!page.view->findChildren<QelNetCopyGlyph *>().isEmpty());
        // The block shows a shortened text; its copy glyph copies the whole encoding.
        QCOMPARE(page.view->findChildren<QelNetCopyGlyph *>().at(2)->value(), QString(40'000, u'a') + u"+b"_qs);
    }

    void codingModesFollowTheModel()
    {
        Page page(u"50%off"_qs, 2, 1);
        QVERIFY(page.view->textArea());
        // Decode offers no copy glyph for a failure.
        QVERIFY(page.view->findChildren<QelNetCopyGlyph *>().isEmpty());
        page.model.setUrlMode(1);
        QCOMPARE(page.view->findChildren<QelNetCopyGlyph *>().size(), 3);
        page.model.setUrlMode(0);
        QVERIFY(!page.view->textArea());
        QVERIFY(page.view->urlField()->isVisible());
        QCOMPARE(page.view->urlField()->text(), u"50%off"_qs);
    }

    // The mode picker stays where it is as the mode changes, so Parse, Encode and Decode can be
    // clicked in turn without chasing them.
    void modePickerKeepsItsPlace()
    {
        Page page(u"https://example.com/a?b=1"_qs);
        auto *picker = page.view->findChild<QelSegmented *>();
        QVERIFY(picker);
        const auto place = [&] {
            QCoreApplication::processEvents();
            return picker->mapTo(page.view, QPoint(0, 0));
        };
        const QPoint parse = place();
        page.model.setUrlMode(1);
        QCOMPARE(place(), parse);
        page.model.setUrlMode(2);
        QCOMPARE(place(), parse);
        page.model.setUrlMode(0);
        QCOMPARE(place(), parse);
    }
};

QTEST_MAIN(TestQelURLToolView)
#include "tst_QelURLToolView.moc"
