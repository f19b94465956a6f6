#pragma once

#include "DesktopWorkspace/Tools/DevOps/QelDevOpsScreen.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "Engines/Log/QelStackTraceEngine.h"

class QLabel;
class QStackedWidget;

namespace DesktopWorkspace {

class QelDataTable;
class QelDevOpsTask;
class QelSegmented;
class QelWorkbenchModel;

// The stack-trace tool: the trace pasted on the left, read 60 ms after the last change off the
// main thread; on the right the exception, the runtime, where it was thrown and the frames,
// by default only the user's own ("My code").
class QelStackTraceToolView : public QelDevOpsScreen
{
    Q_OBJECT

public:
    // What the table shows of a report for one choice of frames.
    struct Listing
    {
        QList<QelStackTraceEngine::Frame> frames;
        // A frame's place in `frames`, or -k for the heading of cause k.
        QList<int> rows;
        QString copyText;
        QString summary; // "3 of 1,204 frames are yours"
    };
    // A trace's report with both listings, worked out beside the main thread together.
    struct Reading
    {
        QelStackTraceEngine::Report report;
        Listing mine;
        Listing all;
    };
    using Result = QelDevOpsResult<QString, std::optional<Reading>>;
    static std::optional<Reading> read(const QString &text);

    QelStackTraceToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent = nullptr);

    QelDataTable *frames() const { return m_table; }
    QStackedWidget *content() const { return m_content; }
    QLabel *thrownIn() const { return m_thrownIn; }
    Result &result() { return m_result; }
    // The frames the table lists: all of them with "All frames" or without any of the user's.
    static QList<QelStackTraceEngine::Frame> shownFrames(const QelStackTraceEngine::Report &report, bool allFrames);

private:
    void draftChanged();
    void refresh();
    void makeFramesCard();
    QWidget *makeReport();
    // The reading on show: none for a blank draft or before the first.
    const Reading *reading() const;
    const Listing *listing() const;

    QelDevOpsViewState &m_state;
    Result m_result;
    QelDevOpsTask *m_task;

    QelSegmented *m_picker;
    QStackedWidget *m_content;
    QWidget *m_waiting;
    QWidget *m_empty;
    QWidget *m_noFrames;
    QWidget *m_unknownRuntime; // a trace, but of a runtime the engine does not read
    QWidget *m_report;
    QWidget *m_badges;
    QLabel *m_message;
    QLabel *m_thrownIn;
    QLabel *m_rootCause;
    QelDataTable *m_table;
};

} // namespace DesktopWorkspace
