/*
 * Draws a check box and a radio button through the application style into a small image, once in
 * each appearance, and measures how far the edge of the box stands out from the field behind it. A
 * data row picks the appearance and the primitive. The appearance has to be set before the palette
 * is read, because both the field colour and the expected outline are derived from that palette.
 */
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelControlStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QTest>

using namespace DesignSystem;

class TestCraftelControlStyle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::system); }

    // The box of a check box or radio button stands out from the field it is drawn on in both
    // appearances, in the strong-outline colour of the design tokens.
    void indicatorOutlineShows_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("element");
        QTest::addRow("check box, light") << false << int(QStyle::PE_IndicatorCheckBox);
        QTest::addRow("check box, dark") << true << int(QStyle::PE_IndicatorCheckBox);
        QTest::addRow("radio, light") << false << int(QStyle::PE_IndicatorRadioButton);
        QTest::addRow("radio, dark") << true << int(QStyle::PE_IndicatorRadioButton);
    }

    void indicatorOutlineShows()
    {
        QFETCH(bool, dark);
        QFETCH(int, element);
        CraftelAppearance::instance().setChoice(dark ? CraftelAppearanceChoice::dark : CraftelAppearanceChoice::light);
        QStyle* style = QApplication::style();
        // Stops here if another style is installed, since its outline would say nothing about this
        // one.
        QVERIFY(qobject_cast<CraftelControlStyle*>(style));

        QStyleOptionButton option;
        option.rect = QRect(2, 2, 16, 16);
        option.palette = QApplication::palette();
        option.state = QStyle::State_Enabled | QStyle::State_Off;
        const QColor base = option.palette.base().color();
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(base);
        {
            QPainter painter(&image);
            style->drawPrimitive(QStyle::PrimitiveElement(element), &option, &painter);
        }
        // The strongest mark across the middle row is the box's edge.
        int strongest = 0;
        QColor edge = base;
        // The box covers rows 2 to 17, so row 10 crosses its left and right sides, and the two
        // pixels outside it keep the plain field colour.
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, 10);
            const int difference = std::abs(qGray(pixel.rgb()) - qGray(base.rgb()));
            if (difference > strongest) {
                strongest = difference;
                edge = pixel;
            }
        }
        // On a white field of grey 255 the edge must be 223 or darker; on a dark field it has to
        // be lighter by the same 32.
        QVERIFY2(strongest >= 32, qPrintable(QStringLiteral("edge %1 on %2").arg(edge.name(), base.name())));
        if (element == QStyle::PE_IndicatorCheckBox)
            QVERIFY(std::abs(qGray(edge.rgb()) - qGray(CraftelControlStyle::indicatorOutline(base).rgb())) <= 4);
    }
};

QTEST_MAIN(TestCraftelControlStyle)
#include "tst_craftelcontrolstyle.moc"
