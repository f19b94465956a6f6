/*
 * Ties the JSON query screen's widgets to the workbench draft. Edits, mode changes, examples and
 * picked suggestions all write to the model only; its change signal brings them back through
 * draftChanged(), which compares the draft with the last key and asks the task for an evaluation.
 * present() then spreads that evaluation over the status, tints, badge, copy button, results area
 * and popup. An evaluation finished by the task enters through the callback given in the
 * constructor, so present() can run without any edit. m_shown holds what is on screen, m_cached
 * what the task last delivered.
 */
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelToolPage.h"
#include "ScreenKit/QelTryList.h"
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQuerySuggestionsView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QThreadPool>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::jsonQuery;

QString placeholder(bool jmes)
{
    return jmes ? QStringLiteral("orders[*].id") : QStringLiteral("$.orders[*].id");
}

// Freeing the tree of a document of many megabytes takes tens of milliseconds: a replaced
// evaluation is let go on the thread pool, never on the main thread.
void releaseInBackground(QelJSONQueryScreen::Evaluation evaluation)
{
    // The task itself does nothing: the evaluation moved into it is destroyed along with it on the
    // pool's thread. Data still shared with another copy lives on until the last holder lets go.
    QThreadPool::globalInstance()->start([evaluation = std::move(evaluation)] {});
}

} // namespace

QelJSONQueryView::QelJSONQueryView(QelWorkbenchModel &model, QWidget *parent)
    : QelToolScreen(QStringLiteral("jsonQuery.page"), {1.15, 1.0}, parent)
    , m_model(model)
    , m_shownOutput(new QelShownOutput(model, ToolKind::jsonQuery, this))
    , m_task([](const QelJSONQueryTool::Input &key) { return QelJSONQueryScreen::evaluate(key); },
             [this](QelJSONQueryScreen::Evaluation evaluation) {
                 std::optional<QelJSONQueryScreen::Evaluation> previous = std::exchange(m_cached, std::move(evaluation));
                 // On arrival, only texts at or above the threshold are presented from here; for
                 // smaller ones the new evaluation just replaces the cached one. present() takes
                 // its argument by value, so m_cached keeps its copy for later calls.
                 if (m_size >= decltype(m_task)::threshold)
                     present(*m_cached);
                 if (previous)
                     releaseInBackground(std::move(*previous));
             })
{
    // Input card: the JSON with its colouring, the match tints and the parse error under it.
    InputSpec input;
    input.title = QStringLiteral("JSON");
    input.editor.placeholder = QStringLiteral("Paste JSON\u2026");
    input.editor.accessibilityIdentifier = QStringLiteral("jsonQuery.input");
    input.largePreview = false;
    makeInput(input, [this](const QString &text) {
        // Text equal to the draft's is not written back, so filling the editor from the model
        // cannot set off another round of changes.
        if (text != m_model.draft(tool).text)
            m_model.setText(text, tool);
    });
    editor()->setHighlight([](const QString &text) { return toneRanges(text, QelCodeLine::Json{}); });

    // Output card: the query bar over the result area.
    auto *output = new QWidget;
    auto *outputColumn = new QVBoxLayout(output);
    outputColumn->setContentsMargins(0, 0, 0, 0);
    outputColumn->setSpacing(0);
    auto *bar = new QelQueryBar(true);
    QelSegmented::Item jsonPath{0, QStringLiteral("JSONPath")};
    jsonPath.icon = jsonPath.ribbonIcon = QStringLiteral("route");
    QelSegmented::Item jmesPath{1, QStringLiteral("JMESPath")};
    jmesPath.icon = jmesPath.ribbonIcon = QStringLiteral("alt_route");
    // The item ids 0 and 1 are the very values stored as the draft's mode, so setMode can pass
    // them on unchanged.
    m_mode = new QelSegmented({jsonPath, jmesPath}, {0}, QelSegmented::Style::regular, [this](int id) { setMode(id); });
    m_mode->setObjectName(QStringLiteral("jsonQuery.mode"));
    bar->addControl(m_mode);
    m_query = new QelQueryField(placeholder(false), QString(), 28);
    m_query->setObjectName(QStringLiteral("jsonQuery.query"));
    m_query->setMono(true);
    m_badge = new QLabel;
    m_query->setTrailing(m_badge);
    bar->controls()->addStretch(1);
    m_copy = new QelBarIcon(QStringLiteral("copy"), QStringLiteral("Copy result"), QStringLiteral("Copy"));
    m_copy->setObjectName(QStringLiteral("pane.output.copy"));
    connect(m_copy, &QAbstractButton::clicked, this, &QelJSONQueryView::copyResult);
    bar->addControl(m_copy);
    outputColumn->addWidget(bar);
    // A query is often longer than the room beside the bar's buttons: it has a row of its own,
    // the width of the card.
    auto *queryRow = new QHBoxLayout;
    queryRow->setContentsMargins(12, 8, 12, 4);
    queryRow->addWidget(m_query);
    outputColumn->addLayout(queryRow);
    m_resultsHost = new QWidget;
    // The popup floats over this area outside its layout, so its resizes have to be watched to
    // keep the popup in place.
    m_resultsHost->installEventFilter(this);
    auto *resultsLayout = new QVBoxLayout(m_resultsHost);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    outputColumn->addWidget(m_resultsHost, 1);
    makeOutput(nullptr, output);
    setShellActionsBar(bar);
    connect(m_query, &QelQueryField::textEdited, this, [this](const QString &text) { setQuery(text); });
    connect(m_query, &QelQueryField::submitted, this, &QelJSONQueryView::acceptFirstMatch);

    connect(&m_model, &QelModel::changed, this, &QelJSONQueryView::draftChanged);
    // Fills the screen from the draft as it stands. This comes last because it reaches nearly all
    // the widgets created above.
    draftChanged();
}

bool QelJSONQueryView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_resultsHost && event->type() == QEvent::Resize)
        placePopup();
    return QWidget::eventFilter(watched, event);
}

void QelJSONQueryView::setQuery(const QString &query)
{
    // The field is not touched here; draftChanged() updates it, so a typed query, an example and a
    // picked key take the same path.
    m_model.setField(tool, &QelWorkbenchDraft::query, query);
}

void QelJSONQueryView::setMode(int mode)
{
    m_model.setField(tool, &QelWorkbenchDraft::mode, qint64(mode));
}

void QelJSONQueryView::acceptFirstMatch()
{
    // Does nothing when the suggestions on screen have no match, so Return leaves such a query as
    // it is.
    if (const auto query = QelJSONQueryScreen::acceptedQuery(m_shown.suggestions))
        setQuery(*query);
}

void QelJSONQueryView::copyResult()
{
    qelClipboard(this).writeString(m_shown.result.text);
}

void QelJSONQueryView::draftChanged()
{
    const QelWorkbenchDraft draft = m_model.draft(tool);
    const bool jmes = draft.mode == 1;
    // The text may be tens of megabytes: the same shared text is the same text.
    const bool sameText = m_haveKey && (draft.text.isSharedWith(m_key.text) || draft.text == m_key.text);
    // The model's signal does not say what changed, so changes that leave text, query and mode
    // alone end here.
    if (sameText && draft.query == m_key.query && jmes == m_key.jmes)
        return;
    // The size depends on the text alone, and typing in the query field should not measure a large
    // document again.
    if (!sameText)
        m_size = decltype(m_task)::thresholdBytes(draft.text);
    // The first call always goes in, since there is no earlier key to compare with and the control
    // has no mode from the draft yet.
    if (!m_haveKey || jmes != m_key.jmes) {
        m_mode->setSelected({jmes ? 1 : 0});
        m_query->lineEdit()->setPlaceholderText(placeholder(jmes));
    }
    // Has to be set before the calls below: present() reads m_key, and a further change signal
    // raised on the way must compare with the new draft.
    m_key = QelJSONQueryTool::Input{draft.text, draft.query, jmes};
    m_haveKey = true;
    if (!sameText)
        showInput(draft.text);
    // While the user types, the field already holds the draft's query; setting it again could
    // disturb the cursor.
    if (m_query->text() != draft.query)
        m_query->setText(draft.query);
    present(m_task.current(m_key, m_size, m_cached));
}

void QelJSONQueryView::present(QelJSONQueryScreen::Evaluation evaluation)
{
    const QelJSONQueryTool::Result &result = evaluation.result;
    const QelJSONQueryScreen::ResultsState state = QelJSONQueryScreen::resultsState(m_key.text, m_key.query, result);
    // Must be worked out before m_shown is replaced further down, as it compares the new result
    // with the one on screen. The same holds for the tints.
    const bool changed = !m_resultsBuilt || state != m_state || QelJSONQueryScreen::showsOtherResults(result, m_shown.result);
    m_state = state;

    const auto line = QelJSONQueryScreen::status(m_key.text, m_key.query, m_key.jmes, result);
    status()->setCanFixInput(line.canFixInput);
    status()->setStatus(line.text, line.color, line.facts, line.tone);

    // The first pass applies the tints even if they equal those of the empty m_shown.
    if (evaluation.tints != m_shown.tints || !m_resultsBuilt)
        applyLineTints(evaluation.tints, *editor()->textView());
    showInlineError(QelJSONQueryScreen::inlineError(result));

    m_query->setError(result.queryError.has_value());
    const auto badge = QelJSONQueryScreen::countBadge(m_key.text, m_key.query, m_key.jmes, result);
    m_badge->setVisible(badge.has_value());
    if (badge) {
        m_badge->setText(badge->text);
        m_badge->setFont(DesignSystem::CraftelFont::system(11.5, badge->isCount ? QFont::Normal : QFont::Medium));
        m_badge->setStyleSheet(qelColourStyle(badge->color));
        // The identifier is cleared for other badges, because the same label is used for both
        // kinds.
        m_badge->setObjectName(badge->isCount ? QStringLiteral("jsonQuery.count") : QString());
    }
    m_copy->setDimmed(result.text.isEmpty());
    // Copy Output takes what the result card's copy takes: nothing while no query is written.
    m_shownOutput->report(result.text);
    // `result` refers into the evaluation moved from here, so it must not be used after this line.
    // rebuildResults() and updatePopup() read m_shown instead and therefore come after it.
    releaseInBackground(std::exchange(m_shown, std::move(evaluation)));
    if (changed)
        rebuildResults();
    updatePopup();
}

void QelJSONQueryView::rebuildResults()
{
    m_resultsBuilt = true;
    using State = QelJSONQueryScreen::ResultsState;
    const QelJSONQueryTool::Result &shown = m_shown.result;
    // m_code is set only while a code view is the current results widget. Giving it new lines
    // spares building another view for each change of the query.
    if (m_state == State::code && m_code) {
        m_code->setLines(m_shown.codeLines);
        return;
    }
    QWidget *next = nullptr;
    // The old view is deleted below, so the pointer is dropped first; only the code case sets it
    // again.
    m_code = nullptr;
    switch (m_state) {
    case State::pasteJSON:
        next = new QelEmptyState(QStringLiteral("jsonpath"), QStringLiteral("Paste JSON to query it"),
                                 QStringLiteral("Then write a JSONPath or JMESPath expression above."));
        break;
    case State::jsonFailure:
        // Reads the error without a check: m_state was worked out from this same result, which is
        // why present() updates the two together. The query failure below relies on this too.
        next = QelEmptyState::failure(QStringLiteral("Can\u2019t read this JSON"),
                                      QelJSONQueryScreen::jsonFailureDetail(shown.jsonError->message),
                                      QStringLiteral("error"));
        break;
    case State::examples:
        next = qelVerticalScroll(new QelTryList(shown.examples, [this](const QString &query) { setQuery(query); }));
        break;
    case State::queryFailure:
        next = QelEmptyState::failure(QStringLiteral("Query has an error"),
                                      QelJSONQueryScreen::queryFailureDetail(*shown.queryError), QStringLiteral("error"));
        break;
    case State::code:
        m_code = new QelCodeView(m_shown.codeLines, {}, true, std::nullopt);
        next = m_code;
        break;
    case State::noMatches:
        next = new QelEmptyState(QStringLiteral("search"), QStringLiteral("No matches"),
                                 QStringLiteral("Nothing in this JSON matches the query."), {}, false, new QWidget);
        break;
    }
    // For the examples this is the scroll area, which takes the list inside it along. On the first
    // call there is nothing to delete, and deleting null is harmless.
    delete m_results;
    m_results = next;
    next->setObjectName(QStringLiteral("jsonQuery.results"));
    m_resultsHost->layout()->addWidget(next);
    // A newly added sibling is stacked on top in Qt and would cover the popup.
    if (m_popup)
        m_popup->raise();
}

void QelJSONQueryView::updatePopup()
{
    const auto &next = m_shown.suggestions;
    // The popup also follows the highlighted key, which equality leaves out.
    const bool same = next.has_value() == m_popupSuggestions.has_value()
                   && (!next || (*next == *m_popupSuggestions && next->firstMatch() == m_popupSuggestions->firstMatch()));
    // Stored before the early return, so the next comparison is made with the latest suggestions.
    m_popupSuggestions = next;
    // Leaving an unchanged popup alone avoids rebuilding it on each evaluation; the second test
    // makes sure that one exists exactly when there are suggestions.
    if (same && (m_popup != nullptr) == next.has_value())
        return;
    delete m_popup;
    m_popup = nullptr;
    if (!next)
        return;
    m_popup = new QelJSONQuerySuggestionsView(*next, [this](const QString &query) { setQuery(query); }, m_resultsHost);
    placePopup();
    // A child created under a parent that is already visible stays hidden until it is shown. It is
    // placed first so that it does not appear in the corner and jump.
    m_popup->show();
    m_popup->raise();
}

void QelJSONQueryView::placePopup()
{
    if (!m_popup)
        return;
    // Keeps the popup's right edge 44 from that of the results area: at a width of 600 the 300
    // wide popup starts at x = 256.
    m_popup->move(m_resultsHost->width() - 44 - m_popup->width(), 4);
}

} // namespace DesktopWorkspace
