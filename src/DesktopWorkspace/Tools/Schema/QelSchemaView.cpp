/*
 * Runs the JSON Schema page: the data and schema editors, the draft menu, the Generate button and
 * the verdict in all its places. The workbench model holds the draft. Edits and menu choices are
 * written to it, and its changed signal leads to draftChanged, which compares the draft with the
 * last key and refreshes what differs. Below the task's threshold the input is validated on the
 * spot; from there on the last delivered verdict stays up until the task brings the new one. Both
 * ways end in present, which sets the status, tints, error rows and results together.
 */
#include "DesktopWorkspace/Tools/Schema/QelSchemaView.h"

#include "DesignSystem/CraftelColor.h"
#include "Engines/JSON/QelSchemaValidator.h"
#include "Engines/JSON/QelTypeGenerator.h"
#include "ScreenKit/QelBarTextButton.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelRevealLine.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelTryList.h"
#include "DesktopWorkspace/Tools/Schema/QelSchemaResults.h"
#include "DesktopWorkspace/Tools/Schema/QelSchemaScreen.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

// The inputs' UTF-8 size as far as the background threshold needs it: UTF-8 takes one to
// three bytes per UTF-16 unit, so only inputs near the threshold are counted, and a large
// one costs the main thread no pass over its text.
qsizetype thresholdSize(const QelSchemaTool::Input &input)
{
    constexpr qsizetype threshold = QelDerivedTask<QelSchemaTool::Input, QelSchemaTool::Result>::threshold;
    const qsizetype units = input.data.size() + input.schema.size();
    // Were the threshold 30,000, then 50,000 units would surely reach it and 9,000 units, at most
    // 27,000 bytes, surely not, so the unit count is returned. 20,000 units could fall on either
    // side and are counted. The result is thus good for comparing with the threshold, not as an
    // exact size.
    if (units >= threshold || 3 * units < threshold)
        return units;
    return HostPlatform::Text::utf8Length(input.data) + HostPlatform::Text::utf8Length(input.schema);
}

constexpr ToolKind tool = ToolKind::jsonSchema;
// Names under which the draft stores the two switches. A flag that was never set reads as true for
// formats and false for stop; inputOf and rebuildMenu both spell out these defaults, and if they
// differed, the menu would show something other than what is validated.
const QString formatsFlag = QStringLiteral("schema.formats");
const QString stopFlag = QStringLiteral("schema.stop");

// The key of a validation: two drafts with equal inputs have the same verdict. The draft choice is
// clamped here and in rebuildMenu, so a stored number outside the range affects both alike.
QelSchemaTool::Input inputOf(const QelWorkbenchDraft &draft)
{
    return {draft.text, draft.secondary, QelSchemaValidator::clampDraft(draft.choice), draft.flags.value(formatsFlag, true),
            draft.flags.value(stopFlag, false)};
}

QelTextArea::Options jsonOptions(const QString &placeholder, const QString &identifier)
{
    QelTextArea::Options options;
    options.placeholder = placeholder;
    options.accessibilityIdentifier = identifier;
    return options;
}

// Colours JSON up to 200,000 characters of `whole`, the text the editor stands for: an editor
// previewing a long text's start stays plain too.
QelTextArea *highlightJSON(QelTextArea *editor, std::function<qsizetype(const QString &)> whole)
{
    // Exactly 200,000 characters are still coloured; one more gives an empty list. The length
    // comes from the callback because the text handed in may be only the start of a long one.
    editor->setHighlight([whole = std::move(whole)](const QString &text) {
        return whole(text) > 200'000 ? QList<QelHighlight>() : toneRanges(text, QelCodeLine::Json{});
    });
    return editor;
}

QelLineTints errorTint(const std::optional<QelSourceError> &error)
{
    QelLineTints tints;
    if (error)
        tints.insert(error->line - 1, QelLineTint::error);
    return tints;
}

std::optional<QString> inlineText(const std::optional<QelSourceError> &error)
{
    if (!error)
        return std::nullopt;
    return QStringLiteral("Line ") + QString::number(error->line) + QStringLiteral(": ") + error->message;
}

} // namespace

QelSchemaView::QelSchemaView(QelWorkbenchModel &model, QWidget *parent)
    : QelToolScreen(QStringLiteral("jsonSchema.page"), {1.0, 1.1}, parent)
    , m_model(model)
    , m_shownOutput(new QelShownOutput(model, ToolKind::jsonSchema, this))
    , m_task([](const QelSchemaTool::Input &key) { return QelSchemaTool::run(key); },
             [this](QelSchemaTool::Result result) {
                 // The verdict is kept for any size but shown only for a large input, since
                 // draftChanged has already shown a small one. With the data emptied in the
                 // meantime nothing is shown, and a late verdict doesn't come back onto a cleared
                 // page.
                 m_cached = std::move(result);
                 m_cachedCurrent = true;
                 if (m_total >= decltype(m_task)::threshold && !m_key.data.isEmpty())
                     present(m_cached);
             })
{
    InputSpec input;
    input.title = QStringLiteral("Data");
    input.editor = jsonOptions(QStringLiteral("Paste JSON data\u2026"), QStringLiteral("jsonSchema.input"));
    highlightJSON(makeInput(input,
                            [this](const QString &text) {
                                // Text the model already holds isn't written again, so filling the
                                // editor from the model doesn't send the same text back to it.
                                if (text != m_model.draft(tool).text)
                                    m_model.setText(text, tool);
                            }),
                  [this](const QString &) { return m_model.draft(tool).text.size(); });

    // Schema card: the draft menu and Generate in its header.
    auto *leading = new QWidget;
    auto *leadingLayout = new QHBoxLayout(leading);
    leadingLayout->setContentsMargins(0, 0, 0, 0);
    leadingLayout->setSpacing(6);
    leadingLayout->addWidget(new QelBarLabel(QStringLiteral("Schema")));
    // The title is a first value only; rebuildMenu puts in the one for the stored draft before the
    // constructor ends.
    m_chip = new QelPopupChip(QelSchemaTool::draftTitle(0), QStringLiteral("description"), false);
    m_chip->setObjectName(QStringLiteral("jsonSchema.draft"));
    leadingLayout->addWidget(m_chip);
    // The button sits in a host of its own, so setGenerateButton can replace it without rebuilding
    // the header.
    m_generateHost = new QWidget;
    auto *generateLayout = new QHBoxLayout(m_generateHost);
    generateLayout->setContentsMargins(0, 0, 0, 0);
    auto *schemaHeader = new QelCardHeader(QString(), 9, m_generateHost, leading);
    schemaHeader->setRibbon(true);
    // Page 0 is the empty state and page 1 the schema editor; draftChanged switches between them
    // by these indexes.
    m_schemaBody = new QStackedWidget;
    m_schemaBody->addWidget(new QelEmptyState(QStringLiteral("schema"), QStringLiteral("Paste data and a schema"),
                                              QStringLiteral("Or generate a schema from your data.")));
    m_schema = highlightJSON(new QelTextArea(jsonOptions(QStringLiteral("Paste a JSON Schema, or Generate one from the data\u2026"),
                                                         QStringLiteral("jsonSchema.secondary"))),
                             [](const QString &text) { return text.size(); });
    auto *schemaHost = new QWidget;
    // The editor takes all the stretch, and present adds the schema's error row below it.
    m_schemaColumn = new QVBoxLayout(schemaHost);
    m_schemaColumn->setContentsMargins(0, 0, 0, 0);
    m_schemaColumn->setSpacing(0);
    m_schemaColumn->addWidget(m_schema, 1);
    m_schemaBody->addWidget(schemaHost);
    makeOutput(schemaHeader, m_schemaBody);
    connect(m_schema, &QelTextArea::textChanged, this, [this](const QString &text) {
        if (text != m_model.draft(tool).secondary)
            m_model.setField(tool, &QelWorkbenchDraft::secondary, text);
    });

    // Findings point into the data, so the jump goes to the data editor, found by the identifier
    // it was given above. The two strings have to stay the same.
    m_results = new QelSchemaResults([](int line) { revealLine(line, QStringLiteral("jsonSchema.input")); });
    m_results->hide();
    addBelowCards(m_results);

    setGenerateButton();
    rebuildMenu();
    connect(&m_model, &QelModel::changed, this, &QelSchemaView::draftChanged);
    // No key is held yet, so this first call runs in full, even when the draft is empty.
    draftChanged();
}

// Hands the current key to the task again whenever the page comes into view; the constructor has
// already set that key through draftChanged.
void QelSchemaView::showEvent(QShowEvent *event)
{
    QelToolScreen::showEvent(event);
    m_task.setKey(m_key, m_total);
}

// Compares the text rather than keeping a flag: one edited character ends the generated state, and
// undoing the edit brings it back. It reads m_key, so the key must be up to date before this is
// asked.
bool QelSchemaView::isGenerated() const
{
    return m_generated && *m_generated == m_key.schema;
}

void QelSchemaView::setGenerateButton()
{
    const bool generated = isGenerated();
    // The title is given when the button is made, so a change of state needs a new button. As long
    // as the state stays the same, the present one is kept.
    if (m_generate && m_generate->isOn() == generated)
        return;
    delete m_generate;
    m_generate = new QelBarTextButton(QStringLiteral("auto_awesome"),
                                      generated ? QStringLiteral("Generate from Data") : QStringLiteral("Generate"),
                                      QStringLiteral("Generate"));
    m_generate->setObjectName(QStringLiteral("jsonSchema.generate"));
    m_generate->setOn(generated);
    connect(m_generate, &QAbstractButton::clicked, this, &QelSchemaView::generate);
    m_generateHost->layout()->addWidget(m_generate);
}

// Fills the menu from the model's draft. The actions only write to the model; the check marks and
// the chip's title change when the model reports back and draftChanged calls this again.
void QelSchemaView::rebuildMenu()
{
    QMenu *menu = m_chip->menu();
    menu->clear();
    const QelWorkbenchDraft draft = m_model.draft(tool);
    const int chosen = QelSchemaValidator::clampDraft(draft.choice);
    menu->addSection(QStringLiteral("Draft"));
    const QStringList &labels = QelSchemaTool::draftLabels();
    for (int i = 0; i < labels.size(); ++i) {
        QAction *action = menu->addAction(labels.at(i));
        action->setCheckable(true);
        action->setChecked(i == chosen);
        connect(action, &QAction::triggered, this, [this, i] { m_model.setField(tool, &QelWorkbenchDraft::choice, i); });
    }
    menu->addSeparator();
    QAction *formats = menu->addAction(QStringLiteral("Validate formats"));
    formats->setCheckable(true);
    formats->setChecked(draft.flags.value(formatsFlag, true));
    connect(formats, &QAction::triggered, this, [this] { m_model.toggleFlag(tool, formatsFlag, true); });
    QAction *stop = menu->addAction(QStringLiteral("Stop at first error"));
    stop->setCheckable(true);
    stop->setChecked(draft.flags.value(stopFlag, false));
    connect(stop, &QAction::triggered, this, [this] { m_model.toggleFlag(tool, stopFlag, false); });
    m_chip->setTitle(QelSchemaTool::draftTitle(chosen));
}

// Data that doesn't parse leaves the schema and the draft as they are.
void QelSchemaView::generate()
{
    const auto value = QelJSON::parse(m_model.draft(tool).text);
    if (!value)
        return;
    const QString text = QelTypeGenerator::jsonSchema(*value).toJSONText(QStringView(u"  "));
    // Remembered before the draft is set, because draftChanged compares the new schema with it to
    // tell that it was generated.
    m_generated = text;
    // The schema and the draft choice go into the model in one step, so no validation sees the new
    // schema under the old choice.
    QelWorkbenchDraft draft = m_model.draft(tool);
    draft.secondary = text;
    draft.choice = 0;
    m_model.setDraft(draft, tool);
}

void QelSchemaView::draftChanged()
{
    const QelWorkbenchDraft draft = m_model.draft(tool);
    const QelSchemaTool::Input key = inputOf(draft);
    // The model's signal also comes for changes that don't touch this key; without this return
    // each of them would validate again and rebuild the results.
    if (m_haveKey && key == m_key && m_chip->title() == QelSchemaTool::draftTitle(key.draft))
        return;
    // Strings that share one buffer are equal without a look at their characters, which spares a
    // long text the comparison when only the schema or an option changed.
    const bool sameData = m_haveKey && (key.data.isSharedWith(m_key.data) || key.data == m_key.data);
    const bool sameSchema = m_haveKey && key.schema == m_key.schema;
    // Set before the button, the task and present, which all work from m_key.
    m_key = key;
    m_haveKey = true;
    m_total = thresholdSize(key);
    if (!sameData)
        showInput(key.data);
    // After typing, the editor already holds this text and isn't set again.
    if (!sameSchema && m_schema->text() != key.schema)
        m_schema->setText(key.schema);
    m_schemaBody->setCurrentIndex(key.data.isEmpty() && key.schema.isEmpty() ? 0 : 1);
    rebuildMenu();
    setGenerateButton();
    m_task.setKey(m_key, m_total);
    m_cachedCurrent = false;
    // Empty data has no verdict, even beside a schema. A small input is validated here and shown
    // at once; a large one keeps the last delivered verdict on screen, so the main thread doesn't
    // wait.
    if (key.data.isEmpty())
        present(std::nullopt);
    else if (m_total < decltype(m_task)::threshold)
        present(QelSchemaTool::run(m_key));
    else
        present(m_cached);
}

// Brings every part of the page in line with one verdict; no result clears the status, the tints,
// the error rows and the results region.
void QelSchemaView::present(const std::optional<QelSchemaTool::Result> &result)
{
    m_shown = result;
    const bool generated = isGenerated();
    std::optional<int> required;
    // Only a generated schema gets its required keys counted, which takes another parse of its
    // text. If the parse fails, the count stays empty and the status falls back to the ordinary
    // wording.
    if (generated && result)
        if (const auto schema = QelJSON::parse(m_key.schema))
            required = QelSchemaTool::requiredKeyCount(*schema);
    // The local variable hides the inherited function of the same name, hence the qualified calls
    // below.
    const auto status = QelSchemaScreen::status(result, generated, required, QelSchemaTool::draftTitle(m_key.draft));
    QelToolScreen::status()->setCanFixInput(status.canFixInput);
    QelToolScreen::status()->setStatus(status.text, status.color, status.facts, status.tone);

    // Starts with the line of a parse error, if there is one, and adds the line of each finding
    // that has one, again counted from 0.
    QelLineTints dataTints = errorTint(result ? result->dataError : std::nullopt);
    if (result)
        for (const QelSchemaTool::Row &row : result->rows)
            if (row.line)
                dataTints.insert(*row.line - 1, QelLineTint::error);
    applyLineTints(dataTints, *editor()->textView());
    applyLineTints(errorTint(result ? result->schemaError : std::nullopt), *m_schema->textView());
    showInlineError(inlineText(result ? result->dataError : std::nullopt));
    // The old row goes first, so two errors never stand under the schema. Without an error the new
    // row is null and nothing is added.
    delete m_schemaErrorRow;
    m_schemaErrorRow = inlineErrorRow(inlineText(result ? result->schemaError : std::nullopt));
    if (m_schemaErrorRow)
        m_schemaColumn->addWidget(m_schemaErrorRow);

    // The region is hidden without a verdict; its old content stays in place until the next
    // present replaces it.
    m_results->setVisible(result.has_value());
    if (result)
        m_results->present(*result, generated);
    // What Copy Output takes: the verdict, then each error by path, then the warnings.
    QStringList shown;
    // A result that wasn't evaluated leaves the list empty, and the reported output is then an
    // empty text.
    if (result && result->isEvaluated()) {
        shown.append(status.text);
        for (const QelSchemaTool::Row &row : result->rows)
            shown.append(row.path + QStringLiteral(": ") + row.message);
        shown.append(result->warnings);
    }
    // Save Output waits while a large input's verdict is still the one before.
    m_shownOutput->report(shown.join(u'\n'), m_key.data.isEmpty() || m_total < decltype(m_task)::threshold || m_cachedCurrent);
}

} // namespace DesktopWorkspace
