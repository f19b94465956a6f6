/*
 * Puts the model's projection on screen and carries the pane's find text back into the model. Find
 * text goes through findQueryChanged into the model's query, and the projection worked out for it
 * comes back through published, which sets the pane's count and copy value. A clicked row only
 * sets the model's selection; the model's change signal then runs refresh, which redraws the table
 * and opens or closes the detail. No rows are kept here, so the table and the detail read the
 * current projection each time.
 */
#include "DesktopWorkspace/Tools/Logs/QelLogOutput.h"

#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyMessage.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPaneState.h"
#include "DesktopWorkspace/Tools/Logs/QelLogCell.h"
#include "DesktopWorkspace/Tools/Logs/QelLogLineDetail.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "Engines/Log/LogText.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {
// The entry with `id` among all parsed entries; ids are positions, so the direct look-up
// nearly always answers.
const QelLogLine *findLine(const QList<QelLogLine> &lines, int id)
{
    // The id is checked as well as the range, so a list whose ids have shifted falls through to
    // the scan instead of giving the wrong entry. With id 3, lines[3] is returned at once if its
    // own id is 3.
    if (id >= 0 && id < lines.size() && lines[id].id == id)
        return &lines[id];
    for (const QelLogLine &line : lines) {
        if (line.id == id)
            return &line;
    }
    // A selected id that is not in the list ends here, and refreshDetail treats it like no
    // selection.
    return nullptr;
}
} // namespace

// The model is held by reference and must outlive this widget. The pane sits in a QPointer and may
// be null or go away first, so each use tests it.
QelLogOutput::QelLogOutput(QelLogModel &model, QelPaneState *pane, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pane(pane)
{
    setObjectName(QStringLiteral("logs.output"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_placeholder = new QelEmptyState(QStringLiteral("log"), QStringLiteral("Paste logs to read them"));
    m_placeholder->setObjectName(QStringLiteral("logs.placeholder"));
    outer->addWidget(m_placeholder, 1);

    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_table = new QelDataTable(QelLogCell::columns(), rowHeight, true);
    m_table->setObjectName(QStringLiteral("logs.table"));
    m_table->setSelectable(true);
    // The callbacks ask the model for its projection on each call, so the table has to be told
    // through rowSourceChanged when the rows behind them change.
    m_table->setRowSource({
        [this] { return int(m_model.projection().shown.size()); },
        [this](int row) { return m_model.projection().shownLine(row).id; },
        [this](int row, int column, bool onAccent) {
            return QelLogCell::text(m_model.projection().shownLine(row), column, findQuery(), onAccent);
        },
    });
    connect(m_table, &QelDataTable::rowSelected, this, [this](int id) { m_model.setSelected(id); });
    m_table->installEventFilter(this);
    m_bodyLayout->addWidget(m_table, 1);
    m_noMatchesArea = new QWidget;
    auto *noMatches = new QVBoxLayout(m_noMatchesArea);
    noMatches->setContentsMargins(0, 0, 0, 0);
    m_noMatches = new QelEmptyMessage(QStringLiteral("No lines match"), 28);
    m_noMatches->setObjectName(QStringLiteral("logs.noMatches"));
    noMatches->addWidget(m_noMatches);
    noMatches->addStretch(1);
    m_bodyLayout->addWidget(m_noMatchesArea, 1);
    outer->addWidget(m_body, 1);

    connect(&m_model, &QelModel::changed, this, &QelLogOutput::refresh);
    connect(&m_model.work(), &QelLatestWorkBase::completedRevisionChanged, this, &QelLogOutput::published);
    connect(&m_model.work(), &QelLatestWorkBase::isWorkingChanged, this, &QelLogOutput::refresh);
    if (m_pane) {
        connect(m_pane, &QelPaneState::findQueryChanged, this, &QelLogOutput::findQueryChanged);
        connect(m_pane, &QelPaneState::searchingChanged, this, &QelLogOutput::searchingChanged);
    }
    // The signals report only later changes, so the state that already exists, such as find text
    // typed before this widget was made, is taken over by hand.
    refresh();
    findQueryChanged();
    published();
}

QString QelLogOutput::findQuery() const
{
    return m_pane ? m_pane->findQuery() : QString();
}

void QelLogOutput::refresh()
{
    // A log of nothing but spaces and line feeds counts as no log and shows the placeholder.
    const bool hasLog = !LogFeature::LogText::trimWhitespaceAndNewlines(m_model.text()).isEmpty();
    m_placeholder->setVisible(!hasLog);
    m_body->setVisible(hasLog);
    const QelLogModel::Projection &projection = m_model.projection();
    // While a projection is being worked out the table stays up even with no rows, so "No lines
    // match" appears only for a finished, empty result.
    const bool showsTable = !projection.shown.isEmpty() || m_model.work().isWorking();
    m_table->setVisible(showsTable);
    m_noMatchesArea->setVisible(!showsTable);
    m_table->setSelectedId(m_model.selected());
    m_table->rowSourceChanged();
    refreshDetail();
}

void QelLogOutput::refreshDetail()
{
    const QelLogModel::Projection &projection = m_model.projection();
    const std::optional<int> selected = m_model.selected();
    const QelLogLine *line = selected ? findLine(projection.lines, *selected) : nullptr;
    const std::optional<std::pair<int, const void *>> key =
        line ? std::optional(std::pair<int, const void *>(*selected, projection.lines.constData())) : std::nullopt;
    // refresh runs often, also when work merely starts or ends; an equal key keeps the open detail
    // as it is. The list's address is part of the key because the same id can mean another entry
    // in a newly parsed list.
    if (key == m_detailKey)
        return;
    m_detailKey = key;
    // Deleting the widget also nulls the QPointer, so without a new line eventFilter sees no
    // detail and lets Escape through.
    delete m_detail;
    if (line) {
        m_detail = new QelLogLineDetail(*line, [this] { m_model.setSelected(std::nullopt); });
        m_bodyLayout->addWidget(m_detail);
    }
}

bool QelLogOutput::eventFilter(QObject *watched, QEvent *event)
{
    // The open line is the table's own state to leave: Escape closes it before it can take the
    // user off the tool.
    if (watched == m_table && event->type() == QEvent::KeyPress && m_detail) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Only a bare Escape is taken; with Shift or Ctrl held the key goes on to the table.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            m_model.setSelected(std::nullopt);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QelLogOutput::findQueryChanged()
{
    const QString query = findQuery();
    // Without a count the find bar would search the copy text itself, all of a large log, on
    // the main thread; until the projection for the new text arrives, the rows now shown
    // stand in for the count.
    if (m_pane && !query.isEmpty() && !m_pane->findCount())
        m_pane->setFindCount(int(m_model.projection().shown.size()));
    if (query == m_model.query())
        return;
    // Empty text is passed on only while the find bar is open. Otherwise a query set directly on
    // the model, as the Top problems menu does without a pane, would be wiped by a pane that has
    // no text.
    if ((m_pane && m_pane->searching()) || !query.isEmpty())
        m_model.setQuery(query);
    // Cells are given the find text as they are painted, so the visible rows are repainted now
    // rather than when the new projection arrives.
    m_table->viewport()->update();
}

void QelLogOutput::searchingChanged()
{
    // Closing the find bar lifts the search even if the pane still holds its text; opening it
    // needs nothing here.
    if (m_pane && !m_pane->searching())
        m_model.setQuery(QString());
}

void QelLogOutput::published()
{
    if (!m_pane)
        return;
    const QelLogModel::Projection &projection = m_model.projection();
    // The count first: with a count the find bar never searches the copy value itself.
    m_pane->setFindCount(m_pane->findQuery().isEmpty() ? std::nullopt
                                                       : std::optional<int>(int(projection.shown.size())));
    // This tests all parsed entries, not the shown ones: a log whose entries are all filtered out
    // still goes through copyText.
    m_pane->setValue(projection.lines.isEmpty() ? QString() : m_model.copyText());
}

} // namespace DesktopWorkspace
