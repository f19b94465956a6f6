#pragma once

#include "DesktopWorkspace/Engines/QelCurlCode.h"
#include "DesktopWorkspace/Engines/QelJSON.h"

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

private:
    QString m_text;
    bool m_any = false;
};

// The pieces appendIndentedLong copies a text in side by side.
inline QStringView indentedPiece(QStringView text, qsizetype pieces, qsizetype k)
{
    const qsizetype begin = text.size() * k / pieces;
    return text.sliced(begin, text.size() * (k + 1) / pieces - begin);
}

// The line feeds of each piece appendIndentedLong cuts `text` into, counted side by side;
// counted once for a text that several programs embed.
inline std::vector<qsizetype> lineFeedsPerPiece(QStringView text)
{
    const qsizetype pieces = HostPlatform::pieceCount(text.size(), qsizetype(1) << 20);
    std::vector<qsizetype> lineFeeds(size_t(pieces), 0);
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        const QStringView units = indentedPiece(text, pieces, k);
        lineFeeds[size_t(k)] = std::count(units.begin(), units.end(), u'\n');
    });
    return lineFeeds;
}

// Appends `more` (which must not lie inside `text`) with `prefix` after each of its line
// feeds; `lineFeeds` is lineFeedsPerPiece(more). A text of megabytes is written in pieces
// side by side, each into its place (see HostPlatform::appendLong).
inline void appendIndentedLong(QString &text, QStringView more, QStringView prefix,
                               const std::vector<qsizetype> &lineFeeds)
{
    const qsizetype pieces = qsizetype(lineFeeds.size());
    const auto piece = [&](qsizetype k) { return indentedPiece(more, pieces, k); };
    std::vector<qsizetype> sizes(static_cast<size_t>(pieces));
    for (qsizetype k = 0; k < pieces; ++k)
        sizes[size_t(k)] = piece(k).size() + lineFeeds[size_t(k)] * prefix.size();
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

// Shell single quoting: every "'" becomes '\''.
QString shellQuoted(QStringView text);
// The first line of an HTTPie command: "http", the method (quoted unless it is ASCII
// letters), the quoted URL and a continuation.
QString httpieFirstLine(const QString &method, const QString &url);
// Adds the raw body when there is one and returns the command without a final
// continuation.
QString finishHTTPie(QelCodeLines &lines, const QString &body);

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
        appendIndentedLong(line, bodyJSON->text(), u"  ", bodyJSON->lineFeeds());
        line += u')';
    } else {
        appendLiteral(body, line);
    }
    line += u',';
}

} // namespace DesktopWorkspace
