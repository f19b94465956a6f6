/*
 * Checks that a masked secret stays out of reach until it is revealed, and that the masked text
 * has the right shape. One helper gathers the strings a widget offers through its properties,
 * accessibility interfaces and display; another walks a widget tree and looks for the secret among
 * them. The widget tests build a fresh window, drive a field or value through typing, clicks,
 * waits and hiding, and run that walk in the masked states. A table test covers the masking rule
 * by itself, without a window.
 */
#include "ScreenKit/QelRibbon.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelSecretField.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

using namespace DesktopWorkspace;

namespace {
const QString secret = QStringLiteral("sk_live_51HxSecretValue");

// Every text a user or assistive technology can get from a widget without revealing it.
QStringList exposedTexts(QWidget *widget)
{
    QStringList texts{widget->toolTip(), widget->accessibleName(), widget->accessibleDescription(),
                      widget->whatsThis(), widget->statusTip(), widget->windowTitle()};
    // Null when the widget has no accessible interface; its plain properties are still returned
    // then.
    if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget)) {
        for (QAccessible::Text role : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                       QAccessible::Help}) {
            texts.append(accessible->text(role));
        }
        if (QAccessibleTextInterface *text = accessible->textInterface())
            texts.append(text->text(0, text->characterCount()));
        if (QAccessibleValueInterface *value = accessible->valueInterface())
            texts.append(value->currentValue().toString());
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        texts.append(edit->displayText());
    return texts;
}

// Looks for the whole hidden value, so showing a prefix of it passes. QVERIFY2 returns from this
// helper alone: a failure is recorded, but the calling test runs on.
void verifyNothingExposes(QWidget *root, const QString &hidden)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren covers all descendants but leaves out the root itself.
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        for (const QString &text : exposedTexts(widget))
            QVERIFY2(!text.contains(hidden), qPrintable(QStringLiteral("%1 exposes %2").arg(widget->metaObject()->className(), text)));
    }
}
} // namespace

class TestQelSecretField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QAccessible::setActive(true); }

    void maskedText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<QString>("expected");
        const auto bullets = [](int n) { return QString(n, QChar(0x2022)); };
        // The number of bullets follows the hidden characters but stays between 8 and 16: 20 - 8 =
        // 12 is kept, 20 - 0 = 20 is cut to 16, and 3 - 0 = 3 is raised to 8.
        QTest::addRow("20 chars, prefix 8") << QString(20, u'a') << 8 << QString(8, u'a') + bullets(12);
        QTest::addRow("20 chars, prefix 0") << QString(20, u'a') << 0 << bullets(16);
        QTest::addRow("3 chars, prefix 0") << "abc" << 0 << bullets(8);
        QTest::addRow("40 chars, prefix 4") << QString(40, u'x') << 4 << QString(4, u'x') + bullets(16);
        QTest::addRow("empty") << "" << 3 << bullets(8);
        // The prefix never reaches the whole value: one character at least stays hidden.
        QTest::addRow("prefix longer than value") << "abc" << 4 << "ab" + bullets(8);
        QTest::addRow("prefix equal to value") << "abcd" << 4 << "abc" + bullets(8);
        QTest::addRow("one character") << "a" << 5 << bullets(8);
        // A negative prefix acts like 0: nothing is shown.
        QTest::addRow("negative prefix") << "abcdef" << -3 << bullets(8);
        // The flag is one visible character made of two code points, four UTF-16 units. A prefix
        // of 1 keeps all four, where counting units would split a surrogate pair; the three
        // letters left give the minimum of 8 bullets.
        QTest::addRow("flag counts once") << QStringLiteral("\U0001F1E9\U0001F1EAxyz") << 1
                                          << QStringLiteral("\U0001F1E9\U0001F1EA") + bullets(8);
    }

    void maskedText()
    {
        QFETCH(QString, value);
        QFETCH(int, prefix);
        QFETCH(QString, expected);
        QCOMPARE(QelMaskedValue::maskedText(value, prefix), expected);
    }

    void secretFieldNeverExposesWhileMasked()
    {
        QWidget window;
        auto *field = new QelSecretField(QStringLiteral("API key"), QStringLiteral("key"), 240, 15, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->setFocus();
        QTest::keyClicks(field->lineEdit(), secret);
        QCOMPARE(field->text(), secret);
        QVERIFY(!field->isRevealed());
        verifyNothingExposes(&window, secret);

        // Copy, cut and select-all-copy put nothing of the secret on the clipboard.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        field->lineEdit()->selectAll();
        field->lineEdit()->copy();
        // The shortcuts arrive as key events, a different path from the direct copy() call, so
        // both are tried.
        QTest::keySequence(field->lineEdit(), QKeySequence::Copy);
        QTest::keySequence(field->lineEdit(), QKeySequence::Cut);
        QVERIFY(!QApplication::clipboard()->text().contains(secret));
        // Cut must not remove the text either, or the secret would be lost without a copy.
        QCOMPARE(field->text(), secret);

        // Revealed, the text is shown; masking again hides every trace at once.
        QTest::mouseClick(field->revealButton(), Qt::LeftButton);
        QVERIFY(field->isRevealed());
        QCOMPARE(field->lineEdit()->displayText(), secret);
        QCOMPARE(field->revealButton()->toolTip(), QStringLiteral("Hide"));
        QTest::mouseClick(field->revealButton(), Qt::LeftButton);
        QVERIFY(!field->isRevealed());
        QCOMPARE(field->revealButton()->accessibleName(), QStringLiteral("Show value"));
        verifyNothingExposes(&window, secret);
    }

    void revealPeriodRestartsAndLeavingHides()
    {
        QWidget window;
        // The 1.0 is the reveal period in seconds; the waits below are chosen around it.
        auto *field = new QelSecretField(QString(), QString(), std::nullopt, 1.0, &window);
        field->setText(secret);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->toggleReveal();
        QTest::qWait(600);
        field->toggleReveal(); // hides
        QVERIFY(!field->isRevealed());
        field->toggleReveal(); // a fresh full period
        // Counted from the first reveal, this wait ends at about 1200 ms: past 1000, where the
        // first period would have ended, but short of 1600, where the second one does.
        QTest::qWait(600);
        QVERIFY(field->isRevealed()); // the first period's end did not cut this one short
        QTRY_VERIFY_WITH_TIMEOUT(!field->isRevealed(), 5000);

        field->toggleReveal();
        QVERIFY(field->isRevealed());
        field->lineEdit()->clearFocus(); // losing focus keeps it shown
        QVERIFY(field->isRevealed());
        window.hide();
        QVERIFY(!field->isRevealed());
        window.show();
        // Showing the window again does not bring back the revealed state.
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Password);
    }

    void maskedValueNeverExposesWhileMasked()
    {
        QWidget window;
        auto *value = new QelMaskedValue(secret, true, 100, 15, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A prefix of 100 exceeds the value, so all but its last character is shown, followed by
        // the minimum of 8 bullets.
        QCOMPARE(value->shownText(), secret.chopped(1) + QString(8, QChar(0x2022)));
        verifyNothingExposes(&window, secret);

        value->toggleReveal();
        QCOMPARE(value->shownText(), secret);
        window.hide(); // leaving the screen masks it again
        QVERIFY(!value->isRevealed());
        // The walk finds child widgets through the object tree, so it works on a hidden window
        // too.
        verifyNothingExposes(&window, secret);

        // Changing the value while masked shows only its new mask.
        value->setValue(QStringLiteral("other-secret"));
        verifyNothingExposes(&window, QStringLiteral("other-secret"));
    }

    void revealButtonFaces()
    {
        QWidget ribbon;
        // Set on the parent before the button is built, so the button finds it from the start.
        QelEnvironment::set<QelRibbonKey>(&ribbon, true);
        auto *inRibbon = new QelRevealButton(false, &ribbon);
        // Without a parent there is no ribbon setting to find, which gives the plain face to
        // compare with.
        QelRevealButton plain;
        QCOMPARE(plain.sizeHint(), QSize(24, 22));
        QVERIFY(inRibbon->isRibbon());
        QCOMPARE(inRibbon->sizeHint().height(), int(QelRibbonFace::height));
        QCOMPARE(plain.toolTip(), QStringLiteral("Show"));
    }
};

QTEST_MAIN(TestQelSecretField)
#include "tst_qelsecretfield.moc"
