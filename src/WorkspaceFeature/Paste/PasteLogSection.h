#pragma once

#include "Engines/Log/LogSummaryRow.h"

#include <QWidget>

namespace WorkspaceFeature {

class LogFilterBar;
class LogTable;
class LogTableHeader;
class PasteSession;

// A log section of the card: the filter bar over the entries bound to the session's log
// filter, 8 points of space, the table header and the table.
class PasteLogSection : public QWidget
{
    Q_OBJECT

public:
    PasteLogSection(PasteSession &session, const QList<LogFeature::LogSummaryRow> &rows, const QString &title,
                    QWidget *parent = nullptr);

    LogFilterBar *bar() const { return m_bar; }
    LogTableHeader *header() const { return m_header; }
    LogTable *table() const { return m_table; }

private:
    void followSession();

    PasteSession &m_session;
    LogFilterBar *m_bar;
    LogTableHeader *m_header;
    LogTable *m_table;
};

} // namespace WorkspaceFeature
