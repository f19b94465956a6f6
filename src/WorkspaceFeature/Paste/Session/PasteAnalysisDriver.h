#pragma once

#include "Engines/Paste/PasteDataView.h"
#include "Engines/Paste/PasteKind.h"
#include "Engines/SQL/SQLDialect.h"

#include "HostPlatform/Cancellation.h"

#include <QObject>

#include <optional>

namespace WorkspaceFeature {

class PasteSession;

// The card's two keyed background tasks over a session: an analysis for every new
// (input revision, kind, dialect, load revision) and a structured-data load for every new
// (analysis key, analysis revision, data view). A changed key cancels the task of the old
// one; an unchanged key starts nothing. Keys are compared once the event loop turns, so
// the many writes of one command start one task.
class PasteAnalysisDriver : public QObject
{
    Q_OBJECT

public:
    struct AnalysisKey
    {
        int inputRevision = 0;
        std::optional<PasteKind> kind;
        SQLDialect sqlDialect = SQLDialect::automatic;
        int loadRevision = 0;
        bool operator==(const AnalysisKey &) const = default;
    };
    struct StructuredKey
    {
        AnalysisKey input;
        int analysis = 0;
        PasteDataView mode = PasteDataView::tree;
        bool operator==(const StructuredKey &) const = default;
    };

    explicit PasteAnalysisDriver(PasteSession &session, QObject *parent = nullptr);
    ~PasteAnalysisDriver() override;

    // The data view the card shows; `code` needs no structured data.
    void setDataView(PasteDataView view);
    PasteDataView dataView() const { return m_dataView; }

    static AnalysisKey analysisKey(const PasteSession &session);

private:
    void schedule();
    void refresh();

    PasteSession &m_session;
    PasteDataView m_dataView = PasteDataView::tree;
    std::optional<AnalysisKey> m_analysisKey;
    std::optional<StructuredKey> m_structuredKey;
    HostPlatform::CancellationToken m_analysis;
    HostPlatform::CancellationToken m_structured;
    bool m_scheduled = false;
};

} // namespace WorkspaceFeature
