/*
 * Gets an answer from a model whose input size is limited, by refusing, splitting or repeatedly
 * summarising the source. `fitInspectionInput` picks the route: free-form requests are sent whole
 * or refused, others go to `condenseAndGenerate` with up to three excerpt sizes. That function
 * cuts the text with `splitIntoExcerpts`, summarises each piece and repeats on the joined
 * summaries until the text fits. Failures travel back as values, and a context overflow is the one
 * failure that leads to another try.
 */
#include "Engines/AI/Paste/InspectionAIFitting.h"

#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"

using namespace Qt::StringLiterals;
using HostPlatform::LocalModelError;
using HostPlatform::PlatformWords;
namespace Text = HostPlatform::Text;

namespace WorkspaceFeature {

namespace {

InspectionAIOutcome cancelled()
{
    return std::unexpected(LocalModelError::cancelled());
}

InspectionAIOutcome refused(const QString &sentence)
{
    return std::unexpected(InspectionAIError::unavailable(PlatformWords::adapt(sentence)));
}

// The failure is a variant, so an error of another type yields a null pointer here and counts as
// "not exceeded".
bool isContextExceeded(const InspectionAIFailure &failure)
{
    const auto *own = std::get_if<InspectionAIError>(&failure);
    return own && own->kind == InspectionAIError::Kind::contextExceeded;
}

bool isBlank(const QString &text)
{
    return Text::trimmedWhitespaceAndNewlines(text).isEmpty();
}

// UTF-16 units and UTF-8 bytes of the scalar at `index`; an unpaired surrogate stands for U+FFFD.
std::pair<qsizetype, qsizetype> scalarAt(const QString &text, qsizetype index)
{
    // Examples: "A" gives {1, 1}, "é" {1, 2}, "€" {1, 3} and an emoji stored as a surrogate pair
    // {2, 4}. Both units of a pair are reported together, so a caller that advances by the first
    // number never cuts a pair in half.
    const QChar unit = text.at(index);
    if (unit.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return {2, 4};
    const char16_t code = unit.unicode();
    if (code < 0x80)
        return {1, 1};
    if (code < 0x800)
        return {1, 2};
    return {1, 3};
}

} // namespace

// With size 10, "aaaa\nbbbb\ncc" gives "aaaa\nbbbb\n" and "cc": the first two lines fill exactly
// 10 bytes and the third would exceed it. Empty text gives an empty list.
QStringList splitIntoExcerpts(const QString &text, qsizetype size)
{
    // A scalar takes up to 4 bytes, so a smaller size could be exceeded by a single one. With 4 or
    // more, the inner loop closes an excerpt only when it already holds something, and no excerpt
    // is empty.
    Q_ASSERT(size >= 4);
    QStringList excerpts;
    QString current;
    qsizetype currentBytes = 0;
    const auto close = [&] {
        excerpts.append(current);
        current.clear();
        currentBytes = 0;
    };
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !(text.at(end) == u'\n' && (end == 0 || text.at(end - 1) != u'\r')))
            ++end;
        const bool last = end >= text.size();
        const qsizetype lineEnd = last ? text.size() : end + 1;
        const QStringView line = QStringView(text).sliced(start, lineEnd - start);
        const qsizetype lineBytes = Text::utf8Length(line);
        // Closes early so that a line which fits an excerpt of its own is not cut. A line longer
        // than `size` also starts afresh and is then cut below: with size 4, "abcdef" becomes
        // "abcd" and "ef", and the next line may still join "ef".
        if (!current.isEmpty() && currentBytes + lineBytes > size)
            close();
        for (qsizetype index = start; index < lineEnd;) {
            const auto [units, bytes] = scalarAt(text, index);
            if (currentBytes + bytes > size)
                close();
            current.append(QStringView(text).sliced(index, units));
            currentBytes += bytes;
            index += units;
        }
        if (last)
            break;
        start = lineEnd;
    }
    if (!current.isEmpty())
        excerpts.append(current);
    return excerpts;
}

// Each pass either answers from text that fits or replaces the text with its summaries. A failed
// excerpt ends the whole run, so an answer is not built from partial summaries.
InspectionAIOutcome condenseAndGenerate(const QString &text, qsizetype size, const InspectionAIStatus &onStatus,
                                        const InspectionAIGenerate &generate,
                                        const HostPlatform::CancellationToken &cancellation)
{
    QString current = text;
    for (int pass = 1;; ++pass) {
        if (Text::utf8Length(current) <= size) {
            if (cancellation.isCancelled())
                return cancelled();
            onStatus(u"Writing explanation…"_s);
            InspectionAIOutcome answer = generate(current, false);
            // `generate` blocks, so cancellation may arrive while it runs. Testing again
            // afterwards discards a late answer or error in favour of the cancelled outcome.
            if (cancellation.isCancelled())
                return cancelled();
            if (answer && isBlank(*answer))
                return refused(u"Apple Intelligence returned an empty explanation. Try again."_s);
            return answer;
        }
        const QStringList excerpts = splitIntoExcerpts(current, size);
        QStringList entries;
        for (qsizetype index = 0; index < excerpts.size(); ++index) {
            if (cancellation.isCancelled())
                return cancelled();
            const QString number = QString::number(index + 1);
            onStatus(u"Summarizing part "_s + number + u" of "_s + QString::number(excerpts.size()) + u" · Pass "_s
                     + QString::number(pass) + u"…"_s);
            InspectionAIOutcome summary = generate(excerpts.at(index), true);
            if (cancellation.isCancelled())
                return cancelled();
            // Passed on unchanged, so that `fitInspectionInput` can recognise a context overflow
            // and start again with smaller excerpts.
            if (!summary)
                return summary;
            if (isBlank(*summary))
                return refused(u"Apple Intelligence returned an empty summary. Try again."_s);
            entries.append(u"Excerpt "_s + number + u":\n"_s + *summary);
        }
        const QString combined = u"Summaries of all excerpts (details may be missing):\n"_s + entries.join(u"\n\n"_s);
        // Headings and summaries together can be as long as the input, and another pass over text
        // that did not shrink would gain nothing. The pass limit also ends runs that shrink only
        // slightly each time.
        if (pass == 7 || Text::utf8Length(combined) >= Text::utf8Length(current))
            return refused(u"Apple Intelligence could not condense this content enough. Inspect a smaller excerpt."_s);
        current = combined;
    }
}

InspectionAIOutcome fitInspectionInput(const InspectionAIRequest &prepared, qsizetype excerptSize,
                                       const InspectionAIStatus &onStatus, const InspectionAIGenerate &generate,
                                       const HostPlatform::CancellationToken &cancellation)
{
    // A free-form source is not summarised; it goes to the model whole or not at all.
    if (InspectionAIActions::isFreeForm(prepared.action)) {
        const qsizetype bytes = Text::utf8Length(prepared.source);
        if (bytes > excerptSize)
            return refused(u"This is too long for Ask ("_s + QString::number(bytes / 1000)
                           + u" KB; Apple Intelligence fits about "_s + QString::number(excerptSize / 1000)
                           + u" KB). Select a smaller part and ask again."_s);
        onStatus(u"Thinking…"_s);
        InspectionAIOutcome answer = generate(prepared.source, false);
        if (!answer && isContextExceeded(answer.error()))
            return refused(u"This is too long for Apple Intelligence. Select a smaller part and ask again."_s);
        return answer;
    }
    // Each try starts again from the full source, not from earlier summaries. With an excerpt size
    // of 8000 the sizes are 8000, 4000 and 2000, so a 5000-byte source is sent whole at first and
    // in at least two parts on the second try. `splitIntoExcerpts` needs 4 bytes, so the quarter
    // must not fall below that.
    for (const qsizetype size : {excerptSize, excerptSize / 2, excerptSize / 4}) {
        InspectionAIOutcome answer = condenseAndGenerate(prepared.source, size, onStatus, generate, cancellation);
        if (answer || !isContextExceeded(answer.error()))
            return answer;
        if (cancellation.isCancelled())
            return cancelled();
        onStatus(PlatformWords::adapt(u"Adjusting content to fit Apple Intelligence…"_s));
    }
    return std::unexpected(InspectionAIError::contextExceeded());
}

} // namespace WorkspaceFeature
