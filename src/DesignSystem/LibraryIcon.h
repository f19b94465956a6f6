#pragma once

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryIconPart.h"

#include <QColor>
#include <QList>
#include <QString>

#include <span>

class QIcon;
class QPainter;
class QPixmap;
class QRectF;

namespace DesignSystem {

// An icon of the library: any icon name, symbol-style dotted name, button title or tool
// identifier, resolved through the catalogue and drawn from its glyph outline at any size in a
// heavier or (below weight 0.85) a lighter weight.
//
// The catalogue (resolve, parts, hasGlyph, libraryName, toolKey) is built on first use, once,
// and may be read from any thread afterwards.
struct LibraryIcon {
    QString name;   // the resolved table name
    qreal size = 16;
    CraftelDynamicColor accent = CraftelColor::accent;
    double rotation = 0; // degrees, about the centre
    qreal weight = 1;

    LibraryIcon() = default;
    // Resolves `name` and keeps the resolved name and its rotation.
    explicit LibraryIcon(const QString& name, qreal size = 16, const CraftelDynamicColor& accent = CraftelColor::accent,
                         qreal weight = 1);

    // Paints the icon centred in `rect`, in a square of `size`; fill parts take `foreground`.
    void paint(QPainter& painter, const QRectF& rect, const QColor& foreground) const;
    // The icon alone at `size`, for `devicePixelRatio`.
    QPixmap pixmap(const QColor& foreground, qreal devicePixelRatio = 1) const;
    // A QIcon that draws this icon at whatever size it is asked for, in the palette's text colour
    // (and the disabled text colour when disabled), resolving colours when drawn.
    QIcon icon() const;

    struct Resolved {
        QString name;
        double rotation = 0;
        friend bool operator==(const Resolved&, const Resolved&) = default;
    };
    static Resolved resolve(const QString& name);
    static QList<LibraryIconPart> parts(const QString& resolvedName, qreal weight);
    static bool hasGlyph(const QString& name);
    static QString libraryName(const QString& nameOrTitle);
    static QString toolKey(const QString& toolIdentifier);

    // Paints parts in a width × height canvas at the painter's origin, scaling the 20-unit grid.
    static void draw(QPainter& painter, std::span<const LibraryIconPart> parts, const QColor& foreground,
                     const QColor& accent, qreal weight, qreal width, qreal height);

    // Every name of the heavier or lighter glyph table (303 each), for listings and checks.
    static QStringList tableNames(qreal weight);

    // Builds a weight's glyph table anew, as the first draw at that weight does, and returns how
    // many entries it holds; the tables in use are left alone. For measuring that first draw.
    static qsizetype buildFreshTable(qreal weight);
};

} // namespace DesignSystem
