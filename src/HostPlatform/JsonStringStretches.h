#pragma once

// A string literal of megabytes (an embedded file) read in stretches side by side, as UTF-8
// bytes or as UTF-16 units. A string cannot be cut like an array, but its text can: a stretch
// starts where the one reader would start a token (a unit that continues no character, with
// no backslash in the six units before it), so the stretches read apart give what one reader
// gives. Where the string ends is not known before it is read: it is read a round of
// stretches at a time, until a stretch meets the closing quote or a fault.

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"

#include <QChar>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace HostPlatform::JsonString {

inline bool continuesCharacter(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

inline bool continuesCharacter(char16_t unit)
{
    return QChar::isLowSurrogate(unit);
}

// A unit at or after `near` where the one reader, reading the string from `from`, surely
// starts a token if the string goes on that far: one that starts a character with no
// backslash in the six units before it (an escape is six units at most, the two of a
// surrogate pair six apart). Null when there is none before `end`.
template <typename Unit>
const Unit *tokenStartNear(const Unit *near, const Unit *from, const Unit *end)
{
    for (const Unit *c = near; c < end; ++c) {
        if (continuesCharacter(*c))
            continue;
        const Unit *const before = std::max(from, c - 6);
        if (std::find(before, c, Unit('\\')) == c)
            return c;
    }
    return nullptr;
}

// The stretches of a string literal's text, and what reading each found. A stretch is what
// read(from, to) returns: its `units`, where it stopped (`next`), whether it met the closing
// quote (`closed`, `next` on the quote) and whether it failed (`failed()`).
template <typename Unit, typename Stretch>
struct Stretches
{
    std::vector<const Unit *> starts; // of each stretch, then the closing quote
    std::vector<qsizetype> offsets;   // of each stretch's units from the first's, then their total
    std::vector<Stretch> read;
    bool closed = false;            // false when the text ended first
    std::optional<Stretch> failure; // instead of the rest, the first stretch that failed

    qsizetype count() const { return qsizetype(read.size()); }
};

// Reads the string's text from `from` (where the one reader starts a token) to `end` in
// rounds of stretches side by side, with read(from, to), which writes nothing. The stretches
// after the one that closes the string (read past it) are dropped. The first round, of one
// stretch, spares a string of a few hundred KB the stretches read past its end.
template <typename Unit, typename Read>
auto findStretches(const Unit *from, const Unit *end, const Read &read)
{
    using Stretch = decltype(read(from, end));
    constexpr qsizetype stretch = qsizetype(256) << 10;
    Stretches<Unit, Stretch> found;
    found.starts.push_back(from);
    found.offsets.push_back(0);
    qsizetype width = 1;
    for (;;) {
        std::vector<const Unit *> round{found.starts.back()};
        while (qsizetype(round.size()) <= width && round.back() < end) {
            const Unit *const near = round.back() + std::min<qsizetype>(stretch, end - round.back());
            const Unit *const cut = near < end ? tokenStartNear(near, from, end) : nullptr;
            round.push_back(cut ? cut : end);
        }
        const qsizetype pieces = qsizetype(round.size()) - 1;
        std::vector<Stretch> stretches(static_cast<size_t>(pieces));
        runPieces(pieces, [&](qsizetype k) {
            checkCancellation();
            stretches[size_t(k)] = read(round[size_t(k)], round[size_t(k) + 1]);
        });
        for (qsizetype k = 0; k < pieces; ++k) {
            Stretch &piece = stretches[size_t(k)];
            if (k > 0 && round[size_t(k)] != stretches[size_t(k) - 1].next) {
                // Never so by the choice of the starts; read on in sequence if it were.
                round[size_t(k)] = stretches[size_t(k) - 1].next;
                piece = read(round[size_t(k)], std::max(round[size_t(k)], round[size_t(k) + 1]));
            }
            if (piece.failed()) {
                found.failure = piece;
                return found;
            }
            found.offsets.push_back(found.offsets.back() + piece.units);
            found.read.push_back(piece);
            found.starts.push_back(piece.next);
            if (piece.closed) {
                found.closed = true;
                return found;
            }
        }
        if (found.starts.back() >= end)
            return found;
        width = 2 * pieceThreads();
    }
}

// Writes the stretches found side by side: write(k, from, to, offset) writes stretch k.
template <typename Unit, typename Stretch, typename Write>
void writeStretches(const Stretches<Unit, Stretch> &found, const Write &write)
{
    runPieces(found.count(), [&](qsizetype k) {
        checkCancellation();
        write(k, found.starts[size_t(k)], found.starts[size_t(k) + 1], found.offsets[size_t(k)]);
    });
}

// Writes `stretches` stretches of a long text escaped, side by side: each measured first in a
// scratch buffer of room(k) units, then written into its place. escape(k, d) writes stretch
// k from d on and returns how many units it wrote; place(total) gives where the whole goes.
// The whole's length.
template <typename Char, typename Room, typename Escape, typename Place>
qsizetype escapeStretches(qsizetype stretches, const Room &room, const Escape &escape, const Place &place)
{
    std::vector<qsizetype> offsets(size_t(stretches) + 1, 0);
    runPieces(stretches, [&](qsizetype k) {
        const std::unique_ptr<Char[]> scratch(new Char[size_t(room(k))]);
        offsets[size_t(k) + 1] = escape(k, scratch.get());
    });
    for (qsizetype k = 0; k < stretches; ++k)
        offsets[size_t(k) + 1] += offsets[size_t(k)];
    Char *const into = place(offsets.back());
    runPieces(stretches, [&](qsizetype k) { escape(k, into + offsets[size_t(k)]); });
    return offsets.back();
}

} // namespace HostPlatform::JsonString
