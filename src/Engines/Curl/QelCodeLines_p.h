#pragma once

#include "Engines/Curl/QelCurlCode.h"
#include "Engines/JSON/QelJSON.h"

#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/ParallelPieces.h"

#include <QString>
#include <QStringView>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <optional>
#include <string_view>
#include <vector>

namespace DesktopWorkspace {

// The text of a generated program, built line by line in one buffer, so a body of many
// megabytes is copied into it once.
class QelCodeLines
{
public:
    // `room`: the units of the long piece (a body) the program will hold. The text is given
    // room for it and for the lines around it up front, so a body of megabytes is not moved
    // as the text grows.
    explicit QelCodeLines(qsizetype room = 0) { HostPlatform::reserveLarge(m_text, room + room / 8 + 16384); }

    // Starts a new line; the caller appends its pieces to the returned text.
    QString &line()
    {
        if (m_any)
            m_text += u'\n';
        m_any = true;
        return m_text;
    }
    void add(QStringView text) { line() += text; }
    void add(const QString &text) { line() += text; }
    QString take() { return std::move(m_text); }
    // Ends the last line's shell continuation (" \\"), where no line follows it.
    void endContinuation()
    {
        if (m_text.endsWith(u" \\"))
            m_text.chop(2);
    }

private:
    QString m_text;
    bool m_any = false;
};

// How many even pieces appendIndentedLong is worth copying `text` in.
inline qsizetype evenPieceCount(QStringView text)
{
    return HostPlatform::pieceCount(text.size(), qsizetype(1) << 20);
}

// The line feeds of `text` in evenPieceCount(text) pieces, counted side by side: the pieces
// appendIndentedLong copies it in when it was not laid out in enough pieces of its own.
inline std::vector<QelJSON::TextPiece> lineFeedsPerPiece(QStringView text)
{
    const qsizetype pieces = evenPieceCount(text);
    std::vector<QelJSON::TextPiece> counted(static_cast<size_t>(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        const qsizetype begin = text.size() * k / pieces;
        const QStringView units = text.sliced(begin, text.size() * (k + 1) / pieces - begin);
        counted[size_t(k)] = {units.size(), qsizetype(std::count(units.begin(), units.end(), u'\n'))};
    });
    return counted;
}

// Appends `more` (which must not lie inside `text`) with `prefix` after each of its line
// feeds; `pieces` cut `more` whole, each with its line feeds counted. A text of megabytes is
// written piece by piece side by side, each into its place (see HostPlatform::appendLong).
inline void appendIndentedLong(QString &text, QStringView more, QStringView prefix,
                               const std::vector<QelJSON::TextPiece> &pieces)
{
    std::vector<qsizetype> starts(pieces.size() + 1, 0);
    std::vector<qsizetype> sizes(pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
        starts[k + 1] = starts[k] + pieces[k].size;
        sizes[k] = pieces[k].size + pieces[k].lineFeeds * prefix.size();
    }
    Q_ASSERT(starts.back() == more.size());
    const auto piece = [&](qsizetype k) { return more.sliced(starts[size_t(k)], pieces[size_t(k)].size); };
    HostPlatform::appendInPlace(text, sizes, [&](qsizetype k, char16_t *at) {
        const QStringView from = piece(k);
        const char16_t *read = from.utf16();
        const char16_t *const end = read + from.size();
#if defined(__SSE2__)
        // Eight units at a time; those stored past a line feed are written again after its
        // prefix. What is left to write is never shorter than what is left to read.
        while (end - read >= 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(read));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(at), eight);
            const unsigned feeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, _mm_set1_epi16(u'\n'))));
            if (feeds == 0) {
                read += 8;
                at += 8;
                continue;
            }
            const int taken = std::countr_zero(feeds) / 2 + 1;
            read += taken;
            at = std::copy_n(prefix.utf16(), prefix.size(), at + taken);
        }
#endif
        for (;;) {
            const char16_t *const feed = std::find(read, end, u'\n');
            at = std::copy(read, feed, at);
            if (feed == end)
                break;
            *at++ = u'\n';
            at = std::copy_n(prefix.utf16(), prefix.size(), at);
            read = feed + 1;
        }
    });
}

// Spells as Python's the true, false or null that ends the tokens `from`–`to` of a line
// the JSON writer laid out, where they were copied to end at `written` (which may be `to`
// itself). The writer puts every element and member on a line of its own, so a literal
// can only be a line's last token, before its comma; each keeps its length as Python's.
inline void spellLastLiteral(const char16_t *from, const char16_t *to, char16_t *written)
{
    if (to > from && to[-1] == u',') {
        --to;
        --written;
    }
    const auto endsWith = [&](std::u16string_view word) {
        const qsizetype size = qsizetype(word.size());
        return to - from >= size && std::equal(word.begin(), word.end(), to - size)
            && (to - size == from || to[-size - 1] == u' ' || to[-size - 1] == u':');
    };
    if (to == from)
        return;
    if (to[-1] == u'e') {
        if (endsWith(u"true"))
            written[-4] = u'T';
        else if (endsWith(u"false"))
            written[-5] = u'F';
    } else if (to[-1] == u'l' && endsWith(u"null")) {
        std::copy_n(u"None", 4, written - 4);
    }
}

namespace QelCurlBodyCode {
struct Written;
}
namespace QelCurlCode {
// The URL of a request whose --url-query pieces name files, for the program of `target`: the
// statements before the request (and its imports) read each file and encode its bytes as curl
// does, and `value` is the URL's expression (for HTTPie, a shell word). The pieces go in
// command order, before any fragment. None when the command names no such file.
std::optional<QelCurlBodyCode::Written> queryFromFiles(const QelCurlRequest &request, Target target);
} // namespace QelCurlCode

// Whether the URL's query holds a piece with no "=" ("?flag"), which a program's table of
// parameters would send as "flag=": such a URL is written whole.
bool queryHasBareName(QStringView url);

// Shell single quoting: every "'" becomes '\''.
QString shellQuoted(QStringView text);
// The first line of an HTTPie command: "http --ignore-stdin", the other options, the method
// (quoted unless it is ASCII letters), the quoted URL and a continuation. Run from a script or
// a pipe, HTTPie would otherwise send what it reads from standard input; options after the
// request items would not be read. A program that sends its standard input (-T) reads it.
// `urlWord`, where given, is the URL as a shell word already (QelCurlCode::queryFromFiles).
QString httpieFirstLine(const QString &method, const QString &url, const QStringList &options = {},
                        bool readsStandardInput = false, const std::optional<QString> &urlWord = std::nullopt);
// The lines after an HTTPie command's headers for a body written by QelCurlBodyCode::httpie:
// an upload unsets the type HTTPie would give it where the command sets none.
void addHTTPieBody(QelCodeLines &lines, const QelCurlBodyCode::Written &written, bool typed);
// An HTTPie header item: "Name;" for an empty value, which "Name:" would unset.
QString httpieHeaderItem(const QString &name, const QString &value);
// Adds the raw body when there is one and returns the command without a final
// continuation.
QString finishHTTPie(QelCodeLines &lines, const QString &body);

// The imports and statements a body built from files or form parts needs before the request.
void addBodyPreamble(QelCodeLines &lines, const QelCurlBodyCode::Written &written);
// The same for such a body and a query read from files (QelCurlCode::queryFromFiles)
// together, each import once.
void addBodyPreamble(QelCodeLines &lines, const std::optional<QelCurlBodyCode::Written> &built,
                     const std::optional<QelCurlBodyCode::Written> &query);
// A Python program's opening: the imports of such a body and query, each once, then requests,
// and the statements that read the query's files.
void addPythonPreamble(QelCodeLines &lines, const std::optional<QelCurlBodyCode::Written> &built,
                       const std::optional<QelCurlBodyCode::Written> &query);

// The units a program's body takes: the JSON text of a JSON body with the blanks a program
// adds to its lines (its lines, indent and line feed included, are seldom shorter than
// five units), else the body itself (a quoted body can outgrow that; its program then
// grows as it is written). Room never written costs no memory.
inline qsizetype bodyRoom(const QString &body, const std::optional<QelCurlJSONBody> &bodyJSON)
{
    return bodyJSON ? bodyJSON->text().size() * 3 / 2 : body.size();
}

// indentedJSONText appended to `out`.
inline void appendIndentedJSON(const QelJSON &value, int blanks, QString &out)
{
    QelJSON::write(value, out, QStringView(u"  "), QString(qMax(0, blanks), QLatin1Char(' ')));
}

// The body line of a fetch() call: JSON.stringify of the pretty JSON, or the text as a
// literal written by `appendLiteral(text, out)`.
template<typename AppendLiteral>
void addFetchBody(QelCodeLines &lines, const QString &body, const std::optional<QelCurlJSONBody> &bodyJSON,
                  AppendLiteral appendLiteral)
{
    if (body.isEmpty())
        return;
    QString &line = lines.line();
    line += u"  body: ";
    if (bodyJSON) {
        line += u"JSON.stringify(";
        appendIndentedLong(line, bodyJSON->text(), u"  ", bodyJSON->pieces());
        line += u')';
    } else {
        appendLiteral(body, line);
    }
    line += u',';
}

} // namespace DesktopWorkspace
