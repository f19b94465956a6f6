#pragma once

#include "Engines/Diff/TextDiffSnapshot.h"
#include "Engines/JSON/JSONTreeSnapshot.h"
#include "Engines/Cron/CronSchedule.h"
#include "Engines/Paste/DetectedInput.h"
#include "Engines/Env/EnvDocument.h"
#include "Engines/Network/URLInspection.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace WorkspaceFeature {

struct InspectionField
{
    QString name;
    QString value;
    QString detail;
    bool isSecret = false; // masked when shown
};

struct InspectionSection
{
    qint64 id = 0;
    QString title;
    QString description;
    QList<InspectionField> fields;
    QString code;
};

// The Home page's one report of a detected input, with the engine result of its
// format for views that show it in their own way.
struct HomeInspection
{
    DetectedFormat format = DetectedFormat::text;
    QString title;
    QString summary;
    QString headline;
    QString detail;
    QList<InspectionField> fields;
    QList<InspectionSection> sections;
    QString code;
    std::optional<JSONFeature::JSONTreeSnapshot> json;
    std::optional<DiffFeature::TextDiffSnapshot> diff;
    std::optional<QString> error;
    std::optional<CronSchedule> cron;
    std::optional<URLInspection> url;
    std::optional<EnvDocument> environment;

    // The inspection of a detected input; `text` is the Home text as typed and `now` the
    // moment for relative dates and expiry. Never fails as a whole: an engine that refuses
    // the text leaves its message in `error`. Pure and safe on any thread.
    static HomeInspection make(const DetectedInput &input, const QString &text, const QDateTime &now);
};

} // namespace WorkspaceFeature
