#pragma once

#include "Engines/AI/Paste/InspectionAIRequest.h"
#include "Engines/AI/Suggestions/AISuggestionStore.h"
#include "Engines/AI/Suggestions/SuggestedTaskGeneration.h"
#include "WorkspaceFeature/Paste/PasteLogPalette.h"

#include "Engines/Log/LogSummaryRow.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace DesktopWorkspace {
class QelFlowRow;
}

namespace WorkspaceFeature {

// Follow-up questions about an expanded error entry: the store's suggestion chips and a
// free question with "Ask". It builds the requests; answering them is the host's.
class PasteLogAIActions : public QWidget
{
    Q_OBJECT

public:
    using OnRequest = std::function<void(const InspectionAIRequest &)>;

    PasteLogAIActions(const LogFeature::LogSummaryRow &row, const QList<LogFeature::LogSummaryRow> &logEntries,
                      OnRequest onRequest, QColor accent, const PasteLogPalette &palette,
                      AISuggestionStore::Generator generator = generateSuggestedTasks, QWidget *parent = nullptr);

    // Whether the panel offers anything: the entry shows an explainable error.
    bool isOffered() const { return m_offered; }
    AISuggestionStore &store() { return m_store; }
    AISuggestionContext context() const;

    InspectionAIRequest chipRequest(const AISuggestedTask &task) const;
    // None for a question of only blanks.
    std::optional<InspectionAIRequest> questionRequest(const QString &question) const;
    void submit();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuildChips();

    LogFeature::LogSummaryRow m_row;
    QList<LogFeature::LogSummaryRow> m_logEntries;
    OnRequest m_onRequest;
    QColor m_accent;
    PasteLogPalette m_palette;
    AISuggestionStore::Generator m_generator;
    AISuggestionStore m_store;
    bool m_offered;
    std::optional<AISuggestionContext> m_asked; // the store's own copy is cut for a large entry
    DesktopWorkspace::QelFlowRow *m_flow = nullptr;
    QWidget *m_field = nullptr;
    QLineEdit *m_question = nullptr;
    QPushButton *m_ask = nullptr;
};

} // namespace WorkspaceFeature
