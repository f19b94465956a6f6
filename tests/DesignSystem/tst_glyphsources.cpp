// The generated glyph builders against the package outlines they were converted from: each
// builder, filled with the non-zero rule, must cover what the SVG renderer paints for the source
// file, to within antialiasing.
#include "DesignSystem/LibraryGlyphsFilled.h"
#include "DesignSystem/LibraryGlyphsHeavy.h"
#include "DesignSystem/LibraryGlyphsLight.h"
#include "DesignSystem/LibraryIcon.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

using namespace DesignSystem;

namespace {

// Both images given to mismatch must be at least this large each way, because it walks this fixed
// square rather than the size of its arguments.
constexpr int renderSize = 80;

// `shrink` scales the drawing about the centre, as the generator does for the few outlines
// that would otherwise touch the edge of the grid.
// `padding` leaves room around the grid for outlines that reach past it.
QImage renderSvg(const QString& file, int size = renderSize, qreal shrink = 1, int padding = 0)
{
    QImage image(size + 2 * padding, size + 2 * padding, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    // The null image tells the caller that the file could not be read. It also has no ink, so
    // inkReach returns 0 for it and the later null check reports the failure.
    if (!renderer.isValid())
        return {};
    QPainter painter(&image);
    // The target square comes out as size * shrink wide and centred. With size 80, shrink 0.96 and
    // no padding the inset is 1.6 and the drawing is 76.8 wide.
    const qreal inset = size * (1 - shrink) / 2 + padding;
    renderer.render(&painter, QRectF(inset, inset, size + 2 * padding - 2 * inset, size + 2 * padding - 2 * inset));
    return image;
}

// How far the ink reaches from the centre, in pixels.
qreal inkReach(const QImage& image)
{
    // The width serves for both axes, so the image has to be square. The reach is the larger of
    // the horizontal and vertical distances, measured from pixel centres, which makes it
    // comparable with the edge of a square grid. Faint antialiased pixels are left out, and an
    // image without ink gives 0.
    const qreal centre = image.width() / 2.0;
    qreal reach = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128)
                reach = std::max({reach, std::abs(x + 0.5 - centre), std::abs(y + 0.5 - centre)});
        }
    }
    return reach;
}

QImage renderGlyph(std::span<const LibraryGlyphBuilder> set, const QString& name, int size = renderSize)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const auto builder = std::find_if(set.begin(), set.end(), [&](const auto& b) { return b.name == name; });
    // An unknown name gives a blank image instead of an error; the comparison then fails because
    // the ink of the source has no counterpart.
    if (builder == set.end())
        return image;
    LibraryIconPart part;
    builder->build(part.path);
    QPainter painter(&image);
    // The colours do not matter here, as the comparisons read only the alpha channel.
    LibraryIcon::draw(painter, QList<LibraryIconPart>{part}, Qt::black, Qt::black, 1, size, size);
    return image;
}

// Share of pixels whose coverage differs by more than a third.
double mismatch(const QImage& a, const QImage& b)
{
    int differing = 0, inked = 0;
    for (int y = 0; y < renderSize; ++y) {
        for (int x = 0; x < renderSize; ++x) {
            const int pa = qAlpha(a.pixel(x, y)), pb = qAlpha(b.pixel(x, y));
            // Counts pixels touched in either image, so the empty area around a small glyph does
            // not water down its share of errors.
            inked += pa > 0 || pb > 0;
            differing += std::abs(pa - pb) > 85;
        }
    }
    // Two blank images count as a complete mismatch, which avoids dividing by zero and keeps an
    // empty pair from passing.
    return inked == 0 ? 1.0 : double(differing) / inked;
}

} // namespace

class TestGlyphSources : public QObject {
    Q_OBJECT

    QJsonObject m_sources;

private Q_SLOTS:
    // Runs before the data function, which builds its rows from m_sources.
    void initTestCase()
    {
        QFile file(QStringLiteral(QUILLBOX_GLYPH_SOURCES));
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_sources = QJsonDocument::fromJson(file.readAll()).object();
        QVERIFY(!m_sources.isEmpty());
    }

    void outlinesMatchTheirSource_data()
    {
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("set");
        const QString root = QStringLiteral(QUILLBOX_NODE_MODULES);
        const QString style = m_sources.value(u"style").toString();
        const QJsonObject weights = m_sources.value(u"weights").toObject();
        const QJsonObject renamed = m_sources.value(u"renamed").toObject();
        // The index travels with the row and picks an entry of the sets array in the test below,
        // so both must keep the order heavy 0, light 1, filled 2.
        for (const auto& [set, index] : {std::pair{u"LibraryGlyphsHeavy", 0}, std::pair{u"LibraryGlyphsLight", 1}}) {
            const QString package = weights.value(set).toString();
            for (const QJsonValue glyph : m_sources.value(u"glyphs").toArray()) {
                const QString name = glyph.toString();
                // A glyph without an entry under "renamed" falls back to its own name. The builder
                // is still looked up by the glyph name; only the file name changes.
                const QString source = renamed.value(name).toString(name);
                QTest::addRow("%s %s", qPrintable(name), index == 1 ? "light" : "heavy")
                    << name << QStringLiteral("%1/%2/%3/%4.svg").arg(root, package, style, source) << index;
            }
        }
        const QString filled = weights.value(u"LibraryGlyphsFilled").toString();
        for (const QJsonValue glyph : m_sources.value(u"filled").toArray()) {
            const QString name = glyph.toString();
            QTest::addRow("%s_fill", qPrintable(name))
                << name << QStringLiteral("%1/%2/%3/%4-fill.svg").arg(root, filled, style, name) << 2;
        }
    }
    void outlinesMatchTheirSource()
    {
        QFETCH(QString, glyph);
        QFETCH(QString, file);
        QFETCH(int, set);
        QVERIFY2(QFile::exists(file), qPrintable(file));
        const std::span<const LibraryGlyphBuilder> sets[] = {LibraryGlyphsHeavy::all(), LibraryGlyphsLight::all(),
                                                             LibraryGlyphsFilled::all()};
        qreal shrink = 1;
        // Measured at 400 for precision, with 20 pixels of room on each side so that ink outside
        // the grid is counted instead of cut off.
        const qreal reach = inkReach(renderSvg(file, 400, 1, 20));
        // The limit works out as 200 - 4.16 = 195.84. Outlines that stay within it are compared at
        // full size.
        if (reach > 400 / 2 - 400 * 0.208 / 20) {
            // The scale is measured from the builder's own output: a glyph reaching 196 for a
            // source reaching 200 gives 0.98. The range check keeps this from hiding a wrong
            // glyph, since a missing one gives 0 and one that was not reduced gives 1 or more.
            shrink = inkReach(renderGlyph(sets[set], glyph, 400)) / reach;
            QVERIFY(shrink > 0.95 && shrink < 1);
        }
        const QImage expected = renderSvg(file, renderSize, shrink);
        QVERIFY(!expected.isNull());
        const QImage drawn = renderGlyph(sets[set], glyph);
        QVERIFY2(mismatch(expected, drawn) < 0.06, qPrintable(QString::number(mismatch(expected, drawn))));
    }
};

QTEST_MAIN(TestGlyphSources)
#include "tst_glyphsources.moc"
