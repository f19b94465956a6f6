// The URL report and the OAuth callback report. The callback report can hide the
// values of secret parameters, in its rows and in the callback URL it shows.
#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/Time/PasteDateFormatter.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Paste/PasteRequestHeaders.h"

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Text.h"

using namespace Qt::StringLiterals;
using HostPlatform::JsonValue;

namespace WorkspaceFeature {

namespace {

// True as soon as one whitespace or newline character is found; for an empty text it is false, so
// urlReport leaves the refusal of that to its parsing step.
bool containsWhitespace(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return HostPlatform::Text::isWhitespaceOrNewline(c); });
}

// Falls back to the text as written when its percent sequences cannot be decoded, so a malformed
// one still shows up in the report instead of leaving a gap.
QString decoded(const QString &text)
{
    return PasteAnalyzer::removingPercentEncoding(text).value_or(text);
}

PasteRow row(const QString &key, const QString &value, const QString &sub, PasteTone tone)
{
    return PasteRow{key, value, sub, tone, PasteTone::dim, false, std::nullopt};
}

} // namespace

// None when the text is not an OAuth callback, which urlReport takes as the sign to go on with its
// general report. With `hideSecrets` both places that show values are covered: the rows here and
// the URL text further down.
std::optional<PasteReport> oauthCallbackReport(const QString &text, bool hideSecrets)
{
    const auto parameters = isOAuthCallbackURL(text);
    if (!parameters)
        return std::nullopt;
    QList<PasteRow> params;
    QHash<QString, int> nameCounts;
    for (const auto &item : *parameters) {
        // A secret parameter keeps its warning tone whether or not its value is hidden; only the
        // value and the note beside it depend on `hidden`.
        const bool secret = isSecretParameter(item.name);
        const bool hidden = secret && hideSecrets;
        params.append(row(item.name, hidden ? u"[redacted]"_s : item.value.value_or(QString()),
                          hidden ? u"secret hidden"_s : QString(), secret ? PasteTone::warn : PasteTone::fg));
        // Counted by lower-cased name, so "Code" and "code" in one callback add up to 2 and are
        // reported as a duplicate.
        ++nameCounts[item.name.toLower()];
    }
    // Only findings go in here: a clean callback leaves the list empty and the report then has no
    // checks section. A state parameter with an empty value still counts as present, as the names
    // alone are counted.
    QList<PasteRow> checks;
    for (const QString &name : {u"code"_s, u"state"_s, u"access_token"_s, u"error"_s})
        if (nameCounts.value(name) > 1)
            checks.append(row(u"Duplicate "_s + name, u"Multiple values; check the callback."_s, QString(),
                              PasteTone::warn));
    if (!nameCounts.contains(u"state"_s))
        checks.append(row(u"State"_s, u"Missing"_s, QString(), PasteTone::warn));

    PasteReport report;
    report.label = u"URL"_s;
    report.tone = PasteTone::info;
    report.summary = u"OAuth callback"_s;
    report.sections.append(PasteSection{u"OAuth params"_s, PasteSection::Rows{params}, std::nullopt, false, std::nullopt});
    report.sections.append(PasteSection{u"Callback URL"_s, PasteSection::Text{hideSecrets ? redactedURL(text) : text, true},
                                        std::nullopt, false, std::nullopt});
    if (!checks.isEmpty())
        report.sections.append(
            PasteSection{u"OAuth checks"_s, PasteSection::Rows{checks}, std::nullopt, false, std::nullopt});
    return report;
}

namespace PasteAnalyzer {

// The callback test comes first, so a callback URL gets the OAuth report with its values shown,
// and the whitespace and host tests below do not apply to it.
std::expected<PasteReport, PasteError> urlReport(const QString &text, const QDateTime &now)
{
    if (auto callback = oauthCallbackReport(text, false))
        return std::move(*callback);
    const PasteError refusal{u"not an absolute URL"_s};
    if (containsWhitespace(text))
        return std::unexpected(refusal);
    const auto url = HostPlatform::URLComponents::parse(text);
    if (!url || !url->scheme || !url->host || url->host->isEmpty())
        return std::unexpected(refusal);

    const QString scheme = url->scheme->toLower();
    const QString host = decoded(*url->host);
    const QString path = decoded(url->path);
    const QString pathText = path.isEmpty() ? u"/"_s : path;
    const QList<HostPlatform::URLComponents::QueryItem> params = url->queryItems().value_or(QList<HostPlatform::URLComponents::QueryItem>{});
    const std::optional<QString> port =
        url->port && !url->port->isEmpty() ? std::optional<QString>(QString::number(url->port->toLongLong()))
                                           : std::nullopt;
    const QString defaultPort = scheme == u"https" ? u"443 (default)"_s : scheme == u"http" ? u"80 (default)"_s : u"—"_s;

    PasteReport report;
    report.label = u"URL"_s;
    report.tone = PasteTone::info;
    report.summary = host + path;
    report.highlights = {
        PasteHighlight{u"Protocol"_s, scheme, scheme == u"http" ? PasteTone::warn : PasteTone::fg},
        PasteHighlight{u"Host"_s, host, PasteTone::fg},
        port ? PasteHighlight{u"Port"_s, *port, PasteTone::fg} : PasteHighlight{u"Port"_s, defaultPort, PasteTone::dim},
        PasteHighlight{u"Path"_s, pathText, PasteTone::fg},
        PasteHighlight{u"Params"_s, QString::number(params.size()), PasteTone::fg},
    };
    if (url->fragment)
        report.highlights.append(PasteHighlight{u"Fragment"_s, u"#"_s + decoded(*url->fragment), PasteTone::fg});

    if (!params.isEmpty()) {
        QList<PasteRow> rows;
        // The JSON object offered for copying, built beside the rows. A parameter without a value
        // goes into both as an empty string.
        JsonValue::Object object;
        for (const auto &item : params) {
            const QString value = item.value.value_or(QString());
            PasteRow paramRow = row(item.name, value, QString(), PasteTone::fg);
            // The first test that fits decides the note. Nested URLs and tokens also get the value
            // as the row's action; a timestamp gets only a note.
            if (matches(value, u"^https?://"_s)) {
                paramRow.sub = u"nested URL"_s;
                paramRow.action = value;
            } else if (jwtParts(value)) {
                paramRow.sub = jwtSummary(value, now);
                paramRow.action = value;
            } else if (matches(value, uR"(^\d{10}$)"_s)) {
                // Exactly ten digits are read as seconds since 1970, so 1700000000 is noted as a
                // moment in November 2023, while a value of 13 digits gets no note.
                paramRow.sub = PasteDateFormatter::abbreviatedDateTime(
                    QDateTime::fromSecsSinceEpoch(value.toLongLong(), Qt::UTC));
            }
            rows.append(paramRow);
            // JSON keys must stay unique here, so a repeated name overwrites the earlier value but
            // keeps its first place: "a=1&b=2&a=3" is copied as a = "3", b = "2", while the rows
            // list all three.
            auto existing = std::find_if(object.begin(), object.end(),
                                         [&](const HostPlatform::JsonMember &member) { return member.key == item.name; });
            if (existing != object.end())
                existing->value = value;
            else
                object.append(HostPlatform::JsonMember{item.name, value});
        }
        using HostPlatform::JsonWritingOption;
        const QString copy = HostPlatform::JsonSerialization::writeText(
                                 JsonValue(std::move(object)), JsonWritingOption::prettyPrinted
                                                                   | JsonWritingOption::fragmentsAllowed
                                                                   | JsonWritingOption::withoutEscapingSlashes)
                                 .value_or(QString());
        report.sections.append(PasteSection{u"Query params"_s, PasteSection::Rows{rows}, copy, false, std::nullopt});
    }

    QList<PasteRow> segments;
    // Split before decoding, so that an encoded slash stays inside its segment: "/a%2Fb/c" gives
    // "a/b" and "c". Empty parts, as from "//" or a trailing slash, are skipped and take no
    // number.
    for (QStringView segment : QStringView(url->path).split(u'/', Qt::SkipEmptyParts)) {
        const QString value = decoded(segment.toString());
        // Three shapes get the hint: digits only, a lower-case prefix with an underscore and
        // alphanumerics ("cus_9aB"), and 36 characters of hex digits and hyphens, the length of a
        // hyphenated UUID.
        const bool id = matches(value, uR"(^\d+$|^[a-z]+_[A-Za-z0-9]+$|^[0-9a-fA-F-]{36}$)"_s);
        segments.append(row(QString::number(segments.size()), value, id ? u"looks like an id"_s : QString(),
                            PasteTone::fg));
    }
    if (!segments.isEmpty())
        report.sections.append(
            PasteSection{u"Path segments"_s, PasteSection::Rows{segments}, std::nullopt, false, std::nullopt});

    QList<PasteRow> partRows;
    partRows.append(row(u"origin"_s, scheme + u"://"_s + host + (port ? u":"_s + *port : QString()), QString(),
                        PasteTone::fg));
    partRows.append(row(u"pathname"_s, pathText, QString(), PasteTone::fg));
    if (url->user)
        partRows.append(row(u"username"_s, decoded(*url->user), u"credentials embedded in URL"_s, PasteTone::warn));
    if (url->password)
        partRows.append(row(u"password"_s, decoded(*url->password), QString(), PasteTone::bad));
    // The whole URL is decoded in one go for reading; with "%26" turned into "&" the result may no
    // longer split into the same parameters.
    partRows.append(row(u"decoded"_s, decoded(text), QString(), PasteTone::fg));
    report.sections.append(PasteSection{u"Parts"_s, PasteSection::Rows{partRows}, std::nullopt, false, std::nullopt});
    return report;
}

} // namespace PasteAnalyzer

} // namespace WorkspaceFeature
