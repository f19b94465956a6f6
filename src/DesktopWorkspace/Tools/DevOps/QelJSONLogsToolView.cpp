/*
 * Builds the JSON logs page and keeps it in step with the draft and the shared view state. A
 * changed draft restarts a delayed task whose parse publishes a reading; that reading is numbered,
 * its columns are rebuilt and the filter is run over it, and the resulting positions feed the
 * table through callbacks. Typing a filter, ticking a column or clicking a row writes to the view
 * state, whose signals bring the change back to the widgets. Filter results carry the number of
 * their reading, so a late one can be told apart and dropped.
 */
#include "DesktopWorkspace/Tools/DevOps/QelJSONLogsToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelStatusGlyph.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextColor.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTask.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/DevOps/QelJSONLogsScreen.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using namespace QelJSONLogsEngine;

constexpr ToolKind tool = ToolKind::jsonLogs;

// A band with a hairline along its top edge.
class TopRuled : public QWidget
{
public:
    // Without a fill the band paints just its hairline and leaves the background to whatever lies
    // behind it.
    explicit TopRuled(std::optional<DesignSystem::CraftelDynamicColor> fill, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_fill(fill)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (m_fill)
            painter.fillRect(rect(), QColor(*m_fill));
        // Drawn after the fill, which would otherwise cover it.
        painter.fillRect(QRectF(0, 0, width(), 0.5), QColor(CraftelColor::hairline));
    }

private:
    std::optional<DesignSystem::CraftelDynamicColor> m_fill;
};

// The skipped lines, 500 at most: number and text, one per row, in a menu-style popup that
// closes on a click outside it.
QMenu *skippedList(const QList<Skipped> &skipped)
{
    // Made without a parent, so the caller owns it; the view holds it in m_popover and deletes it
    // there.
    auto *popup = new QMenu;
    popup->setObjectName(QStringLiteral("jsonLogs.skippedLines"));
    auto *scroll = new QScrollArea;
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(4);
    const QFont font = DesignSystem::CraftelFont::monospaced(12);
    // Each row is a layout with two labels, so the cap bounds the cost of opening the popup on a
    // text with very many bad lines.
    const qsizetype shown = std::min<qsizetype>(500, skipped.size());
    for (const Skipped &line : skipped.first(shown)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *number = new QLabel(QLocale().toString(line.line));
        number->setFont(font);
        number->setFixedWidth(50);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        qelSetTextColor(number, CraftelColor::tertiaryText);
        auto *text = new QLabel;
        text->setFont(font);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        qelSetTextColor(text, CraftelColor::primaryText);
        // The cut to 2000 characters comes before measuring, so one huge line costs little. The
        // width left for text is 480 less 24 for the margins, 60 for the number with its gap, and
        // 16 more: 380.
        text->setText(QFontMetrics(font).elidedText(line.text.left(2000), Qt::ElideRight, 480 - 24 - 60 - 16));
        row->addWidget(number);
        row->addWidget(text, 1);
        rows->addLayout(row);
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    // Three lines make the popup 90 high; 14 make it 310, and from 15 on it stays at 320 and
    // scrolls.
    scroll->setFixedSize(480, int(std::min<qsizetype>(20 * shown + 30, 320)));
    auto *holder = new QWidgetAction(popup);
    // The action takes ownership of the scroll area and is itself a child of the popup, so
    // deleting the popup frees the whole tree.
    holder->setDefaultWidget(scroll);
    popup->addAction(holder);
    return popup;
}

} // namespace

// Both the state and the model are used by reference and must outlive the view. The task's
// callbacks work on m_result: one cancels a reading, the other starts one with the draft as it
// stands when the delay ends, not as it was when the change came in. Widgets are built first, then
// the table's callbacks, then the connections, and the first draftChanged() comes last because it
// touches nearly all of them.
QelJSONLogsToolView::QelJSONLogsToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent)
    : QelDevOpsScreen(tool, model, {1.0}, parent)
    , m_state(state)
    , m_result([](const QString &text) { return QelJSONLogsEngine::parse(text); })
    , m_task(new QelDevOpsTask(80, [this] { m_result.cancel(); }, [this] { m_result.update(draftText()); }, this))
{
    auto *card = new QelQueryBarPage(true);
    m_filter = new QelQueryField(QStringLiteral("level = error or ms > 1000"), QStringLiteral("filter"), 28);
    m_filter->setObjectName(QStringLiteral("jsonLogs.filter"));
    m_filter->setMono(true);
    // Filled in before the connection below exists, so restoring the stored filter is not written
    // back as an edit.
    m_filter->setText(m_state.logQuery());
    connect(m_filter, &QelQueryField::textEdited, this, [this](const QString &text) { m_state.setLogQuery(text); });
    // Key presses go to the inner line edit, so that is the object eventFilter has to watch.
    m_filter->lineEdit()->installEventFilter(this);
    card->bar()->addControl(m_filter, 1);
    m_columns = new QelPopupChip(QStringLiteral("Columns"), QStringLiteral("view_column"), false);
    m_columns->setObjectName(QStringLiteral("jsonLogs.columns"));
    // The menu is refilled whenever it is about to open, which spares keeping its entries in step
    // with readings and hidden columns.
    connect(m_columns->menu(), &QMenu::aboutToShow, this, &QelJSONLogsToolView::fillColumnsMenu);
    card->bar()->addControl(m_columns);
    card->bar()->addControl(new QelDevOpsBarIcons);

    m_content = new QStackedWidget;
    m_empty = new QelEmptyState(QStringLiteral("jsonlog"), QStringLiteral("Paste JSON logs"),
                                QStringLiteral("One JSON object per line (JSON Lines / NDJSON). Filter with level = error or ms > 1000."));
    m_running = qelCentredBusyIndicator(QStringLiteral("jsonLogs.progress"));
    m_failure = QelEmptyState::failure(QStringLiteral("No JSON lines found"),
                                       QStringLiteral("Each line should be one JSON object, like {\"level\":\"info\",\"msg\":\"\u2026\"}."));

    m_tableStack = new QWidget;
    auto *stack = new QVBoxLayout(m_tableStack);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_table = new QelDataTable({}, 30, true);
    m_table->setObjectName(QStringLiteral("jsonLogs.table"));
    m_table->setSelectable(true);
    // The table reports a row's id, which is the record's line number. A selection kept by line
    // still means the same record when the filter moves or removes rows.
    connect(m_table, &QelDataTable::rowSelected, this,
            [this](int line) { m_state.setLogSelected(toggledSelection(m_state.logSelected(), line)); });
    stack->addWidget(m_table, 1);

    auto *detailBand = new TopRuled(std::nullopt);
    detailBand->setObjectName(QStringLiteral("jsonLogs.detailBand"));
    auto *detailLayout = new QVBoxLayout(detailBand);
    // The top margin of 1 keeps the code view off the hairline that the band paints along its
    // edge.
    detailLayout->setContentsMargins(0, 1, 0, 0);
    m_detail = new QelCodeView({}, {}, true);
    m_detail->setObjectName(QStringLiteral("jsonLogs.detail"));
    detailLayout->addWidget(m_detail);
    detailBand->setFixedHeight(200);
    stack->addWidget(detailBand);

    m_strip = new TopRuled(CraftelColor::warningBackground);
    m_strip->setObjectName(QStringLiteral("jsonLogs.skipped"));
    m_strip->setFixedHeight(40);
    auto *strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(14, 0, 14, 0);
    strip->setSpacing(8);
    strip->addWidget(new DesignSystem::CraftelStatusGlyph(DesignSystem::CraftelStatusGlyph::Kind::warning, 16));
    m_sentence = new QLabel;
    m_sentence->setFont(DesignSystem::CraftelFont::system(12));
    qelSetTextColor(m_sentence, CraftelColor::warningText);
    strip->addWidget(m_sentence);
    strip->addStretch(1);
    m_showSkipped = new QelPushButton(QStringLiteral("Show Lines"), false, false, [this] { toggleSkipped(); });
    m_showSkipped->setObjectName(QStringLiteral("jsonLogs.showSkipped"));
    strip->addWidget(m_showSkipped);
    stack->addWidget(m_strip);

    for (QWidget *state : {static_cast<QWidget *>(m_empty), m_running, static_cast<QWidget *>(m_failure), m_tableStack})
        m_content->addWidget(state);
    card->setContent(m_content);
    // One card of its own: the filter's bar over the records, no input card.
    setPageContent(card);
    reportIn(m_content);

    // A row is turned into a record in two steps: with positions {3, 8}, row 0 is record 3 and row
    // 1 is record 8. Positions are filled from a reading that exists and emptied when a new one
    // arrives, so these callbacks use the output without testing for it.
    QelTableRowSource rows;
    rows.count = [this] { return int(m_filtered.positions.size()); };
    rows.id = [this](int row) { return m_result.output()->records[m_filtered.positions[row]].line; };
    rows.cell = [this](int row, int column, bool onAccent) {
        const Record &record = m_result.output()->records[m_filtered.positions[row]];
        const QString &key = m_keys[column];
        QelTableText cell{displayText(member(key, record.members), key), true, std::nullopt};
        // A cell whose text is an em dash counts as missing: it is muted and, in a level column,
        // gets no badge.
        const bool missing = cell.text == u"\u2014";
        if (isLevelKey(key) && !missing) {
            // The level is taken from the text as logged, before it is put in capitals for
            // display. A badge cell sets no text colour.
            cell.badge = QelJSONLogsScreen::badgeKind(normalizeLevel(cell.text));
            cell.text = cell.text.toUpper();
        } else if (!onAccent) {
            // On an accent background the colour stays unset, so the muted and primary colours
            // apply to ordinary rows only.
            cell.color = isTimeKey(key) || missing ? CraftelColor::mutedText : CraftelColor::primaryText;
        }
        return cell;
    };
    m_table->setRowSource(rows);
    // The tint is worked out from the row's id, the line number, by a binary search for the record
    // and a cached level, so repeated painting stays cheap.
    m_table->setRowTint([this](const QelTableRow &row) -> std::optional<DesignSystem::CraftelDynamicColor> {
        const auto position = QelJSONLogsScreen::recordOnLine(m_result.output()->records, row.id);
        if (position && levelAt(*position) == Level::error)
            return CraftelColor::dangerFillSubtle;
        return std::nullopt;
    });

    connect(m_result.notifier(), &QelLatestWorkBase::valueChanged, this, &QelJSONLogsToolView::readingPublished);
    // The value is optional; without one there is nothing to apply and the table keeps its rows.
    connect(&m_filterWork, &QelLatestWorkBase::valueChanged, this, [this] {
        if (const auto &filtered = m_filterWork.value())
            applyFiltered(*filtered);
    });
    connect(&m_model, &QelModel::changed, this, &QelJSONLogsToolView::draftChanged);
    connect(&m_state, &QelDevOpsViewState::logQueryChanged, this, [this] {
        // Typing comes back here through the state with the text the field already holds. Setting
        // it again could move the caret, so it is set only when it differs, as when the query was
        // changed elsewhere.
        if (m_filter->text() != m_state.logQuery())
            m_filter->setText(m_state.logQuery());
        refilter();
    });
    connect(&m_state, &QelDevOpsViewState::logHiddenChanged, this, &QelJSONLogsToolView::refreshColumns);
    connect(&m_state, &QelDevOpsViewState::logSelectedChanged, this, &QelJSONLogsToolView::refreshSelection);
    // Fills the page for the first time and starts a reading if the draft already holds text.
    draftChanged();
}

QelJSONLogsToolView::~QelJSONLogsToolView()
{
    // The popup has no parent to free it. The guarded pointer is null if it was never made or is
    // already gone, and deleting null does nothing.
    delete m_popover;
}

// Covers the three stages in turn: the delay after a change, the parse, and a filtering in the
// background.
bool QelJSONLogsToolView::isWorking() const
{
    return m_task->isWaiting() || m_result.isWorking() || m_filterWork.isWorking();
}

bool QelJSONLogsToolView::showsSkipped() const
{
    // A popup that closed itself on an outside click is hidden but still exists until the next
    // change, so the pointer alone doesn't tell.
    return m_popover && m_popover->isVisible();
}

void QelJSONLogsToolView::setShowsSkipped(bool shows)
{
    if (shows == showsSkipped())
        return;
    // Serves both directions: it takes down the popup that is showing, or clears away a hidden old
    // one before a new one is made.
    delete m_popover;
    const Parsed *parsed = shownReading();
    // When the draft has no reading to show there are no lines to list, so a request to open ends
    // with no popup.
    if (!shows || !parsed)
        return;
    QMenu *popup = skippedList(parsed->skipped);
    m_popover = popup;
    // Starts the clock that toggleSkipped reads to recognise the click that closed the popup.
    connect(popup, &QMenu::aboutToHide, this, [this] { m_popoverClosed.start(); });
    const QSize size = popup->sizeHint();
    // The popup stands on top of the button with the right edges aligned: for a button 90 wide and
    // a popup 480 wide the offset is -390 across and minus the popup's height down.
    popup->popup(m_showSkipped->mapToGlobal(QPoint(m_showSkipped->width() - size.width(), -size.height())));
}

// The clock is invalid until a popup has closed for the first time, so the first click opens one.
// After that, a click 120 ms after closing does nothing, while one 400 ms after it opens the popup
// again.
void QelJSONLogsToolView::toggleSkipped()
{
    // The press that closed the popup is the one that clicks the button: it only closes.
    if (m_popoverClosed.isValid() && m_popoverClosed.elapsed() < 300)
        return;
    setShowsSkipped(!showsSkipped());
}

// The reading to show for the draft as it stands, or null, which callers must test for. The
// table's callbacks go to m_result.output() instead, because their positions belong to that
// reading.
const Parsed *QelJSONLogsToolView::shownReading() const
{
    return shownOutput(m_result, draftText());
}

void QelJSONLogsToolView::draftChanged()
{
    // The model's signal does not say what changed, so the texts are compared and an unrelated
    // change starts no new reading. The refresh runs either way, since a draft that became blank
    // switches the page at once.
    if (m_result.input() != draftText())
        m_task->restart();
    refresh();
}

// The order matters. Raising the number first makes any filtering still running for the old
// reading stale, and the positions are emptied before the table hears of new columns, since old
// positions could lie past the end of the new records. The levels get one unset entry per record.
void QelJSONLogsToolView::readingPublished()
{
    ++m_reading;
    m_levels = QList<qint8>(m_result.output()->records.size(), qint8(-1));
    m_filtered = {};
    refreshColumns();
    refilter();
}

// Works out a record's level on first use and keeps it, so a large log pays only for rows that are
// asked about. The position must be valid for the current reading, to which m_levels was sized.
Level QelJSONLogsToolView::levelAt(int position)
{
    if (m_levels[position] < 0)
        m_levels[position] = qint8(recordLevel(m_result.output()->records[position].members));
    return Level(m_levels[position]);
}

// Returning true swallows the key press, so the pasted logs don't also land in the filter.
// pasteAsInput() stands last in the condition because it acts: it runs just for a paste key in the
// filter, and if it declines, the paste goes into the filter as usual.
bool QelJSONLogsToolView::eventFilter(QObject *watched, QEvent *event)
{
    // With no logs yet there is no input to paste into but the filter: the paste is the logs.
    if (watched == m_filter->lineEdit() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste) && pasteAsInput())
        return true;
    return QelDevOpsScreen::eventFilter(watched, event);
}

// Runs the stored query over the current reading, at once or in the background by size. Without a
// reading there is nothing to filter, but the field's error mark and the status still follow the
// query.
void QelJSONLogsToolView::refilter()
{
    const QString queryText = m_state.logQuery();
    const auto query = parseQuery(queryText);
    m_filter->setError(!query.has_value());
    if (!m_result.output()) {
        refresh();
        return;
    }
    // A query that doesn't parse filters like one that holds no filter, while the field and the
    // status report the error.
    const std::optional<Query> effective = query ? *query : std::nullopt;
    // The work gets its own copies and touches no member of the view, so it can run on another
    // thread while the view moves on. Copying the list is cheap, because QList shares its data
    // until one side changes it.
    const QList<Record> records = m_result.output()->records;
    const quint64 reading = m_reading;
    const auto work = [records, effective, reading, queryText]() -> std::optional<Filtered> {
        Filtered filtered{reading, queryText, filteredPositions(records, effective), {}};
        filtered.copyText = QelJSONLogsScreen::copyText(records, filtered.positions);
        return filtered;
    };
    // 20,000 records are still filtered right here, 20,001 go to the background. A background job
    // left from before is cancelled first, so its older result can't replace the one applied here.
    if (records.size() <= backgroundFilterRecords) {
        m_filterWork.cancel();
        applyFiltered(*work());
    } else {
        m_filterWork.submit(true, work);
        // The rows stay as they were until the result arrives; this refresh updates the status and
        // reports the output as not ready, because the stored query no longer matches the filtered
        // one.
        refresh();
    }
}

void QelJSONLogsToolView::applyFiltered(const Filtered &filtered)
{
    // Positions worked out for an earlier reading would point at the wrong records in this one. A
    // result for an older query of the same reading does get in, and refresh() holds back the
    // output until the queries agree.
    if (filtered.reading != m_reading)
        return;
    // Puts the new result in place and hands the old one to the pool, so that freeing a long list
    // and its copy text doesn't hold up the main thread.
    qelReleaseOnPool(std::exchange(m_filtered, filtered));
    m_table->rowSourceChanged();
    refresh();
    // The selected record may just have left the filtered rows or come back into them.
    refreshSelection();
}

// Takes the latest output rather than shownReading(), so the columns belong to the same records
// the table's callbacks read. m_keys is set before the table gets its columns, because a cell
// looks up its key there by column index.
void QelJSONLogsToolView::refreshColumns()
{
    const Parsed *parsed = m_result.output() ? &*m_result.output() : nullptr;
    m_keys = parsed ? QelJSONLogsScreen::shownKeys(parsed->keys, m_state.logHidden()) : QStringList();
    m_table->setColumns(parsed ? QelJSONLogsScreen::columns(m_keys, parsed->records) : QList<QelTableColumn>());
    m_table->rowSourceChanged();
}

void QelJSONLogsToolView::refreshSelection()
{
    const Parsed *parsed = shownReading();
    const std::optional<int> line = m_state.logSelected();
    std::optional<int> position = parsed && line ? QelJSONLogsScreen::recordOnLine(parsed->records, *line) : std::nullopt;
    // The binary search relies on the positions being in ascending order.
    if (position && !std::binary_search(m_filtered.positions.cbegin(), m_filtered.positions.cend(), *position))
        position.reset();
    m_table->setSelectedId(position ? line : std::nullopt);
    // Hides the whole band around the code view, so its hairline and its height of 200 go too and
    // the table gets the room.
    m_detail->parentWidget()->setVisible(bool(position));
    if (position)
        m_detail->setLines(QelCodeLine::lines(prettyJSON(parsed->records[*position].members), QelCodeLine::Json{}));
}

// Picks one of four pages: blank draft, reading under way, no records, or the table. The blank
// test comes first, as a blank draft would otherwise look like one still being read. The copy text
// stays empty on the pages without a table.
void QelJSONLogsToolView::refresh()
{
    const Parsed *parsed = shownReading();
    const bool blank = HostPlatform::Text::trimmedWhitespaceAndNewlines(draftText()).isEmpty();
    showDevOpsStatus(*status(), QelJSONLogsScreen::status(parsed, parseQuery(m_state.logQuery()), m_filtered.positions.size()));
    QString copy;
    if (blank) {
        m_content->setCurrentWidget(m_empty);
    } else if (!parsed) {
        m_content->setCurrentWidget(m_running);
    } else if (parsed->records.isEmpty()) {
        m_content->setCurrentWidget(m_failure);
    } else {
        m_content->setCurrentWidget(m_tableStack);
        m_strip->setVisible(!parsed->skipped.isEmpty());
        m_sentence->setText(QelJSONLogsScreen::skippedSentence(parsed->skipped));
        copy = m_filtered.copyText;
    }
    // Save Output waits for the reading of the current text and its filtering.
    reportShown(copy, blank
                          || (parsed && m_result.input() == draftText() && m_filtered.reading == m_reading
                              && m_filtered.query == m_state.logQuery()));
    // Closes the popup once the lines it lists no longer belong to what is shown; if none is open,
    // the call returns at once.
    if (!parsed || parsed->skipped.isEmpty())
        setShowsSkipped(false);
}

void QelJSONLogsToolView::fillColumnsMenu()
{
    QMenu *menu = m_columns->menu();
    // Clearing also deletes the actions the menu owns, and with them the connections made for the
    // previous list.
    menu->clear();
    const Parsed *parsed = m_result.output() ? &*m_result.output() : nullptr;
    if (!parsed || parsed->keys.isEmpty()) {
        menu->addAction(QStringLiteral("No fields yet"))->setEnabled(false);
        return;
    }
    const QSet<QString> hidden = m_state.logHidden();
    for (const QString &key : parsed->keys) {
        QAction *action = menu->addAction(key);
        action->setCheckable(true);
        // Ticked before the connection is made, so setting up the menu doesn't write to the state.
        action->setChecked(!hidden.contains(key));
        connect(action, &QAction::toggled, this, [this, key](bool on) {
            // Reads the hidden set again at the time of the click rather than using the copy taken
            // when the menu was filled, so a change made in between is kept.
            QSet<QString> keys = m_state.logHidden();
            if (on)
                keys.remove(key);
            else
                keys.insert(key);
            m_state.setLogHidden(keys);
        });
    }
    // The hidden set is kept by field name and can name fields this reading lacks; the entry
    // appears then too, and clears those as well.
    if (!hidden.isEmpty()) {
        menu->addSeparator();
        connect(menu->addAction(QStringLiteral("Show All Columns")), &QAction::triggered, this,
                [this] { m_state.setLogHidden({}); });
    }
}

} // namespace DesktopWorkspace
