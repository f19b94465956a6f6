#include "Engines/Log/LogStackTrace.h"

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Regex.h"
#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogScanners_p.h"
#include "Engines/Log/LogText.h"
#include "Engines/Log/QelStackTraceEngine.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace LogFeature {

using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::Regex;
using LogText::operator""_view;
namespace QelStackTraceEngine = DesktopWorkspace::QelStackTraceEngine;

namespace {

// Which leading text a frame rule needs after its optional white space; lets a line
// skip every rule that cannot match it.
enum class Lead { at, file, digit, hash };

// Calls `visit(i)`, in order, at each position of `text` whose unit is one of `units`, is
// beyond ASCII, or with `controls` is a control unit up to CR, until a call returns true.
// Sixteen units are tested at once, so `visit` may also be called at a NUL and must look
// at the unit itself.
template<bool controls, char16_t... units, typename Visit>
bool anyStop(QStringView text, Visit visit)
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const auto stopMask = [data](qsizetype at) {
        const __m128i zero = _mm_setzero_si128();
        // units above 0xFF saturate to 0xFF and those from 0x8000 to 0: both still stop
        const __m128i bytes = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at)),
                                               _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + 8)));
        __m128i hit = controls ? _mm_cmpeq_epi8(_mm_subs_epu8(bytes, _mm_set1_epi8(0x0D)), zero)
                               : _mm_cmpeq_epi8(bytes, zero);
        ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(units))))), ...);
        return unsigned(_mm_movemask_epi8(_mm_or_si128(hit, bytes)));
    };
    for (; i + 16 <= n; i += 16) {
        for (unsigned mask = stopMask(i); mask != 0; mask &= mask - 1) {
            if (visit(i + std::countr_zero(mask)))
                return true;
        }
    }
    if (i < n && n >= 16) {
        // the last sixteen units, less those already seen
        const qsizetype at = n - 16;
        for (unsigned mask = stopMask(at) >> (i - at) << (i - at); mask != 0; mask &= mask - 1) {
            if (visit(at + std::countr_zero(mask)))
                return true;
        }
        return false;
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = data[i];
        if ((c >= 0x80 || (controls && c <= 0x0D) || ((c == units) || ...)) && visit(i))
            return true;
    }
    return false;
}

// Whether `word` is written at `i` of `text`, whose unit there is known to be its first.
template<size_t N>
bool continuesAt(QStringView text, qsizetype i, const char16_t (&word)[N])
{
    constexpr qsizetype size = N - 1;
    if (text.size() - i < size)
        return false;
    for (qsizetype k = 1; k < size; ++k) {
        if (text[i + k] != word[k])
            return false;
    }
    return true;
}

// What one pass over a line led by "at" tells the prechecks of its rules.
struct LineFacts
{
    bool ascii = true;
    bool openParen = false;    // "("
    bool closeParen = false;   // ")"
    bool blankParen = false;   // a "(" after white space
    bool indexGroup = false;   // "(index "
    bool lineNumber = false;   // ":line "
    bool runtimeName = false;  // "System." or "Microsoft."
    bool goFile = false;       // ".go:"
    bool scriptColon = false;  // a script file name and a colon: ".js:", ".ts:", ".jsx:" ...

    static LineFacts of(QStringView line);
};

// Whether `word` is written right before position `i` of `text`.
template<size_t N>
bool endsAt(QStringView text, qsizetype i, const char16_t (&word)[N])
{
    constexpr qsizetype size = N - 1;
    return i >= size && std::equal(word, word + size, text.utf16() + i - size);
}

// Whether a script file name ends right before the colon at `i`: ".js", ".jsx", ".ts" ...
bool scriptNameBefore(QStringView line, qsizetype i)
{
    switch (i > 0 ? line[i - 1].unicode() : 0) {
    case u's':
        return endsAt(line, i, u".js") || endsAt(line, i, u".ts") || endsAt(line, i, u".mjs") || endsAt(line, i, u".cjs");
    case u'x':
        return endsAt(line, i, u".jsx") || endsAt(line, i, u".tsx");
    default:
        return false;
    }
}

LineFacts LineFacts::of(QStringView line)
{
    LineFacts facts;
    // The names before a colon are read back from it: dots, which frames are full of, are
    // not stops.
    anyStop<false, u'(', u')', u':', u'S', u'M'>(line, [&](qsizetype i) {
        switch (line[i].unicode()) {
        case u'(':
            facts.openParen = true;
            facts.blankParen = facts.blankParen || (i > 0 && LogText::isRegexSpace(line[i - 1]));
            facts.indexGroup = facts.indexGroup || continuesAt(line, i, u"(index ");
            break;
        case u')':
            facts.closeParen = true;
            break;
        case u':':
            facts.lineNumber = facts.lineNumber || continuesAt(line, i, u":line ");
            facts.goFile = facts.goFile || endsAt(line, i, u".go");
            facts.scriptColon = facts.scriptColon || scriptNameBefore(line, i);
            break;
        case u'S':
            facts.runtimeName = facts.runtimeName || continuesAt(line, i, u"System.");
            break;
        case u'M':
            facts.runtimeName = facts.runtimeName || continuesAt(line, i, u"Microsoft.");
            break;
        default:
            facts.ascii = facts.ascii && line[i].unicode() < 0x80;
            break;
        }
        return false;
    });
    return facts;
}

// A necessary condition of one rule's expression, tested before it runs. `facts` are those
// of the line for the rules led by "at", and empty for the others.
using Precheck = bool (*)(QStringView line, const LineFacts &facts);
// An exact scanner that stands in for the expression where it can decide; `facts` as for
// the precheck.
using Scanner = LogScanners::Outcome (*)(QStringView line, const LineFacts &facts);

struct Rule
{
    QString language;
    std::unique_ptr<Regex> expression;
    int symbol = 0;
    int location = 0;
    Lead lead = Lead::at;
    Precheck precheck = nullptr;
    Scanner scanner = nullptr;
};

// The text after the leading digits, for the digit-led rules.
QChar afterLeadingDigits(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && LogText::isRegexSpace(line[i]))
        ++i;
    while (i < line.size() && line[i].isDigit())
        ++i;
    return i < line.size() ? line[i] : QChar();
}

// Where the location group can start: right after "at" and its blanks, or right after a
// "(" that follows a blank. It must open with a scheme, a slash, a drive or a run
// (without blanks or parentheses) holding a script file name and a colon.
bool javascriptLocationAt(QStringView line, qsizetype start, const LineFacts &facts)
{
    const QStringView rest = line.sliced(start);
    switch (rest.front().unicode()) {
    case u'/':
        return true;
    case u'f':
        if (continuesAt(rest, 0, u"file://"))
            return true;
        break;
    case u'h':
        if (continuesAt(rest, 0, u"http://") || continuesAt(rest, 0, u"https://"))
            return true;
        break;
    default:
        break;
    }
    if (rest.size() >= 3 && rest[0].unicode() < 0x80 && rest[0].isLetter() && rest[1] == u':' && rest[2] == u'\\')
        return true;
    if (!facts.scriptColon)
        return false;
    qsizetype end = 0;
    while (end < rest.size() && !LogText::isRegexSpace(rest[end]) && rest[end] != u'(' && rest[end] != u')')
        ++end;
    const QStringView run = rest.first(end);
    for (const QStringView name : {u".js:", u".ts:", u".jsx:", u".tsx:", u".mjs:", u".cjs:"}) {
        if (run.contains(name))
            return true;
    }
    return false;
}

bool javascriptLocation(QStringView line, const LineFacts &facts)
{
    qsizetype i = 0;
    while (i < line.size() && LogText::isRegexSpace(line[i]))
        ++i;
    i += 2; // "at"
    while (i < line.size() && LogText::isRegexSpace(line[i]))
        ++i;
    if (i < line.size() && javascriptLocationAt(line, i, facts))
        return true;
    if (!facts.blankParen)
        return false;
    for (qsizetype k = i + 1; k < line.size(); ++k) {
        if (line[k] == u'(' && LogText::isRegexSpace(line[k - 1]) && k + 1 < line.size()
            && javascriptLocationAt(line, k + 1, facts))
            return true;
    }
    return false;
}

bool javascriptAsync(QStringView line, const LineFacts &facts) { return facts.indexGroup && line.contains(u"async "); }
bool dotnetLine(QStringView, const LineFacts &facts) { return facts.lineNumber; }
bool dotnetSystem(QStringView, const LineFacts &facts) { return facts.runtimeName && facts.openParen; }
bool swiftFrame(QStringView line, const LineFacts &) { return LogText::isRegexSpace(afterLeadingDigits(line)) && line.contains(u'+'); }
bool goFrame(QStringView, const LineFacts &facts) { return facts.goFile; }
bool javaFrame(QStringView, const LineFacts &facts) { return facts.openParen && facts.closeParen; }
bool rustFrame(QStringView line, const LineFacts &) { return afterLeadingDigits(line) == u':'; }

bool cppFrame(QStringView line, const LineFacts &)
{
    qsizetype i = 0;
    while (i < line.size() && LogText::isRegexSpace(line[i]))
        ++i;
    return i + 1 < line.size() && line[i] == u'#' && line[i + 1].isDigit();
}

// A scanner that decides from the line alone, as a rule's scanner.
template <LogScanners::Outcome (*scan)(QStringView)>
LogScanners::Outcome fromLine(QStringView line, const LineFacts &)
{
    return scan(line);
}

LogScanners::Outcome scanJavaFrame(QStringView line, const LineFacts &facts)
{
    if (!facts.ascii)
        return std::nullopt;
    return LogScanners::javaFrameOfAscii(line);
}

int languagePriority(const QString &language)
{
    static const QStringList order = {u"Python"_qs, u"JavaScript"_qs, u".NET"_qs, u"Swift"_qs,
                                      u"Go"_qs, u"Java"_qs, u"Rust"_qs, u"C / C++"_qs};
    const qsizetype index = order.indexOf(language);
    return index < 0 ? 9 : int(index);
}

// The frame rules tell quickly whether a line may belong to a trace (isTraceLine, the plain
// line tests); the frames themselves are read by QelStackTraceEngine.
const std::vector<Rule> &rules()
{
    static const std::vector<Rule> list = [] {
        struct Spec
        {
            const char16_t *language;
            const char16_t *pattern;
            int symbol;
            int location;
            Lead lead;
            Precheck precheck;
            Scanner scanner = nullptr;
        };
        const Spec specs[] = {
            {u"Python", uR"re(^\s*File "([^"]+)", line (\d+)(?:,? in (.+))?)re", 3, 1, Lead::file, nullptr,
             fromLine<LogScanners::pythonFrame>},
            {u"JavaScript",
             uR"re(^\s*at\s+(?:(.*?)\s+\()?((?:file://|https?://|/|[A-Za-z]:\\|[^\s()]+\.(?:js|ts|jsx|tsx|mjs|cjs):).+?:\d+(?::\d+)?)\)?\s*$)re",
             1, 2, Lead::at, javascriptLocation, fromLine<LogScanners::javascriptFrame>},
            {u"JavaScript", uR"re(^\s*at\s+(async .+?)\s+\((index \d+)\)\s*$)re", 1, 2, Lead::at, javascriptAsync,
             fromLine<LogScanners::javascriptAsyncFrame>},
            {u".NET", uR"re(^\s*at\s+(.+?)\s+in\s+(.+?:line \d+)\s*$)re", 1, 2, Lead::at, dotnetLine,
             fromLine<LogScanners::dotnetFrame>},
            {u".NET", uR"re(^\s*at\s+((?:System|Microsoft)\..+\(.*\))\s*$)re", 1, 0, Lead::at, dotnetSystem,
             fromLine<LogScanners::dotnetRuntimeFrame>},
            {u"Swift", uR"re(^\s*\d+\s+\S+\s+(?:0x[0-9a-fA-F]+\s+)?(.+?)\s+\+\s+\d+\s+\((.+?:\d+)\)\s*$)re", 1, 2,
             Lead::digit, swiftFrame},
            {u"Swift", uR"re(^\s*\d+\s+\S+\s+(?:0x[0-9a-fA-F]+\s+)?(.+\s+\+\s+\d+)\s*$)re", 1, 0, Lead::digit, swiftFrame},
            {u"Go", uR"re(^\s*at\s+(.+?)\s*\(([^()]+\.go:\d+)\)\s*$)re", 1, 2, Lead::at, goFrame, fromLine<LogScanners::goFrame>},
            {u"Java", uR"re(^\s*at\s+(\S+?)\(([^()]+)\)\s*$)re", 1, 2, Lead::at, javaFrame, scanJavaFrame},
            {u"Rust", uR"re(^\s*\d+:\s+(.+)$)re", 1, 0, Lead::digit, rustFrame, fromLine<LogScanners::rustFrame>},
            {u"C / C++", uR"re(^\s*#\d+\s+(?:0x[0-9a-fA-F]+\s+in\s+)?(.+?)(?:\s+at\s+(.+?:\d+(?::\d+)?))?\s*$)re", 1, 2,
             Lead::hash, cppFrame, fromLine<LogScanners::nativeFrame>},
        };
        std::vector<Rule> built;
        for (const Spec &spec : specs) {
            auto compiled = Regex::compile(QStringView(spec.pattern));
            if (!compiled)
                continue;
            built.push_back(Rule{QString::fromUtf16(spec.language), std::make_unique<Regex>(std::move(*compiled)),
                                 spec.symbol, spec.location, spec.lead, spec.precheck, spec.scanner});
        }
        std::stable_sort(built.begin(), built.end(), [](const Rule &a, const Rule &b) {
            return languagePriority(a.language) < languagePriority(b.language);
        });
        return built;
    }();
    return list;
}

// What a line offers the frame rules, from the text after its leading \s run.
std::optional<Lead> leadOf(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && LogText::isRegexSpace(line[i]))
        ++i;
    const QStringView rest = line.sliced(i);
    if (rest.isEmpty())
        return std::nullopt;
    const QChar first = rest.front();
    if (first == u'a')
        return rest.size() > 2 && rest[1] == u't' && LogText::isRegexSpace(rest[2]) ? std::optional(Lead::at)
                                                                                  : std::nullopt;
    if (first == u'F')
        return LogText::startsWithUnits(rest, u"File \""_view) ? std::optional(Lead::file) : std::nullopt;
    if (first == u'#')
        return Lead::hash;
    if (first.isDigit()) {
        // every digit-led rule needs white space or a colon after the digits
        const QChar next = afterLeadingDigits(rest);
        return LogText::isRegexSpace(next) || next == u':' ? std::optional(Lead::digit) : std::nullopt;
    }
    return std::nullopt;
}

// Markers of library and runtime code in a frame's symbol or location.
constexpr QStringView kLibraryMarkers[] = {
    u"node_modules/", u"node:internal", u"site-packages/", u"/usr/", u"/runtime/", u"java.base/", u"java.lang.",
    u"javax.", u"jakarta.", u"jdk.internal.", u"org.springframework.", u"com.mysql.", u"com.zaxxer.hikari.",
    u"System.", u"Microsoft.", u"std::", u"core::", u"libswift", u"libdispatch", u"/rustc/", u"/cargo/registry/"};

// Every marker holds one of these units after its first: a search stops only at them, and
// at each tries the markers that hold it there after the unit found before it.
constexpr char16_t kMarkerStops[] = {u'/', u':', u'.', u'b'};

struct MarkerTable
{
    struct Entry
    {
        quint8 marker = 0;
        quint8 offset = 0; // of the stop unit in the marker
        quint8 next = 0;   // one more than the next entry of the same key, 0 for none
    };
    // one more than the first entry of each stop and unit before it, 0 for none
    std::array<quint8, std::size(kMarkerStops) * 128> first{};
    std::array<Entry, std::size(kLibraryMarkers)> entries{};

    static constexpr size_t slotOf(char16_t stop)
    {
        return stop == u'/' ? 0 : stop == u':' ? 1 : stop == u'.' ? 2 : 3;
    }
};

constexpr MarkerTable kMarkerTable = [] {
    MarkerTable table;
    for (size_t m = 0; m < std::size(kLibraryMarkers); ++m) {
        const QStringView marker = kLibraryMarkers[m];
        // the first stop unit after the marker's first unit (every marker has one)
        qsizetype offset = 1;
        while (std::find(std::begin(kMarkerStops), std::end(kMarkerStops), marker[offset].unicode())
               == std::end(kMarkerStops))
            ++offset;
        const size_t key = MarkerTable::slotOf(marker[offset].unicode()) * 128 + marker[offset - 1].unicode();
        table.entries[m] = {quint8(m), quint8(offset), table.first[key]};
        table.first[key] = quint8(m + 1);
    }
    return table;
}();

// Whether any library marker occurs in `text`.
bool containsLibraryMarker(QStringView text)
{
    return anyStop<false, kMarkerStops[0], kMarkerStops[1], kMarkerStops[2], kMarkerStops[3]>(text, [text](qsizetype i) {
        const char16_t stop = text[i].unicode();
        if (stop >= 0x80 || i == 0 || text[i - 1].unicode() >= 0x80)
            return false;
        const size_t key = MarkerTable::slotOf(stop) * 128 + text[i - 1].unicode();
        for (quint8 at = kMarkerTable.first[key]; at != 0;) {
            const MarkerTable::Entry &entry = kMarkerTable.entries[at - 1];
            const QStringView marker = kLibraryMarkers[entry.marker];
            const qsizetype start = i - entry.offset;
            // most candidates differ from the text right after the stop
            const qsizetype after = entry.offset + 1;
            if (start >= 0 && text.size() - start >= marker.size()
                && (after == marker.size() || text[i + 1] == marker[after])
                && LogText::sameUnits(text.sliced(start, marker.size()), marker))
                return true;
            at = entry.next;
        }
        return false;
    });
}

bool isDigitByte(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The rest of frameMarkerAt, for a position whose unit may begin a marker.
bool frameMarkerFrom(QStringView text, qsizetype pos)
{
    const qsizetype n = text.size();
    while (pos < n) {
        const char16_t c = text[pos].unicode();
        if (c == u' ' || c == u'\t')
            ++pos;
        else if (c == u'\\' && pos + 1 < n && text[pos + 1] == u't')
            pos += 2;
        else
            break;
    }
    if (pos >= n)
        return false;
    const char16_t c = text[pos].unicode();
    if (c == u'#')
        return pos + 1 < n && isDigitByte(text[pos + 1].unicode());
    if (c == u'a') {
        if (pos + 2 >= n || text[pos + 1] != u't')
            return false;
        const char16_t next = text[pos + 2].unicode();
        return next == u' ' || next == u'\t' || (next == u'\\' && pos + 3 < n && text[pos + 3] == u't');
    }
    if (isDigitByte(c)) {
        while (pos < n && isDigitByte(text[pos].unicode()))
            ++pos;
        if (pos >= n)
            return false;
        const char16_t next = text[pos].unicode();
        return next == u' ' || next == u'\t' || next == u':' || (next == u'\\' && pos + 1 < n && text[pos + 1] == u't');
    }
    return false;
}

// A frame marker at `pos`: "#<digit>", "at<blank>" or "<digits><blank or :>" after
// optional blanks or escaped tabs. Works on UTF-16 units; only ASCII takes part.
bool frameMarkerAt(QStringView text, qsizetype pos)
{
    // most positions are settled by their own unit
    static constexpr auto canStart = [] {
        std::array<bool, 128> table{};
        for (const char c : {' ', '\t', '\\', '#', 'a', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'})
            table[size_t(c)] = true;
        return table;
    }();
    return pos < text.size() && text[pos].unicode() < 0x80 && canStart[text[pos].unicode()]
        && frameMarkerFrom(text, pos);
}

// Whether a trace could begin around `i`, one of the units the quick scan stops at.
bool traceMayStartAt(QStringView text, qsizetype i)
{
    const qsizetype n = text.size();
    switch (const char16_t c = text[i].unicode()) {
    case u'\n': case u'\v': case u'\f': case u'\r': case u'"':
        return frameMarkerAt(text, i + 1);
    case u'.':
        return LogText::startsWithUnits(text.sliced(i), u".go:"_view);
    case u'@': {
        // Firefox's and Safari's frames: "function@" and a path or a URL
        const QStringView rest = text.sliced(i + 1);
        qsizetype letters = 0;
        while (letters < rest.size() && rest[letters].unicode() < 0x80 && rest[letters].isLetter())
            ++letters;
        return rest.startsWith(u'/') || (letters > 0 && rest.sliced(letters).startsWith(u"://"));
    }
    case u'F':
        if (LogText::startsWithUnits(text.sliced(i), u"File "_view)) {
            const QStringView rest = text.sliced(i + 5);
            return rest.startsWith(u'"') || rest.startsWith(u"\\\"");
        }
        return false;
    case u'\\':
        if (i + 1 < n) {
            const char16_t next = text[i + 1].unicode();
            if (next == u'u')
                return true;
            if ((next == u'n' || next == u'r' || next == u'f') && frameMarkerAt(text, i + 2))
                return true;
        }
        return false;
    default:
        return c >= 0x80;
    }
}

// The quick byte scan: ordinary text never reaches the JSON attempt and the rules.
// Any non-ASCII text passes, as its UTF-8 bytes would.
bool mayContainTrace(QStringView text)
{
    return frameMarkerAt(text, 0)
        || anyStop<true, u'"', u'.', u'F', u'\\', u'@'>(text, [text](qsizetype i) {
               // the quotes of JSON text are most of the stops
               return text[i] == u'"' ? frameMarkerAt(text, i + 1) : traceMayStartAt(text, i);
           });
}

bool hasLineBreak(QStringView text)
{
    return LogText::firstLineLength(text) < text.size();
}

// Most texts scanned are one or a few lines: their views stay off the heap.
using LineList = QVarLengthArray<QStringView, 16>;

void splitLines(QStringView text, LineList &out)
{
    for (qsizetype length = LogText::firstLineLength(text); length < text.size(); length = LogText::firstLineLength(text)) {
        out.append(text.first(length));
        text = text.sliced(length + 1);
    }
    out.append(text);
}

void collectStrings(const JsonValue &value, QList<QString> &strings)
{
    if (value.isString()) {
        strings.append(value.toString());
    } else if (value.isArray()) {
        for (const JsonValue &element : value.toArray())
            collectStrings(element, strings);
    } else if (value.isObject()) {
        QList<const HostPlatform::JsonMember *> members;
        for (const auto &member : value.toObject())
            members.append(&member);
        std::stable_sort(members.begin(), members.end(),
                         [](const auto *a, const auto *b) { return LogText::scalarLess(a->key, b->key); });
        for (const auto *member : members)
            collectStrings(member->value, strings);
    }
}

bool mayBeJSONContainer(QStringView line)
{
    for (const QChar c : line) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        return c == u'{' || c == u'[';
    }
    return false;
}

// Whether the first unit settles that a text is no JSON container and offers no frame rule
// its lead: it is ASCII, and neither white space (which both skip) nor what a container or
// a lead begins with.
bool opensPlainly(QStringView text)
{
    static constexpr auto opensOther = [] {
        std::array<bool, 128> table{};
        for (const char c : {'\t', '\n', '\v', '\f', '\r', ' ', '{', '[', 'a', 'F', '#'})
            table[size_t(c)] = true;
        for (char c = '0'; c <= '9'; ++c)
            table[size_t(c)] = true;
        return table;
    }();
    if (text.isEmpty())
        return true;
    const char16_t first = text.front().unicode();
    return first < 0x80 && !opensOther[first];
}

// Calls `visit` with each line `detect` reads, in order, until it returns false: the
// lines of the text, those of a JSON line replaced by the lines of its strings, which
// `storage` keeps.
template <typename Visit>
void forEachScanLine(QStringView text, QList<QString> &storage, Visit visit)
{
    for (bool last = false; !last;) {
        const qsizetype length = LogText::firstLineLength(text);
        last = length == text.size();
        const QStringView line = text.first(length);
        if (!last)
            text = text.sliced(length + 1);
        if (mayBeJSONContainer(line)) {
            // fragments make no difference: the line opens an object or an array
            auto value = LogParser::readJSONFragment(line);
            if (value && (value->isObject() || value->isArray())) {
                QList<QString> strings;
                collectStrings(*value, strings);
                // Views point into the strings' shared data, which stays put while the
                // list of owners grows.
                for (QString &string : strings) {
                    storage.append(std::move(string));
                    LineList lines;
                    splitLines(storage.back(), lines);
                    for (const QStringView piece : lines) {
                        if (!visit(piece))
                            return;
                    }
                }
                continue;
            }
        }
        if (!visit(line))
            return;
    }
}

struct ScanList
{
    QList<QString> storage; // owns the strings taken out of JSON lines
    LineList lines;
};

void buildScanList(QStringView text, ScanList &scan)
{
    forEachScanLine(text, scan.storage, [&scan](QStringView line) {
        scan.lines.append(line);
        return true;
    });
}

bool containsAny(QStringView t, std::initializer_list<QStringView> needles)
{
    for (const QStringView needle : needles) {
        if (t.contains(needle))
            return true;
    }
    return false;
}

struct RuleMatch
{
    const Rule *rule = nullptr;
    HostPlatform::RegexMatch match;
};

// The first rule that matches a line of the given lead.
std::optional<RuleMatch> matchRules(QStringView line, Lead lead)
{
    const LineFacts facts = lead == Lead::at ? LineFacts::of(line) : LineFacts();
    for (const Rule &rule : rules()) {
        if (rule.lead != lead || (rule.precheck && !rule.precheck(line, facts)))
            continue;
        if (rule.scanner) {
            if (LogScanners::Outcome scanned = rule.scanner(line, facts)) {
                if (*scanned)
                    return RuleMatch{&rule, std::move(**scanned)};
                continue;
            }
        }
        if (auto match = rule.expression->firstMatch(line))
            return RuleMatch{&rule, std::move(*match)};
    }
    return std::nullopt;
}

// A line of a Python exception group's tracebacks without the margin Python prints them
// in ("  |   File …" is "  File …"); any other line as it is.
QStringView withoutGroupMargin(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] == u' ')
        ++i;
    return i + 1 < line.size() && line[i] == u'|' && line[i + 1] == u' ' ? line.sliced(i + 2) : line;
}

std::optional<RuleMatch> matchRules(QStringView line)
{
    line = withoutGroupMargin(line);
    const std::optional<Lead> lead = leadOf(line);
    return lead ? matchRules(line, *lead) : std::nullopt;
}

} // namespace

LogStackFrame LogStackFrame::make(qint64 id, QString symbol, QString location)
{
    LogStackFrame frame;
    frame.id = id;
    // No marker holds a space, so none can straddle the one between symbol and location.
    frame.isLibrary = containsLibraryMarker(symbol) || containsLibraryMarker(location);
    frame.symbol = std::move(symbol);
    frame.location = std::move(location);
    return frame;
}

QString LogStackTrace::headlineText(const QString &language, const QList<LogStackFrame> &frames)
{
    const qsizetype count = frames.size();
    return language + u" \u00B7 "_qs + QString::number(count) + u" frame"_qs + (count == 1 ? u""_qs : u"s"_qs);
}

bool LogStackTrace::isPlainLinePart(QStringView text)
{
    return opensPlainly(text) || (!mayBeJSONContainer(text) && !matchRules(text));
}

bool LogStackTrace::isPlainLine(QStringView text)
{
    return isPlainLinePart(text) && !hasLineBreak(text);
}

std::optional<LogStackTrace> LogStackTrace::detect(QStringView text)
{
    // One line that is not JSON is scanned as itself, and a single line holds no trace:
    // most texts of a log are settled by their first characters.
    if (isPlainLine(text))
        return std::nullopt;
    if (!mayContainTrace(text))
        return std::nullopt;
    ScanList scan;
    buildScanList(text, scan);
    if (scan.lines.isEmpty())
        return std::nullopt;
    // The lines, those of JSON text replaced by its strings', are read by the one stack
    // trace reader, which the Stack Trace Parser shows.
    QString lines;
    for (const QStringView line : scan.lines) {
        if (!lines.isEmpty())
            lines += u'\n';
        lines += line;
    }
    const std::optional<QelStackTraceEngine::Report> report = QelStackTraceEngine::parse(lines);
    if (!report)
        return std::nullopt;
    LogStackTrace trace;
    trace.language = report->language;
    // the exception the reader headlines, by the name its runtime printed
    if (report->type)
        trace.summary = report->name.value_or(*report->type) + (report->message ? u": "_qs + *report->message : QString());
    else
        trace.summary = report->message.value_or(u"Stack trace"_qs);
    trace.frames.reserve(report->frames.size());
    for (const QelStackTraceEngine::Frame &frame : report->frames) {
        LogStackFrame shown;
        shown.id = trace.frames.size();
        shown.symbol = frame.function.isEmpty() ? u"<anonymous>"_qs : frame.function;
        if (frame.file != u"\u2014")
            shown.location = frame.line == u"\u2014" ? frame.file : frame.file + u':' + frame.line;
        shown.isLibrary = !frame.isApp;
        trace.frames.append(std::move(shown));
    }
    return trace;
}

bool LogStackTrace::hasFrames(QStringView text, qsizetype count)
{
    if (isPlainLine(text) || !mayContainTrace(text))
        return false;
    // Every frame the reader reads is on a line that opens as a frame does or names a Go
    // file, a "function@location" or an LLDB frame: a text of fewer such lines is no trace
    // of `count` frames, and a long text of another kind is settled without reading it.
    const qsizetype enough = std::max<qsizetype>(count, 1);
    qsizetype candidates = 0;
    QList<QString> storage;
    forEachScanLine(text, storage, [&](QStringView line) {
        if (leadOf(withoutGroupMargin(line)) || line.contains(u".go:") || line.contains(u'@') || line.contains(u"frame #"))
            ++candidates;
        return candidates < enough;
    });
    if (candidates < enough)
        return false;
    const std::optional<LogStackTrace> trace = detect(text);
    return trace && trace->frames.size() >= std::max<qsizetype>(count, 1);
}

bool LogStackTrace::isTraceLine(QStringView line)
{
    line = withoutGroupMargin(line);
    if (matchRules(line))
        return true;
    const QStringView t = LogText::trimBlanks(line);
    if (t.isEmpty())
        return false;
    // an exception group's heading and the rule above each of its sub-exceptions
    if (t.startsWith(u"+ Exception Group Traceback") || t.startsWith(u"Exception Group Traceback")
        || (t.startsWith(u"+-") && std::all_of(t.begin(), t.end(), [](QChar c) {
                return c == u'+' || c == u'-' || c == u' ' || c == u'.' || c.isDigit();
            })))
        return true;
    static constexpr QStringView prefixes[] = {
        u"Traceback (", u"Caused by:", u"Suppressed:", u"goroutine ", u"panic:", u"stack backtrace:",
        u"SIGSEGV:", u"SIGABRT:", u"thread '", u"called '", u"created by ", u"--- End of stack trace",
        u"Swift/", u"Fatal error:", u"Exception in thread ", u"[cause]: "};
    for (const QStringView prefix : prefixes) {
        if (prefix.front() == t.front() && t.startsWith(prefix))
            return true;
    }
    if ((t.endsWith(u')') || t.endsWith(u'}')) && t.contains(u'(')) {
        static const Regex call(uR"re(^(?:[\w./*()\[\]-]+\.)?[\w<>*]+\([^\n]*\)(?: \{.*\})?$)re");
        const LogScanners::Decision scanned = LogScanners::callLine(t);
        if (scanned ? *scanned : call.containsMatch(t))
            return true;
    }
    if (const LogScanners::Decision scanned = LogScanners::exceptionHeader(t))
        return *scanned;
    if (containsAny(t, {u"Error", u"Exception"})) {
        static const Regex header(uR"re(^[\w.]+(?:Error|Exception)(?::|$))re");
        if (header.containsMatch(t))
            return true;
    }
    return false;
}

} // namespace LogFeature
