#include "WorkspaceFeature/Paste/LogTable.h"

#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryButton.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

constexpr int maxViewHeight = 520;

class LogLineDelegate : public QStyledItemDelegate
{
public:
    explicit LogLineDelegate(LogTable &table)
        : QStyledItemDelegate(&table), m_table(table)
    {
    }

    const LogFeature::LogSummaryRow &rowAt(const QModelIndex &index) const
    {
        return m_table.rows()[m_table.shownIndices()[index.row()]];
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const LogFeature::LogSummaryRow &row = rowAt(index);
        const int width = m_table.view()->viewport()->width();
        if (m_table.expanded() == row.id) {
            const int detail = m_table.expandedDetail() ? m_table.expandedDetail()->heightForWidth(width - 20) : 0;
            const int detailHeight =
                detail >= 0 ? detail : (m_table.expandedDetail() ? m_table.expandedDetail()->sizeHint().height() : 0);
            return QSize(width, LogTableLine::mainLineHeight(row, true) + detailHeight + 20);
        }
        return QSize(width, LogTableLine::collapsedHeight(row, m_table.columns(), width));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const LogFeature::LogSummaryRow &row = rowAt(index);
        LogTableLine::State state;
        state.expanded = m_table.expanded() == row.id;
        state.current = m_table.isCurrent(row);
        state.hovered = option.state.testFlag(QStyle::State_MouseOver);
        LogTableLine::paint(*painter, option.rect, row, m_table.columns(), m_table.palette(), state);
    }

    void refreshSize(const QModelIndex &index) { Q_EMIT sizeHintChanged(index); }

private:
    LogTable &m_table;
};

} // namespace

LogTableHeader::LogTableHeader(const PasteLogPalette &palette, QWidget *parent)
    : QWidget(parent), m_palette(palette)
{
    setObjectName(u"logs.header"_s);
    setFixedHeight(30);
}

void LogTableHeader::setColumns(const LogTableColumns &columns)
{
    m_columns = columns;
    update();
}

QStringList LogTableHeader::titles() const
{
    QStringList titles;
    if (m_columns.time)
        titles.append(u"TIME"_s);
    if (m_columns.level)
        titles.append(u"LEVEL"_s);
    if (m_columns.method)
        titles.append(u"METHOD"_s);
    titles.append(u"MESSAGE"_s);
    if (m_columns.status)
        titles.append(u"STATUS"_s);
    if (m_columns.duration)
        titles.append(u"DURATION"_s);
    return titles;
}

void LogTableHeader::paintEvent(QPaintEvent *)
{
    using namespace LogTableLine;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF bounds = rect();
    shape.addRoundedRect(bounds.adjusted(0, 0, 0, 10), 10, 10);
    painter.setClipRect(bounds);
    painter.fillPath(shape, m_palette.header.resolve());
    QFont font = CraftelFont::monospaced(9.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    painter.setFont(font);
    painter.setPen(m_palette.muted.resolve());
    int x = 10;
    const int right = width() - 10;
    const auto title = [&](bool shown, int cellWidth, const QString &text) {
        if (!shown)
            return;
        painter.drawText(QRect(x, 0, cellWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += cellWidth + gap;
    };
    title(m_columns.time, timeWidth, u"TIME"_s);
    title(m_columns.level, levelWidth, u"LEVEL"_s);
    title(m_columns.method, methodWidth, u"METHOD"_s);
    int trailing = right - chevronWidth - gap - copySide - gap;
    if (m_columns.duration)
        trailing -= durationWidth + gap;
    if (m_columns.status)
        trailing -= statusWidth + gap;
    painter.drawText(QRect(x, 0, std::max(0, trailing - x), height()), Qt::AlignLeft | Qt::AlignVCenter, u"MESSAGE"_s);
    x = trailing + gap;
    title(m_columns.status, statusWidth, u"STATUS"_s);
    title(m_columns.duration, durationWidth, u"DURATION"_s);
}

LogTableModel::LogTableModel(const LogTable &table, QObject *parent)
    : QAbstractListModel(parent), m_table(table)
{
}

int LogTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant LogTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const LogFeature::LogSummaryRow &row = m_table.rows()[m_shown[index.row()]];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row.raw;
    if (role == Qt::UserRole)
        return m_table.anchor(row);
    return {};
}

void LogTableModel::reset(QList<qsizetype> shown)
{
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
}

void LogTableModel::lineChanged(int line)
{
    const QModelIndex changed = index(line);
    Q_EMIT dataChanged(changed, changed);
}

LogTable::LogTable(const PasteLogPalette &palette, QWidget *parent)
    : QWidget(parent), m_palette(palette), m_model(*this), m_view(new QListView(this)), m_empty(new QLabel(this)),
      m_showAllButton(new LibraryButton(u"Show all"_s, u"plus.square"_s, this))
{
    setObjectName(u"logs.table"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view->setObjectName(u"logs.lines"_s);
    m_view->setModel(&m_model);
    auto *delegate = new LogLineDelegate(*this);
    m_view->setItemDelegate(delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setMouseTracking(true);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setLayoutMode(QListView::Batched);
    m_view->setBatchSize(400);
    m_view->setAttribute(Qt::WA_TranslucentBackground);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->viewport()->setAttribute(Qt::WA_Hover);
    layout->addWidget(m_view);
    m_empty->setObjectName(u"logs.noMatches"_s);
    m_empty->setText(u"No entries match the filter"_s);
    m_empty->setFont(CraftelFont::system(12));
    m_empty->setContentsMargins(14, 14, 14, 14);
    QPalette colours = m_empty->palette();
    colours.setColor(QPalette::WindowText, palette.muted.resolve());
    m_empty->setPalette(colours);
    layout->addWidget(m_empty);
    m_showAllButton->setObjectName(u"logs.showAll"_s);
    m_showAllButton->setFont(CraftelFont::system(12, QFont::Medium));
    m_showAllButton->setForeground(CraftelColor::accent);
    m_showAllButton->setContentsMargins(10, 8, 10, 8);
    connect(m_showAllButton, &QAbstractButton::clicked, this, [this] { setShowAll(!m_showAll); });
    layout->addWidget(m_showAllButton, 0, Qt::AlignLeft);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &LogTable::placeDetail);
    connect(m_view, &QListView::indexesMoved, this, &LogTable::placeDetail);
    struct ClickFilter : QObject
    {
        LogTable &table;
        explicit ClickFilter(LogTable &t) : QObject(&t), table(t) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
                QTimer::singleShot(0, &table, [this] { table.placeDetail(); });
                return false;
            }
            if (event->type() != QEvent::MouseButtonRelease)
                return false;
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            const QModelIndex index = table.m_view->indexAt(mouse->position().toPoint());
            if (!index.isValid())
                return false;
            const LogFeature::LogSummaryRow &row = table.m_rows[table.m_model.shown()[index.row()]];
            const QRect rect = table.m_view->visualRect(index);
            const int mainHeight = LogTableLine::mainLineHeight(row, table.m_expanded == row.id);
            const int copyLeft = rect.right() - 10 - LogTableLine::chevronWidth - LogTableLine::gap - LogTableLine::copySide;
            const QPoint at = mouse->position().toPoint();
            if (at.y() < rect.top() + mainHeight && at.x() >= copyLeft && at.x() < copyLeft + LogTableLine::copySide) {
                PasteRowCopyButton::copyText(row.raw);
                return true;
            }
            if (table.m_expanded == row.id && at.y() >= rect.top() + mainHeight)
                return false;
            table.toggle(row.id);
            return true;
        }
    };
    m_view->viewport()->installEventFilter(new ClickFilter(*this));
    reshow();
}

QString LogTable::anchor(const LogFeature::LogSummaryRow &row) const
{
    return m_anchorPrefix + u"#log"_s + QString::number(row.id);
}

bool LogTable::isCurrent(const LogFeature::LogSummaryRow &row) const
{
    return m_current && *m_current == anchor(row);
}

void LogTable::setRows(const QList<LogFeature::LogSummaryRow> &rows)
{
    m_rows = rows;
    m_classes = LogClassification(m_rows);
    m_columns = LogTableColumns::of(m_rows);
    refilter();
}

void LogTable::setFilter(const LogFilter &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    refilter();
}

void LogTable::setCurrent(const std::optional<QString> &anchor)
{
    m_current = anchor;
    m_view->viewport()->update();
}

void LogTable::setShowsAll(bool on)
{
    if (m_showsAll == on)
        return;
    m_showsAll = on;
    reshow();
}

void LogTable::setShowAll(bool on)
{
    if (m_showAll == on)
        return;
    m_showAll = on;
    reshow();
}

void LogTable::refilter()
{
    m_filtered = m_classes.matchingIndices(m_rows, m_filter);
    reshow();
}

void LogTable::reshow()
{
    const bool capped = !m_showAll && !m_showsAll && m_filtered.size() > rowCap;
    m_model.reset(capped ? m_filtered.first(rowCap) : m_filtered);
    m_empty->setVisible(m_filtered.isEmpty());
    m_showAllButton->setVisible(m_filtered.size() > rowCap && !m_showsAll);
    const QString title = m_showAll ? u"Show less"_s : u"Show all "_s + QString::number(m_filtered.size());
    m_showAllButton->setTitle(title);
    m_showAllButton->setIconName(m_showAll ? u"minus.square"_s : u"plus.square"_s);
    m_showAllButton->setToolTip(title);
    if (m_detail) {
        const int line = expandedLine();
        m_detail->setVisible(line >= 0);
    }
    // The view's height follows its lines up to a limit, past which it scrolls.
    int height = 0;
    for (qsizetype i = 0; i < m_model.shown().size() && height < maxViewHeight; ++i)
        height += m_view->itemDelegate()->sizeHint(QStyleOptionViewItem(), m_model.index(int(i))).height();
    m_view->setFixedHeight(std::min(height, maxViewHeight));
    m_view->setVisible(!m_model.shown().isEmpty());
    QTimer::singleShot(0, this, &LogTable::placeDetail);
    updateGeometry();
}

int LogTable::expandedLine() const
{
    if (!m_expanded)
        return -1;
    const QList<qsizetype> &shown = m_model.shown();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (m_rows[shown[i]].id == *m_expanded)
            return int(i);
    }
    return -1;
}

void LogTable::toggle(qint64 id)
{
    const int before = expandedLine();
    delete m_detail;
    m_detail = nullptr;
    m_expanded = m_expanded == id ? std::nullopt : std::optional<qint64>(id);
    if (m_expanded && m_detailFactory) {
        const auto found = std::ranges::find(m_rows, id, &LogFeature::LogSummaryRow::id);
        if (found != m_rows.cend()) {
            m_detail = m_detailFactory(*found, m_view->viewport());
            struct Resized : QObject
            {
                LogTable &table;
                explicit Resized(LogTable &t, QObject *parent) : QObject(parent), table(t) {}
                bool eventFilter(QObject *, QEvent *event) override
                {
                    if (event->type() == QEvent::LayoutRequest) {
                        const int line = table.expandedLine();
                        if (line >= 0)
                            static_cast<LogLineDelegate *>(table.m_view->itemDelegate())
                                ->refreshSize(table.m_model.index(line));
                        QTimer::singleShot(0, &table, [this] { table.placeDetail(); });
                    }
                    return false;
                }
            };
            m_detail->installEventFilter(new Resized(*this, m_detail));
            m_detail->show();
        }
    }
    auto *delegate = static_cast<LogLineDelegate *>(m_view->itemDelegate());
    if (before >= 0)
        delegate->refreshSize(m_model.index(before));
    if (const int line = expandedLine(); line >= 0)
        delegate->refreshSize(m_model.index(line));
    reshow();
    Q_EMIT expandedChanged();
}

void LogTable::placeDetail()
{
    if (!m_detail)
        return;
    const int line = expandedLine();
    if (line < 0) {
        m_detail->hide();
        return;
    }
    const QRect rect = m_view->visualRect(m_model.index(line));
    const LogFeature::LogSummaryRow &row = m_rows[m_model.shown()[line]];
    const int top = rect.top() + LogTableLine::mainLineHeight(row, true) + 10;
    const int width = std::max(0, rect.width() - 20);
    const int hfw = m_detail->heightForWidth(width);
    m_detail->setGeometry(rect.left() + 10, top, width, hfw >= 0 ? hfw : m_detail->sizeHint().height());
    m_detail->show();
}

QSize LogTable::sizeHint() const
{
    return QSize(480, QWidget::sizeHint().height());
}

} // namespace WorkspaceFeature
