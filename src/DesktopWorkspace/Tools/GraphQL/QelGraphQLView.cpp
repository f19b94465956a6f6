/*
 * Builds the GraphQL screen's widgets once and keeps them in step with the workbench model's
 * draft. An edit in either editor, or a picked mode, is written to the draft; the model's changed
 * signal then leads to draftChanged, which compares the draft with the last key, refreshes what
 * differs and asks the derived task for an outcome. That outcome goes to present, which sets the
 * status line, tints, inline error, copied text and output page. The query page and the types
 * table stay for the view's life, while empty and failure pages are replaced with each outcome.
 */
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelStatusGlyph.h"
#include "Engines/Security/QelSecurityText.h"
#include "ScreenKit/QelRoundedFill.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelLineTokenizer.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTableColumn.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/ParallelPieces.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedLayout>

#include <algorithm>

namespace DesktopWorkspace {

namespace {

using namespace QelGraphQLDocument;

constexpr ToolKind tool = ToolKind::graphql;
// More of the variables placeholder than the editor's few lines show in the widest window.
constexpr qsizetype visiblePlaceholder = 4'000;
constexpr qsizetype shownWarnings = 200;

// The label is made without a parent: the layout it is added to gives it one, and that parent
// deletes it.
QLabel *sectionTitle(const QString &text)
{
    auto *title = new QLabel(text);
    title->setFont(DesignSystem::CraftelFont::system(11.5, QFont::DemiBold));
    title->setStyleSheet(qelColourStyle(Qel::mutedText));
    return title;
}

// Compares the reader's kind text exactly, case included; a kind that is not listed gets the gray
// badge.
QelBadge::Kind badgeKind(const QString &kind)
{
    if (kind == u"ROOT")
        return QelBadge::Kind::ok;
    if (kind == u"ENUM")
        return QelBadge::Kind::warn;
    if (kind == u"TYPE" || kind == u"INTERFACE")
        return QelBadge::Kind::info;
    return QelBadge::Kind::gray;
}

// The types table reads the schema's rows where they are: a large schema has hundreds of
// thousands, too many to copy into table rows while the screen waits.
QelTableRowSource typeRowSource(const QList<TypeRow> &rows)
{
    // Each function captures the list by value, which shares its storage instead of copying the
    // rows, so the table can go on reading them whatever happens to the outcome they came from.
    return {[rows] { return int(rows.size()); }, [](int row) { return row; },
            [rows](int row, int column, bool) {
                const TypeRow &type = rows.at(row);
                QelTableText cell;
                if (column == 0) {
                    cell.text = type.name;
                    cell.font = DesignSystem::CraftelFont::monospaced(12);
                } else if (column == 1) {
                    cell.text = type.kind;
                    cell.badge = badgeKind(type.kind);
                } else {
                    // Each column after the first two is taken as Fields. This fits the three
                    // columns declared in the constructor; a fourth one would show the fields text
                    // again.
                    cell.text = type.fields;
                    cell.font = DesignSystem::CraftelFont::system(12.5);
                    cell.color = DesignSystem::CraftelColor::tertiaryText;
                }
                return cell;
            }};
}

QString placeholderFor(bool asSchema)
{
    return asSchema ? QStringLiteral("Paste GraphQL SDL or an introspection result…")
                    : QStringLiteral("Paste a GraphQL query…");
}

QString inputTitle(bool asSchema)
{
    return asSchema ? QStringLiteral("Schema") : QStringLiteral("Query");
}

} // namespace

QelGraphQLView::QelGraphQLView(QelWorkbenchModel &model, QWidget *parent)
    : QelToolScreen(QStringLiteral("graphql.page"), {1.0, 1.1}, parent)
    , m_model(model)
    , m_shownOutput(new QelShownOutput(model, ToolKind::graphql, this))
    , m_task([](const Key &key) { return QelGraphQLScreen::outcome(key.text, key.asSchema); },
             [this](QelGraphQLScreen::Outcome outcome) {
                 // Kept so that draftChanged can offer it to m_task.current as the reading to show
                 // while a newer one is still running.
                 m_cached = std::move(outcome);
                 // Below the threshold draftChanged presents what m_task.current returns, so
                 // presenting here is left to the larger texts. m_size belongs to the latest text,
                 // as draftChanged sets it before it asks the task.
                 if (m_size >= decltype(m_task)::threshold)
                     present(*m_cached);
             })
{
    InputSpec input;
    input.title = inputTitle(false);
    input.editor.placeholder = placeholderFor(false);
    input.editor.accessibilityIdentifier = QStringLiteral("graphql.input");
    input.largePreview = false;
    makeInput(input, [this](const QString &text) {
        // A text equal to the draft's is not written back, so filling the editor from the draft
        // cannot start another round of changes.
        if (text != m_model.draft(tool).text)
            m_model.setText(text, tool);
    });
    editor()->setHighlight([](const QString &text) { return QelLineTokenizer::graphql().highlights(text); });

    // The ids 0 and 1 are the values kept in the draft's mode, and draftChanged reads 1 as schema,
    // so they have to stay as they are.
    QelSegmented::Item query{0, QStringLiteral("Query")};
    query.icon = query.ribbonIcon = QStringLiteral("route");
    QelSegmented::Item schema{1, QStringLiteral("Schema")};
    schema.icon = schema.ribbonIcon = QStringLiteral("fact_check");
    m_mode = new QelSegmented({query, schema}, {0}, QelSegmented::Style::regular, [this](int id) { setMode(id); });
    m_mode->setObjectName(QStringLiteral("graphql.mode"));
    auto *outputHeader = new QelCardHeader(QString(), 9, new QelShellActionsSlot, m_mode);
    outputHeader->setRibbon(true);
    outputHeader->setHasShellSlot(true);
    auto *outputHost = new QWidget;
    m_outputStack = new QStackedLayout(outputHost);
    makeOutput(outputHeader, outputHost);

    m_queryContent = makeQueryContent();
    m_outputStack->addWidget(m_queryContent);
    m_types = new QelDataTable(QelTableColumn::columns(QStringLiteral("170px 90px 1fr"),
                                                       {QStringLiteral("Type"), QStringLiteral("Kind"), QStringLiteral("Fields")}),
                               30, true);
    m_types->setObjectName(QStringLiteral("graphql.types"));
    m_types->setSelectable(false);
    m_outputStack->addWidget(m_types);

    connect(&m_model, &QelModel::changed, this, &QelGraphQLView::draftChanged);
    // Fills the screen from a draft that may already hold text, so it comes after all widgets are
    // made. m_haveKey is still false here, which lets this first call through even when the draft
    // is empty.
    draftChanged();
}

// Stacks the summary, the variables editor, the warnings and the notes in one scrolling column,
// with a stretch that keeps them at the top. The warnings layout stays empty until showQuery fills
// it. draftChanged writes to the variables editor in schema mode too, so this has to run before
// the first draft is read.
QWidget *QelGraphQLView::makeQueryContent()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(0);
    m_summary = new QelKVList({}, 150, true);
    m_summary->setObjectName(QStringLiteral("graphql.summary"));
    layout->addWidget(m_summary);

    m_variablesSection = new QWidget;
    auto *section = new QVBoxLayout(m_variablesSection);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(0);
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 16, 16, 6);
    headerRow->addWidget(sectionTitle(QStringLiteral("Variables")));
    headerRow->addStretch(1);
    headerRow->addWidget(new QelBadge(QStringLiteral("JSON"), QelBadge::Kind::gray));
    section->addWidget(header);
    QelTextArea::Options options;
    options.horizontalInset = 12;
    options.verticalInset = 8;
    options.showsLineNumbers = false;
    options.accessibilityIdentifier = QStringLiteral("graphql.secondary");
    m_variables = new QelTextArea(options);
    m_variables->setHighlight([](const QString &text) { return toneRanges(text, QelCodeLine::Json{}); });
    // The template's lines are known once the editor has laid it out at its width.
    m_variables->placeholderLabel()->installEventFilter(this);
    auto *card = new QelPaneCard;
    card->setContent(m_variables);
    auto *ground = new QelRoundedFill(Qel::subtleFill, 8); // the variables editor's faint rounded ground
    auto *groundLayout = new QVBoxLayout(ground);
    groundLayout->setContentsMargins(0, 0, 0, 0);
    groundLayout->addWidget(card);
    auto *padded = new QWidget;
    auto *paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(16, 0, 16, 0);
    paddedLayout->addWidget(ground);
    section->addWidget(padded);
    layout->addWidget(m_variablesSection);
    connect(m_variables, &QelTextArea::textChanged, this, [this](const QString &text) {
        // As with the main input, only a differing text is written, so setText in draftChanged
        // does not lead back into the model.
        if (text != m_model.draft(tool).secondary)
            m_model.setField(tool, &QelWorkbenchDraft::secondary, text);
    });

    m_warnings = new QWidget;
    m_warningsLayout = new QVBoxLayout(m_warnings);
    m_warningsLayout->setContentsMargins(0, 0, 0, 0);
    m_warningsLayout->setSpacing(0);
    layout->addWidget(m_warnings);
    m_notes = new QLabel;
    m_notes->setFont(DesignSystem::CraftelFont::system(11.5));
    m_notes->setStyleSheet(qelColourStyle(Qel::mutedText));
    m_notes->setWordWrap(true);
    m_notes->setContentsMargins(16, 14, 16, 0);
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_notes);
    layout->addStretch(1);
    return qelVerticalScroll(column);
}

void QelGraphQLView::setMode(int mode)
{
    // Only the draft is written: the titles, the picker's selection and the new reading follow in
    // draftChanged, so a mode set from code takes the same path as a picked one.
    m_model.setField(tool, &QelWorkbenchDraft::mode, qint64(mode));
}

// The signal can also come when none of the three values used here has changed, so text, mode and
// variables are compared first. No difference ends the call, changed variables alone present the
// current outcome again, and a changed text or mode makes a new key and a new reading.
void QelGraphQLView::draftChanged()
{
    const QelWorkbenchDraft draft = m_model.draft(tool);
    const bool asSchema = draft.mode == 1;
    // Shared storage is recognised without looking at the characters, so an untouched draft of
    // megabytes costs nothing to compare. Until a first key exists no text counts as the same, not
    // even an empty one.
    const bool sameText = m_haveKey && (draft.text.isSharedWith(m_key.text) || draft.text == m_key.text);
    const bool modeChanged = !m_haveKey || asSchema != m_key.asSchema;
    if (sameText && !modeChanged && draft.secondary == m_secondary)
        return;
    if (!sameText) {
        // The size depends on the text alone, so a mode switch keeps the earlier figure.
        m_size = decltype(m_task)::thresholdBytes(draft.text);
        showInput(draft.text);
    }
    if (modeChanged) {
        setInputTitle(inputTitle(asSchema));
        editor()->setPlaceholder(placeholderFor(asSchema));
        m_mode->setSelected({asSchema ? 1 : 0});
    }
    // Set before present is called, because showQuery takes the variables text for its warnings,
    // the section's visibility and the editor's height from this member.
    m_secondary = draft.secondary;
    if (m_variables->text() != draft.secondary)
        m_variables->setText(draft.secondary);
    if (sameText && !modeChanged) {
        // present takes its argument by value, so the copy is made before m_shown is replaced.
        present(m_shown); // only the variables changed: the document is not read again
        return;
    }
    // Stored before present, which takes the mode for its messages and the text for the
    // deprecation check from m_key, not from the outcome.
    m_key = Key{draft.text, asSchema};
    m_haveKey = true;
    // For a large text this can be the last finished outcome, or Empty when none has finished yet;
    // the task's callback presents the new one when it is ready.
    present(m_task.current(m_key, m_size, m_cached, QelGraphQLScreen::Empty{}));
}

void QelGraphQLView::present(QelGraphQLScreen::Outcome next)
{
    QelGraphQLScreen::Outcome replaced = std::exchange(m_shown, std::move(next));
    const QelGraphQLScreen::Outcome &outcome = m_shown;
    // Runs on leaving the function, whichever branch was taken, and before replaced itself is
    // destroyed, as the guard is declared after it. Freeing the rows of a large schema would hold
    // up the main thread, so they are handed to the background; other outcomes are freed here.
    const auto releaseReplaced = qScopeGuard([&] {
        if (std::holds_alternative<QList<TypeRow>>(replaced))
            HostPlatform::releaseInBackground(std::move(replaced));
    });
    // The row source holds its own share of the rows. It is dropped once the outcome is no longer
    // a list of types, or the hidden table would keep the whole schema in memory.
    if (!std::holds_alternative<QList<TypeRow>>(outcome) && m_types->hasRowSource())
        m_types->setRowSource({});
    QelGraphQLScreen::Status line = QelGraphQLScreen::statusLine(outcome);
    // The rows carry no deprecation mark, so the schema text itself is searched, and only when
    // types are on show.
    if (std::holds_alternative<QList<TypeRow>>(outcome) && QelGraphQLScreen::marksDeprecation(m_key.text))
        line.facts.append(QStringLiteral("deprecations not marked"));
    status()->setStatus(line.text, line.color, line.facts);

    const auto *failure = std::get_if<Failure>(&outcome);
    QelLineTints tints;
    if (failure)
        tints.insert(int(failure->line - 1), QelLineTint::error);
    applyLineTints(tints, *editor()->textView());
    showInlineError(failure ? std::optional(QelGraphQLScreen::inlineErrorText(*failure)) : std::nullopt);

    const bool asSchema = m_key.asSchema;
    if (const auto *summary = std::get_if<Summary>(&outcome)) {
        showQuery(*summary);
        showOutput(m_queryContent);
    } else if (const auto *rows = std::get_if<QList<TypeRow>>(&outcome)) {
        m_types->setRowSource(typeRowSource(*rows));
        showOutput(m_types);
        // The report is a tab-separated table under a heading line: a row named User of kind TYPE
        // becomes User, a tab, TYPE, a tab and its fields text.
        QStringList shown{QStringLiteral("Type\tKind\tFields")};
        for (const TypeRow &row : *rows)
            shown.append(row.name + u'\t' + row.kind + u'\t' + row.fields);
        m_shownOutput->report(shown.join(u'\n'));
    } else if (failure) {
        // The empty text replaces the report of the outcome shown before, which would otherwise
        // still be there to copy.
        m_shownOutput->report(QString());
        showOutput(QelEmptyState::failure(asSchema ? QStringLiteral("Schema has a syntax error")
                                                   : QStringLiteral("Query has a syntax error"),
                                          QStringLiteral("Fix line %1 to inspect it.").arg(failure->line),
                                          QStringLiteral("error")));
    } else {
        m_shownOutput->report(QString());
        showOutput(asSchema ? new QelEmptyState(QStringLiteral("graphql"), QStringLiteral("Paste a GraphQL schema"),
                                                QStringLiteral("SDL type definitions or an introspection result."))
                            : new QelEmptyState(QStringLiteral("graphql"), QStringLiteral("Paste a GraphQL query"),
                                                QStringLiteral("Queries, mutations and fragments. Nothing is run or sent.")));
    }
}

// Brings content to the front of the stack. m_output is set only to a temporary page, so the
// delete cannot reach the query page or the types table. Deleting the old page also takes it out
// of the stack, and addWidget gives the new one its parent, so callers pass a fresh widget and
// keep no ownership.
void QelGraphQLView::showOutput(QWidget *content)
{
    if (m_output && m_output != content) {
        delete m_output;
        m_output = nullptr;
    }
    if (content != m_queryContent && content != m_types) {
        m_output = content;
        m_outputStack->addWidget(content);
    }
    m_outputStack->setCurrentWidget(content);
}

// Fills the query page and, alongside, collects the report in the same order: facts, warnings,
// notes.
void QelGraphQLView::showQuery(const Summary &summary)
{
    QStringList types;
    for (const Summary::Operation &operation : summary.operations)
        types.append(operation.type);
    // The types row lists each operation, but the name is the first one's alone. With no
    // operations at all, or an unnamed first one, the row reads Anonymous.
    const std::optional<QString> name = summary.operations.isEmpty() ? std::nullopt : summary.operations.first().name;
    const QString variables = QelGraphQLScreen::variablesText(summary);
    // Serves both the summary rows and the report, so the two cannot differ. The rows below pick
    // facts by index, so their order matters.
    const QList<std::pair<QString, QString>> facts{
        {QStringLiteral("Operation"), types.join(u", ")},
        {QStringLiteral("Name"), name.value_or(QStringLiteral("Anonymous"))},
        {QStringLiteral("Variables"), variables},
        {QStringLiteral("Fields"), QString::number(summary.fields)},
        {QStringLiteral("Depth"), QString::number(summary.depth)},
        {QStringLiteral("Estimated cost"), QString::number(summary.cost)},
    };
    // Anonymous and None are muted because they stand for a missing value; nullopt leaves the
    // value's colour to the row.
    m_summary->setItems({
        QelKV::row(facts[0].first, facts[0].second),
        QelKV::row(facts[1].first, facts[1].second, false, name ? std::nullopt : std::optional(Qel::mutedText)),
        QelKV::row(facts[2].first, facts[2].second, false, summary.variables.isEmpty() ? std::optional(Qel::mutedText) : std::nullopt),
        QelKV::row(facts[3].first, facts[3].second),
        QelKV::row(facts[4].first, facts[4].second),
        QelKV::row(facts[5].first, facts[5].second, false, Qel::caution),
    });
    QStringList shown;
    for (const auto &[key, value] : facts)
        shown.append(key + QStringLiteral(": ") + value);

    // Variables text already in the draft keeps the section visible even when the query declares
    // none, as the user could not reach it otherwise.
    m_variablesSection->setVisible(!summary.variables.isEmpty() || !m_secondary.isEmpty());
    // The editor is at most 120 points tall: a document of thousands of variables gives a
    // placeholder of megabytes, which laid out whole held the main thread for a tenth of a
    // second, so only what can show is handed over.
    m_variables->setPlaceholder(QelGraphQLScreen::variablesPlaceholder(summary).left(visiblePlaceholder));
    // Comes after setPlaceholder, since an empty editor takes its height from the placeholder. The
    // event filter alone would miss a new placeholder that leaves the label's size as it was.
    fitVariablesEditor();

    // takeAt hands over the layout item, which does not own its widget, so both are deleted.
    // Without this the previous warnings would stay above the new ones.
    while (QLayoutItem *item = m_warningsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList warnings = summary.warnings + QelGraphQLScreen::variableWarnings(summary, m_secondary);
    for (const QString &warning : warnings)
        shown.append(QStringLiteral("Warning: ") + warning);
    const QStringList notes = QelGraphQLScreen::notes(summary);
    shown.append(notes);
    m_shownOutput->report(shown.join(u'\n'));
    if (!warnings.isEmpty())
        showWarnings(warnings);
    m_notes->setText(notes.join(u'\n'));
}

// The template an empty box shows is what a user types in after it: the box grows to show it
// whole, as far as it grows for lines of text, and a template longer still is a hover away.
void QelGraphQLView::fitVariablesEditor()
{
    int height = QelGraphQLScreen::variablesEditorHeight(m_secondary);
    bool cut = false;
    if (m_variables->isPlaceholderShown()) {
        const QLabel *label = m_variables->placeholderLabel();
        // The label's y is the gap above it, counted twice to leave the same gap below: a text 50
        // points high at y 8 needs 66.
        const int needed = label->heightForWidth(label->width()) + 2 * label->y();
        cut = needed > QelGraphQLScreen::variablesEditorMaxHeight;
        // The height for typed lines is the lower bound. With a bound of 40, a need of 66 stays
        // 66, while a need of 166 becomes 120 and counts as cut, which puts the placeholder in the
        // tooltip.
        height = std::clamp(needed, height, QelGraphQLScreen::variablesEditorMaxHeight);
    }
    m_variables->setToolTip(cut ? m_variables->placeholder() : QString());
    m_variables->setFixedHeight(height);
}

bool QelGraphQLView::eventFilter(QObject *watched, QEvent *event)
{
    // A wrapped label's height follows from its width, so a resize calls for a new fit. The fit
    // measures by width and not by the present height, so a resize it causes itself leads to the
    // same figure at the same width. The event is still passed on.
    if (watched == m_variables->placeholderLabel() && event->type() == QEvent::Resize)
        fitVariablesEditor();
    return QelToolScreen::eventFilter(watched, event);
}

// Only appends to the layout, so showQuery empties it first, and calls this only with at least one
// warning, as the title is added regardless.
void QelGraphQLView::showWarnings(const QStringList &warnings)
{
    auto *title = new QWidget;
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(16, 16, 16, 4);
    titleRow->addWidget(sectionTitle(QStringLiteral("Warnings")));
    m_warningsLayout->addWidget(title);
    // A row of widgets per warning: a document of thousands of operations has as many
    // warnings, whose rows held the main thread for seconds and overran its stack. The
    // first ones are shown and Copy Output keeps them all.
    for (const QString &warning : warnings.mid(0, shownWarnings)) {
        auto *row = new QWidget;
        // A minimum and not a fixed height, so that a long warning can wrap onto more lines.
        row->setMinimumHeight(26);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(16, 0, 16, 0);
        line->setSpacing(8);
        line->addWidget(new DesignSystem::CraftelStatusGlyph(DesignSystem::CraftelStatusGlyph::Kind::warning, 15));
        auto *text = new QLabel(warning);
        text->setFont(DesignSystem::CraftelFont::system(12.5));
        text->setStyleSheet(qelColourStyle(Qel::primaryText));
        text->setWordWrap(true);
        line->addWidget(text, 1);
        m_warningsLayout->addWidget(row);
    }
    // With 350 warnings, 200 rows are followed by a line saying so; with exactly 200 nothing is
    // left out and the line is not added.
    if (warnings.size() > shownWarnings) {
        auto *more = new QLabel(QStringLiteral("Showing the first %1 of %2 warnings.")
                                    .arg(groupedIntegerText(shownWarnings), groupedIntegerText(warnings.size())));
        more->setFont(DesignSystem::CraftelFont::system(12));
        more->setStyleSheet(qelColourStyle(Qel::mutedText));
        more->setContentsMargins(16, 6, 16, 0);
        m_warningsLayout->addWidget(more);
    }
}

} // namespace DesktopWorkspace
