/*
 * Hands recognition results to a session through a fake recogniser, then reads back what the
 * review panel's child widgets show. A test fills an OCRRecognition and passes it to the fixture's
 * recognize, which returns once the session holds the text; the panel is built over that session
 * afterwards. Widgets are looked up by object name, so a renamed widget fails here at run time and
 * not at build time. After changing the session behind an existing panel, a test calls refresh()
 * before looking again.
 */
#include "WorkspaceFeature/OCRReviewView/OCRReviewPanel.h"

#include "../Paste/Session/OCRSessionFixture.h"
#include "WorkspaceFeature/Paste/Controls/PanelText.h"
#include "WorkspaceFeature/Paste/Controls/PanelTextButton.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

namespace {

// An empty field becomes nullopt, so passing QString() makes a note with no field at all, not one
// with an empty name. The value is passed on as it is, even when empty.
OCRNote uncertain(const QString &field, const QString &value, const QString &reason = u"Read unclearly."_s)
{
    return {OCRNote::Kind::uncertain, field.isEmpty() ? std::nullopt : std::optional(field), value, reason};
}

// Tests mix this kind in to show that it adds no row and is counted only in the header's tooltip.
OCRNote corrected()
{
    return {OCRNote::Kind::corrected, u"id"_s, u"12"_s, u"l read as 1."_s};
}

// Fields and values are numbered from 0, so a count of 2 gives field0 with v0 and field1 with v1.
QList<OCRNote> uncertainNotes(int count)
{
    QList<OCRNote> notes;
    for (int index = 0; index < count; ++index)
        notes.append(uncertain(u"field%1"_s.arg(index), u"v%1"_s.arg(index)));
    return notes;
}

QImage image(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels until it is filled.
    picture.fill(Qt::white);
    return picture;
}

// Searches the whole tree below the panel and gives null when no child has both the type and the
// name.
template<typename T>
T *named(const QWidget &panel, const QString &name)
{
    return panel.findChild<T *>(name);
}

// Null counts as not shown, so a negated check also passes when the panel never created the
// widget. Visibility is taken relative to the window, so it doesn't depend on the window being on
// screen.
bool shows(const QWidget *widget)
{
    return widget && widget->isVisibleTo(widget->window());
}

// The texts of the visible note rows, each row's parts joined by " | ".
QStringList rowTexts(const OCRReviewPanel &panel)
{
    QStringList rows;
    auto *scroll = named<QScrollArea>(panel, u"ocr.notes.scroll"_s);
    // Only direct children are rows; a recursive search would also take the text widgets inside a
    // row for rows.
    for (QWidget *row : scroll->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        QStringList parts;
        for (PanelText *part : row->findChildren<PanelText *>())
            parts.append(part->text());
        rows.append(parts.join(u" | "_s));
    }
    return rows;
}

} // namespace

// The class keeps no members: a test that needs a session builds its own fixture, so the tests
// don't depend on their order.
class TestOCRReviewPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hintBanner_data()
    {
        QTest::addColumn<OCRImageHint>("hint");
        QTest::addColumn<QString>("accessible");
        QTest::newRow("blurry") << OCRImageHint::blurry
                                << u"Blurry image. The image is blurry, so some characters may be misread. A sharper screenshot reads better."_s;
        QTest::newRow("small") << OCRImageHint::smallText
                               << u"Small text. The text is small, so some characters may be misread. Zoom in before taking the screenshot."_s;
    }
    void hintBanner()
    {
        QFETCH(OCRImageHint, hint);
        QFETCH(QString, accessible);
        OCRSessionFixture f;
        OCRRecognition read;
        read.text = u"{\"a\": 1}"_s;
        read.hint = hint;
        QVERIFY(f.recognize(read));
        // The hint alone is enough for the panel to be wanted; this reading has no notes.
        QVERIFY(OCRReviewPanel::isShown(f.session));
        // Declared after the fixture, so the panel is destroyed before the session it shows.
        OCRReviewPanel panel(f.session);
        panel.show();
        QWidget *banner = named<QWidget>(panel, u"ocr.hint"_s);
        QVERIFY(shows(banner));
        QCOMPARE(banner->accessibleName(), accessible);
        // The tooltip is the accessible name without its title. For "Blurry image. The image is…"
        // the first ". " is at 12, so the tooltip starts at 14, with "The image".
        QCOMPARE(banner->toolTip(), accessible.mid(accessible.indexOf(u". "_s) + 2));
        QCOMPARE(OCRReview::hintText(hint).symbol,
                 hint == OCRImageHint::blurry ? u"camera.metering.unknown"_s : u"textformat.size.smaller"_s);
        QVERIFY(!shows(named<QWidget>(panel, u"ocr.notes"_s)));
    }

    void notesTitleAndTooltip_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::newRow("one") << 1 << u"Check 1 value against the image"_s;
        QTest::newRow("two") << 2 << u"Check 2 values against the image"_s;
    }
    void notesTitleAndTooltip()
    {
        QFETCH(int, count);
        QFETCH(QString, title);
        QCOMPARE(OCRReview::notesTitle(count), title);
        // No corrections give an empty tooltip, not a sentence about 0 values.
        QCOMPARE(OCRReview::correctedTooltip(0), QString());
        QCOMPARE(OCRReview::correctedTooltip(1), u"1 look-alike value was corrected automatically"_s);
        QCOMPARE(OCRReview::correctedTooltip(2), u"2 look-alike values were corrected automatically"_s);
    }

    void threeNotesShowWholeWithoutToggle()
    {
        OCRSessionFixture f;
        OCRRecognition read;
        read.text = u"{\"a\": 1}"_s;
        // Three uncertain notes are the most that show without a toggle. The corrected one makes
        // four notes in all, so counting it by mistake would bring up the toggle.
        read.notes = uncertainNotes(3) + QList<OCRNote>{corrected()};
        QVERIFY(f.recognize(read));
        OCRReviewPanel panel(f.session);
        panel.show();
        QVERIFY(shows(named<QWidget>(panel, u"ocr.notes"_s)));
        QCOMPARE(rowTexts(panel).size(), 3);
        QVERIFY(!shows(named<QWidget>(panel, u"ocr.notes.toggle"_s)));
        // An upper bound for the collapsed list; the expanded one in the next test may reach 180.
        QVERIFY(named<QScrollArea>(panel, u"ocr.notes.scroll"_s)->height() <= 80);
        // No source image: no compare button.
        QVERIFY(!shows(named<QWidget>(panel, u"ocr.notes.compare"_s)));
    }

    void fourNotesToggleBetweenThreeAndAll()
    {
        OCRSessionFixture f;
        OCRRecognition read;
        read.text = u"{\"a\": 1}"_s;
        // Six notes in two groups: the toggle counts the 4 uncertain ones, the header's tooltip
        // the 2 corrected ones.
        read.notes = uncertainNotes(4) + QList<OCRNote>{corrected(), corrected()};
        read.image = image(100, 50);
        QVERIFY(f.recognize(read));
        OCRReviewPanel panel(f.session);
        panel.resize(600, 400);
        panel.show();
        QCOMPARE(rowTexts(panel).size(), 3);
        auto *toggle = named<PanelTextButton>(panel, u"ocr.notes.toggle"_s);
        QVERIFY(shows(toggle));
        QCOMPARE(toggle->title(), u"Show all 4"_s);
        // The header is reached as the parent of the compare button, so moving that button into
        // another container breaks the tooltip check.
        QWidget *header = named<QWidget>(panel, u"ocr.notes.compare"_s)->parentWidget();
        QCOMPARE(header->toolTip(), u"2 look-alike values were corrected automatically"_s);
        toggle->click();
        QVERIFY(panel.isExpanded());
        QCOMPARE(rowTexts(panel).size(), 4);
        QCOMPARE(toggle->title(), u"Show fewer"_s);
        QVERIFY(named<QScrollArea>(panel, u"ocr.notes.scroll"_s)->height() <= 180);
        toggle->click();
        // The event loop doesn't turn between the click and this count, so rows merely scheduled
        // with deleteLater would still be found in the container and counted.
        QCOMPARE(rowTexts(panel).size(), 3);
    }

    void noteRowsShowWhatTheNoteHas()
    {
        OCRSessionFixture f;
        OCRRecognition read;
        read.text = u"{\"a\": 1}"_s;
        // One complete note, then three with a part left out: a value equal to its field name
        // appears once, and an empty value or a missing field leaves no empty part between the
        // separators.
        read.notes = {uncertain(u"status"_s, u"2O0"_s, u"Not a status."_s), uncertain(u"level"_s, u"level"_s, u"Cut."_s),
                      uncertain(u"msg"_s, QString(), u"Empty."_s), uncertain(QString(), u"x1"_s, u"No field."_s)};
        QVERIFY(f.recognize(read));
        OCRReviewPanel panel(f.session);
        panel.show();
        // Four notes start collapsed to three, so the list must be expanded before the last row
        // can be compared.
        named<PanelTextButton>(panel, u"ocr.notes.toggle"_s)->click();
        QCOMPARE(rowTexts(panel), (QStringList{u"status | 2O0 | Not a status."_s, u"level | Cut."_s, u"msg | Empty."_s,
                                               u"x1 | No field."_s}));
    }

    void onlyCorrectedNotesShowNoBox()
    {
        OCRSessionFixture f;
        OCRRecognition read;
        read.text = u"{\"a\": 1}"_s;
        read.notes = {corrected()};
        // The hint gives the panel something to show, so the notes box is hidden for its own
        // reason and not because the whole panel is empty.
        read.hint = OCRImageHint::smallText;
        QVERIFY(f.recognize(read));
        OCRReviewPanel panel(f.session);
        panel.show();
        QVERIFY(!shows(named<QWidget>(panel, u"ocr.notes"_s)));
    }

    void compareShowsTheImageAloneWithinItsWidth()
    {
        OCRSessionFixture f;
        OCRRecognition read;
        read.text = u"{\"a\": 1}"_s;
        read.notes = uncertainNotes(1);
        read.image = image(1000, 500);
        QVERIFY(f.recognize(read));
        OCRReviewPanel panel(f.session);
        panel.resize(900, 600);
        panel.show();
        auto *compare = named<PanelTextButton>(panel, u"ocr.notes.compare"_s);
        QVERIFY(shows(compare));
        QCOMPARE(compare->title(), u"Compare with image"_s);
        compare->click();
        QVERIFY(f.session.showsOCRImage());
        panel.refresh();
        QCOMPARE(compare->title(), u"Hide image"_s);
        auto *view = named<OCRSourceImageView>(panel, u"ocr.image"_s);
        QVERIFY(shows(view));
        QCOMPARE(view->accessibleName(), u"The image this result was read from"_s);
        QVERIFY(!shows(named<QWidget>(panel, u"ocr.readText"_s)));
        // The layout settles in the event loop. The view must be wider than 480 first, or the next
        // comparison would not prove that the image is capped.
        QTRY_VERIFY(view->width() > 480);
        // The 1000 by 500 image keeps its 2:1 shape, so a width of 480 gives a height of 240.
        QCOMPARE(view->imageRect().size(), QSizeF(480, 240));

        // Beside the text the width is not capped: the image fills its column up to 240 high.
        f.session.setShowsOCRText(true);
        panel.refresh();
        QVERIFY(shows(named<QWidget>(panel, u"ocr.readText"_s)));
        // The null name matches any object name, so this takes the first text edit found in the
        // panel.
        QCOMPARE(named<QTextEdit>(panel, QString())->toPlainText(), read.text);
        // At 300 wide the 2:1 image needs a height of 150, below the 240 limit, so it fills the
        // view exactly. The size is read at once, before the event loop can lay the view out
        // again.
        view->resize(300, 150);
        QCOMPARE(view->imageRect().size(), QSizeF(300, 150));
    }

    void textColumnAloneWithoutImage()
    {
        OCRSessionFixture f;
        OCRRecognition read;
        read.text = u"a=1\nb=2"_s;
        QVERIFY(f.recognize(read));
        // A reading with neither hint nor notes doesn't call for the panel until the text or image
        // is asked for.
        QVERIFY(!OCRReviewPanel::isShown(f.session));
        f.session.setShowsOCRImage(true); // no image: no image column
        f.session.setShowsOCRText(true);
        OCRReviewPanel panel(f.session);
        panel.show();
        QVERIFY(!shows(named<QWidget>(panel, u"ocr.image"_s)));
        QVERIFY(shows(named<QWidget>(panel, u"ocr.readText"_s)));
    }

    void typedInputShowsNoPanel()
    {
        OCRSessionFixture f;
        QVERIFY(f.type(u"{\"a\": 1}"_s));
        // The text is asked for here too, but the input was typed and not read from an image, so
        // the panel stays away.
        f.session.setShowsOCRText(true);
        QVERIFY(!OCRReviewPanel::isShown(f.session));
    }
};

// The generated main creates the application object the widgets need. The .moc include must follow
// because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestOCRReviewPanel)
#include "tst_OCRReviewPanel.moc"
