/*
 * Scans a draft's text for secrets and shows the findings as a masked table or as redacted text.
 * modelChanged reads the draft, then scans a small text at once or hands a larger one to m_work;
 * both ways end in present, which stores the outcome in m_shown and builds the status, the tints
 * and the body from it. The table, the highlights and a revealed value read m_shown, so it has to
 * be set before they are built or refreshed. Controls and editor write to the model, whose changed
 * signal leads back to modelChanged.
 */
#include "DesktopWorkspace/Tools/Security/QelSecretRedactorView.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelCopyFlash.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/PlatformWords.h"

#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

using Finder = QelSecretFinder;
using Finding = QelSecretFinder::Finding;
using DesignSystem::CraftelColor;

namespace {

// Every text a finding can be replaced by, so that a line's colouring names the ones a scan
// used as bits of one number and is worked out only for the lines drawn.
const QStringList &placeholderTable()
{
    // Built once, and the order must then stay fixed, because an entry's index is its bit in the
    // mask. Rules that share a token share one entry. The background scan and the drawing both
    // come here, and a static local's initialisation is thread-safe.
    static const QStringList table = [] {
        QStringList all{u"[REDACTED]"_s, u"••••••"_s};
        for (const Finder::Rule &rule : Finder::rules()) {
            if (!all.contains(rule.token))
                all.append(rule.token);
        }
        return all;
    }();
    return table;
}

QList<QelToken> tokenizeRedacted(QStringView line, int usedMask)
{
    QStringList used;
    // A mask of 5, binary 101, picks entries 0 and 2 of the table.
    for (qsizetype i = 0; i < placeholderTable().size(); ++i) {
        if (usedMask & (1 << i))
            used.append(placeholderTable()[i]);
    }
    return redactedLineTokens(line, used);
}

QString searchableText(const Finding &finding)
{
    return finding.type + u' ' + Finder::rawValue(finding.risk) + u" line "_s + QString::number(finding.line);
}

QString maskedValue(const Finding &finding)
{
    // A value of 16 units or more is masked with 4 as the second argument, a shorter one with 0,
    // so 15 units already fall under the stricter case.
    return QelMaskedValue::maskedText(finding.value, finding.value.size() >= 16 ? 4 : 0);
}

} // namespace

// Cuts the line at the earliest placeholder again and again until none is left. For "a=[IP] b"
// with "[IP]" in the list this gives "a=" in ink, "[IP]" in green and " b" in ink. An empty line
// gives no tokens. Placeholders must not be empty: one would match at 0 with length 0 and the line
// would never get shorter.
QList<QelToken> redactedLineTokens(QStringView line, const QStringList &placeholders)
{
    QList<QelToken> tokens;
    while (!line.isEmpty()) {
        qsizetype best = -1, bestLength = 0;
        for (const QString &placeholder : placeholders) {
            const qsizetype at = line.indexOf(placeholder);
            // The strict comparison lets the placeholder listed first win when two start at the
            // same place.
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                bestLength = placeholder.size();
            }
        }
        if (best < 0) {
            tokens.append({line.toString(), QelTone::Ink});
            break;
        }
        if (best > 0)
            tokens.append({line.first(best).toString(), QelTone::Ink});
        tokens.append({line.sliced(best, bestLength).toString(), QelTone::Green});
        line = line.sliced(best + bestLength);
    }
    return tokens;
}

// Works from its arguments alone and touches no widget, which is what lets modelChanged run it on
// another thread. The stages build on each other: an empty text or an unfinished scan returns
// early with no tints, rows or redacted lines, and the status and body then test for those two
// cases first.
QelSecretScanOutcome secretScanOutcome(const QString &text, qint64 mode, int style)
{
    QelSecretScanOutcome outcome{text, mode, style, {}, {}, {}, {}, text.count(u'\n') + 1, {}};
    if (text.isEmpty())
        return outcome;
    // The deadline is counted from this call, so time spent waiting for a background thread
    // doesn't use up the limit.
    outcome.scan = Finder::find(text, Finder::Clock::now() + Finder::timeLimit);
    if (!outcome.scan.complete)
        return outcome;
    for (const Finding &finding : outcome.scan.findings) {
        // Findings count lines from 1 and tints from 0, hence the subtraction.
        if (finding.risk == Finder::Risk::high)
            outcome.highRiskLines.insert(finding.line - 1, QelLineTint::error);
    }
    // These rows are the unfiltered table, prepared here so that fillTable can take them as they
    // are while the find is empty.
    if (mode != 1) {
        const QList<Finding> ordered = findingsTableRows(outcome.scan.findings, {});
        outcome.tableRows.reserve(ordered.size());
        for (const Finding &finding : ordered)
            outcome.tableRows.append(findingTableRow(finding));
    }
    if (mode == 1 && !outcome.scan.findings.isEmpty()) {
        int used = 0;
        // The bit is the placeholder's index in the table, the same index tokenizeRedacted reads
        // back, so each line is coloured only for placeholders this scan used.
        for (const Finding &finding : outcome.scan.findings)
            used |= 1 << placeholderTable().indexOf(Finder::replacement(finding, style));
        // The view shows the first 200,000 units, as the other large outputs do; Copy Output
        // takes the whole redacted text.
        outcome.redactedLines = QelCodeLine::lines(
            truncatedForDisplay(Finder::redact(text, outcome.scan.findings, style), QelSecretRedactorView::highlightLimit),
            QelCodeLine::Tinted{tokenizeRedacted, used});
        // The findings' lines in the redacted text, as far as the view shows it: a value over
        // several lines (a private key) leaves one line, and a log may hold a finding on each
        // of its million lines.
        qsizetype joined = 0;
        for (const Finding &finding : outcome.scan.findings) {
            const qsizetype line = finding.line - 1 - joined;
            if (line >= outcome.redactedLines.size())
                break;
            outcome.hitLines.insert(int(line), QelLineTint::hit);
            joined += QStringView(finding.value).count(u'\n');
        }
    }
    return outcome;
}

// The order of the tests matters: an unfinished scan must be caught before the count of findings,
// or a scan that stopped early with none would be reported as having found nothing.
QelJWTStatus secretScannerStatus(const QelSecretScanOutcome &outcome)
{
    if (outcome.text.isEmpty())
        return {u"No input"_s, QelStatusTone::none, {}};
    if (!outcome.scan.complete)
        return {u"Scan incomplete"_s, QelStatusTone::error, {u"Nothing is masked"_s}};
    const qsizetype n = outcome.scan.findings.size();
    if (n == 0) {
        const qsizetype lines = outcome.lineCount;
        return {u"Clean"_s, QelStatusTone::ok, {QString::number(lines) + (lines == 1 ? u" line"_s : u" lines"_s)}};
    }
    if (outcome.mode == 1)
        return {QString::number(n) + (n == 1 ? u" value replaced"_s : u" values replaced"_s), QelStatusTone::ok,
                {u"Review before sharing"_s}};
    // High risk is counted over all findings, addresses included, so the low count below is right
    // only as long as no "[IP]" finding is rated high. Five findings with two high and one address
    // give "4 secrets found", "2 high", "2 low", "1 IP address".
    const qsizetype high = std::count_if(outcome.scan.findings.cbegin(), outcome.scan.findings.cend(),
                                         [](const Finding &f) { return f.risk == Finder::Risk::high; });
    // An address in a log is what it is, not a credential: counting every one as a secret
    // buried the few real ones of a server log under thousands.
    const qsizetype addresses = std::count_if(outcome.scan.findings.cbegin(), outcome.scan.findings.cend(),
                                              [](const Finding &f) { return f.token == u"[IP]"; });
    const QString addressText =
        QString::number(addresses) + (addresses == 1 ? u" IP address"_s : u" IP addresses"_s);
    const qsizetype secrets = n - addresses;
    if (secrets == 0)
        return {addressText + u" found"_s, QelStatusTone::info, {u"No secrets"_s}};
    // The risk counts are of the secrets the title counts, and the addresses (LOW rows of
    // their own) follow them, so that the counts add up as the table's rows do: "15 secrets
    // found · 15 high · 1 IP address" for sixteen rows. A low count of none beside the LOW rows
    // of the addresses would read as a contradiction, so it is left out there.
    const qsizetype low = secrets - high;
    QStringList facts{QString::number(high) + u" high"_s};
    if (low > 0 || addresses == 0)
        facts.append(QString::number(low) + u" low"_s);
    if (addresses > 0)
        facts.append(addressText);
    return {QString::number(secrets) + (secrets == 1 ? u" secret found"_s : u" secrets found"_s),
            high >= 1 ? QelStatusTone::error : QelStatusTone::warning, facts};
}

QList<Finding> findingsTableRows(const QList<Finding> &findings, const QString &query)
{
    QList<Finding> kept;
    for (const Finding &finding : findings) {
        if (query.isEmpty() || searchableText(finding).contains(query, Qt::CaseInsensitive))
            kept.append(finding);
    }
    // The stable sort keeps findings of equal risk and line in the order the scan gave them. The
    // comparison is consistent only for two levels of risk: with a third, two different risks that
    // are both not high would each compare as not before the other, whatever their lines.
    std::stable_sort(kept.begin(), kept.end(), [](const Finding &a, const Finding &b) {
        if (a.risk != b.risk)
            return a.risk == Finder::Risk::high;
        return a.line < b.line;
    });
    return kept;
}

QelTableRow findingTableRow(const Finding &finding)
{
    // The finding's id goes along as the row's id, so a click or a drawn cell leads back to the
    // finding after sorting and filtering.
    return {finding.id, {Finder::rawValue(finding.risk), finding.type, maskedValue(finding), QString::number(finding.line)}};
}

QelSecretRedactorView::QelSecretRedactorView(QelWorkbenchModel &model, ToolKind tool, QWidget *parent)
    : QelSecPage(u"secretScanner.page"_s, false, parent)
    , m_model(model)
    , m_tool(tool)
    , m_work(QelSecretScanOutcome{}, this)
    , m_reveal(new QelRevealPeriod(15, this))
{
    setColumnWeights(1.0, 1.15);
    auto *header = new QelCardHeader(u"Text"_s, QString());
    header->setInput(true);
    header->setRibbon(true);
    inputCard()->setHeader(header);
    QelTextArea::Options options;
    options.placeholder = u"Paste logs, config or .env text to scan…"_s;
    options.accessibilityIdentifier = u"secretScanner.input"_s;
    m_editor = new QelTextArea(options);
    m_editor->setHighlight([this](const QString &text) { return highlights(text); });
    inputCard()->setContent(m_editor);
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) { m_model.setText(text, m_tool); });

    m_mode = qelSegT({u"Findings"_s, u"Redacted"_s}, 0, [this](int index) {
        m_model.setField(m_tool, &QelWorkbenchDraft::mode, qint64(index));
    }, {u"visibility"_s, u"visibility_off"_s});
    m_mode->setObjectName(u"secretScanner.mode"_s);
    m_placeholder = new QelPopupChip(QString(), u"find_replace"_s, false);
    m_placeholder->setObjectName(u"secretScanner.placeholder"_s);
    setOutputControls({m_mode, m_placeholder});

    // Runs when the period ends as well as on hide(). Forgetting the finding here is what puts the
    // mask back at the next paint, and the repaint makes that happen at once.
    connect(m_reveal, &QelRevealPeriod::revealedChanged, this, [this](bool revealed) {
        if (!revealed)
            m_revealed.reset();
        if (m_table)
            m_table->viewport()->update();
    });
    connect(outputCard()->pane(), &QelPaneState::findQueryChanged, this, &QelSecretRedactorView::fillTable);
    // A background result may arrive after the draft has moved on. It is shown only if its text,
    // mode and style still match the draft; otherwise what is on screen stays until a fitting
    // result comes.
    connect(&m_work, &QelLatestWorkBase::valueChanged, this, [this] {
        const QelWorkbenchDraft draft = m_model.draft(m_tool);
        const QelSecretScanOutcome &value = m_work.value();
        if (value.mode == draft.mode && value.style == Finder::styleFromText(draft.extra) && value.text == draft.text)
            present(value);
    });
    connect(&m_model, &QelModel::changed, this, &QelSecretRedactorView::modelChanged);
    // Comes last because it uses the editor, the mode switch and the placeholder chip, and may
    // already present a first outcome.
    modelChanged();
}

QelSecretRedactorView::~QelSecretRedactorView() = default;

// Brings the controls in line with the draft, then scans again only if text, mode or style differ
// from what is shown. Any mode other than 1 counts as 0, the findings table.
void QelSecretRedactorView::modelChanged()
{
    const QelWorkbenchDraft draft = m_model.draft(m_tool);
    const qint64 mode = draft.mode == 1 ? 1 : 0;
    const int style = Finder::styleFromText(draft.extra);
    m_editor->setText(draft.text);
    m_mode->setSelected({int(mode)});
    m_placeholder->setVisible(mode == 1);
    m_placeholder->setTitle(style >= 0 && style < 3 ? Finder::styleLabels()[style] : QString());
    m_placeholder->menu()->clear();
    qelFillPopupOptions(m_placeholder->menu(), Finder::styleLabels(), style, [this](int index) {
        m_model.setField(m_tool, &QelWorkbenchDraft::extra, QString::number(index));
    });

    // Sharing a buffer proves two strings equal without reading them, so the full comparison is
    // left for texts that don't share one. Work submitted earlier may still be running when this
    // returns; the check on valueChanged drops its result if it no longer fits.
    if (m_hasShown && m_shown.mode == mode && m_shown.style == style
        && (m_shown.text.isSharedWith(draft.text) || m_shown.text == draft.text))
        return;
    if (!qelRunsInBackground(draft.text, backgroundThreshold)) {
        m_work.clear();
        present(secretScanOutcome(draft.text, mode, style));
        return;
    }
    // The job captures copies and not this, so it depends neither on the page's lifetime nor on
    // the draft changing meanwhile.
    const QString text = draft.text;
    m_work.submit(true, [text, mode, style] { return secretScanOutcome(text, mode, style); });
}

// Takes the shown scan's findings when the text is the one shown, and scans here only below the
// background threshold. For a larger text not yet scanned it returns nothing, and present
// refreshes the editor when the findings are there.
QList<QelHighlight> QelSecretRedactorView::highlights(const QString &text) const
{
    if (text.size() > highlightLimit)
        return {};
    QList<Finding> findings;
    if (m_hasShown && (m_shown.text.isSharedWith(text) || m_shown.text == text))
        findings = m_shown.scan.findings;
    else if (!qelRunsInBackground(text, backgroundThreshold))
        findings = Finder::find(text);
    QList<QelHighlight> spans;
    spans.reserve(findings.size());
    for (const Finding &finding : findings) {
        const bool high = finding.risk == Finder::Risk::high;
        spans.append({finding.start, finding.length, std::nullopt, high ? 0xFF3B30u : 0xFF9500u, high ? 0.16 : 0.22});
    }
    return spans;
}

void QelSecretRedactorView::present(const QelSecretScanOutcome &outcome)
{
    // Has to be worked out before m_shown is overwritten, as it compares the old text with the new
    // one. The refresh further down needs the opposite: highlights must by then find the new
    // outcome in m_shown.
    const bool textChanged = !m_hasShown || !(m_shown.text.isSharedWith(outcome.text) || m_shown.text == outcome.text);
    m_shown = outcome;
    m_hasShown = true;
    showVerdict(secretScannerStatus(outcome));
    if (outcome.highRiskLines != m_tints) {
        m_tints = outcome.highRiskLines;
        applyLineTints(m_tints, *m_editor->textView());
    }
    // A background scan's findings reach the editor once they are there; a text above the
    // highlight limit has none to show.
    if (textChanged && outcome.text.size() <= highlightLimit)
        m_editor->refresh();
    // Ids count within one scan, so a reveal carried over could open another value. hide() may
    // still repaint the old table, so it comes before the pointer is cleared. The pointer is
    // cleared because setOutputBody deletes that table, and a body without a table would leave it
    // dangling.
    m_revealed.reset();
    m_reveal->hide();
    m_table = nullptr;
    setOutputBody(makeBody(outcome));
}

// Tests the cases in the same order as secretScannerStatus, so the body and the status line agree.
// The caller hands the widget on to setOutputBody, which owns it from then on.
QWidget *QelSecretRedactorView::makeBody(const QelSecretScanOutcome &outcome)
{
    if (outcome.text.isEmpty())
        return new QelEmptyState(u"secret"_s, u"Paste text to scan it"_s,
                                 HostPlatform::PlatformWords::adapt(
                                     u"Finds keys, tokens, passwords and emails. Scanning runs on this Mac."_s));
    if (!outcome.scan.complete)
        return QelEmptyState::failure(u"Scan incomplete"_s,
                                      u"The scan stopped at its time limit, so nothing is shown redacted or handed on. "
                                      "Scan a smaller part of the text."_s);
    if (outcome.scan.findings.isEmpty())
        return new QelEmptyState(u"valid"_s, u"No secrets found"_s,
                                 u"Checked "_s + QString::number(Finder::rules().size())
                                     + u" patterns: keys, tokens, passwords, emails. Patterns can miss secrets, so review before sharing."_s,
                                 {}, false, new QWidget);
    if (outcome.mode == 1) {
        auto *view = new QelCodeView(outcome.redactedLines, outcome.hitLines, true);
        view->setObjectName(u"secretScanner.redacted"_s);
        return view;
    }
    return makeTable(outcome);
}

// Fills the table from m_shown and not from its argument, so present must have stored the outcome
// first.
QWidget *QelSecretRedactorView::makeTable(const QelSecretScanOutcome &)
{
    m_table = new QelDataTable(QelTableColumn::columns(u"70px 1.2fr 1fr 50px"_s, {u"Risk"_s, u"Type"_s, u"Value"_s, u"Line"_s},
                                                       {2, 3}),
                               30, true);
    m_table->setObjectName(u"secretScanner.findings"_s);
    // A table's mouse presses arrive at its viewport, so the filter sits there and not on the
    // table itself.
    m_table->viewport()->installEventFilter(this);
    m_table->setCellBuilder([this](const QelTableRow &row, int column, bool) {
        QelTableText cell{row.cells.value(column)};
        switch (column) {
        case 0:
            cell.badge = cell.text == u"HIGH" ? QelBadge::Kind::err : QelBadge::Kind::warn;
            break;
        case 2:
            cell.mono = true;
            // The row keeps the masked form, which is all its accessible text and the find
            // ever see; only the drawing of a revealed cell reads the value.
            if (m_revealed == row.id)
                cell.text = m_shown.scan.findings.value(row.id).value;
            break;
        case 3:
            cell.mono = true;
            cell.color = CraftelColor::tertiaryText;
            break;
        default:
            break;
        }
        return cell;
    });
    fillTable();
    return m_table;
}

// Also runs on each change of the find query, when the output may hold no table. A query filters
// the scan's findings afresh, so clearing it brings back the full rows without another scan.
void QelSecretRedactorView::fillTable()
{
    if (!m_table)
        return;
    const QString query = outputCard()->pane()->findQuery();
    if (query.isEmpty()) {
        m_table->setRows(m_shown.tableRows);
        return;
    }
    QList<QelTableRow> rows;
    for (const Finding &finding : findingsTableRows(m_shown.scan.findings, query))
        rows.append(findingTableRow(finding));
    m_table->setRows(rows);
}

void QelSecretRedactorView::toggleReveal(int findingId)
{
    if (m_revealed == findingId) {
        m_reveal->hide();
        return;
    }
    // The order is needed: hiding a running period signals the end of the reveal, which resets
    // m_revealed, so the new id is set after it. With the period stopped, toggle() starts a new
    // one, and a second finding gets its full time.
    m_reveal->hide();
    m_revealed = findingId;
    m_reveal->toggle();
    if (m_table)
        m_table->viewport()->update();
}

bool QelSecretRedactorView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_table && watched == m_table->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const int row = m_table->rowAt(press->position().toPoint());
        const QList<qreal> widths = m_table->columnWidths(m_table->viewport()->width());
        const qreal x = press->position().x();
        // With widths of 70, 240, 200 and 50 the value column takes x from 310 up to, but not
        // including, 510. The row's id is passed and not its index, which differs once the rows
        // are sorted or filtered.
        if (row >= 0 && widths.size() == 4 && x >= widths[0] + widths[1] && x < widths[0] + widths[1] + widths[2])
            toggleReveal(m_table->rowId(row));
    }
    // The press is passed on and not swallowed, so the table still handles it in its usual way.
    return QelSecPage::eventFilter(watched, event);
}

} // namespace DesktopWorkspace
