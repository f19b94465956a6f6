#include "DesktopWorkspace/Shell/AboutView.h"
#include "HostPlatform/AppProperties.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;

class TestAboutView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::addRow("both") << R"({"CFBundleShortVersionString": "2.3", "CFBundleVersion": "41"})" << "Version 2.3 (41)";
        QTest::addRow("no build") << R"({"CFBundleShortVersionString": "2.3"})" << "Version 2.3";
        // A missing version leaves a dash in its place while the build is still shown; a missing
        // build drops the brackets altogether.
        QTest::addRow("no short version") << R"({"CFBundleVersion": "41"})" << "Version — (41)";
        // Numbers are not turned into strings: both values count as absent, giving the dash and no
        // brackets.
        QTest::addRow("not strings") << R"({"CFBundleShortVersionString": 2, "CFBundleVersion": 41})" << "Version —";
    }

    void versionText()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        QCOMPARE(aboutVersionText(HostPlatform::AppProperties::fromJson(json.toUtf8())), text);
    }

    void copyrightText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addRow("word") << R"({"NSHumanReadableCopyright": "Copyright 2026 Craftels"})"
                              << std::optional<QString>(u"© 2026 Craftels"_qs);
        QTest::addRow("no word") << R"({"NSHumanReadableCopyright": "2026 Craftels"})"
                                 << std::optional<QString>(u"2026 Craftels"_qs);
        // The word gives way to the sign, but a sign already there must not be doubled.
        QTest::addRow("word and sign") << R"({"NSHumanReadableCopyright": "Copyright © 2026 Craftels"})"
                                       << std::optional<QString>(u"© 2026 Craftels"_qs);
        QTest::addRow("absent") << "{}" << std::optional<QString>();
        QTest::addRow("not a string") << R"({"NSHumanReadableCopyright": true})" << std::optional<QString>();
    }

    void copyrightText()
    {
        QFETCH(QString, json);
        QFETCH(std::optional<QString>, text);
        QCOMPARE(aboutCopyrightText(HostPlatform::AppProperties::fromJson(json.toUtf8())), text);
    }

    void linksFollowTheActions()
    {
        QList<QUrl> opened;
        int privacy = 0;
        // Without the two actions and the update builder, just the links to web pages remain. The
        // opener records each address and returns true, meaning the page was opened.
        AboutContent bare({}, {}, {}, [&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        QStringList titles;
        for (AboutLink *link : bare.links())
            titles.append(link->text());
        QCOMPARE(titles, (QStringList{u"Support"_qs, u"Privacy Policy"_qs, u"Terms of Use"_qs}));
        QVERIFY(!bare.updateGroup());
        // Clicking in list order makes opened line up with titles, so index 0 is Support.
        for (AboutLink *link : bare.links())
            link->click();
        QCOMPARE(opened.size(), 3);
        QVERIFY(opened.at(0).toString().endsWith(u"/contact.html"));
        QVERIFY(opened.at(1).toString().endsWith(u"/privacy.html"));
        QVERIFY(opened.at(2).toString().endsWith(u"/terms.html"));
        QCOMPARE(opened.at(0).scheme(), u"https"_qs);
        QVERIFY(bare.notice()->isHidden());

        // With all callbacks given, Privacy and Help move in after Support, shifting Privacy
        // Policy from index 1 to index 3. This opener returns false to stand for a failed opening.
        AboutContent full([&privacy] { ++privacy; }, [] {}, [](QWidget *parent) { return new QLabel(u"rows"_qs, parent); },
                          [](const QUrl &) { return false; });
        titles.clear();
        for (AboutLink *link : full.links())
            titles.append(link->text());
        QCOMPARE(titles, (QStringList{u"Support"_qs, u"Privacy"_qs, u"Help"_qs, u"Privacy Policy"_qs, u"Terms of Use"_qs}));
        QVERIFY(full.updateGroup());
        // Privacy runs its callback instead of opening a page, so the counter goes from 0 to 1.
        full.links().at(1)->click();
        QCOMPARE(privacy, 1);
        QCOMPARE(full.links().at(1)->detail(), HostPlatform::PlatformWords::privacyDetail());
        QCOMPARE(full.links().at(0)->detail(), u"Contact us"_qs);
        QVERIFY(!full.links().at(0)->showsChevron());
        QCOMPARE(full.objectName(), u"workspace.about"_qs);
        QVERIFY(full.findChild<QLabel *>(u"about.version"_qs)->text().startsWith(u"Version "));

        // Where no browser opens a page, the page says so and leaves its address on the clipboard.
        full.links().at(3)->click();
        // The content is not shown in this test, so isVisible() would be false either way;
        // isHidden() tells the notice's own state.
        QVERIFY(!full.notice()->isHidden());
        QVERIFY(full.notice()->text().startsWith(u"No web browser could open https://"_qs));
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(u"/privacy.html"));
    }

    void pageIsAtMost480Wide()
    {
        AboutView view({}, {});
        // Far wider than 480, so the content would exceed the limit if it simply filled the view.
        view.resize(1200, 800);
        view.show();
        // Runs the event loop once so that pending layout work is done before the width is read.
        QTest::qWait(0);
        QVERIFY(view.content()->width() <= 480);
    }

    void wrapSetting_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("wraps");
        QTest::addRow("absent") << QVariant() << false;
        QTest::addRow("true") << QVariant(true) << true;
        // Just a real boolean turns wrapping on; a stored 1 is not taken as true.
        QTest::addRow("a number") << QVariant(1) << false;
    }

    void wrapSetting()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, wraps);
        // A new directory for each row keeps the "absent" row free of values stored by others. It
        // is declared before the store, so it is removed after the store is gone.
        QTemporaryDir dir;
        HostPlatform::UserDefaults defaults(dir.filePath(u"d.ini"_qs));
        // An invalid QVariant stands for "nothing stored", so the key is not written at all.
        if (stored.isValid())
            defaults.setValue(u"kitbench.editor.wrap"_qs, stored);
        QCOMPARE(editorWrapSetting(defaults), wraps);
    }
};

// Widgets and the clipboard need a full application object, which this macro creates before
// running the tests.
QTEST_MAIN(TestAboutView)
#include "tst_aboutview.moc"
