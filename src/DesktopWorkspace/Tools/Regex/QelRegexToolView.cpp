/*
 * Builds the regex page and keeps it in step with the model. Edits in the fields, the editor and
 * the tab picker call model setters; the model's changed() then runs refresh(), which updates the
 * status, fields and count and ends in rebuildOutput(). That method compares the wanted content,
 * the completed revision, the working state and the pattern with what it last built, then leaves
 * the output card alone, updates it in place or replaces its widget. The static helpers decide
 * what is shown from the model alone, so they need no view.
 */
#include "DesktopWorkspace/Tools/Regex/QelRegexToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLayoutProbe.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTableColumn.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelToolPage.h"
#include "ScreenKit/QelTxQueryTools.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelDynamicColor;

QLabel *slash()
{
    auto *label = new QLabel(u"/"_s);
    label->setFont(DesignSystem::CraftelFont::monospaced(15));
    label->setStyleSheet(qelColourStyle(Qel::mutedText));
    return label;
}

// A row of the Explain tab: the token beside its meaning over a soft divider.
class ExplainRow : public QWidget
{
public:
    ExplainRow(const QelRegexExplain::Row &row, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setMinimumHeight(30);
        // The token column is fixed at 150, the same width the token is shortened to below; the
        // meaning takes the remaining space.
        auto *grid = new QelGridRow({QelGridRow::Column::fixed(150), QelGridRow::Column::fraction(1)}, 12, true, this);
        auto *token = new QLabel;
        token->setFont(DesignSystem::CraftelFont::monospaced(12.5));
        token->setStyleSheet(u"color: #AD3DA4;"_s);
        token->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A long token loses its middle so that both ends stay readable, and the tooltip holds it
        // whole.
        token->setText(QFontMetrics(token->font()).elidedText(row.token, Qt::ElideMiddle, 150));
        token->setToolTip(row.token);
        auto *meaning = new QLabel(row.meaning);
        meaning->setFont(DesignSystem::CraftelFont::system(12.5));
        meaning->setStyleSheet(qelColourStyle(CraftelColor::primaryText));
        meaning->setWordWrap(true);
        meaning->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(token);
        grid->addWidget(meaning);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(DesignSystem::craftelOverlay(0.05f, 0.08f)));
    }
};

// The replacement row of the Replace tab: 44 points with a hairline along its bottom.
class ReplacementRow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(CraftelColor::hairline));
    }
};

QList<QelTableRow> tableRows(const QList<QelRegexModel::GroupRow> &rows)
{
    QList<QelTableRow> cells;
    // The row id travels with the cells because makeGroups() needs it to look up the model's row
    // when it colours a cell.
    for (const auto &row : rows)
        cells.append({row.id, {QString::asprintf("%lld", qlonglong(row.match)), row.group, row.value, row.position}});
    return cells;
}

QString explainText(const QList<QelRegexExplain::Row> &rows)
{
    QStringList lines;
    for (const auto &row : rows)
        lines.append(row.token + u'\t' + row.meaning);
    return lines.join(u'\n');
}

} // namespace

QelRegexToolView::QelRegexToolView(QelRegexModel &model, QWidget *parent)
    : QelToolScreen(u"regex.page"_s, {1.1, 1.0}, parent)
    , m_model(model)
{
    // The query bar: /pattern/flags, the match count and the output tools.
    auto *bar = new QelQueryBar(true);
    bar->addControl(slash());
    m_pattern = new QelQueryField(u"pattern"_s, QString(), 28);
    m_pattern->setObjectName(u"regex.pattern"_s);
    m_pattern->setMono(true);
    bar->addControl(m_pattern, 1);
    bar->addControl(slash());
    m_flags = new QelQueryField(u"flags"_s, QString(), 28);
    m_flags->setObjectName(u"regex.flags"_s);
    m_flags->setMono(true);
    m_flags->setFixedFieldWidth(50);
    QStringList help;
    for (const auto &choice : QelRegexModel::flagChoices())
        help.append(choice.letter + u' ' + choice.label);
    // Built from the same table that parses the flags, so the help can't list a letter the field
    // ignores. It reads "g Global · i Ignore case" and so on.
    m_flags->setToolTip(help.join(u" \u00b7 "_s));
    bar->addControl(m_flags);
    m_count = new QLabel;
    m_count->setObjectName(u"regex.count"_s);
    m_count->setFont(DesignSystem::CraftelFont::system(12, QFont::DemiBold));
    bar->addControl(m_count);
    bar->addControl(new QelTxQueryTools(false));
    connect(m_pattern, &QelQueryField::textEdited, this, [this](const QString &text) { m_model.setPattern(text); });
    connect(m_flags, &QelQueryField::textEdited, this, [this](const QString &text) {
        // The typed text is reduced to known flags and written back in table order, so "MGx"
        // becomes "gm". The write-back is needed here because typing only an unknown letter leaves
        // the flags equal, and the model's update then announces no change.
        m_model.setFlags(flagsFromText(text));
        m_flags->setText(m_model.flagLetters());
    });
    addBarAboveCards(bar);

    // The input card: the test text with the matches highlighted.
    InputSpec input;
    input.title = u"Test text"_s;
    input.editor.placeholder = u"Text to test against\u2026"_s;
    input.editor.accessibilityIdentifier = u"regex.text"_s;
    input.largePreview = false;
    makeInput(input, [this](const QString &text) {
        // The sharing test is a cheap way to spot the model's own text coming back, before the two
        // are compared by content. The guard matters because setText() schedules an evaluation
        // even for an equal value.
        if (!text.isSharedWith(m_model.text()) && text != m_model.text())
            m_model.setText(text);
    });
    editor()->setObjectName(u"regex.text"_s);
    // The callback ignores the text it is given and reads the model's published matches, so the
    // editor has to be told to refresh when a new result arrives; rebuildOutput() does that.
    editor()->setHighlight([this](const QString &) { return m_model.highlights(); });

    // The output card: the tab picker over the tab's content.
    m_tabs = new QelSegmented(
        QList<QelSegmented::Item>{{0, u"Groups"_s, {}, {}, {}, {}, {}, false, u"data_object"_s, {}},
                                  {1, u"Replace"_s, {}, {}, {}, {}, {}, false, u"find_replace"_s, {}},
                                  {2, u"Explain"_s, {}, {}, {}, {}, {}, false, u"help"_s, {}}},
        {m_model.tab()}, QelSegmented::Style::regular, [this](int tab) {
            if (tab != m_model.tab())
                m_model.setTab(tab);
        });
    m_tabs->setObjectName(u"regex.tab"_s);
    auto *outputHeader = new QelCardHeader(QString(), 9, new QelShellActionsSlot, m_tabs);
    outputHeader->setRibbon(true);
    outputHeader->setHasShellSlot(true);
    auto *outputBody = new QWidget;
    m_outputHost = new QVBoxLayout(outputBody);
    m_outputHost->setContentsMargins(0, 0, 0, 0);
    m_outputHost->setSpacing(0);
    // Holds the plain text behind paneValue(). It belongs to the output body rather than to a
    // tab's widget, so it outlives each rebuild of the output.
    m_value = new QelTxPaneValue(QString(), outputBody);
    makeOutput(outputHeader, outputBody);

    // Behind the page: marks the first layout after each publication in a trace.
    auto *probe = new QelLayoutProbe(this);
    probe->follow(&m_model.work());
    probe->lower();

    connect(&m_model, &QelModel::changed, this, &QelRegexToolView::refresh);
    // The first fill must come last, since refresh() uses the fields, the count, the tabs, the
    // output layout and the pane value, most of which have no value until they are created above.
    refresh();
}

QelRegexToolView::~QelRegexToolView()
{
    // Leaving the tool drops an evaluation in flight; the next showing starts it over.
    m_model.work().cancel();
}

QelRegexModel::Flags QelRegexToolView::flagsFromText(const QString &text)
{
    const QString typed = text.toLower();
    QelRegexModel::Flags flags;
    // Every known flag gets an entry, on or off, so the map has the same keys as the model's
    // initial one. With missing keys, two equal settings would compare as different. Letters
    // outside the table are dropped.
    for (const auto &choice : QelRegexModel::flagChoices())
        flags.insert(choice.letter, typed.contains(choice.letter));
    return flags;
}

QString QelRegexToolView::matchCountText(const QelRegexModel &model)
{
    // Checked first so that a malformed pattern reads "Error", while a run that was stopped has an
    // error but no diagnosis and shows nothing here.
    if (model.diagnosis())
        return u"Error"_s;
    if (model.pattern().isEmpty() || model.result().error)
        return {};
    const QelJSRegex::Result &result = model.result();
    const qsizetype count = result.count;
    if (count == 0)
        return u"No match"_s;
    // The text's own count, "+" when time ran out before the end; the status line says how
    // many of them are listed.
    return QLocale().toString(count) + (result.counted ? QString() : u"+"_s) + (count == 1 ? u" match"_s : u" matches"_s);
}

QelRegexToolView::Content QelRegexToolView::content(const QelRegexModel &model)
{
    // The order decides which state wins. A malformed or empty pattern hides all three tabs.
    // Explain and Replace come before the stopped run, because the first needs only the pattern
    // and the second can fall back to the test text; so only the Groups tab shows tooSlow.
    if (model.diagnosis())
        return Content::diagnosis;
    if (model.pattern().isEmpty())
        return Content::typePattern;
    if (model.tab() == 2)
        return Content::explain;
    if (model.tab() == 1)
        return Content::replace;
    if (model.result().error)
        return Content::tooSlow;
    return model.groupRows().isEmpty() ? Content::noMatches : Content::groups;
}

QString QelRegexToolView::paneValue() const
{
    return m_value->text();
}

void QelRegexToolView::showEvent(QShowEvent *event)
{
    QelToolScreen::showEvent(event);
    // Leaving the tool may have cancelled a run, and a fresh model may not have had one yet; work
    // that is already up to date is not submitted again.
    if (m_model.work().needsSubmission())
        m_model.scheduleEvaluate();
}

void QelRegexToolView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The output widgets take their colours when they are built, so clearing m_built forces new
    // ones under the new palette. Until the first build the flag is false, which also keeps an
    // early event during construction from reaching members that are not set yet.
    if (event->type() == QEvent::PaletteChange && m_built) {
        m_built = false;
        refresh();
    }
}

void QelRegexToolView::refresh()
{
    const QelRegexModel::Status line = m_model.status();
    status()->setStatus(line.text, CraftelColor::tertiaryText, line.facts, line.tone);
    // The fields are written only when they differ, so an edit that came from the field doesn't
    // set its text a second time.
    if (m_pattern->text() != m_model.pattern())
        m_pattern->setText(m_model.pattern());
    if (m_flags->text() != m_model.flagLetters())
        m_flags->setText(m_model.flagLetters());
    m_pattern->setError(m_model.diagnosis().has_value());
    const QString count = matchCountText(m_model);
    m_count->setText(count);
    m_count->setVisible(!count.isEmpty());
    // The colour is picked by comparing the wording that matchCountText() returns. If "Error" or
    // "No match" changes there, it must change here too, or the label turns to the success colour.
    m_count->setStyleSheet(qelColourStyle(count == u"Error" ? CraftelColor::dangerText
                                       : count == u"No match" ? Qel::mutedText
                                                              : CraftelColor::successText));
    // The editor's own edits come back here as the same shared text: no reload while typing.
    showInput(m_model.text());
    if (m_tabs->selected() != QSet<int>{m_model.tab()})
        m_tabs->setSelected({m_model.tab()});
    rebuildOutput();
}

void QelRegexToolView::rebuildOutput()
{
    const Content next = content(m_model);
    const quint64 revision = m_model.work().completedRevision();
    const bool working = m_model.work().isWorking();
    // The working state counts as well as the revision, so the start of a run is noticed before it
    // has published anything.
    const bool resultChanged = revision != m_builtRevision || working != m_builtWorking;
    const bool same = m_built && next == m_content;
    // Most contents depend on a published result, but the explanation is made from the pattern
    // itself, so a changed pattern must rebuild it without waiting for a run to finish.
    if (same && !resultChanged && (next != Content::explain || m_model.pattern() == m_builtPattern))
        return;
    if (resultChanged)
        editor()->refresh(); // the highlights follow the published result
    // These four can stay in place: two get new data below and two show fixed text. The others
    // have their text built in and must be made again. Keeping the Replace tab also matters while
    // its field is edited, because the field lives inside the output and would be deleted on each
    // keystroke.
    const bool keep = same && (next == Content::groups || next == Content::replace || next == Content::typePattern
                               || next == Content::noMatches);
    m_built = true;
    m_content = next;
    m_builtRevision = revision;
    m_builtWorking = working;
    m_builtPattern = m_model.pattern();

    if (keep && next == Content::groups) {
        const QList<QelRegexModel::GroupRow> rows = m_model.groupRows();
        // Only the rows are swapped; the cell builder set in makeGroups() stays, and it asks the
        // model afresh.
        if (auto *table = qobject_cast<QelDataTable *>(m_output))
            table->setRows(tableRows(rows));
        m_value->setText(QelRegexModel::groupRowsText(rows));
        return;
    }
    if (keep && next == Content::replace) {
        // The code view is found by type inside the tab. After an error there is no replaced text
        // to show, so the test text appears unchanged, just as makeReplace() does it.
        if (auto *code = m_output->findChild<QelCodeView *>())
            code->setLines(QelCodeLine::lines(m_model.result().error ? m_model.text() : m_model.result().replaced,
                                              QelCodeLine::Plain{QelTone::Ink}));
        return;
    }
    if (keep)
        return;

    QWidget *widget = nullptr;
    // The old field goes away with the old output below, so the pointer is cleared first;
    // makeReplace() sets it again when that tab is the one being built.
    m_replacement = nullptr;
    switch (next) {
    case Content::diagnosis: {
        // The value is present because content() chose this case from the same model state.
        const auto found = *m_model.diagnosis();
        // Both of these are shown under the general heading with the detail beneath; any other
        // finding keeps its own title.
        const bool general = found.title == u"Unclosed group" || found.title == u"Pattern has an error";
        widget = QelEmptyState::failure(general ? u"Pattern has an error"_s : found.title, found.detail, u"regex"_s);
        break;
    }
    case Content::typePattern:
        widget = new QelEmptyState(u"regex"_s, u"Type a pattern"_s,
                                   u"JavaScript syntax, with named groups and the g, i, m, s, u and y flags."_s);
        break;
    case Content::tooSlow:
        // The error is set here, since content() returns tooSlow only when the result has one.
        widget = QelEmptyState::failure(u"Pattern is too slow"_s, *m_model.result().error, u"regex"_s);
        break;
    case Content::noMatches:
        widget = new QelEmptyState(u"regex"_s, u"No matches"_s, u"Nothing in the test text matches this pattern."_s, {},
                                   false, new QWidget);
        break;
    case Content::groups:
        widget = makeGroups();
        break;
    case Content::replace:
        widget = makeReplace();
        break;
    case Content::explain:
        widget = makeExplain();
        break;
    }
    // makeGroups() and makeExplain() fill the pane value themselves. Everything else clears it, so
    // text from an earlier tab can't remain available for copying.
    if (next != Content::groups && next != Content::explain)
        m_value->setText(QString());
    // The first build has no old output, and deleting null does nothing. The replacement already
    // exists at this point, so m_output goes straight from one widget to the next.
    delete m_output;
    m_output = widget;
    m_outputHost->addWidget(widget, 1);
}

QWidget *QelRegexToolView::makeGroups()
{
    auto *table = new QelDataTable(QelTableColumn::columns(u"60px 90px 1fr 90px"_s, {u"Match"_s, u"Group"_s, u"Value"_s, u"Position"_s}),
                                   30, true);
    table->setObjectName(u"regex.groups"_s);
    const QList<QelRegexModel::GroupRow> rows = m_model.groupRows();
    // The builder is set once and outlives later setRows() calls, so it reads the model each time
    // instead of capturing rows from now.
    table->setCellBuilder([this](const QelTableRow &row, int column, bool) {
        static const CraftelDynamicColor colors[] = {Qel::mutedText, CraftelColor::tertiaryText, CraftelColor::primaryText,
                                                     Qel::mutedText};
        // Clamping keeps the colour index within the four columns.
        QelTableText cell{row.cells.value(column), true, colors[std::clamp(column, 0, 3)]};
        if (column == 2) {
            const auto rows = m_model.groupRows();
            // The id is an index into groupRows(). The bounds test covers a table still holding
            // more rows than the model's newest result; a group that took no part in the match is
            // drawn faint.
            if (row.id < rows.size() && rows.at(row.id).missing)
                cell.color = CraftelColor::faintText;
        }
        return cell;
    });
    table->setRows(tableRows(rows));
    m_value->setText(QelRegexModel::groupRowsText(rows));
    return table;
}

QWidget *QelRegexToolView::makeReplace()
{
    auto *tab = new QWidget;
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new ReplacementRow;
    row->setFixedHeight(44);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(12, 0, 12, 0);
    rowLayout->setSpacing(8);
    m_replacement = new QelQueryField(u"Replace with \u00b7 $1, $<name>, $&"_s, u"convert"_s, 28);
    m_replacement->setObjectName(u"regex.replacement"_s);
    m_replacement->setMono(true);
    // The stored replacement goes in before the edit signal is connected, so filling the field
    // can't be taken for an edit and start an evaluation.
    m_replacement->setText(m_model.replacement());
    connect(m_replacement, &QelQueryField::textEdited, this, [this](const QString &text) { m_model.setReplacement(text); });
    rowLayout->addWidget(m_replacement, 1);
    column->addWidget(row);
    // A failed or stopped run has nothing replaced, so the test text is shown as it is.
    const QString output = m_model.result().error ? m_model.text() : m_model.result().replaced;
    auto *code = new QelCodeView(QelCodeLine::lines(output, QelCodeLine::Plain{QelTone::Ink}), {}, true);
    code->setObjectName(u"regex.output"_s);
    column->addWidget(code, 1);
    return tab;
}

QWidget *QelRegexToolView::makeExplain()
{
    // Computed directly from the pattern with no evaluation, which is why rebuildOutput()
    // remembers the pattern it last built.
    const QList<QelRegexExplain::Row> rows = QelRegexExplain::explain(m_model.pattern());
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(16, 6, 16, 6);
    column->setSpacing(0);
    for (const auto &row : rows)
        column->addWidget(new ExplainRow(row));
    // Takes up the spare height, so a few rows stay together at the top.
    column->addStretch(1);
    m_value->setText(explainText(rows));
    auto *scroll = qelVerticalScroll(list);
    scroll->setObjectName(u"regex.explain"_s);
    return scroll;
}

} // namespace DesktopWorkspace
