#pragma once

#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/ParallelPieces.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace HostPlatform {

// A document that is one long JSON array, written out in pieces on several threads by a
// writer whose output from an element of the array on depends only on the text from there.
// Each piece starts at a guessed element start (the first element after a comma between a
// closing and an opening bracket near an even split); a guess counts only when the run
// before it, written from a proven start, stops exactly there, so the text is the one a
// single run writes. A wrong guess is written again from where the run before it stopped.
namespace JSONArrayPieces {

// Where a run of the writer stopped: at the first element of the array that starts at or
// past its limit (just after a comma of the array and the blanks after it), or at the end
// of the text when `finished`; `failed` when the writer gave up on the text.
struct Run
{
    const char16_t *next = nullptr;
    bool finished = false;
    bool failed = false;
    // What the writer counted in what it wrote (its line feeds, say), handed back by part.
    qsizetype tally = 0;
};

// A part of the appended text as one run wrote it: its units and that run's tally.
struct Part
{
    qsizetype size = 0;
    qsizetype tally = 0;
};

enum class Outcome {
    unsuitable, // not an array of many elements; nothing was written
    failed,     // a run from a proven start gave up, as a single run would; nothing was written
    written,
};

// The least units worth a piece of their own.
inline constexpr qsizetype unitsPerPiece = qsizetype(1) << 18;

namespace Detail {

inline bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\n' || unit == u'\r' || unit == u'\t';
}

inline const char16_t *skipBlanks(const char16_t *at, const char16_t *end)
{
    while (at < end && isBlank(*at))
        ++at;
    return at;
}

} // namespace Detail

// Appends to `output` what write(text.utf16(), limit, output) appends with the limit at the
// end of the text. write(from, limit, out) appends to `out` the writer's output from `from`
// (the start of the text, or an element start of its array) and returns where it stopped.
// When written, `parts` (if given) receives the appended text's parts in order.
template <typename Write>
Outcome append(QStringView text, QString &output, const Write &write, std::vector<Part> *parts = nullptr)
{
    const char16_t *const begin = Detail::skipBlanks(text.utf16(), text.utf16() + text.size());
    const char16_t *end = text.utf16() + text.size();
    while (end > begin && Detail::isBlank(end[-1]))
        --end;
    const qsizetype pieces = pieceCount(end - begin, unitsPerPiece);
    if (pieces < 2 || *begin != u'[' || end[-1] != u']')
        return Outcome::unsuitable;
    const char16_t *const first = Detail::skipBlanks(begin + 1, end);
    if (*first == u']')
        return Outcome::unsuitable; // an empty array
    const char16_t open = *first;
    const char16_t close = open == u'{' ? u'}' : open == u'[' ? u']' : 0;
    // Elements of one array tend to look alike: after an object or array, guess at a comma
    // between its closing bracket and the next opening one.
    const auto guessAfter = [&](const char16_t *at) -> const char16_t * {
        for (; (at = std::find(at, end, u',')) < end; ++at) {
            const char16_t *const after = Detail::skipBlanks(at + 1, end);
            const char16_t *before = at;
            while (before > first && Detail::isBlank(before[-1]))
                --before;
            if (after < end && (!close || (*after == open && before > first && before[-1] == close)))
                return after;
        }
        return nullptr;
    };
    std::vector<const char16_t *> starts{text.utf16()};
    for (qsizetype k = 1; k < pieces; ++k) {
        const char16_t *const at = begin + (end - begin) * k / pieces;
        if (at <= starts.back())
            continue;
        const char16_t *const guess = guessAfter(at);
        if (!guess)
            break;
        starts.push_back(guess);
    }
    const size_t count = starts.size();
    if (count < 2)
        return Outcome::unsuitable;
    const char16_t *const textEnd = text.utf16() + text.size();
    const auto limitAfter = [&](size_t k) { return k + 1 < count ? starts[k + 1] : textEnd; };

    const qsizetype used = output.size();
    std::vector<QString> written(count);
    std::vector<Run> runs(count);
    runPieces(qsizetype(count), [&](qsizetype k) {
        runs[size_t(k)] = write(starts[size_t(k)], limitAfter(size_t(k)), k == 0 ? output : written[size_t(k)]);
    });
    // The pieces after the first, in order.
    std::vector<const QString *> later;
    Run run = runs[0];
    std::vector<Part> laidOut{{output.size() - used, run.tally}};
    size_t next = 1;
    while (!run.failed && !run.finished) {
        if (next >= count) {
            run.failed = true; // a run with no limit stops only at the end
            break;
        }
        if (run.next == starts[next]) {
            later.push_back(&written[next]);
            run = runs[next++];
        } else {
            // The guess was no element start: that piece is written again in sequence.
            QString &again = written[next];
            again.truncate(0);
            run = write(run.next, limitAfter(next), again);
            later.push_back(&again);
            ++next;
        }
        laidOut.push_back({later.back()->size(), run.tally});
    }
    if (run.failed) {
        output.truncate(used);
        return Outcome::failed;
    }
    std::vector<qsizetype> sizes;
    sizes.reserve(later.size());
    for (const QString *part : later)
        sizes.push_back(part->size());
    appendInPlace(output, sizes, [&](qsizetype k, char16_t *at) {
        const QString &part = *later[size_t(k)];
        std::copy_n(part.utf16(), part.size(), at);
    });
    if (parts)
        *parts = std::move(laidOut);
    return Outcome::written;
}

} // namespace JSONArrayPieces

} // namespace HostPlatform
