#pragma once

#include "WorkspaceFeature/InspectionViews/RegexEvaluationTask.h"
#include "WorkspaceFeature/Paste/PasteSectionViews.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QVBoxLayout;

namespace WorkspaceFeature {

// The small tester inside the report of a pasted regular expression: the user types a test
// text and sees every match of the pasted pattern, read from the paste exactly as the report
// reads it, with its UTF-16 position and groups. A new paste makes a new tester. Main thread only.
class RegexPasteTester : public PasteRegexTesting
{
    Q_OBJECT

public:
    explicit RegexPasteTester(const QString &source, QWidget *parent = nullptr);

    // The request for the current test text.
    RegexRequest key() const;

    QString source() const { return m_source; }
    // The pasted text changed by an edit in the card: the test text stays and is evaluated again.
    void setSource(const QString &source) override;
    QPlainTextEdit *editor() const { return m_editor; }
    bool isWorking() const { return m_task.isPending(); }
    const std::optional<RegexEvaluationTask::Outcome> &outcome() const { return m_task.outcome(); }
    // "3 matches", "500+ matches"; empty without an evaluation.
    QString header() const;
    QString errorText() const;
    // The text of each match block, as shown.
    QStringList blockTexts() const;

    static constexpr int debounceMs = 120;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void evaluate();
    void present();

    QString m_source;
    bool m_started = false;
    RegexEvaluationTask m_task;
    QPlainTextEdit *m_editor;
    QProgressBar *m_progress;
    QLabel *m_error;
    QLabel *m_header;
    QWidget *m_blocks = nullptr;
    QVBoxLayout *m_layout;
};

} // namespace WorkspaceFeature
