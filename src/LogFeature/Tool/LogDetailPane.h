#pragma once

#include "LogFeature/Tool/LogEntryDetail.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace AppContracts {
class ClipboardService;
}
namespace DesignSystem {
class LibraryButton;
class ToolText;
}

namespace LogFeature {

class LogEntryDetail;
class LogFieldList;
class LogLevelBadge;
class LogToolState;

// The detail card of the log screen: the selected entry's level, message and time with steps
// to the previous and next visible entry, its fields beside the entry view, or a hint when
// nothing is selected.
class LogDetailPane : public QWidget {
    Q_OBJECT

public:
    LogDetailPane(LogToolState &state, AppContracts::ClipboardService &clipboard, QWidget *parent = nullptr);

    void setWraps(bool wraps);
    LogEntryDetail *entryDetail() const { return m_detail; }
    LogFieldList *fieldList() const { return m_fields; }
    QString headerMessage() const;
    QString position() const;
    void copyRaw();

private:
    void refresh();

    LogToolState &m_state;
    AppContracts::ClipboardService &m_clipboard;
    bool m_wraps = false;
    std::optional<qint64> m_shownID;

    LogLevelBadge *m_badge = nullptr;
    QLabel *m_message = nullptr;
    DesignSystem::ToolText *m_time = nullptr;
    DesignSystem::ToolText *m_position = nullptr;
    DesignSystem::LibraryButton *m_previous = nullptr;
    DesignSystem::LibraryButton *m_next = nullptr;
    DesignSystem::LibraryButton *m_copyRaw = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_entry = nullptr;
    LogFieldList *m_fields = nullptr;
    QPointer<LogEntryDetail> m_detail;
};

} // namespace LogFeature
