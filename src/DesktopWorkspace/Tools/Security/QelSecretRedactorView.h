#pragma once

#include "Engines/Contracts/ToolKind.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelHighlight.h"
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelLineTint.h"
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"

#include <optional>

namespace DesktopWorkspace {

class QelPopupChip;
class QelRevealPeriod;
class QelSegmented;
class QelTextArea;
class QelWorkbenchModel;

// One scan of the draft as the page shows it, worked out together so that a large text is
// scanned, redacted and split into lines once, off the main thread.
struct QelSecretScanOutcome
{
    QString text;
    qint64 mode = 0;
    int style = 0;
    QelSecretFinder::Scan scan;
    QList<QelCodeLine> redactedLines; // Redacted mode only
    QelLineTints hitLines;            // Redacted mode: the findings' lines shown, 0-based
    QelLineTints highRiskLines;       // the editor's tints
    qsizetype lineCount = 0;
    QList<QelTableRow> tableRows;     // Findings mode: every finding in table order, values masked
};

QelSecretScanOutcome secretScanOutcome(const QString &text, qint64 mode, int style);
QelJWTStatus secretScannerStatus(const QelSecretScanOutcome &outcome);
// A redacted line in ink with every placeholder of the scan in green.
QList<QelToken> redactedLineTokens(QStringView line, const QStringList &placeholders);
// The findings table's order and filter: high risk first, then by line; the query is looked
// for in type, risk and line, never in the value.
QList<QelSecretFinder::Finding> findingsTableRows(const QList<QelSecretFinder::Finding> &findings, const QString &query);
// The table's row of a finding: risk, type, the value masked, line.
QelTableRow findingTableRow(const QelSecretFinder::Finding &finding);

// The secret scanner: logs, config or .env text in the input card with every finding
// highlighted; the findings as a table (values masked) or the text redacted with the chosen
// placeholders in the output card. Text, mode and style live in the workbench draft. A text of
// 32,000 UTF-8 bytes or more is scanned in the background, the previous result shown meanwhile.
class QelSecretRedactorView : public QelSecPage
{
    Q_OBJECT

public:
    static constexpr qsizetype backgroundThreshold = 32'000;
    static constexpr qsizetype highlightLimit = 200'000;

    explicit QelSecretRedactorView(QelWorkbenchModel &model, ToolKind tool = ToolKind::secretScanner,
                                   QWidget *parent = nullptr);
    ~QelSecretRedactorView() override;

    QelTextArea *editor() const { return m_editor; }
    const QelSecretScanOutcome &shown() const { return m_shown; }
    bool isWorking() const { return m_work.isWorking(); }
    QelDataTable *findingsTable() const { return m_table; }
    // The finding whose value the table shows in clear for now, if any.
    std::optional<int> revealedFinding() const { return m_revealed; }
    // Shows a finding's value for 15 seconds, or hides it when it is the one shown.
    void toggleReveal(int findingId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void modelChanged();
    void present(const QelSecretScanOutcome &outcome);
    QWidget *makeBody(const QelSecretScanOutcome &outcome);
    QWidget *makeTable(const QelSecretScanOutcome &outcome);
    void fillTable();
    QList<QelHighlight> highlights(const QString &text) const;

    QelWorkbenchModel &m_model;
    ToolKind m_tool;
    QelLatestWork<QelSecretScanOutcome> m_work;
    QelSecretScanOutcome m_shown;
    bool m_hasShown = false;
    QelTextArea *m_editor;
    QelSegmented *m_mode;
    QelPopupChip *m_placeholder;
    QelDataTable *m_table = nullptr;
    QelRevealPeriod *m_reveal;
    std::optional<int> m_revealed;
    QelLineTints m_tints;
};

} // namespace DesktopWorkspace
