/*
 * Builds the screen of one workbench tool, its input panes, controls and output card, and keeps it
 * in step with the model. An edit writes to the model's draft; the changed signal leads to
 * modelChanged, which updates the widgets that differ and restarts a short wait before the next
 * refresh. An output that differs from the one on screen makes showOutput rebuild the content,
 * while a change of the row filter alone replaces the table's rows in place. Where widget and
 * model both write a text, the two are compared first, which keeps them from echoing each other.
 */
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchView.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLabeledMenu.h"
#include "ScreenKit/QelMarkdown.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPanelToggle.h"
#include "ScreenKit/QelSearchField.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

constexpr int cellWidth = 170;
constexpr auto errorText = DesignSystem::CraftelColor::danger;           // #FF3B30 / #FF453A
constexpr auto secondaryText = DesignSystem::CraftelColor::tertiaryText; // #6E6E73 / #A1A1A8
constexpr auto addedRowFill = Qel::successFill;                          // #E4F8E7 / #1A3520
constexpr auto removedRowFill = Qel::errorFill;                          // #FFEBE8 / #47211E

// The output table: fixed 170-point columns, monospaced cells, rows striped or, in a git
// patch, filled by their first cell.
class RowsModel : public QAbstractTableModel
{
public:
    // The columns stay fixed for the model's life; an output with other columns gets a new model.
    RowsModel(ToolKind tool, QStringList columns, QObject *parent)
        : QAbstractTableModel(parent)
        , m_tool(tool)
        , m_columns(std::move(columns))
    {
    }

    void setRows(QList<QStringList> rows)
    {
        // Any row may be gone after a filter change, so the view is told to drop what it knows of
        // the old ones.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<QStringList> &rows() const { return m_rows; }

    // A valid parent would be a cell, and cells have no children here.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_columns.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row index has to lie within the rows. The cell is read more leniently: a row shorter
        // than the columns gives an empty text.
        const QStringList &row = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return row.value(index.column());
        case Qt::FontRole: {
            static const DesignSystem::ApplicationOwned<QFont> font(
                [] { return DesignSystem::CraftelFont::monospaced(11); });
            return font.get();
        }
        case Qt::BackgroundRole:
            // In a patch the first cell holds the line's sign. Removed rows are matched by the
            // minus sign U+2212; an ordinary hyphen does not match.
            if (m_tool == ToolKind::gitPatch && row.value(0) == u"+")
                return QColor(addedRowFill);
            if (m_tool == ToolKind::gitPatch && row.value(0) == u"\u2212")
                return QColor(removedRowFill);
            // Stripes follow the place among the rows shown, so they still alternate when the
            // filter hides some.
            return index.row() % 2 == 0 ? Qel::surface.withOpacity(0.4) : QColor(Qt::transparent);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return m_columns.value(section);
        if (role == Qt::FontRole) {
            static const DesignSystem::ApplicationOwned<QFont> font(
                [] { return DesignSystem::CraftelFont::system(11, QFont::DemiBold); });
            return font.get();
        }
        return {};
    }

private:
    ToolKind m_tool;
    QStringList m_columns;
    QList<QStringList> m_rows;
};

// One text pane. The member pointer names the draft field it edits, so the same code can fill,
// compare and write whichever text a pane stands for.
struct PaneSpec
{
    QString title;
    QString identifier;
    QString QelWorkbenchDraft::*field;
};

// The order is part of the contract: modelChanged pairs these entries with the editors by
// position, so a tool has to get the same list each time.
QList<PaneSpec> paneSpecs(ToolKind tool)
{
    const QString raw = tool.rawValue();
    PaneSpec input{QStringLiteral("Input"), raw + QStringLiteral(".input"), &QelWorkbenchDraft::text};
    const auto second = [&](const QString &title) {
        return PaneSpec{title, raw + QStringLiteral(".secondary"), &QelWorkbenchDraft::secondary};
    };
    switch (tool) {
    case ToolKind::envDiff:
        return {{QStringLiteral("Environment A"), input.identifier, input.field}, second(QStringLiteral("Environment B"))};
    case ToolKind::jsonSchema:
        return {input, second(QStringLiteral("JSON Schema"))};
    case ToolKind::graphql:
        return {input, second(QStringLiteral("Variables \u00b7 JSON")),
                {QStringLiteral("Schema / response (optional)"), QStringLiteral("graphql.extra"), &QelWorkbenchDraft::extra}};
    case ToolKind::webhook:
        return {input, second(QStringLiteral("Raw headers"))};
    case ToolKind::hmac:
        return {input, second(QStringLiteral("Expected signature \u00b7 hex (optional)"))};
    default:
        return {input};
    }
}

// The columns' shares of the width while the input shows.
QList<qreal> weightsFor(ToolKind tool)
{
    // The shares are relative: 0.8 and 1.4 give the second column 1.4 of 2.2, about 64 percent of
    // the width.
    if (tool == ToolKind::csv)
        return {0.8, 1.4};
    if (tool == ToolKind::jsonQuery)
        return {1.15, 1.0};
    return {1.0, 1.1};
}

QWidget *scrolling(QWidget *content)
{
    return qelPlainScroll(content);
}

} // namespace

QelWorkbenchView::QelWorkbenchView(ToolKind tool, QelWorkbenchModel &model, QWidget *parent)
    : QelToolScreen(tool.rawValue() + QStringLiteral(".page"), weightsFor(tool), parent)
    , m_tool(tool)
    , m_model(model)
{
    // The input is a column of panes, one per text of the draft the kind reads.
    auto *inputColumn = new QWidget;
    auto *inputs = new QVBoxLayout(inputColumn);
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->setSpacing(0);
    bool first = true;
    for (const PaneSpec &spec : paneSpecs(tool)) {
        inputs->addWidget(makeInputPane(spec.title, spec.identifier, spec.field, first), 1);
        first = false;
    }
    if (tool == ToolKind::mime) {
        m_fileName = new QelSearchField(QStringLiteral("Filename (optional)"), QelSearchField::infiniteWidth, 30, Qel::subtleFill);
        auto *host = new QWidget;
        auto *hostLayout = new QVBoxLayout(host);
        hostLayout->setContentsMargins(10, 10, 10, 10);
        hostLayout->addWidget(m_fileName);
        inputs->addWidget(host);
        // Loading a file puts its name into the draft, and modelChanged copies it into this field.
        // The comparison keeps that copy from being written back as a new edit.
        connect(m_fileName, &QelSearchField::textChanged, this, [this](const QString &text) {
            if (text != m_model.draft(m_tool).extra)
                m_model.setField(m_tool, &QelWorkbenchDraft::extra, text);
        });
    }

    auto *inputCard = new QelPaneCard(nullptr, QelPaneCard::Frame::none);
    inputCard->setContent(inputColumn);
    setInputCard(inputCard);

    // The output card: header with its controls, the query row, the notes, then the content.
    auto *trailing = new QWidget;
    auto *trailingLayout = new QHBoxLayout(trailing);
    trailingLayout->setContentsMargins(0, 0, 0, 0);
    trailingLayout->setSpacing(6);
    auto *toggle = new QelInputToggle(QStringLiteral("input"));
    connect(toggle->toggle(), &QelPanelToggle::openChanged, this, [this, toggle] { setInputShown(toggle->toggle()->isOpen()); });
    trailingLayout->addWidget(toggle);
    const QStringList modes = QelWorkbenchModel::modeTitles(tool);
    if (modes.size() >= 2) {
        // The chosen index is stored as the mode itself, so the order of the titles fixes what a
        // mode number means.
        auto *menu = new QelLabeledMenu(QStringLiteral("Mode"), modes, int(m_model.draft(tool).mode),
                                        [this](int index) { m_model.setField(m_tool, &QelWorkbenchDraft::mode, qint64(index)); });
        menu->setObjectName(tool.rawValue() + QStringLiteral(".mode"));
        m_modeMenu = menu;
        trailingLayout->addWidget(menu);
    }
    // The button does not refresh by itself: regenerate changes the draft, and the refresh follows
    // as for any edit.
    if (tool == ToolKind::identifiers)
        trailingLayout->addWidget(new DesignSystem::LibraryButton(QStringLiteral("Generate"), QStringLiteral("Generate"),
                                                                  [this] { m_model.regenerate(m_tool); }));
    trailingLayout->addWidget(new QelShellActionsSlot);
    auto *header = new QelCardHeader(QStringLiteral("Output"), 9, trailing);
    header->setHasShellSlot(true);

    auto *output = new QWidget;
    auto *outputColumn = new QVBoxLayout(output);
    outputColumn->setContentsMargins(0, 0, 0, 0);
    outputColumn->setSpacing(0);
    // Five tools have this row: two use it for the key, three for an expression. Both fields end
    // up in m_queryField, so code that reads it has to check the type. The XML tool shows the row
    // in all its modes, though the query counts only for XPath.
    if (tool == ToolKind::xml || tool == ToolKind::xpath || tool == ToolKind::jsonQuery || tool == ToolKind::webhook
        || tool == ToolKind::hmac) {
        auto *row = new QWidget;
        row->setFixedHeight(48);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(12, 0, 12, 0);
        rowLayout->setSpacing(8);
        if (tool == ToolKind::webhook || tool == ToolKind::hmac) {
            auto *secret = new QLineEdit;
            secret->setEchoMode(QLineEdit::Password);
            secret->setPlaceholderText(QStringLiteral("HMAC-SHA256 key \u00b7 never sent to AI"));
            secret->setFont(DesignSystem::CraftelFont::monospaced(12));
            secret->setFixedHeight(28);
            secret->setObjectName(tool.rawValue() + QStringLiteral(".secret"));
            // textEdited reports typing and not text set by code, so no comparison is needed.
            // modelChanged does not write the key into this field.
            connect(secret, &QLineEdit::textEdited, this,
                    [this](const QString &text) { m_model.setField(m_tool, &QelWorkbenchDraft::secret, text); });
            m_queryField = secret;
            rowLayout->addWidget(secret, 1);
        } else {
            auto *query = new QelSearchField(tool == ToolKind::jsonQuery
                                                 ? QStringLiteral("Expression \u00b7 $.items[*].name or items[].name")
                                                 : QStringLiteral("XPath \u00b7 //item/@id"),
                                             QelSearchField::infiniteWidth, 30, Qel::subtleFill, true);
            query->setObjectName(tool.rawValue() + QStringLiteral(".query"));
            connect(query, &QelSearchField::textChanged, this, [this](const QString &text) {
                if (text != m_model.draft(m_tool).query)
                    m_model.setField(m_tool, &QelWorkbenchDraft::query, text);
            });
            m_queryField = query;
            rowLayout->addWidget(query, 1);
        }
        outputColumn->addWidget(row);
        auto *hairline = new QWidget;
        hairline->setFixedHeight(1);
        hairline->setStyleSheet(QStringLiteral("background: %1;").arg(QColor(Qel::hairline).name(QColor::HexArgb)));
        outputColumn->addWidget(hairline);
    }
    m_notes = new QLabel;
    m_notes->setFont(DesignSystem::CraftelFont::system(11));
    m_notes->setContentsMargins(10, 10, 10, 10);
    m_notes->setWordWrap(true);
    m_notes->hide();
    outputColumn->addWidget(m_notes);
    auto *contentHost = new QWidget;
    // Holds one widget at a time, which showOutput replaces.
    m_contentLayout = new QVBoxLayout(contentHost);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    outputColumn->addWidget(contentHost, 1);
    makeOutput(header, output);

    // The debounce: a burst of edits refreshes once, 100 ms after the last one.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(100);
    // The token is read when the timer fires, so the refresh carries the one made by the latest
    // restart.
    connect(&m_debounce, &QTimer::timeout, this, [this] { m_model.refresh(m_tool, m_caller); });

    // Taken before the first modelChanged, which therefore sees no edit and just shows what the
    // model already holds for the tool.
    m_draft = m_model.draft(tool);
    connect(&m_model, &QelModel::changed, this, &QelWorkbenchView::modelChanged);
    modelChanged();
    // Without this, a draft filled in before the screen opened would stay uninspected until the
    // next edit.
    restartRefresh();
}

QelWorkbenchView::~QelWorkbenchView()
{
    // Cancels without waiting: an inspection still running ends in the pool, and the model then
    // drops its result.
    m_caller.cancel();
}

QWidget *QelWorkbenchView::makeInputPane(const QString &title, const QString &identifier,
                                         QString QelWorkbenchDraft::*field, bool isInput)
{
    auto *card = new QelPaneCard;
    auto *header = new QelCardHeader(title, QString());
    header->setInput(isInput);
    card->setHeader(header);
    QelTextArea::Options options;
    options.placeholder = title + QStringLiteral("\u2026");
    options.fontSize = 12;
    options.lineHeight = 19;
    options.accessibilityIdentifier = identifier;
    auto *editor = new QelTextArea(options);
    // Filled before the connection is made, so the starting text is not written back to the draft.
    editor->setText(m_model.draft(m_tool).*field);
    connect(editor, &QelTextArea::textChanged, this, [this, field](const QString &text) {
        if (text != m_model.draft(m_tool).*field)
            m_model.setField(m_tool, field, text);
    });
    m_editors.append(editor);
    card->setContent(editor);
    return card;
}

QList<qreal> QelWorkbenchView::columnWeights() const
{
    // With the input hidden the output card is the one column left and takes the whole width.
    return inputShown() ? weightsFor(m_tool) : QList<qreal>{1.0};
}

void QelWorkbenchView::restartRefresh()
{
    // The previous wait ends; a refresh already under way for it will not publish.
    m_caller.cancel();
    // The cancelled token belongs to the earlier wait, so the next refresh needs one of its own.
    m_caller = HostPlatform::CancellationToken();
    // Starting a running timer begins its interval again: edits at 0, 60 and 120 ms give one
    // refresh, at 220 ms.
    m_debounce.start();
}

void QelWorkbenchView::modelChanged()
{
    const QelWorkbenchDraft draft = m_model.draft(m_tool);
    // The signal names no kind, and it also comes for other tools' edits, new outputs and working
    // marks. Comparing with the draft last seen tells whether this tool's input moved.
    const bool draftChanged = !(draft == m_draft);
    // The drafts differ, yet are equal once the row filter is cleared from both.
    const bool onlySearch = draftChanged && draft.inspected() == m_draft.inspected();
    // Replaced before the widgets are written: should a write lead back here, the draft counts as
    // seen and is not handled twice.
    m_draft = draft;
    if (draftChanged) {
        const QList<PaneSpec> specs = paneSpecs(m_tool);
        // The editor being typed in already holds the draft's text and is left alone; the others
        // catch up when a draft was set from elsewhere, such as a loaded file.
        for (qsizetype i = 0; i < m_editors.size() && i < specs.size(); ++i) {
            if (m_editors[i]->text() != draft.*specs[i].field)
                m_editors[i]->setText(draft.*specs[i].field);
        }
        if (m_fileName && m_fileName->text() != draft.extra)
            m_fileName->setText(draft.extra);
        // The cast gives null for the key field, so this passes over the tools that have one.
        if (auto *query = qobject_cast<QelSearchField *>(m_queryField); query && query->text() != draft.query)
            query->setText(draft.query);
        if (auto *menu = qobject_cast<QelLabeledMenu *>(m_modeMenu))
            menu->setSelected(int(draft.mode));
        if (m_filter && m_filter->text() != draft.search)
            m_filter->setText(draft.search);
        // Runs for a filter edit too; if the inspection is up to date, refresh ends at once.
        restartRefresh();
    }
    const QelWorkbenchOutput output = m_model.output(m_tool);
    const bool working = m_model.isWorking(m_tool);
    // While an inspection runs the earlier output stays in view, and the colour still follows it.
    status()->setStatus(working ? QStringLiteral("Working\u2026") : output.status, output.isError ? errorText : secondaryText);
    // Outputs compare by value, so an inspection that gives the same result leaves the content
    // standing. A rebuild needs no separate filtering, since makeTableArea applies the current
    // search.
    if (!m_shownOutput || !(*m_shownOutput == output))
        showOutput();
    else if (onlySearch)
        refilter();
}

// The cells are joined by a space, so a search can run across neighbours: the cells "GET" and
// "200" are found by "get 200".
QStringList QelWorkbenchView::searchTexts(const QList<QStringList> &rows)
{
    QStringList texts;
    texts.reserve(rows.size());
    for (const QStringList &row : rows)
        texts.append(row.join(u' ').toCaseFolded());
    return texts;
}

QList<QStringList> QelWorkbenchView::filteredRows(const QList<QStringList> &rows, const QStringList &texts,
                                                  const QString &search)
{
    QList<QStringList> kept;
    const QString folded = search.toCaseFolded();
    // Rows and texts belong together by index. The limit counts rows kept, not rows looked at, so
    // a search still finds a match far down a long output, while an empty search shows the first
    // maximumRows rows.
    for (qsizetype i = 0; i < rows.size() && kept.size() < maximumRows; ++i) {
        if (folded.isEmpty() || texts.value(i).contains(folded))
            kept.append(rows[i]);
    }
    return kept;
}

QList<QStringList> QelWorkbenchView::shownRows() const
{
    // The cast holds because makeTableArea puts nothing but a RowsModel into m_table; an output
    // without a table has no rows to give.
    return m_table ? static_cast<RowsModel *>(m_table)->rows() : QList<QStringList>{};
}

void QelWorkbenchView::refilter()
{
    // New rows go into the standing model, so the filter field being typed in survives; a rebuild
    // through showOutput would delete it with the rest of the content.
    if (m_table && m_shownOutput)
        static_cast<RowsModel *>(m_table)->setRows(filteredRows(m_shownOutput->rows, m_searchTexts, m_draft.search));
}

QWidget *QelWorkbenchView::makeTableArea(const QelWorkbenchOutput &output)
{
    auto *area = new QWidget;
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A GraphQL output shows its text above its rows; the height limit keeps a long text from
    // crowding out the table.
    if (m_tool == ToolKind::graphql) {
        auto *text = new QLabel(output.text);
        text->setFont(DesignSystem::CraftelFont::monospaced(12));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setContentsMargins(10, 10, 10, 10);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QWidget *scroll = scrolling(text);
        scroll->setMaximumHeight(180);
        layout->addWidget(scroll);
    }
    m_filter = new QelSearchField(QStringLiteral("Filter rows"), QelSearchField::infiniteWidth, 30, Qel::subtleFill);
    m_filter->setObjectName(m_tool.rawValue() + QStringLiteral(".filter"));
    // Set from the draft before the connection is made, so a filter typed earlier carries over to
    // a new output without counting as an edit.
    m_filter->setText(m_draft.search);
    connect(m_filter, &QelSearchField::textChanged, this, [this](const QString &text) {
        if (text != m_model.draft(m_tool).search)
            m_model.setField(m_tool, &QelWorkbenchDraft::search, text);
    });
    auto *filterHost = new QWidget;
    auto *filterLayout = new QVBoxLayout(filterHost);
    filterLayout->setContentsMargins(8, 8, 8, 8);
    filterLayout->addWidget(m_filter);
    layout->addWidget(filterHost);

    // Owned by the area, so deleting the content takes the model along with its view.
    auto *model = new RowsModel(m_tool, output.columns, area);
    // Each row's text is folded once per output, so a filter keystroke only searches.
    m_searchTexts = searchTexts(output.rows);
    model->setRows(filteredRows(output.rows, m_searchTexts, m_draft.search));
    m_table = model;
    auto *table = new QTableView;
    table->setObjectName(m_tool.rawValue() + QStringLiteral(".table"));
    table->setModel(model);
    table->setFrameShape(QFrame::NoFrame);
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    // Fixed sections keep their default size whatever the cells hold. A long value is cut off in
    // its cell, and the tooltip gives it in full.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(26);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setDefaultSectionSize(cellWidth);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setWordWrap(false);
    table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    layout->addWidget(table, 1);
    return area;
}

void QelWorkbenchView::showOutput()
{
    const QelWorkbenchOutput output = m_model.output(m_tool);
    // Kept for two uses: modelChanged compares the next output with it, and refilter takes the
    // unfiltered rows from it.
    m_shownOutput = output;
    m_notes->setVisible(!output.notes.isEmpty());
    m_notes->setText(output.notes.join(u'\n'));
    m_notes->setStyleSheet(qelColourStyle(secondaryText));

    QWidget *next = nullptr;
    // Both pointers lead into the old content, which is deleted below. Cleared here, they stay
    // null unless makeTableArea sets them again.
    m_table = nullptr;
    m_filter = nullptr;
    // The order decides: a preview comes before a table and a table before a failure, so an error
    // has to leave html and columns empty to appear as one, as QelWorkbenchOutput::error does.
    // Here html is just tested; the preview is laid out from the text.
    if (output.html) {
        auto *preview = new QelMarkdownBlocks(output.text, 13);
        preview->setContentsMargins(16, 16, 16, 16);
        next = scrolling(preview);
    } else if (!output.columns.isEmpty()) {
        next = makeTableArea(output);
    } else if (output.isError) {
        next = QelEmptyState::failure(output.status.isEmpty() ? QStringLiteral("Invalid input") : output.status, output.text,
                                      QStringLiteral("error"));
    } else if (!output.text.isEmpty()) {
        next = new QelCodeView(QelCodeLine::lines(output.text, QelCodeLine::Plain{QelTone::Ink}), {}, true);
    } else {
        // Also reached by a tool that has published nothing yet, whose output is the default,
        // empty one.
        next = new QelEmptyState(DesignSystem::LibraryIcon::toolKey(m_tool.rawValue()), QStringLiteral("No input"),
                                 QStringLiteral("Paste, drop or open a file to inspect it."));
    }
    // Deleting the old widget takes it out of the layout as well, so the new one does not end up
    // below it.
    delete m_content;
    m_content = next;
    m_contentLayout->addWidget(next);
}

} // namespace DesktopWorkspace
