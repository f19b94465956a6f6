/*
 * Gives the diff views their texts and colours: badges and counters for the change table, and
 * marker, tint and highlight for the lines of the unified list. The functions keep no state
 * between calls apart from one shared counter list. Their switches fall through to a default, so a
 * value outside the enum still yields a usable result.
 */
#include "DiffFeature/Tool/DiffPalette.h"

namespace DiffFeature::DiffPalette {

QString badgeText(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::changed: return u"\u25CF Changed"_qs;
    case ChangeKind::added: return u"\u25CF Added"_qs;
    case ChangeKind::removed: return u"\u25CF Removed"_qs;
    }
    return {};
}

QColor kindColor(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::changed: return changedText;
    case ChangeKind::added: return addedText;
    case ChangeKind::removed: return removedText;
    }
    return changedText;
}

const QList<Counter> &counters()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<Counter> list{{u"Changed"_qs, QColor(0xF3, 0x98, 0x38)},
                                     {u"Added"_qs, QColor(0x43, 0xB3, 0x6A)},
                                     {u"Removed"_qs, QColor(0xF0, 0x5D, 0x68)},
                                     {u"Unchanged"_qs, QColor(0xD7, 0xDA, 0xE2)}};
    return list;
}

QString unifiedMarker(TextDiff::Kind kind)
{
    switch (kind) {
    case TextDiff::Kind::equal: return u" "_qs;
    case TextDiff::Kind::removed: return u"\u2212"_qs;
    case TextDiff::Kind::added: return u"+"_qs;
    }
    return {};
}

QColor unifiedMarkerColor(TextDiff::Kind kind)
{
    // An equal line gets the removed colour too, which does not show because its marker is a
    // space.
    return kind == TextDiff::Kind::added ? addedText : removedText;
}

std::optional<QColor> unifiedTint(TextDiff::Kind kind)
{
    switch (kind) {
    case TextDiff::Kind::equal: return std::nullopt;
    case TextDiff::Kind::removed: return QColor(0xFD, 0xE6, 0xE8);
    case TextDiff::Kind::added: return QColor(0xDA, 0xF8, 0xE2);
    }
    return std::nullopt;
}

QColor unifiedHighlight(TextDiff::Kind kind)
{
    return kind == TextDiff::Kind::added ? QColor::fromRgbF(0.49f, 0.87f, 0.59f, 0.65f)
                                         : QColor::fromRgbF(0.98f, 0.56f, 0.60f, 0.55f);
}

QList<TextRange> unifiedHighlightRanges(const TextDiffSnapshot &snapshot, const TextDiff::Line &line)
{
    const auto entry = snapshot.highlights.constFind(line.id);
    if (entry != snapshot.highlights.cend())
        return *entry;
    if (line.kind == TextDiff::Kind::equal || line.text.isEmpty())
        return {};
    // The end is exclusive: a removed line "abc" without an entry gives {0, 3}.
    return {{0, line.text.size()}};
}

} // namespace DiffFeature::DiffPalette
