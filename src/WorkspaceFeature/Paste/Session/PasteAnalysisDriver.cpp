/*
 * Turns bursts of session changes into one pending refresh, which compares keys and restarts only
 * the work whose key moved. The analysis key is part of the structured key, so new input restarts
 * both tasks, while a new analysis revision or another view restarts only the structured load.
 */
#include "WorkspaceFeature/Paste/Session/PasteAnalysisDriver.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <QTimer>

namespace WorkspaceFeature {

PasteAnalysisDriver::PasteAnalysisDriver(PasteSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    connect(&session, &PasteSession::changed, this, &PasteAnalysisDriver::schedule);
    schedule();
}

PasteAnalysisDriver::~PasteAnalysisDriver()
{
    m_analysis.cancel();
    m_structured.cancel();
}

PasteAnalysisDriver::AnalysisKey PasteAnalysisDriver::analysisKey(const PasteSession &session)
{
    return {session.inputRevision(), session.kind(), session.sqlDialect(), session.loadRevision()};
}

void PasteAnalysisDriver::setDataView(PasteDataView view)
{
    if (m_dataView == view)
        return;
    m_dataView = view;
    schedule();
}

void PasteAnalysisDriver::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &PasteAnalysisDriver::refresh);
}

void PasteAnalysisDriver::refresh()
{
    // Cleared before any work starts, so a change raised while analyze runs books another refresh
    // instead of being lost.
    m_scheduled = false;
    const AnalysisKey key = analysisKey(m_session);
    if (m_analysisKey != key) {
        m_analysisKey = key;
        m_analysis.cancel();
        m_analysis = m_session.analyze();
    }
    const StructuredKey structured{key, m_session.analysisRevision(), m_dataView};
    if (m_structuredKey != structured) {
        // Stored for code view too, so going from tree to code and back to tree loads again.
        m_structuredKey = structured;
        m_structured.cancel();
        m_structured = m_dataView == PasteDataView::code ? HostPlatform::CancellationToken()
                                                         : m_session.loadStructuredData();
    }
}

} // namespace WorkspaceFeature
