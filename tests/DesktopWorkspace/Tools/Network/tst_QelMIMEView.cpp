#include "NetworkFixtures.h"

#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "DesktopWorkspace/Tools/Network/QelMIMEView.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QTest>

using namespace DesktopWorkspace;

Q_DECLARE_METATYPE(DesktopWorkspace::QelWorkbenchDraft)

namespace {

const QString pngHex = QStringLiteral("89504e470d0a1a0a0000000d4948445200000001");

QelWorkbenchDraft file(const QString &hex, const QString &name, const QString &size = {})
{
    QelWorkbenchDraft d;
    d.text = hex;
    d.extra = name;
    d.secondary = size;
    d.mode = 1;
    return d;
}

QelWorkbenchDraft typed(const QString &text)
{
    QelWorkbenchDraft d;
    d.text = text;
    return d;
}

} // namespace

class TestQelMIMEView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void status_data()
    {
        QTest::addColumn<QelWorkbenchDraft>("input");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("entries");
        QTest::addRow("empty") << typed({}) << "112 types" << 112;
        QTest::addRow("jpg") << typed(u"jpg"_qs) << "2 matches" << 2;
        QTest::addRow("svg") << typed(u" svg\t"_qs) << "1 match" << 1;
        QTest::addRow("nothing") << typed(u"qqq"_qs) << "0 matches" << 0;
        QTest::addRow("match") << file(pngHex, u"photo.png"_qs) << "Extension matches content" << 0;
        QTest::addRow("mismatch") << file(pngHex, u"photo.jpg"_qs) << QString::fromUtf8("Extension doesn’t match content") << 0;
        QTest::addRow("unknown extension") << file(u"68656c6c6f"_qs, u"notes.xyz"_qs) << "Unknown extension" << 0;
        QTest::addRow("content not recognised") << file(u"c3c3c3"_qs, u"a.txt"_qs) << "Content not recognised" << 0;
        QTest::addRow("undecodable hex is an empty file") << file(u"zz"_qs, u"a.txt"_qs) << "Extension matches content" << 0;
    }
    void status()
    {
        QFETCH(QelWorkbenchDraft, input);
        QFETCH(QString, status);
        QFETCH(int, entries);
        const QelMIMEView::Derived derived = QelMIMEView::derive(input);
        QCOMPARE(derived.statusText(), status);
        QCOMPARE(derived.entries.size(), entries);
    }

    void typingDropsTheFile()
    {
        const QelWorkbenchDraft after = QelMIMEView::typing(file(pngHex, u"photo.png"_qs, u"2048"_qs), u"web"_qs);
        QCOMPARE(after.text, u"web"_qs);
        QCOMPARE(after.extra, QString());
        QCOMPARE(after.secondary, QString());
        QCOMPARE(after.mode, 0);
    }

    void mismatchNotes_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        QTest::addRow("a PNG") << pngHex << "photo.JPG" << "This file is a PNG with a .JPG name";
        QTest::addRow("an ELF") << "7f454c4602010100" << "tool.png" << "This file is an ELF with a .png name";
        QTest::addRow("plain text") << "68656c6c6f" << "a.png" << "This file is plain text with a .png name";
    }
    void mismatchNotes()
    {
        QFETCH(QString, hex);
        QFETCH(QString, name);
        QFETCH(QString, note);
        QCOMPARE(QelMIMEView::mismatchNote(*QelMIMEView::derive(file(hex, name)).report), note);
    }

    // Nothing on the page wraps, so inside a card it offers no Wrap toggle.
    void noWrapInACard()
    {
        QWidget window;
        QelPaneState pane(false, nullptr);
        QelEnvironment::set<QelPaneStateKey>(&window, &pane);
        QelWorkbenchModel model;
        auto *view = new QelMIMEView(model, &window);
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!view->findChild<QWidget *>(u"pane.output.wrap"_qs));
    }

    void pngNamedJpg()
    {
        QelWorkbenchModel model;
        model.setDraft(file(pngHex, u"photo.jpg"_qs, u"2048"_qs), ToolKind::mime);
        QelMIMEView view(model);
        view.resize(900, 600);
        view.show();
        QCOMPARE(view.queryField()->text(), u"photo.jpg"_qs);
        QCOMPARE(view.queryField()->findChild<DesignSystem::LibraryIconView *>()->icon().name, DesignSystem::LibraryIcon(u"doc"_qs).name);
        QCOMPARE(view.findChild<QelBadge *>(u"mime.verdict"_qs)->text(), u"MISMATCH"_qs);
        QVERIFY(view.findChild<QelNetNote *>(u"mime.note"_qs));
        QVERIFY(!view.findChild<QLabel *>(u"mime.magic"_qs));
        auto *icon = view.findChild<DesignSystem::LibraryIconView *>(u"mime.icon"_qs);
        QCOMPARE(icon->icon().name, DesignSystem::LibraryIcon(u"image"_qs).name);
        // Dropped or opened with File › Open: the label is true of both.
        QVERIFY(anyContains(shownTexts(&view), QString::fromUtf8("2.0 KB · opened file")));
        // Typing drops the file and looks the text up.
        QTest::keyClick(view.queryField()->lineEdit(), Qt::Key_End);
        QTest::keyClicks(view.queryField()->lineEdit(), u"x"_qs);
        QCOMPARE(model.draft(ToolKind::mime).extra, QString());
        QCOMPARE(model.draft(ToolKind::mime).text, u"photo.jpgx"_qs);
        QVERIFY(view.findChild<QelEmptyState *>());
    }

    void magicBytesOfAMatch()
    {
        QelWorkbenchModel model;
        model.setDraft(file(pngHex, u"photo.png"_qs), ToolKind::mime);
        QelMIMEView view(model);
        view.show();
        auto *magic = view.findChild<QLabel *>(u"mime.magic"_qs);
        QVERIFY(magic);
        QVERIFY(magic->text().contains(u">89 50 4E 47 0D 0A 1A 0A</span> 00"_qs));
    }
};

QTEST_MAIN(TestQelMIMEView)
#include "tst_QelMIMEView.moc"
