#pragma once

#include "Engines/Security/QelIdentifiers.h"
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"

namespace DesktopWorkspace {

class QelBarIcon;
class QelCodeView;
class QelIdentifierModel;
class QelPaneCard;
class QelPopupChip;
class QelQueryField;
class QelSegmented;
class QelTextArea;
class QelWorkbenchModel;

QelJWTStatus identifierInspectStatus(const QString &input, const std::optional<QelIdentifiers::Inspection> &inspection);
QelJWTStatus identifierGenerateStatus(const QelIdentifierModel &generator);

// The identifier tool: Inspect shows a pasted UUID's or ULID's version, variant, embedded
// time and other text form; Generate makes batches of v4 or v7 UUIDs or ULIDs. The pasted text
// lives in the workbench draft; the mode and the generator in the identifier model.
class QelIdentifierView : public QelSecPage
{
    Q_OBJECT

public:
    QelIdentifierView(QelWorkbenchModel &model, QelIdentifierModel &generator, QWidget *parent = nullptr);

    QelTextArea *editor() const { return m_editor; }
    QelQueryField *countField() const { return m_count; }
    QelPaneCard *generatorCard() const { return m_generatorCard; }
    // Picks a mode as the mode picker does: Generate makes a first batch when there is none.
    void pickMode(int index);
    void copyAll();

private:
    void refresh();
    void refreshInspect();
    void refreshGenerate();
    QelSegmented *makeModePicker();
    QWidget *makeGeneratorCard();

    QelWorkbenchModel &m_model;
    QelIdentifierModel &m_generator;
    QelTextArea *m_editor;
    QelSegmented *m_inspectMode;
    QelSegmented *m_generateMode = nullptr;
    QelPaneCard *m_generatorCard = nullptr;
    QelPopupChip *m_kind = nullptr;
    QelQueryField *m_count = nullptr;
    QelBarIcon *m_case = nullptr;
    QelBarIcon *m_wrap = nullptr;
    QWidget *m_listHost = nullptr;
    QelCodeView *m_list = nullptr;
    QString m_shownInput;
    bool m_inspected = false;
    QStringList m_shownIds;
    bool m_listBuilt = false;
};

} // namespace DesktopWorkspace
