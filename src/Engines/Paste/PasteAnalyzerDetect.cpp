// The tests of a paste that the text detection and the reports ask: Markdown, CSV, colour,
// Unix time, log and code cues.

#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/CSV/CSVInspector.h"
#include "Engines/Markdown/MarkdownDocument.h"
#include "Engines/Paste/OCRRepair.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Security/JWTVerdict.h"
#include "Engines/Time/UnixTime.h"

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Text.h"

#include <QSet>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

constexpr qsizetype kClassificationLineLimit = 500;
constexpr qsizetype kCodeScanLimit = 32'000;

// LF, VT, FF, CR, NEL, LS and PS; a CR LF pair is one break.
bool isNewline(char16_t unit)
{
    return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

// Where the next line break is from `from` on, or the text's size. A paste of one line of
// megabytes (Base64, a minified file) is asked this by several rules of the detection.
qsizetype nextNewline(QStringView text, qsizetype from)
{
    const char16_t *const units = text.utf16();
    qsizetype i = from;
#if defined(__SSE2__)
    // Eight units at a time: 0x0A to 0x0D are those at most 3 once 0x0A is taken off (as
    // unsigned numbers, so the units below it wrap to large ones), and the three others.
    for (; i + 8 <= text.size(); i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const __m128i offset = _mm_sub_epi16(chunk, _mm_set1_epi16(0x0A));
        const __m128i controls = _mm_cmpeq_epi16(_mm_subs_epu16(offset, _mm_set1_epi16(3)), _mm_setzero_si128());
        const __m128i others = _mm_or_si128(_mm_cmpeq_epi16(chunk, _mm_set1_epi16(0x85)),
                                            _mm_or_si128(_mm_cmpeq_epi16(chunk, _mm_set1_epi16(0x2028)),
                                                         _mm_cmpeq_epi16(chunk, _mm_set1_epi16(0x2029))));
        if (_mm_movemask_epi8(_mm_or_si128(controls, others)) != 0)
            break;
    }
#endif
    while (i < text.size() && !isNewline(units[i]))
        ++i;
    return i;
}

// Calls `visit` with each non-empty piece between line breaks until it returns false.
template <typename Visit>
void forEachPiece(QStringView text, Visit visit)
{
    for (qsizetype start = 0; start <= text.size();) {
        const qsizetype end = nextNewline(text, start);
        if (end > start && !visit(text.sliced(start, end - start)))
            return;
        start = end + 1;
    }
}

using HostPlatform::Text::trimmedSpacesAndTabs;

bool isHexLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// The colour step: which texts get the hex parse (digits alone never do, a word made
// only of the letters a to f only when it repeats one letter), then functional notation:
// rgb() and hsl() as the card reads them, the other functions as the Color tool does. A
// colour's name alone is more often a word of a sentence than a colour.
std::optional<CSSColorValue> colourOf(const QString &text)
{
    std::optional<CSSColorValue> color;
    // A hex colour is at most "#" and eight digits; longer texts skip the counting.
    if (text.size() <= 16) {
        bool parseHex = false;
        if (text.startsWith(u'#')) {
            parseHex = true;
        } else {
            const qsizetype letters = std::count_if(text.begin(), text.end(), isHexLetter);
            const qsizetype characters = HostPlatform::Text::graphemeCount(text);
            if (letters == 0)
                parseHex = false;
            else if (characters == 6 || characters == 8)
                parseHex = true;
            else if (letters < characters)
                parseHex = true;
            else
                {
                const QString lowered = text.toLower();
                parseHex = QSet<QChar>(lowered.cbegin(), lowered.cend()).size() == 1;
            }
        }
        if (parseHex)
            color = CSSColorValue::fromHex(text);
    }
    if (!color) {
        // Functional notation opens with its name; anything else is not worth a copy.
        const QStringView head = QStringView(text).left(3);
        if (head.compare(u"rgb", Qt::CaseInsensitive) == 0 || head.compare(u"hsl", Qt::CaseInsensitive) == 0)
            color = CSSColorValue::fromFunctional(text);
        else if (text.endsWith(u')'))
            color = CSSColorValue::fromColorFunction(text);
    }
    return color;
}

bool isObjectLine(QStringView line)
{
    const QByteArray bytes = line.toUtf8();
    const auto value = HostPlatform::JsonSerialization::read(QByteArrayView(bytes));
    return value && value->isObject();
}

// The next piece between line breaks from `from` on that is not empty, or a null view.
QStringView pieceFrom(QStringView text, qsizetype from)
{
    while (from < text.size() && isNewline(text[from].unicode()))
        ++from;
    qsizetype end = from;
    while (end < text.size() && !isNewline(text[end].unicode()))
        ++end;
    return from < text.size() ? text.sliced(from, end - from) : QStringView();
}

// Moves `at` past the next piece from `at` on that is "---" between blanks, found by
// searching for its dashes rather than reading each piece; false when there is none.
bool skipPastMarker(QStringView text, qsizetype &at)
{
    for (qsizetype dash = text.indexOf(u'-', at); dash >= 0; dash = text.indexOf(u'-', dash + 1)) {
        if (dash + 2 >= text.size() || text[dash + 1] != u'-' || text[dash + 2] != u'-')
            continue;
        qsizetype start = dash;
        while (start > at && !isNewline(text[start - 1].unicode()))
            --start;
        qsizetype end = dash + 3;
        while (end < text.size() && !isNewline(text[end].unicode()))
            ++end;
        if (trimmedSpacesAndTabs(text.sliced(start, end - start)) == u"---") {
            at = end;
            return true;
        }
        dash = end;
    }
    at = text.size();
    return false;
}

} // namespace

bool matches(QStringView text, const QString &pattern, bool caseInsensitive)
{
    // A pattern that does not compile matches nothing: the platform's text search
    // would use the same engine and refuse it too.
    const auto expression = PasteFormat::regex(pattern, caseInsensitive);
    return expression && expression->firstMatch(text).has_value();
}

QList<QStringView> classificationLines(QStringView trimmedText)
{
    QList<QStringView> lines;
    qsizetype pieces = 0;
    forEachPiece(trimmedText, [&](QStringView piece) {
        if (++pieces > kClassificationLineLimit)
            return false;
        const QStringView content = trimmedSpacesAndTabs(piece);
        if (!content.isEmpty() && !content.startsWith(u'#'))
            lines.append(piece);
        return true;
    });
    return lines;
}

std::expected<PasteReport, PasteError> pastedJWTReport(const QString &text, const QDateTime &now)
{
    QString token = text.sliced(JWTFeature::bearerPrefixLength(text));
    if (auto joined = OCRRepair::joinWrappedToken(token))
        token = *joined;
    return jwtReport(token, now);
}

std::optional<CSSColorValue> cssColor(const QString &text)
{
    return colourOf(text);
}

bool isMarkdownDocument(QStringView text)
{
    if (text.startsWith(u'{') || text.startsWith(u'['))
        return false;
    // The first line decides for key-value text before the cues read the whole of it. A text
    // that opens with a "---" marker is a YAML stream or Markdown under front matter: the
    // line after the next marker tells them apart (the marker itself, under a key line, would
    // read as a heading's underline), else the first line after the opening one.
    qsizetype at = 0;
    const auto nextLine = [&] {
        // The next line that is not a comment, or a null view at the end.
        for (QStringView piece = pieceFrom(text, at); !piece.isNull(); piece = pieceFrom(text, at)) {
            at = piece.data() - text.data() + piece.size();
            if (!trimmedSpacesAndTabs(piece).startsWith(u'#'))
                return piece;
        }
        return QStringView();
    };
    const auto isMarker = [](QStringView piece) { return trimmedSpacesAndTabs(piece) == u"---"; };
    QStringView first = nextLine();
    if (!first.isNull() && isMarker(first)) {
        // Comments are passed over. Once the first line after the opening marker is known,
        // only the closing marker matters: it is searched for, not read line by line.
        QStringView afterOpening;
        bool closed = false;
        for (QStringView piece = pieceFrom(text, at); !piece.isNull() && !closed && afterOpening.isNull();
             piece = pieceFrom(text, at)) {
            at = piece.data() - text.data() + piece.size();
            if (isMarker(piece))
                closed = true;
            else if (!trimmedSpacesAndTabs(piece).startsWith(u'#'))
                afterOpening = piece;
        }
        if (!closed && !afterOpening.isNull())
            closed = skipPastMarker(text, at);
        first = closed ? nextLine() : afterOpening;
    }
    if (matches(first, uR"(^\s*(?:- )?[A-Za-z_][\w.-]*+\s*[:=])"_s))
        return false;
    return looksLikeMarkdown(text);
}

std::optional<PasteReport> csvReport(const QString &text)
{
    // The first lines rule out nearly every paste of another kind before the whole text is
    // searched or read.
    if (csvHeadRulesOut(text))
        return std::nullopt;
    // The delimiters the detection tries.
    if (!text.contains(u',') && !text.contains(u'\t') && !text.contains(u';'))
        return std::nullopt;
    if (!text.contains(u'\n'))
        return std::nullopt;
    return csvSectionsIfTable(text);
}

bool isUnixTimestamp(QStringView text)
{
    if (!matches(text, uR"(^(\d{10}|\d{13}|\d{16}|\d{19})(\.\d+)?$)"_s))
        return false;
    const auto stamp = DesktopWorkspace::readUnixTime(text);
    if (!stamp)
        return false;
    const double seconds = stamp->seconds();
    return seconds >= 631152000.0 && seconds <= 4102444800.0;
}

bool isLogfmtLine(QStringView line)
{
    static const QSet<QString> logKeys = {u"level"_s, u"lvl"_s,  u"severity"_s,  u"msg"_s,    u"message"_s,
                                          u"ts"_s,    u"time"_s, u"timestamp"_s, u"caller"_s, u"err"_s,
                                          u"error"_s, u"status"_s, u"duration"_s};
    if (!line.contains(u'='))
        return false; // every pair has one
    const auto pair = PasteFormat::regex(uR"((?:^|\s)([A-Za-z_][\w.\-]*)=(?:"[^"]*"|[^\s"=]*)(?=\s|$))"_s, false);
    if (!pair)
        return false;
    const QList<HostPlatform::RegexMatch> found = pair->allMatches(line);
    if (found.size() < 2)
        return false;
    for (const auto &match : found)
        if (logKeys.contains(match.captured(line, 1).toString().toLower()))
            return true;
    return false;
}

bool isJSONLogLine(QStringView line)
{
    if (!line.startsWith(u'{') || !line.endsWith(u'}'))
        return false;
    const QByteArray bytes = line.toUtf8();
    const auto value = HostPlatform::JsonSerialization::read(QByteArrayView(bytes));
    if (!value || !value->isObject())
        return false;
    for (const auto &member : value->toObject()) {
        const QString key = member.key.toLower();
        if (key == u"level" || key == u"severity" || key == u"msg" || key == u"message")
            return true;
    }
    return false;
}

bool looksLikeCode(QStringView text)
{
    const QStringView head = text.left(kCodeScanLimit);
    return matches(head, uR"((?m)^\s*(?:export\s+(?:default\s+)?)?(?:async\s+)?function\s*[A-Za-z_$][\w$]*\s*\([^\n]*\)\s*\{)"_s)
           || matches(head, uR"((?m)^\s*(?:export\s+)?(?:const|let|var)\s+[A-Za-z_$][\w$]*\s*=\s*(?:async\s+)?(?:\([^\n]*\)|[A-Za-z_$][\w$]*)\s*=>)"_s);
}

bool isJSONLines(QStringView text)
{
    QList<QStringView> lines;
    forEachPiece(text, [&](QStringView line) {
        lines.append(line);
        return lines.size() < 5;
    });
    if (lines.size() < 2)
        return false;
    return std::all_of(lines.begin(), lines.end(), isObjectLine);
}

bool hasControlCharacters(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            return true;
    }
    return false;
}

} // namespace WorkspaceFeature::PasteAnalyzer
