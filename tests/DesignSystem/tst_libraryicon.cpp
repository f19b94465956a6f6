/*
 * Checks how LibraryIcon turns a name into a glyph key, a rotation and a label, and how the chosen
 * outline ends up as pixels. The name tests are tables of rows that pin which lookup step wins.
 * The drawing tests paint into images that start out transparent or red and then read single
 * pixels, since the outlines live in a 20-unit box that is scaled to the image. Two helpers make
 * most of these images: one goes through the icon's own paint, the other fills a bare path under a
 * chosen fill rule and serves as the reference. The slots share no state, so they can run in any
 * order.
 */
#include "DesignSystem/LibraryIcon.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace DesignSystem;

namespace {

// Paints a copy, because the icon is const and its size has to agree with the target rectangle.
// Name, weight and rotation stay as the caller set them.
QImage render(const LibraryIcon& icon, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size holds uninitialised pixels, so without this fill the alpha checks
    // would read noise.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    LibraryIcon sized = icon;
    sized.size = size;
    sized.paint(painter, QRectF(0, 0, size, size), Qt::black);
    return image;
}

// Fills the outline without LibraryIcon's drawing code. The path comes by value, so setting its
// fill rule does not touch the caller's path.
QImage renderPath(QPainterPath path, Qt::FillRule rule, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The division must be in floating point: 32 / 20.0 gives 1.6 pixels per unit, where 32 / 20
    // would give 1.
    painter.scale(size / 20.0, size / 20.0);
    path.setFillRule(rule);
    painter.fillPath(path, Qt::black);
    return image;
}

} // namespace

// QTest runs each private slot as a test; a slot with a "_data" partner runs once for each row
// that the partner adds.
class TestLibraryIcon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolvesNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<double>("rotation");
        QTest::addRow("library key") << "json" << "json" << 0.0;
        QTest::addRow("glyph name") << "data_object" << "data_object" << 0.0;
        // Left and up have no outline of their own here: the right-pointing one is reused and
        // turned. Qt's angles run clockwise on screen, so -90 makes a right arrow point up.
        QTest::addRow("chevron.left turns") << "chevron.left" << "chevron-right" << 180.0;
        QTest::addRow("arrow.left turns") << "arrow.left" << "arrow-right" << 180.0;
        QTest::addRow("arrow.up turns") << "arrow.up" << "arrow-right" << -90.0;
        QTest::addRow("symbol alias") << "arrow.down" << "chevron-down" << 0.0;
        QTest::addRow("doc.on.doc") << "doc.on.doc" << "copy" << 0.0;
        QTest::addRow("title prefix, spaces trimmed") << "  Copy JSON  " << "copy" << 0.0;
        QTest::addRow("copied before copy") << "Copied!" << "copied" << 0.0;
        QTest::addRow("title alias") << "Compare" << "diff" << 0.0;
        // "Comparing" does not begin with "compare", only with the six letters "compar", so a
        // prefix of seven letters would miss it.
        QTest::addRow("six-letter prefix") << "Comparing" << "diff" << 0.0;
        QTest::addRow("tabs trimmed") << "\tRun\t" << "enter" << 0.0;
        // Only spaces and tabs are trimmed. QString::trimmed() would also take the line break, and
        // the name would then resolve to "enter" as in the row above.
        QTest::addRow("line breaks kept") << "Run\n" << "run\n" << 0.0;
        QTest::addRow("ellipsis alias") << "Hash a file…" << "hash" << 0.0;
        QTest::addRow("swap arrow prefix") << "⇄ Swap" << "swap" << 0.0;
        // The whole name is also a tool key, "openapi", yet the prefix "open" is tried first and
        // wins.
        QTest::addRow("prefix before tool keys") << "openAPI" << "open-app" << 0.0;
        QTest::addRow("tool key") << "dateTime" << "date" << 0.0;
        QTest::addRow("tool key logs") << "logs" << "log" << 0.0;
        QTest::addRow("glyph wins over alias") << "folder" << "folder" << 0.0;
        QTest::addRow("power key") << "power" << "power" << 0.0;
        QTest::addRow("pin key") << "pin" << "pin" << 0.0;
        QTest::addRow("filled alias") << "star.fill" << "star_fill" << 0.0;
        // Without a match the result is the trimmed, lower-cased name, so a caller has to ask
        // hasGlyph whether there is anything to draw.
        QTest::addRow("nothing matches") << "Mystery Item" << "mystery item" << 0.0;
    }
    void resolvesNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, resolved);
        QFETCH(double, rotation);
        const LibraryIcon::Resolved result = LibraryIcon::resolve(name);
        QCOMPARE(result.name, resolved);
        QCOMPARE(result.rotation, rotation);
    }

    // Names that already read as a title come back unchanged; the others are looked up as symbol,
    // key or glyph. Where several keys share one glyph, the first key in table order gives the
    // label, so reordering the table can break these rows.
    void labels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addRow("upper case, no dot") << "Copy" << "Copy";
        QTest::addRow("contains a space") << "Ask AI" << "Ask AI";
        QTest::addRow("symbol") << "doc.on.doc" << "Copy";
        QTest::addRow("key") << "json" << "JSON Formatter";
        QTest::addRow("first key of a shared glyph") << "account_tree" << "Tree";
        QTest::addRow("apply before copied") << "check" << "Apply result";
        QTest::addRow("mime before sample") << "description" << "MIME Type Inspector";
        QTest::addRow("convert before swap") << "swap_horiz" << "Convert";
        QTest::addRow("mask-on before secret") << "visibility_off" << "Secrets hidden";
        QTest::addRow("plain glyph label") << "link_off" << "Link off";
        // The underscore turns into a space and is not trimmed away, hence the leading blank in
        // the label.
        QTest::addRow("leading underscore") << "_123" << " 123";
        QTest::addRow("check_circle_fill") << "check_circle_fill" << "Valid";
        QTest::addRow("info_fill") << "info_fill" << "About";
        QTest::addRow("cancel_fill") << "cancel_fill" << "Invalid";
        QTest::addRow("star_fill") << "star_fill" << "Star";
        // An unknown name is returned as it is, without the capital letter that a plain glyph
        // label such as "Link off" gets.
        QTest::addRow("unknown") << "zzz" << "zzz";
    }
    void labels()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QCOMPARE(LibraryIcon::libraryName(name), label);
    }

    void tablesAndWeights()
    {
        // The counts are fixed for both weights, so adding or removing a table entry means
        // changing both lines.
        QCOMPARE(LibraryIcon::tableNames(1).size(), 303);
        QCOMPARE(LibraryIcon::tableNames(0.7).size(), 303);
        QCOMPARE(LibraryIcon::toolKey(QStringLiteral("openAPI")), QStringLiteral("openapi"));
        QCOMPARE(LibraryIcon::toolKey(QStringLiteral("JSON")), QStringLiteral("json"));
        QVERIFY(!LibraryIcon::hasGlyph(QStringLiteral("Mystery Item")));
        QVERIFY(LibraryIcon::parts(QStringLiteral("mystery item"), 1).isEmpty());
        QVERIFY(LibraryIcon::hasGlyph(QStringLiteral("Copy JSON")));

        // Gives an empty path unless the name has exactly one part. Two names without a glyph
        // would therefore compare equal, so the checks below need names that are in the tables.
        const auto path = [](const char* name, qreal weight) {
            const QList<LibraryIconPart> parts = LibraryIcon::parts(QString::fromLatin1(name), weight);
            return parts.size() == 1 ? parts.first().path : QPainterPath();
        };
        QVERIFY(path("error", 0.7) != path("error", 1));
        // 0.85 is the first weight that takes the heavier outline; only smaller ones take the
        // lighter.
        QCOMPARE(path("error", 0.85), path("error", 1));
        // Every ordered comparison with NaN is false, so a test of the form "weight < 0.85" leaves
        // NaN with the heavier outline.
        QCOMPARE(path("error", qQNaN()), path("error", 1));
        // This filled glyph has one outline for both weights, unlike "error" above.
        QCOMPARE(path("check_circle_fill", 0.7), path("check_circle_fill", 1));
        const LibraryIconPart part = LibraryIcon::parts(QStringLiteral("json"), 1).first();
        QCOMPARE(part.role, LibraryIconPart::Role::fill);
        QCOMPARE(part.lineWidth, 1.5);
        QVERIFY(part.dash.isEmpty());
        // A key shares the outline of its glyph.
        QCOMPARE(path("json", 1), path("data_object", 1));
        QCOMPARE(path("pin", 1), path("keep", 1));
    }

    // Every outline of both weights has ink and keeps inside the 20-unit box.
    void everyGlyphFitsTheBox()
    {
        for (const qreal weight : {1.0, 0.7}) {
            for (const QString& name : LibraryIcon::tableNames(weight)) {
                const QList<LibraryIconPart> parts = LibraryIcon::parts(name, weight);
                QVERIFY2(parts.size() == 1, qPrintable(name));
                const QRectF box = parts.first().path.boundingRect();
                // isEmpty is true when either side is zero, so an outline that collapsed to a line
                // fails as well.
                QVERIFY2(!box.isEmpty(), qPrintable(name));
                // QRectF::contains counts the edges as inside, so an outline may touch 0 or 20.
                QVERIFY2(QRectF(0, 0, 20, 20).contains(box), qPrintable(name));
            }
        }
    }

    void inkStaysInItsBox_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("weight");
        // Eleven names in two sizes and two weights make 44 rows. The row label uses the same 0.85
        // limit as the choice of outline.
        for (const char* name : {"json", "copy", "search", "cancel", "link_off", "remove", "check", "title",
                                 "chevron-right", "warning_fill", "ask-ai"}) {
            for (const int size : {16, 32}) {
                for (const qreal weight : {1.0, 0.7})
                    QTest::addRow("%s %d %s", name, size, weight < 0.85 ? "light" : "heavy")
                        << QString::fromLatin1(name) << size << weight;
            }
        }
    }
    void inkStaysInItsBox()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(qreal, weight);
        const LibraryIcon icon(name, size, CraftelColor::accent, weight);
        // Looks up icon.name, which the constructor has already resolved. The box ignores
        // icon.rotation, so this check suits names that are not turned.
        const QRectF box = LibraryIcon::parts(icon.name, weight).first().path.boundingRect();
        // Scales the box to pixels and widens it by one pixel on each side for antialiased edges.
        // A box starting at x 5 and 10 wide covers 7 to 25 at size 32.
        const QRectF inkBox(box.x() * size / 20 - 1, box.y() * size / 20 - 1, box.width() * size / 20 + 2,
                            box.height() * size / 20 + 2);
        const QImage image = render(icon, size);
        int painted = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (qAlpha(image.pixel(x, y)) == 0)
                    continue;
                ++painted;
                QVERIFY2(inkBox.contains(QRectF(x, y, 1, 1)), qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
        // A blank image would pass the loop above, so at least 8 pixels at size 16, or 16 at size
        // 32, must carry ink.
        QVERIFY(painted >= size / 2); // something was drawn
    }

    // Contours that overlap with the same winding stay ink where they cross (non-zero rule);
    // an even-odd fill would open a hole there.
    void overlapsStayPainted()
    {
        LibraryIconPart cross;
        cross.path.addRect(2, 8, 16, 4);
        cross.path.addRect(8, 2, 4, 16); // same direction as the first
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // At 40 pixels a unit is 2 pixels, so the bars cover y 16-24 and x 16-24. Pixel (20, 20)
        // lies in both, (6, 20) only in the flat bar and (20, 6) only in the upright one.
        LibraryIcon::draw(painter, QList<LibraryIconPart>{cross}, Qt::black, Qt::blue, 1, 40, 40);
        painter.end();
        QCOMPARE(qAlpha(image.pixel(20, 20)), 255);
        QCOMPARE(qAlpha(image.pixel(6, 20)), 255);
        QCOMPARE(qAlpha(image.pixel(20, 6)), 255);
    }

    // The slash of link_off lies across pieces of the chain with the same winding: the crossing
    // must stay painted, where an even-odd fill would cut it out.
    void linkOffKeepsItsOverlap()
    {
        for (const qreal weight : {1.0, 0.7}) {
            const QPainterPath path = LibraryIcon::parts(QStringLiteral("link_off"), weight).first().path;
            for (const int size : {16, 32, 64}) {
                const QImage winding = renderPath(path, Qt::WindingFill, size);
                const QImage evenOdd = renderPath(path, Qt::OddEvenFill, size);
                const QImage drawn = render(LibraryIcon(QStringLiteral("link_off"), size, CraftelColor::accent, weight), size);
                // The images must match pixel for pixel, so the helper has to use the same scale
                // and antialiasing as the icon's own drawing.
                QCOMPARE(drawn, winding);
                int overlap = 0;
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x) {
                        // A gap of more than 64 of 255 marks a pixel that the even-odd rule cuts
                        // out; smaller gaps can come from partly covered edges.
                        if (qAlpha(winding.pixel(x, y)) - qAlpha(evenOdd.pixel(x, y)) > 64) {
                            ++overlap;
                            QVERIFY(qAlpha(drawn.pixel(x, y)) > qAlpha(evenOdd.pixel(x, y)) + 64);
                        }
                    }
                }
                // At 16 pixels a unit is only 0.8 pixel, so a narrow crossing need not reach the
                // limit there. At 32 and 64 it must, or the check inside the loop would never have
                // run.
                if (size >= 32)
                    QVERIFY2(overlap > 0, "the slash no longer overlaps the chain");
            }
        }
        // Every sample glyph paints the same under both rules.
        for (const char* name : {"cancel", "article", "check_circle_fill"}) {
            // Under the non-zero rule a hole stays open only if its contour runs against the outer
            // one, while even-odd opens it either way. Equal images show that the directions are
            // right.
            const QPainterPath path = LibraryIcon::parts(QString::fromLatin1(name), 1).first().path;
            QCOMPARE(renderPath(path, Qt::WindingFill, 40), renderPath(path, Qt::OddEvenFill, 40));
        }
    }

    void counterStaysEmpty()
    {
        // The ring of "cancel" has a hole between the ring and the X.
        const QImage image = render(LibraryIcon(QStringLiteral("cancel"), 40, CraftelColor::accent, 1), 40);
        // At 40 pixels the ring runs from 4.2 to 6.7 below the top and the X starts near 12.8.
        QVERIFY(qAlpha(image.pixel(20, 5)) > 200);  // the ring
        // Exactly 0 can be asked for because this pixel row covers 8 to 9, more than a pixel away
        // from both edges, so no antialiasing reaches it.
        QCOMPARE(qAlpha(image.pixel(20, 8)), 0);    // the hole between ring and X
        QVERIFY(qAlpha(image.pixel(20, 20)) > 200); // the crossing of the X
    }

    void rotationTurnsAboutTheCentre()
    {
        const LibraryIcon turned(QStringLiteral("chevron.left"), 32, CraftelColor::accent, 1);
        QCOMPARE(turned.name, QStringLiteral("chevron-right"));
        QCOMPARE(turned.rotation, 180.0);
        // The copy keeps the resolved name "chevron-right", so clearing the rotation is enough to
        // get the unturned glyph.
        LibraryIcon straight = turned;
        straight.rotation = 0;
        const QImage a = render(turned, 32);
        // Mirroring both axes equals a half turn about the centre of the image. A turn about
        // another point would shift the glyph and make many pixels differ.
        const QImage b = render(straight, 32).mirrored(true, true);
        int differing = 0;
        for (int y = 0; y < 32; ++y) {
            // Adds 1 for each pixel whose alpha differs by more than 40. Turned edges may round
            // differently, so fewer than 8 such pixels are accepted.
            for (int x = 0; x < 32; ++x)
                differing += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 40;
        }
        QVERIFY(differing < 8);
    }

    void knockoutErasesEarlierParts()
    {
        LibraryIconPart square;
        square.path.addRect(2, 2, 16, 16);
        LibraryIconPart hole;
        hole.role = LibraryIconPart::Role::knockout;
        hole.path.addRect(8, 8, 4, 4);
        // The order matters: a knockout acts on parts before it in the list, so with the hole
        // first the square would cover it.
        const QList<LibraryIconPart> parts{square, hole};
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        QPainter painter(&image);
        LibraryIcon::draw(painter, parts, Qt::black, Qt::blue, 1, 40, 40);
        painter.end();
        // Clearing pixels directly in the image would leave this one transparent. Red here means
        // that the hole is cut from the icon's parts and not from what lies behind them.
        QCOMPARE(image.pixel(20, 20), qRgb(255, 0, 0)); // the view behind shows through
        QCOMPARE(image.pixel(6, 6), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(1, 1), qRgb(255, 0, 0));
    }

    void stretchesWithTheFrame()
    {
        const QList<LibraryIconPart> parts = LibraryIcon::parts(QStringLiteral("remove"), 1);
        QImage image(32, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        LibraryIcon::draw(painter, parts, Qt::black, Qt::blue, 1, 32, 40);
        painter.end();
        // The heavier bar spans x 4.583-15.417 and y 9.375-10.625: x 7.3-24.7 at 1.6 per unit,
        // y 18.75-21.25 at 2 per unit.
        QVERIFY(qAlpha(image.pixel(8, 19)) > 200);
        QVERIFY(qAlpha(image.pixel(23, 20)) > 200);
        // Column 5 ends at x 6, left of the bar's 7.3, and rows 16 and 23 below lie wholly outside
        // y 18.75-21.25, so exact zeros are expected.
        QCOMPARE(qAlpha(image.pixel(5, 20)), 0);
        QCOMPARE(qAlpha(image.pixel(16, 16)), 0);
        QCOMPARE(qAlpha(image.pixel(16, 23)), 0);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output must be included after it to
// supply its meta-object.
QTEST_MAIN(TestLibraryIcon)
#include "tst_libraryicon.moc"
