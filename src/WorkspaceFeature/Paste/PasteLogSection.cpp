/*
 * Stacks a filter bar, a table header and a log table, and keeps them in step with the session's
 * log filter. An edit in the bar is written to the session, and followSession() copies the
 * session's filter back to the bar and the table when the session signals a change. The service
 * action of an entry detail takes the same path, so the session holds the current filter.
 */
#include "WorkspaceFeature/Paste/PasteLogSection.h"

#include "WorkspaceFeature/Paste/LogFilterBar.h"
#include "WorkspaceFeature/Paste/LogTable.h"
#include "WorkspaceFeature/Paste/PasteLogEntryDetail.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include "ScreenKit/QelPasteEnvironment.h"
#include "HostPlatform/Text.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

PasteLogSection::PasteLogSection(PasteSession &session, const QList<LogFeature::LogSummaryRow> &rows,
                                 const QString &title, QWidget *parent)
    : QWidget(parent), m_session(session)
{
    setObjectName(u"logs.section"_s);
    const PasteLogPalette palette = PasteLogPalette::make(false, false);
    const LogClassification classes = session.logClassification(rows);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new LogFilterBar(palette, this);
    m_bar->setRows(rows, classes);
    layout->addWidget(m_bar);
    layout->addSpacing(8);
    m_header = new LogTableHeader(palette, this);
    layout->addWidget(m_header);
    m_table = new LogTable(palette, this);
    m_table->setAnchorPrefix(title);
    m_table->setDetailFactory([this, palette](const LogFeature::LogSummaryRow &row, QWidget *parent) {
        // The service name is worked out now and kept by value, since the action may run long
        // after the row reference is gone. The other filter settings stay as they are.
        const auto onlyService = [this, service = serviceName(row)] {
            LogFilter filter = m_session.logFilter();
            filter.service = service;
            m_session.setLogFilter(filter);
        };
        // Inside Quick Paste an entry's questions are answered in place, else in the main window.
        const bool quickSight = DesktopWorkspace::QelEnvironment::find<DesktopWorkspace::IsQuickSightKey>(parent);
        return new PasteLogEntryDetail(row, m_table->rows(), onlyService, palette, quickSight, parent);
    });
    m_table->setRows(rows, classes);
    // The header takes its columns from the table, so this comes after the table has its rows.
    m_header->setColumns(m_table->columns());
    layout->addWidget(m_table);
    connect(m_bar, &LogFilterBar::filterEdited, this, [this](const LogFilter &filter) { m_session.setLogFilter(filter); });
    connect(&session, &PasteSession::logFilterChanged, this, &PasteLogSection::followSession);
    followSession();
}

void PasteLogSection::followSession()
{
    m_bar->setFilter(m_session.logFilter());
    m_table->setFilter(m_session.logFilter());
    // A query of nothing but spaces and tabs counts as no query.
    m_table->setShowsAll(!HostPlatform::Text::trimmedSpacesAndTabs(m_session.query()).isEmpty());
}

} // namespace WorkspaceFeature
