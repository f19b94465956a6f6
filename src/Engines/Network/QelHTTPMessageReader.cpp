/*
 * Turns pasted text into a start line, header fields and a body, or into a title, a sentence and a
 * line number that say what is wrong. read() wraps the text in a Lines object, takes the first
 * line that isn't blank as the start line, and hands the same object to readHead(), which goes on
 * from there. readAfterStartLine() shares that second half but doesn't judge the first line.
 * isChunked() and dechunk() serve a later step: one looks at the fields, the other needs the body
 * with its line ends as pasted, because chunk sizes count every CR.
 */
#include "Engines/Network/QelHTTPMessageReader.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <cctype>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelHTTPInspector {

namespace {

namespace Text = HostPlatform::Text;

// An empty line counts as blank too, since all_of holds when there are no characters.
bool isBlank(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return Text::isWhitespace(c); });
}

// A header name is an HTTP token.
bool isToken(QStringView name)
{
    static constexpr QStringView marks = u"!#$%&'*+-.^_`|~";
    // An empty name would pass here, so both callers rule out a colon at position 0 first.
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || marks.contains(c);
    });
}

Invalid notHTTP(int line)
{
    return {u"Not an HTTP message"_s,
            u"Start with a request line (GET /path HTTP/1.1) or a status line (HTTP/1.1 200 OK)."_s, line};
}

// The status line cut at spaces, at most twice; the third piece is the rest after the
// space that follows the code, inner blanks kept.
QStringList statusLinePieces(QStringView start)
{
    // "HTTP/1.1  404 Not  Found" gives "HTTP/1.1", "404" and "Not  Found": the double space before
    // the code is skipped, the one inside the reason stays. "HTTP/1.1 200" gives two pieces, which
    // the caller takes as an empty reason.
    QStringList found;
    qsizetype i = 0;
    while (found.size() < 2) {
        while (i < start.size() && start[i] == u' ')
            ++i;
        if (i >= start.size())
            return found;
        const qsizetype end = start.indexOf(u' ', i);
        found.append(start.sliced(i, (end < 0 ? start.size() : end) - i).toString());
        if (end < 0)
            return found;
        i = end + 1;
    }
    if (i < start.size())
        found.append(start.sliced(i).toString());
    return found;
}

// The body as pasted starts after as many line feeds as the normalised head holds, since
// normalising only drops the CR of each CR LF.
QString pastedTail(QStringView input, qsizetype lineFeeds)
{
    // With a count of 0 the whole input is the tail. The count must not exceed the line feeds in
    // the input: a failed search gives -1, and the next one would start again from the front.
    qsizetype at = -1;
    for (qsizetype n = 0; n < lineFeeds; ++n)
        at = input.indexOf(u'\n', at + 1);
    return input.sliced(at + 1).toString();
}

// The normalised text walked one line at a time up to the body, so a large body is never split.
class Lines
{
public:
    // Members are initialised in the order they are declared, so m_hasCRLF must stay declared
    // before m_text, whose initialiser reads it.
    explicit Lines(QStringView input)
        : m_input(input)
        , m_hasCRLF(input.contains(u"\r\n"))
        , m_text(m_hasCRLF ? input.toString().replace(u"\r\n"_s, u"\n"_s) : input.toString())
    {
    }

    const QString &text() const { return m_text; }
    int number() const { return m_number; }

    // The view points into m_text, so it is valid only while this object lives.
    std::optional<QStringView> next()
    {
        // A position equal to the size still gives a line: "a\n" yields "a" and then an empty
        // line, after which the position is 3, past the size of 2.
        if (m_position > m_text.size())
            return std::nullopt;
        const qsizetype end = m_text.indexOf(u'\n', m_position);
        const qsizetype stop = end < 0 ? m_text.size() : end;
        const QStringView line = QStringView(m_text).sliced(m_position, stop - m_position);
        m_position = stop + 1;
        ++m_number;
        return line;
    }

    // The header fields up to the first empty line, as curl and python's http.client end a
    // head (a line of blanks is a broken header, not the end), then the body.
    std::optional<Invalid> readHead(Reading &reading)
    {
        bool endedByEmptyLine = false;
        while (const auto line = next()) {
            if (line->isEmpty()) {
                endedByEmptyLine = true;
                break;
            }
            // A line that starts with a blank folds onto the field before it: the line break
            // goes and the blanks stay, as python's HTTP header policy unfolds it.
            if ((line->front() == u' ' || line->front() == u'\t') && !reading.fields.isEmpty()) {
                Field &folded = reading.fields.last();
                // "X: a" followed by "  b" becomes "a  b". A line of blanks alone adds nothing to
                // the field, as the joined value is trimmed again.
                folded.value = Text::trimmedSpacesAndTabs(folded.value + line->toString()).toString();
                continue;
            }
            const qsizetype colon = line->indexOf(u':');
            // No colon gives -1 and an empty name gives 0. Past this check the colon is at least
            // 1, so the slices below are in range.
            if (colon <= 0 || line->first(colon).contains(u' ')) {
                return Invalid{u"Malformed header"_s,
                               u"Headers use Name: value. Line "_s + QString::number(m_number) + u" has no colon."_s,
                               m_number};
            }
            if (!isToken(line->first(colon))) {
                return Invalid{u"Malformed header"_s,
                               u"A header name is letters, digits and !#$%&'*+-.^_`|~. Line "_s
                                   + QString::number(m_number) + u" has another character in its name."_s,
                               m_number};
            }
            // Only the first colon separates, so "Host: a:80" keeps "a:80" as its value.
            reading.fields.append({line->first(colon).toString(), Text::trimmedSpacesAndTabs(line->sliced(colon + 1)).toString()});
        }
        // When the empty line is just what follows the text's final line feed, next() has moved
        // the position past the end and there is nothing to slice. Both bodies then stay empty.
        if (endedByEmptyLine && m_position <= m_text.size()) {
            reading.body = Text::sharedSlice(m_text, QStringView(m_text).sliced(m_position));
            // For "HTTP/1.1 200 OK\r\n\r\na\r\nb" the normalised head holds two line feeds, so the
            // pasted body starts after the second one in the input: "a\r\nb", against "a\nb" in
            // body.
            reading.bodyAsPasted =
                m_hasCRLF ? pastedTail(m_input, QStringView(m_text).first(m_position).count(u'\n')) : reading.body;
        }
        return std::nullopt;
    }

private:
    // Only a view: the caller's text must outlive this object.
    QStringView m_input;
    bool m_hasCRLF;
    QString m_text;
    qsizetype m_position = 0;
    // Lines handed out so far, which right after next() is the 1-based number of that line.
    int m_number = 0;
};

} // namespace

ReadResult read(QStringView input, qint64 mode)
{
    Lines lines(input);
    if (Text::trimmedWhitespaceAndNewlines(lines.text()).isEmpty())
        return Empty{};

    QStringView start;
    while (const auto line = lines.next()) {
        if (!isBlank(*line)) {
            // Still a view into the text that lines owns, so it outlasts the loop variable.
            start = Text::trimmedSpacesAndTabs(*line);
            break;
        }
    }
    // Taken now because readHead() moves the counter on. Leading blank lines are counted, so the
    // mark lands on the start line itself.
    const int startLine = lines.number();

    Reading reading;
    if (start.startsWith(u"HTTP/")) {
        const QStringList pieces = statusLinePieces(start);
        const std::optional<qint64> code = pieces.size() >= 2 ? Text::readDecimalInteger(pieces[1]) : std::nullopt;
        if (!code || *code < 100 || *code > 599)
            return Invalid{u"Can\u2019t read the status line"_s, u"Expected HTTP/1.1 200 OK."_s, startLine};
        reading.version = pieces[0];
        reading.kind = Response{int(*code), pieces.size() >= 3 ? pieces[2] : QString()};
    } else {
        static const HostPlatform::Regex requestLine(u"^([A-Za-z]+)\\s+(\\S+)(?:\\s+(HTTP\\/[\\d.]+))?$");
        const std::optional<HostPlatform::RegexMatch> match = requestLine.firstMatch(start);
        if (!match)
            return notHTTP(startLine);
        const bool hasVersion = match->hasGroup(3);
        // The pattern lets any whitespace separate method and target, but without a version a
        // space is required: "GET /path" passes, the same with a tab is refused.
        if (!hasVersion && start.split(u' ', Qt::SkipEmptyParts).size() < 2)
            return notHTTP(startLine);
        reading.kind = Request{match->captured(start, 1).toString(), match->captured(start, 2).toString()};
        reading.version = hasVersion ? match->captured(start, 3).toString() : u"HTTP/1.1"_s;
    }

    const bool isRequest = std::holds_alternative<Request>(reading.kind);
    // Checked before the header fields, so a message of the wrong kind is reported as such even if
    // a header is malformed too.
    if (mode == 2 && isRequest)
        return Invalid{u"This is a request"_s,
                       u"Switch to Auto or Request, or paste a status line such as HTTP/1.1 200 OK."_s, startLine};
    if (mode == 1 && !isRequest)
        return Invalid{u"This is a response"_s,
                       u"Switch to Auto or Response, or paste a request line such as GET /path HTTP/1.1."_s, startLine};

    if (std::optional<Invalid> broken = lines.readHead(reading))
        return *broken;
    return reading;
}

bool isChunked(const QList<Field> &fields)
{
    // Repeated fields are joined in input order, so "gzip" in one and "chunked" in the next read
    // as one list ending in chunked. The leading comma leaves an empty part, which the split
    // drops.
    QString codings;
    for (const Field &field : fields) {
        if (field.name.compare(u"transfer-encoding", Qt::CaseInsensitive) == 0)
            codings += u',' + field.value;
    }
    const QStringList list = codings.split(u',', Qt::SkipEmptyParts);
    return !list.isEmpty() && Text::trimmedSpacesAndTabs(list.last()).compare(u"chunked", Qt::CaseInsensitive) == 0;
}

std::variant<Dechunked, QString> dechunk(QStringView bodyAsPasted)
{
    const QByteArray bytes = bodyAsPasted.toUtf8();
    Dechunked result;
    QByteArray data;
    qsizetype at = 0;
    // A line's end: its LF, past a CR before it; -1 at the end of the body.
    const auto lineAt = [&](qsizetype from) -> std::pair<QByteArray, qsizetype> {
        const qsizetype feed = bytes.indexOf('\n', from);
        QByteArray line = bytes.mid(from, (feed < 0 ? bytes.size() : feed) - from);
        if (line.endsWith('\r'))
            line.chop(1);
        return {line, feed < 0 ? -1 : feed + 1};
    };
    // "3\r\nabc\r\n0\r\n\r\n" runs like this: the size line ends at 3, the data takes the position
    // to 6 and its CR LF to 8, then the size 0 leaves the loop at 11, where an empty line ends the
    // trailers.
    for (int chunk = 1;; ++chunk) {
        if (at >= bytes.size())
            return u"The chunked body ends before its last chunk, the one of size 0."_s;
        const auto [line, next] = lineAt(at);
        const qsizetype extension = line.indexOf(';'); // a chunk extension is no part of the size
        const QByteArray size = (extension < 0 ? line : line.first(extension)).trimmed();
        // The digit test keeps out a sign or a "0x" that toLongLong would take. Fifteen hex
        // digits, leading zeros included, stay below 2^60, so adding the length to an offset can't
        // overflow.
        bool ok = !size.isEmpty() && size.size() <= 15
            && std::all_of(size.begin(), size.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        const qint64 length = ok ? size.toLongLong(&ok, 16) : 0;
        if (!ok)
            return u"Chunk "_s + QString::number(chunk) + u" starts with \u201C"_s + QString::fromUtf8(line)
                 + u"\u201D, where its size in hexadecimal belongs."_s;
        if (length == 0) {
            // This is -1 when no line feed follows the 0, which the trailer loop takes as the end.
            at = next;
            break;
        }
        if (next < 0 || next + length > bytes.size())
            return u"Chunk "_s + QString::number(chunk) + u" is "_s + QString::number(length) + u" bytes by its size, but "_s
                 + QString::number(next < 0 ? 0 : bytes.size() - next) + u" follow."_s;
        data += bytes.mid(next, length);
        at = next + length;
        // Data that ends exactly with the body passes here, and the next round reports the missing
        // last chunk.
        const QByteArrayView after = QByteArrayView(bytes).sliced(at);
        if (after.startsWith("\r\n"))
            at += 2;
        else if (after.startsWith("\n"))
            at += 1;
        else if (!after.isEmpty())
            return u"Chunk "_s + QString::number(chunk) + u" runs past its size of "_s + QString::number(length)
                 + u" bytes."_s;
    }
    // The trailer fields, up to an empty line or the end.
    while (at >= 0 && at < bytes.size()) {
        const auto [line, next] = lineAt(at);
        // A line of blanks ends the trailers as well, and whatever follows is ignored.
        if (line.trimmed().isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(QString::fromUtf8(line.first(colon))))
            return u"The trailer line \u201C"_s + QString::fromUtf8(line) + u"\u201D after the last chunk isn\u2019t a field."_s;
        result.trailers.append({QString::fromUtf8(line.first(colon)),
                                Text::trimmedSpacesAndTabs(QString::fromUtf8(line.sliced(colon + 1))).toString()});
        at = next;
    }
    // Decoded only once all chunks are joined, since a multi-byte character may be split between
    // two of them.
    result.body = QString::fromUtf8(data);
    return result;
}

std::variant<Reading, Invalid> readAfterStartLine(QStringView input)
{
    Lines lines(input);
    lines.next();
    Reading reading;
    if (std::optional<Invalid> broken = lines.readHead(reading))
        return *broken;
    return reading;
}

} // namespace DesktopWorkspace::QelHTTPInspector
