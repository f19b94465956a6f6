#pragma once

#include "Engines/AI/Paste/InspectionAIHandoff.h"
#include "Engines/AI/Paste/InspectionAIRequest.h"
#include "WorkspaceFeature/Paste/PasteAISetUpNote.h"
#include "WorkspaceFeature/Paste/PasteLogPalette.h"

#include "Engines/Log/LogSummaryRow.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QVBoxLayout;

namespace WorkspaceFeature {

class PasteLogAIActions;
class PasteLogDetailActions;

// Everything about one expanded log entry: a note when its JSON was corrected, the action
// bar, and its raw line, its stack trace with the frames, or its fields.
class PasteLogEntryDetail : public QWidget
{
    Q_OBJECT

public:
    // Makes the view that answers an explanation request inside the detail; none is set
    // until the AI explanation view is linked in, and the detail then shows no explanation.
    using ExplanationFactory =
        std::function<QWidget *(const InspectionAIRequest &request, std::function<void()> onClose, QWidget *parent)>;
    static void setExplanationFactory(ExplanationFactory factory);

    // `isQuickSight`: inside the Quick Paste panel questions are answered inline; elsewhere
    // they go to the main window's AI workspace.
    PasteLogEntryDetail(const LogFeature::LogSummaryRow &row, const QList<LogFeature::LogSummaryRow> &logEntries,
                        std::function<void()> onOnlyService, const PasteLogPalette &palette, bool isQuickSight = false,
                        QWidget *parent = nullptr);

    // What a question outside Quick Paste hands to the AI workspace.
    static InspectionAIHandoff handoff(const LogFeature::LogSummaryRow &row, const InspectionAIRequest &request);
    void handleRequest(const InspectionAIRequest &request);

    // True only when the local model can answer and the entry shows an explainable error.
    static bool canExplain(const LogFeature::LogSummaryRow &row);
    static InspectionAIRequest defaultExplainRequest(const LogFeature::LogSummaryRow &row);

    bool showsRaw() const { return m_showsRaw; }
    bool hidesLibraries() const { return m_hidesLibraries; }
    void setShowsRaw(bool on);
    void toggleLibraryFrames();
    PasteLogDetailActions *actions() const { return m_actions; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void buildActions();
    bool notePlace(bool explains) const;
    void followModel();
    void rebuildBody();
    void explain();
    void showExplanation(const InspectionAIRequest &request);
    void addFieldRows(QVBoxLayout *layout, bool formatted, bool withCopy);
    QWidget *frameList();

    LogFeature::LogSummaryRow m_row;
    QList<LogFeature::LogSummaryRow> m_logEntries;
    PasteLogPalette m_palette;
    bool m_showsRaw = false;
    bool m_hidesLibraries = false;
    bool m_showsExplanation = false;
    bool m_isQuickSight = false;
    std::optional<InspectionAIRequest> m_activeRequest;
    std::function<void()> m_onOnlyService;
    bool m_explains = false;
    std::optional<PasteAISetUpNote::Content> m_note; // shown in place of the questions
    PasteLogDetailActions *m_actions = nullptr;
    // Made once and only hidden while the note shows, so the chips used and the question
    // typed in this entry are still there when the model comes back.
    PasteLogAIActions *m_questions = nullptr;
    QWidget *m_noteView = nullptr;
    QWidget *m_explanation = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout;
};

} // namespace WorkspaceFeature
