// A value held by ApplicationOwned goes while the application object is destroyed, when Qt's
// font and pixmap caches still stand, and is made again for a second application object.
// The test is its own main, as Qt Test's would keep one application object to the end.

#include "DesignSystem/ApplicationOwned.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cstdio>

namespace {

int made = 0;
int released = 0;

// Counts its own end, which must come with the application's, not after main.
struct Counted
{
    QFont font;
    explicit Counted(QFont made) : font(std::move(made)) { ++::made; }
    Counted(const Counted &) = delete;
    ~Counted()
    {
        ++released;
        if (!QGuiApplication::instance())
            std::fprintf(stderr, "a font outlived its application object\n");
    }
};

} // namespace

int main(int argc, char **argv)
{
    static const DesignSystem::ApplicationOwned<Counted> held([] { return Counted(QFont(QStringLiteral("Monospace"), 12)); });
    for (int round = 1; round <= 2; ++round) {
        QGuiApplication app(argc, argv);
        const qreal width = QFontMetricsF(held.get().font).horizontalAdvance(u'M');
        if (width <= 0 || &held.get() != &held.get() || made != round || released != round - 1) {
            std::fprintf(stderr, "round %d: made %d, released %d\n", round, made, released);
            return 1;
        }
    }
    // Each went with its application object, and was made again for the next.
    if (released != 2) {
        std::fprintf(stderr, "%d of %d values outlived their application object\n", made - released, made);
        return 1;
    }
    std::puts("PASS");
    return 0;
}
