/*
 * Reads the raw HTTP text and parse mode from the workbench draft and shows them as a status line,
 * an inline error, a header strip and a result pane. Each accepted draft change goes through
 * `draftChanged`, which parses short texts at once and hands long ones to `m_work`; both ways end
 * in `present`. `present` stores the result in `m_shown`, and the rebuild steps read it from
 * there, so it must be stored before they run. The widgets never change the result themselves: the
 * editor and the mode selector write to the model, and the change comes back as a new draft. Find
 * and reveal work on the stored result without parsing again.
 */
#include "DesktopWorkspace/Tools/Network/QelHTTPInspectorView.h"

#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Network/QelNetCodeBlock.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::http;
namespace HTTP = QelHTTPInspector;

// Adds a plain "s" for every count but 1, so the noun must have a regular plural: 0 gives "0
// headers", 1 gives "1 header".
QString counted(qsizetype count, const QString &noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : u"s"_s);
}

// Two strings that share their data are equal without looking at a character, which keeps the
// usual check of a long text against its own copy cheap. Only separate buffers are compared by
// content.
bool sameText(const QString &a, const QString &b)
{
    return a.isSharedWith(b) || a == b;
}

} // namespace

// Touches no widget or member, which is what lets `draftChanged` run it on a background thread.
QelHTTPInspectorView::Parsed QelHTTPInspectorView::parse(const QString &text, qint64 mode)
{
    Parsed parsed;
    parsed.result = HTTP::parse(text, mode);
    parsed.outputText = outputText(parsed.result);
    // Counts line feeds and adds one, so "a\nb" gives 2 and an empty body gives 1. An empty or
    // invalid result keeps 0.
    if (const auto *message = std::get_if<HTTP::Message>(&parsed.result))
        parsed.bodyLines = QStringView(message->prettyBody).count(u'\n') + 1;
    return parsed;
}

QString QelHTTPInspectorView::outputText(const HTTP::Result &result)
{
    const auto *message = std::get_if<HTTP::Message>(&result);
    // Empty input and failed parses have no output text.
    if (!message)
        return {};
    // The message as pasted: its line ends, and no reason the status line didn't write.
    QString text;
    if (const auto *request = std::get_if<HTTP::Request>(&message->kind))
        text = request->method + u' ' + request->target + u' ' + message->version;
    else {
        const auto &response = std::get<HTTP::Response>(message->kind);
        text = message->version + u' ' + QString::number(response.code)
            + (message->reasonWritten ? u' ' + response.reason : QString());
    }
    // The line end goes before each header, not after it, so the text doesn't end in a stray line
    // break when there is no body.
    for (const HTTP::Header &header : message->headers) {
        const QString value = header.isSecret ? QelMaskedValue::maskedText(header.value, header.visiblePrefix) : header.value;
        text += message->lineEnd + header.name + u": "_s + value;
    }
    // The first line end closes the last header (or the start line) and the second makes the blank
    // line that separates the body.
    if (!message->bodyAsPasted.isEmpty())
        text += message->lineEnd + message->lineEnd + message->bodyAsPasted;
    return text;
}

// A message gives its kind and a list of facts, a failure its title and line, and empty input a
// blank text. For a POST with two headers and a JSON body the facts are "POST", "2 headers", "JSON
// body".
QelHTTPInspectorView::Status QelHTTPInspectorView::status(const HTTP::Result &result)
{
    if (const auto *message = std::get_if<HTTP::Message>(&result)) {
        QStringList facts;
        const auto *request = std::get_if<HTTP::Request>(&message->kind);
        facts.append(request ? request->method : QString::number(std::get<HTTP::Response>(message->kind).code));
        facts.append(counted(message->headers.size(), u"header"_s));
        if (!message->bodyKind.isEmpty())
            facts.append(message->bodyKind + u" body"_s);
        if (!message->warnings.isEmpty())
            facts.append(counted(message->warnings.size(), u"warning"_s));
        // One warning is enough to turn the line from green to the warning colour, though the
        // message was read.
        return {request ? u"Request"_s : u"Response"_s,
                message->warnings.isEmpty() ? QelNetColors::statusGreen : DesignSystem::CraftelColor::warningText, facts};
    }
    if (const auto *invalid = std::get_if<HTTP::Invalid>(&result))
        return {invalid->title, QelNetColors::statusRed, {u"Line "_s + QString::number(invalid->line)}};
    return {QString(), QelNetColors::secondaryText, {}};
}

std::optional<QString> QelHTTPInspectorView::inlineError(const HTTP::Result &result)
{
    const auto *invalid = std::get_if<HTTP::Invalid>(&result);
    if (!invalid)
        return std::nullopt;
    QString title = invalid->title;
    if (!title.isEmpty())
        title[0] = title[0].toLower();
    return u"Line "_s + QString::number(invalid->line) + u": "_s + title;
}

// Keeps the order and the ids of the headers it returns; the table depends on those ids to find a
// header in the full list.
QList<HTTP::Header> QelHTTPInspectorView::visibleHeaders(const QList<HTTP::Header> &headers, const QString &query)
{
    if (query.isEmpty())
        return headers;
    QList<HTTP::Header> kept;
    for (const HTTP::Header &header : headers) {
        // A secret's value is never searched, so a match can't give it away.
        const QString searched = header.name + u' ' + (header.isSecret ? QString() : header.value) + u' ' + header.means;
        // Name, value and note are searched as one string joined by spaces, so a query can run
        // across them: "type text" finds `Content-Type` with the value `text/html`.
        if (searched.contains(query, Qt::CaseInsensitive))
            kept.append(header);
    }
    return kept;
}

QelHTTPInspectorView::QelHTTPInspectorView(QelWorkbenchModel &model, QWidget *parent)
    : QelToolScreen(u"http.page"_s, {1.0, 1.1}, parent)
    , m_model(model)
    , m_refresh(new QelNetRefresh(model, tool, this))
    , m_shownOutput(new QelShownOutput(model, tool, this))
    , m_reveal(new QelRevealPeriod(15, this))
{
    InputSpec input;
    input.title = u"Raw HTTP"_s;
    input.editor.placeholder = u"Paste a raw request or response\u2026"_s;
    input.editor.accessibilityIdentifier = u"http.input"_s;
    input.largePreview = false;
    // Text equal to the draft's is not written back. Without this check, setting the editor from
    // the draft in `draftChanged` could go round through the model again.
    makeInput(input, [this](const QString &text) {
        if (!sameText(text, m_model.draft(tool).text))
            m_model.setText(text, tool);
    });
    editor()->setObjectName(u"http.input"_s);
    editor()->setHighlight(httpInputHighlights);

    // `rebuildResult` swaps the result pane inside this column, so the column has to exist before
    // the first `draftChanged` below.
    auto *output = new QWidget;
    m_outputColumn = new QVBoxLayout(output);
    m_outputColumn->setContentsMargins(0, 0, 0, 0);
    m_outputColumn->setSpacing(0);
    makeOutput(nullptr, output);
    m_pane = outputCard()->pane();
    // `m_pane` is a `QPointer` and turns null if the pane is destroyed, so its uses elsewhere
    // check it as well.
    if (m_pane) {
        // The filter depends on both the query and whether find is open, so a change of either
        // rebuilds the rows.
        connect(m_pane, &QelPaneState::findQueryChanged, this, &QelHTTPInspectorView::refilterHeaders);
        connect(m_pane, &QelPaneState::searchingChanged, this, &QelHTTPInspectorView::refilterHeaders);
    }
    // When the period ends the row is forgotten, and a repaint is enough to mask it again because
    // the cell builder reads `m_revealedRow`. The table is null while a request, a failure or the
    // empty state is shown.
    connect(m_reveal, &QelRevealPeriod::revealedChanged, this, [this](bool revealed) {
        if (!revealed)
            m_revealedRow.reset();
        if (m_table)
            m_table->viewport()->update();
    });
    // A value that arrives while the current text is a short one is ignored, because that text was
    // already presented directly by `draftChanged`.
    connect(&m_work, &QelLatestWorkBase::valueChanged, this, [this] {
        if (qelNetRunsInBackground(m_text))
            present(m_work.value());
    });

    connect(&m_model, &QelModel::changed, this, &QelHTTPInspectorView::draftChanged);
    draftChanged();
    // A long first text has only been submitted at this point and `present` has not run.
    // Presenting the default empty result gives the page its header and empty state until the
    // parse is done.
    if (!m_header)
        present(m_shown);
}

// Runs on every model change, so it filters early: first by `follow()`, then by whether the text
// or mode differs from the last one handled.
void QelHTTPInspectorView::draftChanged()
{
    if (!m_refresh->follow())
        return;
    const QelWorkbenchDraft &draft = m_refresh->draft();
    // Only the text and the mode change what is shown; the other fields only refresh the output.
    const bool textSame = m_haveDraft && sameText(draft.text, m_text);
    if (textSame && draft.mode == m_mode)
        return;
    // Stored before any work starts, because the handler of `valueChanged` judges a finished parse
    // by `m_text`.
    m_haveDraft = true;
    m_text = draft.text;
    m_mode = draft.mode;
    // After typing, the editor already holds the draft's text and is left alone. It is written
    // only when the draft was changed from elsewhere.
    if (!textSame && !sameText(editor()->text(), draft.text))
        editor()->setText(draft.text);
    if (qelNetRunsInBackground(draft.text)) {
        // The job captures copies of the text and mode and not `this`, so it neither reads the
        // draft from another thread nor depends on the view's members. `present` follows later,
        // through `valueChanged`.
        m_work.submit(true, [text = draft.text, mode = draft.mode] { return parse(text, mode); });
        m_shownOutput->unsettle();
        return;
    }
    // Work submitted for an earlier long text is dropped before the short one is shown.
    m_work.clear();
    present(parse(draft.text, draft.mode));
}

void QelHTTPInspectorView::present(const Parsed &parsed)
{
    // Comes first because `rebuildHeader`, `rebuildResult` and `makeMessage` read `m_shown` and
    // not the argument.
    m_shown = parsed;
    const Status line = status(parsed.result);
    statusLine()->setStatus(line.text, line.color, line.facts);

    QelLineTints tints;
    // The tints are applied even when the set is empty, which removes the mark of an earlier
    // failure.
    if (const auto *invalid = std::get_if<HTTP::Invalid>(&parsed.result))
        tints.insert(invalid->line - 1, QelLineTint::error); // tints count lines from 0, the message from 1
    applyLineTints(tints, *editor()->textView());
    showInlineError(inlineError(parsed.result));

    if (m_pane)
        m_pane->setValue(parsed.outputText);
    // What Copy Output takes: the message as the screen shows it, its credentials masked.
    m_shownOutput->report(parsed.outputText);
    rebuildHeader();
    rebuildResult();
}

void QelHTTPInspectorView::rebuildHeader()
{
    const bool empty = std::holds_alternative<HTTP::Empty>(m_shown.result);
    // The selector has three segments, so a stored mode outside 0 to 2 is pulled to the nearest
    // one: 5 selects "Response". Only the selection is clamped; the parser gets the draft's own
    // value.
    const int mode = int(std::clamp<qint64>(m_mode, 0, 2));
    // The header is made again only when the mode selector comes or goes, never from the
    // selector's own click.
    if (m_header && m_headerIsEmpty == empty) {
        // With an empty result there is no selector to update.
        if (m_modes)
            m_modes->setSelected({mode});
        return;
    }
    m_headerIsEmpty = empty;
    auto *trailing = new QWidget;
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_modes = nullptr;
    if (!empty) {
        // A click only writes the index to the draft. The new parse then comes back through
        // `present`, which finds the header unchanged in kind and just sets the selection.
        m_modes = qelSegT({u"Auto"_s, u"Request"_s, u"Response"_s}, mode,
                          [this](int index) { m_model.setField(tool, &QelWorkbenchDraft::mode, qint64(index)); },
                          {u"auto_mode"_s, u"call_made"_s, u"call_received"_s});
        m_modes->setObjectName(u"http.mode"_s);
        row->addWidget(m_modes);
    }
    row->addWidget(new QelShellActionsSlot);
    auto *header = new QelCardHeader(empty ? u"Output"_s : QString(), 9, trailing);
    header->setRibbon(true);
    m_header = header;
    outputCard()->setHeader(header);
}

void QelHTTPInspectorView::refilterHeaders()
{
    // Find filters headers, so a failure or the empty state has nothing to rebuild.
    if (std::holds_alternative<HTTP::Message>(m_shown.result))
        rebuildResult();
}

void QelHTTPInspectorView::rebuildResult()
{
    QWidget *next = nullptr;
    // Both point into the pane deleted further down. `makeMessage` sets the one it builds, and the
    // other stays null.
    m_table = nullptr;
    m_requestRows = nullptr;
    if (const auto *message = std::get_if<HTTP::Message>(&m_shown.result)) {
        next = qelVerticalScroll(makeMessage(*message));
    } else if (const auto *invalid = std::get_if<HTTP::Invalid>(&m_shown.result)) {
        next = QelEmptyState::failure(invalid->title, invalid->detail, u"error"_s);
    } else {
        next = new QelEmptyState(u"http"_s, u"Paste a request or response"_s, u"Headers are explained line by line."_s);
    }
    next->setObjectName(u"http.result"_s);
    // Deleting a widget also takes it out of its layout, so the new pane takes the whole column.
    // On the first call `m_result` is null and the delete does nothing.
    delete m_result;
    m_result = next;
    m_outputColumn->addWidget(next, 1);
}

// Builds the whole pane from top to bottom: start line, headers, notes, warnings, body. The caller
// puts it in a scroll area, so nothing here limits the height of the column.
QWidget *QelHTTPInspectorView::makeMessage(const HTTP::Message &message)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);

    auto *start = new QHBoxLayout;
    start->setSpacing(10);
    const auto *request = std::get_if<HTTP::Request>(&message.kind);
    if (request) {
        start->addWidget(new QelBadge(request->method, httpMethodTint(request->method)));
        auto *target = qelNetLabel(request->target, DesignSystem::CraftelFont::monospaced(13, QFont::DemiBold), Qel::primaryText);
        target->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // `Ignored` drops the label's width hint, so a long target can't widen the card.
        target->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        start->addWidget(target, 1);
    } else {
        const auto &response = std::get<HTTP::Response>(message.kind);
        start->addWidget(new QelBadge(QString::number(response.code), httpStatusTint(response.code)));
        // A reason the status line left out (HTTP/2 has none) is the code's name, shown muted.
        auto *reason = qelNetLabel(response.reason, DesignSystem::CraftelFont::system(14, QFont::DemiBold),
                                   message.reasonWritten ? Qel::primaryText : Qel::mutedText);
        reason->setObjectName(u"http.reason"_s);
        start->addWidget(reason, 1);
    }
    start->addWidget(new QelNetSmall(message.version));
    layout->addLayout(start);
    // Shows the message's full header count, even while find hides some of them.
    layout->addWidget(new QelNetSection(u"Headers \u00b7 "_s + QString::number(message.headers.size())));

    // Both conditions are needed: a query left over after find is closed must not go on filtering.
    const bool searching = m_pane && m_pane->searching() && !m_pane->findQuery().isEmpty();
    const QList<HTTP::Header> shown = visibleHeaders(message.headers, searching ? m_pane->findQuery() : QString());
    // Tests the full list and not `shown`, so a query without matches leaves an empty table in
    // place. A response without headers gets no table at all.
    if (!request && !message.headers.isEmpty()) {
        m_table = new QelDataTable(QelTableColumn::columns(u"150px 1fr 120px"_s, {u"Header"_s, u"Value"_s, u"Means"_s}, {0, 1}),
                                   30, false);
        m_table->setObjectName(u"http.headers"_s);
        // A click on a credential shows it for 15 seconds; rows are never marked selected.
        m_table->setSelectable(true);
        m_table->setSelectionTint(DesignSystem::craftelDynamic(0, 0, 0, 0));
        QList<QelTableRow> rows;
        for (const HTTP::Header &header : shown) {
            const QString value = header.isSecret ? QelMaskedValue::maskedText(header.value, header.visiblePrefix) : header.value;
            rows.append({header.id, {header.name, value, header.means}});
        }
        m_table->setRows(rows);
        // The callbacks below outlive this call, and `message` lives in `m_shown`, which the next
        // `present` replaces. They keep their own copy of the list.
        const QList<HTTP::Header> headers = message.headers;
        m_table->setCellBuilder([this, headers](const QelTableRow &row, int column, bool) {
            // Row ids are used as indices into the full list, so each header's id must be its
            // position there. If find keeps only the third header, its row still has id 2 and
            // reaches `headers[2]`.
            const HTTP::Header &header = headers[row.id];
            if (column == 1) {
                const bool revealed = header.isSecret && m_revealedRow == row.id;
                // The row's own cell holds the masked text; the real value is taken from the list
                // only while this row is revealed.
                return QelTableText{revealed ? header.value : row.cells[1], true,
                                    header.isAlarm ? std::optional(DesignSystem::CraftelColor::dangerText) : std::nullopt};
            }
            return QelTableText{row.cells[column], column == 0, std::nullopt};
        });
        connect(m_table, &QelDataTable::rowSelected, this, [this, headers](int id) {
            m_table->setSelectedId(std::nullopt);
            if (!headers[id].isSecret)
                return;
            // The order matters. Hiding resets `m_revealedRow` through `revealedChanged`, so the
            // new row is stored after it, and `toggle` then starts from hidden. A click on the row
            // already shown therefore starts a new period.
            if (m_reveal->isRevealed())
                m_reveal->hide();
            m_revealedRow = id;
            m_reveal->toggle();
        });
        layout->addWidget(m_table);
    } else if (request) {
        m_requestRows = new QWidget;
        m_requestRows->setObjectName(u"http.requestHeaders"_s);
        auto *rows = new QVBoxLayout(m_requestRows);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (const HTTP::Header &header : shown) {
            QWidget *value = nullptr;
            if (header.isSecret) {
                // Each secret here has its own masking widget and its own 15 seconds, so
                // `m_reveal` and `m_revealedRow` serve only the response table.
                value = new QelMaskedValue(header.value, true, header.visiblePrefix, 15);
            } else {
                value = qelNetLabel(header.value + (header.means == u"Conditional" ? u" \u00b7 conditional"_s : QString()),
                                    DesignSystem::CraftelFont::monospaced(12.5), Qel::primaryText);
            }
            rows->addWidget(new QelKVRow(header.name, value, 140, header.value));
        }
        layout->addWidget(m_requestRows);
    }
    if (request) {
        // Looks at all headers, not just the filtered ones. The lower-cased suffix test also
        // catches `Proxy-Authorization`.
        const bool hasAuthorization = std::any_of(message.headers.begin(), message.headers.end(), [](const HTTP::Header &h) {
            return h.name.toLower().endsWith(u"authorization");
        });
        if (hasAuthorization) {
            auto *note = new QelNetNote(DesignSystem::CraftelStatusGlyph::Kind::info, u"Authorization is hidden in the parsed view"_s,
                                        u"privacy"_s);
            note->setObjectName(u"http.authNote"_s);
            layout->addWidget(note);
        }
    }
    for (const QString &warning : message.warnings) {
        auto *note = new QelNetNote(DesignSystem::CraftelStatusGlyph::Kind::warning, warning);
        note->setObjectName(u"http.warning"_s);
        layout->addWidget(note);
    }
    if (!message.bodyKind.isEmpty()) {
        layout->addWidget(new QelNetSection(u"Body \u00b7 "_s + message.bodyKind));
        const QelCodeLine::Kind kind = message.bodyKind == u"JSON" ? QelCodeLine::Kind(QelCodeLine::Json{})
                                                                  : QelCodeLine::Kind(QelCodeLine::Plain{QelTone::Ink});
        // The line count was made in `parse`, so a long body isn't counted again on the main
        // thread. It belongs to this message because `present` stored both together.
        auto *block = new QelNetCodeBlock(message.prettyBody, kind, 400, m_shown.bodyLines);
        block->setObjectName(u"http.body"_s);
        layout->addWidget(new QelNetCard(QelNetColors::cardFill, block));
    }
    layout->addStretch(1);
    return column;
}

} // namespace DesktopWorkspace
