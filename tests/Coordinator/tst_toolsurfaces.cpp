/*
 * Drives the value row and the text card as real widgets and checks what a user would see: the
 * shown text, the copy button, the clear action and a rendered picture. A fake clipboard takes the
 * copies, so a test can read back exactly what was written. Pointer movement is faked by sending
 * enter and leave events straight to a widget, which lets a test set the hover state itself. The
 * appearance choice is shared by the whole process, so the render test ends by putting it back to
 * the system choice.
 */
#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/ToolCard.h"
#include "Coordinator/ToolSurfaces.h"
#include "Support/FakeClipboard.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace WorkspaceFeature;

namespace {

// sendEvent delivers synchronously, so the widget has handled the event when this returns and the
// caller can check the result on the next line.
void hover(QWidget &widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
    }
}

} // namespace

class tst_ToolSurfaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayText_data();
    void displayText();
    void rowCopiesTheValueOnHover();
    void emptyValueNeverOffersCopy();
    void cardClearsAndShowsPlaceholder();
    void renders_data();
    void renders();
};

void tst_ToolSurfaces::displayText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    const QString hex24 = u"AB:CD:EF:01:23:45:67:89"_qs; // 23 characters
    QTest::newRow("empty") << QString() << u"\u2014"_qs;
    QTest::newRow("24 hex and colons") << hex24 + u"A"_qs << hex24 + u"A"_qs;
    // One character more than the row above, and a zero-width space now follows each colon, which
    // gives the label places to wrap.
    QTest::newRow("25 hex and colons") << hex24 + u":A"_qs
                                       << u"AB:\u200BCD:\u200BEF:\u200B01:\u200B23:\u200B45:\u200B67:\u200B89:\u200BA"_qs;
    // The space means the value is no longer only hex and colons, so it comes back unchanged
    // despite its length.
    QTest::newRow("40 with a space") << u"AB:CD:EF:01:23:45:67:89 AB:CD:EF:01:23:45"_qs
                                     << u"AB:CD:EF:01:23:45:67:89 AB:CD:EF:01:23:45"_qs;
    QTest::newRow("plain words") << u"a value that is long enough to wrap"_qs << u"a value that is long enough to wrap"_qs;
}

void tst_ToolSurfaces::displayText()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QCOMPARE(ToolValueRow::displayText(value), shown);
}

void tst_ToolSurfaces::rowCopiesTheValueOnHover()
{
    FakeClipboard clipboard;
    // Twelve pairs and eleven colons make 35 characters, more than the 24 that stay whole, so the
    // label holds break marks that the copied value must not contain.
    const QString fingerprint = u"3A:7F:09:C2:11:8B:4E:D0:5A:66:E1:90"_qs;
    ToolValueRow row(u"Fingerprint"_qs, fingerprint, clipboard);
    row.setDetail(u"SHA-256"_qs);
    row.resize(500, 60);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));

    QVERIFY(row.valueLabel()->text().contains(u'\u200B'));
    hover(row, false); // the offscreen pointer may start inside the new window
    QVERIFY(!row.copyButton()->isVisible());
    QCOMPARE(row.copyButton()->toolTip(), u"Copy Fingerprint");
    QCOMPARE(row.copyButton()->accessibleName(), u"Copy Fingerprint");
    const QRect before = row.valueLabel()->geometry();

    hover(row, true);
    QVERIFY(row.isHovered());
    QVERIFY(row.copyButton()->isVisible());
    QCOMPARE(row.valueLabel()->geometry(), before); // the button kept its place
    QTest::mouseClick(row.copyButton(), Qt::LeftButton);
    QCOMPARE(clipboard.text, fingerprint);

    hover(row, false);
    QVERIFY(!row.copyButton()->isVisible());
}

void tst_ToolSurfaces::emptyValueNeverOffersCopy()
{
    FakeClipboard clipboard;
    ToolValueRow row(u"Issuer"_qs, QString(), clipboard);
    row.show();
    // The row stays hovered from here on, so setValue below has to bring the button up without
    // another enter event.
    hover(row, true);
    QVERIFY(!row.copyButton()->isVisible());
    QCOMPARE(row.valueLabel()->text(), u"\u2014");
    row.setValue(u"CN=Example"_qs);
    QVERIFY(row.copyButton()->isVisible());
}

void tst_ToolSurfaces::cardClearsAndShowsPlaceholder()
{
    ToolTextCard card(u"Test text"_qs, u"Paste text to test against"_qs, true);
    card.resize(400, 240);
    card.show();
    // isNull is stricter than isEmpty: an empty but non-null string would fail here.
    QVERIFY(card.card()->trailing().isNull());
    QCOMPARE(card.editor()->placeholderText(), u"Paste text to test against");
    QCOMPARE(card.editor()->accessibleName(), u"Test text");
    QVERIFY(card.editor()->font().fixedPitch() || card.editor()->font().styleHint() == QFont::Monospace);

    QSignalSpy changes(&card, &ToolTextCard::textChanged);
    QTest::keyClicks(card.editor(), u"abc"_qs);
    QCOMPARE(card.text(), u"abc");
    QCOMPARE(card.card()->trailing(), u"Clear");
    QVERIFY(card.card()->trailingButton());

    QTest::mouseClick(card.card()->trailingButton(), Qt::LeftButton);
    QCOMPARE(card.text(), QString());
    // The last signal must carry the empty text, so listeners learn of the clearing as they do of
    // typing.
    QCOMPARE(changes.last().first().toString(), QString());
    QVERIFY(card.card()->trailing().isNull());
    // Polls, because the button may go only once the event loop runs, while the trailing text
    // above must be gone at once.
    QTRY_VERIFY(!card.card()->trailingButton());

    card.setText(u"again"_qs);
    QCOMPARE(card.card()->trailing(), u"Clear");
}

void tst_ToolSurfaces::renders_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void tst_ToolSurfaces::renders()
{
    QFETCH(bool, dark);
    DesignSystem::CraftelAppearance::instance().setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark
                                                                : DesignSystem::CraftelAppearanceChoice::light);
    // Declared before the page so that it is destroyed after the rows that were given it; the
    // layout makes them children of the page.
    FakeClipboard clipboard;
    QWidget page;
    page.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&page);
    auto *hovered = new ToolValueRow(u"Fingerprint"_qs, u"3A:7F:09:C2:11:8B:4E:D0:5A:66:E1:90:3A:7F:09:C2"_qs, clipboard);
    hovered->setDetail(u"SHA-256 of the DER bytes"_qs);
    hovered->setTone(ToolValueRow::Tone::accent);
    layout->addWidget(hovered);
    auto *danger = new ToolValueRow(u"Status"_qs, u"Expired"_qs, clipboard);
    danger->setTone(ToolValueRow::Tone::danger);
    layout->addWidget(danger);
    layout->addWidget(new ToolValueRow(u"Empty"_qs, QString(), clipboard));
    auto *card = new ToolTextCard(u"Test text"_qs, u"Paste text to test against"_qs, true);
    layout->addWidget(card);
    auto *filled = new ToolTextCard(u"Replacement"_qs, u"Optional"_qs, false);
    filled->setText(u"order-$1"_qs);
    layout->addWidget(filled);
    page.resize(520, 520);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    hover(*hovered, true);
    const QImage image = page.grab().toImage();
    QVERIFY(!image.isNull());
    // A picture is written only when the variable names a folder; otherwise the test just checks
    // that the grab gives an image.
    if (const QByteArray folder = qgetenv("QUILLBOX_SCREENSHOTS"); !folder.isEmpty())
        image.save(QString::fromLocal8Bit(folder) + (dark ? u"/toolsurfaces-dark.png"_qs : u"/toolsurfaces-light.png"_qs));
    DesignSystem::CraftelAppearance::instance().setChoice(DesignSystem::CraftelAppearanceChoice::system);
}

// Widgets need a QApplication, which this macro creates. The moc output is included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_ToolSurfaces)
#include "tst_toolsurfaces.moc"
