#pragma once

#include "Engines/JSON/QelSchemaTool.h"
#include "ScreenKit/QelDerivedTask.h"
#include "ScreenKit/QelToolScreen.h"

#include <QWidget>

#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelBarTextButton;
class QelPopupChip;
class QelSchemaResults;
class QelShownOutput;
class QelWorkbenchModel;

// The JSON Schema Validator: data and schema side by side, validated on every change, the
// verdict in the status line and under the cards. Its input lives in the workbench model's
// jsonSchema draft; below 150,000 UTF-8 bytes the screen validates at once, from there on in
// the background after a pause, keeping the previous verdict meanwhile. Main thread only.
class QelSchemaView : public QelToolScreen
{
    Q_OBJECT

public:
    explicit QelSchemaView(QelWorkbenchModel &model, QWidget *parent = nullptr);

    // Writes a schema inferred from the data into the schema editor; nothing when the data
    // is not JSON.
    void generate();

    const std::optional<QelSchemaTool::Result> &shownResult() const { return m_shown; }
    bool isGenerated() const;
    QelTextArea *dataEditor() const { return editor(); }
    QelTextArea *schemaEditor() const { return m_schema; }
    QelPopupChip *draftMenu() const { return m_chip; }
    QelSchemaResults *results() const { return m_results; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void draftChanged();
    void present(const std::optional<QelSchemaTool::Result> &result);
    void rebuildMenu();
    void setGenerateButton();

    QelWorkbenchModel &m_model;
    QelSchemaTool::Input m_key;
    bool m_haveKey = false;
    qsizetype m_total = 0;
    std::optional<QelSchemaTool::Result> m_cached;
    bool m_cachedCurrent = false; // m_cached is of m_key
    std::optional<QelSchemaTool::Result> m_shown;
    std::optional<QString> m_generated;
    QelShownOutput *m_shownOutput;
    QelDerivedTask<QelSchemaTool::Input, QelSchemaTool::Result> m_task;

    QelTextArea *m_schema;
    QVBoxLayout *m_schemaColumn;
    QWidget *m_schemaErrorRow = nullptr;
    QStackedWidget *m_schemaBody;
    QelPopupChip *m_chip;
    QWidget *m_generateHost;
    QelBarTextButton *m_generate = nullptr;
    QelSchemaResults *m_results;
};

} // namespace DesktopWorkspace
