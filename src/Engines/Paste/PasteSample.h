#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace WorkspaceFeature {

// The built-in sample inputs that let a user try the paste inspector without data of
// their own. Texts with times are made relative to the moment they are opened; every
// person, company, host, key and password in them is invented.
enum class PasteSample {
    json,
    yaml,
    xml,
    csv,
    jwt,
    url,
    openAPI,
    env,
    curl,
    httpRequest,
    httpResponse,
    logs,
    sql,
    markdown,
    regex,
    cron,
    timestamp,
    uuid,
    base64,
    ip,
    color,
};

namespace PasteSamples {

inline constexpr std::array<PasteSample, 21> allCases = {
    PasteSample::json,         PasteSample::yaml,      PasteSample::xml,      PasteSample::csv,
    PasteSample::jwt,          PasteSample::url,       PasteSample::openAPI,  PasteSample::env,
    PasteSample::curl,         PasteSample::httpRequest, PasteSample::httpResponse, PasteSample::logs,
    PasteSample::sql,          PasteSample::markdown,  PasteSample::regex,    PasteSample::cron,
    PasteSample::timestamp,    PasteSample::uuid,      PasteSample::base64,   PasteSample::ip,
    PasteSample::color,
};

QString rawValue(PasteSample sample);
std::optional<PasteSample> fromRawValue(QStringView raw);
QString title(PasteSample sample);

// The sample's text for the moment `now`; the same moment gives the same text.
QString text(PasteSample sample, const QDateTime &now);

// The JWT of the jwt, curl and HTTP request samples: issued half an hour before `now`,
// expiring an hour and a half after it.
QString sampleJWT(const QDateTime &now);
// One token segment: the object as compact JSON with sorted keys, in unpadded Base64URL.
QString base64URL(const QJsonObject &json);

} // namespace PasteSamples

} // namespace WorkspaceFeature
