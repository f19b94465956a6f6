/*
 * Turns a text into a QelWebURL, or into a Failure with a reason and a place, and writes a URL
 * back as text. The Parser constructor strips the input and records where each kept character
 * stood; run() then walks it one character at a time, with a state that says which component is
 * being read. Authority text goes to parseHost(), which picks IPv6, an opaque host, or a domain
 * that may prove to be an IPv4 number. Path segments gather in a list, so that dot segments can
 * remove earlier ones, and are joined at the end. Encoding happens as components are stored, so
 * href() only has to put the separators back.
 */
#include "Engines/Network/QelWebURL.h"

#include <unicode/uidna.h>

#include <QByteArray>
#include <QStringDecoder>

#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

using Failure = QelWebURL::Failure;
using Reason = Failure::Reason;

// No character of the input can equal this value, so the states can treat the end of the text as
// one more character to decide on.
constexpr char32_t eof = 0xFFFFFFFF;

bool isAsciiAlpha(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool isAsciiDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

bool isAsciiHex(char32_t c)
{
    return isAsciiDigit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

char32_t asciiLower(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

// The percent-encode sets, from the narrowest out; each holds the ones before it.
enum class EncodeSet { c0Control, fragment, query, specialQuery, path, userinfo };

// "%" is in none of the sets, which is why an escape already in the text, such as "%20", passes
// unchanged and is not encoded a second time. The larger sets call back into the smaller ones and
// add their own characters.
bool inSet(char32_t c, EncodeSet set)
{
    // Controls, DEL and all non-ASCII are encoded whatever the set. What remains is printable
    // ASCII, so appendEncoded() may cast it to a single UTF-16 unit.
    if (c < 0x20 || c > 0x7E)
        return true;
    switch (set) {
    case EncodeSet::c0Control:
        return false;
    case EncodeSet::fragment:
        return c == U' ' || c == U'"' || c == U'<' || c == U'>' || c == U'`';
    case EncodeSet::query:
        return c == U' ' || c == U'"' || c == U'#' || c == U'<' || c == U'>';
    case EncodeSet::specialQuery:
        return inSet(c, EncodeSet::query) || c == U'\'';
    case EncodeSet::path:
        return inSet(c, EncodeSet::query) || c == U'?' || c == U'`' || c == U'{' || c == U'}';
    case EncodeSet::userinfo:
        return inSet(c, EncodeSet::path) || c == U'/' || c == U':' || c == U';' || c == U'=' || c == U'@'
            || (c >= U'[' && c <= U'^') || c == U'|';
    }
    return true;
}

void appendEncoded(QString &out, char32_t c, EncodeSet set)
{
    if (!inSet(c, set)) {
        out += QChar(char16_t(c));
        return;
    }
    // An escape stands for a byte, not a character: U+00E9 is C3 A9 in UTF-8 and comes out as
    // "%C3%A9".
    const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        out += u'%';
        out += QChar(hex[b >> 4]);
        out += QChar(hex[b & 15]);
    }
}

QString encoded(const std::u32string &text, EncodeSet set)
{
    QString out;
    for (const char32_t c : text)
        appendEncoded(out, c, set);
    return out;
}

QString fromUcs4(const std::u32string &text)
{
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

// Decodes valid escapes and copies everything else, so "%4" or "%zz" stays as written. The result
// is raw bytes, which may not be valid UTF-8; the caller has to decode them.
QByteArray percentDecoded(const QByteArray &bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Both hex digits must lie inside the array: in "%41", of size 3, the last index read is
        // 2.
        if (bytes[i] == '%' && i + 2 < bytes.size() && isAsciiHex(char32_t(bytes[i + 1])) && isAsciiHex(char32_t(bytes[i + 2]))) {
            out += char(QByteArray::fromHex(bytes.mid(i + 1, 2)).at(0));
            i += 2;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

bool isForbiddenHost(char32_t c)
{
    switch (c) {
    case 0x00: case 0x09: case 0x0A: case 0x0D: case U' ': case U'#': case U'/': case U':': case U'<':
    case U'>': case U'?': case U'@': case U'[': case U'\\': case U']': case U'^': case U'|':
        return true;
    default:
        return false;
    }
}

// Applied to a domain after its escapes are decoded, so a "%" still there is refused: "%2541"
// decodes once to "%41" and stops here. Hosts of other schemes use the shorter list above and may
// keep their escapes.
bool isForbiddenDomain(char32_t c)
{
    return isForbiddenHost(c) || c <= 0x1F || c == U'%' || c == 0x7F;
}

// --- IPv4 and IPv6 -----------------------------------------------------------------------

// One part of an IPv4 address: decimal, "0x" hexadecimal or "0" octal; none when it is not a
// number in its base. Past 2^32 it is 2^32, which every caller refuses.
std::optional<quint64> ipv4Number(QStringView part)
{
    if (part.isEmpty())
        return std::nullopt;
    int radix = 10;
    // A lone "0" is too short for either prefix and stays decimal. "010" gives 8, "08" is no
    // number because 8 is not an octal digit, and "0x" alone leaves no digits and gives 0.
    if (part.size() >= 2 && part[0] == u'0' && (part[1] == u'x' || part[1] == u'X')) {
        radix = 16;
        part = part.sliced(2);
    } else if (part.size() >= 2 && part[0] == u'0') {
        radix = 8;
        part = part.sliced(1);
    }
    quint64 value = 0;
    for (const QChar c : part) {
        const char32_t u = c.unicode();
        int digit = -1;
        if (isAsciiDigit(u))
            digit = int(u - U'0');
        else if (u >= U'a' && u <= U'f')
            digit = int(u - U'a' + 10);
        else if (u >= U'A' && u <= U'F')
            digit = int(u - U'A' + 10);
        if (digit < 0 || digit >= radix)
            return std::nullopt;
        // Clamping at each step keeps a long row of digits from wrapping around to a small,
        // valid-looking value. The largest intermediate is 2^32 * 16 + 15, well within 64 bits.
        value = std::min<quint64>(value * quint64(radix) + quint64(digit), quint64(1) << 32);
    }
    return value;
}

bool endsInNumber(const QString &host)
{
    QList<QStringView> parts = QStringView(host).split(u'.');
    if (parts.last().isEmpty()) {
        if (parts.size() == 1)
            return false;
        parts.removeLast();
    }
    const QStringView last = parts.last();
    if (!last.isEmpty() && std::all_of(last.begin(), last.end(), [](QChar c) { return isAsciiDigit(c.unicode()); }))
        return true;
    return ipv4Number(last).has_value();
}

// Reads one to four parts, where the last part fills all the bytes the others leave open. The
// result is in dotted form, so different spellings of one address end up equal.
std::optional<QString> ipv4(const QString &host)
{
    QList<QStringView> parts = QStringView(host).split(u'.');
    if (parts.last().isEmpty() && parts.size() > 1)
        parts.removeLast();
    if (parts.size() > 4)
        return std::nullopt;
    std::vector<quint64> numbers;
    for (const QStringView part : parts) {
        const std::optional<quint64> number = ipv4Number(part);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255)
            return std::nullopt;
    // With n parts the last one has 5 - n bytes: below 256 for four parts, below 2^24 for two,
    // below 2^32 for one. The clamped 2^32 from ipv4Number() therefore fails in each case.
    if (numbers.back() >= (quint64(1) << (8 * (5 - numbers.size()))))
        return std::nullopt;
    // "127.1" gives numbers 127 and 1: the address starts as 1, then 127 << 24 is added, which
    // prints as 127.0.0.1.
    quint64 address = numbers.back();
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        address += numbers[i] << (8 * (3 - i));
    return QStringLiteral("%1.%2.%3.%4").arg(address >> 24).arg((address >> 16) & 255).arg((address >> 8) & 255).arg(address & 255);
}

// Reads the text between the brackets into eight 16-bit pieces. Pieces are stored from the left as
// they come; if "::" was seen, those after it are moved to the right end once their number is
// known.
std::optional<std::array<quint16, 8>> ipv6(const std::u32string &input)
{
    std::array<quint16, 8> address{};
    int pieceIndex = 0;
    int compress = -1;
    size_t pointer = 0;
    const auto at = [&](size_t i) { return i < input.size() ? input[i] : eof; };
    if (at(pointer) == U':') {
        if (at(pointer + 1) != U':')
            return std::nullopt;
        pointer += 2;
        // The piece at the old index stays zero, and compress marks the first piece after the
        // "::". It also serves as the sign that a second "::" is an error.
        compress = ++pieceIndex;
    }
    while (at(pointer) != eof) {
        if (pieceIndex == 8)
            return std::nullopt;
        if (at(pointer) == U':') {
            if (compress >= 0)
                return std::nullopt;
            ++pointer;
            compress = ++pieceIndex;
            continue;
        }
        int value = 0, length = 0;
        while (length < 4 && isAsciiHex(at(pointer))) {
            const char32_t c = asciiLower(at(pointer));
            value = value * 16 + int(isAsciiDigit(c) ? c - U'0' : c - U'a' + 10);
            ++pointer;
            ++length;
        }
        if (at(pointer) == U'.') {
            if (length == 0)
                return std::nullopt;
            // The digits before the dot were read as hexadecimal, so go back and read them again
            // as decimal.
            pointer -= size_t(length);
            // The dotted form fills two pieces, so it can start at piece 6 at the latest.
            if (pieceIndex > 6)
                return std::nullopt;
            int numbersSeen = 0;
            while (at(pointer) != eof) {
                int ipv4Piece = -1;
                if (numbersSeen > 0) {
                    if (at(pointer) == U'.' && numbersSeen < 4)
                        ++pointer;
                    else
                        return std::nullopt;
                }
                if (!isAsciiDigit(at(pointer)))
                    return std::nullopt;
                while (isAsciiDigit(at(pointer))) {
                    const int number = int(at(pointer) - U'0');
                    // A zero may only stand alone: "0" is accepted, "01" is not. This is stricter
                    // than ipv4(), where a leading zero means octal.
                    if (ipv4Piece == -1)
                        ipv4Piece = number;
                    else if (ipv4Piece == 0)
                        return std::nullopt;
                    else
                        ipv4Piece = ipv4Piece * 10 + number;
                    if (ipv4Piece > 255)
                        return std::nullopt;
                    ++pointer;
                }
                // Two decimal numbers share a piece, the first ending up in the high byte: 192
                // then 168 gives 0xC0A8. This relies on the piece being zero beforehand.
                address[size_t(pieceIndex)] = quint16(address[size_t(pieceIndex)] * 0x100 + ipv4Piece);
                ++numbersSeen;
                if (numbersSeen == 2 || numbersSeen == 4)
                    ++pieceIndex;
            }
            if (numbersSeen != 4)
                return std::nullopt;
            break;
        }
        if (at(pointer) == U':') {
            ++pointer;
            // A single colon at the end, as in "1:", has no piece after it. In "1::" the next
            // character is the second colon, which the top of the loop handles.
            if (at(pointer) == eof)
                return std::nullopt;
        } else if (at(pointer) != eof) {
            return std::nullopt;
        }
        address[size_t(pieceIndex)] = quint16(value);
        ++pieceIndex;
    }
    // For "::1" the 1 was stored at index 1 with compress = 1 and pieceIndex = 2, so there is one
    // swap, between index 7 and index 1. Going from the right keeps the order of the pieces, and
    // the zeros swapped back fill the gap.
    if (compress >= 0) {
        int swaps = pieceIndex - compress;
        pieceIndex = 7;
        while (pieceIndex != 0 && swaps > 0) {
            std::swap(address[size_t(pieceIndex)], address[size_t(compress + swaps - 1)]);
            --pieceIndex;
            --swaps;
        }
    } else if (pieceIndex != 8) {
        return std::nullopt;
    }
    return address;
}

QString ipv6Text(const std::array<quint16, 8> &address)
{
    // The first longest run of two or more zero pieces is written as "::".
    int compress = -1, best = 1;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && address[size_t(j)] == 0)
            ++j;
        // The strict comparison keeps the first of two equally long runs, and best starting at 1
        // leaves a single zero written out: 1,0,0,2,0,0,3,4 becomes "[1::2:0:0:3:4]".
        if (j - i > best) {
            best = j - i;
            compress = i;
        }
        i = j == i ? i + 1 : j;
    }
    QString out = u"["_s;
    bool ignore0 = false;
    for (int i = 0; i < 8; ++i) {
        if (ignore0 && address[size_t(i)] == 0)
            continue;
        ignore0 = false;
        if (compress == i) {
            // After an earlier piece its own colon is already written, so one more completes the
            // "::". At the very start both are needed.
            out += i == 0 ? u"::"_s : u":"_s;
            ignore0 = true;
            continue;
        }
        out += QString::number(address[size_t(i)], 16);
        if (i != 7)
            out += u':';
    }
    return out + u']';
}

// --- Hosts -------------------------------------------------------------------------------

std::optional<QString> domainToASCII(const QString &domain)
{
    UErrorCode status = U_ZERO_ERROR;
    // Opened once, on the first call, and then shared by all calls for the life of the process.
    // status is only touched by that first call, so the later test is on the pointer.
    static UIDNA *const idna = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII
                                                   | UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                               &status);
    if (!idna)
        return std::nullopt;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    // Punycode can be longer than its source. Should this room still not do, ICU reports a buffer
    // overflow, which counts as a failure below.
    std::vector<UChar> out(size_t(domain.size()) * 4 + 64);
    status = U_ZERO_ERROR;
    const int32_t length = uidna_nameToASCII(idna, reinterpret_cast<const UChar *>(domain.utf16()), int32_t(domain.size()),
                                             out.data(), int32_t(out.size()), &info, &status);
    // Browsers check neither hyphens nor lengths.
    const uint32_t ignored = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG
        | UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
    // ICU reports problems with the name itself in info.errors and leaves status a success, so
    // both must be looked at. An empty result is refused too, even though empty labels inside a
    // name are let through.
    if (U_FAILURE(status) || (info.errors & ~ignored) != 0 || length <= 0)
        return std::nullopt;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(out.data()), length);
}

// Turns the raw host text into the form stored in QelWebURL::host. Brackets mean IPv6 for any
// scheme; otherwise special schemes get the full domain treatment and others only a character
// check. Failures carry the position of the host's start, not that of the character at fault.
std::expected<QString, Failure> parseHost(const std::u32string &input, bool special, qsizetype position)
{
    const auto fail = [&](Reason reason, QString detail = {}) {
        return std::unexpected(Failure{reason, position, std::move(detail)});
    };
    if (!input.empty() && input.front() == U'[') {
        // This also stops a lone "[", whose length minus two would wrap around in the next step.
        if (input.back() != U']')
            return fail(Reason::invalidIPv6);
        const std::u32string inside = input.substr(1, input.size() - 2);
        // Looked for before ipv6(), which would refuse the "%" without saying why. For
        // "fe80::1%eth0" the detail is "%eth0".
        if (const size_t zone = inside.find(U'%'); zone != std::u32string::npos)
            return fail(Reason::zoneInHost, fromUcs4(inside.substr(zone)));
        const auto address = ipv6(inside);
        if (!address)
            return fail(Reason::invalidIPv6);
        return ipv6Text(*address);
    }
    if (!special) {
        for (const char32_t c : input)
            if (isForbiddenHost(c))
                return fail(Reason::forbiddenHostCharacter, QString::fromUcs4(&c, 1));
        return encoded(input, EncodeSet::c0Control);
    }
    // The order from here on matters: escapes are decoded, then the name is mapped to ASCII, and
    // only then are characters and numbers checked. An escaped "/" or digits in full-width form
    // would slip past checks made any earlier.
    const QString domain = QStringDecoder(QStringDecoder::Utf8)(percentDecoded(fromUcs4(input).toUtf8()));
    const std::optional<QString> ascii = domainToASCII(domain);
    if (!ascii)
        return fail(Reason::invalidDomain, domain);
    for (const QChar c : *ascii)
        if (isForbiddenDomain(c.unicode()))
            return fail(Reason::forbiddenHostCharacter, QString(c));
    // Once a name ends in a number there is no way back to a plain domain: it is a valid IPv4
    // address or an error.
    if (endsInNumber(*ascii)) {
        if (const std::optional<QString> address = ipv4(*ascii))
            return *address;
        return fail(Reason::invalidIPv4, *ascii);
    }
    return *ascii;
}

// "file" and unknown schemes have no default, so a port written on an unknown scheme is kept.
std::optional<int> defaultPort(QStringView scheme)
{
    if (scheme == u"http" || scheme == u"ws")
        return 80;
    if (scheme == u"https" || scheme == u"wss")
        return 443;
    if (scheme == u"ftp")
        return 21;
    return std::nullopt;
}

// --- Paths -------------------------------------------------------------------------------

bool isWindowsDriveLetter(const QString &text, bool normalized)
{
    // "C|" is an old spelling of "C:" and only counts before normalisation.
    return text.size() == 2 && isAsciiAlpha(text[0].unicode()) && (text[1] == u':' || (!normalized && text[1] == u'|'));
}

// Path text keeps its escapes, so the escaped spellings of a dot must be recognised here;
// otherwise "/a/%2e%2e/b" would keep a segment that should go up one level.
bool isSingleDot(const QString &segment)
{
    return segment == u"." || segment.compare(u"%2e", Qt::CaseInsensitive) == 0;
}

bool isDoubleDot(const QString &segment)
{
    return segment == u".." || segment.compare(u".%2e", Qt::CaseInsensitive) == 0
        || segment.compare(u"%2e.", Qt::CaseInsensitive) == 0 || segment.compare(u"%2e%2e", Qt::CaseInsensitive) == 0;
}

// The reading itself: the URL standard's state machine, for an absolute URL without a base.
class Parser
{
public:
    // Reduces the text to the scalars the states will see, and notes the UTF-16 offset of each. A
    // line break inside "ht\ntp" vanishes here, so no state has to expect one.
    explicit Parser(QStringView text)
    {
        // C0 controls and blanks at both ends go, tabs and line breaks anywhere.
        const QList<uint> scalars = text.toUcs4();
        qsizetype first = 0, last = scalars.size();
        while (first < last && scalars[first] <= 0x20)
            ++first;
        while (last > first && scalars[last - 1] <= 0x20)
            --last;
        qsizetype offset = 0;
        for (qsizetype i = 0; i < scalars.size(); ++i) {
            const char32_t c = scalars[i];
            if (i >= first && i < last && c != 0x09 && c != 0x0A && c != 0x0D) {
                m_input.push_back(c);
                m_offsets.push_back(offset);
            }
            // Dropped characters advance the offset too, so reported places count in the text as
            // it was passed in: for "  1x" the "1" is at 2. Scalars above U+FFFF take two units.
            offset += c > 0xFFFF ? 2 : 1;
        }
        // One entry beyond the last scalar, so that place() has an answer for a failure found at
        // the end of the text.
        m_offsets.push_back(offset);
    }

    std::expected<QelWebURL, Failure> run();

private:
    enum class State {
        schemeStart, scheme, specialAuthoritySlashes, specialAuthorityIgnoreSlashes, pathOrAuthority, authority,
        host, port, file, fileSlash, fileHost, pathStart, path, opaquePath, query, fragment
    };

    char32_t at(qsizetype i) const { return i >= 0 && i < qsizetype(m_input.size()) ? m_input[size_t(i)] : eof; }
    bool remainingStartsWith(char32_t c) const { return at(m_pointer + 1) == c; }
    qsizetype place(qsizetype i) const { return m_offsets[size_t(std::clamp<qsizetype>(i, 0, qsizetype(m_input.size())))]; }
    std::unexpected<Failure> fail(Reason reason, qsizetype i, QString detail = {}) const
    {
        return std::unexpected(Failure{reason, place(i), std::move(detail)});
    }
    // Goes by m_url.scheme, which is empty until the scheme state has met its ":"; before that the
    // answer is no.
    bool special() const { return QelWebURL::isSpecial(m_url.scheme); }
    void shortenPath()
    {
        if (m_url.scheme == u"file" && m_segments.size() == 1 && isWindowsDriveLetter(m_segments.front(), true))
            return;
        if (!m_segments.isEmpty())
            m_segments.removeLast();
    }

    std::vector<char32_t> m_input;
    std::vector<qsizetype> m_offsets; // of each scalar in the text, in UTF-16 units
    qsizetype m_pointer = 0;
    QelWebURL m_url;
    QStringList m_segments;
    // Set when the path is one piece of text written straight into m_url.path and not built from
    // m_segments.
    bool m_opaque = false;
};

// Runs the states until the end has been consumed. It appends to the members as it goes, so a
// Parser serves for one run only.
std::expected<QelWebURL, Failure> Parser::run()
{
    State state = State::schemeStart;
    std::u32string buffer;
    QString pathBuffer;
    bool atSignSeen = false, insideBrackets = false, passwordTokenSeen = false;
    qsizetype bufferStart = 0;
    int port = 0;
    // The loop always steps forward, so a state that sets the next state and does --m_pointer
    // hands over the same character. The end counts as a character here and is passed on in the
    // same way.
    for (m_pointer = 0;; ++m_pointer) {
        const char32_t c = at(m_pointer);
        switch (state) {
        case State::schemeStart:
            if (!isAsciiAlpha(c))
                return fail(Reason::noScheme, m_pointer);
            buffer += asciiLower(c);
            state = State::scheme;
            break;
        case State::scheme:
            if (isAsciiAlpha(c) || isAsciiDigit(c) || c == U'+' || c == U'-' || c == U'.') {
                buffer += asciiLower(c);
            } else if (c == U':') {
                m_url.scheme = fromUcs4(buffer);
                buffer.clear();
                if (m_url.scheme == u"file") {
                    state = State::file;
                } else if (special()) {
                    state = State::specialAuthoritySlashes;
                } else if (remainingStartsWith(U'/')) {
                    state = State::pathOrAuthority;
                    ++m_pointer;
                } else {
                    m_opaque = true;
                    state = State::opaquePath;
                }
            } else {
                return fail(Reason::noScheme, m_pointer);
            }
            break;
        case State::specialAuthoritySlashes:
            // Missing or surplus slashes are forgiven for special schemes: the step back lets the
            // next state skip however many there are, so "http:/a" and "http:a" both have the host
            // "a".
            if (c == U'/' && remainingStartsWith(U'/'))
                ++m_pointer;
            else
                --m_pointer;
            state = State::specialAuthorityIgnoreSlashes;
            break;
        case State::specialAuthorityIgnoreSlashes:
            if (c != U'/' && c != U'\\') {
                state = State::authority;
                bufferStart = m_pointer;
                --m_pointer;
            }
            break;
        case State::pathOrAuthority:
            if (c == U'/') {
                state = State::authority;
                bufferStart = m_pointer + 1;
            } else {
                state = State::path;
                --m_pointer;
            }
            break;
        case State::authority:
            if (c == U'@') {
                // The earlier "@" turns out to belong to the user information, so it goes back in,
                // encoded. For "a@b@c" the username becomes "a%40b" and the host "c".
                if (atSignSeen)
                    buffer.insert(0, U"%40");
                atSignSeen = true;
                for (const char32_t b : buffer) {
                    // Only the first ":" separates name and password; later ones are part of the
                    // password and get encoded. The flag outlives this loop because another "@"
                    // may bring more text.
                    if (b == U':' && !passwordTokenSeen) {
                        passwordTokenSeen = true;
                        continue;
                    }
                    appendEncoded(passwordTokenSeen ? m_url.password : m_url.username, b, EncodeSet::userinfo);
                }
                buffer.clear();
                bufferStart = m_pointer + 1;
            } else if (c == eof || c == U'/' || c == U'?' || c == U'#' || (special() && c == U'\\')) {
                // User information without a host behind it is an error for any scheme, even those
                // that may have an empty host.
                if (atSignSeen && buffer.empty())
                    return fail(Reason::missingHost, m_pointer);
                // No further "@" came, so the text read since the last one is host and port. Go
                // back to its first character; the extra one makes up for the loop's step.
                m_pointer -= qsizetype(buffer.size()) + 1;
                buffer.clear();
                state = State::host;
            } else {
                buffer += c;
            }
            break;
        case State::host:
            if (buffer.empty())
                bufferStart = m_pointer;
            // Inside brackets a colon belongs to the IPv6 address. The brackets themselves stay in
            // the buffer, because parseHost() tells such a host by them.
            if (c == U':' && !insideBrackets) {
                if (buffer.empty())
                    return fail(Reason::missingHost, m_pointer);
                auto host = parseHost(buffer, special(), place(bufferStart));
                if (!host)
                    return std::unexpected(host.error());
                m_url.host = std::move(*host);
                buffer.clear();
                state = State::port;
            } else if (c == eof || c == U'/' || c == U'?' || c == U'#' || (special() && c == U'\\')) {
                --m_pointer;
                if (special() && buffer.empty())
                    return fail(Reason::missingHost, m_pointer + 1);
                auto host = parseHost(buffer, special(), place(bufferStart));
                if (!host)
                    return std::unexpected(host.error());
                m_url.host = std::move(*host);
                buffer.clear();
                state = State::pathStart;
            } else {
                if (c == U'[')
                    insideBrackets = true;
                if (c == U']')
                    insideBrackets = false;
                buffer += c;
            }
            break;
        case State::port:
            if (buffer.empty())
                bufferStart = m_pointer;
            if (isAsciiDigit(c)) {
                buffer += c;
                port = port * 10 + int(c - U'0');
                // Tested after each digit, so the number cannot overflow however many digits
                // follow. Leading zeros do no harm: "0080" is 80.
                if (port > 65535)
                    return fail(Reason::invalidPort, bufferStart);
            } else if (c == eof || c == U'/' || c == U'?' || c == U'#' || (special() && c == U'\\')) {
                if (!buffer.empty()) {
                    if (defaultPort(m_url.scheme) != port)
                        m_url.port = port;
                    buffer.clear();
                }
                state = State::pathStart;
                --m_pointer;
            } else {
                return fail(Reason::invalidPort, m_pointer, QString::fromUcs4(&c, 1));
            }
            break;
        case State::file:
            m_url.host = QString();
            if (c == U'/' || c == U'\\') {
                state = State::fileSlash;
            } else {
                state = State::path;
                --m_pointer;
            }
            break;
        case State::fileSlash:
            if (c == U'/' || c == U'\\') {
                state = State::fileHost;
                bufferStart = m_pointer + 1;
            } else {
                state = State::path;
                --m_pointer;
            }
            break;
        case State::fileHost:
            if (c == eof || c == U'/' || c == U'\\' || c == U'?' || c == U'#') {
                --m_pointer;
                if (isWindowsDriveLetter(fromUcs4(buffer), false)) {
                    // A drive letter is the path's first segment, not a host.
                    for (const char32_t b : buffer)
                        appendEncoded(pathBuffer, b, EncodeSet::path);
                    buffer.clear();
                    state = State::path;
                } else if (buffer.empty()) {
                    m_url.host = QString();
                    state = State::pathStart;
                } else {
                    // There is no port state for file URLs, so a ":" is still in the buffer and
                    // parseHost() refuses it.
                    auto host = parseHost(buffer, true, place(bufferStart));
                    if (!host)
                        return std::unexpected(host.error());
                    m_url.host = *host == u"localhost" ? QString() : std::move(*host);
                    buffer.clear();
                    state = State::pathStart;
                }
            } else {
                buffer += c;
            }
            break;
        case State::pathStart:
            if (special()) {
                state = State::path;
                if (c != U'/' && c != U'\\')
                    --m_pointer;
            } else if (c == U'?') {
                m_url.query = QString();
                state = State::query;
            } else if (c == U'#') {
                m_url.fragment = QString();
                state = State::fragment;
            } else if (c != eof) {
                state = State::path;
                if (c != U'/')
                    --m_pointer;
            }
            break;
        case State::path:
            if (c == eof || c == U'/' || (special() && c == U'\\') || c == U'?' || c == U'#') {
                const bool slash = c == U'/' || (special() && c == U'\\');
                if (isDoubleDot(pathBuffer)) {
                    shortenPath();
                    // A dot segment at the very end leaves an empty segment, hence a final slash:
                    // "/a/b/.." becomes "/a/". When a slash follows, the next segment provides it.
                    if (!slash)
                        m_segments.append(QString());
                } else if (isSingleDot(pathBuffer) && !slash) {
                    m_segments.append(QString());
                } else if (!isSingleDot(pathBuffer)) {
                    // Only the first segment of a file path can be a drive. Rewriting "C|" as "C:"
                    // before it is stored lets shortenPath() test for the one spelling.
                    if (m_url.scheme == u"file" && m_segments.isEmpty() && isWindowsDriveLetter(pathBuffer, false))
                        pathBuffer[1] = u':';
                    m_segments.append(pathBuffer);
                }
                pathBuffer.clear();
                if (c == U'?') {
                    m_url.query = QString();
                    state = State::query;
                } else if (c == U'#') {
                    m_url.fragment = QString();
                    state = State::fragment;
                }
            } else {
                appendEncoded(pathBuffer, c, EncodeSet::path);
            }
            break;
        case State::opaquePath:
            if (c == U'?') {
                m_url.query = QString();
                state = State::query;
            } else if (c == U'#') {
                m_url.fragment = QString();
                state = State::fragment;
            } else if (c != eof) {
                // Only controls and non-ASCII are encoded here, so blanks and quotes inside an
                // opaque path stay as they are.
                appendEncoded(m_url.path, c, EncodeSet::c0Control);
            }
            break;
        case State::query:
            // The query is collected raw and encoded in one go when it ends. Special schemes also
            // encode the apostrophe.
            if (c == U'#' || c == eof) {
                *m_url.query += encoded(buffer, special() ? EncodeSet::specialQuery : EncodeSet::query);
                buffer.clear();
                if (c == U'#') {
                    m_url.fragment = QString();
                    state = State::fragment;
                }
            } else {
                buffer += c;
            }
            break;
        case State::fragment:
            if (c != eof)
                appendEncoded(*m_url.fragment, c, EncodeSet::fragment);
            break;
        }
        // A state that moved back at the end reads the end again in its next state.
        if (m_pointer >= qsizetype(m_input.size()))
            break;
    }
    // Each segment brings its own leading slash, so no segments give an empty path and one empty
    // segment gives "/". An opaque path is already in place and must not be cleared.
    if (!m_opaque) {
        m_url.path.clear();
        for (const QString &segment : std::as_const(m_segments))
            m_url.path += u'/' + segment;
    }
    return m_url;
}

} // namespace

bool QelWebURL::isSpecial(QStringView scheme)
{
    return scheme == u"http" || scheme == u"https" || scheme == u"ws" || scheme == u"wss" || scheme == u"ftp"
        || scheme == u"file";
}

std::expected<QelWebURL, QelWebURL::Failure> QelWebURL::parse(QStringView text)
{
    return Parser(text).run();
}

// Reverses the parse from the stored parts without encoding anything, so the fields must already
// hold encoded text. An empty query or fragment still writes its "?" or "#"; only an absent one
// leaves it out.
QString QelWebURL::href() const
{
    QString out = scheme + u':';
    if (host) {
        out += u"//"_s;
        // With both parts empty the "@" goes too. A password without a name is written as
        // ":password@".
        if (!username.isEmpty() || !password.isEmpty()) {
            out += username;
            if (!password.isEmpty())
                out += u':' + password;
            out += u'@';
        }
        out += *host;
        if (port)
            out += u':' + QString::number(*port);
    } else if (path.startsWith(u"//")) {
        // A path that would read as an authority keeps "/." in front of it.
        out += u"/."_s;
    }
    out += path;
    if (query)
        out += u'?' + *query;
    if (fragment)
        out += u'#' + *fragment;
    return out;
}

} // namespace DesktopWorkspace
