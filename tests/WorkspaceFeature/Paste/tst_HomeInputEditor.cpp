/*
 * Drives the HomeInputEditor widget with simulated keys, sizes and settings, and reads back its
 * text, content height and scroll range. Most tests build their own editor, so none depends on
 * text left by another. Layout and focus settle in the event loop, so those tests show the widget
 * and let events run before they check it. The two render rows also change the process-wide
 * appearance and put it back to system at the end.
 */
#include "DesignSystem/CraftelAppearance.h"
#include "WorkspaceFeature/Paste/HomeInputEditor.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace WorkspaceFeature;

class tst_HomeInputEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escapeExitsAndKeepsTheText();
    void editsReachTheOwnerOnce();
    void wrapping_data();
    void wrapping();
    void narrowerThanItsMargins();
    void takesFocusWhenShown();
    void renders_data();
    void renders();
};

void tst_HomeInputEditor::escapeExitsAndKeepsTheText()
{
    HomeInputEditor editor;
    int exits = 0;
    editor.setOnExit([&] { ++exits; });
    editor.setText(u"{\"a\": 1}"_qs);
    QTest::keyClick(&editor, Qt::Key_Escape);
    QCOMPARE(exits, 1);
    QCOMPARE(editor.text(), u"{\"a\": 1}");

    // Every other key is the editor's own.
    editor.setSelectedRange(editor.text().size(), 0);
    // The caret was just put at the end, so X lands there as a lower-case x.
    QTest::keyClick(&editor, Qt::Key_X);
    // Shift+Escape must not count as leaving: the exit count stays at 1 from the plain Escape
    // above.
    QTest::keyClick(&editor, Qt::Key_Escape, Qt::ShiftModifier);
    QCOMPARE(editor.text(), u"{\"a\": 1}x");
    QCOMPARE(exits, 1);
}

void tst_HomeInputEditor::editsReachTheOwnerOnce()
{
    HomeInputEditor editor;
    QStringList seen;
    // The handler reads the text back while the signal is being sent, so the list proves both that
    // the new text is already in place and that one key sends one signal. A second signal for "a"
    // would give three items.
    connect(&editor, &HomeInputEditor::modelTextChanged, &editor, [&] { seen.append(editor.text()); });
    QTest::keyClicks(&editor, u"ab"_qs);
    QCOMPARE(seen, (QStringList{u"a"_qs, u"ab"_qs}));
}

void tst_HomeInputEditor::wrapping_data()
{
    QTest::addColumn<bool>("wraps");
    QTest::newRow("wrapped") << true;
    QTest::newRow("one row per line") << false;
}

void tst_HomeInputEditor::wrapping()
{
    QFETCH(bool, wraps);
    HomeInputEditor editor;
    editor.setWraps(wraps);
    QCOMPARE(editor.wraps(), wraps);
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // 1000 characters, far more than a 300 pixel wide editor can hold in one row.
    const QString line = QString(u"word "_qs).repeated(200);
    editor.setText(line);
    QCoreApplication::processEvents();
    // Limits are counted in rows of the editor's own font, so they hold whatever font the machine
    // supplies.
    const qreal oneRow = QFontMetricsF(editor.font()).height();
    if (wraps) {
        QVERIFY(editor.contentHeight() > oneRow * 5);
        QCOMPARE(editor.horizontalScrollBar()->maximum(), 0);
    } else {
        QVERIFY(editor.contentHeight() < oneRow * 2);
        QVERIFY(editor.horizontalScrollBar()->maximum() > 0);
    }
}

void tst_HomeInputEditor::narrowerThanItsMargins()
{
    HomeInputEditor editor;
    // The editor is only as wide as one inset, which leaves no width for text; layout must still
    // give a positive height.
    editor.resize(int(HomeInputEditor::inset), 40);
    editor.show();
    editor.setText(u"a line that cannot fit anywhere"_qs);
    QCoreApplication::processEvents();
    QVERIFY(editor.contentHeight() > 0);
}

void tst_HomeInputEditor::takesFocusWhenShown()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *editor = new HomeInputEditor;
    layout->addWidget(editor);
    window.show();
    window.activateWindow(); // a display without a window manager activates nothing itself
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Nothing here calls setFocus, so the editor has to take focus by itself. It may arrive after
    // activation, hence the polling.
    QTRY_VERIFY(editor->hasFocus());
}

void tst_HomeInputEditor::renders_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void tst_HomeInputEditor::renders()
{
    QFETCH(bool, dark);
    using DesignSystem::CraftelAppearanceChoice;
    // Chosen before the widgets are made, so they are built and painted under this appearance.
    DesignSystem::CraftelAppearance::instance().setChoice(dark ? CraftelAppearanceChoice::dark
                                                                : CraftelAppearanceChoice::light);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *wrapped = new HomeInputEditor;
    wrapped->setText(u"{\"user\": {\"id\": 42, \"name\": \"Ada\", \"roles\": [\"admin\", \"editor\"], "
                     u"\"bio\": \"A long line that wraps at the visible width, less the margins on both sides.\"}}"_qs);
    layout->addWidget(wrapped);
    auto *unwrapped = new HomeInputEditor;
    unwrapped->setWraps(false);
    unwrapped->setText(u"2024-05-01T10:00:00Z INFO request handled method=GET path=/api/items/17 status=200 "
                       u"duration=12ms\n2024-05-01T10:00:01Z ERROR upstream timed out after 30s"_qs);
    layout->addWidget(unwrapped);
    window.resize(460, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    QVERIFY(!image.isNull());
    // Images are written only when the variable names a folder; otherwise a non-null grab is the
    // whole check.
    if (const QByteArray folder = qgetenv("QUILLBOX_SCREENSHOTS"); !folder.isEmpty())
        image.save(QString::fromLocal8Bit(folder) + (dark ? u"/homeinput-dark.png"_qs : u"/homeinput-light.png"_qs));
    DesignSystem::CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::system);
}

QTEST_MAIN(tst_HomeInputEditor)
#include "tst_HomeInputEditor.moc"
