#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature {

// What a pasted, dropped or opened text is, and so which tool opens it. Home, the Quick
// Paste card and its hand-over to the main window all ask this one detector, so one text
// gets one answer wherever it lands. The kinds are named as Home names the targets that
// open them; `rawValue` is that target's identifier.
namespace TextDetection {

enum class Kind {
    jwt, curl, certificate, pem, openAPI, jsonSchema, json, jsonLogs, html, xml, http, gitPatch, diff,
    logs, stackTrace, sql, graphql, markdown, compose, kubernetes, yaml, toml, csv, environment, cron,
    oauth, url, cidr, identifiers, timestamp, permissions, color, hash, regex, base64Inspector, base64,
    text,
};

struct Verdict
{
    Kind kind = Kind::text;
    QString reason; // a short phrase shown beside the kind
    // What the tool is handed when it takes less than the whole text (the schedule of a
    // crontab line); empty when it takes the text.
    QString input;

    friend bool operator==(const Verdict &, const Verdict &) = default;
};

// Nothing for blank text or when the calling task was cancelled; never fails. The text
// is trimmed first. Pure; any thread.
std::optional<Verdict> detect(QStringView text);
// The same, handing back the JSON value the rules read when the text is a JSON object or
// array, so that a caller that shows it need not read it again.
std::optional<Verdict> detect(QStringView text, std::optional<HostPlatform::JsonValue> &json);

// The identifier of the Home target of the kind ("log", "b64", "certificate", ...).
QStringView rawValue(Kind kind);

} // namespace TextDetection

} // namespace WorkspaceFeature
