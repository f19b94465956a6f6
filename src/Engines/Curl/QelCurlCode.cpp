#include "Engines/Curl/QelCurlCode.h"

#include "Engines/Curl/QelCodeLines_p.h"
#include "Engines/Curl/QelCurlBodyCode.h"
#include "Engines/Curl/QelCurlTool.h"

#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelCurlCode {

namespace {

enum class Style { javaScript, python, go, swift, rust };

// Units written as they are: printable ASCII other than the quote and the backslash,
// and everything from U+0080 that is not a surrogate.
bool isPlain(char16_t unit)
{
    return unit >= 0x80 ? (unit < 0xD800 || unit > 0xDFFF) : (unit >= 0x20 && unit != 0x7F && unit != u'"' && unit != u'\\');
}

// Writes into room counted beforehand (pythonLiteralSize).
class PlacedSink
{
public:
    explicit PlacedSink(char16_t *at)
        : m_at(at)
    {
    }
    void put(char16_t unit) { *m_at++ = unit; }
    void put(const char16_t *units, qsizetype size) { m_at = std::copy_n(units, size, m_at); }
    void fill(qsizetype count, char16_t unit) { m_at = std::fill_n(m_at, count, unit); }
    const char16_t *at() const { return m_at; }

private:
    char16_t *m_at;
};

void appendQuoted(QStringView text, Style style, QString &out)
{
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
    out += u'"';
    for (qsizetype i = 0; i < size; ++i) {
        qsizetype run = i;
        while (run < size && isPlain(units[run]))
            ++run;
        if (run > i) {
            out += QStringView(units + i, run - i);
            i = run - 1;
            continue;
        }
        char32_t scalar = units[i];
        if (QChar::isHighSurrogate(scalar) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            scalar = QChar::surrogateToUcs4(char16_t(scalar), units[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(scalar))
            scalar = 0xFFFD;
        switch (scalar) {
        case U'\t': out += u"\\t"_s; continue;
        case U'\n': out += u"\\n"_s; continue;
        case U'\r': out += u"\\r"_s; continue;
        case U'"': out += u"\\\""_s; continue;
        case U'\\': out += u"\\\\"_s; continue;
        default: break;
        }
        if (scalar < 0x20 || scalar == 0x7F) {
            if (style == Style::swift || style == Style::rust)
                out += u"\\u{"_s + QString::number(uint(scalar), 16).toUpper() + u'}';
            else
                out += u"\\u"_s + QString::number(uint(scalar), 16).toUpper().rightJustified(4, u'0');
            continue;
        }
        out += QStringView(QChar::fromUcs4(scalar));
    }
    out += u'"';
}

QString quote(QStringView text, Style style)
{
    QString out;
    out.reserve(text.size() + 2);
    appendQuoted(text, style, out);
    return out;
}

QString envOperand(const QString &name, Style style)
{
    switch (style) {
    case Style::javaScript: return u"process.env."_s + name;
    case Style::python: return u"os.environ[\""_s + name + u"\"]"_s;
    case Style::go: return u"os.Getenv(\""_s + name + u"\")"_s;
    case Style::swift: return u"(ProcessInfo.processInfo.environment[\""_s + name + u"\"] ?? \"\")"_s;
    case Style::rust: return u"env::var(\""_s + name + u"\")?"_s;
    }
    return {};
}

// What a variable the program reads a credential from must hold: the program fails with
// this where it is unset rather than sending an empty credential.
QString envHint(const QString &name)
{
    if (name == u"BASIC_AUTH")
        return u"Set BASIC_AUTH to the Base64 of user:password (printf %s user:password | base64)"_s;
    if (name == u"API_TOKEN")
        return u"Set API_TOKEN to the bearer token"_s;
    if (name == u"COOKIE")
        return u"Set COOKIE to the Cookie header's value (name=value; other=value)"_s;
    if (name == u"API_KEY")
        return u"Set API_KEY to the key"_s;
    return u"Set "_s + name + u" to the credential"_s;
}

bool hasEnv(const Header &header);

QStringList envNames(const QList<Header> &headers)
{
    QStringList names;
    for (const Header &header : headers) {
        for (const Part &part : header.value) {
            if (part.env && !names.contains(part.text))
                names.append(part.text);
        }
    }
    return names;
}

// Each variable the program reads, checked before the request is made.
void addEnvChecks(QelCodeLines &lines, const QList<Header> &headers, Style style, const QString &indent = {})
{
    for (const QString &name : envNames(headers)) {
        const QString hint = quote(envHint(name), style);
        QString check;
        switch (style) {
        case Style::javaScript:
            check = u"if (!process.env."_s + name + u") throw new Error("_s + hint + u");"_s;
            break;
        case Style::python:
            check = u"if not os.environ.get(\""_s + name + u"\"):\n"_s + indent + u"    raise SystemExit("_s + hint + u')';
            break;
        case Style::go:
            check = u"if os.Getenv(\""_s + name + u"\") == \"\" {\n"_s + indent + u"\tpanic("_s + hint + u")\n"_s + indent
                + u'}';
            break;
        case Style::swift:
            check = u"guard ProcessInfo.processInfo.environment[\""_s + name + u"\"]?.isEmpty == false else { fatalError("_s
                + hint + u") }"_s;
            break;
        case Style::rust:
            check = u"if env::var(\""_s + name + u"\").map_or(true, |v| v.is_empty()) {\n"_s + indent + u"    return Err("_s
                + hint + u".into());\n"_s + indent + u'}';
            break;
        }
        lines.add(indent + check);
    }
}

bool hasEnv(const Header &header)
{
    return std::any_of(header.value.begin(), header.value.end(), [](const Part &part) { return part.env; });
}

bool anyEnv(const QList<Header> &headers)
{
    return std::any_of(headers.begin(), headers.end(), hasEnv);
}

QString valueExpression(const Header &header, Style style)
{
    if (style == Style::rust && hasEnv(header)) {
        QString templateText;
        QStringList arguments;
        for (const Part &part : header.value) {
            if (part.env) {
                templateText += u"{}"_s;
                arguments.append(envOperand(part.text, style));
            } else {
                templateText += QString(part.text).replace(u"{"_s, u"{{"_s).replace(u"}"_s, u"}}"_s);
            }
        }
        return u"format!("_s + quote(templateText, style) + u", "_s + arguments.join(u", "_s) + u')';
    }
    QStringList operands;
    for (const Part &part : header.value)
        operands.append(part.env ? envOperand(part.text, style) : quote(part.text, style));
    return operands.join(u" + "_s);
}

// What decides how a body is written as a literal, found in one pass over it. Raw
// literals cannot carry every control character (Go drops carriage returns, a compiler
// refuses NUL, Swift and Rust refuse a bare carriage return), so a body holding one is
// written as a quoted literal.
struct BodyTraits
{
    bool control = false;   // a control character other than tab and line feed
    bool lineFeed = false;
    bool backslash = false;
    bool backtick = false;
    qsizetype hashRun = 0;  // the most number signs right after a double quote

    BodyTraits() = default; // an empty text's

    // A long text is read in pieces side by side; a run of number signs after a quote is
    // counted by the piece that holds the quote, reading on past its end.
    explicit BodyTraits(QStringView text)
    {
        const qsizetype pieces = HostPlatform::pieceCount(text.size(), qsizetype(1) << 20);
        std::vector<BodyTraits> found(static_cast<size_t>(pieces));
        const char16_t *const begin = text.utf16();
        const char16_t *const end = begin + text.size();
        HostPlatform::runPieces(pieces, [&](qsizetype k) {
            found[size_t(k)].read(begin + text.size() * k / pieces, begin + text.size() * (k + 1) / pieces, end);
        });
        for (const BodyTraits &piece : found) {
            control |= piece.control;
            lineFeed |= piece.lineFeed;
            backslash |= piece.backslash;
            backtick |= piece.backtick;
            hashRun = std::max(hashRun, piece.hashRun);
        }
    }

    // The number signs that, after a double quote, do not occur in the text.
    QString rawDelimiter() const { return QString(hashRun + 1, u'#'); }

private:
    // The units from `at` to `stop`, where number signs are looked for up to `end`.
    void read(const char16_t *at, const char16_t *const stop, const char16_t *const end)
    {
        // Most units of a body decide nothing; a table tells them apart in one step.
        static constexpr std::array<bool, 0x80> decides = [] {
            std::array<bool, 0x80> table{};
            for (char16_t unit = 0; unit < 0x20; ++unit)
                table[unit] = unit != u'\t';
            for (char16_t unit : {u'"', u'\\', u'`', char16_t(0x7F)})
                table[unit] = true;
            return table;
        }();
        // Most blocks of a body hold no unit that decides anything, and are passed over
        // with a test that vectorizes. A double quote decides only with a number sign after
        // it, so a block is passed over when it holds no number sign and none follows it.
        constexpr qsizetype block = 32;
        const auto quiet = [](const char16_t *units) {
            unsigned any = units[block] == u'#';
            for (qsizetype k = 0; k < block; ++k) {
                const char16_t unit = units[k];
                any |= unsigned(unit < 0x20 && unit != u'\t') | unsigned(unit == u'\\') | unsigned(unit == u'`')
                    | unsigned(unit == 0x7F) | unsigned(unit == u'#');
            }
            return any == 0;
        };
        while (at < stop) {
            if (stop - at > block && quiet(at)) {
                at += block;
                continue;
            }
            for (const char16_t *const blockEnd = std::min(stop, at + block); at < blockEnd; ++at) {
                const char16_t unit = *at;
                if (unit >= 0x80 || !decides[unit])
                    continue;
                switch (unit) {
                case u'\n': lineFeed = true; break;
                case u'\\': backslash = true; break;
                case u'`': backtick = true; break;
                case u'"': {
                    const char16_t *hash = at + 1;
                    while (hash < end && *hash == u'#')
                        ++hash;
                    hashRun = std::max(hashRun, qsizetype(hash - at - 1));
                    break;
                }
                default:
                    if (unit < 0x20 || unit == 0x7F)
                        control = true;
                    break;
                }
            }
        }
    }
};

std::optional<double> timeout(const QelCurlRequest &request)
{
    for (const QString &flag : request.flags) {
        const QStringList pieces = [&] {
            QStringView rest = flag;
            while (rest.startsWith(u' '))
                rest = rest.sliced(1);
            const qsizetype space = rest.indexOf(u' ');
            if (space < 0)
                return QStringList{rest.toString()};
            const QStringView second = rest.sliced(space + 1);
            return second.isEmpty() ? QStringList{rest.first(space).toString()}
                                    : QStringList{rest.first(space).toString(), second.toString()};
        }();
        if (pieces.size() != 2 || (pieces[0] != u"--max-time" && pieces[0] != u"-m"))
            continue;
        const auto seconds = HostPlatform::Text::readCNumber(pieces[1], {.hexAllowed = true, .finiteOnly = true});
        if (seconds)
            return *seconds;
    }
    return std::nullopt;
}

qint64 truncated(double value)
{
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

QString secondsText(double seconds)
{
    return QelJSON::formatNumber(seconds);
}

// A string of the body's JSON text, from its opening quote on, as a Python string; returns
// where the JSON string ends. The JSON writer escapes the quote, the backslash, control
// characters and an unpaired surrogate; Python's literal also escapes DEL, writes every
// control character other than tab, line feed and carriage return as \u00XX, and an
// unpaired surrogate as U+FFFD.
template <typename Sink>
const char16_t *appendPythonString(const char16_t *at, const char16_t *end, Sink &out)
{
    const auto controlEscape = [&out](char16_t unit) {
        const char16_t escape[] = {u'\\', u'u', u'0', u'0', u"0123456789ABCDEF"[unit >> 4], u"0123456789ABCDEF"[unit & 0xF]};
        out.put(escape, 6);
    };
    out.put(u'"');
    for (++at; at < end;) {
        const char16_t *run = at;
        while (run < end && *run != u'"' && *run != u'\\' && *run != 0x7F)
            ++run;
        out.put(at, run - at);
        at = run;
        if (at == end)
            break;
        if (*at == u'"')
            break;
        if (*at == 0x7F) {
            controlEscape(0x7F);
            ++at;
            continue;
        }
        const char16_t escaped = at + 1 < end ? at[1] : u'\\';
        switch (escaped) {
        case u'b': controlEscape(u'\b'); at += 2; continue;
        case u'f': controlEscape(u'\f'); at += 2; continue;
        case u'u': {
            char16_t unit = 0;
            for (const char16_t *hex = at + 2; hex < at + 6 && hex < end; ++hex)
                unit = char16_t(unit << 4 | (*hex <= u'9' ? *hex - u'0' : (*hex | 0x20) - u'a' + 10));
            if (QChar::isSurrogate(unit))
                out.put(char16_t(0xFFFD));
            else
                controlEscape(unit);
            at = std::min(at + 6, end);
            continue;
        }
        default: // the quote, the backslash, tab, line feed and carriage return escape alike
            out.put(at, std::min<qsizetype>(2, end - at));
            at = std::min(at + 2, end);
            continue;
        }
    }
    out.put(u'"');
    return std::min(at + 1, end);
}

// Four blanks start the lines of a body's Python literal after its first.
constexpr qsizetype pythonLinePrefix = 4;

// Passes `at` over the indent of a line of JSON; returns the blanks its line of the literal
// starts with.
qsizetype pythonIndent(const char16_t *&at, const char16_t *const end, bool firstLine)
{
    const char16_t *const lineStart = at;
    while (at < end && *at == u' ')
        ++at;
    return 2 * (at - lineStart) + (firstLine ? 0 : pythonLinePrefix);
}

// The body's JSON text (QelCurlJSONBody's) as a Python literal whose lines after the first
// start with four blanks: every indent doubled, every element and member ending with a
// comma, true, false and null written as Python's. The writer puts each element and
// member on a line of its own and keeps line breaks out of strings, so the text is read
// line by line, and a line that neither opens a container nor ends with a comma is the
// last of its container. `json` is the text's part from a line start on; `atFirstLine`
// when that is the text's first line.
template <typename Sink>
void appendPythonLiteral(QStringView json, bool atFirstLine, Sink &out)
{
    const char16_t *at = json.utf16();
    const char16_t *const end = at + json.size();
    for (bool first = atFirstLine; at < end; first = false) {
        out.fill(pythonIndent(at, end, first), u' ');
        char16_t last = 0;
        while (at < end && *at != u'\n') {
            switch (*at) {
            case u'"': at = appendPythonString(at, end, out); last = u'"'; continue;
            case u't': out.put(u"True", 4); at = std::min(at + 4, end); break;
            case u'f': out.put(u"False", 5); at = std::min(at + 5, end); break;
            case u'n': out.put(u"None", 4); at = std::min(at + 4, end); break;
            default: {
                // Punctuation, blanks and numbers, up to the next string, literal or line break.
                const char16_t *run = at + 1;
                while (run < end && *run != u'\n' && *run != u'"' && *run != u't' && *run != u'f' && *run != u'n')
                    ++run;
                out.put(at, run - at);
                last = run[-1];
                at = run;
                continue;
            }
            }
            last = u'e';
        }
        if (at < end) {
            if (last != u',' && last != u'[' && last != u'{')
                out.put(u',');
            out.put(u'\n');
            ++at;
        }
    }
}

// The units appendPythonLiteral writes for the lines of `json`, found without writing
// them: the text's own, plus every line's indent once more (and the prefix of a line after
// the first), a comma for each line that lacks one, and what the string escapes it rewrites add or take away. Literals keep
// their length; a backslash or DEL occurs only inside strings.
qsizetype pythonLiteralSize(QStringView json, bool atFirstLine)
{
    const char16_t *at = json.utf16();
    const char16_t *const end = at + json.size();
    qsizetype size = json.size();
    for (bool first = atFirstLine; at < end; first = false) {
        const char16_t *const lineStart = at;
        size += pythonIndent(at, end, first) - (at - lineStart);
        for (; at < end && *at != u'\n'; ++at) {
            if (*at == 0x7F) {
                size += 5; // \u007F
            } else if (*at == u'\\') {
                const char16_t escaped = at + 1 < end ? at[1] : u'\\';
                if (escaped == u'b' || escaped == u'f') {
                    size += 4; // \u0008, \u000C
                } else if (escaped == u'u') {
                    char16_t unit = 0;
                    for (const char16_t *hex = at + 2; hex < at + 6 && hex < end; ++hex)
                        unit = char16_t(unit << 4 | (*hex <= u'9' ? *hex - u'0' : (*hex | 0x20) - u'a' + 10));
                    if (QChar::isSurrogate(unit))
                        size -= 5; // U+FFFD
                }
                if (at + 1 < end)
                    ++at; // the escaped unit
            }
        }
        if (at < end) {
            const char16_t last = at > lineStart ? at[-1] : 0;
            if (last != u',' && last != u'[' && last != u'{')
                ++size;
            ++at;
        }
    }
    return size;
}

// Most bodies hold no backslash and no DEL, and then a line of the literal is its line of
// JSON after its indent, copied as it stands but for its last literal (spellLastLiteral).
// Such lines are found and copied eight units at a time.

// The line feed that ends the line from `at`, or `end`; `escapes` is set when a backslash
// or DEL was read on the way (or a few units past the line feed).
const char16_t *lineFeedFrom(const char16_t *at, const char16_t *const end, bool &escapes)
{
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi16(u'\n');
    const __m128i backslash = _mm_set1_epi16(u'\\');
    const __m128i del = _mm_set1_epi16(0x7F);
    for (; end - at >= 8; at += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        escapes |= _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(eight, backslash), _mm_cmpeq_epi16(eight, del))) != 0;
        if (const unsigned feeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, feed))))
            return at + std::countr_zero(feeds) / 2;
    }
#endif
    for (; at < end && *at != u'\n'; ++at)
        escapes |= *at == u'\\' || *at == 0x7F;
    return at;
}

// Whether the line from `lineStart` to its line feed `feed` is the last of its container,
// which the literal ends with a comma.
bool lacksComma(const char16_t *lineStart, const char16_t *feed)
{
    const char16_t last = feed > lineStart ? feed[-1] : 0;
    return last != u',' && last != u'[' && last != u'{';
}

// pythonLiteralSize for lines that hold no backslash and no DEL; none when they do.
std::optional<qsizetype> plainPythonLiteralSize(QStringView json, bool atFirstLine)
{
    const char16_t *at = json.utf16();
    const char16_t *const end = at + json.size();
    qsizetype size = json.size();
    bool escapes = false;
    for (bool first = atFirstLine; at < end; first = false) {
        const char16_t *const lineStart = at;
        size += pythonIndent(at, end, first) - (at - lineStart);
        at = lineFeedFrom(at, end, escapes);
        if (at < end) {
            size += lacksComma(lineStart, at);
            ++at;
        }
    }
    if (escapes)
        return std::nullopt;
    return size;
}

// appendPythonLiteral for lines that hold no backslash and no DEL, written from `out` on
// into the room plainPythonLiteralSize counted; returns where it stopped.
char16_t *writePlainPythonLiteral(QStringView json, bool atFirstLine, char16_t *out)
{
    const char16_t *at = json.utf16();
    const char16_t *const end = at + json.size();
    for (bool first = atFirstLine; at < end; first = false) {
        const char16_t *const lineStart = at;
        out = std::fill_n(out, pythonIndent(at, end, first), u' ');
        const char16_t *read = at;
#if defined(__SSE2__)
        // Units stored past the line feed are written again after it: what is left to
        // write is never shorter than what is left to read.
        while (end - read >= 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(read));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), eight);
            const unsigned feeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, _mm_set1_epi16(u'\n'))));
            if (feeds != 0) {
                const int taken = std::countr_zero(feeds) / 2;
                read += taken;
                out += taken;
                break;
            }
            read += 8;
            out += 8;
        }
#endif
        const char16_t *const feed = std::find(read, end, u'\n');
        out = std::copy(read, feed, out);
        spellLastLiteral(at, feed, out);
        at = feed;
        if (at < end) {
            if (lacksComma(lineStart, at))
                *out++ = u',';
            *out++ = u'\n';
            ++at;
        }
    }
    return out;
}

// The same, appended to `out`. Its lines are written independently of each other, so a
// long text is cut at line breaks into pieces counted side by side, then written side by
// side, each into its place.
void appendPythonLiteral(QStringView json, QString &out)
{
    constexpr qsizetype unitsPerPiece = 1 << 20;
    const std::vector<qsizetype> cuts =
        HostPlatform::lineAlignedPieces(json, HostPlatform::pieceCount(json.size(), unitsPerPiece));
    const qsizetype pieces = qsizetype(cuts.size()) - 1;
    const auto piece = [&](qsizetype k) { return json.sliced(cuts[size_t(k)], cuts[size_t(k) + 1] - cuts[size_t(k)]); };
    std::vector<qsizetype> sizes(size_t(pieces), 0);
    std::vector<char> plain(size_t(pieces), false);
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        const std::optional<qsizetype> size = plainPythonLiteralSize(piece(k), k == 0);
        plain[size_t(k)] = size.has_value();
        sizes[size_t(k)] = size ? *size : pythonLiteralSize(piece(k), k == 0);
    });
    HostPlatform::appendInPlace(out, sizes, [&](qsizetype k, char16_t *at) {
        if (plain[size_t(k)]) {
            [[maybe_unused]] const char16_t *const stop = writePlainPythonLiteral(piece(k), k == 0, at);
            Q_ASSERT(stop == at + sizes[size_t(k)]);
            return;
        }
        PlacedSink sink(at);
        appendPythonLiteral(piece(k), k == 0, sink);
        Q_ASSERT(sink.at() == at + sizes[size_t(k)]);
    });
}

void appendHeaderBlock(QelCodeLines &lines, const QList<Header> &headers, Style style, const QString &open,
                       const QString &indent, const QString &close)
{
    if (headers.isEmpty())
        return;
    lines.add(open);
    for (const Header &header : headers)
        lines.add(indent + quote(header.name, style) + u": "_s + valueExpression(header, style) + u',');
    lines.add(close);
}

QList<Part> headerParts(const QelCurlPair &header, bool envSecrets)
{
    if (!envSecrets)
        return {{header.second, false}};
    const QString name = header.first.toLower();
    if (name == u"authorization" || name == u"proxy-authorization") {
        QStringView value = header.second;
        while (value.startsWith(u' '))
            value = value.sliced(1);
        const qsizetype space = value.indexOf(u' ');
        if (space > 0 && space + 1 < value.size()) {
            const QString scheme = value.first(space).toString();
            const QString lower = scheme.toLower();
            return {{scheme + u' ', false},
                    {lower == u"basic" ? u"BASIC_AUTH"_s : lower == u"bearer" ? u"API_TOKEN"_s : u"AUTH_TOKEN"_s, true}};
        }
        return {{u"AUTH_TOKEN"_s, true}};
    }
    if (name == u"cookie")
        return {{u"COOKIE"_s, true}};
    static const QStringList keyHeaders = {u"x-api-key"_s, u"api-key"_s, u"x-auth-token"_s,
                                           u"x-csrf-token"_s, u"x-access-token"_s, u"private-token"_s};
    if (keyHeaders.contains(name))
        return {{u"API_KEY"_s, true}};
    return {{header.second, false}};
}

// The body written by its builder when curl would read files or build a form for it.
std::optional<QelCurlBodyCode::Written> builtBody(const QelCurlRequest &request,
                                                  QelCurlBodyCode::Written (*write)(const QelCurlBody &))
{
    const QelCurlBody body = QelCurlBody::read(request);
    if (body.isPlain())
        return std::nullopt;
    return write(body);
}

QString withNotes(const QString &code, const std::optional<QelCurlBodyCode::Written> &built, QStringView mark)
{
    return built ? withCurlNotes(code, built->notes, mark) : code;
}

// Go, Swift and Rust are written with the body as text: where curl reads files or builds a
// form, the program says so at its top.
QString unwritten(const QString &code, const QelCurlRequest &request)
{
    return withCurlNotes(code, QelCurlBodyCode::unwrittenNotes(QelCurlBody::read(request)), u"//");
}

} // namespace

std::optional<QelCurlBodyCode::Written> queryFromFiles(const QelCurlRequest &request, Target target)
{
    const QList<QelCurlBody::Piece> pieces = curlQueryPieces(request);
    if (pieces.isEmpty())
        return std::nullopt;
    // The URL up to its fragment, and the query's next separator.
    const qsizetype hash = request.url.indexOf(u'#');
    const QString base = hash < 0 ? request.url : request.url.first(hash);
    QString literal = base + (!base.contains(u'?') ? u"?"_s : base.endsWith(u'?') ? QString() : u"&"_s);
    // Each file's bytes, encoded as curl encodes a query: ASCII letters, digits and "-._~" as
    // they are, a blank as "+", every other byte as "%" and two lower-case hex digits. Python's
    // requests (which HTTPie sends with) writes every escape of a URL in upper case, which is
    // the same URL, so those programs encode with Python's own upper-case hex.
    QelCurlBodyCode::Written written;
    QStringList terms; // literal texts quoted, and the encoded files
    const Style style = target == Target::python ? Style::python
                      : target == Target::go     ? Style::go
                      : target == Target::swift  ? Style::swift
                      : target == Target::rust   ? Style::rust
                                                 : Style::javaScript;
    const auto flush = [&] {
        if (literal.isEmpty())
            return;
        terms.append(target == Target::httpie ? shellQuoted(literal) : quote(literal, style));
        literal.clear();
    };
    int files = 0;
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const QelCurlBody::Piece &piece = pieces[k];
        if (k > 0)
            literal += u'&';
        literal += piece.text;
        if (!piece.file)
            continue;
        flush();
        const QString name = u"query"_s + QString::number(++files);
        const QString path = *piece.file;
        switch (target) {
        case Target::fetch:
        case Target::axios:
            terms.append(u"curlEncoded(await readFile("_s + quote(path, style) + u"))"_s);
            break;
        case Target::python:
            terms.append(u"urllib.parse.quote_plus(open("_s + quote(path, style) + u", \"rb\").read(), safe=\"\")"_s);
            break;
        case Target::httpie:
            written.before.append(name + u"=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote_plus("
                                         u"sys.stdin.buffer.read(), safe=\"\"), end=\"\")' < "_s
                                  + shellQuoted(path) + u')');
            terms.append(u"\"$"_s + name + u'"');
            break;
        case Target::go:
            written.before.append(u"\t"_s + name + u", err := os.ReadFile("_s + quote(path, style) + u')');
            written.before.append(u"\tif err != nil {"_s);
            written.before.append(u"\t\tpanic(err)"_s);
            written.before.append(u"\t}"_s);
            terms.append(u"curlEncoded("_s + name + u')');
            break;
        case Target::swift:
            written.before.append(u"let "_s + name + u" = try Data(contentsOf: URL(fileURLWithPath: "_s + quote(path, style)
                                  + u"))"_s);
            terms.append(u"curlEncoded("_s + name + u')');
            break;
        case Target::rust:
            written.before.append(u"    let "_s + name + u" = std::fs::read("_s + quote(path, style) + u")?;"_s);
            terms.append(u"&curl_encoded(&"_s + name + u')');
            break;
        }
    }
    if (hash >= 0)
        literal += request.url.sliced(hash);
    flush();
    QStringList helper;
    switch (target) {
    case Target::fetch:
    case Target::axios:
        written.imports.append(u"import { readFile } from \"node:fs/promises\";"_s);
        helper = {u"const curlEncoded = (bytes) =>"_s,
                  u"  Array.from(bytes, (c) =>"_s,
                  u"    /[\\w.~-]/.test(String.fromCharCode(c)) ? String.fromCharCode(c) : c === 32 ? \"+\" : \"%\" + c.toString(16).padStart(2, \"0\")"_s,
                  u"  ).join(\"\");"_s};
        written.before = helper + written.before;
        written.before.append(u"const url = "_s + terms.join(u" + "_s) + u';');
        written.value = u"url"_s;
        break;
    case Target::python:
        written.imports = {u"import urllib.parse"_s};
        written.before.append(u"url = "_s + terms.join(u" + "_s));
        written.value = u"url"_s;
        break;
    case Target::httpie:
        written.value = terms.join(QString());
        break;
    case Target::go:
        written.imports = {u"os"_s, u"strings"_s};
        helper = {u"\tcurlEncoded := func(data []byte) string {"_s,
                  u"\t\tvar out strings.Builder"_s,
                  u"\t\tfor _, c := range data {"_s,
                  u"\t\t\tswitch {"_s,
                  u"\t\t\tcase c >= '0' && c <= '9', c >= 'A' && c <= 'Z', c >= 'a' && c <= 'z', c == '-', c == '.', c == '_', c == '~':"_s,
                  u"\t\t\t\tout.WriteByte(c)"_s,
                  u"\t\t\tcase c == ' ':"_s,
                  u"\t\t\t\tout.WriteByte('+')"_s,
                  u"\t\t\tdefault:"_s,
                  u"\t\t\t\tfmt.Fprintf(&out, \"%%%02x\", c)"_s,
                  u"\t\t\t}"_s,
                  u"\t\t}"_s,
                  u"\t\treturn out.String()"_s,
                  u"\t}"_s};
        written.before = helper + written.before;
        written.value = terms.join(u" + "_s);
        break;
    case Target::swift:
        helper = {u"func curlEncoded(_ data: Data) -> String {"_s,
                  u"    data.map { c -> String in"_s,
                  u"        switch c {"_s,
                  u"        case 0x30...0x39, 0x41...0x5A, 0x61...0x7A, 0x2D, 0x2E, 0x5F, 0x7E: return String(UnicodeScalar(c))"_s,
                  u"        case 0x20: return \"+\""_s,
                  u"        default: return String(format: \"%%%02x\", c)"_s,
                  u"        }"_s,
                  u"    }.joined()"_s,
                  u"}"_s};
        written.before = helper + written.before;
        written.value = terms.join(u" + "_s);
        break;
    case Target::rust:
        helper = {u"    fn curl_encoded(data: &[u8]) -> String {"_s,
                  u"        data.iter()"_s,
                  u"            .map(|&c| match c {"_s,
                  u"                b'0'..=b'9' | b'A'..=b'Z' | b'a'..=b'z' | b'-' | b'.' | b'_' | b'~' => (c as char).to_string(),"_s,
                  u"                b' ' => \"+\".to_string(),"_s,
                  u"                _ => format!(\"%{:02x}\", c),"_s,
                  u"            })"_s,
                  u"            .collect()"_s,
                  u"    }"_s};
        written.before = helper + written.before;
        written.value = u"String::from("_s + terms.front() + u')';
        for (qsizetype k = 1; k < terms.size(); ++k)
            written.value += u" + "_s + terms[k];
        break;
    }
    return written;
}

QString title(Target target)
{
    switch (target) {
    case Target::fetch: return u"fetch"_s;
    case Target::axios: return u"axios"_s;
    case Target::python: return u"Python requests"_s;
    case Target::go: return u"Go net/http"_s;
    case Target::swift: return u"Swift URLSession"_s;
    case Target::rust: return u"Rust reqwest"_s;
    case Target::httpie: return u"HTTPie"_s;
    }
    return {};
}

QString fileExtension(Target target)
{
    switch (target) {
    case Target::fetch:
    case Target::axios: return u"js"_s;
    case Target::python: return u"py"_s;
    case Target::go: return u"go"_s;
    case Target::swift: return u"swift"_s;
    case Target::rust: return u"rs"_s;
    case Target::httpie: break;
    }
    return u"sh"_s;
}

Target targetAt(int index)
{
    return Target(std::clamp(index, 0, targetCount - 1));
}

QList<Header> parts(const QelCurlRequest &request, bool envSecrets, bool jsonBody)
{
    QList<Header> headers;
    for (const QelCurlPair &header : curlSentHeaders(request, QelCurlBody::read(request), jsonBody))
        headers.append({header.first, headerParts(header, envSecrets)});
    return headers;
}

QString fetch(const QelCurlRequest &request, const QList<Header> &headers, const std::optional<QelCurlJSONBody> &bodyJSON)
{
    const Style style = Style::javaScript;
    const std::optional<QelCurlBodyCode::Written> built = builtBody(request, QelCurlBodyCode::javaScript);
    const std::optional<QelCurlBodyCode::Written> query = queryFromFiles(request, Target::fetch);
    QelCodeLines lines(bodyRoom(request.body(), bodyJSON));
    addBodyPreamble(lines, built, query);
    addEnvChecks(lines, headers, style);
    lines.add(u"const res = await fetch("_s + (query ? query->value : quote(request.url, style)) + u", {"_s);
    lines.add(u"  method: "_s + quote(request.method, style) + u',');
    appendHeaderBlock(lines, headers, style, u"  headers: {"_s, u"    "_s, u"  },"_s);
    if (built)
        lines.add(u"  body: "_s + built->value + u',');
    else
        addFetchBody(lines, request.body(), bodyJSON,
                     [style](const QString &text, QString &out) { appendQuoted(text, style, out); });
    if (const auto t = timeout(request))
        lines.add(u"  signal: AbortSignal.timeout("_s + QString::number(truncated(*t * 1000)) + u"),"_s);
    lines.add(u"});"_s);
    lines.add(u"const data = await res.json();"_s);
    return withCurlNotes(withNotes(lines.take(), built, u"//"), curlFetchNotes(request), u"//");
}

QString axios(const QelCurlRequest &request, const QList<Header> &headers, const std::optional<QelCurlJSONBody> &bodyJSON)
{
    const Style style = Style::javaScript;
    const std::optional<QelCurlBodyCode::Written> built = builtBody(request, QelCurlBodyCode::javaScript);
    const std::optional<QelCurlBodyCode::Written> query = queryFromFiles(request, Target::axios);
    QelCodeLines lines(bodyRoom(request.body(), bodyJSON));
    lines.add(u"import axios from \"axios\";"_s);
    if ((!built || built->imports.isEmpty()) && !query)
        lines.add(QString());
    addBodyPreamble(lines, built, query);
    addEnvChecks(lines, headers, style);
    lines.add(u"const res = await axios({"_s);
    lines.add(u"  method: "_s + quote(request.method.toLower(), style) + u',');
    lines.add(u"  url: "_s + (query ? query->value : quote(request.url, style)) + u',');
    appendHeaderBlock(lines, headers, style, u"  headers: {"_s, u"    "_s, u"  },"_s);
    const QString body = request.body();
    if (built) {
        lines.add(u"  data: "_s + built->value + u',');
    } else if (!body.isEmpty()) {
        QString &line = lines.line();
        line += u"  data: "_s;
        if (bodyJSON)
            appendIndentedLong(line, bodyJSON->text(), u"  ", bodyJSON->pieces());
        else
            appendQuoted(body, style, line);
        line += u',';
    }
    if (const auto t = timeout(request))
        lines.add(u"  timeout: "_s + QString::number(truncated(*t * 1000)) + u',');
    lines.add(u"});"_s);
    lines.add(u"console.log(res.data);"_s);
    return withNotes(lines.take(), built, u"//");
}

QString python(const QelCurlRequest &request, const QelURLParts &url, const QList<Header> &headers,
               const std::optional<QelCurlJSONBody> &bodyJSON)
{
    const Style style = Style::python;
    static const QStringList shortcuts = {u"get"_s, u"post"_s, u"put"_s, u"patch"_s, u"delete"_s, u"head"_s, u"options"_s};
    const std::optional<QelCurlBodyCode::Written> built = builtBody(request, QelCurlBodyCode::python);
    const std::optional<QelCurlBodyCode::Written> query = queryFromFiles(request, Target::python);
    QelCodeLines lines(2 * bodyRoom(request.body(), bodyJSON));
    if (anyEnv(headers))
        lines.add(u"import os"_s);
    addPythonPreamble(lines, built, query);
    addEnvChecks(lines, headers, style);
    // A shortcut names the method upper-cased; any other spelling is written as curl sends it.
    const QString lower = request.method.toLower();
    lines.add(u"resp = "_s
                 + (shortcuts.contains(lower) && request.method == lower.toUpper()
                        ? u"requests."_s + lower + u'('
                        : u"requests.request("_s + quote(request.method, style) + u','));
    const bool whole = queryHasBareName(request.url);
    if (query)
        lines.add(u"    "_s + query->value + u',');
    else
        lines.add(u"    "_s + quote(whole ? request.url : url.origin + url.pathname, style) + u',');
    if (!url.query.isEmpty() && !whole && !query) {
        lines.add(u"    params={"_s);
        for (const QelCurlPair &item : url.query)
            lines.add(u"        "_s + quote(item.first, style) + u": "_s + quote(item.second, style) + u',');
        lines.add(u"    },"_s);
    }
    appendHeaderBlock(lines, headers, style, u"    headers={"_s, u"        "_s, u"    },"_s);
    const QString body = request.body();
    if (built) {
        lines.add(u"    "_s + built->value + u',');
    } else if (!body.isEmpty()) {
        QString &line = lines.line();
        line += bodyJSON ? u"    json="_s : u"    data="_s;
        if (bodyJSON)
            appendPythonLiteral(bodyJSON->text(), line);
        else
            appendQuoted(body, style, line);
        line += u',';
    }
    if (const auto t = timeout(request))
        lines.add(u"    timeout="_s + secondsText(*t) + u',');
    lines.add(u")"_s);
    lines.add(u"resp.raise_for_status()"_s);
    lines.add(u"print(resp.json())"_s);
    return withNotes(lines.take(), built, u"#");
}

QString go(const QelCurlRequest &request, const QList<Header> &headers)
{
    const Style style = Style::go;
    const QString body = request.body();
    const std::optional<double> t = timeout(request);
    const std::optional<QelCurlBodyCode::Written> query = queryFromFiles(request, Target::go);
    QStringList imports = {u"fmt"_s, u"io"_s, u"net/http"_s};
    if (anyEnv(headers))
        imports.append(u"os"_s);
    if (!body.isEmpty())
        imports.append(u"strings"_s);
    if (t)
        imports.append(u"time"_s);
    if (query)
        imports += query->imports;
    imports.removeDuplicates();
    imports.sort();
    QelCodeLines lines(body.size());
    lines.add(u"package main"_s);
    lines.add(QString());
    lines.add(u"import ("_s);
    for (const QString &path : std::as_const(imports))
        lines.add(u"\t\""_s + path + u'"');
    lines.add(u")"_s);
    lines.add(QString());
    lines.add(u"func main() {"_s);
    addEnvChecks(lines, headers, style, u"\t"_s);
    if (query) {
        for (const QString &line : query->before)
            lines.add(line);
    }
    if (!body.isEmpty()) {
        const BodyTraits traits(body);
        QString &line = lines.line();
        line += u"\tbody := strings.NewReader("_s;
        if (!traits.backtick && !traits.control) {
            line += u'`';
            HostPlatform::appendLong(line, body);
            line += u'`';
        } else
            appendQuoted(body, style, line);
        line += u')';
    }
    lines.add(u"\treq, err := http.NewRequest("_s + quote(request.method, style) + u", "_s
                 + (query ? query->value : quote(request.url, style)) + u", "_s + (body.isEmpty() ? u"nil"_s : u"body"_s) + u')');
    lines.add(u"\tif err != nil {"_s);
    lines.add(u"\t\tpanic(err)"_s);
    lines.add(u"\t}"_s);
    for (const Header &header : headers)
        lines.add(u"\treq.Header.Add("_s + quote(header.name, style) + u", "_s
                     + valueExpression(header, style).replace(u"\" + os."_s, u"\"+os."_s) + u')');
    if (t)
        lines.add(u"\tclient := &http.Client{Timeout: "_s + QString::number(truncated(*t)) + u" * time.Second}"_s);
    else
        lines.add(u"\tclient := &http.Client{}"_s);
    lines.add(u"\tresp, err := client.Do(req)"_s);
    lines.add(u"\tif err != nil {"_s);
    lines.add(u"\t\tpanic(err)"_s);
    lines.add(u"\t}"_s);
    lines.add(u"\tdefer resp.Body.Close()"_s);
    lines.add(u"\tdata, _ := io.ReadAll(resp.Body)"_s);
    lines.add(u"\tfmt.Println(resp.Status, string(data))"_s);
    lines.add(u"}"_s);
    return lines.take();
}

QString swift(const QelCurlRequest &request, const QList<Header> &headers)
{
    const Style style = Style::swift;
    QelCodeLines lines(request.body().size());
    lines.add(u"import Foundation"_s);
    lines.add(QString());
    addEnvChecks(lines, headers, style);
    const std::optional<QelCurlBodyCode::Written> query = queryFromFiles(request, Target::swift);
    if (query) {
        for (const QString &line : query->before)
            lines.add(line);
    }
    lines.add(u"var request = URLRequest(url: URL(string: "_s + (query ? query->value : quote(request.url, style)) + u")!)"_s);
    lines.add(u"request.httpMethod = "_s + quote(request.method, style));
    for (const Header &header : headers)
        lines.add(u"request.addValue("_s + valueExpression(header, style) + u", forHTTPHeaderField: "_s
                     + quote(header.name, style) + u')');
    const QString body = request.body();
    if (!body.isEmpty()) {
        const BodyTraits traits(body);
        const bool quoted = traits.lineFeed || traits.backslash || traits.control;
        QString &line = lines.line();
        line += u"request.httpBody = Data("_s;
        if (quoted) {
            appendQuoted(body, style, line);
        } else {
            const QString hashes = traits.rawDelimiter();
            line += hashes + u'"';
            HostPlatform::appendLong(line, body);
            line += u'"' + hashes;
        }
        line += u".utf8)"_s;
    }
    if (const auto t = timeout(request))
        lines.add(u"request.timeoutInterval = "_s + secondsText(*t));
    lines.add(QString());
    lines.add(u"let (data, response) = try await URLSession.shared.data(for: request)"_s);
    lines.add(u"print((response as? HTTPURLResponse)?.statusCode ?? 0, String(decoding: data, as: UTF8.self))"_s);
    return lines.take();
}

QString rust(const QelCurlRequest &request, const QList<Header> &headers)
{
    const Style style = Style::rust;
    static const QStringList methods = {u"GET"_s, u"POST"_s, u"PUT"_s, u"PATCH"_s, u"DELETE"_s, u"HEAD"_s, u"OPTIONS"_s};
    const QString method = methods.contains(request.method)
        ? u"reqwest::Method::"_s + request.method
        : u"reqwest::Method::from_bytes("_s + quote(request.method, style) + u".as_bytes())?"_s;
    const std::optional<double> t = timeout(request);
    QelCodeLines lines(request.body().size());
    bool preamble = false;
    if (anyEnv(headers)) {
        lines.add(u"use std::env;"_s);
        preamble = true;
    }
    if (t) {
        lines.add(u"use std::time::Duration;"_s);
        preamble = true;
    }
    if (preamble)
        lines.add(QString());
    lines.add(u"#[tokio::main]"_s);
    lines.add(u"async fn main() -> Result<(), Box<dyn std::error::Error>> {"_s);
    addEnvChecks(lines, headers, style, u"    "_s);
    const std::optional<QelCurlBodyCode::Written> query = queryFromFiles(request, Target::rust);
    if (query) {
        for (const QString &line : query->before)
            lines.add(line);
    }
    if (t) {
        lines.add(u"    let client = reqwest::Client::builder()"_s);
        lines.add(u"        .timeout(Duration::from_secs("_s + QString::number(truncated(*t)) + u"))"_s);
        lines.add(u"        .build()?;"_s);
    } else {
        lines.add(u"    let client = reqwest::Client::new();"_s);
    }
    lines.add(u"    let res = client"_s);
    lines.add(u"        .request("_s + method + u", "_s + (query ? query->value : quote(request.url, style)) + u')');
    for (const Header &header : headers)
        lines.add(u"        .header("_s + quote(header.name, style) + u", "_s + valueExpression(header, style) + u')');
    const QString body = request.body();
    if (!body.isEmpty()) {
        QString &line = lines.line();
        line += u"        .body("_s;
        const BodyTraits traits(body);
        if (traits.control) {
            appendQuoted(body, style, line);
        } else {
            const QString hashes = traits.rawDelimiter();
            line += u'r' + hashes + u'"';
            HostPlatform::appendLong(line, body);
            line += u'"' + hashes;
        }
        line += u')';
    }
    lines.add(u"        .send()"_s);
    lines.add(u"        .await?;"_s);
    lines.add(u"    println!(\"{} {}\", res.status(), res.text().await?);"_s);
    lines.add(u"    Ok(())"_s);
    lines.add(u"}"_s);
    return lines.take();
}

QString httpie(const QelCurlRequest &request, const QList<Header> &headers)
{
    const std::optional<QelCurlBodyCode::Written> built = builtBody(request, QelCurlBodyCode::httpie);
    QStringList options;
    if (const auto t = timeout(request))
        options.append(u"--timeout="_s + secondsText(*t));
    if (built)
        options += built->options;
    const std::optional<QelCurlBodyCode::Written> query = queryFromFiles(request, Target::httpie);
    QelCodeLines lines(request.body().size());
    addBodyPreamble(lines, built, query);
    lines.add(httpieFirstLine(request.method, request.url, options, built && built->readsStandardInput,
                              query ? std::optional(query->value) : std::nullopt));
    bool typed = false;
    for (const Header &header : headers) {
        typed = typed || header.name.compare(u"content-type", Qt::CaseInsensitive) == 0;
        if (header.value.size() == 1 && !header.value.front().env && header.value.front().text.isEmpty()) {
            lines.add(u"  "_s + httpieHeaderItem(header.name, QString()) + u" \\"_s);
            continue;
        }
        QString line = u"  "_s + shellQuoted(header.name + u':');
        for (const Part &part : header.value)
            line += part.env ? u"\"${"_s + part.text + u":?"_s + envHint(part.text) + u"}\""_s : shellQuoted(part.text);
        lines.add(line + u" \\"_s);
    }
    if (!built)
        return finishHTTPie(lines, request.body());
    addHTTPieBody(lines, *built, typed);
    return withNotes(lines.take(), built, u"#");
}

QString generate(Target target, const QelCurlRequest &request, const QelURLParts &url,
                 const std::optional<QelCurlJSONBody> &readJSON, bool envSecrets)
{
    const std::optional<QelCurlJSONBody> &bodyJSON = curlSendsJSON(request) ? readJSON : std::nullopt;
    const QList<Header> headers = parts(request, envSecrets, bodyJSON.has_value());
    switch (target) {
    case Target::fetch: return fetch(request, headers, bodyJSON);
    case Target::axios: return axios(request, headers, bodyJSON);
    case Target::python: return python(request, url, headers, bodyJSON);
    case Target::go: return unwritten(go(request, headers), request);
    case Target::swift: return unwritten(swift(request, headers), request);
    case Target::rust: return unwritten(rust(request, headers), request);
    case Target::httpie: return httpie(request, headers);
    }
    return {};
}

QList<int> sensitiveLines(const QString &snippet)
{
    static const QStringList words = {u"authorization"_s, u"cookie"_s, u"api-key"_s, u"auth-token"_s,
                                      u"api_token"_s, u"basic_auth"_s, u"api_key"_s};
    QList<int> numbers;
    int number = 0;
    for (QStringView line : QStringView(snippet).split(u'\n')) {
        ++number;
        // The checks that a variable is set name it but hold no credential.
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u"if ") || trimmed.startsWith(u"guard ") || trimmed.contains(u"(\"Set "))
            continue;
        const QString lower = line.toString().toLower();
        if (std::any_of(words.begin(), words.end(), [&](const QString &word) { return lower.contains(word); }))
            numbers.append(number);
    }
    return numbers;
}

} // namespace DesktopWorkspace::QelCurlCode

namespace DesktopWorkspace {

namespace {

bool holdsNumberPastDoubleRange(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::Number:
        return !std::isfinite(value.toNumber());
    case QelJSON::Kind::Array:
        return std::ranges::any_of(value.items(), holdsNumberPastDoubleRange);
    case QelJSON::Kind::Object:
        return std::ranges::any_of(value.members(),
                                   [](const QelJSON::Member &member) { return holdsNumberPastDoubleRange(member.value); });
    default:
        return false;
    }
}

} // namespace

std::optional<QelCurlJSONBody> QelCurlJSONBody::read(const QString &body)
{
    QelCurlJSONBody json;
    // A snippet's numbers are its language's literals, spelled as JavaScript prints them.
    const QelJSON::Reindented how = QelJSON::writeReindented(body, json.m_text, u"  ", {}, &json.m_pieces,
                                                             QelJSON::Spelling::javaScript);
    if (how == QelJSON::Reindented::notJSON)
        return std::nullopt;
    // A number no double holds (1e400) would be written as null, so that the program sent
    // another request than curl does: such a body goes as the text it is, as curl sends it.
    // Only the value's writer meets such numbers; the layouts from the text keep them out.
    if (how == QelJSON::Reindented::fromValue)
        if (const auto value = QelJSON::parse(body); value && holdsNumberPastDoubleRange(*value))
            return std::nullopt;
    json.m_body = body;
    // A long text laid out in one pass is copied in pieces all the same.
    if (json.m_pieces.size() < size_t(evenPieceCount(json.m_text)))
        json.m_pieces = lineFeedsPerPiece(json.m_text);
    json.m_asWritten = how == QelJSON::Reindented::asWritten;
    json.m_plain = json.m_asWritten || how == QelJSON::Reindented::fromText;
    return json;
}

QelJSON QelCurlJSONBody::value() const
{
    return QelJSON::parse(m_body).value_or(QelJSON());
}

bool queryHasBareName(QStringView url)
{
    const qsizetype hash = url.indexOf(u'#');
    const QStringView beforeFragment = hash < 0 ? url : url.first(hash);
    const qsizetype question = beforeFragment.indexOf(u'?');
    if (question < 0)
        return false;
    for (const QStringView piece : beforeFragment.sliced(question + 1).split(u'&')) {
        if (!piece.isEmpty() && !piece.contains(u'='))
            return true;
    }
    return false;
}

QString shellQuoted(QStringView text)
{
    return u'\'' + text.toString().replace(u"'"_s, u"'\\''"_s) + u'\'';
}

QString httpieFirstLine(const QString &method, const QString &url, const QStringList &options, bool readsStandardInput,
                        const std::optional<QString> &urlWord)
{
    const bool letters = !method.isEmpty() && std::all_of(method.begin(), method.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
    QString line = readsStandardInput ? u"http "_s : u"http --ignore-stdin "_s;
    for (const QString &option : options)
        line += option + u' ';
    return line + (letters ? method : shellQuoted(method)) + u' ' + urlWord.value_or(shellQuoted(url)) + u" \\"_s;
}

void addHTTPieBody(QelCodeLines &lines, const QelCurlBodyCode::Written &written, bool typed)
{
    if (written.readsStandardInput && !typed)
        lines.add(u"  'Content-Type:' \\"_s);
    if (!written.value.isEmpty())
        lines.add(u"  "_s + written.value);
    else
        lines.endContinuation();
    for (const QString &line : written.after)
        lines.add(line);
}

QString httpieHeaderItem(const QString &name, const QString &value)
{
    return value.isEmpty() ? shellQuoted(name + u';') : shellQuoted(name + u':' + value);
}

void addBodyPreamble(QelCodeLines &lines, const std::optional<QelCurlBodyCode::Written> &built,
                     const std::optional<QelCurlBodyCode::Written> &query)
{
    if (!query) {
        if (built)
            addBodyPreamble(lines, *built);
        return;
    }
    QelCurlBodyCode::Written both = built.value_or(QelCurlBodyCode::Written());
    both.imports += query->imports;
    both.imports.removeDuplicates();
    both.before += query->before;
    addBodyPreamble(lines, both);
}

void addPythonPreamble(QelCodeLines &lines, const std::optional<QelCurlBodyCode::Written> &built,
                       const std::optional<QelCurlBodyCode::Written> &query)
{
    QStringList imports = built ? built->imports : QStringList();
    if (query)
        imports += query->imports;
    imports.removeDuplicates();
    for (const QString &line : std::as_const(imports))
        lines.add(line);
    lines.add(u"import requests"_s);
    lines.add(QString());
    if (query) {
        for (const QString &line : query->before)
            lines.add(line);
    }
}

void addBodyPreamble(QelCodeLines &lines, const QelCurlBodyCode::Written &written)
{
    for (const QString &line : written.imports)
        lines.add(line);
    if (!written.imports.isEmpty())
        lines.add(QString());
    for (const QString &line : written.before)
        lines.add(line);
}

QString finishHTTPie(QelCodeLines &lines, const QString &body)
{
    if (!body.isEmpty()) {
        QString &line = lines.line();
        line += u"  --raw '"_s;
        // Appended piece by piece: the body can be many megabytes.
        QStringView rest = body;
        for (qsizetype quote = HostPlatform::indexOfLong(rest, u'\''); quote >= 0;
             quote = HostPlatform::indexOfLong(rest, u'\'')) {
            HostPlatform::appendLong(line, rest.first(quote));
            line += u"'\\''"_s;
            rest = rest.sliced(quote + 1);
        }
        HostPlatform::appendLong(line, rest);
        line += u'\'';
    }
    QString text = lines.take();
    if (text.endsWith(u" \\"))
        text.chop(2);
    return text;
}

} // namespace DesktopWorkspace
