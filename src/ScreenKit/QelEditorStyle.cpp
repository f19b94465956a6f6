/*
 * Reads the shared editor preferences and turns them into the sizes a reader lays its lines out
 * with. A missing or unusable stored value falls back to a default instead of failing. The font
 * metrics are measured once per size and face, then served from a cache that lives as long as the
 * program.
 */
#include "ScreenKit/QelEditorStyle.h"

#include "DesignSystem/CraftelFont.h"
#include "HostPlatform/UserDefaults.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMetaType>
#include <QMutex>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

namespace {
// Empty for a missing value, a number or any other word, so the caller's default applies: a stored
// 1 or "TRUE" is no Bool here.
std::optional<bool> storedBool(const HostPlatform::UserDefaults &defaults, const char *key)
{
    const QVariant stored = defaults.value(QString::fromLatin1(key));
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // Settings files give back text; only the two words count as a Bool.
    if (stored.typeId() == QMetaType::QString) {
        const QString word = stored.toString();
        if (word == u"true")
            return true;
        if (word == u"false")
            return false;
    }
    return std::nullopt;
}
} // namespace

double QelEditorStyle::fontSizePreference(const HostPlatform::UserDefaults &defaults)
{
    return defaults.doubleValue(QString::fromLatin1(fontSizeKey)).value_or(defaultFontSize);
}

bool QelEditorStyle::lineNumbersPreference(const HostPlatform::UserDefaults &defaults)
{
    return storedBool(defaults, lineNumbersKey).value_or(true);
}

bool QelEditorStyle::wrapPreference(const HostPlatform::UserDefaults &defaults)
{
    return storedBool(defaults, wrapKey).value_or(false);
}

int QelEditorStyle::tabWidthPreference(const HostPlatform::UserDefaults &defaults)
{
    // Text that is no number also converts to 0, so it gives 2.
    return defaults.value(QString::fromLatin1(indentKey)).toInt() == 0 ? 2 : 4;
}

double QelEditorStyle::scale(double preference)
{
    // The two branches meet here, as 11 / 12.5 is 0.88. Above it, 14 gives 1.12, and 15 or more
    // gives 1.2.
    if (preference <= 11)
        return 0.88;
    return std::min(preference, 15.0) / 12.5;
}

qreal QelEditorStyle::scaledLineHeight(qreal lineHeight, double preference)
{
    return std::round(lineHeight * scale(preference));
}

qreal QelEditorStyle::naturalLineHeight(bool mono, qreal size)
{
    static QMutex lock;
    static QHash<QPair<qreal, bool>, qreal> cache;
    const QPair<qreal, bool> key(size, mono);
    {
        QMutexLocker locked(&lock);
        // The value is copied out while the lock is held, since another thread's insert may move
        // the entries.
        if (const auto hit = cache.constFind(key); hit != cache.cend())
            return *hit;
    }
    // Measured outside the lock; two threads missing at once store the same value.
    const QFont font = mono ? DesignSystem::CraftelFont::monospaced(size) : DesignSystem::CraftelFont::system(size);
    const qreal height = QFontMetricsF(font).lineSpacing();
    QMutexLocker locked(&lock);
    cache.insert(key, height);
    return height;
}

qreal QelEditorStyle::baselineOffset(qreal lineHeight, qreal fontSize)
{
    // A 24 pixel line over a natural 15 gives 4.5; a line tighter than the font gives 0, never a
    // negative shift.
    return std::max<qreal>(0, (lineHeight - naturalLineHeight(true, fontSize)) * 0.5);
}

} // namespace DesktopWorkspace
