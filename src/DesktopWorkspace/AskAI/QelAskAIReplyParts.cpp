/*
 * Cuts an answer at its three-backtick fences into alternating prose and code pieces, and takes
 * the language label off a code piece. A fence not yet closed gives code up to the end of the
 * text, so a half-streamed answer can be parsed too.
 */
#include "DesktopWorkspace/AskAI/QelAskAIReplyParts.h"

#include "HostPlatform/Text.h"
#include "Engines/Log/LogText.h"

#include <algorithm>

namespace DesktopWorkspace {

namespace {

// A label of at most 39 characters from this set; the empty label counts.
bool isLanguageLabel(QStringView label)
{
    if (label.size() > 39)
        return false;
    return std::all_of(label.begin(), label.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
            || QStringView(u"_+#. -").contains(c);
    });
}

QelAskAIReplyPart codePart(int id, QStringView segment, bool closed)
{
    QelAskAIReplyPart part{id, true, {}, {}};
    QStringView code = segment;
    // A line feed that follows a carriage return is part of one CR LF character and does not
    // end the first line.
    qsizetype feed = -1;
    for (qsizetype i = 0; i < segment.size(); ++i) {
        if (segment[i] == u'\n' && (i == 0 || segment[i - 1] != u'\r')) {
            feed = i;
            break;
        }
    }
    if (feed >= 0) {
        const QStringView label = HostPlatform::Text::trimmedSpacesAndTabs(segment.first(feed));
        // A closed piece of "cpp", a line feed, "int x;" and a line feed gives cpp and "int x;". A
        // first line such as "x = 1;" is no label and stays in the code.
        if (isLanguageLabel(label)) {
            part.language = label.toString();
            code = segment.sliced(feed + 1);
        }
    }
    // Drops one line break, the one before the closing fence. In an open piece the break stays, as
    // more code may follow.
    if (closed && code.endsWith(u'\n'))
        code.chop(code.endsWith(u"\r\n") ? 2 : 1);
    part.text = code.toString();
    return part;
}

} // namespace

QList<QelAskAIReplyPart> parseReplyParts(const QString &text)
{
    static const QString fence = QStringLiteral("```");
    QList<QelAskAIReplyPart> parts;
    qsizetype start = 0;
    for (int index = 0;; ++index) {
        const qsizetype marker = text.indexOf(fence, start);
        const bool last = marker < 0;
        const QStringView segment = QStringView(text).sliced(start, (last ? text.size() : marker) - start);
        // The id is the segment's index, counted even for empty segments skipped below, so text
        // added at the end does not renumber earlier pieces.
        QelAskAIReplyPart part = index % 2 == 0 ? QelAskAIReplyPart{index, false, LogFeature::LogText::trimLineBreaks(segment).toString(), {}}
                                                : codePart(index, segment, !last);
        if (!part.text.isEmpty())
            parts.append(std::move(part));
        if (last)
            break;
        start = marker + fence.size();
    }
    return parts;
}

} // namespace DesktopWorkspace
