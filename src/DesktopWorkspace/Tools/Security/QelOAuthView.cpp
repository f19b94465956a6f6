/*
 * Reads pasted OAuth or OIDC data and shows a verdict, a report and a picker for the kind it is
 * read as. An edit writes the text to the workbench model and sets the mode to 0, while the picker
 * writes modes 1 to 3. Changes come back through the model's changed signal to modelChanged, which
 * inspects the text and rebuilds the output card. The text and mode last shown are remembered, so
 * a signal that alters neither rebuilds nothing.
 */
#include "DesktopWorkspace/Tools/Security/QelOAuthView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelCopyFlash.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace O = QelOAuthInspector;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// Gray leaves the switch and shares the last return with values outside the enumeration. Leaving
// out a default label lets the compiler warn when a kind is added but not mapped.
QelBadge::Kind badgeKind(O::BadgeKind kind)
{
    switch (kind) {
    case O::BadgeKind::ok:
        return QelBadge::Kind::ok;
    case O::BadgeKind::err:
        return QelBadge::Kind::err;
    case O::BadgeKind::warn:
        return QelBadge::Kind::warn;
    case O::BadgeKind::info:
        return QelBadge::Kind::info;
    case O::BadgeKind::gray:
        break;
    }
    return QelBadge::Kind::gray;
}

// Built like badgeKind: none takes the way out through the last return.
DesignSystem::CraftelStatusGlyph::Kind glyphKind(QelStatusTone tone)
{
    using G = DesignSystem::CraftelStatusGlyph::Kind;
    switch (tone) {
    case QelStatusTone::ok:
        return G::ok;
    case QelStatusTone::error:
        return G::error;
    case QelStatusTone::warning:
        return G::warning;
    case QelStatusTone::info:
        return G::info;
    case QelStatusTone::none:
        break;
    }
    return G::none;
}

// Margins belong to a layout, so the widget gets a box of its own, which becomes its parent.
QWidget *padded(QWidget *content, int horizontal, int top, int bottom)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(horizontal, top, horizontal, bottom);
    layout->setSpacing(0);
    layout->addWidget(content);
    return box;
}

} // namespace

QelJWTStatus oauthStatus(const std::optional<O::Report> &report)
{
    if (!report)
        return {u"No input"_s, QelStatusTone::none, {}};
    return report->status;
}

QelOAuthView::QelOAuthView(QelWorkbenchModel &model, ToolKind tool, QWidget *parent)
    : QelSecPage(u"oauth.page"_s, false, parent)
    , m_model(model)
    , m_tool(tool)
    , m_shownOutput(new QelShownOutput(model, tool, this))
{
    auto *header = new QelCardHeader(u"Discovery or URL"_s, QString());
    header->setInput(true);
    header->setRibbon(true);
    inputCard()->setHeader(header);
    QelTextArea::Options options;
    options.placeholder = u"Paste a discovery document, an authorize URL or a token response…"_s;
    options.accessibilityIdentifier = u"oauth.input"_s;
    m_editor = new QelTextArea(options);
    // JSON is coloured only when the text as stored opens with a brace.
    m_editor->setHighlight([](const QString &text) {
        return text.startsWith(u'{') ? toneRanges(text, QelCodeLine::Json{}) : QList<QelHighlight>();
    });
    inputCard()->setContent(m_editor);
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) {
        m_model.setText(text, m_tool);
        // A kind picked by hand was meant for the previous text. Left in place, it would make
        // modelChanged read the new text as that kind, whatever it holds.
        m_model.setField(m_tool, &QelWorkbenchDraft::mode, qint64(0));
    });
    connect(&m_model, &QelModel::changed, this, &QelOAuthView::modelChanged);
    // The draft may already hold text, which no signal would announce. m_shownMode starts at -1, a
    // mode this page does not write, so the first call gets past the early return even with an
    // empty text.
    modelChanged();
}

void QelOAuthView::modelChanged()
{
    const QelWorkbenchDraft draft = m_model.draft(m_tool);
    m_editor->setText(draft.text);
    // A rebuild makes a new body widget, and state such as a scroll position would go with the old
    // one.
    if (draft.text == m_shownText && draft.mode == m_shownMode)
        return;
    m_shownText = draft.text;
    m_shownMode = draft.mode;
    // The text is passed along with the mode because mode 0 names no kind by itself. The report is
    // then made for the resulting kind, so the two must stay in this order.
    m_kind = O::kindOfMode(draft.mode, draft.text);
    m_report = O::inspect(draft.text, m_kind);
    showVerdict(oauthStatus(m_report));
    // What Copy Output takes: the report under the tab in view, tokens redacted as they show
    // masked; nothing while the card shows only a note.
    const bool shownReport = m_report && !(m_report->rows.isEmpty() && m_report->note);
    // A report with neither rows nor a note counts as shown too, in step with makeBody, which
    // hands it to makeReport.
    m_shownOutput->report(shownReport ? O::reportText(*m_report) : QString());

    if (m_report) {
        // The picker opens on the kind in use, which in mode 0 is the automatic one. Its index is
        // the value of O::Kind, so the labels must keep the order of that enumeration. Modes lie
        // one higher to leave 0 free: picking "Auth URL", index 1, stores mode 2.
        auto *picker = qelSegT({u"Discovery"_s, u"Auth URL"_s, u"Token"_s}, int(m_kind), [this](int index) {
            m_model.setField(m_tool, &QelWorkbenchDraft::mode, qint64(index + 1));
        }, {u"travel_explore"_s, u"login"_s, u"token"_s});
        picker->setObjectName(u"oauth.tab"_s);
        setOutputControls({picker});
    } else {
        // Without a report there is no kind to choose between, so a plain header takes the
        // picker's place.
        auto *outputHeader = new QelCardHeader(u"Output"_s, 9, new QelShellActionsSlot);
        outputHeader->setRibbon(true);
        outputHeader->setHasShellSlot(true);
        outputCard()->setHeader(outputHeader);
    }
    // makeBody works from m_report, so it has to come after the new report is stored.
    setOutputBody(makeBody());
}

QWidget *QelOAuthView::makeBody()
{
    if (!m_report)
        return new QelEmptyState(u"oauth"_s, u"Paste OAuth or OIDC data"_s,
                                 u"Discovery documents, authorize URLs and token responses. Nothing is fetched."_s);
    // A report that is only a note becomes a message card: with an error tone a failure under the
    // status text, otherwise a request for the discovery JSON.
    if (m_report->rows.isEmpty() && m_report->note) {
        if (m_report->status.tone == QelStatusTone::error)
            return QelEmptyState::failure(m_report->status.text, *m_report->note, u"error"_s);
        return new QelEmptyState(u"oauth"_s, u"Paste the discovery JSON"_s, *m_report->note, {}, false, new QWidget);
    }
    return makeReport();
}

QWidget *QelOAuthView::makeReport()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (const auto &header = m_report->header) {
        std::optional<QelSecHeaderCard::Badge> badge;
        if (header->badge)
            badge = QelSecHeaderCard::Badge{header->badge->first, badgeKind(header->badge->second)};
        column->addWidget(new QelSecHeaderCard(u"oauth"_s, header->title, std::nullopt, false, badge));
    }
    auto *rows = new QWidget;
    rows->setObjectName(u"oauth.rows"_s);
    auto *rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(16, 6, 16, 6);
    rowLayout->setSpacing(0);
    for (const O::Row &row : m_report->rows) {
        QWidget *value = nullptr;
        // A secret goes into the masked widget at full length, while other values are shortened
        // for display with a limit of 2,000.
        if (row.secret) {
            value = new QelMaskedValue(row.value, true, 0, 15);
        } else {
            value = new QelKitText(truncatedForDisplay(row.value, 2'000),
                                   row.mono ? CraftelFont::monospaced(12.5) : CraftelFont::system(12.5),
                                   row.warning ? CraftelColor::warningText : CraftelColor::primaryText);
        }
        // The text to copy comes from row.copied(), not from what was shortened or masked for
        // display.
        rowLayout->addWidget(new QelKVRow(row.key, value, 150, row.copied()));
    }
    column->addWidget(rows);
    // The title depends on the list, so a report without checks does not end in a bare heading.
    if (!m_report->checks.isEmpty()) {
        auto *title = new QelKitText(u"Checks"_s, CraftelFont::system(12.5, QFont::DemiBold), CraftelColor::tertiaryText);
        column->addWidget(padded(title, 16, 12, 4));
        auto *checks = new QWidget;
        checks->setObjectName(u"oauth.checks"_s);
        auto *checkLayout = new QVBoxLayout(checks);
        checkLayout->setContentsMargins(16, 0, 16, 0);
        checkLayout->setSpacing(0);
        for (const O::Check &check : m_report->checks)
            checkLayout->addWidget(new QelCheckRow(glyphKind(check.kind), check.text));
        column->addWidget(checks);
    }
    auto *footer = new QelKitText(u"Read from what you pasted; nothing is fetched, and signatures and registrations aren’t verified."_s,
                                  CraftelFont::system(11.5), CraftelColor::mutedText);
    column->addWidget(padded(footer, 16, 12, 12));
    // The stretch takes up spare height, which would otherwise be spread among the widgets of a
    // short report.
    column->addStretch(1);

    return qelPlainScroll(content);
}

} // namespace DesktopWorkspace
