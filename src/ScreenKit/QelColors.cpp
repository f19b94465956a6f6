/*
 * Maps tones to drawable colours and holds the current chrome palette for the whole process. Named
 * tones are read straight from a constant table, while custom tones get one heap object per value,
 * made on first use and kept in a locked cache. The palette is stored and read whole under its own
 * lock, and readers receive copies, so no reference to it escapes the lock.
 */
#include "ScreenKit/QelColors.h"

#include <QHash>
#include <QMutex>

#include <array>
#include <memory>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelDynamicColor;
using DesignSystem::craftelDynamic;

// Indexed by QelTone::Kind; Custom's slot is unused.
constexpr std::array<CraftelDynamicColor, 18> namedToneColors{
    CraftelDynamicColor{},
    craftelDynamic(0x1D1D1F, 0xF2F2F5), // ink
    craftelDynamic(0x0B5CAD, 0x6CB0FF), // key
    craftelDynamic(0x1F7A3D, 0x5FD38A), // string
    craftelDynamic(0xB35A00, 0xFFB15C), // number
    craftelDynamic(0x7A3FC2, 0xC4A4FE), // keyword
    craftelDynamic(0x8E8E93, 0x8E8E96), // punctuation
    craftelDynamic(0x6E6E73, 0xA1A1A8), // dim
    craftelDynamic(0x86868B, 0x8E8E93), // dim2
    craftelDynamic(0x86868B, 0x8E8E93), // dim3
    craftelDynamic(0xB0B0B5, 0x6E6E76), // faint
    craftelDynamic(0xFF3B30, 0xFF453A), // red
    craftelDynamic(0xD70015, 0xFB9890), // redDeep
    craftelDynamic(0x34C759, 0x30D158), // green
    craftelDynamic(0xA16100, 0xEBB25F), // rust
    craftelDynamic(0x7A3FC2, 0xC4A4FE), // purple
    dynamicColor(0xAD3DA4, 0xFC5FA3),   // pink
    craftelDynamic(0x0B5CAD, 0x6CB0FF), // sigBlue
};

// The hash stores pointers, so a colour keeps its address when the hash grows and moves its
// entries.
struct CustomToneCache
{
    QMutex lock;
    // Entries are never removed, so references into them stay valid.
    QHash<quint32, std::shared_ptr<const CraftelDynamicColor>> colors;
};

CustomToneCache &customToneCache()
{
    // Allocated once and not deleted, so colours handed out by reference stay usable even while
    // other static objects are destroyed at exit.
    static CustomToneCache *const cache = new CustomToneCache;
    return *cache;
}

struct CurrentChrome
{
    QMutex lock;
    QelChromeColors colors;
};

CurrentChrome &currentChrome()
{
    static CurrentChrome *const chrome = new CurrentChrome;
    return *chrome;
}

} // namespace

CraftelDynamicColor toneColor(QelTone tone)
{
    if (tone.kind == QelTone::Custom) {
        // Drops the top byte: 0xFF112233 draws as 0x112233, in light and dark alike.
        const std::uint32_t rgb = tone.rgb & 0xFFFFFFu;
        return craftelDynamic(rgb, rgb);
    }
    return namedToneColors[tone.kind];
}

const CraftelDynamicColor &cachedToneColor(QelTone tone)
{
    if (tone.kind != QelTone::Custom)
        return namedToneColors[tone.kind];
    CustomToneCache &cache = customToneCache();
    {
        // The lock covers just the lookup; the colour is built unlocked, which is why the second
        // lock below has to look again before inserting.
        QMutexLocker locker(&cache.lock);
        if (auto found = cache.colors.constFind(tone.rgb); found != cache.colors.cend())
            return **found;
    }
    auto made = std::make_shared<const CraftelDynamicColor>(toneColor(tone));
    QMutexLocker locker(&cache.lock);
    // Another thread may have stored one meanwhile; keep the first so earlier callers' object stays the one.
    auto entry = cache.colors.find(tone.rgb);
    if (entry == cache.colors.end())
        entry = cache.colors.insert(tone.rgb, std::move(made));
    return **entry;
}

QelChromeColors QelChromeColors::current()
{
    CurrentChrome &chrome = currentChrome();
    QMutexLocker locker(&chrome.lock);
    return chrome.colors;
}

DesignSystem::CraftelDynamicColor QelChromeColors::currentAccent()
{
    // Copies the accent alone, sparing a caller that needs one colour the copy of the whole
    // palette.
    CurrentChrome &chrome = currentChrome();
    QMutexLocker locker(&chrome.lock);
    return chrome.colors.accent;
}

void QelChromeColors::storeCurrent(const QelChromeColors &colors)
{
    CurrentChrome &chrome = currentChrome();
    QMutexLocker locker(&chrome.lock);
    chrome.colors = colors;
}

} // namespace DesktopWorkspace
