/*
 * Runs the analyser with the kind fixed to JWT and the current time, then judges the report by its
 * label and tone.
 */
#include "WorkspaceFeature/Paste/PasteTokenCheck.h"

#include "Engines/Paste/PasteAnalyzer.h"

#include <QDateTime>

namespace WorkspaceFeature {

bool readsAsJWT(const QString &text)
{
    const std::optional<PasteReport> report =
        PasteAnalyzer::analyze(text, PasteKind::jwt, SQLDialect::automatic, QDateTime::currentDateTimeUtc());
    // No report gives false before anything is dereferenced.
    return report && report->label == u"JWT" && report->tone != PasteTone::bad;
}

} // namespace WorkspaceFeature
