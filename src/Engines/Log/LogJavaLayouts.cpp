/*
 * Splits the part of a Java log line that follows its time or level into thread, logger, message
 * and the like, with one reader for each of three layouts. Each reader walks an index from left to
 * right and gives up with no value at the first piece that doesn't fit, so a caller gets a
 * complete reading or none. The readers share no state and copy no text: the parts are views into
 * the caller's text, which must outlive them.
 */
#include "Engines/Log/LogJavaLayouts.h"

#include "Engines/Log/LogText.h"

#include <algorithm>

namespace LogFeature {

std::optional<SpringBootParts> springBootParts(QStringView text)
{
    SpringBootParts parts;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isDigit())
        ++i;
    using LogText::operator""_view;
    if (i == 0 || !LogText::startsWithUnits(text.sliced(i), u" --- ["_view))
        return std::nullopt;
    parts.pid = text.first(i);
    const auto bracket = [&](qsizetype open) -> std::optional<qsizetype> {
        const qsizetype close = text.indexOf(u']', open + 1);
        return close < 0 ? std::nullopt : std::optional(close);
    };
    // The matched " --- [" puts its bracket five units past the digits: in "4242 --- [app] [main]
    // c.A : hi", i is 4 and open is 9.
    qsizetype open = i + 5;
    std::optional<qsizetype> close = bracket(open);
    if (!close)
        return std::nullopt;
    // With two bracket groups the second is the thread, so open and close move on to it and the
    // first is dropped. In the example above, close goes from 13 to 20 and the thread is "main".
    if (LogText::startsWithUnits(text.sliced(*close + 1), u" ["_view)) {
        open = *close + 2;
        if (!(close = bracket(open)))
            return std::nullopt;
    }
    // Trimmed because Spring Boot pads short thread names with blanks inside the brackets.
    parts.thread = LogText::trimWhitespaceAndNewlines(text.sliced(open + 1, *close - open - 1));
    i = *close + 1;
    const auto blanks = [&] {
        const qsizetype from = i;
        while (i < n && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
        return i > from;
    };
    if (!blanks())
        return std::nullopt;
    const qsizetype logger = i;
    while (i < n && !text[i].isSpace())
        ++i;
    parts.logger = text.sliced(logger, i - logger);
    // The colon needs white space after it, so a text that ends right at the colon is refused,
    // while "c.A : " gives an empty message.
    if (parts.logger.isEmpty() || !blanks() || i + 1 >= n || text[i] != u':' || !text[i + 1].isSpace())
        return std::nullopt;
    parts.message = text.sliced(i + 2);
    return parts;
}

std::optional<ThreadLayoutParts> threadLayoutParts(QStringView text)
{
    // \[([^\]]+)\]\s+(level)\s+(\S+)\s+-\s+(.*)
    if (!text.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = text.indexOf(u']', 1);
    // Refuses both a missing bracket (-1) and an empty "[]" (1).
    if (close <= 1)
        return std::nullopt;
    ThreadLayoutParts parts;
    parts.thread = text.sliced(1, close - 1);
    qsizetype i = close + 1;
    const qsizetype n = text.size();
    const auto spaces = [&] {
        const qsizetype from = i;
        while (i < n && text[i].isSpace())
            ++i;
        return i > from;
    };
    const auto word = [&] {
        const qsizetype from = i;
        while (i < n && !text[i].isSpace())
            ++i;
        return text.sliced(from, i - from);
    };
    if (!spaces())
        return std::nullopt;
    parts.level = word();
    static constexpr QStringView levels[] = {u"TRACE", u"DEBUG", u"INFO",     u"NOTICE", u"WARN",
                                             u"WARNING", u"ERROR", u"CRITICAL", u"FATAL"};
    if (std::find(std::begin(levels), std::end(levels), parts.level) == std::end(levels) || !spaces())
        return std::nullopt;
    parts.logger = word();
    // The end check also guards the read of text[i] that follows.
    if (parts.logger.isEmpty() || !spaces() || i >= n)
        return std::nullopt;
    // logback's %X: the mapped diagnostic context in brackets, empty where none is set
    if (text[i] == u'[') {
        const qsizetype end = text.indexOf(u']', i + 1);
        if (end < 0)
            return std::nullopt;
        parts.context = text.sliced(i + 1, end - i - 1);
        i = end + 1;
        if (!spaces() || i >= n)
            return std::nullopt;
    }
    if (text[i] != u'-')
        return std::nullopt;
    ++i;
    if (!spaces())
        return std::nullopt;
    parts.message = text.sliced(i);
    return parts;
}

std::optional<ThreadLoggerParts> threadLoggerParts(QStringView text)
{
    if (!text.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = text.indexOf(u']', 1);
    if (close <= 1 || close + 1 >= text.size() || text[close + 1] != u' ')
        return std::nullopt;
    ThreadLoggerParts parts;
    parts.thread = text.sliced(1, close - 1);
    qsizetype i = close + 1;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    const qsizetype logger = i;
    while (i < n && !text[i].isSpace() && text[i] != u':')
        ++i;
    parts.logger = text.sliced(logger, i - logger);
    // A logger needs a letter, so "[main] 42 - done" is not taken for this layout.
    if (parts.logger.isEmpty() || !std::any_of(parts.logger.begin(), parts.logger.end(), [](QChar c) { return c.isLetter(); }))
        return std::nullopt;
    // The word stopped at its first colon, which must be followed by a space: "[main] a::b: x"
    // stops after "a" and is refused.
    if (i + 1 < n && text[i] == u':' && text[i + 1] == u' ') {
        parts.message = text.sliced(i + 2);
        return parts;
    }
    // Exactly one space is accepted on each side of the dash.
    if (i + 2 < n && text[i] == u' ' && text[i + 1] == u'-' && text[i + 2] == u' ') {
        parts.message = text.sliced(i + 3);
        return parts;
    }
    return std::nullopt;
}

} // namespace LogFeature
