#pragma once

#include "Engines/Contracts/ToolKind.h"
#include "Engines/Security/QelOAuthInspector.h"
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"

#include <optional>

namespace DesktopWorkspace {

class QelSegmented;
class QelShownOutput;
class QelTextArea;
class QelWorkbenchModel;

// The verdict of the OAuth page: "No input" without a report, else the report's.
QelJWTStatus oauthStatus(const std::optional<QelOAuthInspector::Report> &report);

// The OAuth and OIDC inspector: a discovery document, key set, authorize URL or token
// response in the input card, its report under three kind tabs in the output card. The text
// and the kind picked by hand live in the workbench draft (mode 0 automatic, 1 to 3 a kind);
// editing the text goes back to the automatic kind. Nothing is fetched.
class QelOAuthView : public QelSecPage
{
    Q_OBJECT

public:
    explicit QelOAuthView(QelWorkbenchModel &model, ToolKind tool = ToolKind::oauth, QWidget *parent = nullptr);

    QelTextArea *editor() const { return m_editor; }
    const std::optional<QelOAuthInspector::Report> &report() const { return m_report; }
    QelOAuthInspector::Kind kind() const { return m_kind; }

private:
    void modelChanged();
    QWidget *makeBody();
    QWidget *makeReport();

    QelWorkbenchModel &m_model;
    ToolKind m_tool;
    QelShownOutput *m_shownOutput;
    QelTextArea *m_editor;
    std::optional<QelOAuthInspector::Report> m_report;
    QelOAuthInspector::Kind m_kind = QelOAuthInspector::Kind::discovery;
    QString m_shownText;
    qint64 m_shownMode = -1;
};

} // namespace DesktopWorkspace
