#pragma once

#include "ScreenKit/QelDerivedTask.h"
#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryScreen.h"
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryTool.h"

#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelBarIcon;
class QelCodeView;
class QelJSONQuerySuggestionsView;
class QelPaneCard;
class QelQueryField;
class QelSegmented;
class QelShownOutput;
class QelStatus;
class QelTextArea;
class QelWorkbenchModel;

// The JSON query tool: the JSON in the input card, the JSONPath or JMESPath query in the output
// card's query bar and its result under it, with the keys that may follow the query's last "."
// in a popup. The text, query and language live in the workbench model's jsonQuery draft; the
// screen evaluates them itself: while the text is below 150,000 UTF-8 bytes at once, from there
// on in the background after a pause, showing the newest finished result meanwhile. Main thread
// only.
class QelJSONQueryView : public QelToolScreen
{
    Q_OBJECT

public:
    explicit QelJSONQueryView(QelWorkbenchModel &model, QWidget *parent = nullptr);

    const QelJSONQueryTool::Result &shownResult() const { return m_shown.result; }
    QelJSONQueryScreen::ResultsState resultsState() const { return m_state; }

    void setQuery(const QString &query);
    void setMode(int mode);
    // Return in the query field: the first matching key completes the query.
    void acceptFirstMatch();
    void copyResult();

    QelQueryField *queryField() const { return m_query; }
    QelSegmented *modePicker() const { return m_mode; }
    QLabel *badge() const { return m_badge; }
    QelBarIcon *copyButton() const { return m_copy; }
    QWidget *results() const { return m_results; }
    QelJSONQuerySuggestionsView *suggestionsPopup() const { return m_popup; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void draftChanged();
    void present(QelJSONQueryScreen::Evaluation evaluation);
    void rebuildResults();
    void updatePopup();
    void placePopup();

    QelWorkbenchModel &m_model;
    QelJSONQueryTool::Input m_key;
    qsizetype m_size = 0;
    bool m_haveKey = false;
    std::optional<QelJSONQueryScreen::Evaluation> m_cached;
    QelJSONQueryScreen::Evaluation m_shown;
    QelJSONQueryScreen::ResultsState m_state = QelJSONQueryScreen::ResultsState::pasteJSON;
    bool m_resultsBuilt = false;
    std::optional<QelJSONQueryTool::Suggestions> m_popupSuggestions; // those the popup shows
    QelShownOutput *m_shownOutput;
    QelDerivedTask<QelJSONQueryTool::Input, QelJSONQueryScreen::Evaluation> m_task;

    QelSegmented *m_mode;
    QelQueryField *m_query;
    QLabel *m_badge;
    QelBarIcon *m_copy;
    QWidget *m_resultsHost;
    QWidget *m_results = nullptr;
    QelCodeView *m_code = nullptr;
    QelJSONQuerySuggestionsView *m_popup = nullptr;
};

} // namespace DesktopWorkspace
