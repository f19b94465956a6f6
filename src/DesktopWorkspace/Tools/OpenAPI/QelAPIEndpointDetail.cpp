/*
 * Builds the page for one endpoint in a single pass of the constructor and paints its tables by
 * hand. Small helpers turn fields into lists of cells; QelAPITable keeps the cells, paints them
 * and maps pointer positions back to rows and columns. The shown response is read from the model
 * once, during construction, and a click in the responses table only writes the new index to the
 * model, so another choice shows up in a newly constructed page. Painting, tooltips and clicks
 * rest on the same constants and column widths and have to change together.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEndpointDetail.h"

#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelCodeLines.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelElidedLabel.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIBadges.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIModel.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIRequestText.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// The widget height, painting, tooltips and clicks all count on these two heights. Row r starts at
// y = 28 + 30 * r, so a press at y = 95 gives (95 - 28) / 30 = 2, the third row.
constexpr int headerHeight = 28;
constexpr int rowHeight = 30;
constexpr qreal columnSpacing = 10;
constexpr DesignSystem::CraftelDynamicColor stripeFill = dynamicColor(0xFAFAFB, 0x232325);
constexpr DesignSystem::CraftelDynamicColor tableHeaderFill = dynamicColor(0xFAFAFA, 0x252527);

// The label class is a parameter so that callers can ask for one that cuts its text. The colour
// becomes a plain QColor here, stored in the label's own palette. The label has no parent yet; the
// caller has to put it into a layout, which then gives it an owner.
template<typename Label = QLabel>
Label *label(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color)
{
    auto *label = new Label(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(color));
    label->setPalette(palette);
    return label;
}

// The stretch between title and badge pushes the badge to the right edge. Only nullopt leaves the
// badge out; an empty string still makes one. The row is returned without a parent, so the caller
// adds it to a layout.
QWidget *sectionTitle(const QString &title, const std::optional<QString> &badge = std::nullopt)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(label(title, CraftelFont::system(12, QFont::DemiBold), CraftelColor::mutedText));
    layout->addStretch(1);
    if (badge)
        layout->addWidget(new QelBadge(*badge, QelBadge::Kind::gray));
    return row;
}

// The first case that applies wins: the description with any pattern after it, the pattern alone
// in the monospaced font, then "Optional". A required field with neither gets an empty cell. For
// example, description "Short code" with pattern "[a-z]+" reads "Short code · pattern [a-z]+".
QelAPITable::Cell notes(const QelAPIField &field)
{
    const QString pattern = field.pattern.isEmpty() ? QString() : u"pattern "_qs + field.pattern;
    if (!field.description.isEmpty())
        return {pattern.isEmpty() ? field.description : field.description + u" \u00B7 "_qs + pattern};
    if (!pattern.isEmpty())
        return {pattern, true};
    return {field.required ? QString() : u"Optional"_qs, false, CraftelColor::mutedText};
}

// An optional field still yields a cell, though a blank one, because cells are matched to columns
// by index and leaving it out would move the notes under "Required".
QelAPITable::Cell required(const QelAPIField &field)
{
    if (!field.required)
        return {};
    return {u"YES"_qs, false, CraftelColor::primaryText, QelBadge::Kind::info};
}

// The fields of a request body or a response schema.
QelAPITable *fieldsTable(const QList<QelAPIField> &fields)
{
    QList<QList<QelAPITable::Cell>> rows;
    // The cells follow the order of the columns below, since the table pairs the two by index
    // alone.
    for (const QelAPIField &field : fields)
        rows.append({{field.name, true}, {field.type}, required(field), notes(field)});
    // No selection and an empty callback make this table display only; the notes column, with
    // width 0, takes the remaining width.
    return new QelAPITable({{u"Field"_qs, 120}, {u"Type"_qs, 90}, {u"Required"_qs, 60}, {u"Notes"_qs, 0}}, rows,
                           std::nullopt, {});
}

// Wrapping lets a long warning grow downwards. The page has no horizontal scroll bar, so a single
// wide line could not be scrolled into view.
QWidget *warningLine(const QString &text)
{
    auto *line = label(u"\u26A0 "_qs + text, CraftelFont::system(12), CraftelColor::warning);
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return line;
}

} // namespace

QelAPITable::QelAPITable(QList<Column> columns, QList<QList<Cell>> rows, std::optional<int> selected,
                         std::function<void(int)> select, QWidget *parent)
    : QWidget(parent)
    , m_columns(std::move(columns))
    , m_rows(std::move(rows))
    , m_selected(selected)
    , m_select(std::move(select))
{
    // Counts m_rows because the parameter was moved from in the initialiser list. Three rows give
    // 28 + 3 * 30 = 118; with no rows just the header is left.
    setFixedHeight(headerHeight + rowHeight * int(m_rows.size()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An empty callback marks a table that can't be pressed, so it keeps the ordinary cursor.
    if (m_select)
        setCursor(Qt::PointingHandCursor);
}

// The 28 is the 14 points of margin on each side, matching the x = 14 where painting and hit
// testing start. With columns of 70, 0 and 120 in a table 600 wide, the fixed part is 20 + 28 +
// 190 = 238 and the open column gets 362. Several open columns split the rest evenly; when nothing
// is left they get 0, while fixed columns keep their width.
QList<qreal> QelAPITable::widths() const
{
    qreal fixed = columnSpacing * (m_columns.size() - 1) + 28;
    int shares = 0;
    for (const Column &column : m_columns) {
        fixed += column.width;
        shares += column.width == 0;
    }
    const qreal share = shares ? std::max<qreal>(0, width() - fixed) / shares : 0;
    QList<qreal> out;
    for (const Column &column : m_columns)
        out.append(column.width ? column.width : share);
    return out;
}

void QelAPITable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<qreal> columnWidths = widths();
    painter.fillRect(QRectF(0, 0, width(), headerHeight), QColor(tableHeaderFill));
    painter.setPen(QPen(QColor(Qel::hairline), 0.5));
    // Centred at 27.75 and half a point thick, the line covers 27.5 to 28, so the row fills that
    // start at 28 don't paint over it.
    painter.drawLine(QPointF(0, headerHeight - 0.25), QPointF(width(), headerHeight - 0.25));
    painter.setFont(CraftelFont::system(11.5, QFont::DemiBold));
    painter.setPen(QColor(CraftelColor::tertiaryText));
    qreal x = 14;
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        painter.drawText(QRectF(x, 0, columnWidths[c], headerHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         m_columns[c].title);
        x += columnWidths[c] + columnSpacing;
    }
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const QRectF rowArea(0, headerHeight + r * rowHeight, width(), rowHeight);
        // The selection wins over the stripe and needs a callback as well as a matching index; an
        // unset m_selected matches no row.
        if (m_select && m_selected == r)
            painter.fillRect(rowArea, QColor(Qel::accentWash));
        else if (r % 2 == 1)
            painter.fillRect(rowArea, QColor(stripeFill));
        x = 14;
        // A row may hold fewer cells than there are columns; the rest of it stays blank.
        for (qsizetype c = 0; c < m_columns.size() && c < m_rows[r].size(); ++c) {
            const Cell &cell = m_rows[r][c];
            const QRectF area(x, rowArea.top(), columnWidths[c], rowHeight);
            // Moves on before the badge branch, whose continue would otherwise leave the next cell
            // on top of the badge.
            x += columnWidths[c] + columnSpacing;
            if (cell.badge) {
                // A temporary badge is built just to ask for its width, so the badge fits its text
                // rather than the column and is never shortened.
                QelBadge::paint(painter, QRectF(area.left(), area.center().y() - 9,
                                                QelBadge(cell.text, *cell.badge).sizeHint().width(), 18),
                                cell.text, *cell.badge);
                continue;
            }
            const QFont font = cell.mono ? CraftelFont::monospaced(12) : CraftelFont::system(12.5);
            painter.setFont(font);
            painter.setPen(QColor(cell.color));
            painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetrics(font).elidedText(cell.text, Qt::ElideRight, int(area.width())));
        }
    }
}

QString QelAPITable::toolTipAt(const QPoint &point) const
{
    // Integer division rounds towards zero, so a point in the header, say y = 10, also gives row
    // 0. The test against headerHeight is what keeps the header out.
    const int row = (point.y() - headerHeight) / rowHeight;
    if (point.y() < headerHeight || row >= m_rows.size())
        return {};
    const QList<qreal> columnWidths = widths();
    qreal x = 14;
    for (qsizetype c = 0; c < m_columns.size() && c < m_rows[row].size(); ++c) {
        const Cell &cell = m_rows[row][c];
        // The gap between two columns belongs to neither: a first column of 120 ends before x =
        // 134 and the next starts at 144, so a point at 138 gives no text.
        if (point.x() >= x && point.x() < x + columnWidths[c]) {
            if (cell.badge)
                return {};
            // Font and truncated width must match those in paintEvent, otherwise the tooltip would
            // appear for text shown whole or be missing for text that is cut.
            const QFont font = cell.mono ? CraftelFont::monospaced(12) : CraftelFont::system(12.5);
            return QFontMetrics(font).horizontalAdvance(cell.text) > int(columnWidths[c]) ? cell.text : QString();
        }
        x += columnWidths[c] + columnSpacing;
    }
    return {};
}

bool QelAPITable::event(QEvent *event)
{
    // Hides a tooltip still open from another cell when this one has nothing to show, and reports
    // the event as handled so that QWidget doesn't process it as well.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const QString text = toolTipAt(help->pos()); !text.isEmpty())
            QToolTip::showText(help->globalPos(), text, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void QelAPITable::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = (int(event->position().y()) - headerHeight) / rowHeight;
    // The header test is needed for the same rounding reason as in toolTipAt. The callback comes
    // last, so nothing here reads the table once it has run.
    if (m_select && event->position().y() >= headerHeight && row < m_rows.size())
        m_select(row);
}

QelAPIEndpointDetail::QelAPIEndpointDetail(QelAPIModel &model, const QelAPIEndpoint &endpoint, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_endpoint(endpoint)
{
    setObjectName(u"openapi.detail"_qs);
    setFrameShape(QFrame::NoFrame);
    // The page follows the width of the viewport, and the open columns of the tables take their
    // width from it.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *stack = new QVBoxLayout(page);
    stack->setContentsMargins(18, 16, 18, 16);
    stack->setSpacing(14);

    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(10);
    headerRow->addWidget(new QelAPIMethodBadge(endpoint.method));
    auto *path = label(endpoint.path, CraftelFont::monospaced(14, QFont::DemiBold), CraftelColor::primaryText);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setObjectName(u"openapi.detail.path"_qs);
    headerRow->addWidget(path);
    // The two marks are independent, so an endpoint that is both shows both.
    if (endpoint.webhook)
        headerRow->addWidget(new QelBadge(u"WEBHOOK"_qs, QelBadge::Kind::info));
    if (endpoint.deprecated)
        headerRow->addWidget(new QelBadge(u"DEPRECATED"_qs, QelBadge::Kind::warn));
    headerRow->addStretch(1);
    // A long summary is cut at its end rather than widening the page past the tables' columns.
    auto *summary = label<QelElidedLabel>(endpoint.summary, CraftelFont::system(11.5), CraftelColor::mutedText);
    summary->setObjectName(u"openapi.detail.summary"_qs);
    headerRow->addWidget(summary);
    stack->addWidget(header);
    for (const QString &warning : endpoint.warnings)
        stack->addWidget(warningLine(warning));

    // An endpoint without parameters gets neither the table nor its title; the other sections are
    // left out in the same way.
    if (!endpoint.parameters.isEmpty()) {
        stack->addWidget(sectionTitle(u"Parameters"_qs));
        QList<QList<QelAPITable::Cell>> rows;
        for (const QelAPIField &field : endpoint.parameters)
            rows.append({{field.name, true}, {field.location}, {field.type}, required(field), notes(field)});
        stack->addWidget(new QelAPITable({{u"Field"_qs, 120}, {u"In"_qs, 60}, {u"Type"_qs, 90}, {u"Required"_qs, 60},
                                          {u"Notes"_qs, 0}},
                                         rows, std::nullopt, {}));
    }
    // hasBody alone covers a body without a list of fields: title and facts still appear, just no
    // table.
    if (endpoint.body || endpoint.hasBody) {
        stack->addWidget(sectionTitle(u"Request body"_qs, endpoint.bodyMedia));
        if (const QString facts = QelAPIRequestText::bodyFacts(endpoint); !facts.isEmpty()) {
            auto *line = label<QelElidedLabel>(facts, CraftelFont::monospaced(12), CraftelColor::mutedText);
            line->setObjectName(u"openapi.bodyFacts"_qs);
            stack->addWidget(line);
        }
        if (endpoint.body)
            stack->addWidget(fieldsTable(*endpoint.body));
    }
    // The schemes a request authenticates with: one option's schemes together, any one option
    // enough; the copied command takes the first.
    if (const QList<QelAPIRequestText::SchemeRow> schemes = QelAPIRequestText::schemeRows(endpoint); !schemes.isEmpty()) {
        // Relies on the options being numbered upwards from 1, so that the last row carries their
        // count: rows numbered 1, 1, 2 mean two options. The check for an empty list above makes
        // back() valid.
        const int options = schemes.back().option;
        stack->addWidget(sectionTitle(u"Security"_qs, options > 1 ? std::optional(QString::number(options)
                                                                                   + u" options \u00B7 the first is copied"_qs)
                                                                   : std::nullopt));
        QList<QList<QelAPITable::Cell>> rows;
        for (const QelAPIRequestText::SchemeRow &row : schemes) {
            QList<QelAPITable::Cell> cells{{row.name, true}, {row.type}, {row.sentAs, true}};
            // The option number is prepended under the same condition as its column below. If only
            // one of them were added, each cell would sit under the wrong title.
            if (options > 1)
                cells.prepend({QString::number(row.option)});
            rows.append(cells);
        }
        QList<QelAPITable::Column> columns{{u"Scheme"_qs, 140}, {u"Type"_qs, 130}, {u"Sent as"_qs, 0}};
        if (options > 1)
            columns.prepend({u"Option"_qs, 50});
        auto *table = new QelAPITable(columns, rows, std::nullopt, {});
        table->setObjectName(u"openapi.security"_qs);
        stack->addWidget(table);
    }
    if (!endpoint.responses.isEmpty()) {
        stack->addWidget(sectionTitle(u"Responses"_qs));
        QList<QList<QelAPITable::Cell>> rows;
        for (const QelAPIResponse &response : endpoint.responses)
            rows.append({{response.code, false, CraftelColor::primaryText, statusBadgeKind(response.code)},
                         {response.description},
                         {response.body, true}});
        const int shown = model.shownResponseIndex();
        m_responses = new QelAPITable({{u"Code"_qs, 70}, {u"Description"_qs, 0}, {u"Body"_qs, 120}}, rows, shown,
                                      [this](int row) {
                                          // Compares with the model's index at the time of the
                                          // press, not with the captured state of this page, so
                                          // pressing the current response sets nothing.
                                          if (row != m_model.responseIndex())
                                              m_model.setResponseIndex(row);
                                      });
        m_responses->setObjectName(u"openapi.responses"_qs);
        stack->addWidget(m_responses);
        // The chosen response's schema opens below the table.
        if (shown >= 0 && shown < endpoint.responses.size() && endpoint.responses[shown].fields) {
            const QelAPIResponse &response = endpoint.responses[shown];
            stack->addWidget(sectionTitle(u"Schema \u00B7 "_qs + response.code, response.body));
            auto *fields = fieldsTable(*response.fields);
            fields->setObjectName(u"openapi.responseSchema"_qs);
            stack->addWidget(fields);
        }
        if (shown >= 0 && shown < endpoint.responses.size() && endpoint.responses[shown].example) {
            const QelAPIResponse &response = endpoint.responses[shown];
            stack->addWidget(sectionTitle(u"Example · "_qs + response.code));
            QString text;
            QelJSON::write(*response.example, text, QStringView(u"  "));
            auto *example = new QelCodeLines(QelCodeLine::lines(text, QelCodeLine::ExampleJson{}), 12, 20, 36, 12,
                                             QColor(CraftelColor::faintText), 14);
            example->setObjectName(u"openapi.example"_qs);
            stack->addWidget(example);
        }
    }
    // Takes up the spare height, so a short page keeps its sections at the top instead of
    // spreading them out.
    stack->addStretch(1);
    // The scroll area takes ownership of the page here, and with it of everything added to its
    // layouts.
    setWidget(page);
}

} // namespace DesktopWorkspace
