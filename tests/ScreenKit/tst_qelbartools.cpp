/*
 * Checks the two faces of a bar button, compact and ribbon, and the jump to a line in a text area
 * chosen by its identifier. A button learns which face to show from a value set on its parent bar,
 * not from its own arguments. The jump takes no widget either: it looks through the windows on
 * show, so the text must be set and the window visible before the call.
 */
#include "ScreenKit/QelBarTextButton.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelRevealLine.h"
#include "ScreenKit/QelRibbon.h"
#include "ScreenKit/QelTextArea.h"
#include "DesignSystem/NumberedTextView.h"
#include "HostPlatform/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace DesktopWorkspace;

class TestQelBarTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textButtonFaces();
    void revealLine_data();
    void revealLine();
};

void TestQelBarTools::textButtonFaces()
{
    QWidget compactBar;
    auto *compact = new QelBarTextButton(QStringLiteral("data_object"), QStringLiteral("Generate"),
                                         QStringLiteral("Generate schema"), &compactBar);
    QCOMPARE(compact->sizeHint().height(), 24);
    QVERIFY(!compact->isRibbon());
    QCOMPARE(compact->toolTip(), QStringLiteral("Generate"));

    // Inside a ribbon the face shows the longer label: it is wider than the title's face.
    QWidget ribbonBar;
    QelEnvironment::set<QelRibbonKey>(&ribbonBar, true);
    auto *ribbon = new QelBarTextButton(QStringLiteral("data_object"), QStringLiteral("Generate"),
                                        QStringLiteral("Generate schema"), &ribbonBar);
    // With an empty label the ribbon face falls back to the title, which gives the width to
    // compare against.
    auto *unlabelled = new QelBarTextButton(QStringLiteral("data_object"), QStringLiteral("Generate"), {}, &ribbonBar);
    QVERIFY(ribbon->isRibbon());
    QCOMPARE(ribbon->sizeHint().height(), int(QelRibbonFace::height));
    QVERIFY(ribbon->sizeHint().width() > unlabelled->sizeHint().width());

    // The owner decides what on means: a click acts but does not flip the state.
    QSignalSpy clicks(compact, &QAbstractButton::clicked);
    compactBar.show();
    QTest::mouseClick(compact, Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    QVERIFY(!compact->isOn());
    // Only the owner's call changes the state, and it shows through Qt's own checked property too.
    compact->setOn(true);
    QVERIFY(compact->isChecked());
}

void TestQelBarTools::revealLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("offset");

    // "one\r\ntwo\nthree\n": CR LF is one break; the end is the empty line after the last.
    QTest::newRow("first") << 1 << 0;
    QTest::newRow("below one") << -3 << 0;
    QTest::newRow("after CR LF") << 2 << 5;
    QTest::newRow("third") << 3 << 9;
    QTest::newRow("past the end") << 40 << 15;
}

void TestQelBarTools::revealLine()
{
    QFETCH(int, line);
    QFETCH(int, offset);
    QTemporaryDir dir;
    // The settings go to a file in a temporary folder, so the test neither reads nor changes the
    // user's own.
    HostPlatform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QelTextArea::Options other;
    other.accessibilityIdentifier = QStringLiteral("jsonSchema.schema");
    QelTextArea::Options input;
    input.accessibilityIdentifier = QStringLiteral("jsonSchema.input");
    // Two areas share the window, so only the identifier can pick the right one.
    auto *first = new QelTextArea(other, defaults, &window);
    auto *second = new QelTextArea(input, defaults, &window);
    layout->addWidget(first);
    layout->addWidget(second);
    first->setText(QStringLiteral("x\ny\nz\n"));
    second->setText(QStringLiteral("one\r\ntwo\nthree\n"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    DesktopWorkspace::revealLine(line, QStringLiteral("jsonSchema.input"));
    // The identifier given in the options is the object name of the inner text view.
    auto *view = window.findChild<DesignSystem::NumberedTextView *>(QStringLiteral("jsonSchema.input"));
    QVERIFY(view);
    QCOMPARE(view->cursorPosition(), qsizetype(offset));
    QCOMPARE(view->selectedRange().length, qsizetype(0));
    QVERIFY(view->hasFocus() || QApplication::focusWidget() == view);

    // A hidden window is not searched.
    window.hide();
    DesktopWorkspace::revealLine(offset == 5 ? 3 : 2, QStringLiteral("jsonSchema.input"));
    QCOMPARE(view->cursorPosition(), qsizetype(offset));
}

QTEST_MAIN(TestQelBarTools)
#include "tst_qelbartools.moc"
