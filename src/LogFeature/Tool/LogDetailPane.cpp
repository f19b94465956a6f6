/*
 * Shows the entry selected in LogToolState: a header with level, message, time and step buttons
 * above a body with the field list beside a detail view. The pane keeps no selection of its own.
 * Its buttons change the state, whose signals lead back to refresh(), and that brings the widgets
 * in line. The header is set on each refresh, while the body is rebuilt when another entry is
 * shown or the snapshot changes.
 */
#include "LogFeature/Tool/LogDetailPane.h"

#include "LogFeature/Tool/LogEntryDetail.h"
#include "LogFeature/Tool/LogToolState.h"
#include "LogFeature/Tool/LogVisuals.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/Divider.h"
#include "DesignSystem/EmptyState.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/PaintedRowList.h"
#include "DesignSystem/ToolText.h"
#include "Engines/Log/LogSummaryRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace LogFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

// The fields of the selected entry in column order, painted as they scroll into view.
class LogFieldList : public DesignSystem::PaintedRowList {
public:
    explicit LogFieldList(QWidget *parent) : PaintedRowList(parent)
    {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    // The new fields and level are in place before rowsChanged(), so whatever the base class asks
    // for next comes from the new entry.
    void setRow(const LogRow &row)
    {
        m_fields = orderedLogFields(row.fields);
        m_level = row.level();
        rowsChanged();
    }
    const QList<LogField> &fields() const { return m_fields; }
    int rowCount() const override { return int(m_fields.size()); }
    int rowHeight(int row, int width) const override { return LogFieldRow::height(m_fields.at(row), width); }
    void paintRow(QPainter &painter, int row, const QRect &rect) const override
    {
        // Paints across the full viewport, whatever width the given rectangle has.
        QRect line = rect;
        line.setWidth(viewport()->width());
        LogFieldRow::paint(painter, m_fields.at(row), m_level, line);
    }
    // Cuts the value at 500 characters, so a long stack trace does not become an equally long
    // accessible name.
    QString rowAccessibleName(int row) const override
    {
        return m_fields.at(row).name() + QStringLiteral(": ") + m_fields.at(row).value().left(500);
    }

protected:
    // rowHeight() depends on the width, so heights measured at one width do not hold after a
    // resize.
    bool heightsFollowWidth() const override { return true; }

private:
    QList<LogField> m_fields;
    std::optional<QString> m_level;
};

namespace {
// Plain text is set explicitly because QLabel otherwise guesses the format and would render a
// message that looks like HTML as rich text.
QLabel *label(const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

void setColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

// The state must outlive the pane, as the buttons and refresh() use it directly.
LogDetailPane::LogDetailPane(LogToolState &state, AppContracts::ClipboardService &clipboard, QWidget *parent)
    : QWidget(parent), m_state(state), m_clipboard(clipboard)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QWidget(this);
    header->setFixedHeight(40);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    m_badge = new LogLevelBadge(QString(), header);
    row->addWidget(m_badge);
    m_message = label(CraftelFont::system(12, QFont::DemiBold), header);
    // Ignoring the width hint keeps a long message from forcing the pane wider; the label takes
    // what the other header items leave.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_message, 1);
    m_time = new DesignSystem::ToolText(QString(), {CraftelFont::monospaced(10), 0, false, 1},
                                        CraftelColor::captionText, header);
    row->addWidget(m_time);
    row->addSpacing(8);
    m_previous = new DesignSystem::LibraryButton(QStringLiteral("Previous entry"), QStringLiteral("chevron.left"),
                                                 [this] { m_state.moveSelection(-1); }, header);
    row->addWidget(m_previous);
    m_position = new DesignSystem::ToolText(QString(), {CraftelFont::system(10), 0, false, 1},
                                            CraftelColor::captionText, header);
    row->addWidget(m_position);
    m_next = new DesignSystem::LibraryButton(QStringLiteral("Next entry"), QStringLiteral("chevron.right"),
                                             [this] { m_state.moveSelection(1); }, header);
    row->addWidget(m_next);
    m_copyRaw = new DesignSystem::LibraryButton(QStringLiteral("Copy raw"), QStringLiteral("Copy raw"),
                                                [this] { copyRaw(); }, header);
    row->addWidget(m_copyRaw);
    layout->addWidget(header);
    layout->addWidget(new DesignSystem::Divider(Qt::Horizontal, this));

    // The empty page must be added first, because refresh() selects it by index 0.
    m_body = new QStackedWidget(this);
    m_body->addWidget(new DesignSystem::EmptyState(QStringLiteral("Select an entry"),
                                                   QStringLiteral("Click a log to inspect all its fields."),
                                                   QStringLiteral("list.bullet.rectangle"), m_body));
    // The detail view is missing here on purpose: refresh() adds it to the right of the divider
    // for each new entry.
    m_entry = new QWidget(m_body);
    auto *entry = new QHBoxLayout(m_entry);
    entry->setContentsMargins(0, 0, 0, 0);
    entry->setSpacing(0);
    m_fields = new LogFieldList(m_entry);
    entry->addWidget(m_fields, 1);
    entry->addWidget(new DesignSystem::Divider(Qt::Vertical, m_entry));
    m_body->addWidget(m_entry);
    layout->addWidget(m_body, 1);

    // These two leave m_shownID alone, so when the visible rows change but the selection does not,
    // the detail view and its state survive.
    connect(&state, &LogToolState::selectedIDChanged, this, &LogDetailPane::refresh);
    connect(&state, &LogToolState::visibleRowsChanged, this, &LogDetailPane::refresh);
    connect(&state, &LogToolState::snapshotChanged, this, [this] {
        m_shownID.reset(); // the same position may hold another entry now
        refresh();
    });
    // Comes last because refresh() touches the widgets created above.
    refresh();
}

// The choice is stored as well as passed on, since the next detail view is created with m_wraps.
void LogDetailPane::setWraps(bool wraps)
{
    m_wraps = wraps;
    if (m_detail)
        m_detail->setWraps(wraps);
}

// Gives the whole message, while the header label shows its first line.
QString LogDetailPane::headerMessage() const
{
    const auto row = m_state.selectedRow();
    return row ? row->message() : QStringLiteral("Details");
}

QString LogDetailPane::position() const
{
    return m_state.positionText();
}

void LogDetailPane::copyRaw()
{
    if (const auto row = m_state.selectedRow())
        m_clipboard.writeString(row->raw);
}

// Safe to call repeatedly: the header is set anew each time, and the body stays as it is if its
// entry is already shown.
void LogDetailPane::refresh()
{
    const auto row = m_state.selectedRow();
    // Stepping needs a visible row but no selection, whereas copying needs a selected entry.
    const bool any = !m_state.visibleRows().isEmpty();
    m_previous->setEnabled(any);
    m_next->setEnabled(any);
    m_copyRaw->setEnabled(row.has_value());
    m_position->setText(m_state.positionText());
    if (!row) {
        m_badge->hide();
        m_message->setText(QStringLiteral("Details"));
        setColor(m_message, CraftelColor::primaryText);
        m_time->setText(QString());
        m_body->setCurrentIndex(0);
        // Forgetting the ID along with the view makes a later selection of the same entry build
        // its body again.
        m_shownID.reset();
        // m_detail is not cleared by hand, here or below, so it has to be a guarded pointer that
        // turns null when its widget is deleted; setWraps() relies on that.
        delete m_detail.data();
        return;
    }
    const auto level = row->level();
    m_badge->setVisible(level.has_value());
    m_badge->setLevel(level.value_or(QString()));
    // The header has room for one line, so "failed\n  at main" shows as "failed".
    m_message->setText(row->message().section(u'\n', 0, 0));
    // A missing level is ranked as empty text, which gives 3 and so the ordinary colour.
    setColor(m_message, LogSummaryRow::levelRank(level.value_or(QString())) == 0 ? logErrorColor
                                                                                   : QColor(CraftelColor::primaryText));
    m_time->setText(LogSummaryRow::timeValue(*row));
    m_body->setCurrentWidget(m_entry);
    // Both checks matter: the ID tells whether the entry is the same, and m_detail whether there
    // is still a view for it.
    if (m_shownID == row->id && m_detail)
        return;
    // A new entry gets a new detail view, so its Parsed or Raw choice starts over.
    m_shownID = row->id;
    m_fields->setRow(*row);
    // The old view goes before the new one is added, so the layout never holds two.
    delete m_detail.data();
    m_detail = new LogEntryDetail(*row, m_wraps, m_clipboard, m_entry);
    m_detail->setAccessibleName(QStringLiteral("Selected log"));
    // The cast relies on the constructor having given m_entry a QHBoxLayout, and is needed for
    // addWidget() with a stretch. The stretch of 1 equals the field list's, so both get the same
    // share.
    static_cast<QHBoxLayout *>(m_entry->layout())->addWidget(m_detail, 1);
}

} // namespace LogFeature
