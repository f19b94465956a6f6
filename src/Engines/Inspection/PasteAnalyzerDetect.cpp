#include "Engines/Inspection/PasteAnalyzer.h"

#include "Engines/Inspection/CSVInspector.h"
#include "Engines/Inspection/HTTPMessageInspector.h"
#include "Engines/Inspection/IPCIDRInspector.h"
#include "Engines/Inspection/MarkdownDocument.h"
#include "Engines/Inspection/OCRRepair.h"
#include "Engines/Inspection/PasteFormat.h"
#include "Engines/JWT/JWTVerdict.h"
#include "Engines/Time/UnixTime.h"
#include "Engines/Inspection/PasteXML.h"
#include "Engines/Inspection/RegexPasteReport.h"

#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogStackTrace.h"

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/TextPieces.h"

#include <QSet>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

constexpr qsizetype kClassificationLineLimit = 500;
constexpr qsizetype kAddressByteLimit = 64;
constexpr qsizetype kCodeScanLimit = 32'000;
constexpr qsizetype kUnitsPerSearchPiece = qsizetype(1) << 20;
// From this length on a text is searched for a stack trace while it is read as YAML.
constexpr qsizetype kTraceBesideYAMLUnits = qsizetype(1) << 20;

// LF, VT, FF, CR, NEL, LS and PS; a CR LF pair is one break.
bool isNewline(char16_t unit)
{
    return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

// Calls `visit` with each non-empty piece between line breaks until it returns false.
template <typename Visit>
void forEachPiece(QStringView text, Visit visit)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isNewline(text.at(i).unicode()))
            continue;
        if (i > start && !visit(text.sliced(start, i - start)))
            return;
        start = i + 1;
    }
}

// A first line such as "2024-05-01 10:00:00,123 INFO  [main] App - Started" or
// "2024-05-01T10:00:00.5Z [worker-1] WARN retrying".
bool startsWithTimestampedLevel(QStringView text)
{
    if (text.size() < 20 || !text.front().isDigit())
        return false;
    return matches(text,
                   uR"(^\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}:\d{2}(?:[.,]\d+)?(?:Z|[+-]\d{2}:?\d{2})?\s+)"
                   uR"((?:\[[^\]\r\n]*\]\s+)?(?:TRACE|DEBUG|INFO|NOTICE|WARNING|WARN|ERROR|FATAL|CRITICAL|SEVERE)\b)"_s,
                   true);
}

using HostPlatform::Text::trimmedSpacesAndTabs;

bool isHexLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// The colour step: which texts get the hex parse (digits alone never do, a word made
// only of the letters a to f only when it repeats one letter), then functional notation.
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
    }
    return color;
}

std::optional<ParsedJSON> strictJSON(QStringView text)
{
    const QByteArray bytes = HostPlatform::TextPieces::toUtf8(text);
    auto value = HostPlatform::JsonSerialization::read(QByteArrayView(bytes));
    if (!value)
        return std::nullopt;
    return ParsedJSON{std::move(*value), bytes.size()};
}

bool isObjectLine(QStringView line)
{
    const QByteArray bytes = line.toUtf8();
    const auto value = HostPlatform::JsonSerialization::read(QByteArrayView(bytes));
    return value && value->isObject();
}

// Whether `found(at)` holds at some place `at` of `unit` in `text`. A long text is searched
// in pieces side by side, each stopping once any piece has found one: a paste of another
// kind holds the unit on most lines and what is looked for nowhere.
template <typename Found>
bool anyUnitWhere(QStringView text, char16_t unit, const Found &found)
{
    const qsizetype pieces = HostPlatform::pieceCount(text.size(), kUnitsPerSearchPiece);
    std::atomic<bool> any = false;
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        const QStringView upToEnd = text.first(text.size() * (k + 1) / pieces);
        qsizetype looked = 0;
        for (qsizetype at = upToEnd.indexOf(QChar(unit), text.size() * k / pieces); at >= 0;
             at = upToEnd.indexOf(QChar(unit), at + 1)) {
            if (found(at)) {
                any = true;
                return;
            }
            if (++looked % 4096 == 0 && any)
                return;
        }
    });
    return any;
}

// Whether `part` ends at `end` (one past its last unit) in `text`.
bool endsAt(QStringView text, qsizetype end, QStringView part)
{
    return end >= part.size() && text.sliced(end - part.size(), part.size()) == part;
}

// Qt's search for a short part walks a long text unit by unit; a search for the part's
// last unit goes many units at a time, and most texts hold that unit rarely.
bool containsPart(QStringView text, QStringView part)
{
    return anyUnitWhere(text, part.back().unicode(), [&](qsizetype at) { return endsAt(text, at + 1, part); });
}

// "openapi:" or "swagger:", and "paths:", somewhere in the text: a look along its colons
// instead of a search of the whole text for each, the unit before a colon ruling out
// nearly all of them.
bool hasOpenAPIKeys(QStringView text)
{
    const auto version = [&](qsizetype colon) {
        const QChar before = colon > 0 ? text[colon - 1] : QChar();
        return (before == u'i' && endsAt(text, colon, u"openapi")) || (before == u'r' && endsAt(text, colon, u"swagger"));
    };
    const auto paths = [&](qsizetype colon) { return colon > 0 && text[colon - 1] == u's' && endsAt(text, colon, u"paths"); };
    return anyUnitWhere(text, u':', version) && anyUnitWhere(text, u':', paths);
}

} // namespace

namespace {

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

// "[text](target)" at the start, the text on one line: the first ']' is read with a
// search, where the expression walked a long array of strings to its end and back.
bool startsWithMarkdownLink(QStringView text)
{
    if (!text.startsWith(u'['))
        return false;
    const qsizetype close = text.indexOf(u']', 1);
    if (close < 2 || close + 1 >= text.size() || text[close + 1] != u'(' || text.first(close).contains(u'\n'))
        return false;
    const qsizetype end = text.indexOf(u')', close + 2);
    return end > close + 2;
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

PasteReport detect(const QString &text, const QDateTime &now)
{
    return detect(text, trimmed(text), now);
}

PasteReport detect(const QString &text, const QString &t, const QDateTime &now)
{
    // A PEM block, which Home opens in the certificate or PEM inspector.
    if (auto pem = pemReport(t, now))
        return std::move(*pem);
    // 1. HTTP message
    if (looksLikeHTTPMessage(t)) {
        if (auto http = httpMessageReport(t))
            return std::move(*http);
    }
    // 2. One log line (or a paste that starts like one)
    if (LogFeature::LogParser::looksLikeLogLine(t))
        return logsReport(t, now);
    // 3. Markdown document
    if (isMarkdownDocument(t))
        return markdownReport(t);
    // 4. OAuth callback
    if (auto callback = oauthCallbackReport(t, false))
        return std::move(*callback);
    // 5. Address
    if (t.size() <= kAddressByteLimit && HostPlatform::Text::utf8Length(t) <= kAddressByteLimit) {
        if (auto address = ipCIDRReport(t))
            return std::move(*address);
    }
    // 6. Regular expression
    if (looksLikeRegex(t)) {
        if (auto regex = regexPasteReport(t))
            return std::move(*regex);
    }
    // 7. Colour
    if (const auto color = colourOf(t))
        return colorReport(*color);
    // 8. curl
    if (matches(t, uR"(^curl\s)"_s, true)) {
        if (auto curl = curlReport(t, now))
            return std::move(*curl);
    }
    // 9. JWT, after an authorization prefix and line wrapping are undone; its segments
    // are between dots
    if (auto jwt = t.contains(u'.') ? pastedJWTReport(t, now) : std::unexpected(PasteError{QString()}))
        return std::move(*jwt);
    // 10. Timestamped log line
    if (LogFeature::LogParser::hasTimestampLevelPrefix(t))
        return logsReport(t, now);
    // 11. Bracketed text ends the run whatever it holds
    if (t.startsWith(u'[') || t.startsWith(u'{')) {
        if (startsWithMarkdownLink(t))
            return markdownReport(t);
        if (auto parsed = strictJSON(t); parsed && (parsed->value.isArray() || parsed->value.isObject()))
            return jsonReport(t, now, std::move(*parsed));
        if (isJSONLines(t))
            return logsReport(t, now);
        return jsonReport(t, now);
    }
    // 12. CSV, from the text as received. A log whose lines start with a date, a time and a
    // level word is no table, however its commas line up: Java's and Python's default
    // layouts write the milliseconds after a comma ("10:00:00,123 INFO").
    if (startsWithTimestampedLevel(t))
        return logsReport(t, now);
    if (auto csv = csvReport(text))
        return std::move(*csv);
    // 13. XML
    if (auto xml = PasteXML::report(t))
        return std::move(*xml);
    // 14. OpenAPI
    // A long paste of another kind holds neither key, and the search for them is far
    // faster than the expressions.
    if (hasOpenAPIKeys(t) && matches(t, uR"((?m)^(openapi|swagger):)"_s) && matches(t, uR"((?m)^paths:)"_s)) {
        if (auto openAPI = openAPIReport(t))
            return std::move(*openAPI);
    }
    // 15. URL
    // The cheap containment tests below only skip texts the pattern cannot match.
    if (containsPart(t, u"://") && matches(t, uR"(^[a-z][a-z0-9+.-]*://\S+$)"_s, true)) {
        if (auto url = urlReport(t, now))
            return std::move(*url);
    }
    // 16. UUID
    if (matches(t, uR"(^[0-9a-f]{8}-?[0-9a-f]{4}-?[0-9a-f]{4}-?[0-9a-f]{4}-?[0-9a-f]{12}$)"_s, true)) {
        if (auto uuid = uuidReport(t, now))
            return std::move(*uuid);
    }
    // 17. Timestamp
    if (isUnixTimestamp(t)
        || matches(t, uR"(^\d{4}-\d{2}-\d{2}([T ]\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}:?\d{2})?)?$)"_s)) {
        if (auto timestamp = timestampReport(t, now))
            return std::move(*timestamp);
    }
    // 18. Cron: the builder's own guard is the test
    if (auto cron = cronReport(t, now))
        return std::move(*cron);
    // 19. Base64 of readable text
    // The pattern admits only ASCII, so code units count characters here.
    if (t.size() >= 12 && matches(t, uR"(^[A-Za-z0-9+/_-]+={0,2}$)"_s)) {
        if (const auto decoded = decodeBase64Text(t); decoded && !decoded->isEmpty() && !hasControlCharacters(*decoded))
            return base64Report(t, *decoded);
    }
    // 20. Proportions of lines
    const QList<QStringView> lines = classificationLines(t);
    if (!lines.isEmpty()) {
        const double n = double(lines.size());
        if (lines.size() >= 2) {
            const auto logfmt = std::count_if(lines.begin(), lines.end(), isLogfmtLine);
            if (double(logfmt) / n >= 0.6)
                return logsReport(t, now);
        }
        const QString assignment = uR"(^\s*(export\s+)?([A-Za-z_][A-Za-z0-9_.]*)\s*=\s*(.*)$)"_s;
        const auto assignments =
            std::count_if(lines.begin(), lines.end(),
                          [&](QStringView line) { return line.contains(u'=') && matches(line, assignment); });
        if (double(assignments) / n >= 0.7)
            return envReport(t, now);

        const QString levelWord = uR"(^\s*\[?(?:FATAL|CRITICAL|ERROR|ERR|WARN|WARNING|INFO|DEBUG|TRACE)\]?[\s:|\-]+)"_s;
        const auto levelLines = std::count_if(lines.begin(), lines.end(), [&](QStringView line) {
            return matches(line, levelWord, true) || LogFeature::LogParser::looksLikeLogLine(line)
                   || isJSONLogLine(line);
        });
        if (levelLines >= 2 && double(levelLines) / n >= 0.5)
            return logsReport(t, now);
    }
    // A stack trace of two frames at least, and one for every two lines; then 21. YAML.
    // Both read the whole text: a long one is searched for the trace while it is read as
    // YAML, and the trace still comes first.
    if (lines.size() >= 3) {
        const qsizetype frames = std::max<qsizetype>(2, (lines.size() + 1) / 2);
        bool trace = false;
        const bool beside = t.size() >= kTraceBesideYAMLUnits;
        HostPlatform::BackgroundPiece traceSearch([&] { trace = LogFeature::LogStackTrace::hasFrames(t, frames); }, beside);
        std::optional<PasteReport> yaml;
        if (beside)
            yaml = yamlLooksLike(t);
        traceSearch.wait();
        if (trace)
            return logsReport(t, now);
        if (!beside)
            yaml = yamlLooksLike(t);
        if (yaml)
            return std::move(*yaml);
    } else if (auto yaml = yamlLooksLike(t)) {
        return std::move(*yaml);
    }
    // 22. Markdown
    if (looksLikeMarkdown(t))
        return markdownReport(t);
    // 23. Code
    if (looksLikeCode(t)) {
        if (auto code = report(t, PasteKind::code, now))
            return std::move(*code);
    }
    // 24. Text
    return textReport(t);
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
    if (!text.contains(u',') && !text.contains(u'\t'))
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
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size() && lines.size() < 5; ++i) {
        if (i < text.size() && !isNewline(text.at(i).unicode()))
            continue;
        if (i > start)
            lines.append(text.sliced(start, i - start));
        start = i + 1;
    }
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
