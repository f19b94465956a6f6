#pragma once

#include "HostPlatform/Cancellation.h"
#include "Engines/AI/Paste/InspectionAIRequest.h"
#include "WorkspaceFeature/InspectionAIButton/InspectionAISection.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractScrollArea;
class QLabel;
class QTimer;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace DesignSystem {
class LibraryButton;
class LibraryLabel;
} // namespace DesignSystem

namespace DesktopWorkspace {
class QelEndFollower;
} // namespace DesktopWorkspace

namespace WorkspaceFeature {

// The panel in which the local model answers one request: progress while nothing has
// arrived, the answer as it streams in, split into titled sections of Markdown and copyable
// code, then Copy, Regenerate and Try again; a failure before any text ends as one sentence
// here, one after some text keeps that text with a line saying it is incomplete, and a stop
// keeps it marked as stopped. The run starts when the panel is first shown; a new attempt,
// Cancel, Close and the window's closing end it, and the end of a run that is no longer
// current changes nothing. While an answer streams, the panel keeps Cancel in view in the
// scroll area around it (the standalone answer its end), until the user scrolls away.
class InspectionAIExplanationView : public QWidget
{
    Q_OBJECT

public:
    // Embedded (fits its container, offers Regenerate) unless made standalone.
    explicit InspectionAIExplanationView(InspectionAIRequest request,
                                         std::shared_ptr<InspectionAIProvider> provider = {},
                                         QWidget *parent = nullptr);
    ~InspectionAIExplanationView() override;

    // Standalone: 400 wide, the answer scrolls, and Close closes the window unless an
    // action is given.
    void setEmbedded(bool embedded);
    bool isEmbedded() const { return m_embedded; }
    // Called by Close and by Cancel. Without one an embedded panel hides on Close and stops
    // its run on Cancel.
    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }

    const InspectionAIRequest &request() const { return m_request; }
    QString response() const { return m_response; }
    std::optional<QString> issue() const { return m_issue; }
    // The line under a kept partial answer: incomplete or stopped.
    std::optional<QString> mark() const { return m_mark; }
    bool isLoading() const { return m_loading; }
    int attempt() const { return m_attempt; }
    bool isCopied() const { return m_copied; }
    QString progress() const { return m_progress; }

    // The header title: the request's display title, else the action's.
    static QString headerTitle(const InspectionAIRequest &request);

    // Adds one to the attempt, which starts a new run.
    void retry();
    void copyAnswer();

Q_SIGNALS:
    void stateChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();
    void stop();
    void close();
    void refresh();
    void showSections();
    void followTheAnswer();

    InspectionAIRequest m_request;
    std::shared_ptr<InspectionAIProvider> m_provider;
    std::function<void()> m_onClose;
    bool m_embedded = true;
    bool m_started = false;

    QString m_response;
    std::optional<QString> m_issue;
    std::optional<QString> m_mark;
    bool m_loading = true;
    int m_attempt = 0;
    bool m_copied = false;
    QString m_progress;
    bool m_silent = false; // nothing came for the stall hint's wait
    HostPlatform::CancellationToken m_cancellation;
    QTimer *m_silence;

    QVBoxLayout *m_column;
    DesignSystem::LibraryLabel *m_title;
    DesignSystem::LibraryButton *m_regenerate;
    DesignSystem::LibraryButton *m_close;
    QWidget *m_waiting;
    QLabel *m_progressLabel;
    QLabel *m_issueLabel;
    QLabel *m_markLabel;
    QWidget *m_answer;
    QVBoxLayout *m_answerColumn;
    QScrollArea *m_scroll;
    QPushButton *m_copy;
    QPushButton *m_action;
    DesktopWorkspace::QelEndFollower *m_answerFollower;
    QList<QPointer<QAbstractScrollArea>> m_hosts; // the scroll areas around, whose wheels are watched
    bool m_readingAbove = false;                  // the user scrolled up in one during this run
    bool m_followQueued = false;
    QList<InspectionAISection> m_shownSections;
    QList<QWidget *> m_sectionWidgets;
};

} // namespace WorkspaceFeature
