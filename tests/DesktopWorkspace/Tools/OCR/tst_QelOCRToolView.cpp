/*
 * Drives the page with keys, mouse events, drops and property changes, and checks the model, the
 * widgets and the painted pixels. Recognizers with fixed answers stand behind the model, so the
 * recognised lines are known in advance whatever the image shows. A fresh model and view are made
 * for each test, and most tests load an image, wait for done and only then act. What is finished
 * beside the main thread is polled for, or given a short wait.
 */
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRImageCanvas.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRModel.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRToolView.h"

#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Support/FakeClipboard.h"

using namespace DesktopWorkspace;
using HostPlatform::TextCandidate;
using HostPlatform::TextObservation;
using Kind = QelOCRModel::Status::Kind;

namespace {

// Gives the same three lines for any image, even a blank one. The boxes are left, top, width and
// height as fractions of the image. The first two share the top 0.30 and so form one table row;
// the third stands alone lower down. It never returns an error, so a failed status in these tests
// comes from the input and not from reading.
class FixedRecognizer final : public HostPlatform::TextRecognizer
{
public:
    std::expected<QList<TextObservation>, QString> recognize(const QImage &, const QString &, const Progress &,
                                                            const Cancelled &) override
    {
        return QList<TextObservation>{
            {{0.06, 0.30, 0.3, 0.05}, TextCandidate{QStringLiteral("Laptop Stand"), 0.95, {}}},
            {{0.80, 0.30, 0.1, 0.05}, TextCandidate{QStringLiteral("$45.50"), 0.62, {}}},
            {{0.06, 0.60, 0.5, 0.05}, TextCandidate{QStringLiteral("Thank you"), 0.9, {}}},
        };
    }
    QList<HostPlatform::RecognitionLanguage> languages() override { return {}; }
};

// One line, on the left of a narrow image and on the right of a wide one.
class SidedRecognizer final : public HostPlatform::TextRecognizer
{
public:
    std::expected<QList<TextObservation>, QString> recognize(const QImage &image, const QString &, const Progress &,
                                                            const Cancelled &) override
    {
        // A 1000 pixel wide image gets a box from 0.05 to 0.45, a 2000 pixel wide one a box from
        // 0.55 to 0.95. The two never overlap, so a single pixel tells whose box is on screen.
        const qreal left = image.width() > 1500 ? 0.55 : 0.05;
        return QList<TextObservation>{{{left, 0.40, 0.4, 0.1}, TextCandidate{QStringLiteral("Total"), 0.95, {}}}};
    }
    QList<HostPlatform::RecognitionLanguage> languages() override { return {}; }
};

// The largest difference of any channel of any pixel; images of different sizes differ by 255.
int largestDifference(const QImage &a, const QImage &b)
{
    // Checked first because the loop reads both images at the coordinates of the first; 255
    // exceeds any tolerance used here.
    if (a.size() != b.size())
        return 255;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Alpha is left out of the comparison.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

QImage blank(int width, int height)
{
    // A new QImage has undefined pixels until it is filled. The white matters as well, since tests
    // take any other colour at a probed point for a drawn box.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

class tst_QelOCRToolView : public QObject
{
    Q_OBJECT

private:
    // Declared before the view, which is built on it: members are destroyed in reverse order, so
    // the model outlives the view.
    std::unique_ptr<QelOCRModel> model;
    std::unique_ptr<QelOCRToolView> view;

    // What the output card's result area shows.
    QWidget *shown() const
    {
        // Null when the stack is missing or empty, or when its current page is not visible on
        // screen, which includes a hidden parent. Callers use the result directly, so they first
        // wait for a finished reading.
        auto *stack = view->findChild<QStackedWidget *>(QStringLiteral("ocr.result"));
        return stack && stack->currentWidget() && stack->currentWidget()->isVisible() ? stack->currentWidget() : nullptr;
    }

private Q_SLOTS:
    // Runs before each test function and again before each data row, so no row sees the status or
    // image of an earlier one.
    void init()
    {
        model = std::make_unique<QelOCRModel>(std::make_shared<FixedRecognizer>());
        view = std::make_unique<QelOCRToolView>(*model);
        view->resize(1100, 700);
        view->show();
        // Focus, visibility and painting are only meaningful once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanup()
    {
        // The view goes first because it works on the model.
        view.reset();
        model.reset();
    }

    // The drop zone offers Ctrl+V; with only text on the clipboard the page says so.
    void pasteKeyReadsTheClipboardImage()
    {
        FakeClipboard clipboard;
        // Puts the fake in the view's environment, so the test neither reads nor changes the
        // desktop's clipboard.
        QelEnvironment::set<QelClipboardKey>(view.get(), &clipboard);
        clipboard.text = QStringLiteral("just text");
        // keyClick delivers to the widget it is given whatever has the focus, so this separate
        // check shows that a real key press would arrive here too.
        QVERIFY(view->hasFocus());
        QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(model->status().kind, Kind::failed);
        QVERIFY(model->status().message.startsWith(QStringLiteral("The clipboard holds no image")));

        clipboard.text.reset();
        clipboard.image = blank(400, 200);
        QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
        // The image is in place as soon as the key is handled; only the reading has to be waited
        // for.
        QCOMPARE(model->image().size(), QSize(400, 200));
        QTRY_COMPARE(model->status().kind, Kind::done);

        // The same situation as in the first step, except that a result exists now, so the failure
        // must not replace it.
        clipboard.image = QImage();
        clipboard.text = QStringLiteral("still text");
        QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(model->status().kind, Kind::done); // the result on screen stays
    }

    void idleShowsDropZoneWithoutCrop()
    {
        QVERIFY(view->findChild<QWidget *>(QStringLiteral("desktop.ocr.dropZone"))->isVisible());
        QVERIFY(!view->findChild<QWidget *>(QStringLiteral("ocr.crop"))->isVisible());
        // The crop control exists but is hidden, while the language chip has not been created at
        // all, hence a null check here and a visibility check above.
        QVERIFY(!view->findChild<QWidget *>(QStringLiteral("ocr.language")));
        QVERIFY(view->findChild<QWidget *>(QStringLiteral("ocr.paste"))->isVisible());
    }

    // The image is the page's input: with the shell's input switch off only the output shows,
    // and the image comes back with it.
    void inputSwitchHidesTheImageCard()
    {
        model->load(blank(1000, 620), QStringLiteral("Invoice"));
        QTRY_COMPARE(model->status().kind, Kind::done);
        QWidget *image = view->findChild<QWidget *>(QStringLiteral("ocr.imageCard"));
        QVERIFY(image->isVisible());
        view->setProperty("inputShown", false);
        QVERIFY(!image->isVisible());
        // Hiding the card takes effect at once, but the output card gets its new width from a
        // later layout pass, so this is polled.
        QTRY_COMPARE(view->outputCard()->width(), view->width());
        view->setProperty("inputShown", true);
        QVERIFY(image->isVisible());
        QCOMPARE(static_cast<QWidget *>(view->inputCard()), image);
    }

    void switcherClickShowsTheTable()
    {
        model->load(blank(1000, 620), QStringLiteral("Invoice"));
        QTRY_COMPARE(model->status().kind, Kind::done);
        // The switcher may appear only after the status has changed, so it is awaited before it is
        // fetched and used.
        QTRY_VERIFY(view->findChild<QelSegmented *>(QStringLiteral("ocr.view")));
        auto *switcher = view->findChild<QelSegmented *>(QStringLiteral("ocr.view"));
        const auto buttons = switcher->findChildren<QAbstractButton *>();
        QCOMPARE(buttons.size(), 2);
        // The second button is the table's.
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QCOMPARE(model->view(), QelOCRModel::View::table);
        QTRY_VERIFY(!view->findChild<QWidget *>(QStringLiteral("ocr.language")));
    }

    void doneShowsTextThenTable()
    {
        model->load(blank(1000, 620), QStringLiteral("Invoice"));
        QTRY_COMPARE(model->status().kind, Kind::done);
        QVERIFY(view->findChild<QWidget *>(QStringLiteral("ocr.crop"))->isVisible());
        QCOMPARE(shown()->objectName(), QStringLiteral("ocr.text"));
        // The chip comes and goes with some delay after a change of result or view, so both its
        // presence here and its absence below are polled.
        QTRY_VERIFY(view->findChild<QWidget *>(QStringLiteral("ocr.language")));
        // The menu lists the installed languages once they are known, the current one checked.
        QTRY_VERIFY(!model->languages().isEmpty());
        // FixedRecognizer reports no languages, so the entries counted here do not come from it.
        QTRY_COMPARE(view->findChild<QelPopupChip *>(QStringLiteral("ocr.language"))->menu()->actions().size(),
                     model->languages().size());
        model->setView(QelOCRModel::View::table);
        auto *table = qobject_cast<QelDataTable *>(shown());
        QVERIFY(table);
        // Laptop Stand and $45.50 lie at the same height and make the one row; Thank you has no
        // amount beside it and is left out.
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->rowText(0), QStringLiteral("Laptop Stand, $45.50"));
        QTRY_VERIFY(!view->findChild<QWidget *>(QStringLiteral("ocr.language")));
        model->setView(QelOCRModel::View::json);
        // JSON is shown in the same widget as the plain text, not in one of its own.
        QCOMPARE(shown()->objectName(), QStringLiteral("ocr.text"));
    }

    void dropOrder_data()
    {
        QTest::addColumn<QString>("file"); // dropped file, if any
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("outcome"); // the name loaded or the failure text
        // This drop carries a file and image data together. The file wins: had the image data been
        // taken, the name would be Dropped image.
        QTest::addRow("png file") << "shot.png" << true << true << "shot.png";
        // The file wins even when it is no image: the drop is accepted and fails with a message,
        // without falling back to the image data beside it.
        QTest::addRow("text file") << "notes.txt" << true << true << "This file could not be read as an image.";
        QTest::addRow("image data") << "" << true << true << "Dropped image";
        QTest::addRow("plain text") << "" << false << false << "";
    }
    void dropOrder()
    {
        QFETCH(QString, file);
        QFETCH(bool, withImage);
        QFETCH(bool, accepted);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        QVERIFY(blank(300, 100).save(dir.filePath(QStringLiteral("shot.png"))));
        QFile notes(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("hello");
        // Closing writes the buffered text to disk before the view opens the file.
        notes.close();
        QMimeData data;
        if (!file.isEmpty())
            data.setUrls({QUrl::fromLocalFile(dir.filePath(file))});
        if (withImage)
            data.setImageData(blank(200, 80));
        // Only the plain text row gets here, with neither a file nor an image to take.
        if (!withImage && file.isEmpty())
            data.setText(QStringLiteral("text"));
        QCOMPARE(view->takeDrop(data), accepted);
        if (!accepted)
            return;
        // Read right after the drop without waiting, so both the name and a failure to open the
        // file must be set before takeDrop returns.
        const QString got = model->status().kind == Kind::failed ? model->status().message : model->name();
        QCOMPARE(got, outcome);
    }

    void cropDragReadsThePart()
    {
        model->load(blank(1000, 620), QStringLiteral("Invoice"));
        QTRY_COMPARE(model->status().kind, Kind::done);
        QelOCRImageCanvas *canvas = view->canvas();
        canvas->setCropping(true);
        const QRectF image = canvas->imageRect();
        // imageRect is in canvas coordinates, so the drag starts at the middle of the image as
        // shown, not of the canvas.
        const QPoint start = (image.topLeft() + QPointF(image.width() * 0.5, image.height() * 0.5)).toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, start);
        QTest::mouseMove(canvas, start + QPoint(1, 1));
        // A move of one pixel is still a click with a shaky hand and makes no selection.
        QVERIFY(!canvas->cropRect());
        // Past the image's edge the selection stops at it.
        QTest::mouseMove(canvas, (image.bottomRight() + QPointF(50, 50)).toPoint());
        QVERIFY(canvas->cropRect());
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, (image.bottomRight() + QPointF(50, 50)).toPoint());
        QVERIFY(!canvas->isCropping());
        QCOMPARE(model->name(), QStringLiteral("Invoice"));
        // From the middle to the corner is half of 1000 by 620, so 500 by 310. Two pixels are
        // allowed because mouse positions are whole canvas pixels while the crop is measured in
        // image pixels. The release alone loads the part, under the old name.
        QVERIFY(qAbs(model->pixelSize().width() - 500) <= 2);
        QVERIFY(qAbs(model->pixelSize().height() - 310) <= 2);
    }

    // Escape while cropping ends the crop and goes no further; the next one is the page's.
    void escapeEndsACropFirst()
    {
        model->load(blank(1000, 620), QStringLiteral("Invoice"));
        QTRY_COMPARE(model->status().kind, Kind::done);
        QelOCRImageCanvas *canvas = view->canvas();
        canvas->setCropping(true);
        // The event is built and sent by hand so that its accepted flag can be read afterwards.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &escape);
        QVERIFY(escape.isAccepted());
        QVERIFY(!canvas->isCropping());
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &again);
        QVERIFY(!again.isAccepted());
    }

    void hoverMarksTheLine()
    {
        model->load(blank(1000, 620), QStringLiteral("Invoice"));
        QTRY_COMPARE(model->status().kind, Kind::done);
        QelOCRImageCanvas *canvas = view->canvas();
        const QRectF image = canvas->imageRect();
        // The second box spans 0.80 to 0.90 across and 0.30 to 0.35 down, so this point is its
        // centre and the hovered index is 1.
        const QPointF at = image.topLeft() + QPointF(image.width() * 0.85, image.height() * 0.325);
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
        QCOMPARE(model->hoveredLine(), std::optional<int>(1));
    }

    // The boxes are drawn into a layer beside the main thread: drawn from it they look as when
    // painted directly (a hover paints them directly until its layer comes).
    void boxLayerLooksAsDirectPainting()
    {
        model->load(blank(1000, 620), QStringLiteral("Invoice"));
        QTRY_COMPARE(model->status().kind, Kind::done);
        QelOCRImageCanvas *canvas = view->canvas();
        // Painting is what asks for the layer, so one grab and a wait have it ready before the
        // hover changes the picture.
        canvas->grab();
        QTest::qWait(200);
        // The hover makes the finished layer out of date. The grab right after it is painted
        // directly, and the one after the wait uses the new layer.
        model->setHoveredLine(1);
        const QImage direct = canvas->grab().toImage();
        QTest::qWait(200);
        const QImage layered = canvas->grab().toImage();
        // A difference of two steps is tolerated, since blending through a layer can round
        // differently from painting straight onto the canvas.
        QVERIFY(largestDifference(direct, layered) <= 2);
        // Two grabs without any drawing would also match, so the picture must differ from plain
        // white.
        QVERIFY(largestDifference(direct, blank(direct.width(), direct.height())) > 2);
    }

    // A result replaced before its boxes' layer lands never shows them.
    void replacedResultsBoxesNeverShow()
    {
        // Uses its own model and page in place of the members; the model comes first so that it
        // outlives the page.
        QelOCRModel sided(std::make_shared<SidedRecognizer>());
        QelOCRToolView page(sided);
        page.resize(1100, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QelOCRImageCanvas *canvas = page.canvas();
        // Samples the image at a fraction of its width and at 0.45 of its height, the middle of
        // the 0.40 to 0.50 box. The points 0.25 and 0.75 are the centres of the left and the right
        // box.
        const auto tinted = [&](qreal x) {
            const QRectF image = canvas->imageRect();
            const QPoint at = (image.topLeft() + QPointF(image.width() * x, image.height() * 0.45)).toPoint();
            return canvas->grab().toImage().pixelColor(at) != QColor(Qt::white);
        };
        sided.load(blank(1000, 620), QStringLiteral("left"));
        QTRY_COMPARE(sided.status().kind, Kind::done);
        canvas->grab(); // asks for the left box's layer
        sided.load(blank(2000, 1240), QStringLiteral("right"));
        QTRY_COMPARE(sided.status().kind, Kind::done);
        QTRY_VERIFY(tinted(0.75));
        QVERIFY(!tinted(0.25));
        // The left layer could still land after the right one, so the left side is probed again a
        // little later.
        QTest::qWait(50);
        QVERIFY(!tinted(0.25));
    }

    // The smooth scale is made beside the main thread: a one-pixel checkerboard shows grey
    // once it has arrived, and an earlier image's scale never takes its place.
    void imageIsShownSmoothlyScaled()
    {
        QImage board(2000, 1240, QImage::Format_RGB32);
        for (int y = 0; y < board.height(); ++y) {
            // Format_RGB32 stores four bytes a pixel, which is the layout of QRgb, so a row can be
            // written as an array.
            auto *row = reinterpret_cast<QRgb *>(board.scanLine(y));
            for (int x = 0; x < board.width(); ++x)
                row[x] = (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        QImage red(2000, 1240, QImage::Format_RGB32);
        red.fill(Qt::red);
        // With the boxes off, the sampled pixels belong to the image alone.
        model->setShowsBoxes(false);
        // Replaced at once, so its scaling may still be under way when the board's begins.
        model->load(red, QStringLiteral("red"));
        model->load(board, QStringLiteral("board"));
        QTRY_COMPARE(model->status().kind, Kind::done);
        QelOCRImageCanvas *canvas = view->canvas();
        const QPoint middle = canvas->imageRect().center().toPoint();
        const auto shownGrey = [&] {
            const QColor shown = canvas->grab().toImage().pixelColor(middle);
            // The range rejects unscaled black at 0 and white at 255. Pure red has a grey value of
            // 87 and would pass it, so comparing red with blue is what rules out the earlier
            // image.
            return shown.red() == shown.blue() && qGray(shown.rgb()) > 60 && qGray(shown.rgb()) < 195;
        };
        QTRY_VERIFY(shownGrey());
        QTest::qWait(50);
        // Catches a red scale that arrives after the board's.
        QVERIFY(shownGrey());
        // The scaled copy's corners are cut to the frame's rounding.
        const QPoint corner = canvas->imageRect().topLeft().toPoint();
        // The corner pixel must match one two pixels further out on both axes, so the background
        // shows through where the rounding cuts the image.
        QCOMPARE(canvas->grab().toImage().pixelColor(corner), canvas->grab().toImage().pixelColor(corner - QPoint(2, 2)));
    }
};

QTEST_MAIN(tst_QelOCRToolView)
#include "tst_QelOCRToolView.moc"
