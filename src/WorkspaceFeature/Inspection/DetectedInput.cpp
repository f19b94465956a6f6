/*
 * Translates DetectedFormat values to their display names and back. Only rawValue spells the
 * names; the reverse lookup compares against it, so a name changed there changes what both
 * directions accept.
 */
#include "WorkspaceFeature/Inspection/DetectedInput.h"

namespace WorkspaceFeature::DetectedFormats {

QString rawValue(DetectedFormat format)
{
    switch (format) {
    case DetectedFormat::text: return u"Text"_qs;
    case DetectedFormat::cron: return u"Cron"_qs;
    case DetectedFormat::url: return u"URL"_qs;
    case DetectedFormat::environment: return u".env"_qs;
    case DetectedFormat::json: return u"JSON"_qs;
    case DetectedFormat::jwt: return u"JWT"_qs;
    case DetectedFormat::curl: return u"cURL"_qs;
    case DetectedFormat::openAPI: return u"OpenAPI"_qs;
    case DetectedFormat::logs: return u"Logs"_qs;
    case DetectedFormat::diff: return u"Unified diff"_qs;
    case DetectedFormat::base64: return u"Base64"_qs;
    case DetectedFormat::uuid: return u"UUID"_qs;
    case DetectedFormat::timestamp: return u"Timestamp"_qs;
    }
    Q_UNREACHABLE();
}

// Tries the formats in allCases one by one, so a format left out of that list would never be found
// by its name. A text such as "json" gives no value, because the name is spelled "JSON".
std::optional<DetectedFormat> fromRawValue(QStringView raw)
{
    for (DetectedFormat format : allCases) {
        if (raw == rawValue(format))
            return format;
    }
    return std::nullopt;
}

bool isPlainText(DetectedFormat format)
{
    return format == DetectedFormat::cron || format == DetectedFormat::url || format == DetectedFormat::environment;
}

} // namespace WorkspaceFeature::DetectedFormats
