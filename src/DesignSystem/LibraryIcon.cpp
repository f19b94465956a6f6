/*
 * Turns an icon name into painted vector parts. Static outline builders are gathered into hash
 * tables by weight, and from these come the glyph tables that map each known name to its parts.
 * The tables are function-local statics, filled on first use and only read afterwards.
 * Constructing a LibraryIcon resolves the name once into a table name and a rotation; painting
 * looks up the parts by that name and weight, moves the painter, and passes through draw to
 * paintParts. The QIcon route goes through an engine that holds a copy of the icon and calls the
 * same paint.
 */
#include "DesignSystem/LibraryIcon.h"

#include "DesignSystem/LibraryGlyphsDrawn.h"
#include "DesignSystem/LibraryGlyphsFilled.h"
#include "DesignSystem/LibraryGlyphsHeavy.h"
#include "DesignSystem/LibraryGlyphsLight.h"
#include "DesignSystem/LibraryIconSmallGlyphs.h"
#include "DesignSystem/LibraryIconTables.h"
#include "HostPlatform/PlatformWords.h"

#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <cmath>

namespace DesignSystem {
namespace {

using BuilderTable = QHash<QString, LibraryGlyphBuildFunction>;
using GlyphTable = QHash<QString, QList<LibraryIconPart>>;

// Sets are inserted in the order given, and an insert replaces an earlier entry of the same name,
// so a later set overrides an earlier one. The order of the arguments in the callers below is
// therefore significant.
BuilderTable builderTable(std::initializer_list<std::span<const LibraryGlyphBuilder>> sets)
{
    BuilderTable table;
    for (const auto& set : sets) {
        for (const LibraryGlyphBuilder& builder : set)
            table.insert(builder.name.toString(), builder.build);
    }
    return table;
}

const BuilderTable& heavyBuilders()
{
    static const BuilderTable table = builderTable({LibraryGlyphsHeavy::all(), LibraryGlyphsHeavy::drawn(), LibraryIconSmallGlyphs::heavy()});
    return table;
}

const BuilderTable& lightBuilders()
{
    static const BuilderTable table = builderTable({LibraryGlyphsLight::all(), LibraryGlyphsLight::drawn(), LibraryIconSmallGlyphs::light()});
    return table;
}

// Both weights take their filled glyphs from this one table, so a filled name has the same outline
// at either weight.
const BuilderTable& filledBuilders()
{
    static const BuilderTable table = builderTable({LibraryGlyphsFilled::all()});
    return table;
}

// Wraps one builder's outline as a single opaque fill part. A fill part ignores the line width
// when painted, so weight changes such a glyph only through the table it is taken from.
QList<LibraryIconPart> onePart(LibraryGlyphBuildFunction build)
{
    LibraryIconPart part;
    part.role = LibraryIconPart::Role::fill;
    part.opacity = 1;
    part.lineWidth = 1.5;
    part.path.setFillRule(Qt::WindingFill);
    build(part.path);
    return {part};
}

// Works in three passes whose order matters: glyph names first, then keys that share a glyph's
// parts, then filled names. A later pass replaces or removes an entry of the same name left by an
// earlier one.
GlyphTable buildGlyphTable(const BuilderTable& builders)
{
    GlyphTable table;
    for (const QStringView glyph : LibraryIconTables::glyphNames()) {
        const QString name = glyph.toString();
        if (table.contains(name))
            continue;
        if (const auto builder = builders.constFind(name); builder != builders.cend())
            table.insert(name, onePart(*builder));
        else
            table.remove(name);
    }
    for (const LibraryIconTables::KeyEntry& entry : LibraryIconTables::keys()) {
        const QString key = entry.key.toString();
        const QString glyph = entry.glyph.toString();
        if (const auto existing = table.constFind(glyph); existing != table.cend()) {
            // A copy: inserting may move the table's storage, and with it what `existing` points at.
            const QList<LibraryIconPart> parts = *existing;
            table.insert(key, parts);
        } else if (const auto builder = builders.constFind(glyph); builder != builders.cend()) {
            table.insert(key, onePart(*builder));
        } else {
            // A key without an outline must not keep an entry that an earlier step stored under
            // the same name.
            table.remove(key);
        }
    }
    const BuilderTable& filled = filledBuilders();
    for (const QStringView filledName : LibraryIconTables::filledGlyphNames()) {
        const QString name = filledName.toString();
        // The filled builders are stored under the base name, so a table name such as "keep_fill"
        // is looked up as "keep" but inserted whole.
        const QString base = name.chopped(5); // "_fill"
        if (const auto builder = filled.constFind(base); builder != filled.cend())
            table.insert(name, onePart(*builder));
        else
            table.remove(name);
    }
    return table;
}

const GlyphTable& heavyGlyphs()
{
    static const GlyphTable table = buildGlyphTable(heavyBuilders());
    return table;
}

const GlyphTable& lightGlyphs()
{
    static const GlyphTable table = buildGlyphTable(lightBuilders());
    return table;
}

QHash<QString, QString> pairTable(std::span<const LibraryIconTables::NamePair> pairs)
{
    QHash<QString, QString> table;
    for (const auto& pair : pairs)
        table.insert(pair.from.toString(), pair.to.toString());
    return table;
}

const QHash<QString, QString>& symbolAliases()
{
    static const auto table = pairTable(LibraryIconTables::symbolAliases());
    return table;
}

const QHash<QString, QString>& titleAliases()
{
    static const auto table = pairTable(LibraryIconTables::titleAliases());
    return table;
}

const QHash<QString, QString>& toolKeys()
{
    static const auto table = pairTable(LibraryIconTables::toolKeys());
    return table;
}

// The glyph name with underscores as spaces and its first character upper-cased.
QString glyphLabel(const QString& glyph)
{
    QString label = glyph;
    label.replace(u'_', u' ');
    if (!label.isEmpty())
        label[0] = label[0].toUpper();
    return label;
}

const QHash<QString, QString>& labels()
{
    static const QHash<QString, QString> table = [] {
        // A glyph shared by several keys takes the label of the alphabetically first key; the
        // labels are in this desktop's words ("Show in the taskbar").
        QList<LibraryIconTables::KeyEntry> byKey(LibraryIconTables::keys().begin(), LibraryIconTables::keys().end());
        // The sort is stable, so entries with equal keys stay in table order and the label chosen
        // below does not vary.
        std::stable_sort(byKey.begin(), byKey.end(),
                         [](const auto& a, const auto& b) { return a.key.compare(b.key) < 0; });
        QHash<QString, QString> glyphLabels;
        QHash<QString, QString> result;
        for (const auto& entry : byKey) {
            const QString glyph = entry.glyph.toString();
            if (!glyphLabels.contains(glyph))
                glyphLabels.insert(glyph, HostPlatform::PlatformWords::adapt(entry.label.toString()));
        }
        for (const auto& entry : LibraryIconTables::keys())
            result.insert(entry.key.toString(), HostPlatform::PlatformWords::adapt(entry.label.toString()));
        // Runs after the keys, so where a name is both a key and a glyph, the glyph's label wins.
        // A glyph that no key uses falls back to its own name: "content_paste_search" would read
        // "Content paste search".
        for (const QStringView glyph : LibraryIconTables::glyphNames()) {
            const QString name = glyph.toString();
            result.insert(name, glyphLabels.value(name, glyphLabel(name)));
        }
        for (const QStringView filled : LibraryIconTables::filledGlyphNames()) {
            const QString base = filled.toString().chopped(5);
            result.insert(filled.toString(), glyphLabels.value(base, glyphLabel(base)));
        }
        return result;
    }();
    return table;
}

// Names are compared by canonical equivalence; the tables are in composed form.
QString canonical(const QString& name)
{
    for (const QChar c : name) {
        // ASCII text is already in composed form, so the normalization is paid for only once a
        // character at or above 0x80 turns up.
        if (c.unicode() >= 0x80)
            return name.normalized(QString::NormalizationForm_C);
    }
    return name;
}

// Strips only spaces and tabs from both ends; line breaks stay. Text made up of nothing else gives
// an empty string, since the second loop stops at begin.
QString trimSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

// Paints in list order with the painter already scaled to the 20-unit grid. Order matters because
// a knockout erases what earlier parts left and spares later ones. Each part is bracketed by save
// and restore, so its opacity and composition mode don't leak into the next.
void paintParts(QPainter& painter, std::span<const LibraryIconPart> parts, const QColor& foreground,
                const QColor& accent, qreal weight)
{
    const qreal baseOpacity = painter.opacity();
    for (const LibraryIconPart& part : parts) {
        painter.save();
        QPen pen(Qt::black, part.lineWidth * weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        // The width is the divisor below, so a zero width must skip the dashes. With line width
        // 1.5 and weight 1, a dash length of 3 becomes 2 pen units.
        if (!part.dash.isEmpty() && part.lineWidth * weight > 0) {
            // QPen dashes are in units of the line width.
            QList<qreal> pattern;
            for (const qreal length : part.dash)
                pattern.append(length / (part.lineWidth * weight));
            // A QPen pattern needs an even number of entries, alternating dash and gap, so an odd
            // list is repeated once: {2} becomes {2, 2}.
            if (pattern.size() % 2 == 1)
                pattern += pattern;
            pen.setDashPattern(pattern);
            pen.setDashOffset(0);
        }
        // An accent fill carries its opacity in the colour's alpha instead. Applying it here as
        // well would count it twice, turning 0.5 into 0.25.
        painter.setOpacity(baseOpacity * (part.role == LibraryIconPart::Role::accentFill ? 1.0 : part.opacity));
        switch (part.role) {
        case LibraryIconPart::Role::stroke:
            pen.setColor(foreground);
            painter.strokePath(part.path, pen);
            break;
        case LibraryIconPart::Role::fill: {
            QPainterPath path = part.path;
            path.setFillRule(Qt::WindingFill);
            painter.fillPath(path, foreground);
            break;
        }
        case LibraryIconPart::Role::accentStroke:
            pen.setColor(accent);
            painter.strokePath(part.path, pen);
            break;
        case LibraryIconPart::Role::accentFill: {
            QColor color = accent;
            color.setAlphaF(float(color.alphaF() * part.opacity));
            QPainterPath path = part.path;
            path.setFillRule(Qt::WindingFill);
            painter.fillPath(path, color);
            break;
        }
        case LibraryIconPart::Role::knockout: {
            QPainterPath path = part.path;
            path.setFillRule(Qt::WindingFill);
            // Removes existing ink in proportion to the source alpha, so the black below is never
            // seen, and a knockout of opacity 0.5 erases half.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            painter.fillPath(path, Qt::black);
            break;
        }
        }
        painter.restore();
    }
}

// Lets a QIcon draw the icon on demand. It owns a copy, so later changes to the original
// LibraryIcon have no effect on it.
class LibraryIconEngine : public QIconEngine {
public:
    explicit LibraryIconEngine(const LibraryIcon& icon) : m_icon(icon) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        // Modes other than Disabled share the active text colour, and the on/off state is ignored.
        const QColor foreground = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                                QPalette::WindowText);
        LibraryIcon icon = m_icon;
        // The stored size gives way to the shorter side of the rectangle, so the icon stays square
        // and is centred along the longer side.
        icon.size = std::min(rect.width(), rect.height());
        icon.paint(*painter, rect, foreground);
    }
    QIconEngine* clone() const override { return new LibraryIconEngine(m_icon); }
    QString key() const override { return QStringLiteral("LibraryIcon"); }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The pixmap is allocated in device pixels but painted in logical ones: size 16 at scale
        // 1.5 gives 24 pixels, while the rectangle stays 16 wide.
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        pixmap.setDevicePixelRatio(scale);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

private:
    LibraryIcon m_icon;
};

} // namespace

LibraryIcon::LibraryIcon(const QString& iconName, qreal size, const CraftelDynamicColor& accent, qreal weight)
    : size(size), accent(accent), weight(weight)
{
    const Resolved resolved = resolve(iconName);
    name = resolved.name;
    rotation = resolved.rotation;
}

// The first match wins, from exact to loose: table name, turned arrows, symbol alias, title alias,
// title prefix, tool key. The heavier table decides whether a name is exact, whatever weight is
// drawn later. Alias targets are returned without a table check, so the result may have no glyph;
// hasGlyph tests for that.
LibraryIcon::Resolved LibraryIcon::resolve(const QString& rawName)
{
    const QString name = canonical(rawName);
    if (heavyGlyphs().contains(name))
        return {name, 0};
    if (name == u"chevron.left")
        return {QStringLiteral("chevron-right"), 180};
    if (name == u"arrow.left")
        return {QStringLiteral("arrow-right"), 180};
    // Qt turns clockwise for positive angles, so -90 makes the right arrow point up.
    if (name == u"arrow.up")
        return {QStringLiteral("arrow-right"), -90};
    if (const auto alias = symbolAliases().constFind(name); alias != symbolAliases().cend())
        return {*alias, 0};
    const QString lowered = trimSpacesAndTabs(name.toLower());
    if (const auto alias = titleAliases().constFind(lowered); alias != titleAliases().cend())
        return {*alias, 0};
    // Prefixes are tried in table order, so where one begins another, the longer must come first
    // to be reached.
    for (const auto& prefix : LibraryIconTables::titlePrefixes()) {
        if (QStringView(lowered).startsWith(prefix.from))
            return {prefix.to.toString(), 0};
    }
    if (const auto key = toolKeys().constFind(name); key != toolKeys().cend())
        return {*key, 0};
    return {name.toLower(), 0};
}

// A glyph absent from the lighter table falls back to the heavier one. A name in neither gives an
// empty list, which paint treats as nothing to draw.
QList<LibraryIconPart> LibraryIcon::parts(const QString& resolvedName, qreal weight)
{
    if (weight < 0.85) {
        if (const auto light = lightGlyphs().constFind(resolvedName); light != lightGlyphs().cend())
            return *light;
    }
    return heavyGlyphs().value(resolvedName);
}

bool LibraryIcon::hasGlyph(const QString& name)
{
    return heavyGlyphs().contains(resolve(name).name);
}

// Text with a space, or with capitals and no dot, is taken to be a title already and returned
// unchanged. Other names are resolved and looked up, and come back as given if no label is found.
QString LibraryIcon::libraryName(const QString& name)
{
    if (name.contains(u' '))
        return name;
    if (name.toLower() != name && !name.contains(u'.'))
        return name;
    return labels().value(resolve(name).name, name);
}

QString LibraryIcon::toolKey(const QString& toolIdentifier)
{
    return toolKeys().value(toolIdentifier, toolIdentifier.toLower());
}

QStringList LibraryIcon::tableNames(qreal weight)
{
    QStringList names = (weight < 0.85 ? lightGlyphs() : heavyGlyphs()).keys();
    names.sort();
    return names;
}

// The builder tables are cached, so only the first call for a weight can include the cost of
// filling them; later calls measure the glyph table alone.
qsizetype LibraryIcon::buildFreshTable(qreal weight)
{
    return buildGlyphTable(weight < 0.85 ? lightBuilders() : heavyBuilders()).size();
}

void LibraryIcon::draw(QPainter& painter, std::span<const LibraryIconPart> parts, const QColor& foreground,
                       const QColor& accent, qreal weight, qreal width, qreal height)
{
    if (parts.empty() || width <= 0 || height <= 0)
        return;
    const bool knocksOut = std::any_of(parts.begin(), parts.end(), [](const LibraryIconPart& part) {
        return part.role == LibraryIconPart::Role::knockout;
    });
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!knocksOut) {
        // At a width of 16 the factor is 0.8, so grid position 10 lands at 8, the middle.
        painter.scale(width / 20.0, height / 20.0);
        paintParts(painter, parts, foreground, accent, weight);
    } else {
        // A knockout erases only the icon's own ink, so the parts are painted on a layer of
        // their own and the layer is then drawn over whatever lies behind the icon.
        const QTransform transform = painter.worldTransform();
        const qreal deviceScale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // The length of each transformed axis gives the scale even under rotation: at -90 degrees
        // m11 is 0, yet the hypotenuse is still 1. The larger axis is used so that the layer has
        // enough pixels in both directions.
        const qreal scale = deviceScale * std::max(std::hypot(transform.m11(), transform.m12()),
                                                   std::hypot(transform.m21(), transform.m22()));
        QImage layer(QSize(int(std::ceil(width * scale)), int(std::ceil(height * scale))),
                     QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            // The inner scope ends the layer's painter before the image is drawn. The layer starts
            // at full opacity; the outer painter's opacity is applied once, by drawImage.
            QPainter layerPainter(&layer);
            layerPainter.setRenderHint(QPainter::Antialiasing, true);
            // Scales by the rounded-up pixel size so the grid fills the layer exactly: 16 units at
            // scale 1.1 need 17.6 pixels, and the layer has 18.
            layerPainter.scale(layer.width() / 20.0, layer.height() / 20.0);
            paintParts(layerPainter, parts, foreground, accent, weight);
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(0, 0, width, height), layer);
    }
    painter.restore();
}

void LibraryIcon::paint(QPainter& painter, const QRectF& rect, const QColor& foreground) const
{
    const QList<LibraryIconPart> iconParts = parts(name, weight);
    if (iconParts.isEmpty())
        return;
    painter.save();
    // Moving to the centre, rotating, then stepping back half the size turns the icon about its
    // own middle. Size 16 in a 24 by 24 rectangle starts 4 units in; a size larger than the
    // rectangle spills over its edges.
    painter.translate(rect.center());
    if (rotation != 0)
        painter.rotate(rotation);
    painter.translate(-size / 2, -size / 2);
    draw(painter, iconParts, foreground, accent.resolve(), weight, size, size);
    painter.restore();
}

QPixmap LibraryIcon::pixmap(const QColor& foreground, qreal devicePixelRatio) const
{
    // Rounds up so a fractional edge isn't cut off: size 15 at ratio 1.5 needs 22.5 pixels and
    // gets 23.
    const int edge = int(std::ceil(size * devicePixelRatio));
    QPixmap pixmap(edge, edge);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, size, size), foreground);
    return pixmap;
}

QIcon LibraryIcon::icon() const
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new LibraryIconEngine(*this));
}

} // namespace DesignSystem
