// The .env report: one row per assignment in file order with a note on what the
// value looks like, repeated names flagged, and counts of secrets and empty values.
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Paste/PasteFormat.h"

#include "Engines/Env/EnvDocument.h"
#include "Engines/Paste/PasteRequestHeaders.h"
#include "Engines/Secrets/PasteSecretMask.h"

#include "HostPlatform/JsonSerialization.h"

#include <QHash>

using namespace Qt::StringLiterals;
using HostPlatform::JsonValue;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

struct ValueNote
{
    QString note;
    bool urlWithPassword = false;
};

ValueNote classify(const QString &value, const QDateTime &now)
{
    if (jwtParts(value))
        return {jwtSummary(value, now), false};
    if (matches(value, u"^[a-z][a-z0-9+.-]*://"_s, true)) {
        const auto url = HostPlatform::URLComponents::parse(value);
        if (url && url->scheme && url->host && !url->host->isEmpty()) {
            QString note = *url->scheme + u" · "_s + removingPercentEncoding(*url->host).value_or(*url->host);
            if (url->port && !url->port->isEmpty())
                note += u":"_s + *url->port;
            // The note says that a password is there, not what it is. Presence alone counts here,
            // while the port above must also be non-empty.
            if (url->password)
                note += u" · contains password"_s;
            return {note, url->password.has_value()};
        }
        // Reached when the scheme pattern fits but parsing fails or finds no host.
        return {u"url"_s, false};
    }
    if (matches(value, u"^(true|false|yes|no|on|off)$"_s, true))
        return {u"boolean"_s, false};
    if (matches(value, uR"(^-?\d+(\.\d+)?$)"_s, false))
        return {u"number"_s, false};
    return {};
}

} // namespace

PasteReport envReport(const QString &text, const QDateTime &now)
{
    const EnvDocument document = EnvDocument::parse(text);
    JsonValue::Object values;
    QHash<QString, qint64> counts;
    QStringList duplicates;
    qint64 secrets = 0;
    qint64 empties = 0;
    QList<PasteRow> rows;

    for (const EnvEntry &entry : document.sourceEntries) {
        // The card shows and copies what Environment Variables shows: secrets hidden.
        const QString shown = PasteSecretMask::maskedValue(entry.name, entry.value);
        // The copied object holds one member per name, so a repeated name overwrites the value in
        // place. A=1, B=2, A=3 leaves A first with the value of the third line, while the rows
        // still show all three.
        auto existing = std::find_if(values.begin(), values.end(),
                                     [&](const HostPlatform::JsonMember &member) { return member.key == entry.name; });
        if (existing != values.end())
            existing->value = shown;
        else
            values.append(HostPlatform::JsonMember{entry.name, shown});
        // This has to run before the count goes up: here the name is known only if an earlier row
        // had it. The second test lists a name once, however often it returns.
        if (counts.contains(entry.name) && !duplicates.contains(entry.name))
            duplicates.append(entry.name);
        const qint64 count = ++counts[entry.name];

        const bool secretNamed = PasteSecretMask::isSecretNamed(entry.name);
        secrets += secretNamed;
        QString note;
        PasteTone tone = PasteTone::fg;
        if (!entry.value.isEmpty()) {
            // The raw value is classified, not the shown one, since a mask would hide the shape
            // the tests look for.
            const ValueNote classified = classify(entry.value, now);
            note = classified.note;
            if (classified.urlWithPassword) {
                ++secrets;
                tone = PasteTone::warn;
            }
            if (secretNamed && note.isEmpty())
                note = u"secret"_s;
        } else {
            ++empties;
            note = u"empty"_s;
            tone = PasteTone::warn;
        }
        if (count >= 2) {
            note += (note.isEmpty() ? u""_s : u" · "_s) + u"duplicate — line "_s + QString::number(entry.lineNumber)
                    + u" wins"_s;
            tone = PasteTone::bad;
        }
        // The last field is filled for a JWT alone and holds the raw value, not the shown one.
        rows.append(PasteRow{entry.name, entry.value.isEmpty() ? u"\"\""_s : shown, note, tone, PasteTone::dim,
                             false, jwtParts(entry.value) ? std::optional<QString>(entry.value) : std::nullopt});
    }

    PasteReport report;
    report.label = u".env"_s;
    report.tone = PasteTone::ok;
    report.summary = PasteFormat::counted(rows.size(), u"variable", u"variables");
    report.highlights = {
        PasteHighlight{u"Variables"_s, QString::number(rows.size()), PasteTone::fg},
        PasteHighlight{u"Secrets"_s, QString::number(secrets), secrets > 0 ? PasteTone::warn : PasteTone::fg},
        PasteHighlight{u"Empty"_s, QString::number(empties), empties > 0 ? PasteTone::warn : PasteTone::fg},
        duplicates.isEmpty() ? PasteHighlight{u"Duplicates"_s, u"0"_s, PasteTone::fg}
                             : PasteHighlight{u"Duplicates"_s, duplicates.join(u", "), PasteTone::bad},
    };
    using HostPlatform::JsonWritingOption;
    // The values are moved out here and must not be read afterwards. If writing fails, the copy
    // text is empty.
    const QString copy = HostPlatform::JsonSerialization::writeText(
                             JsonValue(std::move(values)), JsonWritingOption::prettyPrinted
                                                               | JsonWritingOption::fragmentsAllowed
                                                               | JsonWritingOption::withoutEscapingSlashes)
                             .value_or(QString());
    report.sections.append(PasteSection{u"Variables"_s, PasteSection::Rows{rows}, copy, false, std::nullopt});
    return report;
}

} // namespace WorkspaceFeature::PasteAnalyzer
