// The Base64 reports: the alphabet, the sizes before and after decoding, and the
// decoded content, laid out as JSON when it is a JSON document.
#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/Encoding/BinarySignature.h"
#include "Engines/Paste/PasteFormat.h"

#include "HostPlatform/Base64.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

PasteReport base64ReportOf(const QString &text, const QByteArray &bytes, const std::function<QString()> &decoded)
{
    using HostPlatform::JsonSerialization;
    using HostPlatform::JsonWritingOption;
    const auto json = JsonSerialization::read(QByteArrayView(bytes));
    const QString encoding = text.contains(u'-') || text.contains(u'_') ? u"base64url"_s : u"base64"_s;
    const QString content = json ? u"JSON"_s : u"text"_s;

    PasteReport report;
    report.label = u"Base64"_s;
    report.tone = PasteTone::string;
    report.summary = encoding + u" \u2192 "_s + content;
    report.highlights = {
        PasteHighlight{u"Encoding"_s, encoding, PasteTone::fg},
        PasteHighlight{u"Encoded"_s, PasteFormat::byteSize(HostPlatform::Text::utf8Length(text)), PasteTone::fg},
        PasteHighlight{u"Decoded"_s, PasteFormat::byteSize(bytes.size()), PasteTone::fg},
        PasteHighlight{u"Content"_s, content, PasteTone::fg},
    };
    if (json) {
        // The writer keeps the shortest digits that read back, so decimals stay as written.
        const auto pretty = JsonSerialization::writeText(*json, JsonWritingOption::prettyPrinted
                                                                    | JsonWritingOption::fragmentsAllowed
                                                                    | JsonWritingOption::withoutEscapingSlashes);
        report.sections.append(PasteSection{u"Decoded · JSON"_s, PasteSection::Json{pretty.value_or(QString())},
                                            std::nullopt, false, std::nullopt});
    } else {
        report.sections.append(
            PasteSection{u"Decoded"_s, PasteSection::Text{decoded(), true}, std::nullopt, false, std::nullopt});
    }
    return report;
}

} // namespace

PasteReport base64Report(const QString &text, const QString &decoded)
{
    return base64ReportOf(text, decoded.toUtf8(), [&] { return decoded; });
}

PasteReport base64Report(const QString &text, const QByteArray &decoded)
{
    return base64ReportOf(text, decoded, [&] { return utf8Text(decoded).value_or(QString()); });
}

namespace {

// What a scan of Base64 finds in a piece of text, as bits of one mark per character kind.
enum Base64Mark : quint8 {
    kLetter = 1,
    kDigit = 2,      // a digit: no word
    kStandard = 4,   // "+" or "/"
    kURLSafe = 8,    // "-" or "_"
    kPadding = 16,   // "="
    kLineBreak = 32, // LF or CR, not part of the run
    kOutside = 64,   // any other character
};

constexpr std::array<quint8, 128> base64Marks()
{
    std::array<quint8, 128> marks{};
    marks.fill(kOutside);
    for (int c = 'A'; c <= 'Z'; ++c)
        marks[size_t(c)] = marks[size_t(c + 32)] = kLetter;
    for (int c = '0'; c <= '9'; ++c)
        marks[size_t(c)] = kDigit;
    marks[size_t('+')] = marks[size_t('/')] = kStandard;
    marks[size_t('-')] = marks[size_t('_')] = kURLSafe;
    marks[size_t('=')] = kPadding;
    marks[size_t('\n')] = marks[size_t('\r')] = kLineBreak;
    return marks;
}

// The marks of all characters of `text`, and how many are padding and line breaks. A
// long text is scanned in pieces side by side.
struct Base64Scan
{
    quint8 marks = 0;
    qsizetype padding = 0;
    qsizetype lineBreaks = 0;
};

Base64Scan scanBase64(QStringView text)
{
    static constexpr std::array<quint8, 128> table = base64Marks();
    const qsizetype pieces = HostPlatform::pieceCount(text.size(), qsizetype(1) << 20);
    std::vector<Base64Scan> scans(static_cast<size_t>(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        const QStringView piece = text.sliced(text.size() * k / pieces, text.size() * (k + 1) / pieces - text.size() * k / pieces);
        Base64Scan &scan = scans[size_t(k)];
        quint8 marks = 0;
        for (QChar c : piece) {
            const char16_t u = c.unicode();
            const quint8 mark = u < 128 ? table[u] : quint8(kOutside);
            marks |= mark;
            scan.padding += mark == kPadding;
            scan.lineBreaks += mark == kLineBreak;
        }
        scan.marks = marks;
    });
    Base64Scan total;
    for (const Base64Scan &scan : scans) {
        total.marks |= scan.marks;
        total.padding += scan.padding;
        total.lineBreaks += scan.lineBreaks;
    }
    return total;
}

// Whether the text's padding characters all come at its end, line breaks aside.
bool paddingEnds(QStringView text, qsizetype padding)
{
    qsizetype seen = 0;
    for (qsizetype i = text.size() - 1; i >= 0 && seen < padding; --i) {
        if (text[i] == u'=')
            ++seen;
        else if (text[i] != u'\n' && text[i] != u'\r')
            return false;
    }
    return seen == padding;
}

} // namespace

std::optional<Base64Run> base64Run(QStringView text)
{
    const Base64Scan scan = scanBase64(text);
    const qsizetype length = text.size() - scan.lineBreaks;
    const bool standard = scan.marks & kStandard;
    const bool urlSafe = scan.marks & kURLSafe;
    // Letters and digits alone, with no padding, are more often a word or a name.
    const bool notAWord = scan.marks & (kDigit | kStandard | kURLSafe | kPadding);
    if ((scan.marks & kOutside) || length < 8 || length == scan.padding || scan.padding > 2 || (standard && urlSafe)
        || !notAWord || (scan.padding > 0 && (length % 4 != 0 || !paddingEnds(text, scan.padding))))
        return std::nullopt;
    QByteArray encoded = text.toLatin1();
    if (scan.lineBreaks > 0)
        encoded.removeIf([](char c) { return c == '\n' || c == '\r'; });
    if (urlSafe)
        encoded.replace('-', '+').replace('_', '/');
    while (encoded.size() % 4 != 0)
        encoded.append('=');
    auto decoded = HostPlatform::decodeBase64(encoded);
    if (!decoded)
        return std::nullopt;
    Base64Run run{length, std::move(*decoded), false};
    const QByteArrayView bytes(run.bytes);
    // A byte under 0x20 is that control character in UTF-8 too; a byte order mark alone is no text.
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    run.text = bytes.size() > bom && bytes.isValidUtf8() && std::none_of(bytes.begin(), bytes.end(), [](char c) {
        return uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
    return run;
}

PasteReport binaryBase64Report(const QString &text)
{
    // A data URL's payload follows its "base64,"; line breaks are the wrapping of a mail or a PEM body.
    QByteArray encoded = text.sliced(text.startsWith(u"data:") ? text.indexOf(u',') + 1 : 0).toLatin1();
    encoded.removeIf([](char c) { return c == '\n' || c == '\r' || c == ' '; });
    const bool urlSafe = encoded.contains('-') || encoded.contains('_');
    const QString encoding = urlSafe ? u"base64url"_s : u"base64"_s;
    if (urlSafe)
        encoded.replace('-', '+').replace('_', '/');
    while (encoded.size() % 4 != 0)
        encoded.append('=');
    const auto decoded = HostPlatform::decodeBase64(encoded);
    const qsizetype bytes = decoded ? decoded->size() : 0;
    const auto signature = decoded ? BinarySignature::of(*decoded) : std::nullopt;
    const QString content = signature ? signature->name.toString() : u"binary"_s;

    PasteReport report;
    report.label = u"Base64"_s;
    report.tone = PasteTone::string;
    report.summary = encoding + u" \u2192 "_s + content;
    report.highlights = {
        PasteHighlight{u"Encoding"_s, encoding, PasteTone::fg},
        PasteHighlight{u"Encoded"_s, PasteFormat::byteSize(HostPlatform::Text::utf8Length(text)), PasteTone::fg},
        PasteHighlight{u"Decoded"_s, PasteFormat::byteSize(bytes), PasteTone::fg},
        PasteHighlight{u"Content"_s, content, PasteTone::fg},
    };
    report.sections.append(PasteSection{u"Base64"_s, PasteSection::Text{text, true}, text, false, std::nullopt});
    return report;
}

} // namespace WorkspaceFeature::PasteAnalyzer
