/*
 * Sends key and mouse events to a PasteBarField and checks that pastes, moves, Return and Escape
 * come out as callbacks, while typed keys and syncText() change its text. The Fixture's callbacks
 * append a word to `calls`, so a test can compare what happened, and in what order, with a list.
 * Its three flags are read when a callback runs, so a test can flip one midway to change the
 * card's answer.
 */
#include "WorkspaceFeature/Paste/PasteBarField.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

class tst_PasteBarField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysBecomeTheCardsActions();
    void everyPasteGoesToTheCard();
    void editsReportThePreviousText();
    void synchronisingTheText();
    void holdsLongTexts();
    void lookAndFocus();
};

namespace {

struct Fixture
{
    QWidget window;
    // Owned by the window through Qt's parent link, so the fixture never deletes it.
    PasteBarField *field = new PasteBarField(&window);
    QStringList calls;
    bool movesTaken = true;
    bool canPaste = true;
    bool syncs = true;

    Fixture()
    {
        // The callbacks capture `this`, so a Fixture has to stay where it was built.
        field->setActions({
            .onEscape = [this] { calls << u"escape"_s; },
            .onEdit = [this](const QString &previous) { calls << u"edit:"_s + previous; },
            .onPaste = [this] { calls << u"paste"_s; },
            .onSubmit = [this] { calls << u"submit"_s; },
            .onMove = [this](int step) { calls << u"move:%1"_s.arg(step); return movesTaken; },
            .canPaste = [this] { return canPaste; },
            .syncsText = [this] { return syncs; },
        });
        field->resize(300, PasteBarField::fieldHeight);
        window.resize(320, 60);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }
};

} // namespace

void tst_PasteBarField::keysBecomeTheCardsActions()
{
    Fixture f;
    QTest::keyClick(f.field, Qt::Key_Return);
    QTest::keyClick(f.field, Qt::Key_Escape);
    QTest::keyClick(f.field, Qt::Key_Up);
    QTest::keyClick(f.field, Qt::Key_Down);
    QCOMPARE(f.calls, (QStringList{u"submit"_s, u"escape"_s, u"move:-1"_s, u"move:1"_s}));
    // A move the card does not take stays with the field.
    f.field->syncText(u"ab"_s);
    // From the end of "ab" the key has somewhere to go: an untaken Up moves the cursor from 2 to
    // 0.
    f.field->setSelectedRange(2, 0);
    f.movesTaken = false;
    QTest::keyClick(f.field, Qt::Key_Up);
    QCOMPARE(f.field->cursorPosition(), 0);
}

void tst_PasteBarField::everyPasteGoesToTheCard()
{
    Fixture f;
    QApplication::clipboard()->setText(u"pasted"_s);
    QTest::keyClick(f.field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.calls, QStringList{u"paste"_s});
    // The field reports the paste and leaves the inserting to the card; this onPaste inserts
    // nothing.
    QVERIFY(f.field->text().isEmpty());
    // Other paste keys go through the Paste command, which hands them on too.
    QTest::keyClick(f.field, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(f.calls, (QStringList{u"paste"_s, u"paste"_s}));
    f.canPaste = false;
    QTest::keyClick(f.field, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(f.calls.size(), 2);
    // On X11 a middle click pastes the primary selection in Qt's text widgets, a way in that does
    // not use the keyboard.
    QTest::mouseClick(f.field->viewport(), Qt::MiddleButton);
    QVERIFY(f.field->text().isEmpty());
    QVERIFY(!f.field->acceptDrops());
}

void tst_PasteBarField::editsReportThePreviousText()
{
    Fixture f;
    f.field->syncText(u"a"_s);
    f.field->setSelectedRange(1, 0);
    QTest::keyClicks(f.field, u"b"_s);
    // The callback gets the text from before the key, "a", though the field ends with "ab".
    QCOMPARE(f.calls, QStringList{u"edit:a"_s});
    QCOMPARE(f.field->text(), u"ab"_s);
}

void tst_PasteBarField::synchronisingTheText()
{
    Fixture f;
    f.field->syncText(u"hello"_s);
    QCOMPARE(f.field->cursorPosition(), 0);
    f.field->setSelectedRange(3, 0);
    const int restyles = f.field->restyleCount();
    // Setting the same text again must be a no-op, or it would throw the cursor back to 0 and
    // restyle for nothing.
    f.field->syncText(u"hello"_s);
    QCOMPARE(f.field->cursorPosition(), 3);
    QCOMPARE(f.field->restyleCount(), restyles);
    f.syncs = false;
    f.field->syncText(u"other"_s);
    QCOMPARE(f.field->text(), u"hello"_s);
    QVERIFY(f.calls.isEmpty()); // the card's own text is no edit
}

void tst_PasteBarField::holdsLongTexts()
{
    Fixture f;
    // A QLineEdit stops at 32767 characters by default; three times that, 98301, must survive
    // whole.
    const QString text(QLineEdit().maxLength() * 3, u'x');
    f.field->syncText(text);
    QCOMPARE(f.field->text().size(), text.size());
}

void tst_PasteBarField::lookAndFocus()
{
    Fixture f;
    QVERIFY(f.field->font().fixedPitch() || QFontInfo(f.field->font()).fixedPitch());
    const int restyles = f.field->restyleCount();
    f.field->setLook(true, true);
    QCOMPARE(f.field->restyleCount(), restyles + 1);
    QCOMPARE(f.field->palette().color(QPalette::Text), QColor(Qt::white));
    // An unchanged look costs no second restyle.
    f.field->setLook(true, true);
    QCOMPARE(f.field->restyleCount(), restyles + 1);
    QCOMPARE(f.field->height(), 38);

    // The field takes the focus once it is shown.
    QTRY_VERIFY(f.field->hasFocus());
    auto *other = new QLineEdit(&f.window);
    other->show();
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    f.field->setFocusRevision(1);
    QTRY_VERIFY(f.field->hasFocus());
    other->setFocus();
    // A repeated revision is no new request, so the focus stays with the other field.
    f.field->setFocusRevision(1);
    QTest::qWait(20);
    QVERIFY(other->hasFocus());
}

QTEST_MAIN(tst_PasteBarField)
#include "tst_PasteBarField.moc"
