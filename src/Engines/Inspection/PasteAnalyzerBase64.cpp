// The Base64 reports: the alphabet, the sizes before and after decoding, and the
// decoded content, laid out as JSON when it is a JSON document.
#include "Engines/Inspection/PasteAnalyzer.h"

#include "Engines/Inspection/PasteFormat.h"

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Text.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

// Reports on Base64 whose decoded text the caller already has. Whether that text parses as JSON
// decides both the content label and the kind of section shown.
PasteReport base64Report(const QString &text, const QString &decoded)
{
    using HostPlatform::JsonSerialization;
    using HostPlatform::JsonWritingOption;
    const QByteArray bytes = decoded.toUtf8();
    const auto json = JsonSerialization::read(QByteArrayView(bytes));
    // Only '-' and '_' set the URL alphabet apart; text using neither is labelled plain base64,
    // though both alphabets would read it.
    const QString encoding = text.contains(u'-') || text.contains(u'_') ? u"base64url"_s : u"base64"_s;
    const QString content = json ? u"JSON"_s : u"text"_s;

    PasteReport report;
    report.label = u"Base64"_s;
    report.tone = PasteTone::string;
    report.summary = encoding + u" \u2192 "_s + content;
    // Sizes are in UTF-8 bytes: "SGVsbG8=" counts 8 encoded and, as "Hello", 5 decoded.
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
        // If writing fails, the section is still added, with empty JSON text.
        report.sections.append(PasteSection{u"Decoded · JSON"_s, PasteSection::Json{pretty.value_or(QString())},
                                            std::nullopt, false, std::nullopt});
    } else {
        report.sections.append(
            PasteSection{u"Decoded"_s, PasteSection::Text{decoded, true}, std::nullopt, false, std::nullopt});
    }
    return report;
}

// Reports on Base64 whose content is not shown as text: it is decoded only to learn its size, and
// the section repeats the pasted text. Without a "data:" prefix, or without a comma after it, the
// whole text is taken as the payload.
PasteReport binaryBase64Report(const QString &text)
{
    // A data URL's payload follows its "base64,"; line breaks are the wrapping of a mail or a PEM body.
    QByteArray encoded = text.sliced(text.startsWith(u"data:") ? text.indexOf(u',') + 1 : 0).toLatin1();
    // The decoder is told to stop at the first character outside its alphabet, so wrapping has to
    // go first.
    encoded.removeIf([](char c) { return c == '\n' || c == '\r' || c == ' '; });
    // Looks at the payload alone; a hyphen in a data URL's media type, as in "application/x-tar",
    // would otherwise select the URL alphabet.
    const QString encoding = encoded.contains('-') || encoded.contains('_') ? u"base64url"_s : u"base64"_s;
    const auto decoded = QByteArray::fromBase64Encoding(
        encoded, QByteArray::AbortOnBase64DecodingErrors
                     | (encoding == u"base64url" ? QByteArray::Base64UrlEncoding : QByteArray::Base64Encoding));
    // A payload that does not decode is reported as 0 bytes.
    const qsizetype bytes = decoded ? decoded.decoded.size() : 0;

    PasteReport report;
    report.label = u"Base64"_s;
    report.tone = PasteTone::string;
    report.summary = encoding + u" \u2192 binary"_s;
    // The encoded size covers the text as pasted, including any data URL prefix and line breaks,
    // so it can exceed the payload's own length.
    report.highlights = {
        PasteHighlight{u"Encoding"_s, encoding, PasteTone::fg},
        PasteHighlight{u"Encoded"_s, PasteFormat::byteSize(HostPlatform::Text::utf8Length(text)), PasteTone::fg},
        PasteHighlight{u"Decoded"_s, PasteFormat::byteSize(bytes), PasteTone::fg},
        PasteHighlight{u"Content"_s, u"binary"_s, PasteTone::fg},
    };
    report.sections.append(PasteSection{u"Base64"_s, PasteSection::Text{text, true}, text, false, std::nullopt});
    return report;
}

} // namespace WorkspaceFeature::PasteAnalyzer
