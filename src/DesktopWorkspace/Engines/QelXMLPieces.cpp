/*
 * Finds places where a large XML text can be cut between children of its root element, so that
 * each run can be read as a document of its own. The search checks the prolog, the root's start
 * tag and its end tag, then takes the first child's line break, indentation and name as the
 * pattern for a cut. It gives no result as soon as the text does not fit this shape. The head and
 * later runs are then built from the stored offsets, which are valid only for the same text that
 * was searched.
 */
#include "DesktopWorkspace/Engines/QelXMLPieces.h"

#include <QThread>

#include <algorithm>
#include <cctype>
#include <climits>

namespace DesktopWorkspace::QelXMLPieces {

namespace {

constexpr qsizetype minimumSize = 4 * 1024 * 1024;
constexpr qsizetype minimumPiece = 1024 * 1024;
constexpr qsizetype firstRun = 256 * 1024;

bool isNameDelimiter(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '>' || c == '/';
}

// Where the start tag that begins at `open` ends (after its ">"), or -1.
qsizetype startTagEnd(QByteArrayView text, qsizetype open)
{
    char quote = 0;
    // A ">" inside a quoted attribute value does not end the tag, so the open quote character is
    // remembered until the same one comes again.
    for (qsizetype at = open + 1; at < text.size(); ++at) {
        const char c = text[at];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at + 1;
        } else if (c == '<') {
            return -1;
        }
    }
    return -1;
}

// Where the root element's start tag begins, after the declaration, comments, processing
// instructions and blanks of the prolog; -1 when the prolog holds anything else.
qsizetype rootStart(QByteArrayView text)
{
    qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++at;
            continue;
        }
        if (c != '<' || at + 1 >= text.size())
            return -1;
        // A DOCTYPE ends the search with -1: later runs repeat only the root's start tag, so
        // entities declared in the prolog would be unknown there.
        const QByteArrayView rest = text.sliced(at);
        qsizetype end = -1;
        if (rest.startsWith("<?"))
            end = text.indexOf("?>", at + 2) + 2;
        else if (rest.startsWith("<!--"))
            end = text.indexOf("-->", at + 4) + 3;
        else if (rest.startsWith("<!"))
            return -1;
        else
            return at;
        if (end < 2)
            return -1;
        at = end;
    }
    return -1;
}

} // namespace

QByteArray Cuts::head(QByteArrayView utf8) const
{
    // Everything up to the first cut plus the original end of the text, so the head keeps the real
    // prolog and is closed by the root's own end tag.
    QByteArray text;
    text.reserve(cuts[1] + (utf8.size() - contentEnd));
    text.append(utf8.first(cuts[1]));
    text.append(utf8.sliced(contentEnd));
    return text;
}

QByteArray Cuts::laterRun(QByteArrayView utf8, qsizetype index) const
{
    // Index 0 is the run after the head, from cuts[1] to cuts[2]. With n offsets stored, the index
    // must stay below n - 2.
    const qsizetype start = cuts[index + 1];
    const qsizetype end = cuts[index + 2];
    QByteArray text;
    // Repeating the root's start tag gives each run the namespace declarations and attributes its
    // children may depend on.
    text.reserve(rootTag.size() + (end - start) + endTag.size());
    text.append(rootTag);
    text.append(utf8.sliced(start, end - start));
    text.append(endTag);
    return text;
}

std::optional<Cuts> find(QByteArrayView utf8)
{
    const int threads = std::min(8, QThread::idealThreadCount());
    if (utf8.size() < minimumSize || utf8.size() > INT_MAX || threads < 2)
        return std::nullopt;
    const qsizetype open = rootStart(utf8);
    if (open < 0)
        return std::nullopt;
    const qsizetype contentStart = startTagEnd(utf8, open);
    // A root closed in its own tag, such as "<a/>", has no content to cut.
    if (contentStart < 0 || utf8[contentStart - 2] == '/')
        return std::nullopt;
    qsizetype nameEnd = open + 1;
    while (nameEnd < contentStart && !isNameDelimiter(utf8[nameEnd]))
        ++nameEnd;
    const QByteArrayView rootName = utf8.sliced(open + 1, nameEnd - open - 1);
    // The root's end tag is the text's last one, followed by blanks only.
    const qsizetype contentEnd = utf8.lastIndexOf("</");
    if (contentEnd <= contentStart)
        return std::nullopt;
    {
        qsizetype at = contentEnd + 2;
        // A longer name that merely begins with the root's name passes here but fails below, where
        // only blanks may stand before the ">".
        if (!utf8.sliced(at).startsWith(rootName))
            return std::nullopt;
        at += rootName.size();
        while (at < utf8.size() && (utf8[at] == ' ' || utf8[at] == '\t' || utf8[at] == '\n' || utf8[at] == '\r'))
            ++at;
        if (at >= utf8.size() || utf8[at] != '>')
            return std::nullopt;
        for (++at; at < utf8.size(); ++at) {
            if (utf8[at] != ' ' && utf8[at] != '\t' && utf8[at] != '\n' && utf8[at] != '\r')
                return std::nullopt;
        }
    }
    // The cut pattern: the first child's line break, indentation and start tag name.
    qsizetype child = contentStart;
    while (child < contentEnd && (utf8[child] == ' ' || utf8[child] == '\t' || utf8[child] == '\n' || utf8[child] == '\r'))
        ++child;
    // The content must begin with an element, not with text or a comment. The cast to uchar
    // matters because isalpha is undefined for negative values, which bytes of non-ASCII
    // characters can have.
    if (child + 1 >= contentEnd || utf8[child] != '<' || !(std::isalpha(uchar(utf8[child + 1])) || utf8[child + 1] == '_'))
        return std::nullopt;
    qsizetype childNameEnd = child + 1;
    while (childNameEnd < contentEnd && !isNameDelimiter(utf8[childNameEnd]))
        ++childNameEnd;
    qsizetype lineStart = child;
    while (lineStart > contentStart && utf8[lineStart - 1] != '\n')
        --lineStart;
    if (lineStart > contentStart)
        --lineStart; // the line break itself
    // With the line break and indentation included, "\n  <item" does not match a deeper "\n
    // <item", so nested elements of the same name are passed over.
    const QByteArrayView pattern = utf8.sliced(lineStart, childNameEnd - lineStart);
    const qsizetype lead = child - lineStart;
    const auto cutAfter = [&](qsizetype from) -> qsizetype {
        for (qsizetype at = utf8.indexOf(pattern, from); at >= 0 && at < contentEnd; at = utf8.indexOf(pattern, at + 1)) {
            const qsizetype after = at + pattern.size();
            // The name must end here, otherwise "<item" would also match "<items". The returned
            // offset skips the lead, so a run begins at the "<" itself.
            if (after < contentEnd && isNameDelimiter(utf8[after]))
                return at + lead;
        }
        return -1;
    };

    Cuts result;
    result.rootTag = utf8.sliced(open, contentStart - open);
    result.endTag = QByteArray("</") + rootName.toByteArray() + '>';
    result.contentEnd = contentEnd;
    std::vector<qsizetype> &cuts = result.cuts;
    cuts.push_back(contentStart);
    // The head gets at least firstRun bytes of content; if no child starts after that, there is
    // nothing to split off.
    const qsizetype first = cutAfter(std::min(contentStart + firstRun, contentEnd));
    if (first < 0)
        return std::nullopt;
    cuts.push_back(first);
    const qsizetype rest = contentEnd - first;
    // A rest of 10 MiB would make ten pieces but is held to the thread count, at most 8; 2.5 MiB
    // makes two.
    const int pieces = int(std::clamp<qsizetype>(rest / minimumPiece, 1, threads));
    for (int i = 1; i < pieces; ++i) {
        // Starting past the previous cut keeps the offsets strictly rising, even when one long
        // child spans several target positions.
        const qsizetype cut = cutAfter(std::max(cuts.back() + 1, first + rest * i / pieces));
        if (cut < 0)
            break;
        cuts.push_back(cut);
    }
    // Closes the last run, which also takes in whatever remains when the loop stopped early.
    cuts.push_back(contentEnd);
    return result;
}

} // namespace DesktopWorkspace::QelXMLPieces
