/*
 * Turns a pasted curl command into what the curl tool shows: name/value rows with decoded tokens,
 * a body preview and generated programs. readCommand comes first for pasted text and either fills
 * the request and URL or sets the error, after which nothing more is built. buildCurlParsed then
 * derives rows, preview and code from that one request, running the passes over a large body side
 * by side and waiting for each result before reading it. The fetch and Python writers collect
 * notes on what their program cannot carry while they build it, and those notes are added to the
 * finished text.
 */
#include "Engines/Curl/QelCurlTool.h"

#include "Engines/Encoding/QelBytes.h"
#include "Engines/Curl/QelCurlBody.h"
#include "Engines/Curl/QelCurlBodyCode.h"
#include "Engines/Curl/QelCodeLines_p.h"
#include "Engines/Curl/QelCurlInspection.h"
#include "Engines/Time/QelDates.h"

#include "Engines/Curl/CurlBodyFormatter.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/URLComponents.h"

#include <QDateTime>
#include <QStringDecoder>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

std::optional<QelJSON> decodeBase64URLJSON(QStringView segment)
{
    // Each step can fail on its own: the Base64, the UTF-8 check and the JSON parse. A caller sees
    // the same empty result for all three, so a value that only resembles a token is no error.
    const std::optional<QByteArray> bytes = decodeBase64Lenient(segment);
    // A stateless decoder never reports invalid input (it substitutes U+FFFD), so the
    // bytes are checked themselves, and parsed as they are instead of through UTF-16.
    if (!bytes || !bytes->isValidUtf8())
        return std::nullopt;
    // This is a view into bytes, not a copy, so bytes has to stay alive until the parse is done.
    QByteArrayView text = *bytes;
    if (text.startsWith("\xEF\xBB\xBF")) // a byte-order mark is not part of the text
        text = text.sliced(3);
    auto parsed = QelJSON::parseUtf8(text);
    if (!parsed)
        return std::nullopt;
    return std::move(*parsed);
}

QString indentedJSONText(const QelJSON &value, int blanks)
{
    // A negative count adds no blanks. With blanks = 4, the members of a top-level object start
    // after 6 blanks: the 4 given here plus one two-blank indent.
    QString text;
    QelJSON::write(value, text, QStringView(u"  "), QString(qMax(0, blanks), u' '));
    return text;
}

namespace QelCurlRows {

namespace {

// A member's text: a string as is, anything else as compact JSON.
std::optional<QString> memberText(const QelJSON &object, QStringView key)
{
    // An empty optional means there is no such member, which callers can tell from a member
    // holding an empty string.
    const std::optional<QelJSON> value = QelJSON::valueForKey(object, key);
    if (!value)
        return std::nullopt;
    return value->isString() ? value->toString() : value->toJSONText();
}

// The match is exact and case-sensitive. It looks at the name only; makeClaim also requires a
// number.
bool isTimeClaim(QStringView key)
{
    return key == u"iat" || key == u"exp" || key == u"nbf" || key == u"auth_time";
}

} // namespace

QString expiryText(double milliseconds)
{
    // The sign only chooses between "expires in" and "ago"; the units come from the absolute
    // value. An infinite distance is caught below, before it could reach the integer cast.
    const double seconds = std::abs(milliseconds) / 1000;
    // Beyond whole minutes in 64 bits (or not finite) the distance is only "a long time".
    if (!std::isfinite(seconds) || seconds / 60 >= 9.2e18)
        return milliseconds > 0 ? u"expires in a very long time"_s : u"expired a very long time ago"_s;
    // Only the two largest units are shown and the rest is cut off, not rounded. 90,000,000 ms is
    // 90,000 s: days = 1 and hours = 25 % 24 = 1, giving "1d 1h". 125,000 ms is 125 s, giving "2m
    // 5s".
    const qint64 whole = qint64(seconds);
    const qint64 days = whole / 86400;
    const qint64 hours = (whole / 3600) % 24;
    const qint64 minutes = (whole / 60) % 60;
    const qint64 secs = qint64(std::fmod(seconds, 60));
    QString text;
    if (days >= 1)
        text = QString::number(days) + u"d "_s + QString::number(hours) + u'h';
    else if (hours >= 1)
        text = QString::number(hours) + u"h "_s + QString::number(minutes) + u'm';
    else
        text = QString::number(minutes) + u"m "_s + QString::number(secs) + u's';
    return milliseconds > 0 ? u"expires in "_s + text : u"expired "_s + text + u" ago"_s;
}

QelCurlClaim makeClaim(int id, const QString &key, const QelJSON &value)
{
    QelCurlClaim claim;
    claim.id = id;
    claim.key = key;
    claim.value = value.isString() ? value.toString() : value.toJSONText();
    // A time claim written as a string, such as "exp": "soon", stays an ordinary claim without a
    // date.
    claim.isTime = isTimeClaim(key) && value.isNumber();
    if (claim.isTime) {
        const double seconds = value.toNumber();
        // The limit keeps seconds * 1000 below 1e17, well inside qint64, so the cast is defined. A
        // number beyond it is still marked as a time but gets no hint.
        if (std::isfinite(seconds) && std::abs(seconds) < 1e14) {
            const QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000));
            claim.hint = makeDateFormatter(u"d MMM, HH:mm:ss", u"", u"en_GB").format(date);
        }
    }
    return claim;
}

QelCurlRow makeRow(int id, const QString &key, const QString &value, double nowSeconds)
{
    QelCurlRow row{id, key, value, std::nullopt};
    // "eyJ" is how Base64 writes {" followed by a letter, the usual start of a token header. The
    // pattern below requires it, so this cheap test spares ordinary values both regular
    // expressions.
    if (!value.contains(u"eyJ"))
        return row;
    // The whole value has to be a token, with an optional "Bearer" in any letter case; a token
    // inside a longer text is not picked up. The third segment may be empty or absent.
    static const HostPlatform::Regex token(uR"(^(?:(?i:Bearer)\s+)?(eyJ[\w-]*\.[\w-]*(?:\.[\w-]*)?)$)");
    static const HostPlatform::Regex bearer(uR"(^(?i:Bearer)\s+)");
    if (!token.matchesWhole(value))
        return row;
    QString raw = value;
    if (const auto prefix = bearer.firstMatch(value))
        raw = value.sliced(prefix->whole.end);
    // The pattern admits one or two dots, so there are two or three pieces. Only the header and
    // payload are decoded; the signature is neither read nor verified.
    const QStringList pieces = raw.split(u'.');
    if (pieces.size() < 2)
        return row;
    // Both segments must hold JSON, otherwise the row is returned as plain text with no token.
    const std::optional<QelJSON> header = decodeBase64URLJSON(pieces[0]);
    const std::optional<QelJSON> payload = decodeBase64URLJSON(pieces[1]);
    if (!header || !payload)
        return row;

    QelCurlToken found;
    found.raw = raw;
    found.payload = *payload;
    found.algorithm = memberText(*header, u"alg").value_or(QString());
    // Infinity stands for "no expiry": the comparison with the current time further down is then
    // false, so such a token does not count as expired.
    double expMs = std::numeric_limits<double>::infinity();
    const std::optional<QelJSON> exp = QelJSON::valueForKey(*payload, u"exp");
    if (exp && exp->isNumber()) {
        expMs = exp->toNumber() * 1000;
        // Token times are in seconds and expiryText takes milliseconds. With exp = 1000 and now =
        // 875 the distance is 125,000 ms, shown as "expires in 2m 5s".
        found.expiry = expiryText(expMs - nowSeconds * 1000);
    } else {
        found.expiry = u"no expiry"_s;
    }
    found.expired = nowSeconds * 1000 > expMs;
    QStringList items = {u"JWT"_s, found.algorithm, found.expiry};
    if (const auto subject = memberText(*payload, u"sub"))
        items.append(u"sub "_s + *subject);
    // A header without "alg" leaves an empty item; removing it avoids two separators in a row in
    // the summary.
    items.removeAll(QString());
    found.summary = items.join(u" · "_s);
    const bool bearerPrefix = value.startsWith(u"bearer ", Qt::CaseInsensitive);
    // Five leading and six trailing characters stay readable. The qMin calls keep first() and
    // last() within range, since the pattern accepts tokens as short as four characters.
    found.shown = (bearerPrefix ? u"Bearer "_s : QString()) + raw.first(qMin<qsizetype>(5, raw.size())) + u"••••"_s
        + raw.last(qMin<qsizetype>(6, raw.size()));
    // A payload may be JSON without being an object, an array for instance; the token is then kept
    // with no claims. Claim ids are positions in payload order.
    if (payload->isObject()) {
        int position = 0;
        for (const QelJSON::Member &member : payload->members())
            found.claims.append(makeClaim(position++, member.key, member.value));
    }
    row.token = std::move(found);
    return row;
}

// Each id is the row's index in the list, so ids are unique within one list but repeat between
// lists. Duplicate names stay separate rows.
QList<QelCurlRow> makeRows(const QList<QelCurlPair> &pairs, double nowSeconds)
{
    QList<QelCurlRow> rows;
    rows.reserve(pairs.size());
    for (const QelCurlPair &pair : pairs)
        rows.append(makeRow(int(rows.size()), pair.first, pair.second, nowSeconds));
    return rows;
}

} // namespace QelCurlRows

namespace {

// Collects the cookies of every Cookie header, whatever its letter case, into one list, so row ids
// run on across repeated headers.
QList<QelCurlRow> cookieRows(const QelCurlRequest &request, double nowSeconds)
{
    QList<QelCurlPair> pairs;
    for (const QelCurlPair &header : request.headers) {
        if (header.first.toLower() != u"cookie")
            continue;
        for (QStringView piece : QStringView(header.second).split(u';')) {
            const QString part = HostPlatform::Text::trimmedSpacesAndTabs(piece).toString();
            // Only the first "=" separates name from value, so "t=ab==" keeps the value "ab==". In
            // "a=1; b; =x" the piece "b" gets an empty value and "=x" is dropped for having no
            // name.
            const qsizetype equals = part.indexOf(u'=');
            const QString name = equals < 0 ? part : part.first(equals);
            if (name.isEmpty())
                continue;
            const QString value = equals < 0 ? QString() : part.sliced(equals + 1);
            // A value whose percent-encoding does not decode is shown as written instead of being
            // lost.
            pairs.append({name, HostPlatform::removingPercentEncoding(value).value_or(value)});
        }
    }
    return QelCurlRows::makeRows(pairs, nowSeconds);
}

// Reads parsed.bodyPreviewJSON to tell a JSON body from a form, so the preview must be finished
// before this is called. Multipart items and bodies read from files are handled before that test
// and do not depend on it.
QList<QelCurlRow> formRows(const QelCurlParsed &parsed, double nowSeconds)
{
    QList<QelCurlPair> pairs;
    if (parsed.request.isMultipart) {
        // An item splits at its first "=", so "file=@a.png" becomes the name "file" and the value
        // "@a.png". An item without one becomes a name with an empty value.
        for (const QString &item : parsed.request.data) {
            const qsizetype equals = item.indexOf(u'=');
            pairs.append(equals < 0 ? QelCurlPair{item, QString()} : QelCurlPair{item.first(equals), item.sliced(equals + 1)});
        }
    } else if (const QelCurlBody body = QelCurlBody::read(parsed.request); body.readsFiles()) {
        // A file curl reads and encodes is its field's value: the file is named, not read.
        for (const QelCurlBody::Piece &piece : body.pieces) {
            // The text of an encoded file piece is the field name plus one closing character,
            // which chopped(1) removes. A file piece that is not encoded, or has no name, adds no
            // row.
            if (piece.file && piece.encode && !piece.text.isEmpty())
                pairs.append({piece.text.chopped(1), u"(the content of "_s + *piece.file + u", URL-encoded)"_s});
            else if (!piece.file && piece.text.contains(u'='))
                pairs += QelURLParts::parseQuery(piece.text);
        }
    } else if (!parsed.bodyPreviewJSON) {
        // A body with a JSON preview gets no form rows, even if one of its strings contains "=".
        // Other text without any "=" is not a form either.
        const QString body = parsed.request.body();
        if (body.contains(u'='))
            pairs = QelURLParts::parseQuery(body);
    }
    return QelCurlRows::makeRows(pairs, nowSeconds);
}

// A header object laid out as the JSON writer lays one out after `open`, each value an
// expression: its members on lines of their own after `indent`, a comma after all but the
// last, and the closing brace two blanks back; "{}" when there are none.
void addObjectBlock(QelCodeLines &lines, const QString &open, const QList<QelCurlCode::Header> &headers,
                    QelCurlCode::Style style, const QString &indent)
{
    // indent must hold at least two characters, because the closing brace is placed at
    // indent.size() - 2. The block ends in a comma in both branches, as further arguments may
    // follow it.
    if (headers.isEmpty()) {
        lines.add(open + u"{},"_s);
        return;
    }
    lines.add(open + u'{');
    for (qsizetype i = 0; i < headers.size(); ++i)
        lines.add(indent + QelCurlCode::quote(headers[i].name, style) + u": "_s
                  + QelCurlCode::valueExpression(headers[i], style) + (i + 1 < headers.size() ? u","_s : QString()));
    lines.add(indent.first(indent.size() - 2) + u"},"_s);
}

// Writes the fetch program: preamble, call, headers, optional body, then the reading of the
// response. The notes of the URL, the body and the joined headers are gathered in one list, so
// joinRepeated has to run before that list is added to the text.
QString fetchOutput(const QelCurlRequest &request)
{
    const QelCurlBody body = QelCurlBody::read(request);
    const QelCurlBodyCode::Written written = QelCurlBodyCode::javaScript(body);
    const std::optional<QelCurlBodyCode::Written> query = QelCurlCode::queryFromFiles(request, QelCurlCode::Target::fetch);
    QStringList notes = whatwgURLNotes(request.url, u"fetch()") + written.notes;
    const QList<QelCurlCode::Header> headers =
        QelCurlCode::joinRepeated(QelCurlCode::parts(request, false), u"fetch()", notes);
    QelCodeLines lines(body.text.size());
    // The header helpers go into a copy, so that written keeps just the body's own parts; its
    // value is still needed for the body line below.
    QelCurlBodyCode::Written preamble = written;
    preamble.before += QelCurlCode::javaScriptHelpers(headers);
    addBodyPreamble(lines, preamble, query);
    // A query built from files is a code expression and goes in unquoted; without one the URL is a
    // quoted literal.
    lines.add(u"const res = await fetch("_s + (query ? query->value : QelCurlCode::quote(request.url, QelCurlCode::Style::javaScript))
              + u", {"_s);
    lines.add(u"  method: "_s + QelCurlCode::quote(request.method, QelCurlCode::Style::javaScript) + u',');
    addObjectBlock(lines, u"  headers: "_s, headers, QelCurlCode::Style::javaScript, u"    "_s);
    // An empty value means there is no body, and the option is left out altogether. Otherwise the
    // value is appended to the line in place, since a body may be very large and joining strings
    // would copy it again.
    if (!written.value.isEmpty()) {
        QString &line = lines.line();
        line += u"  body: "_s;
        HostPlatform::appendLong(line, written.value);
        line += u',';
    }
    lines.add(u"});"_s);
    lines.add(u"const data = await res.json();"_s);
    return withCurlNotes(withCurlNotes(lines.take(), notes, u"//"), curlFetchNotes(request), u"//");
}

// Writes the same request for the requests library, following the order of fetchOutput. The main
// difference is the URL, whose query may be moved into a separate params argument.
QString pythonOutput(const QelCurlRequest &request, const QelURLParts &url)
{
    static const QStringList shortcuts = {u"get"_s, u"post"_s, u"put"_s, u"patch"_s, u"delete"_s, u"head"_s, u"options"_s};
    // The lowercase form serves the shortcut lookup and the function name: GET becomes
    // requests.get(. A method outside the list, such as PURGE, is passed as the first argument of
    // requests.request( instead.
    const QString lower = request.method.toLower();
    const QelCurlBody body = QelCurlBody::read(request);
    const QelCurlBodyCode::Written written = QelCurlBodyCode::python(body);
    const std::optional<QelCurlBodyCode::Written> query = QelCurlCode::queryFromFiles(request, QelCurlCode::Target::python);
    QStringList notes = written.notes + requestsURLNotes(request.url, u"requests");
    const QList<QelCurlCode::Header> headers =
        QelCurlCode::joinRepeated(QelCurlCode::parts(request, false), u"requests", notes);
    QelCodeLines lines(2 * body.text.size());
    addPythonPreamble(lines, written, query);
    lines.add(u"res = "_s
              + (shortcuts.contains(lower) ? u"requests."_s + lower + u'('
                                           : u"requests.request("_s + QelCurlCode::quote(request.method, QelCurlCode::Style::python) + u','));
    // The query is split off only when it does not come from files and requests would send it as
    // written. Then "/p?a=1" is written as "/p" with the query in params; otherwise the whole URL
    // stays one literal, which keeps its query untouched.
    const bool params = !query && pythonSendsQueryAsWritten(request.url);
    if (query)
        lines.add(u"    "_s + query->value + u',');
    else
        lines.add(u"    "_s + QelCurlCode::quote(params ? url.origin + url.pathname : request.url, QelCurlCode::Style::python)
                  + u',');
    if (params && !url.query.isEmpty())
        addPythonParams(lines, url.query, u"      "_s, false);
    addObjectBlock(lines, u"    headers="_s, headers, QelCurlCode::Style::python, u"      "_s);
    if (!written.value.isEmpty()) {
        QString &line = lines.line();
        line += u"    "_s;
        HostPlatform::appendLong(line, written.value);
        line += u',';
    }
    lines.add(u")"_s);
    lines.add(u"data = res.json()"_s);
    return withCurlNotes(lines.take(), notes, u"#");
}

} // namespace

QString curlFormatName(int format)
{
    switch (format) {
    case fetchFormat: return u"fetch"_s;
    case pythonFormat: return u"Python"_s;
    case httpieFormat: return u"HTTPie"_s;
    default: return u"Parsed"_s;
    }
}

// Only the Python writer uses url. The notes from curlCodeNotes are not part of this text;
// buildCurlParsed adds them afterwards.
QString curlOutputCode(const QelCurlRequest &request, const QelURLParts &url, int format)
{
    switch (format) {
    case fetchFormat: return fetchOutput(request);
    case pythonFormat: return pythonOutput(request, url);
    case httpieFormat: return QelCurlCode::httpieProgram(request, QelCurlCode::parts(request, false), {});
    default: return {};
    }
}

// From this many UTF-16 units a body's passes run on threads of their own.
constexpr qsizetype largeBody = 1 << 20;

namespace {

// The request, its URL and where a second command starts; false with the error set when the
// text holds no command that reads.
bool readCommand(QStringView text, QelCurlParsed &parsed)
{
    // Blank text fails with an error that is present but empty, so callers can tell it from a
    // command that is wrong.
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(text).isEmpty()) {
        parsed.error = QString();
        return false;
    }
    // Two commands pasted one under the other are two requests: the first is read, and the
    // status says where the next begins rather than merging its options into the first.
    if (const auto next = QelCurlParser::nextCommandStart(text)) {
        // The offset refers to the whole text, so the line is worked out before the cut. With the
        // next command at offset 40, units 0 to 39 are parsed.
        parsed.secondCommandLine = QelCurlParser::lineAndColumn(text, *next).first;
        text = text.first(*next);
    }
    auto request = QelCurlParser::parse(text);
    if (!request) {
        parsed.error = request.error().message;
        parsed.failure = request.error();
        return false;
    }
    parsed.url = QelURLParts::parse(request->url);
    if (!parsed.url) {
        parsed.error = u"Invalid URL"_s;
        return false;
    }
    // The request is stored only once its URL has parsed too, so a failed read leaves
    // parsed.request empty.
    parsed.request = std::move(*request);
    return true;
}

} // namespace

QString curlTargetCode(const QelCurlParsed &parsed, QelCurlCode::Target target, bool envSecrets)
{
    if (parsed.error || !parsed.url)
        return {};
    // Python and HTTPie programs take "#" comments; the other targets take "//". The wrong sign
    // would turn the notes into code.
    const bool hashComments = target == QelCurlCode::Target::python || target == QelCurlCode::Target::httpie;
    return withCurlNotes(QelCurlCode::generate(target, parsed.request, *parsed.url, envSecrets),
                         curlCodeNotes(parsed.request, parsed.secondCommandLine), hashComments ? u"#" : u"//");
}

std::expected<QString, QString> curlTargetCode(QStringView text, QelCurlCode::Target target,
                                               const std::optional<QelCurlMask> &mask)
{
    QelCurlParsed parsed;
    if (!readCommand(text, parsed)) {
        // readCommand sets an error on each path that returns false, so reading it here is valid.
        // The empty error of a blank text is replaced by a message that can be shown.
        return std::unexpected(parsed.error->isEmpty() ? u"Command should start with curl"_s : *parsed.error);
    }
    if (mask) {
        for (QelCurlPair &header : parsed.request.headers)
            header.second = mask->value(header.first, header.second);
        // The query exists twice, as pairs in parsed.url and as text inside request.url. The
        // generator is given both and may write from either, so both go through the mask.
        for (QelCurlPair &pair : parsed.url->query)
            pair.second = mask->value(pair.first, pair.second);
        parsed.request.url = mask->url(parsed.request.url);
    }
    return curlTargetCode(parsed, target, false);
}

// Builds everything the tool shows of one command. The two background pieces hold references to
// parsed and body and write different members, bodyPreviewJSON and fetchCode. Neither member may
// be read here before the matching wait(), and the request and URL must not change while the
// pieces run.
QelCurlParsed buildCurlParsed(QStringView text, int format, double nowSeconds)
{
    QelCurlParsed parsed;
    if (!readCommand(text, parsed))
        return parsed;
    parsed.query = QelCurlRows::makeRows(parsed.url->query, nowSeconds);
    parsed.headers = QelCurlRows::makeRows(parsed.request.headers, nowSeconds);
    const QString body = parsed.request.body();
    // The preview and the programs written from the body's text each take a pass over a
    // large body of their own, so they are written side by side. Laying the body's text out
    // tells plain JSON, which needs no second check for its preview; where that layout
    // keeps every token as it stands it is the preview itself.
    const bool large = body.size() >= largeBody;
    if (!body.isEmpty())
        parsed.bodyJSON = QelCurlJSONBody::read(body);
    const bool plainJSON = parsed.bodyJSON && parsed.bodyJSON->plain();
    // When the layout already is the preview, it is stored before the pieces start, and no thread
    // is asked for work that would return at once.
    const bool sharedPreview = parsed.bodyJSON && parsed.bodyJSON->asWritten();
    if (sharedPreview)
        parsed.bodyPreviewJSON = parsed.bodyJSON->text();
    HostPlatform::BackgroundPiece preview(
        [&] {
            if (sharedPreview)
                return;
            if (plainJSON)
                parsed.bodyPreviewJSON = CurlFeature::CurlBodyFormatter::layoutJSON(body);
            else if (!body.isEmpty())
                parsed.bodyPreviewJSON = CurlFeature::CurlBodyFormatter::format(body);
        },
        large && !sharedPreview);
    HostPlatform::BackgroundPiece fetchCode(
        [&] { parsed.fetchCode = curlOutputCode(parsed.request, *parsed.url, fetchFormat); },
        // The parsed view writes no program of its own to go beside the fetch text.
        large && format != fetchFormat && format != parsedFormat);
    parsed.cookies = cookieRows(parsed.request, nowSeconds);
    // The auth rows are derived from the query, header and cookie rows, so those three lists must
    // be filled first.
    parsed.auth = QelCurlInspection::authRows(parsed.query, parsed.headers, parsed.cookies);
    // In the fetch format the chosen code is the fetch text itself, so it is awaited and copied,
    // not written twice. For the other formats the chosen program is written here while the fetch
    // text may still be in progress.
    if (format == fetchFormat) {
        fetchCode.wait();
        parsed.code = parsed.fetchCode;
    } else {
        parsed.code = curlOutputCode(parsed.request, *parsed.url, format);
        fetchCode.wait();
    }
    // What the program cannot carry of the paste is said at its top.
    const QStringList notes = curlCodeNotes(parsed.request, parsed.secondCommandLine);
    // The notes are added after the copy above. Were fetchCode given its notes before being copied
    // into code, the next step would add them to code a second time.
    parsed.fetchCode = withCurlNotes(parsed.fetchCode, notes, u"//");
    // The parsed view has no program, and its code must stay empty and not become a block of
    // notes.
    if (!parsed.code.isEmpty())
        parsed.code = withCurlNotes(parsed.code, notes, format == fetchFormat ? u"//" : u"#");
    // formRows looks at bodyPreviewJSON, so the preview has to be complete by now.
    preview.wait();
    parsed.form = formRows(parsed, nowSeconds);
    return parsed;
}

} // namespace DesktopWorkspace
