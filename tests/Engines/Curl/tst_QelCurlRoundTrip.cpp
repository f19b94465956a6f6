// Each program the curl tool and the paste card write sends the request curl sends: an echo
// server here receives what curl itself sends for the command and what the written program
// sends (Python requests, Node's fetch and axios, HTTPie, where each is installed), and the two
// are compared byte for byte: method, target, every value of each header the command sets in
// curl's order, and the body (a multipart body part by part, its boundary aside). Where a
// client cannot send what curl sends (fetch() and requests keep one value per header name), the
// program must say so at its top. Besides a table of commands, a seeded generator mixes the
// options whose bytes are easy to lose: JSON numbers past 2^53 and exponents, repeated headers
// and query keys, bytes beyond ASCII and bytes no text holds, binary files.

#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Paste/PasteConversion.h"
#include "Engines/Curl/QelCurlInspection.h"
#include "Engines/Curl/QelCurlTool.h"

#include "HostPlatform/NodeRuntime.h"
#include "Support/EchoServer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
using EchoServing::EchoServer;
using EchoServing::Received;
using EchoServing::receivedFrom;

namespace {

constexpr int waitMs = 30'000;
// Commands the generator writes, each run through every program.
constexpr int generatedCount = 24;

// The body as the comparison sees it: a multipart body as its parts (name, file name, type and
// content, one line each), any other as its bytes. A part's file name counts only where curl
// gives one.
QByteArray comparable(const Received &request, const std::optional<Received> &reference = std::nullopt)
{
    const QByteArray type = request.header("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/") || at < 0)
        return request.body;
    QByteArray boundary = type.sliced(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.sliced(1, boundary.size() - 2);
    QByteArray out;
    const QByteArray referenceBody = reference ? comparable(*reference) : QByteArray();
    const QByteArray mark = "--" + boundary;
    QList<QByteArray> parts;
    for (qsizetype from = request.body.indexOf(mark); from >= 0;) {
        const qsizetype next = request.body.indexOf(mark, from + mark.size());
        if (next < 0)
            break;
        // Each part runs from the line break after its boundary to the one before the next.
        parts.append(request.body.sliced(from + mark.size() + 2, next - from - mark.size() - 4));
        from = next;
    }
    for (const QByteArray &part : std::as_const(parts)) {
        const qsizetype split = part.indexOf("\r\n\r\n");
        const QByteArray head = part.first(split);
        QByteArray name, fileName, partType;
        for (const QByteArray &line : head.split('\n')) {
            const QByteArray lower = line.trimmed().toLower();
            if (lower.startsWith("content-type:"))
                partType = line.trimmed().sliced(13).trimmed();
            if (!lower.startsWith("content-disposition:"))
                continue;
            for (QByteArray field : line.trimmed().split(';')) {
                field = field.trimmed();
                if (field.startsWith("name="))
                    name = field.sliced(5);
                else if (field.startsWith("filename="))
                    fileName = field.sliced(9);
            }
        }
        out += name + ' ' + fileName + ' ' + partType + ' ' + part.sliced(split + 4).toHex() + '\n';
    }
    if (reference) {
        // A file name the reference lacks (fetch names a typed field "blob") is no difference.
        QList<QByteArray> ours = out.split('\n');
        const QList<QByteArray> theirs = referenceBody.split('\n');
        for (qsizetype i = 0; i < ours.size() && i < theirs.size(); ++i) {
            const QList<QByteArray> a = ours[i].split(' ');
            const QList<QByteArray> b = theirs[i].split(' ');
            if (a.size() == 4 && b.size() == 4 && b[1].isEmpty()) {
                // A text field sent as a Blob to keep its line breaks is typed as bytes.
                const bool blobField = a[1] == "\"blob\"" && a[2] == "application/octet-stream" && b[2].isEmpty();
                ours[i] = a[0] + "  " + (blobField ? QByteArray() : a[2]) + ' ' + a[3];
            }
        }
        out = ours.join('\n');
    }
    return out;
}

// A request target with the hex digits of its escapes in upper case.
QByteArray upperEscapes(QByteArray target)
{
    for (qsizetype i = target.indexOf('%'); i >= 0 && i + 2 < target.size(); i = target.indexOf('%', i + 1)) {
        target[i + 1] = char(QChar::toUpper(char16_t(target[i + 1])));
        target[i + 2] = char(QChar::toUpper(char16_t(target[i + 2])));
    }
    return target;
}
// Every byte but ASCII letters, digits, "-._~" and `safe` escaped, as urllib's quote does.
QByteArray quoted(const QByteArray &bytes, QByteArrayView safe)
{
    QByteArray out;
    for (const char c : bytes) {
        if (std::isalnum(uchar(c)) || QByteArrayView("-._~").contains(c) || safe.contains(c))
            out += c;
        else
            out += '%' + QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0');
    }
    return out;
}

// A request target as a WHATWG URL reader (fetch(), Node) sends it: characters past ASCII,
// quotes, < and > escaped, and ` { } in the path, ' in the query.
QByteArray whatwgEscaped(const QByteArray &target)
{
    QByteArray out;
    bool query = false;
    for (const char c : target) {
        query = query || c == '?';
        const bool escaped = uchar(c) >= 0x80 || QByteArrayView("\"<>").contains(c)
            || (query ? c == '\'' : QByteArrayView("`{}").contains(c));
        out += escaped ? '%' + QByteArray::number(uchar(c), 16).toUpper() : QByteArray(1, c);
    }
    return out;
}

// A request target as requests sends it for one it is given (its requote_uri): escapes of
// letters, digits and -._~ as those characters, every byte a URL does not hold as it stands
// escaped; where a "%" starts an escape of no hex digits, every "%" escaped again.
QByteArray requoted(const QByteArray &target)
{
    const auto alnum = [](char c) { return std::isalnum(uchar(c)) != 0; };
    QByteArray unquoted;
    for (qsizetype i = 0; i < target.size(); ++i) {
        if (target[i] == '%' && i + 2 < target.size() && alnum(target[i + 1]) && alnum(target[i + 2])) {
            if (!std::isxdigit(uchar(target[i + 1])) || !std::isxdigit(uchar(target[i + 2])))
                return quoted(target, "!#$&'()*+,/:;=?@[]~");
            const char c = QByteArray::fromHex(target.sliced(i + 1, 2)).front();
            if (alnum(c) || QByteArrayView("-._~").contains(c)) {
                unquoted += c;
                i += 2;
                continue;
            }
        }
        unquoted += target[i];
    }
    return quoted(unquoted, "!#$%&'()*+,/:;=?@[]~");
}

QByteArray mediaType(const Received &request)
{
    const QByteArray type = request.header("content-type");
    const qsizetype semicolon = type.indexOf(';');
    return (semicolon < 0 ? type : type.first(semicolon)).trimmed().toLower();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

bool pythonHasRequests()
{
    static const bool has = [] {
        QProcess process;
        process.start(u"python3"_s, {u"-c"_s, u"import requests"_s});
        return process.waitForFinished(waitMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }();
    return has;
}

// Debian's node-axios, which a program's node_modules here points at.
constexpr QStringView debianNodeModules = u"/usr/share/nodejs";

enum class Runner { python, node, axios, httpie };

bool axiosBefore13()
{
    QFile file(debianNodeModules.toString() + u"/axios/package.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    const qsizetype at = text.indexOf("\"version\"");
    const QList<QByteArray> quoted = text.sliced(std::max<qsizetype>(at, 0)).split('"');
    const QList<QByteArray> version = quoted.value(3).split('.');
    return version.size() >= 2 && (version[0].toInt() < 1 || (version[0].toInt() == 1 && version[1].toInt() < 3));
}

// Where the program comes from: the curl tool's output formats and Code tab, the paste card's
// conversions and its Code tab (the report's fetch() section).
enum class Source { format, codeTab, cardConversion, cardCodeTab };

// The paste card's text for a command; a refusal's message when the card has none.
QString cardCode(const QString &command, Source source, const QString &conversion)
{
    using namespace WorkspaceFeature;
    if (source == Source::cardCodeTab) {
        const auto report = PasteAnalyzer::curlReport(command, QDateTime::currentDateTimeUtc());
        if (!report)
            return report.error().message;
        for (const PasteSection &section : report->sections) {
            if (section.title == u"fetch()"_s)
                return std::get<PasteSection::Text>(section.content).text;
        }
        return u"no fetch() section"_s;
    }
    PasteReport report;
    report.label = u"curl"_s;
    for (const PasteConversion &entry : PasteConversion::conversions(report, command)) {
        if (entry.id == conversion) {
            const PasteConversion::Result made = entry.make();
            return made ? *made : made.error().message;
        }
    }
    return u"no conversion "_s + conversion;
}

// A seeded walk over the options whose bytes a program can lose, each command one mix of a
// method, a query, headers, cookies, credentials and a body. ORIGIN stands for the echo server.
QList<std::pair<QByteArray, QString>> generatedCommands(int count)
{
    const QStringList methods = {{}, {}, u"-X PUT"_s, u"-X DELETE"_s, u"-X POST"_s};
    const QStringList queries = {{}, {}, u"?page=2"_s, u"?tag=a&tag=b"_s, u"?x=1&y=two%20words"_s, u"?q=a+b&k=%7E~"_s};
    const QStringList headers = {
        u"-H 'X-A: 1' -H 'X-A: 2'"_s,
        u"-H 'X-Case: 1' -H 'x-case: 2'"_s,
        u"-H 'X-Emoji: \U0001F389 party'"_s,
        u"-H 'X-Latin: caf\u00E9 cr\u00E8me'"_s,
        u"-H $'X-Raw: a\\xff\\x80z'"_s,
        u"-H 'Accept: text/plain'"_s,
        u"-H 'X-Eq: =start' -H 'X-At: @start'"_s,
        u"-H \"X-Quote: it's\""_s,
        u"-H 'Cookie: h=1' -H 'Cookie: g=2'"_s,
        u"-H 'X-Empty;'"_s,
    };
    const QStringList cookies = {{}, {}, {}, u"-b 'a=b'"_s, u"-b 'a=b; c=d'"_s, u"-b cookies.txt"_s};
    const QStringList credentials = {{}, {}, u"-u 'alice:p@ss:w rd'"_s};
    const QStringList json = {
        u"{\"order_id\":9007199254740993}"_s,
        u"{\"n\":12345678901234567890,\"price\":2.50,\"e\":1e3,\"name\":\"\u00E9\",\"u\":\"\\u00e9\"}"_s,
        u"[1E+2, -0.0, 1.0e-7, 123456789012345678901234567890]"_s,
        u" {\"a\": [true, null]} "_s,
    };
    const QStringList bodies = {
        {},
        u"-d 'a=1&b=two words'"_s,
        u"-H 'Content-Type: application/json' -d 'JSON'"_s,
        u"--json 'JSON'"_s,
        u"--data-binary @body.bin"_s,
        u"-d 'x=1' --data-binary @body.bin"_s,
        u"--data-urlencode 'q=a b&c~*' --data-urlencode 'n@body.bin'"_s,
        u"--data-raw $'a=\\xff\\xfe&b=\\xc3\\xa9'"_s,
        u"-d @crlf.txt -d 'and=more'"_s,
        u"-F 'file=@upload.txt' -F 'title=Q1 \u00E9'"_s,
        u"--form-string 'msg=@notafile' --form-string 'eq==x'"_s,
        u"-G -d tag=a -d tag=b"_s,
        u"-d $'caf\\xc3\\xa9=\\xff' --json '{\"k\":1}'"_s,
    };
    // Each body, header, query and cookie comes in turn, so that a few dozen commands hold
    // every one; what goes with it is drawn.
    QRandomGenerator random(159);
    const auto pick = [&random](const QStringList &list) { return list[random.bounded(int(list.size()))]; };
    const auto nth = [](const QStringList &list, int k) { return list[k % list.size()]; };
    QList<std::pair<QByteArray, QString>> commands;
    for (int k = 0; k < count; ++k) {
        QStringList words = {u"curl 'ORIGIN/g"_s + QString::number(k) + nth(queries, k) + u'\'', pick(methods),
                             nth(headers, k)};
        if (random.bounded(2) == 1)
            words.append(pick(headers));
        words += {nth(cookies, k), pick(credentials), QString(nth(bodies, k)).replace(u"JSON"_s, nth(json, int(k / bodies.size()) * 2 + int(k % bodies.size())))};
        words.removeAll(QString());
        commands.append({"generated " + QByteArray::number(k), words.join(u' ')});
    }
    return commands;
}

// The cookie the file cookies.txt holds, which curl alone reads.
constexpr QByteArrayView fileCookie = "sid=abc";

// The values of each header in the order received, by lower-cased name; a Cookie line of the
// file's cookies aside, which the programs say they do not send.
QHash<QByteArray, QList<QByteArray>> headerValues(const Received &request)
{
    QHash<QByteArray, QList<QByteArray>> values;
    for (const auto &[name, value] : request.headers) {
        if (!(name == "cookie" && value == fileCookie))
            values[name].append(value);
    }
    return values;
}

// The names of the headers the command sets, lower-cased, in curl's order.
QList<QByteArray> commandHeaderNames(const QString &command)
{
    QList<QByteArray> names;
    const auto request = QelCurlParser::parse(command);
    if (!request)
        return names;
    for (const QelCurlPair &header : request->headers) {
        const QByteArray name = header.first.toLower().toUtf8();
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

// The comments at a program's top, which say what it cannot send as curl does.
QString notesOf(const QString &code)
{
    QStringList notes;
    for (const QString &line : code.split(u'\n')) {
        if (!line.startsWith(u"// "_s) && !line.startsWith(u"# "_s))
            break;
        notes.append(line);
    }
    return notes.join(u'\n');
}

// The text a client that takes header values as text sends for curl's bytes: each byte that
// is no UTF-8 as U+FFFD.
QByteArray asText(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).toUtf8();
}

// The bytes of every string literal on a line of a Go, Swift or Rust program, and of each
// Data([0x..]) of bytes, in order: "...", `...` (Go), #"..."# (Swift), r#"..."# and b"..."
// (Rust), with the escapes of all three.
QList<QByteArray> literalsOn(QStringView line)
{
    QList<QByteArray> found;
    for (qsizetype at = 0; at < line.size();) {
        const QStringView rest = line.sliced(at);
        if (rest.startsWith(u"Data([")) {
            QByteArray bytes;
            const qsizetype end = rest.indexOf(u"])");
            for (const QStringView item : rest.sliced(6, end - 6).split(u", "))
                bytes += char(item.toString().toUInt(nullptr, 16));
            found.append(bytes);
            at += end + 2;
            continue;
        }
        qsizetype hashes = 0;
        qsizetype open = rest.startsWith(u"r#") || rest.startsWith(u"r\"") ? 1 : 0;
        while (open + hashes < rest.size() && rest[open + hashes] == u'#')
            ++hashes;
        if ((hashes > 0 || open > 0) && open + hashes < rest.size() && rest[open + hashes] == u'"') {
            const QString close = u'"' + QString(hashes, u'#');
            const qsizetype from = open + hashes + 1;
            const qsizetype end = rest.indexOf(close, from);
            found.append(rest.sliced(from, end - from).toUtf8());
            at += end + close.size();
            continue;
        }
        if (rest.startsWith(u'`')) {
            const qsizetype end = rest.indexOf(u'`', 1);
            found.append(rest.sliced(1, end - 1).toUtf8());
            at += end + 1;
            continue;
        }
        const bool bytes = rest.startsWith(u"b\"");
        if (!bytes && !rest.startsWith(u'"')) {
            ++at;
            continue;
        }
        QByteArray value;
        qsizetype i = bytes ? 2 : 1;
        for (; i < rest.size() && rest[i] != u'"'; ++i) {
            if (rest[i] != u'\\') {
                const qsizetype units = rest[i].isHighSurrogate() && i + 1 < rest.size() ? 2 : 1;
                value += rest.sliced(i, units).toUtf8();
                i += units - 1;
                continue;
            }
            const QChar e = rest[++i];
            const auto unicode = [&](qsizetype digits) {
                const char32_t scalar = rest.sliced(i + 1, digits).toUInt(nullptr, 16);
                value += QString::fromUcs4(&scalar, 1).toUtf8();
                i += digits;
            };
            if (e == u'n') value += '\n';
            else if (e == u't') value += '\t';
            else if (e == u'r') value += '\r';
            else if (e == u'0') value += '\0';
            else if (e == u'x') { value += char(rest.sliced(i + 1, 2).toString().toUInt(nullptr, 16)); i += 2; }
            else if (e == u'u' && rest[i + 1] == u'{') { const qsizetype end = rest.indexOf(u'}', i); ++i; unicode(end - i - 1); ++i; }
            else if (e == u'u') unicode(4);
            else if (e == u'U') unicode(8);
            else value += rest.sliced(i, 1).toUtf8();
        }
        found.append(value);
        at += i + 1;
    }
    return found;
}

// What a Go, Swift or Rust program sends, read from its text: method, URL, headers and body.
struct WrittenRequest
{
    QByteArray method;
    QByteArray url;
    QList<std::pair<QByteArray, QByteArray>> headers; // names lower-cased
    QByteArray body;
};

WrittenRequest readProgram(const QString &code, QelCurlCode::Target target)
{
    using Target = QelCurlCode::Target;
    WrittenRequest written;
    for (const QString &raw : code.split(u'\n')) {
        const QString line = raw.trimmed();
        const QList<QByteArray> literals = literalsOn(line);
        const auto joined = [&](qsizetype from, qsizetype count) {
            QByteArray value;
            for (qsizetype k = from; k < from + count; ++k)
                value += literals[k];
            return value;
        };
        if (target == Target::go && line.startsWith(u"req, err := http.NewRequest(")) {
            written.method = literals[0];
            written.url = literals[1];
        } else if (target == Target::go && line.startsWith(u"req.Header.Add(")) {
            written.headers.append({literals[0].toLower(), joined(1, literals.size() - 1)});
        } else if (target == Target::go && line.startsWith(u"body := strings.NewReader(")) {
            written.body = joined(0, literals.size());
        } else if (target == Target::swift && line.startsWith(u"var request = URLRequest(")) {
            written.url = literals[0];
        } else if (target == Target::swift && line.startsWith(u"request.httpMethod = ")) {
            written.method = literals[0];
        } else if (target == Target::swift && line.startsWith(u"request.addValue(")) {
            written.headers.append({literals.back().toLower(), joined(0, literals.size() - 1)});
        } else if (target == Target::swift && line.startsWith(u"request.httpBody = ")) {
            written.body = joined(0, literals.size());
        } else if (target == Target::rust && line.startsWith(u".request(")) {
            written.method = line.section(u"Method::"_s, 1).section(u',', 0, 0).toUtf8();
            if (written.method.startsWith("from_bytes("))
                written.method = literals[0];
            written.url = literals.back();
        } else if (target == Target::rust && line.startsWith(u".header(")) {
            written.headers.append({literals[0].toLower(), joined(1, literals.size() - 1)});
        } else if (target == Target::rust && line.startsWith(u".body(")) {
            written.body = joined(0, literals.size());
        }
    }
    return written;
}

} // namespace

class TestQelCurlRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeFile(m_dir.filePath(u"upload.txt"_s), "quarterly numbers\nline two\n");
        writeFile(m_dir.filePath(u"body.json"_s), "{\r\n  \"name\": \"widget\",\n  \"qty\": 3\n}\n");
        writeFile(m_dir.filePath(u"note.txt"_s), "caf\xC3\xA9 & more!*'()\n");
        writeFile(m_dir.filePath(u"body.bin"_s), QByteArray("a\xff\x00 b\r\n\x80~*", 11));
        writeFile(m_dir.filePath(u"crlf.txt"_s), QByteArray("l1\r\nl2 \xc3\xa9\n\x00tail\n", 15));
        writeFile(m_dir.filePath(u"cookies.txt"_s), "# Netscape HTTP Cookie File\n"
                                                    "127.0.0.1\tFALSE\t/\tFALSE\t0\t"
                                                        + fileCookie.toByteArray().replace('=', '\t') + '\n');
        // axios comes from Debian's node-axios; its own modules sit beside it.
        if (QFileInfo::exists(debianNodeModules.toString() + u"/axios/package.json"_s))
            QVERIFY(QFile::link(debianNodeModules.toString(), m_dir.filePath(u"node_modules"_s)));
    }

    void sameRequest_data()
    {
        QTest::addColumn<QString>("command"); // ORIGIN stands for the echo server
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("format");      // a curl tool output format or Code tab target
        QTest::addColumn<QString>("conversion"); // the card's conversion id
        QTest::addColumn<int>("runner");
        const QList<std::pair<QByteArray, QString>> commands = {
            {"multipart", u"curl ORIGIN/upload -F 'file=@upload.txt' -F 'title=Quarterly report' "
                          u"-F 'meta={\"v\":1,\"tags\":[\"a\"]};type=application/json'"_s},
            {"data from a file", u"curl ORIGIN/items -d @body.json"_s},
            {"binary data from a file", u"curl ORIGIN/raw --data-binary @body.json -H 'Content-Type: application/json'"_s},
            {"urlencoded", u"curl ORIGIN/search --data-urlencode 'q=hello world & more' --data-urlencode 'lang=fr=ça' -d page=2"_s},
            {"urlencoded from a file", u"curl ORIGIN/note --data-urlencode 'note@note.txt'"_s},
            {"form pieces", u"curl ORIGIN/form -d a=1 -d 'b=two words'"_s},
            {"json", u"curl -X PUT ORIGIN/json -H 'Content-Type: application/json' -d '{\"a\":[1,2],\"b\":null}'"_s},
            // curl sends a JSON text given with -d and no type as a form: so must the programs.
            {"json text without a type", u"curl ORIGIN/untyped -d '{\"a\":1,\"b\":[true]}'"_s},
            {"json option", u"curl ORIGIN/typed --json '{\"a\":1}' --json '{\"b\":2}' -H 'Accept: text/plain'"_s},
            // A JSON text goes as it is written: no number rounded to a double, no spelling changed.
            {"json numbers", u"curl ORIGIN/order -H 'Content-Type: application/json' "
                             u"-d '{\"order_id\":9007199254740993,\"n\":12345678901234567890,\"p\":2.50,\"e\":1e3,\"s\":\"\u00E9\"}'"_s},
            {"repeated headers and query keys", u"curl -G ORIGIN/r -d tag=a -d tag=b -H 'X-A: 1' -H 'X-A: 2'"_s},
            {"bytes beyond ASCII", u"curl ORIGIN/b -H 'X-Emoji: \U0001F389' --data-raw $'a=\\xff'"_s},
            {"form string with an at sign", u"curl ORIGIN/fs --form-string 'msg=@notafile'"_s},
            {"URL beyond ASCII", u"curl 'ORIGIN/caf\u00E9/x?q=caf\u00E9&y=\"<a>\"'"_s},
            {"binary file", u"curl ORIGIN/bin --data-binary @body.bin"_s},
            {"basic and quotes", u"curl ORIGIN/auth?x=1 -u 'alice:s3cr:et' -H \"X-Trace: \\\"abc\\\" it's\""_s},
            {"method as written", u"curl -X patch ORIGIN/m -d a=1"_s},
            {"upload", u"curl -T upload.txt ORIGIN/put/"_s},
            {"upload to a named path", u"curl ORIGIN/put/kept.txt?v=1 --upload-file upload.txt"_s},
            {"url query", u"curl 'ORIGIN/s?x=1' --url-query 'q=a b&c' --url-query '+pre=a.b' --url-query 'plain words'"_s},
            // curl reads the file as the request goes and adds its bytes encoded: name=content,
            // or the content alone; "+" keeps the text as written, an "@" after "=" is text.
            {"url query from a file", u"curl 'ORIGIN/q?x=1#top' --url-query 'n@note.txt'"_s},
            {"url query of a file's content alone", u"curl ORIGIN/q --url-query '@note.txt'"_s},
            {"url query forms around a file", u"curl ORIGIN/q --url-query =a.b --url-query 'k=v w' --url-query 'm@upload.txt' "
                                              u"--url-query '+raw=%20x' --url-query '+n@note.txt' --url-query 'e=@note.txt' "
                                              u"--url-query @note.txt"_s},
            {"url query from a file with a body from one", u"curl ORIGIN/q -d @body.json --url-query 'n@note.txt'"_s},
            {"GET with data", u"curl -X GET ORIGIN/g -d q=1"_s},
            {"empty header", u"curl ORIGIN/e -H 'X-Empty;' -H 'X-Full: 1'"_s},
            {"file name", u"curl ORIGIN/f -F 'file=@upload.txt;filename=renamed.bin'"_s},
            {"field from a file", u"curl ORIGIN/m -F 'msg=<upload.txt' -F 'n=1'"_s},
            {"cookie file", u"curl -b cookies.txt ORIGIN/c"_s},
        };
        const QList<std::tuple<const char *, Source, int, QString, Runner>> targets = {
            {"Python", Source::format, pythonFormat, {}, Runner::python},
            {"fetch", Source::format, fetchFormat, {}, Runner::node},
            {"HTTPie", Source::format, httpieFormat, {}, Runner::httpie},
            {"Code tab Python", Source::codeTab, int(QelCurlCode::Target::python), {}, Runner::python},
            {"Code tab fetch", Source::codeTab, int(QelCurlCode::Target::fetch), {}, Runner::node},
            {"Code tab axios", Source::codeTab, int(QelCurlCode::Target::axios), {}, Runner::axios},
            {"Code tab HTTPie", Source::codeTab, int(QelCurlCode::Target::httpie), {}, Runner::httpie},
            {"card Python", Source::cardConversion, 0, u"python"_s, Runner::python},
            {"card fetch", Source::cardConversion, 0, u"fetch"_s, Runner::node},
            {"card HTTPie", Source::cardConversion, 0, u"httpie"_s, Runner::httpie},
            {"card Code tab", Source::cardCodeTab, 0, {}, Runner::node},
        };
        const auto add = [&](const QByteArray &name, const QString &command, bool cards) {
            for (const auto &[target, source, format, conversion, runner] : targets) {
                // The card's programs are the Code tab's, written by the same engine; so is the
                // HTTPie format, but for a --max-time.
                if (!cards && (source == Source::cardConversion || source == Source::cardCodeTab
                               || (source == Source::format && runner == Runner::httpie)))
                    continue;
                // The card's Code tab shows a credential as bullets, as its Headers do, so that
                // program is no request to send (tst_QelSecretCorpus holds it to that).
                if (source == Source::cardCodeTab && command.contains(u" -u "_s))
                    continue;
                // Python's requests, which HTTPie sends with too, upper-cases every method;
                // fetch() and axios send any method but the standard ones as written.
                if (command.contains(u"-X patch"_s) && runner != Runner::node)
                    continue;
                // fetch() sends no body with GET: its program says so (notes) and stops.
                if (command.contains(u"-X GET"_s) && runner == Runner::node)
                    continue;
                QTest::addRow("%s, %s", name.constData(), target) << command << int(source) << format << conversion
                                                                  << int(runner);
            }
        };
        for (const auto &[name, command] : commands)
            add(name, command, true);
        for (const auto &[name, command] : generatedCommands(generatedCount))
            add(name, command, false);
    }

    void sameRequest()
    {
        QFETCH(QString, command);
        QFETCH(int, source);
        QFETCH(int, format);
        QFETCH(QString, conversion);
        QFETCH(int, runner);

        QString program;
        QStringList arguments;
        QString file;
        switch (Runner(runner)) {
        case Runner::python:
            if (!pythonHasRequests())
                QSKIP("python3 with requests is not installed");
            program = u"python3"_s;
            file = u"program.py"_s;
            break;
        case Runner::node:
        case Runner::axios:
            program = HostPlatform::nodeProgram();
            if (QStandardPaths::findExecutable(program).isEmpty() && !QFileInfo(program).isExecutable())
                QSKIP("Node is not installed");
            if (Runner(runner) == Runner::axios && !QFileInfo::exists(m_dir.filePath(u"node_modules/axios"_s)))
                QSKIP("axios (Debian's node-axios) is not installed");
            // Debian 12's axios 1.2 predates the FormData of Node that the program builds (1.3).
            if (Runner(runner) == Runner::axios && (command.contains(u" -F "_s) || command.contains(u"--form-string"_s))
                && axiosBefore13())
                QSKIP("this axios cannot send a FormData of Node's (axios 1.3 can)");
            // Debian's modules are found beside axios where the link to them is kept.
            arguments.append(u"--preserve-symlinks"_s);
            file = u"program.mjs"_s;
            break;
        case Runner::httpie:
            if (QStandardPaths::findExecutable(u"http"_s).isEmpty())
                QSKIP("HTTPie (http) is not installed");
            program = u"bash"_s;
            file = u"program.sh"_s;
            break;
        }
        if (QStandardPaths::findExecutable(u"curl"_s).isEmpty())
            QSKIP("curl is not installed");

        EchoServer server;
        QVERIFY(server.listen());
        const QString sent = QString(command).replace(u"ORIGIN"_s, server.origin());
        // curl sends one command the same way for every program it is compared with.
        if (!m_fromCurl.contains(command)) {
            const std::optional<Received> fromCurl = send(server, u"bash"_s, {u"-c"_s, sent + u" -s -o /dev/null"_s});
            QVERIFY2(fromCurl, "curl sent nothing");
            m_fromCurl.insert(command, *fromCurl);
        }
        const Received fromCurl = m_fromCurl.value(command);

        const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
        QString code;
        switch (Source(source)) {
        case Source::format:
            code = buildCurlParsed(sent, format, now).code;
            break;
        case Source::codeTab: {
            QelCurlSettings settings;
            settings.text = sent;
            settings.codeTarget = format;
            settings.envSecrets = false;
            code = QelCurlInspection::code(buildCurlParsed(sent, 0, now), settings);
            break;
        }
        case Source::cardConversion:
        case Source::cardCodeTab:
            code = cardCode(sent, Source(source), conversion);
            break;
        }
        QVERIFY(!code.isEmpty());
        writeFile(m_dir.filePath(file), code.toUtf8());
        const std::optional<Received> fromProgram = send(server, program, arguments + QStringList{file});
        QVERIFY2(fromProgram, qPrintable(u"the program sent nothing:\n"_s + code));
        const QByteArray context = "\n" + sent.toUtf8() + "\n" + code.toUtf8();

        QVERIFY2(fromProgram->method == fromCurl.method, qPrintable(fromProgram->method + context));
        const QString notes = notesOf(code);
        // Python's requests, which HTTPie sends with too, rewrites a URL (requoted), which its
        // program says; the files of --url-query it encodes with upper-case escapes, where curl
        // writes lower-case ones: the same URL.
        // A WHATWG URL reader escapes the characters past ASCII and a few others, with upper-case
        // hex (where curl escapes a path's in lower case), which the program says.
        if (Runner(runner) == Runner::node || Runner(runner) == Runner::axios) {
            const QByteArray expected = whatwgEscaped(fromCurl.target);
            if (expected != fromCurl.target)
                QVERIFY2(notes.contains(u"of the URL"_s), context.constData());
            QVERIFY2(upperEscapes(fromProgram->target) == upperEscapes(expected) && (expected != fromCurl.target || fromProgram->target == fromCurl.target),
                     qPrintable(fromProgram->target + " / " + fromCurl.target + context));
        } else {
            QVERIFY2(upperEscapes(fromProgram->target) == upperEscapes(requoted(fromCurl.target)),
                     qPrintable(fromProgram->target + " / " + fromCurl.target + context));
            if (requoted(fromCurl.target) != fromCurl.target && !command.contains(u"--url-query"_s))
                QVERIFY2(notes.contains(u"of the URL"_s), context.constData());
        }
        QVERIFY2(mediaType(*fromProgram) == mediaType(fromCurl), qPrintable(mediaType(*fromProgram) + context));

        // Every header the command sets goes with each of its values, byte for byte, in curl's
        // order. fetch() and requests keep one value per name: their programs join the values
        // as HTTP reads a repeated header, and say so; HTTPie takes a value as text.
        // axios sends a repeated Cookie in one line, as Node does.
        const auto joins = [runner](const QByteArray &name) {
            return Runner(runner) == Runner::node || Runner(runner) == Runner::python
                || (Runner(runner) == Runner::axios && name == "cookie");
        };
        const QHash<QByteArray, QList<QByteArray>> ours = headerValues(*fromProgram);
        const QHash<QByteArray, QList<QByteArray>> theirs = headerValues(fromCurl);
        const QList<QByteArray> names = commandHeaderNames(sent);
        for (const QByteArray &name : names) {
            QList<QByteArray> expected = theirs.value(name);
            if (name == "content-type" && mediaType(fromCurl) == "multipart/form-data")
                continue;
            if (joins(name) && expected.size() > 1) {
                QVERIFY2(notes.contains(u"the header "_s, Qt::CaseInsensitive)
                             && notes.contains(u' ' + QString::fromUtf8(name) + u' ', Qt::CaseInsensitive),
                         qPrintable(name + context));
                expected = {expected.join(name == "cookie" ? "; " : ", ")};
            }
            if (Runner(runner) == Runner::httpie) {
                for (QByteArray &value : expected) {
                    if (asText(value) != value) {
                        QVERIFY2(notes.contains(u"the bytes of "_s), qPrintable(name + context));
                        value = asText(value);
                    }
                }
            }
            QVERIFY2(ours.value(name) == expected,
                     qPrintable(name + ": " + ours.value(name).join(" | ") + " / " + expected.join(" | ") + context));
        }
        // The order of the command's headers is curl's where the client keeps it: requests and
        // HTTPie put their own User-Agent and Accept first (HTTPie its Content-Type too), axios its
        // Content-Type and Accept.
        const QList<QByteArray> placed = Runner(runner) == Runner::axios    ? QList<QByteArray>{"content-type", "accept", "user-agent"}
                                       : Runner(runner) == Runner::httpie ? QList<QByteArray>{"content-type", "accept", "user-agent"}
                                                                          : QList<QByteArray>{"user-agent", "accept"};
        QList<QByteArray> orderSent, orderReceived;
        for (const auto &[name, value] : fromProgram->headers) {
            if (names.contains(name) && !placed.contains(name) && !orderReceived.contains(name))
                orderReceived.append(name);
        }
        for (const auto &[name, value] : fromCurl.headers) {
            if (names.contains(name) && !placed.contains(name) && !orderSent.contains(name) && orderReceived.contains(name)
                && !(name == "cookie" && value == fileCookie))
                orderSent.append(name);
        }
        QVERIFY2(orderReceived == orderSent, qPrintable(orderReceived.join(' ') + " / " + orderSent.join(' ') + context));
        // A cookie file is read by curl alone: the program says it sends none of its cookies.
        if (command.contains(u"-b cookies.txt"_s)) {
            QVERIFY2(notes.contains(u"this program sends none of them"_s), context.constData());
            QVERIFY(!ours.contains("cookie") || names.contains("cookie"));
        }
        const auto has = [](const Received &request, QByteArrayView name) {
            return std::any_of(request.headers.begin(), request.headers.end(),
                               [&](const auto &header) { return header.first == name; });
        };
        QCOMPARE(has(*fromProgram, "x-empty"), has(fromCurl, "x-empty"));
        QVERIFY2(comparable(*fromProgram, fromCurl) == comparable(fromCurl),
                 qPrintable(comparable(*fromProgram, fromCurl).toHex(' ') + "\n / " + comparable(fromCurl).toHex(' ')
                            + context));
    }

    // Go, Swift and Rust are not run here: their programs are read, their literals decoded as
    // each language reads them, and the request they write is held to what curl sends.
    void compiledProgramsByText_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("target");
        for (const auto &[name, command] : generatedCommands(generatedCount)) {
            for (const auto &[title, target] : {std::pair{"Go", QelCurlCode::Target::go},
                                                std::pair{"Swift", QelCurlCode::Target::swift},
                                                std::pair{"Rust", QelCurlCode::Target::rust}})
                QTest::addRow("%s, %s", name.constData(), title) << command << int(target);
        }
    }

    void compiledProgramsByText()
    {
        QFETCH(QString, command);
        QFETCH(int, target);
        if (QStandardPaths::findExecutable(u"curl"_s).isEmpty())
            QSKIP("curl is not installed");
        EchoServer server;
        QVERIFY(server.listen());
        const QString sent = QString(command).replace(u"ORIGIN"_s, server.origin());
        if (!m_fromCurl.contains(command)) {
            const std::optional<Received> fromCurl = send(server, u"bash"_s, {u"-c"_s, sent + u" -s -o /dev/null"_s});
            QVERIFY2(fromCurl, "curl sent nothing");
            m_fromCurl.insert(command, *fromCurl);
        }
        const Received fromCurl = m_fromCurl.value(command);
        QelCurlSettings settings;
        settings.text = sent;
        settings.codeTarget = target;
        settings.envSecrets = false;
        const QString code = QelCurlInspection::code(buildCurlParsed(sent, 0, 0), settings);
        const QString notes = notesOf(code);
        const QByteArray context = "\n" + sent.toUtf8() + "\n" + code.toUtf8();
        const WrittenRequest written = readProgram(code, QelCurlCode::Target(target));

        QVERIFY2(written.method == fromCurl.method, qPrintable(written.method + context));
        QVERIFY2(written.url == server.origin().toUtf8() + fromCurl.target, qPrintable(written.url + context));
        // URLSession keeps one value per header name, and takes a value as text.
        const bool swift = QelCurlCode::Target(target) == QelCurlCode::Target::swift;
        const QHash<QByteArray, QList<QByteArray>> theirs = headerValues(fromCurl);
        QHash<QByteArray, QList<QByteArray>> ours;
        for (const auto &[name, value] : written.headers)
            ours[name].append(value);
        for (const QByteArray &name : commandHeaderNames(sent)) {
            QList<QByteArray> expected = theirs.value(name);
            if (name == "content-type" && mediaType(fromCurl) == "multipart/form-data")
                continue;
            if (swift && expected.size() > 1) {
                QVERIFY2(notes.contains(u' ' + QString::fromUtf8(name) + u' ', Qt::CaseInsensitive), context.constData());
                expected = {expected.join(name == "cookie" ? "; " : ", ")};
            }
            for (QByteArray &value : expected) {
                if (swift && asText(value) != value) {
                    QVERIFY2(notes.contains(u"the bytes of "_s), context.constData());
                    value = asText(value);
                }
            }
            QVERIFY2(ours.value(name) == expected,
                     qPrintable(name + ": " + ours.value(name).join(" | ") + " / " + expected.join(" | ") + context));
        }
        // Where curl reads files or builds a form, these programs send the body as text and say so.
        if (command.contains(u" -F "_s) || command.contains(u"--form-string"_s) || command.contains(u"@body.bin"_s)
            || command.contains(u"@crlf.txt"_s)) {
            QVERIFY2(notes.contains(u"curl "_s), context.constData());
            return;
        }
        QVERIFY2(written.body == fromCurl.body, qPrintable(written.body.toHex(' ') + " / " + fromCurl.body.toHex(' ') + context));
    }

    // Every HTTPie script parses in bash, with secrets written out or read from the environment.
    void httpieScriptsParse_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("envSecrets");
        for (const auto &[name, command] : generatedCommands(generatedCount)) {
            QTest::addRow("%s", name.constData()) << command << false;
            QTest::addRow("%s, secrets from the environment", name.constData()) << command << true;
        }
    }

    void httpieScriptsParse()
    {
        QFETCH(QString, command);
        QFETCH(bool, envSecrets);
        if (QStandardPaths::findExecutable(u"bash"_s).isEmpty())
            QSKIP("bash is not installed");
        const QString sent = QString(command).replace(u"ORIGIN"_s, u"http://127.0.0.1:9"_s);
        QelCurlSettings settings;
        settings.text = sent;
        settings.codeTarget = int(QelCurlCode::Target::httpie);
        settings.envSecrets = envSecrets;
        const QelCurlParsed parsed = buildCurlParsed(sent, httpieFormat, 0);
        for (const QString &code : {QelCurlInspection::code(parsed, settings), parsed.code}) {
            QProcess bash;
            bash.setProcessChannelMode(QProcess::MergedChannels);
            bash.start(u"bash"_s, {u"-n"_s});
            QVERIFY(bash.waitForStarted());
            bash.write(code.toUtf8());
            bash.closeWriteChannel();
            QVERIFY(bash.waitForFinished(waitMs));
            QVERIFY2(bash.exitCode() == 0, qPrintable(bash.readAll() + "\n" + code));
        }
    }

    // With secrets from the environment, a program whose variable is unset stops and says what
    // the variable holds, sending nothing; set as it says, it sends curl's credential.
    void secretsFromEnvironment_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("runner");
        QTest::addRow("fetch") << int(QelCurlCode::Target::fetch) << int(Runner::node);
        QTest::addRow("Python") << int(QelCurlCode::Target::python) << int(Runner::python);
        QTest::addRow("HTTPie") << int(QelCurlCode::Target::httpie) << int(Runner::httpie);
    }
    void secretsFromEnvironment()
    {
        QFETCH(int, target);
        QFETCH(int, runner);
        QString program = u"bash"_s;
        QString file = u"secret.sh"_s;
        if (Runner(runner) == Runner::python) {
            if (!pythonHasRequests())
                QSKIP("python3 with requests is not installed");
            program = u"python3"_s;
            file = u"secret.py"_s;
        } else if (Runner(runner) == Runner::node) {
            program = HostPlatform::nodeProgram();
            if (QStandardPaths::findExecutable(program).isEmpty() && !QFileInfo(program).isExecutable())
                QSKIP("Node is not installed");
            file = u"secret.mjs"_s;
        } else if (QStandardPaths::findExecutable(u"http"_s).isEmpty()) {
            QSKIP("HTTPie (http) is not installed");
        }
        if (QStandardPaths::findExecutable(u"curl"_s).isEmpty())
            QSKIP("curl is not installed");
        EchoServer server;
        QVERIFY(server.listen());
        const QString command = u"curl "_s + server.origin() + u"/auth -u 'alice:s3cr:et'"_s;
        const std::optional<Received> fromCurl = send(server, u"bash"_s, {u"-c"_s, command + u" -s -o /dev/null"_s});
        QVERIFY(fromCurl);

        QelCurlSettings settings;
        settings.text = command;
        settings.codeTarget = target;
        settings.envSecrets = true;
        const QString code = QelCurlInspection::code(buildCurlParsed(command, 0, 0), settings);
        QVERIFY2(code.contains(u"Set BASIC_AUTH to the Base64 of user:password"_s), qPrintable(code));
        writeFile(m_dir.filePath(file), code.toUtf8());

        const auto run = [&](const std::optional<QByteArray> &value) {
            QProcess process;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove(u"BASIC_AUTH"_s);
            if (value)
                environment.insert(u"BASIC_AUTH"_s, QString::fromLatin1(*value));
            process.setProcessEnvironment(environment);
            process.setWorkingDirectory(m_dir.path());
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(program, {file});
            if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, waitMs))
                process.kill();
            return std::pair{process.exitCode(), process.readAll()};
        };
        const auto [unsetCode, unsetOutput] = run(std::nullopt);
        QVERIFY2(unsetCode != 0, unsetOutput.constData());
        QVERIFY2(unsetOutput.contains("Set BASIC_AUTH to the Base64 of user:password"), unsetOutput.constData());
        QTest::qWait(200);
        QVERIFY(!server.hasRequest());

        const auto [setCode, setOutput] = run(QByteArray("alice:s3cr:et").toBase64());
        QVERIFY(QTest::qWaitFor([&] { return server.hasRequest(); }, 5000));
        const std::optional<Received> fromProgram = server.take();
        QCOMPARE(fromProgram->header("authorization"), fromCurl->header("authorization"));
    }

    // What a program cannot carry of the paste is said at its top, in each language's comments.
    void notes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("top");
        QTest::addRow("second command, Python") << u"curl https://a.test/one\ncurl https://a.test/two"_s << int(pythonFormat)
                                                << u"# Only the first curl command is written; another starts on line 2."_s;
        QTest::addRow("second command, fetch") << u"curl https://a.test/one\ncurl https://a.test/two"_s << int(fetchFormat)
                                               << u"// Only the first curl command is written; another starts on line 2."_s;
        QTest::addRow("URL with a space, HTTPie") << u"curl 'https://a.test/a b'"_s << int(httpieFormat)
                                                  << u"# The URL holds a space, which curl refuses; this program sends it as %20."_s;
        QTest::addRow("cookie file, Python") << u"curl -b cookies.txt https://a.test/"_s << int(pythonFormat)
                                             << u"# curl sends the cookies stored in the file cookies.txt that match the host; this program sends none of them."_s;
        QTest::addRow("standard input, Python") << u"curl https://a.test/ --data-binary @-"_s << int(pythonFormat)
                                                << u"# curl reads the body from standard input (@-); this program reads a file named \"-\"."_s;
        QTest::addRow("GET with a body, fetch") << u"curl -X GET https://a.test/ -d q=1"_s << int(fetchFormat)
                                                << u"// curl sends a body with its GET; fetch() cannot, and this program stops with \"Request with GET/HEAD method cannot have body\"."_s;
        QTest::addRow("field from a file, fetch") << u"curl https://a.test -F 'msg=<upload.txt'"_s << int(fetchFormat)
                                                  << u"// The field \"msg\" goes as a file part named \"blob\", of type application/octet-stream, so that the line breaks of upload.txt stay as they are; curl sends it with no file name or type."_s;
        QTest::addRow("typed field, fetch") << u"curl https://a.test -F 'meta={};type=application/json'"_s << int(fetchFormat)
                                            << u"// The field \"meta\" goes with the type application/json as a file part named \"blob\"; curl sends it with no file name."_s;
    }
    void notes()
    {
        QFETCH(QString, command);
        QFETCH(int, format);
        QFETCH(QString, top);
        const QelCurlParsed parsed = buildCurlParsed(command, format, 0);
        QCOMPARE(parsed.code.section(u'\n', 0, 0), top);
        // The Code tab's status line points at the note.
        const int target = format == pythonFormat ? int(QelCurlCode::Target::python)
                         : format == fetchFormat  ? int(QelCurlCode::Target::fetch)
                                                  : int(QelCurlCode::Target::httpie);
        const QelCurlStatus status = QelCurlInspection::codeStatus(parsed.code, target);
        QVERIFY(status.facts.contains(u"1 note at the top"_s));
        QCOMPARE(status.tone, QelStatusTone::warning);
    }

private:
    std::optional<Received> send(EchoServer &server, const QString &program, const QStringList &arguments)
    {
        return receivedFrom(server, program, arguments, m_dir.path(), waitMs);
    }

    QTemporaryDir m_dir;
    QHash<QString, Received> m_fromCurl; // by command, ORIGIN unreplaced
};

QTEST_GUILESS_MAIN(TestQelCurlRoundTrip)
#include "tst_QelCurlRoundTrip.moc"
