/*
 * Checks the icon button, the labels and the icon view by reading their texts and size hints, and
 * by rendering them onto white and inspecting the pixels. The light appearance is set once before
 * the first test, because the expected colours and the darkness limits assume dark ink on white.
 * States such as hover and pressed are set by sent events and direct calls, so only the wrapping
 * test has to show a window.
 */
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryActionLabel.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryIconView.h"
#include "DesignSystem/LibraryLabel.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace DesignSystem;

namespace {

// The image takes the widget's current size, so a widget outside a layout has to be resized first.
// The window background is left out, which means that a pixel that is not white was painted by the
// widget or its children.
QImage grab(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TestLibraryButton : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::light); }

    // A known symbol name or key turns into a readable label, while a title that is not known is
    // kept as it stands. The last column says whether the button has to fall back to text.
    void tooltipAndAccessibleNameComeFromTheTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("showsTitle");
        QTest::addRow("symbol name") << "doc.on.doc" << "Copy" << false;
        QTest::addRow("title with a space") << "Copy JSON" << "Copy JSON" << false;
        QTest::addRow("key") << "json" << "JSON Formatter" << false;
        QTest::addRow("no icon resolves") << "Mystery Item" << "Mystery Item" << true;
        QTest::addRow("unknown lower-case name") << "zzz" << "zzz" << true;
    }
    void tooltipAndAccessibleNameComeFromTheTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, label);
        QFETCH(bool, showsTitle);
        LibraryButton button(title);
        QCOMPARE(button.toolTip(), label);
        QCOMPARE(button.accessibleName(), label);
        QCOMPARE(button.showsTitle(), showsTitle);
        if (showsTitle) {
            // Never an invisible control: the title is drawn as text instead of the missing icon.
            QVERIFY(button.sizeHint().width() > 30);
            QCOMPARE(button.text(), title);
        } else {
            QCOMPARE(button.sizeHint(), QSize(30, 28));
        }
        button.resize(button.sizeHint());
        const QImage image = grab(button);
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y) {
            // In the light appearance the ink is dark, so a red value below 128 is enough to tell
            // it from the white ground.
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = qRed(image.pixel(x, y)) < 128;
        }
        QVERIFY(inked);
    }

    void explicitIconWinsOverTitle()
    {
        // The same title without an icon name falls back to text in the rows above, so it is the
        // second argument that supplies the icon here.
        LibraryButton button(QStringLiteral("Mystery Item"), QStringLiteral("search"));
        QVERIFY(!button.showsTitle());
        QCOMPARE(button.toolTip(), QStringLiteral("Mystery Item"));
    }

    void clickRunsTheAction()
    {
        int runs = 0;
        LibraryButton button(QStringLiteral("Copy"), {}, [&runs] { ++runs; });
        button.resize(button.sizeHint());
        // No position is given, so the click lands in the centre of the button, which is why it
        // needs its real size first.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(runs, 1);
        button.setEnabled(false);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(runs, 1);
    }

    void hoverAndPressedBackgrounds()
    {
        LibraryButton button(QStringLiteral("Copy"));
        button.resize(button.sizeHint());
        // Renders anew on each call, so it reflects the state the button has at that moment.
        const auto corner = [&] { return grab(button).pixel(3, 14); }; // inside the frame, off the glyph
        QCOMPARE(corner(), qRgb(255, 255, 255));
        // A button that is not shown gets no enter event from the system. Sending one also keeps
        // the result independent of where the mouse pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&button, &enter);
        QVERIFY(button.isHovering());
        // The red part of the text colour is 29, so 6% over white gives 255 - 0.06 * 226, about
        // 241.
        const QRgb hovered = corner();
        // primary text (#1D1D1F) at 6% over white
        QVERIFY(qAbs(qRed(hovered) - 241) <= 2);
        // The button is still hovered here. The pressed tint alone gives about 228, while laying
        // it on top of the hover tint would give about 216 and fail.
        button.setDown(true);
        const QRgb pressed = corner();
        QVERIFY(qAbs(qRed(pressed) - 227) <= 2); // 12% wins over hover
        button.setDown(false);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        QVERIFY(!button.isHovering());
        QCOMPARE(corner(), qRgb(255, 255, 255));
    }

    void disabledButtonIsDimmed()
    {
        LibraryButton enabled(QStringLiteral("Clear"));
        LibraryButton disabled(QStringLiteral("Clear"));
        disabled.setEnabled(false);
        enabled.resize(enabled.sizeHint());
        disabled.resize(disabled.sizeHint());
        const auto darkest = [](const QImage& image) {
            int value = 255;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    value = std::min(value, qRed(image.pixel(x, y)));
            }
            return value;
        };
        // With ink at 29, an opacity of 35% gives about 176, well above the 129 that the check
        // asks for.
        const int ink = darkest(grab(enabled));
        const int dim = darkest(grab(disabled));
        // At 35% the darkest ink lies about 65% of the way back to white.
        QVERIFY(dim > ink + 100);
    }

    void labelsCarryTheirTitle()
    {
        // The symbol name is passed as the title too, and the label must replace it with readable
        // text instead of showing it raw.
        LibraryActionLabel action(QStringLiteral("doc.on.doc"), QStringLiteral("doc.on.doc"));
        QCOMPARE(action.toolTip(), QStringLiteral("Copy"));
        QCOMPARE(action.accessibleName(), QStringLiteral("Copy"));
        QVERIFY(action.minimumSizeHint().width() >= 26 && action.minimumSizeHint().height() >= 26);

        LibraryLabel label(QStringLiteral("Open in app"), QStringLiteral("open-app"));
        // Taken before the style is changed, as the width the title alone has to stay below.
        const int both = label.sizeHint().width();
        label.setLabelStyle(LibraryLabel::Style::iconOnly);
        QCOMPARE(label.sizeHint().width(), 16);
        label.setLabelStyle(LibraryLabel::Style::titleOnly);
        QVERIFY(label.sizeHint().width() < both);
        // The title stays available to assistive tools whichever parts are drawn.
        QCOMPARE(label.accessibleName(), QStringLiteral("Open in app"));
    }

    void wrappingLabelGrowsDownInANarrowSpace()
    {
        const QString title = QStringLiteral("Fill required parameters: petId, ownerId, X-Request-ID");
        LibraryLabel label(title, QStringLiteral("info.circle"));
        QVERIFY(!label.hasHeightForWidth());
        const QSize line = label.sizeHint();
        label.setWordWrap(true);
        QVERIFY(label.hasHeightForWidth());
        // Wrapping leaves the preferred size at one line. It shows only in the height for a given
        // width and in a smaller minimum width, so a label with enough room looks the same as
        // before.
        QCOMPARE(label.sizeHint(), line);
        QCOMPARE(label.heightForWidth(line.width() + 20), line.height());
        QVERIFY(label.minimumSizeHint().width() < line.width());

        QWidget holder;
        auto* layout = new QVBoxLayout(&holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&label);
        // The stretch takes the spare height, so the label gets only the height it asks for at its
        // width.
        layout->addStretch(1);
        // A third of the one-line width forces the title onto at least three lines.
        holder.resize(line.width() / 3, 200);
        holder.show();
        // Retries while events are processed, because the layout may settle only after the window
        // is shown.
        QTRY_COMPARE(label.height(), label.heightForWidth(label.width()));
        QVERIFY(label.height() >= 3 * QFontMetrics(label.font()).height() - 2);
        // Ink on the last line: the title is wrapped, not cut.
        const QImage image = grab(label);
        bool inkBelow = false;
        // Looks only at the lowest text line and starts at x 20, past the 16 wide icon, so that
        // the icon cannot pass for text.
        for (int y = label.height() - QFontMetrics(label.font()).height(); y < label.height() && !inkBelow; ++y)
            for (int x = 20; x < label.width() && !inkBelow; ++x)
                inkBelow = image.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY(inkBelow);
        // Adding the label to the layout made it a child of holder. Since holder was declared
        // later it is destroyed first and would delete the label, which lives on the stack, so the
        // label is taken out before that.
        label.setParent(nullptr);
    }

    void iconViewKeepsItsSquareWhenNothingResolves()
    {
        // An icon that is not found must keep its space in the layout and draw nothing at all, not
        // even a placeholder, so each pixel is compared with pure white.
        LibraryIconView view(LibraryIcon(QStringLiteral("Mystery Item"), 24));
        QCOMPARE(view.sizeHint(), QSize(24, 24));
        view.resize(24, 24);
        const QImage image = grab(view);
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x)
                QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
        }
    }
};

QTEST_MAIN(TestLibraryButton)
#include "tst_librarybutton.moc"
