#pragma once

#include "Engines/AI/QelAIContext.h"
#include "Engines/AI/QelAISourceChecks.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

namespace DesktopWorkspace {
struct CertificateDetails;
}

// Preparing a tool's texts for the model: each is cut to its share of the budget, given a kind,
// checked locally by the parser of that kind, summarised where that says more (certificates)
// and masked. Only excerpts are ever parsed, so the cost is bounded by the budget.
namespace DesktopWorkspace::QelAIEngine {

struct PreparedSources
{
    QList<QelAIParsedSource> sources; // one per source, in order
    QMap<QString, QString> metadata;  // the settings, cut and masked
    QelAIPrivacyReport privacy;
};

using Settings = QMap<QString, QString>;

// `kind` is the input's content kind; the settings are its metadata.
PreparedSources parseSources(QStringView kind, const QList<QelAISource> &sources, const Settings &settings,
                             const QelAISourceChecks &checks = *QelAISourceChecks::installed());

// One source within `budget` characters, with the masked settings; adds to `privacy` what
// masking did to this source.
QelAIParsedSource parseSource(const QelAISource &source, qsizetype budget, QStringView kind,
                              const Settings &maskedSettings, QelAIPrivacyReport &privacy,
                              const QelAISourceChecks &checks = *QelAISourceChecks::installed());

struct Check
{
    QelAIParsedSource::Validation validation;
    QString diagnostic;
};

// The local check of one excerpt for one kind. Never fails: a parser's error is `invalid`.
Check validateSource(QStringView excerpt, QStringView kind, const Settings &maskedSettings,
                     const QelAISourceChecks &checks = *QelAISourceChecks::installed());

// "Certificate <position>:" then one "label: value" line per field.
QString certificateSummary(int position, const CertificateDetails &certificate);

// The diagnostic of a parser's error, with the line number the message names, if any.
QString errorDiagnostic(QStringView message);

} // namespace DesktopWorkspace::QelAIEngine
