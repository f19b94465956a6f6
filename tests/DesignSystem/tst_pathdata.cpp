/*
 * Checks a reader of textual path data and the glyph tables that hold outlines. Paths are turned
 * into lists of strings, one per element, and the expected list comes from making the same
 * QPainterPath calls directly, so both sides pass through the same path class. The reader is
 * tested on data it must accept and on data where it must return false while keeping the commands
 * before the fault. The glyph tests look up builders by name, run them, and compare the outlines
 * with literal coordinates or the two weights with each other.
 */
#include "DesignSystem/LibraryGlyphsDrawn.h"
#include "DesignSystem/LibraryIconSmallGlyphs.h"
#include "DesignSystem/PathData.h"

#include <QPainterPath>
#include <QTest>

#include <string_view>

using namespace DesignSystem;
using namespace Qt::StringLiterals;

namespace {

// The elements one by one with every bit of each coordinate: QPainterPath's own == compares
// points within a tolerance, which would let a misread last digit through.
QStringList elements(const QPainterPath& path)
{
    // Each entry is type, x and y, so a move to 1 2 gives "0 1 2". QPainterPath stores a quadratic
    // curve as a cubic, so one quadTo gives three entries. Seventeen significant digits are enough
    // to tell any two doubles apart.
    QStringList out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        out.append(u"%1 %2 %3"_s.arg(int(e.type)).arg(e.x, 0, 'g', 17).arg(e.y, 0, 'g', 17));
    }
    return out;
}

// Works with anything callable on a QPainterPath&, so the lambdas in the data tables and the build
// member of a glyph share it.
template <typename Statements>
QStringList drawnBy(Statements statements)
{
    QPainterPath path;
    statements(path);
    return elements(path);
}

QStringList built(std::span<const LibraryGlyphBuilder> set, QStringView name)
{
    for (const LibraryGlyphBuilder& builder : set) {
        if (builder.name == name)
            return drawnBy(builder.build);
    }
    // An unknown name gives an empty list, which differs from any drawn outline, so a glyph
    // dropped from a table fails the comparison.
    return {};
}

} // namespace

class TestPathData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("expected");
        // The curve ends at 7 8, away from the start, so Z adds a line back to 1 2. That makes six
        // elements: the move, the line, three for the curve and the closing line.
        QTest::addRow("every command") << "M1 2 L3 4 Q5 6 7 8 Z"_ba << drawnBy([](QPainterPath& p) {
            p.moveTo(1, 2);
            p.lineTo(3, 4);
            p.quadTo(5, 6, 7, 8);
            p.closeSubpath();
        });
        QTest::addRow("letters against numbers") << "M1 2L3 4ZM5 6Q7 8 9 10"_ba << drawnBy([](QPainterPath& p) {
            p.moveTo(1, 2);
            p.lineTo(3, 4);
            p.closeSubpath();
            p.moveTo(5, 6);
            p.quadTo(7, 8, 9, 10);
        });
        QTest::addRow("any white space") << "\n  M 1\t2\n  L 3   4  "_ba << drawnBy([](QPainterPath& p) {
            p.moveTo(1, 2);
            p.lineTo(3, 4);
        });
        // Both sides must round each decimal to the same double. 0.30000000000000004 is the
        // neighbour of 0.3, so losing its last digit would show. The row also covers a minus sign,
        // an exponent and a number that starts with its point.
        QTest::addRow("decimals as the literals give them")
            << "M11.979 2.833 L0.1 0.2 Q16.62 0.30000000000000004 -7.406 1e-3 L.5 10.0"_ba << drawnBy([](QPainterPath& p) {
                   p.moveTo(11.979, 2.833);
                   p.lineTo(0.1, 0.2);
                   p.quadTo(16.62, 0.30000000000000004, -7.406, 1e-3);
                   p.lineTo(.5, 10.0);
               });
        // QPainterPath replaces a move that is directly followed by another, so just the move to 2
        // 2 and the line remain.
        QTest::addRow("a move after a move") << "M1 1 M2 2 L3 3"_ba << drawnBy([](QPainterPath& p) {
            p.moveTo(1, 1);
            p.moveTo(2, 2);
            p.lineTo(3, 3);
        });
        // White space alone is valid data: reads() expects true and a path without elements.
        QTest::addRow("nothing") << "  "_ba << QStringList();
    }
    void reads()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, expected);
        QPainterPath path;
        // The view gets its length explicitly, so the end of the data does not depend on a
        // terminating null.
        QVERIFY(appendPathData(path, std::string_view(data.constData(), std::size_t(data.size()))));
        QCOMPARE(elements(path), expected);
    }

    // What cannot be read stops the reading; what came before it stays appended.
    void stopsAtFaults_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("expected");
        // The single element "0 1 2" that should remain when the second command fails.
        const QStringList moved = drawnBy([](QPainterPath& p) { p.moveTo(1, 2); });
        QTest::addRow("unknown command") << "M1 2 C3 4 5 6 7 8"_ba << moved;
        QTest::addRow("sign before a number") << "M1 2 L+3 4"_ba << moved;
        QTest::addRow("relative command") << "M1 2 l3 4"_ba << moved;
        // Q needs four numbers and gets three. No part of the curve may appear, so the numbers
        // have to be complete before anything is drawn.
        QTest::addRow("missing number") << "M1 2 Q3 4 5"_ba << moved;
        // The 4 could be read by itself, but the x directly after it spoils the number, and with
        // it the whole line command.
        QTest::addRow("malformed number") << "M1 2 L3 4x"_ba << moved;
        QTest::addRow("comma between numbers") << "M1 2 L3,4"_ba << moved;
        // Common number parsers accept inf and nan as text, so being readable is not enough; the
        // value must be finite too.
        QTest::addRow("not finite") << "M1 2 Linf 4"_ba << moved;
        QTest::addRow("not a number") << "M1 2 L3 nan"_ba << moved;
        // The fault comes first, so nothing is appended, and the valid M3 4 after it is not picked
        // up either.
        QTest::addRow("number without a command") << "1 2 M3 4"_ba << QStringList();
    }
    void stopsAtFaults()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, expected);
        QPainterPath path;
        QVERIFY(!appendPathData(path, std::string_view(data.constData(), std::size_t(data.size()))));
        QCOMPARE(elements(path), expected);
    }

    // The hand-drawn glyphs give, to the bit, the outlines their statements used to draw.
    void handDrawnGlyphs_data()
    {
        QTest::addColumn<QStringList>("glyph");
        QTest::addColumn<QStringList>("expected");
        // A bar with rounded ends, 10.625 - 9.375 = 1.25 thick. The coordinates are not quite
        // symmetrical, with 9.734 at the left end and 9.735 at the right; evening them out would
        // break the exact comparison.
        QTest::addRow("remove, heavier") << built(LibraryIconSmallGlyphs::heavy(), u"remove") << drawnBy([](QPainterPath& path) {
            path.moveTo(5.208, 10.625);
            path.quadTo(4.943, 10.625, 4.763, 10.445);
            path.quadTo(4.583, 10.265, 4.583, 10);
            path.quadTo(4.583, 9.734, 4.763, 9.555);
            path.quadTo(4.943, 9.375, 5.208, 9.375);
            path.lineTo(14.792, 9.375);
            path.quadTo(15.057, 9.375, 15.237, 9.555);
            path.quadTo(15.417, 9.735, 15.417, 10);
            path.quadTo(15.417, 10.266, 15.237, 10.445);
            path.quadTo(15.057, 10.625, 14.792, 10.625);
            path.lineTo(5.208, 10.625);
            path.closeSubpath();
        });
        // The same bar at 10.417 - 9.583 = 0.834 thick. As the last line already returns to the
        // start, closeSubpath adds no element.
        QTest::addRow("remove, lighter") << built(LibraryIconSmallGlyphs::light(), u"remove") << drawnBy([](QPainterPath& path) {
            path.moveTo(5.417, 10.417);
            path.quadTo(5.24, 10.417, 5.12, 10.297);
            path.quadTo(5, 10.177, 5, 10);
            path.quadTo(5, 9.822, 5.12, 9.703);
            path.quadTo(5.24, 9.583, 5.417, 9.583);
            path.lineTo(14.583, 9.583);
            path.quadTo(14.76, 9.583, 14.88, 9.703);
            path.quadTo(15, 9.823, 15, 10);
            path.quadTo(15, 10.178, 14.88, 10.297);
            path.quadTo(14.76, 10.417, 14.583, 10.417);
            path.lineTo(5.417, 10.417);
            path.closeSubpath();
        });
        QTest::addRow("auto_awesome, heavier") << built(LibraryGlyphsHeavy::drawn(), u"auto_awesome") << drawnBy([](QPainterPath& path) {
            path.moveTo(11.979, 10.0);
            path.quadTo(8.481, 11.075, 7.406, 14.583);
            path.quadTo(6.331, 11.075, 2.833, 10.0);
            path.quadTo(6.331, 8.925, 7.406, 5.417);
            path.quadTo(8.481, 8.925, 11.979, 10.0);
            path.closeSubpath();
            // This inner star runs the opposite way round from the large one, so it is a hole
            // under both the odd-even and the winding fill rule.
            path.moveTo(8.229, 9.167);
            path.lineTo(7.396, 7.375);
            path.lineTo(6.563, 9.167);
            path.lineTo(4.771, 10.0);
            path.lineTo(6.563, 10.833);
            path.lineTo(7.396, 12.625);
            path.lineTo(8.229, 10.833);
            path.lineTo(10.021, 10.0);
            path.lineTo(8.229, 9.167);
            path.closeSubpath();
            path.moveTo(17.708, 4.323);
            path.quadTo(15.867, 4.773, 15.417, 6.604);
            path.quadTo(14.967, 4.773, 13.125, 4.323);
            path.quadTo(14.967, 3.873, 15.417, 2.042);
            path.quadTo(15.867, 3.873, 17.708, 4.323);
            path.closeSubpath();
            // The previous star mirrored about y = 10: the centres at 4.323 and 15.677 add up to
            // 20.
            path.moveTo(17.708, 15.677);
            path.quadTo(15.867, 16.127, 15.417, 17.958);
            path.quadTo(14.967, 16.127, 13.125, 15.677);
            path.quadTo(14.967, 15.227, 15.417, 13.396);
            path.quadTo(15.867, 15.227, 17.708, 15.677);
            path.closeSubpath();
        });
        QTest::addRow("power_settings_new, lighter")
            << built(LibraryGlyphsLight::drawn(), u"power_settings_new") << drawnBy([](QPainterPath& path) {
                   path.moveTo(10.416, 3.622);
                   path.lineTo(10.416, 10.417);
                   path.quadTo(10.416, 10.589, 10.295, 10.711);
                   path.quadTo(10.173, 10.833, 10.0, 10.833);
                   path.quadTo(9.827, 10.833, 9.705, 10.711);
                   path.quadTo(9.584, 10.589, 9.584, 10.417);
                   path.lineTo(9.584, 3.622);
                   path.quadTo(9.584, 3.449, 9.705, 3.327);
                   path.quadTo(9.827, 3.205, 10.0, 3.205);
                   path.quadTo(10.173, 3.205, 10.295, 3.327);
                   path.quadTo(10.416, 3.449, 10.416, 3.622);
                   path.closeSubpath();
                   // One closed outline for the open ring: the outer edge from the right end down
                   // and round to the left end, a rounded tip, then the inner edge back to a
                   // second tip at the right.
                   path.moveTo(14.572, 5.148);
                   path.quadTo(16.667, 7.122, 16.667, 10.0);
                   path.quadTo(16.667, 12.762, 14.714, 14.714);
                   path.quadTo(12.762, 16.667, 10.0, 16.667);
                   path.quadTo(7.238, 16.667, 5.286, 14.714);
                   path.quadTo(3.333, 12.762, 3.333, 10.0);
                   path.quadTo(3.333, 7.124, 5.425, 5.15);
                   path.quadTo(5.546, 5.037, 5.711, 5.037);
                   path.quadTo(5.884, 5.037, 6.006, 5.159);
                   path.quadTo(6.128, 5.281, 6.128, 5.454);
                   path.quadTo(6.128, 5.633, 5.997, 5.757);
                   path.quadTo(4.167, 7.484, 4.167, 10.0);
                   path.quadTo(4.167, 12.416, 5.875, 14.125);
                   path.quadTo(7.584, 15.833, 10.0, 15.833);
                   path.quadTo(12.416, 15.833, 14.125, 14.125);
                   path.quadTo(15.833, 12.416, 15.833, 10.0);
                   path.quadTo(15.833, 7.482, 14.0, 5.755);
                   path.quadTo(13.87, 5.631, 13.87, 5.451);
                   path.quadTo(13.87, 5.279, 13.992, 5.157);
                   path.quadTo(14.114, 5.035, 14.286, 5.035);
                   path.quadTo(14.452, 5.035, 14.572, 5.148);
                   path.closeSubpath();
               });
    }
    void handDrawnGlyphs()
    {
        QFETCH(QStringList, glyph);
        QFETCH(QStringList, expected);
        QCOMPARE(glyph, expected);
    }

    // Both weights of each hand-drawn table hold the same glyphs, in ascending order of the names.
    void weightsHoldTheSameGlyphs_data()
    {
        // The number picks a pair of tables in the test: 0 for LibraryGlyphsHeavy and
        // LibraryGlyphsLight, 1 for the two weights of LibraryIconSmallGlyphs.
        QTest::addColumn<int>("set");
        QTest::addRow("font replacements") << 0;
        QTest::addRow("the library's own") << 1;
    }
    void weightsHoldTheSameGlyphs()
    {
        QFETCH(int, set);
        const auto heavier = set == 0 ? LibraryGlyphsHeavy::drawn() : LibraryIconSmallGlyphs::heavy();
        const auto lighter = set == 0 ? LibraryGlyphsLight::drawn() : LibraryIconSmallGlyphs::light();
        // Must come before the loop, which uses one index for both tables; a shorter lighter table
        // would be read past its end.
        QCOMPARE(heavier.size(), lighter.size());
        for (std::size_t i = 0; i < heavier.size(); ++i) {
            QCOMPARE(heavier[i].name, lighter[i].name);
            // The strict comparison rules out duplicate names as well as wrong order. Checking one
            // table is enough, since the names at each index have just been found equal.
            if (i > 0)
                QVERIFY2(heavier[i - 1].name < heavier[i].name, qPrintable(heavier[i].name.toString()));
            // Equal outlines would mean that one weight's drawing stands in both tables.
            QVERIFY(drawnBy(heavier[i].build) != drawnBy(lighter[i].build));
        }
    }
};

QTEST_MAIN(TestPathData)
#include "tst_pathdata.moc"
