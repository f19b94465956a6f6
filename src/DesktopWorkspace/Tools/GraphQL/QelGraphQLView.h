#pragma once

#include "ScreenKit/QelToolScreen.h"
#include "ScreenKit/QelDerivedTask.h"
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLScreen.h"

#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelDataTable;
class QelKVList;
class QelPaneCard;
class QelSegmented;
class QelShownOutput;
class QelStatus;
class QelTextArea;
class QelWorkbenchModel;

// The GraphQL inspector: an operation document or a schema in the input card, and in the
// output card what the readers make of it (summary, warnings and variables, or the types).
// The document lives in the workbench model's graphql draft and is read once per change: at
// once below 150,000 UTF-8 bytes, in the background above (introspection results run to
// megabytes), showing the newest finished reading meanwhile. Main thread only.
class QelGraphQLView : public QelToolScreen
{
    Q_OBJECT

public:
    explicit QelGraphQLView(QelWorkbenchModel &model, QWidget *parent = nullptr);

    const QelGraphQLScreen::Outcome &shownOutcome() const { return m_shown; }
    // Writes the picked mode (0 query, 1 schema) to the draft.
    void setMode(int mode);

    QelTextArea *variablesEditor() const { return m_variables; }
    QelSegmented *modePicker() const { return m_mode; }
    QWidget *output() const { return m_output; }
    QelKVList *summaryList() const { return m_summary; }
    QelDataTable *typesTable() const { return m_types; }
    QWidget *variablesSection() const { return m_variablesSection; }
    QWidget *warnings() const { return m_warnings; }
    // What the summary's figures leave out (QelGraphQLScreen::notes).
    QLabel *notes() const { return m_notes; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Key
    {
        QString text;
        bool asSchema = false;
        friend bool operator==(const Key &, const Key &) = default;
    };

    void draftChanged();
    void present(QelGraphQLScreen::Outcome outcome);
    void showQuery(const QelGraphQLDocument::Summary &summary);
    void showWarnings(const QStringList &warnings);
    void showOutput(QWidget *content);
    void fitVariablesEditor();
    QWidget *makeQueryContent();

    QelWorkbenchModel &m_model;
    Key m_key;
    bool m_haveKey = false;
    qsizetype m_size = 0;
    QString m_secondary;
    std::optional<QelGraphQLScreen::Outcome> m_cached;
    QelGraphQLScreen::Outcome m_shown = QelGraphQLScreen::Empty{};
    QelShownOutput *m_shownOutput;
    QelDerivedTask<Key, QelGraphQLScreen::Outcome> m_task;

    QelSegmented *m_mode;
    QStackedLayout *m_outputStack;
    QWidget *m_output = nullptr;    // the empty or failure state on show, rebuilt per outcome
    QWidget *m_queryContent;        // kept, so the variables editor keeps its focus
    QelKVList *m_summary;
    QWidget *m_variablesSection;
    QelTextArea *m_variables;
    QWidget *m_warnings;
    QVBoxLayout *m_warningsLayout;
    QLabel *m_notes;
    QelDataTable *m_types;
};

} // namespace DesktopWorkspace
