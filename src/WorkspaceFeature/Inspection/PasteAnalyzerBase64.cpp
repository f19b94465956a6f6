// The Base64 report: the alphabet, the sizes before and after decoding, and the
// decoded content, laid out as JSON when it is a JSON document.
#include "WorkspaceFeature/Inspection/PasteAnalyzer.h"

#include "WorkspaceFeature/Inspection/PasteFormat.h"

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Text.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

PasteReport base64Report(const QString &text, const QString &decoded)
{
    using HostPlatform::JsonSerialization;
    using HostPlatform::JsonWritingOption;
    const QByteArray bytes = decoded.toUtf8();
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
            PasteSection{u"Decoded"_s, PasteSection::Text{decoded, true}, std::nullopt, false, std::nullopt});
    }
    return report;
}

} // namespace WorkspaceFeature::PasteAnalyzer
