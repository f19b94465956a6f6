/*
 * Shows the model's tabular output as a grid, narrowed by the find query of the surrounding pane.
 * refresh() takes rows and columns from the model, and filter() works out the matching rows and
 * their widths, at once or through m_filterWork. Both ways end in takeRows(), which alone fills
 * the grid and the counts and reports to the find bar. m_rows holds the unfiltered rows and m_kept
 * the ones on show.
 */
#include "DesktopWorkspace/Tools/Formatter/QelFormatterTable.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterGrid.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedLayout>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include <future>

namespace DesktopWorkspace {

namespace Screen = QelFormatterScreen;

QelFormatterTable::QelFormatterTable(QelJSONModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    m_stack = new QStackedLayout(this);
    auto *table = new QWidget;
    auto *column = new QVBoxLayout(table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *line = new QWidget;
    auto *lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(16, 14, 16, 14);
    lineLayout->setSpacing(6);
    m_source = new QToolButton;
    m_source->setObjectName(QStringLiteral("json.tableSource"));
    m_source->setAutoRaise(true);
    m_source->setPopupMode(QToolButton::InstantPopup);
    m_source->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_source->setFont(DesignSystem::CraftelFont::monospaced(12.5));
    m_source->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; color: %1; }"
                                           "QToolButton::menu-indicator { image: none; width: 0; }")
                                .arg(QColor(Qel::primaryText).name(QColor::HexArgb)));
    m_source->setMenu(new QMenu(m_source));
    m_counts = new QLabel;
    m_counts->setFont(DesignSystem::CraftelFont::system(12));
    m_counts->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(Qel::mutedText).name(QColor::HexArgb)));
    lineLayout->addWidget(m_source);
    lineLayout->addWidget(m_counts);
    lineLayout->addStretch(1);
    column->addWidget(line);
    // The grid changes nothing by itself here: both callbacks go to the model, and new rows come
    // back through its changed signal and refresh().
    m_grid = new QelFormatterGrid([this](const QString &label) { m_model.toggleSort(label); },
                                  [this](const QString &path) { m_model.setSelectedPath(path); });
    auto *gridHost = new QWidget;
    auto *gridLayout = new QVBoxLayout(gridHost);
    gridLayout->setContentsMargins(16, 0, 16, 16);
    gridLayout->addWidget(m_grid);
    gridLayout->addStretch(1);
    column->addWidget(gridHost, 1);
    // The order of the two pages is fixed: refresh() and showsEmptyState() take index 0 for the
    // table and 1 for the empty state.
    m_stack->addWidget(table);
    m_stack->addWidget(new QelEmptyState(QStringLiteral("view-table"), QStringLiteral("Nothing to tabulate"),
                                         QStringLiteral("Table needs an array of objects or an object."), {}, false,
                                         new QWidget));

    connect(&m_filterWork, &QelLatestWorkBase::valueChanged, this, [this] { takeRows(m_filterWork.value()); });
    connect(&m_model, &QelModel::changed, this, &QelFormatterTable::refresh);
    // Comes last, because it uses the stack, the source button, the counts and the grid made
    // above.
    refresh();
}

// The lists are moved out, not copied: a copy left in a member would hold the rows until the
// widget itself is destroyed, and could free them on this thread.
QelFormatterTable::~QelFormatterTable()
{
    qelReleaseOnPool(std::move(m_rows));
    qelReleaseOnPool(std::move(m_kept.rows));
}

// The constructor may run without a parent, so the pane is looked for each time the widget is
// shown.
void QelFormatterTable::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    attachPane();
}

void QelFormatterTable::attachPane()
{
    // A false result leaves before the connects, so that showing the widget again does not connect
    // twice and filter twice for each change.
    if (!qelFollowPane(this, m_pane))
        return;
    if (m_pane) {
        connect(m_pane, &QelPaneState::searchingChanged, this, &QelFormatterTable::filter);
        connect(m_pane, &QelPaneState::findQueryChanged, this, &QelFormatterTable::filter);
    }
    filter();
}

// A closed find bar gives an empty query even if the pane still holds the text of an earlier
// search.
QString QelFormatterTable::query() const
{
    return m_pane && m_pane->searching() ? m_pane->findQuery() : QString();
}

bool QelFormatterTable::showsEmptyState() const
{
    return m_stack->currentIndex() == 1;
}

void QelFormatterTable::refresh()
{
    const QelJSONModel::Output &output = m_model.output();
    m_stack->setCurrentIndex(output.source && !output.rows.isEmpty() ? 0 : 1);
    m_source->setText(output.source.value_or(QStringLiteral("$")));
    fillSourceMenu();
    // isSharedWith() compares storage, not contents, so it is quick for any size; equal rows in a
    // new list are filtered again. The page, source text and menu are brought up to date before
    // this, as they can change while the rows do not.
    if (output.rows.isSharedWith(m_rows) && output.columns == m_columns)
        return;
    m_rows = output.rows;
    m_columns = output.columns;
    filter();
}

void QelFormatterTable::fillSourceMenu()
{
    QMenu *menu = m_source->menu();
    // clear() deletes the actions the menu owns, and their connections with them, so the menu can
    // be rebuilt at every refresh without piling up entries.
    menu->clear();
    const QelJSONModel::Output &output = m_model.output();
    for (const QString &source : output.sources) {
        QAction *action = menu->addAction(source);
        action->setCheckable(true);
        action->setChecked(output.source == source);
        connect(action, &QAction::triggered, this, [this, source] {
            // A new source starts unsorted.
            m_model.setTableSource(source);
            m_model.setTableSort(std::nullopt);
        });
    }
}

namespace {

// Measuring text takes Qt's font lock, and a thread's first measure loads its fonts under it. A
// runner thread that has just freed a table of rows can spend hundreds of milliseconds in its
// first allocation there, folding the freed chunks together, while the main thread's paint
// waits for the lock. Widths are measured on one thread that frees no tables and keeps its
// fonts loaded. It is first asked for on a runner thread, where the application cannot be its
// parent, so it lives as long as the process.
QList<qreal> measuredApart(const std::function<QList<qreal>()> &measure)
{
    static QThreadPool *const thread = [] {
        auto *pool = new QThreadPool;
        pool->setObjectName(QStringLiteral("QelTextMeasure"));
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(-1);
        return pool;
    }();
    // QThreadPool::start() needs a function it can copy and a packaged_task can only be moved,
    // hence the shared pointer.
    auto task = std::make_shared<std::packaged_task<QList<qreal>()>>(measure);
    std::future<QList<qreal>> widths = task->get_future();
    thread->start([task] { (*task)(); });
    // Blocks the caller until the widths are ready, so what `measure` captured by reference stays
    // alive meanwhile. Calling this from the measuring thread itself would wait forever, as the
    // pool has no second thread.
    return widths.get();
}

} // namespace

// Static and fed only by its arguments, so it can run on another thread without touching the
// widget. The rows are filtered first because the widths are those of the kept rows.
QelFormatterTable::Kept QelFormatterTable::keep(const QList<QelJSONModel::TableColumn> &columns,
                                                const QList<QelJSONModel::TableRow> &rows, const QString &query,
                                                const QFont &cellFont, const QFont &headerFont, bool inBackground)
{
    Kept kept{Screen::filteredRows(rows, query), {}};
    const auto measure = [&] { return Screen::columnWidths(columns, kept.rows, cellFont, headerFont); };
    kept.widths = inBackground ? measuredApart(measure) : measure();
    return kept;
}

void QelFormatterTable::filter()
{
    const QString find = query();
    if (m_rows.size() < backgroundRows) {
        // A background result still on its way belongs to older rows or an older query, and would
        // otherwise replace the rows set on the next line.
        m_filterWork.cancel();
        takeRows(keep(m_columns, m_rows, find, Screen::gridCellFont(), Screen::gridHeaderFont(), false));
        return;
    }
    // Rows, columns, query and fonts are captured by value before the work starts, so a later
    // refresh() cannot change them under it.
    m_filterWork.submit(true, [columns = m_columns, rows = m_rows, find, cellFont = Screen::gridCellFont(),
                               headerFont = Screen::gridHeaderFont()] {
        return keep(columns, rows, find, cellFont, headerFont, true);
    });
}

void QelFormatterTable::takeRows(Kept kept)
{
    // The new rows are put in place first, and the old ones are then handed over for release.
    qelReleaseOnPool(std::exchange(m_kept, std::move(kept)).rows);
    m_counts->setText(Screen::tableCounts(int(m_kept.rows.size()), int(m_columns.size())));
    m_grid->setContent(m_columns, m_kept.rows, query(), m_kept.widths);
    reportCount();
}

void QelFormatterTable::reportCount()
{
    // With an empty query the count is cleared, not set to the number of rows; a query that
    // matches nothing reports 0.
    if (!m_pane || !m_pane->searching())
        return;
    // An unchanged count notifies no one.
    m_pane->setFindCount(query().isEmpty() ? std::nullopt : std::optional<int>(int(m_kept.rows.size())));
}

} // namespace DesktopWorkspace
