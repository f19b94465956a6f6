/*
 * Writes a curl request as a program or command for one of seven targets: fetch, axios, Python
 * requests, Go, Swift, Rust or HTTPie. generate() first turns the headers into parts, each a
 * literal text or the name of an environment variable, and hands them with the request to the
 * target's writer. A writer adds lines to a QelCodeLines in the order the program needs them:
 * imports, checks of the variables, statements that read files, then the request. Where a client
 * cannot send what curl sends, a note is collected on the way and put into the finished code as a
 * comment. The writers share helpers but no changing state, so each call depends on its arguments
 * alone.
 */
#include "Engines/Curl/QelCurlCode.h"

#include "Engines/Curl/QelCodeLines_p.h"
#include "Engines/Curl/QelCurlBodyCode.h"
#include "Engines/Curl/QelCurlTool.h"

#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelCurlCode {

namespace {

using CurlFeature::CurlWords::byteAt;
using CurlFeature::CurlWords::holdsBytes;
using CurlFeature::CurlWords::isByte;

// Units written as they are: printable ASCII other than the quote and the backslash,
// and everything from U+0080 that is not a surrogate.
bool isPlain(char16_t unit)
{
    // Surrogates are left out so that appendQuoted() stops at each of them and decides whether it
    // is a byte, half of a pair or a lone half. U+00E9 is copied as it is, while 0xD83D, the first
    // half of an emoji, is not.
    return unit >= 0x80 ? (unit < 0xD800 || unit > 0xDFFF) : (unit >= 0x20 && unit != 0x7F && unit != u'"' && unit != u'\\');
}

// An empty text counts as ASCII, so an empty header value is quoted without any encoding around
// it.
bool isASCII(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The characters HTTPie reads as separators of a request item, unless escaped.
bool isHTTPieSeparator(QChar c)
{
    return c == u':' || c == u';' || c == u'=' || c == u'@';
}

QString hexDigits(uint value, int width)
{
    // The width is a minimum: 0xA with width 2 gives "0A", and a value with more digits than the
    // width keeps them all.
    return QString::number(value, 16).toUpper().rightJustified(width, u'0');
}

} // namespace

// Appends to `out` instead of returning a text, so a long body can be written straight into its
// line. Plain runs are copied whole; each other unit is tried as a byte, then as a surrogate, then
// as a character with an escape, and that order matters: a byte tried as a surrogate first would
// be lost to U+FFFD.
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
            // The loop's own ++i then lands on the first unit after the run.
            i = run - 1;
            continue;
        }
        if (isByte(text, i)) {
            const uint byte = uchar(byteAt(text, i));
            switch (style) {
            case Style::javaScript:
            case Style::go: out += u"\\x"_s + hexDigits(byte, 2); continue;
            case Style::python: out += u"\\udc"_s + hexDigits(byte, 2).toLower(); continue;
            case Style::swift:
            case Style::rust: out += u"\\u{FFFD}"_s; continue;
            }
        }
        char32_t scalar = units[i];
        // 0xD83D followed by 0xDE00 is joined to U+1F600, and the extra ++i passes over the second
        // half. A half without its partner cannot stand in a source file's UTF-8, so it is written
        // as U+FFFD.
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
                out += u"\\u"_s + hexDigits(uint(scalar), 4);
            continue;
        }
        // Only a joined pair or U+FFFD gets here, since the other units that isPlain() refuses
        // have been escaped above.
        out += QStringView(QChar::fromUcs4(scalar));
    }
    out += u'"';
}

QString quote(QStringView text, Style style)
{
    QString out;
    // Room for the text and its two quotes, which is enough where nothing needs an escape.
    out.reserve(text.size() + 2);
    appendQuoted(text, style, out);
    return out;
}

namespace {

// The expression that reads a variable in each language. It leans on what the writers add
// elsewhere: the import of os in Python and Go, `use std::env` in Rust, and the check from
// addEnvChecks(), which has already stopped a Swift program before its fallback to an empty text
// could be sent. The name is put in without escapes, so it must be a plain identifier, as the
// names from headerParts() are.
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
    // AUTH_TOKEN, which headerParts() uses for a scheme other than Basic and Bearer, ends here.
    return u"Set "_s + name + u" to the credential"_s;
}

// Names come in the order of their first use and once each: two headers that both read API_KEY
// give one check.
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
        // The hint is quoted for the target language, as it becomes a string literal of the
        // program.
        const QString hint = quote(envHint(name), style);
        QString check;
        switch (style) {
        case Style::javaScript:
            check = u"if (!process.env."_s + name + u") throw new Error("_s + hint + u");"_s;
            break;
        case Style::python:
            // The indent before the whole check is added once, at the end of the loop, so each
            // further line of a check has to bring its own. With a tab as indent, Go's three lines
            // start with one, two and one tabs.
            check = u"if not os.environ.get(\""_s + name + u"\"):\n"_s + indent + u"    raise SystemExit("_s + hint + u')';
            break;
        case Style::go:
            check = u"if os.Getenv(\""_s + name + u"\") == \"\" {\n"_s + indent + u"\tpanic("_s + hint + u")\n"_s + indent
                + u'}';
            break;
        case Style::swift:
            // An unset variable makes the optional chain nil and an empty one makes it true;
            // neither equals false, so both end in fatalError.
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

// The same for an HTTPie script: the hint goes to standard error, shell-quoted.
void addShellEnvChecks(QelCodeLines &lines, const QList<Header> &headers)
{
    // "${NAME:-}" gives an empty text for an unset variable, so one test covers unset and empty,
    // and the script still works under `set -u`.
    for (const QString &name : envNames(headers))
        lines.add(u"if [ -z \"${"_s + name + u":-}\" ]; then echo "_s + shellQuoted(envHint(name))
                  + u" >&2; exit 1; fi"_s);
}

bool hasEnv(const Header &header)
{
    return std::any_of(header.value.begin(), header.value.end(), [](const Part &part) { return part.env; });
}

// Decides whether a program needs the import that its reads of the environment depend on. Go
// refuses a program with an unused import, so there it must not be added on suspicion.
bool anyEnv(const QList<Header> &headers)
{
    return std::any_of(headers.begin(), headers.end(), hasEnv);
}

// What a header's literal text holds beyond ASCII.
struct Reach
{
    bool beyondASCII = false; // a character past ASCII, or a byte
    bool bytes = false;       // a byte no text holds
};

Reach reachOf(const Header &header)
{
    Reach reach;
    for (const Part &part : header.value) {
        // What a variable holds is known only when the program runs, so it has no say in how the
        // literal text is encoded.
        if (part.env)
            continue;
        reach.bytes = reach.bytes || holdsBytes(part.text);
        reach.beyondASCII = reach.beyondASCII || !isASCII(part.text);
    }
    return reach;
}

// A JavaScript operand of a header's text: fetch() and Node send each character of a header
// value as one byte, so text beyond ASCII goes as its UTF-8 (utf8()), and a byte as itself.
QString javaScriptText(QStringView text)
{
    // An ASCII text is the same in UTF-8 and as single characters, so it needs no helper.
    if (isASCII(text))
        return quote(text, Style::javaScript);
    // Runs of text beyond ASCII go through utf8(); bytes, and ASCII between them, as they are.
    QList<std::pair<QString, bool>> runs; // text, through utf8()
    for (qsizetype from = 0; from < text.size();) {
        const bool bytes = isByte(text, from);
        qsizetype to = from + 1;
        while (to < text.size() && isByte(text, to) == bytes)
            ++to;
        const QStringView run = text.sliced(from, to - from);
        const bool utf8 = !bytes && !isASCII(run);
        // Neighbours that both go as they are become one literal; a run for utf8() stays alone,
        // since utf8() would turn a byte next to it into two.
        if (!utf8 && !runs.isEmpty() && !runs.back().second)
            runs.back().first += run;
        else
            runs.append({run.toString(), utf8});
        from = to;
    }
    QStringList operands;
    for (const auto &[run, utf8] : std::as_const(runs))
        operands.append(utf8 ? u"utf8("_s + quote(run, Style::javaScript) + u')' : quote(run, Style::javaScript));
    return operands.join(u" + "_s);
}

// A Rust byte string literal of a text's bytes.
QString rustBytes(QStringView text)
{
    QString out = u"b\""_s;
    for (const char c : CurlFeature::CurlWords::bytes(text)) {
        const uchar byte = uchar(c);
        switch (byte) {
        case '"': out += u"\\\""_s; break;
        case '\\': out += u"\\\\"_s; break;
        case '\n': out += u"\\n"_s; break;
        case '\r': out += u"\\r"_s; break;
        case '\t': out += u"\\t"_s; break;
        default:
            // A Rust byte string takes ASCII characters only, so bytes from 0x80 are written as \x
            // and two digits, like the control bytes that have no short escape and 0x7F.
            if (byte >= 0x20 && byte < 0x7F)
                out += QChar(byte);
            else
                out += u"\\x"_s + hexDigits(byte, 2);
        }
    }
    return out + u'"';
}

} // namespace

// Gives the expression for a header's value. Most targets get the parts joined by "+", as in
// "Basic " + process.env.BASIC_AUTH; Rust with a variable gets format!("Basic {}",
// env::var("BASIC_AUTH")?), as a string literal cannot stand on the left of "+" there. The value
// must have at least one part, or the expression would be empty; headerParts() sees to that.
QString valueExpression(const Header &header, Style style)
{
    const Reach reach = reachOf(header);
    if (style == Style::rust && (hasEnv(header) || reach.beyondASCII)) {
        // A HeaderValue made from a string takes visible ASCII only; bytes take the rest.
        if (!hasEnv(header)) {
            // Without a variable the bytes are known now, so they can be written as one byte
            // string literal.
            QString text;
            for (const Part &part : header.value)
                text += part.text;
            return u"reqwest::header::HeaderValue::from_bytes("_s + rustBytes(text) + u")?"_s;
        }
        QString templateText;
        QStringList arguments;
        for (const Part &part : header.value) {
            if (part.env) {
                templateText += u"{}"_s;
                arguments.append(envOperand(part.text, style));
            } else {
                // format! reads a single brace as the start or end of a placeholder, so "{a}" is
                // written "{{a}}". The copy is needed because replace() changes the text it is
                // called on.
                templateText += QString(part.text).replace(u"{"_s, u"{{"_s).replace(u"}"_s, u"}}"_s);
            }
        }
        const QString format = u"format!("_s + quote(templateText, style) + u", "_s + arguments.join(u", "_s) + u')';
        // An ASCII value goes to header() as a String; one beyond ASCII is passed as the bytes of
        // the formatted text, and from_bytes() can fail, hence the "?".
        return reach.beyondASCII ? u"reqwest::header::HeaderValue::from_bytes("_s + format + u".as_bytes())?"_s : format;
    }
    QStringList operands;
    for (const Part &part : header.value) {
        if (part.env)
            operands.append(envOperand(part.text, style));
        else
            operands.append(style == Style::javaScript ? javaScriptText(part.text) : quote(part.text, style));
    }
    QString expression = operands.join(u" + "_s);
    if (style == Style::python && reach.beyondASCII) {
        // requests sends a header's bytes as they are; a text it would write as Latin-1.
        if (operands.size() > 1)
            expression = u'(' + expression + u')';
        expression += reach.bytes ? u".encode(\"utf-8\", \"surrogateescape\")"_s : u".encode()"_s;
    }
    return expression;
}

// Joins headers of one name, compared without case, into the first of them: "Accept: a", "X: 1",
// "accept: b" becomes "Accept: a, b" and "X: 1". With `only` set, just the header of that name is
// joined and repeats of others stay apart; it is compared with the lower-case name, so it must be
// lower-case itself. Each joined header adds a note to `notes`.
QList<Header> joinRepeated(const QList<Header> &headers, QStringView client, QStringList &notes, QStringView only)
{
    QList<Header> joined;
    // Runs parallel to `joined`: how many headers went into each entry, which tells below which of
    // them need a note.
    QList<int> counts;
    QHash<QString, qsizetype> positions;
    for (const Header &header : headers) {
        const QString key = header.name.toLower();
        const auto found = positions.constFind(key);
        if (found == positions.cend() || (!only.isEmpty() && key != only)) {
            positions.insert(key, joined.size());
            joined.append(header);
            counts.append(1);
            continue;
        }
        Header &first = joined[*found];
        // The separator is a literal part of its own, so it also works between two variables.
        // Cookie pairs are separated by "; ", the values of other headers by ", ".
        first.value.append({key == u"cookie" ? u"; "_s : u", "_s, false});
        first.value += header.value;
        ++counts[*found];
    }
    for (qsizetype i = 0; i < joined.size(); ++i) {
        if (counts[i] == 1)
            continue;
        const bool cookie = joined[i].name.compare(u"cookie", Qt::CaseInsensitive) == 0;
        notes.append(u"curl sends the header "_s + joined[i].name + u' ' + QString::number(counts[i]) + u" times; "_s
                     + client.toString() + u" sends it once, its values joined by \""_s + (cookie ? u"; "_s : u", "_s) + u"\"."_s);
    }
    // Parts of one value that are both text are one text.
    for (Header &header : joined) {
        // "a", ", " and "b" would be written as three operands; merged they are the one literal
        // "a, b". A part that names a variable is never merged, since its text is a name and not a
        // value.
        QList<Part> merged;
        for (const Part &part : std::as_const(header.value)) {
            if (!part.env && !merged.isEmpty() && !merged.back().env)
                merged.back().text += part.text;
            else
                merged.append(part);
        }
        header.value = merged;
    }
    return joined;
}

// Gives the declaration of utf8() exactly where javaScriptText() will call it: for a literal part
// with a character past ASCII that is not a byte. The two conditions must stay in step, or a
// program would call a function it does not declare.
QStringList javaScriptHelpers(const QList<Header> &headers)
{
    for (const Header &header : headers) {
        for (const Part &part : header.value) {
            if (part.env || isASCII(part.text))
                continue;
            const QString text = part.text;
            for (qsizetype at = 0; at < text.size(); ++at) {
                if (text[at].unicode() >= 0x80 && !isByte(text, at))
                    return {u"const utf8 = (text) =>"_s,
                            u"  // A header value goes a byte for each character: these are the UTF-8 bytes curl sends."_s,
                            u"  String.fromCharCode(...new TextEncoder().encode(text));"_s};
            }
        }
    }
    return {};
}

QStringList headerNotes(const QList<Header> &headers, QStringView client)
{
    QStringList notes;
    for (const Header &header : headers) {
        if (reachOf(header).bytes)
            notes.append(client.toString() + u" takes a header's value as text: the bytes of "_s + header.name
                         + u" that are no UTF-8 go as U+FFFD."_s);
        // The extra check depends on the spelling of the client's name, so HTTPie's writer has to
        // pass exactly "HTTPie".
        if (client == u"HTTPie") {
            for (const Part &part : header.value) {
                if (!part.env && httpieDropsBackslash(part.text)) {
                    notes.append(u"HTTPie reads a backslash before :, ;, = or @ as an escape: "_s + header.name
                                 + u" goes without it."_s);
                    // One note for a header, however many of its parts hold such a backslash.
                    break;
                }
            }
        }
    }
    return notes;
}

namespace {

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
    // It stays 0 where no quote is followed by a number sign, and rawDelimiter() then gives "#". A
    // text with "## after a quote gives 2 and the delimiter "###".
    qsizetype hashRun = 0;  // the most number signs right after a double quote

    BodyTraits() = default; // an empty text's

    // A long text is read in pieces side by side; a run of number signs after a quote is
    // counted by the piece that holds the quote, reading on past its end.
    explicit BodyTraits(QStringView text)
    {
        // About a million UTF-16 units to a piece, so the work is split for long bodies only.
        const qsizetype pieces = HostPlatform::pieceCount(text.size(), qsizetype(1) << 20);
        // Each piece fills an entry of its own, so the pieces write to nothing they share and need
        // no lock.
        std::vector<BodyTraits> found(static_cast<size_t>(pieces));
        const char16_t *const begin = text.utf16();
        const char16_t *const end = begin + text.size();
        HostPlatform::runPieces(pieces, [&](qsizetype k) {
            // Each piece ends where the next begins, so no unit is missed or read twice as a
            // start: 10 units in 3 pieces are 0 to 3, 3 to 6 and 6 to 10. The true end is passed
            // along for the run of number signs that crosses a border.
            found[size_t(k)].read(begin + text.size() * k / pieces, begin + text.size() * (k + 1) / pieces, end);
        });
        for (const BodyTraits &piece : found) {
            // Joining by "or" and by maximum gives the same result in whatever order the pieces
            // finish.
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
            // The tab is left out because a raw literal holds it as it is. The line feed stays in,
            // as it has a trait of its own: Swift needs it, Go and Rust do not.
            for (char16_t unit = 0; unit < 0x20; ++unit)
                table[unit] = unit != u'\t';
            // The number sign is not in the table: it matters only right after a double quote, and
            // the case for the quote reads ahead for it.
            for (char16_t unit : {u'"', u'\\', u'`', char16_t(0x7F)})
                table[unit] = true;
            return table;
        }();
        // Most blocks of a body hold no unit that decides anything, and are passed over
        // with a test that vectorizes. A double quote decides only with a number sign after
        // it, so a block is passed over when it holds no number sign and none follows it.
        constexpr qsizetype block = 32;
        const auto quiet = [](const char16_t *units) {
            // Looks at the unit after the block too, for the case of a quote that ends the block
            // with a number sign behind it. That is why the caller demands more than 32 units
            // left, and why the last units of a piece are read one by one.
            unsigned any = units[block] == u'#';
            for (qsizetype k = 0; k < block; ++k) {
                const char16_t unit = units[k];
                // A quote is not tested here, as without a number sign it changes nothing. A
                // number sign without a quote only sends the block to the slower loop, which comes
                // to the same result.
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
                // The first test also keeps the index inside the table, which has 0x80 entries.
                if (unit >= 0x80 || !decides[unit])
                    continue;
                switch (unit) {
                case u'\n': lineFeed = true; break;
                case u'\\': backslash = true; break;
                case u'`': backtick = true; break;
                case u'"': {
                    // Reads up to the end of the text, not of the piece: a delimiter that is one
                    // sign too short would let the body close the raw literal early.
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

// The seconds of the first --max-time or -m flag whose value can be read, or nothing. A flag is
// held with its value as one text, "--max-time 2.5", and a flag with another name, without a value
// or with an unreadable one is passed over.
std::optional<double> timeout(const QelCurlRequest &request)
{
    for (const QString &flag : request.flags) {
        // Splits at the first blank after any leading ones: "--max-time 2.5" gives two pieces.
        // Blanks further on stay in the second piece, and a flag that ends in its first blank
        // gives one piece, which is then skipped.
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

// Converting a double outside the range of qint64 is undefined in C++, so both ends are clamped a
// little short of 2^63, about 9.22e18. This also catches a product such as `*t * 1000` that has
// grown to infinity. Inside the range the fraction is cut off toward zero: 1500.7 gives 1500.
qint64 truncated(double value)
{
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

// For the targets that are given seconds with a fraction: Python, Swift and HTTPie. The others use
// truncated(), on milliseconds for fetch and axios and on seconds for Go and Rust.
QString secondsText(double seconds)
{
    return QelJSON::formatNumber(seconds);
}

// Writes the headers as an object literal for JavaScript or a dict for Python, and nothing at all
// without headers. In both a repeated key would keep its last value only, so the callers pass
// headers that joinRepeated() has been through.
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

// Splits a header's value into literal text and variables, and never returns an empty list, on
// which valueExpression() and httpieHeaderWord() rely. With envSecrets off the value stays as it
// is. With it on, "Bearer abc" becomes "Bearer " and API_TOKEN, "Digest x" becomes "Digest " and
// AUTH_TOKEN, and a lone "abc" becomes AUTH_TOKEN.
QList<Part> headerParts(const QelCurlPair &header, bool envSecrets)
{
    if (!envSecrets)
        return {{header.second, false}};
    const QString name = header.first.toLower();
    if (name == u"authorization" || name == u"proxy-authorization") {
        QStringView value = header.second;
        // Leading blanks go first, or the search for the blank after the scheme would find one of
        // them.
        while (value.startsWith(u' '))
            value = value.sliced(1);
        const qsizetype space = value.indexOf(u' ');
        // A scheme counts only where something follows it. "Basic" with nothing behind it has no
        // credential to take out, so the whole value is replaced below.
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
    // Compared with the lower-case name, so a new entry has to be written in lower case.
    static const QStringList keyHeaders = {u"x-api-key"_s, u"api-key"_s, u"x-auth-token"_s,
                                           u"x-csrf-token"_s, u"x-access-token"_s, u"private-token"_s};
    if (keyHeaders.contains(name))
        return {{u"API_KEY"_s, true}};
    return {{header.second, false}};
}

// Go, Swift and Rust are written with the body as text: where curl reads files or builds a
// form, the program says so at its top.
QString unwritten(const QString &code, const QelCurlRequest &request)
{
    return withCurlNotes(code, QelCurlBodyCode::unwrittenNotes(QelCurlBody::read(request)), u"//");
}

// The lines of a JavaScript program before its request: the imports of its body and query
// (each once), what they declare, the header helpers and the checks of its variables.
void addJavaScriptPreamble(QelCodeLines &lines, const QelCurlBodyCode::Written &body,
                           const std::optional<QelCurlBodyCode::Written> &query, const QList<Header> &headers,
                           bool envChecks)
{
    // A copy, so the query's imports and statements can be added while the caller's body stays as
    // it was. Both may import readFile from the same module, and JavaScript refuses a name
    // imported twice.
    QelCurlBodyCode::Written both = body;
    if (query) {
        both.imports += query->imports;
        both.imports.removeDuplicates();
        both.before += query->before;
    }
    // The helper is a const, which cannot be used before the line that declares it has run, so it
    // stands among the statements ahead of the request.
    both.before += javaScriptHelpers(headers);
    addBodyPreamble(lines, both);
    if (envChecks)
        addEnvChecks(lines, headers, Style::javaScript);
}

// Swift sends a body of bytes as Data: its text as UTF-8, each byte it holds as itself.
QString swiftData(QStringView text)
{
    // "a" followed by the byte 0xFF becomes Data("a".utf8) + Data([0xFF]). The text is cut at each
    // change between characters and bytes, because a Swift string cannot hold a lone byte.
    QStringList pieces;
    for (qsizetype from = 0; from < text.size();) {
        const bool bytes = isByte(text, from);
        qsizetype to = from + 1;
        while (to < text.size() && isByte(text, to) == bytes)
            ++to;
        if (bytes) {
            QStringList values;
            for (qsizetype at = from; at < to; ++at)
                values.append(u"0x"_s + hexDigits(uchar(byteAt(text, at)), 2));
            pieces.append(u"Data(["_s + values.join(u", "_s) + u"])"_s);
        } else {
            pieces.append(u"Data("_s + quote(text.sliced(from, to - from), Style::swift) + u".utf8)"_s);
        }
        from = to;
    }
    return pieces.join(u" + "_s);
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
    // HTTPie falls through to the JavaScript style, which is not used for it: its literals and
    // paths are quoted for the shell.
    const Style style = target == Target::python ? Style::python
                      : target == Target::go     ? Style::go
                      : target == Target::swift  ? Style::swift
                      : target == Target::rust   ? Style::rust
                                                 : Style::javaScript;
    // Closes the literal gathered so far as one term. Text is held back until a file or the end
    // comes, so neighbouring texts share one literal, and an empty one gives no term.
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
        // The text before the file has to become a term first, to keep the order of the URL. The
        // first term is therefore a literal, since the base and its separator are never empty
        // together, and the Rust expression below builds on that.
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
            // The shell cannot encode bytes itself, so a short Python command reads the file on
            // standard input and prints the result without a line end into a variable.
            written.before.append(name + u"=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote_plus("
                                         u"sys.stdin.buffer.read(), safe=\"\"), end=\"\")' < "_s
                                  + shellQuoted(path) + u')');
            terms.append(u"\"$"_s + name + u'"');
            break;
        case Target::go:
            // ":=" may name err again for each file, as the variable beside it is new each time.
            // The same holds for the `req, err :=` that go() writes afterwards.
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
            // In Rust "+" takes a borrowed text on its right side, hence the "&" before the call;
            // the one inside lends the vector as a slice.
            terms.append(u"&curl_encoded(&"_s + name + u')');
            break;
        }
    }
    // The fragment goes back behind the added query; placed before it, the query would be part of
    // the fragment.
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
        // The helper is a const arrow function, so it has to stand before the statement that calls
        // it.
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
        // Bare package paths, unlike the whole import lines of JavaScript and Python: go() quotes
        // them and lists them with its own. The helper's use of fmt needs no entry, as go()
        // imports that in each program.
        written.imports = {u"os"_s, u"strings"_s};
        // A function value inside main, which is why its lines are indented and it comes before
        // the statements that call it.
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
    // HTTPie is a shell command, so it takes the ending after the switch.
    case Target::httpie: break;
    }
    return u"sh"_s;
}

// An index outside the list is moved to its nearest end: -1 gives the first target, and a number
// past the last gives the last.
Target targetAt(int index)
{
    return Target(std::clamp(index, 0, targetCount - 1));
}

// The headers that generate() hands to the writers, in the order curlSentHeaders() gives them and
// with repeats kept. Each writer decides itself whether its client needs repeats joined.
QList<Header> parts(const QelCurlRequest &request, bool envSecrets)
{
    QList<Header> headers;
    for (const QelCurlPair &header : curlSentHeaders(request, QelCurlBody::read(request)))
        headers.append({header.first, headerParts(header, envSecrets)});
    return headers;
}

namespace {

// The body's line of a program: `open`, the body's expression, a comma.
void addBodyLine(QelCodeLines &lines, const QString &open, const QString &value)
{
    // An empty value stands for no body, so the property is left out rather than written without a
    // value.
    if (value.isEmpty())
        return;
    QString &line = lines.line();
    line += open;
    // The body goes straight into the line of the program, without a further joined copy of a text
    // that may be very long.
    HostPlatform::appendLong(line, value);
    line += u',';
}

// axios sends each header of an object once: a name curl sends again, in any case, goes at
// its first place with all its values, which axios sends one line each.
struct HeaderGroup
{
    QString name;
    QList<Header> members;
};

// For "X: 1", "A: 2" and "x: 3" this gives the group X with two members, then A. The name keeps
// the spelling of its first header, and the order is that of the first appearances.
QList<HeaderGroup> groupRepeated(const QList<Header> &headers)
{
    QList<HeaderGroup> groups;
    QHash<QString, qsizetype> positions;
    for (const Header &header : headers) {
        const QString key = header.name.toLower();
        const auto found = positions.constFind(key);
        if (found != positions.cend()) {
            groups[*found].members.append(header);
            continue;
        }
        positions.insert(key, groups.size());
        groups.append({header.name, {header}});
    }
    return groups;
}

// axios parses a text it sends with a JSON type and writes it again (trimmed, or quoted
// where it is no JSON), where curl sends it as it stands: such a text goes as its bytes.
bool axiosRewrites(const QelCurlBody &body, const QList<Header> &headers)
{
    if (!body.isPlain() || body.text.isEmpty() || holdsBytes(body.text))
        return false;
    // The search is for a part of the value, so "application/json; charset=utf-8" counts too.
    return std::any_of(headers.begin(), headers.end(), [](const Header &header) {
        return header.name.compare(u"content-type", Qt::CaseInsensitive) == 0
            && std::any_of(header.value.begin(), header.value.end(),
                           [](const Part &part) { return part.text.contains(u"application/json"); });
    });
}

} // namespace

// Writes a module with top-level await. The notes are gathered before any line is written, because
// joinRepeated() adds its own to the same list, and they are put on the finished text at the end.
QString fetch(const QelCurlRequest &request, const QList<Header> &sent)
{
    const Style style = Style::javaScript;
    const QelCurlBody curlBody = QelCurlBody::read(request);
    const QelCurlBodyCode::Written body = QelCurlBodyCode::javaScript(curlBody);
    const std::optional<QelCurlBodyCode::Written> query = queryFromFiles(request, Target::fetch);
    QStringList notes = whatwgURLNotes(request.url, u"fetch()") + body.notes;
    const QList<Header> headers = joinRepeated(sent, u"fetch()", notes);
    QelCodeLines lines(curlBody.text.size());
    addJavaScriptPreamble(lines, body, query, headers, true);
    lines.add(u"const res = await fetch("_s + (query ? query->value : quote(request.url, style)) + u", {"_s);
    lines.add(u"  method: "_s + quote(request.method, style) + u',');
    appendHeaderBlock(lines, headers, style, u"  headers: {"_s, u"    "_s, u"  },"_s);
    addBodyLine(lines, u"  body: "_s, body.value);
    // AbortSignal.timeout() takes milliseconds, so 1.5 seconds become 1500.
    if (const auto t = timeout(request))
        lines.add(u"  signal: AbortSignal.timeout("_s + QString::number(truncated(*t * 1000)) + u"),"_s);
    lines.add(u"});"_s);
    lines.add(u"const data = await res.json();"_s);
    return withCurlNotes(withCurlNotes(lines.take(), notes, u"//"), curlFetchNotes(request), u"//");
}

QString axios(const QelCurlRequest &request, const QList<Header> &sent)
{
    const Style style = Style::javaScript;
    const QelCurlBody curlBody = QelCurlBody::read(request);
    QelCurlBodyCode::Written body = QelCurlBodyCode::javaScript(curlBody);
    // The notes on the URL are put before those on the body; joinRepeated() then adds its own
    // behind them.
    body.notes = whatwgURLNotes(request.url, u"axios") + body.notes;
    // Node sends the values of a Cookie header in one line.
    const QList<Header> headers = joinRepeated(sent, u"axios", body.notes, u"cookie");
    // TextEncoder gives a Uint8Array, which axios passes on without its JSON step. This has to
    // wait for the headers, since their content type decides it.
    if (axiosRewrites(curlBody, headers))
        body.value = u"new TextEncoder().encode("_s + body.value + u')';
    const std::optional<QelCurlBodyCode::Written> query = queryFromFiles(request, Target::axios);
    QelCodeLines lines(curlBody.text.size());
    lines.add(u"import axios from \"axios\";"_s);
    // addBodyPreamble() writes a blank line after imports of its own. Where there are none, the
    // blank line after the axios import is added here; where there are some, they follow it
    // directly.
    if (body.imports.isEmpty() && !query)
        lines.add(QString());
    addJavaScriptPreamble(lines, body, query, headers, true);
    lines.add(u"const res = await axios({"_s);
    lines.add(u"  method: "_s + quote(request.method.toLower(), style) + u',');
    lines.add(u"  url: "_s + (query ? query->value : quote(request.url, style)) + u',');
    // axios gives a POST, PUT or PATCH a form type of its own, where curl sends none.
    const QString method = request.method.toUpper();
    // A multipart body is left alone, because its type carries the boundary that the client must
    // write itself.
    const bool untyped = !curlBody.multipart && (method == u"POST" || method == u"PUT" || method == u"PATCH")
        && std::none_of(headers.begin(), headers.end(), [](const Header &header) {
               return header.name.compare(u"content-type", Qt::CaseInsensitive) == 0;
           });
    if (!headers.isEmpty() || untyped) {
        lines.add(u"  headers: {"_s);
        for (const HeaderGroup &group : groupRepeated(headers)) {
            // One value is written as a string, several as an array: "X": ["1", "3"].
            QStringList values;
            for (const Header &member : group.members)
                values.append(valueExpression(member, style));
            lines.add(u"    "_s + quote(group.name, style) + u": "_s
                      + (values.size() == 1 ? values.front() : u'[' + values.join(u", "_s) + u']') + u',');
        }
        // In axios the value false keeps a default header from being set, which leaving the name
        // out would not do.
        if (untyped)
            lines.add(u"    \"Content-Type\": false,"_s);
        lines.add(u"  },"_s);
    }
    addBodyLine(lines, u"  data: "_s, body.value);
    if (const auto t = timeout(request))
        lines.add(u"  timeout: "_s + QString::number(truncated(*t * 1000)) + u',');
    lines.add(u"});"_s);
    lines.add(u"console.log(res.data);"_s);
    return withCurlNotes(lines.take(), body.notes, u"//");
}

QString python(const QelCurlRequest &request, const QelURLParts &url, const QList<Header> &sent)
{
    const Style style = Style::python;
    // Methods for which requests has a function of its own.
    static const QStringList shortcuts = {u"get"_s, u"post"_s, u"put"_s, u"patch"_s, u"delete"_s, u"head"_s, u"options"_s};
    const QelCurlBody curlBody = QelCurlBody::read(request);
    const QelCurlBodyCode::Written body = QelCurlBodyCode::python(curlBody);
    const std::optional<QelCurlBodyCode::Written> query = queryFromFiles(request, Target::python);
    QStringList notes = body.notes + requestsURLNotes(request.url, u"requests");
    const QList<Header> headers = joinRepeated(sent, u"requests", notes);
    QelCodeLines lines(2 * curlBody.text.size());
    if (anyEnv(headers))
        lines.add(u"import os"_s);
    addPythonPreamble(lines, body, query);
    addEnvChecks(lines, headers, style);
    // A shortcut names the method upper-cased; any other spelling is written as curl sends it.
    const QString lower = request.method.toLower();
    // "POST" gives requests.post(, while "Post" and "PURGE" give requests.request( with the method
    // as a text. The test compares the exact spelling, as a shortcut would change "Post" to
    // "POST".
    lines.add(u"resp = "_s
                 + (shortcuts.contains(lower) && request.method == lower.toUpper()
                        ? u"requests."_s + lower + u'('
                        : u"requests.request("_s + quote(request.method, style) + u','));
    // The query is shown as params only where requests would encode it back to the same text.
    // Otherwise the URL is written whole, and with parts from files it is the variable `url` that
    // queryFromFiles() has built.
    const bool params = !query && pythonSendsQueryAsWritten(request.url);
    if (query)
        lines.add(u"    "_s + query->value + u',');
    else
        lines.add(u"    "_s + quote(params ? url.origin + url.pathname : request.url, style) + u',');
    if (params && !url.query.isEmpty())
        addPythonParams(lines, url.query, u"        ", true);
    appendHeaderBlock(lines, headers, style, u"    headers={"_s, u"        "_s, u"    },"_s);
    // The value already carries its argument name, such as "data=...", so only the indent is put
    // before it.
    addBodyLine(lines, u"    "_s, body.value);
    if (const auto t = timeout(request))
        lines.add(u"    timeout="_s + secondsText(*t) + u',');
    lines.add(u")"_s);
    lines.add(u"resp.raise_for_status()"_s);
    lines.add(u"print(resp.json())"_s);
    return withCurlNotes(lines.take(), notes, u"#");
}

// Headers go in one by one with Header.Add, which keeps repeats, so they are not joined here and
// no note is needed for them.
QString go(const QelCurlRequest &request, const QList<Header> &headers)
{
    const Style style = Style::go;
    const QString body = request.body();
    const std::optional<double> t = timeout(request);
    const std::optional<QelCurlBodyCode::Written> query = queryFromFiles(request, Target::go);
    // Go does not compile a program with an unused import, so os, strings and time are added only
    // where a line below uses them.
    QStringList imports = {u"fmt"_s, u"io"_s, u"net/http"_s};
    if (anyEnv(headers))
        imports.append(u"os"_s);
    if (!body.isEmpty())
        imports.append(u"strings"_s);
    if (t)
        imports.append(u"time"_s);
    if (query)
        imports += query->imports;
    // A variable and a query from files can both bring os, and a body and such a query both bring
    // strings. The list is then sorted, the order gofmt keeps.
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
        // A raw string can hold no backtick, as there is no escape for one, and Go drops carriage
        // returns from it. Such a body is written as a quoted literal; others keep their lines and
        // stay readable.
        const BodyTraits traits(body);
        QString &line = lines.line();
        line += u"\tbody := strings.NewReader("_s;
        // A raw string holds UTF-8 text only: a byte no text holds goes in a quoted one.
        if (!traits.backtick && !traits.control && !holdsBytes(body)) {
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
    // The replacement takes the blanks from around "+" before a variable, the way gofmt writes a
    // sum among several arguments: "Basic "+os.Getenv("BASIC_AUTH").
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

QString swift(const QelCurlRequest &request, const QList<Header> &sent)
{
    const Style style = Style::swift;
    QStringList notes;
    const QList<Header> headers = joinRepeated(sent, u"URLSession", notes);
    // Called with the joined headers, so a name that was sent twice gets one note on its bytes and
    // not two.
    notes += headerNotes(headers, u"URLSession");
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
    // Tested first, because a quoted Swift literal would turn each byte into U+FFFD.
    if (holdsBytes(body)) {
        lines.add(u"request.httpBody = "_s + swiftData(body));
    } else if (!body.isEmpty()) {
        const BodyTraits traits(body);
        // A Swift literal between single quotes marks cannot run over a line end, and even in a
        // raw one a backslash followed by the delimiter starts an escape. Bodies with either, or
        // with other control characters, are therefore quoted.
        const bool quoted = traits.lineFeed || traits.backslash || traits.control;
        QString &line = lines.line();
        line += u"request.httpBody = Data("_s;
        if (quoted) {
            appendQuoted(body, style, line);
        } else {
            // The delimiter has one number sign more than the longest run after a quote in the
            // body. {"a":"#"} holds a quote followed by one sign, so it is enclosed in ##" and
            // "##.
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
    return withCurlNotes(lines.take(), notes, u"//");
}

// Each header gets its own call of header(), which adds to those before it, so repeats are sent as
// curl sends them and nothing is joined.
QString rust(const QelCurlRequest &request, const QList<Header> &headers)
{
    const Style style = Style::rust;
    static const QStringList methods = {u"GET"_s, u"POST"_s, u"PUT"_s, u"PATCH"_s, u"DELETE"_s, u"HEAD"_s, u"OPTIONS"_s};
    // A method in the list has a constant in reqwest; any other spelling is made from its bytes,
    // which can fail and so ends in "?".
    const QString method = methods.contains(request.method)
        ? u"reqwest::Method::"_s + request.method
        : u"reqwest::Method::from_bytes("_s + quote(request.method, style) + u".as_bytes())?"_s;
    const std::optional<double> t = timeout(request);
    QelCodeLines lines(request.body().size());
    // Tells whether a `use` line was written, so that the blank line after them does not open a
    // program that has none.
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
    if (holdsBytes(body)) {
        // A byte string literal is a reference to an array of fixed size; to_vec() makes it the
        // owned vector that body() accepts.
        lines.add(u"        .body("_s + rustBytes(body) + u".to_vec())"_s);
    } else if (!body.isEmpty()) {
        QString &line = lines.line();
        line += u"        .body("_s;
        const BodyTraits traits(body);
        // Unlike in Swift, line feeds and backslashes may stay, as a Rust raw string has no
        // escapes and may run over lines. At least one number sign is written, so the quotes in
        // {"a":1} do not end r#"{"a":1}"#.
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
    QStringList options;
    if (const auto t = timeout(request))
        options.append(u"--timeout="_s + secondsText(*t));
    return httpieProgram(request, headers, options);
}

// Splits the headers once and hands the same list to whichever writer is chosen. Go, Swift and
// Rust have no writer for files and forms, so their code also passes through unwritten(), which
// adds the notes on that.
QString generate(Target target, const QelCurlRequest &request, const QelURLParts &url, bool envSecrets)
{
    const QList<Header> headers = parts(request, envSecrets);
    switch (target) {
    case Target::fetch: return fetch(request, headers);
    case Target::axios: return axios(request, headers);
    case Target::python: return python(request, url, headers);
    case Target::go: return unwritten(go(request, headers), request);
    case Target::swift: return unwritten(swift(request, headers), request);
    case Target::rust: return unwritten(rust(request, headers), request);
    case Target::httpie: return httpie(request, headers);
    }
    return {};
}

// The numbers, counted from 1, of the lines that name a credential header or variable. The search
// is by words in the lower-case line, so the words must be lower-case, and each line is listed
// once however many of them it holds.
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
        // The last test catches the second line of a check that spans several: raise
        // SystemExit("Set ...), panic("Set ...) and Err("Set ...) start with none of the two
        // words.
        if (trimmed.startsWith(u"if ") || trimmed.startsWith(u"guard ") || trimmed.contains(u"(\"Set "))
            continue;
        const QString lower = line.toString().toLower();
        if (std::any_of(words.begin(), words.end(), [&](const QString &word) { return lower.contains(word); }))
            numbers.append(number);
    }
    return numbers;
}

namespace {

// A text HTTPie sends as a header value: UTF-8 text, a byte no text holds as U+FFFD.
QString httpieText(QStringView text)
{
    if (!holdsBytes(text))
        return text.toString();
    QString out = text.toString();
    for (qsizetype at = 0; at < out.size(); ++at) {
        // One unit replaces one unit, so positions in `out` and `text` stay the same. The test
        // reads `text`, which does not change.
        if (isByte(text, at))
            out[at] = QChar(0xFFFD);
    }
    return out;
}

// A header as an HTTPie request item: "Name:value", its variables read in double quotes, or
// "Name;" for an empty value, which "Name:" would unset.
QString httpieHeaderWord(const Header &header)
{
    // Relies on a value having at least one part, as those from headerParts() do.
    const Part &first = header.value.front();
    if (header.value.size() == 1 && !first.env && first.text.isEmpty())
        return httpieItem(header.name, u";", {});
    // The first literal goes through httpieItem(), which escapes a leading separator; later parts
    // cannot touch the colon and are only quoted. "Bearer " and API_TOKEN give
    // 'Authorization:Bearer '"$API_TOKEN", which the shell reads as one word.
    QString word = httpieItem(header.name, u":", first.env ? QString() : httpieText(first.text));
    // A variable in first place has not been written yet, so the loop then starts with it.
    for (qsizetype i = first.env ? 0 : 1; i < header.value.size(); ++i) {
        const Part &part = header.value[i];
        word += part.env ? u"\"$"_s + part.text + u'"' : shellQuoted(httpieText(part.text));
    }
    return word;
}

} // namespace

// Writes the script in the order the shell runs it: preamble, checks, the commands that produce
// the body, the http line, one line for each header and the body. From the http line on, each line
// ends in a backslash until addHTTPieBody() ends the command.
QString httpieProgram(const QelCurlRequest &request, const QList<Header> &headers, QStringList options)
{
    const QelCurlBody curlBody = QelCurlBody::read(request);
    const QelCurlBodyCode::Written body = QelCurlBodyCode::httpie(curlBody);
    options += body.options;
    const std::optional<QelCurlBodyCode::Written> query = queryFromFiles(request, Target::httpie);
    QelCodeLines lines(curlBody.text.size());
    addBodyPreamble(lines, body, query);
    addShellEnvChecks(lines, headers);
    QString pipe;
    // One command is piped into http on the same line. Several are put in braces, one to a line,
    // so that their outputs reach http one after the other as a single input.
    if (body.input.size() == 1) {
        pipe = body.input.front() + u" | "_s;
    } else if (!body.input.isEmpty()) {
        lines.add(u"{"_s);
        for (const QString &command : body.input)
            lines.add(u"  "_s + command);
        pipe = u"} | "_s;
    }
    lines.add(pipe + httpieFirstLine(request.method, request.url, options, body.readsStandardInput,
                                     query ? std::optional(query->value) : std::nullopt));
    // Whether the request brings a content type of its own, which addHTTPieBody() needs to know
    // for a body on standard input.
    bool typed = false;
    for (const Header &header : headers) {
        typed = typed || header.name.compare(u"content-type", Qt::CaseInsensitive) == 0;
        lines.add(u"  "_s + httpieHeaderWord(header) + u" \\"_s);
    }
    addHTTPieBody(lines, body, typed);
    return withCurlNotes(lines.take(), requestsURLNotes(request.url, u"HTTPie") + body.notes + headerNotes(headers, u"HTTPie"),
                         u"#");
}

} // namespace DesktopWorkspace::QelCurlCode

namespace DesktopWorkspace {

// Tells whether the query survives being split into params: without a "?" there is nothing to
// lose. After a bare "?" the answer is no, since python() would write the URL without it.
bool pythonSendsQueryAsWritten(QStringView url)
{
    const qsizetype hash = url.indexOf(u'#');
    const QStringView beforeFragment = hash < 0 ? url : url.first(hash);
    const qsizetype question = beforeFragment.indexOf(u'?');
    if (question < 0)
        return true;
    const QStringView query = beforeFragment.sliced(question + 1);
    if (query.isEmpty())
        return false;
    // requests writes each name and value as urllib's quote_plus does: ASCII letters, digits
    // and "-._~" as they are, a blank as "+", every other byte of its UTF-8 as an upper-case
    // escape.
    const auto kept = [](QStringView written) {
        // Decodes a name or value and encodes it again the way requests would, then compares.
        // "a+b" comes back the same; "a%20b" comes back as "a+b" and "%c3%a9" as "%C3%A9", so
        // those do not. Bytes that are no UTF-8 are refused too, because a Python text could not
        // hold them.
        const QByteArray raw = written.toUtf8();
        const QByteArray decoded = QByteArray::fromPercentEncoding(QByteArray(raw).replace('+', ' '));
        return QByteArrayView(decoded).isValidUtf8() && decoded.toPercentEncoding(" ").replace(' ', '+') == raw;
    };
    // A piece without "=" ends the search: requests would write "a" as "a=". The empty piece in
    // "a=1&&b=2" counts as one of these.
    for (const QStringView piece : query.split(u'&')) {
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0 || !kept(piece.first(equals)) || !kept(piece.sliced(equals + 1)))
            return false;
    }
    return true;
}

namespace {

// The URL requests sends for one it is given (its requote_uri): escapes of ASCII letters,
// digits and "-._~" as those characters, and every byte but those and the characters a URL
// holds as they stand escaped; where a "%" starts an escape of no hex digits (`stray`) it
// escapes every "%" of the URL instead.
struct Requoted
{
    QByteArray sent;
    bool stray = false;
};

// Works in two passes: the first resolves the escapes of plain characters, the second escapes what
// is left. "/%41%2F" becomes "/A%2F", as "A" needs no escape and "/" does.
Requoted requestsRequoted(QStringView url)
{
    const QByteArray bytes = url.toUtf8();
    const auto alnum = [](char c) { return std::isalnum(uchar(c)) != 0; };
    Requoted requoted;
    QByteArray unquoted;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Two letters or digits must follow for "%" to count as the start of an escape. In "%-1",
        // or in "%4" at the end, it does not, and stays as it is.
        if (bytes[i] == '%' && i + 2 < bytes.size() && alnum(bytes[i + 1]) && alnum(bytes[i + 2])) {
            // "%zz" looks like an escape but has no hex digits. From here on the whole URL is
            // treated differently, so the first pass can stop.
            if (!std::isxdigit(uchar(bytes[i + 1])) || !std::isxdigit(uchar(bytes[i + 2]))) {
                requoted.stray = true;
                break;
            }
            const char c = QByteArray::fromHex(bytes.sliced(i + 1, 2)).front();
            if (alnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                unquoted += c;
                i += 2;
                continue;
            }
        }
        unquoted += bytes[i];
    }
    // Without "%" in this set the second pass turns each "%" into "%25". It then reads the
    // original bytes, as the first pass stopped halfway: "/%41%zz" becomes "/%2541%25zz".
    const QByteArrayView safe = requoted.stray ? "!#$&'()*+,/:;=?@[]~" : "!#$%&'()*+,/:;=?@[]~";
    for (const char c : requoted.stray ? bytes : unquoted) {
        if (alnum(c) || c == '-' || c == '.' || c == '_' || safe.contains(c))
            requoted.sent += c;
        else
            requoted.sent += '%' + QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0');
    }
    return requoted;
}

} // namespace

QStringList requestsURLNotes(QStringView url, QStringView client)
{
    // A blank, which curl refuses, has a note of its own (curlCodeNotes).
    const QString written = url.toString().replace(u' ', u"%20"_s);
    // The URL is run through what requests would do and the result compared with what curl is
    // given; a difference gives one note. A stray "%" is tested first, because it changes what the
    // server reads, while the other changes leave the same URL.
    const Requoted requoted = requestsRequoted(written);
    if (requoted.sent == written.toUtf8())
        return {};
    if (requoted.stray)
        return {client.toString() + u" escapes every % of the URL again, as one of them starts no escape: "_s
                + u"the server reads other characters than curl sends."_s};
    return {client.toString() + u" writes some characters of the URL otherwise than curl sends them (an escape of "_s
            + u"a letter, digit or -._~ as that character, a character a URL does not hold as it stands escaped): "_s
            + u"the same URL to a server."_s};
}

namespace {

// The characters a WHATWG URL reader (fetch(), Node) escapes in a path and in a query, which
// curl sends as they are; a blank has a note of its own (curlCodeNotes).
bool whatwgEscapes(QChar c, bool query)
{
    // The two sets differ: a single quote is escaped in a query but not in a path, while a
    // backtick and braces are escaped in a path but not in a query.
    return c.unicode() >= 0x80 || c == u'"' || c == u'<' || c == u'>' || (query ? c == u'\'' : QStringView(u"`{}").contains(c));
}

} // namespace

QStringList whatwgURLNotes(QStringView url, QStringView client)
{
    const qsizetype scheme = url.indexOf(u"://");
    qsizetype at = scheme < 0 ? 0 : url.indexOf(u'/', scheme + 3);
    const qsizetype question = url.indexOf(u'?');
    if (at < 0 || (question >= 0 && question < at))
        at = question < 0 ? url.size() : question;
    bool query = false;
    // Stops at the fragment, which is not sent to a server. From the "?" on, `query` stays true
    // and the other set of characters applies.
    for (; at < url.size() && url[at] != u'#'; ++at) {
        query = query || url[at] == u'?';
        if (whatwgEscapes(url[at], query))
            return {client.toString() + u" escapes some characters of the URL that curl sends as they are (those past "_s
                    + u"ASCII, quotes, < and >): the same URL to a server."_s};
    }
    return {};
}

// A dict keeps one value for a name, so pairs with a repeated name are written as a list: a=1&a=2
// gives params=[("a", "1"), ("a", "2")]. The whole list is read first, because the choice has to
// be known before the opening bracket is written.
void addPythonParams(QelCodeLines &lines, const QList<QelCurlPair> &pairs, QStringView itemIndent, bool lastComma)
{
    QSet<QString> names;
    bool repeated = false;
    for (const QelCurlPair &pair : pairs) {
        repeated = repeated || names.contains(pair.first);
        names.insert(pair.first);
    }
    lines.add(repeated ? u"    params=["_s : u"    params={"_s);
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const QString name = QelCurlCode::quote(pairs[i].first, QelCurlCode::Style::python);
        const QString value = QelCurlCode::quote(pairs[i].second, QelCurlCode::Style::python);
        // With lastComma off, the last item goes without a comma; with it on, each line ends in
        // one.
        lines.add(itemIndent.toString() + (repeated ? u'(' + name + u", "_s + value + u')' : name + u": "_s + value)
                  + (lastComma || i + 1 < pairs.size() ? u","_s : QString()));
    }
    lines.add(repeated ? u"    ],"_s : u"    },"_s);
}

QString shellQuoted(QStringView text)
{
    // Nothing can be escaped inside single quotes, so the word is closed, an escaped quote is
    // added and the word is opened again: it's becomes 'it'\''s'.
    return u'\'' + text.toString().replace(u"'"_s, u"'\\''"_s) + u'\'';
}

// Builds one request item. In the name each separator gets a backslash, as HTTPie splits at the
// first one it finds unescaped; in the value only the first character can matter. The name "a:b"
// with ":" and the value "=x" gives 'a\:b:\=x'.
QString httpieItem(QStringView name, QStringView separator, QStringView value)
{
    QString item;
    for (const QChar c : name) {
        if (QelCurlCode::isHTTPieSeparator(c))
            item += u'\\';
        item += c;
    }
    item += separator;
    // After "Name:" or "name=" a value that starts with "=" or "@" would make the separator
    // another one (":=", "=@", ...).
    if ((separator == u":" || separator == u"=") && !value.isEmpty() && QelCurlCode::isHTTPieSeparator(value.front()))
        item += u'\\';
    item += value;
    // Quoted last, so the backslashes put in above reach HTTPie and are not read by the shell.
    return shellQuoted(item);
}

bool httpieDropsBackslash(QStringView value)
{
    // Stops one short of the end, since a backslash in last place has nothing behind it to escape.
    // An empty value never enters the loop.
    for (qsizetype at = 0; at + 1 < value.size(); ++at) {
        if (value[at] == u'\\' && QelCurlCode::isHTTPieSeparator(value[at + 1]))
            return true;
    }
    return false;
}

// The start of the command, left open by a backslash for the items that follow. `urlWord` is a
// word already quoted for the shell, as queryFromFiles() builds it, and takes the place of the
// quoted URL.
QString httpieFirstLine(const QString &method, const QString &url, const QStringList &options, bool readsStandardInput,
                        const std::optional<QString> &urlWord)
{
    const bool letters = !method.isEmpty() && std::all_of(method.begin(), method.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
    // In a script HTTPie would otherwise read standard input and take it for the body, so it is
    // told not to unless the body really comes that way.
    QString line = readsStandardInput ? u"http "_s : u"http --ignore-stdin "_s;
    for (const QString &option : options)
        line += option + u' ';
    return line + (letters ? method : shellQuoted(method)) + u' ' + urlWord.value_or(shellQuoted(url)) + u" \\"_s;
}

void addHTTPieBody(QelCodeLines &lines, const QelCurlBodyCode::Written &written, bool typed)
{
    // HTTPie gives such a body a JSON type by itself. An item with nothing after the colon unsets
    // the header, which is done only where the request names no type, as its own would be lost.
    if (written.readsStandardInput && !typed)
        lines.add(u"  'Content-Type:' \\"_s);
    if (!written.value.isEmpty()) {
        QString &line = lines.line();
        line += u"  "_s;
        HostPlatform::appendLong(line, written.value);
    } else {
        // Without a body the line before still ends in a backslash, which would draw the next line
        // of the script into the command.
        lines.endContinuation();
    }
    // These remove the temporary files, so they may come only after the command that reads them.
    for (const QString &line : written.after)
        lines.add(line);
}

void addBodyPreamble(QelCodeLines &lines, const QelCurlBodyCode::Written &body,
                     const std::optional<QelCurlBodyCode::Written> &query)
{
    if (!query) {
        addBodyPreamble(lines, body);
        return;
    }
    // The merge is done on a copy and then written by the overload for one body, so imports of
    // body and query form one block, followed by the statements of both.
    QelCurlBodyCode::Written both = body;
    both.imports += query->imports;
    both.imports.removeDuplicates();
    both.before += query->before;
    addBodyPreamble(lines, both);
}

void addPythonPreamble(QelCodeLines &lines, const QelCurlBodyCode::Written &body,
                       const std::optional<QelCurlBodyCode::Written> &query)
{
    QStringList imports = body.imports;
    if (query)
        imports += query->imports;
    // Body and query may each need the same module, and one import line is enough.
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

// Writes the imports with a blank line after them, then the statements. Without imports there is
// no blank line, which axios() allows for by adding its own.
void addBodyPreamble(QelCodeLines &lines, const QelCurlBodyCode::Written &written)
{
    for (const QString &line : written.imports)
        lines.add(line);
    if (!written.imports.isEmpty())
        lines.add(QString());
    for (const QString &line : written.before)
        lines.add(line);
}

} // namespace DesktopWorkspace
