/*
 * Connects the model's xpath draft to an XML editor, an expression field and a results area. Edits
 * in either input go into the model, whose changed signal leads to draftChanged; that records the
 * draft in m_key, asks m_task for a result and hands it to present. A background result reaches
 * present through the task's callback instead. present refreshes the status, the error marks and
 * the trailing label, and calls rebuildResults when the result or its state differs from what is
 * shown. m_key has to be current before present runs, because the key is read together with the
 * result.
 */
#include "DesktopWorkspace/Tools/XPath/QelXPathView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelRoundedFill.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelLineTokenizer.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelToolPage.h"
#include "ScreenKit/QelTryList.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "DesktopWorkspace/Tools/XPath/QelXPathMatchList.h"

#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::xpath;

// The value card under a single answer: caption, value and how it came about.
class ScalarCard : public QelRoundedFill
{
public:
    explicit ScalarCard(const QelXPathTool::Scalar &scalar, QWidget *parent = nullptr)
        : QelRoundedFill(DesignSystem::CraftelColor::accentFill, 8, parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(14, 14, 14, 14);
        layout->setSpacing(4);
        auto *caption = new QLabel(QStringLiteral("Result \u00b7 ") + scalar.kind, this);
        caption->setFont(DesignSystem::CraftelFont::system(11));
        caption->setStyleSheet(qelColourStyle(Qel::mutedText));
        auto *value = new QLabel(scalar.value, this);
        value->setObjectName(QStringLiteral("xpath.scalar"));
        value->setFont(DesignSystem::CraftelFont::monospaced(28, QFont::DemiBold));
        value->setStyleSheet(qelColourStyle(Qel::primaryText));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        // Caps the value at four lines of its own font, so a long string answer can't push the
        // detail and the examples far down.
        value->setMaximumHeight(4 * QFontMetrics(value->font()).lineSpacing());
        layout->addWidget(caption);
        layout->addWidget(value);
        if (!scalar.detail.isEmpty()) {
            auto *detail = new QLabel(scalar.detail, this);
            detail->setFont(DesignSystem::CraftelFont::monospaced(11.5));
            detail->setStyleSheet(qelColourStyle(Qel::mutedText));
            detail->setWordWrap(true);
            layout->addWidget(detail);
        }
    }
};


} // namespace

QelXPathView::QelXPathView(QelWorkbenchModel &model, QWidget *parent)
    : QelToolScreen(QStringLiteral("xpath.page"), {1.0, 1.1}, parent)
    , m_model(model)
    , m_shownOutput(new QelShownOutput(model, ToolKind::xpath, this))
    , m_task([](const QelXPathTool::Input &key) { return QelXPathTool::evaluate(key); },
             [this](QelXPathTool::Result result) {
                 m_cached = std::move(result);
                 // A background run can finish after a short text has replaced the long one. Its
                 // result is stored either way but shown only while the current text is at or over
                 // the threshold; below that, draftChanged has already presented its own result,
                 // which the late one would overwrite.
                 if (m_size >= decltype(m_task)::threshold)
                     present(*m_cached);
             })
{
    // Input card: the XML with its colouring, line tints and the load error under it.
    InputSpec input;
    input.title = QStringLiteral("XML");
    input.editor.placeholder = QStringLiteral("Paste XML\u2026");
    input.editor.fontSize = 12.5;
    input.editor.lineHeight = 20;
    input.editor.accessibilityIdentifier = QStringLiteral("xpath.input");
    input.largePreview = false;
    makeInput(input, [this](const QString &text) {
        // Writes only a real difference: text that came from the model and is reported back by the
        // editor equals the draft, so it ends here and starts no second round.
        if (text != m_model.draft(tool).text)
            m_model.setText(text, tool);
    });
    editor()->setHighlight([](const QString &text) { return QelLineTokenizer::xml().highlights(text); });

    // Output card: the query bar over the results.
    auto *output = new QWidget;
    auto *outputColumn = new QVBoxLayout(output);
    outputColumn->setContentsMargins(0, 0, 0, 0);
    outputColumn->setSpacing(0);
    auto *bar = new QelQueryBar(true);
    bar->addControl(new QelBarLabel(QStringLiteral("XPath")));
    m_query = new QelQueryField(QStringLiteral("//order/@id"), QString(), 28);
    m_query->setObjectName(QStringLiteral("xpath.query"));
    m_query->setMono(true);
    m_trailing = new QLabel;
    m_trailing->setFont(DesignSystem::CraftelFont::system(11.5, QFont::Medium));
    m_query->setTrailing(m_trailing);
    bar->addControl(m_query, 1);
    // Both menu entries are disabled, so the chip tells which XPath version applies and offers no
    // choice.
    auto *chip = new QelPopupChip(QStringLiteral("XPath 1.0"), QStringLiteral("conversion_path"), false);
    chip->menu()->addAction(QStringLiteral("\u2713 XPath 1.0"))->setEnabled(false);
    chip->menu()->addSeparator();
    chip->menu()->addAction(QStringLiteral("XPath 2.0 and later aren\u2019t supported"))->setEnabled(false);
    bar->addControl(chip);
    outputColumn->addWidget(bar);
    // The host stays for the life of the view; rebuildResults swaps the single widget inside it.
    m_resultsHost = new QWidget;
    auto *resultsLayout = new QVBoxLayout(m_resultsHost);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    outputColumn->addWidget(m_resultsHost, 1);
    makeOutput(nullptr, output);
    setShellActionsBar(bar);
    // Only the model is written here. Evaluation follows from its changed signal, the same path
    // that a picked example takes.
    connect(m_query, &QelQueryField::textEdited, this, [this](const QString &text) {
        m_model.setField(tool, &QelWorkbenchDraft::query, text);
    });

    connect(&m_model, &QelModel::changed, this, &QelXPathView::draftChanged);
    // Shows the draft that the model already holds, for which no signal will come. It has to stay
    // last, as it uses the query field, the trailing label and the results host created above.
    draftChanged();
}

void QelXPathView::pickQuery(const QString &query)
{
    // The field isn't set here: draftChanged finds that its text differs from the draft and copies
    // the expression over.
    m_model.setField(tool, &QelWorkbenchDraft::query, query);
}

void QelXPathView::draftChanged()
{
    const QelWorkbenchDraft draft = m_model.draft(tool);
    // The text may be tens of megabytes: the same shared text is the same text.
    const bool sameText = m_haveKey && (draft.text.isSharedWith(m_key.text) || draft.text == m_key.text);
    // The model's signal also arrives for changes that leave this draft alone, and those stop
    // here. The first call never does, because m_haveKey is still false; without that flag an
    // empty draft would equal the default key and the screen would stay blank.
    if (sameText && draft.query == m_key.query)
        return;
    // Measured only for a new text. When just the expression changed, the size from the earlier
    // call still holds.
    if (!sameText)
        m_size = decltype(m_task)::thresholdBytes(draft.text);
    m_key = QelXPathTool::Input{draft.text, draft.query};
    m_haveKey = true;
    // The editor compares only what changed: a keystroke in the expression never reads the text.
    if (!sameText)
        showInput(draft.text);
    // An expression typed in the field already equals the draft, and skipping setText then leaves
    // the caret and the selection alone.
    if (m_query->text() != draft.query)
        m_query->setText(draft.query);
    // For a large text this may be the previous finished result, shown until the background run
    // calls back with the new one.
    present(m_task.current(m_key, m_size, m_cached));
}

void QelXPathView::present(const QelXPathTool::Result &result)
{
    const QelXPathScreen::ResultsState state = QelXPathScreen::resultsState(m_key.text, m_key.query, result);
    // Compared before m_shown and m_state are overwritten below. m_resultsBuilt forces the first
    // build, since an empty draft can match the initial pasteXML state and a default result.
    const bool changed = !m_resultsBuilt || state != m_state || !(result == m_shown);
    m_shown = result;
    m_state = state;

    // Refreshed even when the result is the same, because the line also depends on the current
    // text and expression.
    const QelXPathScreen::Status line = QelXPathScreen::status(m_key.text, m_key.query, result);
    status()->setCanFixInput(line.canFixInput);
    status()->setStatus(line.text, line.color, line.facts);

    applyLineTints(QelXPathScreen::lineTints(result), *editor()->textView());
    showInlineError(QelXPathScreen::inlineError(result));

    m_query->setError(result.queryError.has_value());
    const auto trailing = QelXPathScreen::queryTrailing(m_key.text, m_key.query, result);
    m_trailing->setVisible(trailing.has_value());
    if (trailing) {
        m_trailing->setText(trailing->text);
        m_trailing->setStyleSheet(qelColourStyle(trailing->color));
        // The label carries this name only while it shows a count; with any other text a lookup by
        // the name finds nothing.
        m_trailing->setObjectName(trailing->isCount ? QStringLiteral("xpath.count") : QString());
    }
    if (changed)
        rebuildResults();
}

QWidget *QelXPathView::makeScalarView()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Needs m_shown.scalar to hold a value, so it may be called only in the scalar state, after
    // present has stored the result.
    auto *card = new ScalarCard(*m_shown.scalar);
    auto *cardHost = new QWidget;
    auto *cardLayout = new QVBoxLayout(cardHost);
    cardLayout->setContentsMargins(12, 12, 12, 0);
    cardLayout->addWidget(card);
    layout->addWidget(cardHost);
    layout->addWidget(new QelTryList(m_shown.scalarExamples, [this](const QString &query) { pickQuery(query); }));
    layout->addStretch(1);
    return qelVerticalScroll(column);
}

void QelXPathView::rebuildResults()
{
    m_resultsBuilt = true;
    using State = QelXPathScreen::ResultsState;
    // What Copy Output takes: the matches' snippets or the single value; nothing while the
    // screen offers examples or explains a failure.
    QStringList shown;
    if (m_state == State::matches) {
        for (const QelXPathTool::Match &match : m_shown.matches)
            shown.append(match.snippet);
    } else if (m_state == State::scalar && m_shown.scalar) {
        shown.append(m_shown.scalar->value);
    }
    // Three matches with the snippets a, b and c are reported as three lines; in a state without
    // output the list is empty and so is the report.
    m_shownOutput->report(shown.join(u'\n'));
    // The list already on show takes the new matches and stays in place, so typing an expression
    // that keeps matching doesn't replace the widget each time.
    if (m_state == State::matches && m_matchList) {
        m_matchList->setMatches(m_shown.matches);
        return;
    }
    // Each state has to set this pointer, because it is dereferenced after the switch; a new state
    // needs its own case.
    QWidget *next = nullptr;
    switch (m_state) {
    case State::pasteXML:
        next = new QelEmptyState(QStringLiteral("xpath"), QStringLiteral("Paste XML to query it"),
                                 QStringLiteral("Then write an XPath 1.0 expression above."));
        break;
    // This case and queryFailure read their error without a check. They rely on resultsState
    // choosing them only for a result that has that error, and on m_state and m_shown being stored
    // together.
    case State::xmlFailure:
        next = QelEmptyState::failure(QStringLiteral("Can\u2019t read this XML"),
                                      QelXPathScreen::sentence(m_shown.xmlError->message), QStringLiteral("error"));
        break;
    case State::examples:
        next = qelVerticalScroll(new QelTryList(m_shown.examples, [this](const QString &query) { pickQuery(query); }));
        break;
    case State::queryFailure:
        next = QelEmptyState::failure(QStringLiteral("XPath has an error"), *m_shown.queryError, QStringLiteral("error"));
        break;
    case State::scalar:
        next = makeScalarView();
        break;
    case State::matches:
        m_matchList = new QelXPathMatchList;
        m_matchList->setMatches(m_shown.matches);
        next = m_matchList;
        break;
    case State::noMatches:
        next = new QelEmptyState(QStringLiteral("search"), QStringLiteral("No matches"),
                                 QelXPathScreen::noMatchesDetail(m_shown), {}, false, new QWidget);
        break;
    }
    // The old list is also m_results and is deleted next. Clearing the pointer makes the next
    // matches state build a new list instead of using the deleted one.
    if (m_state != State::matches)
        m_matchList = nullptr;
    delete m_results;
    m_results = next;
    // A widget that brings its own object name keeps it; the others get the common one.
    next->setObjectName(next->objectName().isEmpty() ? QStringLiteral("xpath.results") : next->objectName());
    m_resultsHost->layout()->addWidget(next);
}

} // namespace DesktopWorkspace
