// Renders the palette, the icon tables, the status glyphs, surfaces and the icon artwork to PNG
// sheets beside the test binary (design-sheets/), in the light and the dark appearance, so they
// can be looked at; checks only that each sheet was drawn and written.
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelStatusGlyph.h"
#include "DesignSystem/CraftelSurface.h"
#include "DesignSystem/CraftelsIcon.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryIcon.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace DesignSystem;

// Each data row writes four sheets into m_dir: the palette, the icons in two weights and the
// components. The file names end in the appearance, so the light and the dark run do not overwrite
// each other.
class TestDesignSheets : public QObject {
    Q_OBJECT

    QDir m_dir;

    // A failed check returns from this helper only: the test is marked as failed, but the caller
    // carries on and still draws the remaining sheets.
    void save(const QImage& image, const QString& name)
    {
        QVERIFY(!image.isNull());
        QVERIFY(image.save(m_dir.filePath(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_dir = QDir(QCoreApplication::applicationDirPath());
        // The directory has to be made before cd, which fails for a missing one. An existing
        // directory is accepted too, so a later run replaces the sheets in place.
        QVERIFY(m_dir.mkpath(QStringLiteral("design-sheets")));
        QVERIFY(m_dir.cd(QStringLiteral("design-sheets")));
    }

    void sheets_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }
    void sheets()
    {
        QFETCH(bool, dark);
        // Comes before any drawing, because the colours below are resolved at the moment they are
        // used.
        CraftelAppearance::instance().setChoice(dark ? CraftelAppearanceChoice::dark : CraftelAppearanceChoice::light);
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");

        // Palette: one swatch per member over the canvas, with its name.
        {
            const auto members = CraftelColor::members();
            const int columns = 6, cellW = 200, cellH = 44;
            // Rounds up so that a partly filled last row still gets its space: 13 members in 6
            // columns give (13 + 5) / 6 = 3 rows.
            const int rows = int((members.size() + columns - 1) / columns);
            QImage image(columns * cellW, rows * cellH, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(CraftelColor::canvas));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setFont(CraftelFont::caption());
            for (int i = 0; i < int(members.size()); ++i) {
                const QRectF cell((i % columns) * cellW, (i / columns) * cellH, cellW, cellH);
                // A margin of 6 above and below the 32 high swatch fills the cell height of 44.
                // The swatch ends at 38, so the name, which starts at 46, stays 8 clear of it.
                const QRectF swatch(cell.x() + 6, cell.y() + 6, 32, 32);
                painter.setPen(QColor(CraftelColor::hairline));
                painter.setBrush(members[i].color->resolve());
                painter.drawRoundedRect(swatch, 6, 6);
                painter.setPen(QColor(CraftelColor::primaryText));
                painter.drawText(cell.adjusted(46, 0, 0, 0), Qt::AlignVCenter, members[i].name.toString());
            }
            // The painter is still in scope here, so it is ended by hand to finish all drawing
            // before the image is written.
            painter.end();
            save(image, QStringLiteral("palette-%1.png").arg(suffix));
        }

        // Icons: every table name at 20 in both weights and at 32 heavy.
        for (const qreal weight : {1.0, 0.7}) {
            const QStringList names = LibraryIcon::tableNames(weight);
            const int columns = 12, cell = 92;
            const int rows = int((names.size() + columns - 1) / columns);
            // Rows are 72 high, less than the 92 of the column width, which still holds the name
            // that ends 66 below the top of its cell.
            QImage image(columns * cell, rows * (cell - 20), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(CraftelColor::canvas));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            QFont font = CraftelFont::system(9);
            painter.setFont(font);
            for (int i = 0; i < names.size(); ++i) {
                const QPointF origin((i % columns) * cell, (i / columns) * (cell - 20));
                // Name and rotation are assigned again after construction, so the glyph is looked
                // up under its exact table name and drawn upright whatever the constructor made of
                // them.
                LibraryIcon small(names[i], 20, CraftelColor::accent, weight);
                small.name = names[i];
                small.rotation = 0;
                small.paint(painter, QRectF(origin.x() + 8, origin.y() + 14, 20, 20), CraftelColor::primaryText);
                // The larger copy keeps the weight and the colours, so a glyph can be compared at
                // 20 and at 40 within one cell, in both weights.
                LibraryIcon large = small;
                large.size = 40;
                large.paint(painter, QRectF(origin.x() + 40, origin.y() + 4, 40, 40), CraftelColor::primaryText);
                painter.setPen(QColor(CraftelColor::secondaryText));
                painter.drawText(QRectF(origin.x(), origin.y() + 50, cell, 16), Qt::AlignCenter, names[i]);
            }
            painter.end();
            // The limit lies between the two weights, 1.0 and 0.7, so no exact comparison of
            // fractions is needed. The weight comes first in the name and the appearance last, as
            // in icons-light-dark.png.
            save(image, QStringLiteral("icons-%1-%2.png").arg(weight < 0.85 ? u"light" : u"heavy", suffix));
        }

        // Status glyphs at 12, 16, 24 and 48; surfaces of every elevation; buttons; app icon.
        {
            QImage image(720, 420, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(CraftelColor::pageBackground));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            int x = 16;
            // The columns start at 16, 48, 84 and 128, and the last one ends at 176, left of the
            // surfaces and buttons that begin at 200. Rows are 56 apart, which leaves 8 below the
            // largest glyph.
            for (const qreal size : {12.0, 16.0, 24.0, 48.0}) {
                int y = 16;
                for (const auto kind : CraftelStatusGlyph::allKinds) {
                    CraftelStatusGlyph::draw(painter, QRectF(x, y, size, size), kind);
                    y += 56;
                }
                x += int(size) + 20;
            }
            int sx = 200;
            for (const auto elevation : allCraftelElevations) {
                CraftelSurface{CraftelColor::surface, 12, elevation}.paint(painter, QRectF(sx, 40, 100, 90));
                sx += 125;
            }
            // The titles mix plain words, a symbol name and one that finds no icon and is drawn as
            // text. Widths therefore differ, and the next position is taken from the width of the
            // button just drawn.
            const char* titles[] = {"Copy JSON", "doc.on.doc", "Search", "Clear", "Mystery Item"};
            int bx = 200;
            for (const char* title : titles) {
                LibraryButton button(QString::fromLatin1(title));
                button.resize(button.sizeHint());
                // The button is never shown, so it is given its size by hand and rendered straight
                // into the sheet. Passing only DrawChildren leaves out the window background, so
                // the page colour shows around the glyph.
                button.render(&painter, QPoint(bx, 180), QRegion(), QWidget::DrawChildren);
                bx += button.width() + 12;
            }
            LibraryButton disabled(QStringLiteral("Copy"));
            disabled.resize(disabled.sizeHint());
            disabled.setEnabled(false);
            disabled.render(&painter, QPoint(bx, 180), QRegion(), QWidget::DrawChildren);
            LibraryButton pressed(QStringLiteral("Paste"));
            pressed.resize(pressed.sizeHint());
            // Sets the pressed look directly, without a mouse event.
            pressed.setDown(true);
            // The step of 42 is the 30 width of an icon button, here the disabled one, plus the
            // gap of 12 used above.
            pressed.render(&painter, QPoint(bx + 42, 180), QRegion(), QWidget::DrawChildren);
            CraftelsIcon{128}.paint(painter, QRectF(200, 240, 128, 128));
            CraftelsIcon{64}.paint(painter, QRectF(350, 270, 64, 64));
            painter.setFont(CraftelFont::pageTitle());
            painter.setPen(QColor(CraftelColor::primaryText));
            painter.drawText(QPointF(440, 280), QStringLiteral("Page title 22"));
            painter.setFont(CraftelFont::body());
            painter.drawText(QPointF(440, 305), QStringLiteral("Body text 13"));
            painter.setFont(CraftelFont::code());
            painter.setPen(QColor(CraftelColor::syntaxKey));
            painter.drawText(QPointF(440, 330), QStringLiteral("{\"code\": 12.5}"));
            painter.end();
            save(image, QStringLiteral("components-%1.png").arg(suffix));
        }
    }

    // Runs once after both rows, since each row sets its own appearance before it draws.
    void cleanupTestCase() { CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::system); }
};

QTEST_MAIN(TestDesignSheets)
#include "tst_designsheets.moc"
