/*
 * Builds the button bar over an expanded log entry and places its buttons by hand in one, two or
 * three rows, depending on the width. The constructor creates the buttons and leaves the optional
 * ones null when they are not wanted. rowsOf turns an arrangement number into rows of the widgets
 * that exist, and arrangementFor picks the first arrangement that fits. heightForWidth and arrange
 * both go through these two, so the height told to a parent layout agrees with what resizeEvent
 * places. Clicks leave through the callbacks given at construction or, for the parsed/raw switch,
 * through showsRawEdited.
 */
#include "WorkspaceFeature/Paste/PasteLogDetailActions.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryIcon.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

// rowSpacing separates rows, and also the buttons within a row once there is more than one row.
// oneRowSpacing is the tighter gap used when all buttons share a single row.
constexpr int rowSpacing = 8;
constexpr int oneRowSpacing = 6;

// One segment of the parsed/raw switch: an icon on the selected fill when chosen.
class Segment : public QAbstractButton
{
public:
    Segment(const QString &title, const QString &icon, QWidget *parent)
        : QAbstractButton(parent), m_icon(icon, 16, CraftelColor::accent, 1)
    {
        // The segment paints an icon and no text, so its title reaches the user through the
        // tooltip and the accessible name.
        setToolTip(title);
        setAccessibleName(title);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {42, 26}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 4, 4);
            painter.fillPath(shape, CraftelColor::thumbFill.resolve());
        }
        m_icon.paint(painter, QRectF((width() - 16) / 2.0, (height() - 16) / 2.0, 16, 16),
                     CraftelColor::primaryText.resolve());
    }

private:
    LibraryIcon m_icon;
};

// The track behind the two segments: 88 by 22, the segments 2 inside and 26 high, so a
// chosen segment's fill reaches past the track's edges.
class SegmentTrack : public QWidget
{
public:
    explicit SegmentTrack(QWidget *parent)
        : QWidget(parent)
    {
        // The fixed size also sets the minimum size, which is where hint() gets this widget's
        // measure: it has no layout and no sizeHint of its own.
        setFixedSize(88, 26);
    }
    void place(QWidget *first, QWidget *second)
    {
        // The segments cover 2 to 43 and 45 to 86, leaving 2 at each end of the 88 wide track and
        // 2 between them.
        first->setGeometry(2, 0, 41, 26);
        second->setGeometry(45, 0, 41, 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 2, 88, 22), 6, 6);
        painter.fillPath(shape, CraftelColor::trackFill.resolve());
    }
};

// The explain and only-service buttons' look: 22 high, prominent purple or the table fill
// with the divider border, dimmed while pressed.
class DetailButton : public QAbstractButton
{
public:
    DetailButton(const QString &title, const QString &symbol, bool prominent, const PasteLogPalette &palette,
                 QWidget *parent)
        : QAbstractButton(parent), m_icon(symbol, 16, CraftelColor::accent, 1), m_prominent(prominent),
          m_palette(palette)
    {
        setAccessibleName(title);
        setToolTip(title);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {8 + 26 + 8, 22}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so a press dims the fill, the border and the icon
        // together.
        painter.setOpacity(isDown() ? 0.75 : 1);
        QPainterPath shape;
        // The half pixel inset centres the 1 wide border on whole pixels and keeps it inside the
        // widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        if (m_prominent) {
            painter.fillPath(shape, QColor::fromRgbF(0.48f, 0.34f, 0.96f));
        } else {
            painter.fillPath(shape, m_palette.table.resolve());
            painter.setPen(QPen(m_palette.divider.resolve(), 1));
            painter.drawPath(shape);
        }
        const QColor ink = m_prominent ? QColor(Qt::white) : m_palette.primary.resolve();
        m_icon.paint(painter, QRectF((width() - 16) / 2.0, (height() - 16) / 2.0, 16, 16), ink);
    }

private:
    LibraryIcon m_icon;
    bool m_prominent;
    PasteLogPalette m_palette;
};

// A plain QWidget without a layout reports an invalid size hint of -1 by -1. Widening it to the
// minimum size gives the switch track its 88 by 26, while buttons keep their own hint.
QSize hint(const QWidget *widget)
{
    return widget->sizeHint().expandedTo(widget->minimumSize());
}

// Sums the widths plus one gap fewer than there are widgets: 88 and 42 with a spacing of 8 give
// 138. The max keeps an empty row from counting a negative gap.
int rowWidth(const QList<QWidget *> &row, int spacing)
{
    int width = 0;
    for (QWidget *widget : row)
        width += hint(widget).width();
    return width + spacing * std::max<int>(0, int(row.size()) - 1);
}

int rowHeight(const QList<QWidget *> &row)
{
    int height = 0;
    for (QWidget *widget : row)
        height = std::max(height, hint(widget).height());
    return height;
}

} // namespace

PasteLogDetailActions::PasteLogDetailActions(bool showsRaw, Actions actions, const PasteLogPalette &palette,
                                             QWidget *parent)
    : QWidget(parent), m_showsRaw(showsRaw), m_palette(palette)
{
    setObjectName(u"logs.detailActions"_s);
    auto *track = new SegmentTrack(this);
    m_switch = track;
    m_parsed = new Segment(u"Parsed"_s, u"view-inspect"_s, track);
    m_parsed->setObjectName(u"logs.view.parsed"_s);
    m_raw = new Segment(u"Raw"_s, u"view-source"_s, track);
    m_raw->setObjectName(u"logs.view.raw"_s);
    track->place(m_parsed, m_raw);
    // A click on a checkable button flips it, so clicking the chosen segment would clear it.
    // setShowsRaw checks it again before the host hears of the click, even if the choice is
    // unchanged.
    connect(m_parsed, &QAbstractButton::clicked, this, [this] { setShowsRaw(false); Q_EMIT showsRawEdited(false); });
    connect(m_raw, &QAbstractButton::clicked, this, [this] { setShowsRaw(true); Q_EMIT showsRawEdited(true); });
    if (actions.canExplain) {
        auto *explain = new DetailButton(u"Explain with AI"_s, u"sparkles"_s, true, palette, this);
        explain->setObjectName(u"logs.explain."_s + QString::number(actions.entryID));
        // The callback is copied into the connection because actions is gone once the constructor
        // returns. It may be empty, so it is tested at the click.
        connect(explain, &QAbstractButton::clicked, this, [action = actions.onExplain] {
            if (action)
                action();
        });
        m_explain = explain;
    }
    auto *copy = new LibraryButton(u"Copy"_s, u"Copy"_s, actions.onCopy, this);
    copy->setObjectName(u"logs.copyEntry"_s);
    m_copy = copy;
    // An empty callback means no button at all, which is why the connection below can call it
    // without a test.
    if (actions.onOnlyService) {
        auto *only = new DetailButton(u"Only "_s + actions.serviceName, u"filter"_s, false, palette, this);
        only->setObjectName(u"logs.onlyService"_s);
        // Replaces the tooltip set by DetailButton; the accessible name stays the shorter title.
        only->setToolTip(u"Show only "_s + actions.serviceName);
        connect(only, &QAbstractButton::clicked, this, [action = actions.onOnlyService] { action(); });
        m_onlyService = only;
    }
    setShowsRaw(showsRaw);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Updates both segments by hand, as no button group ties them together. It emits nothing, so a
// host can call it in answer to showsRawEdited without starting a loop.
void PasteLogDetailActions::setShowsRaw(bool on)
{
    m_showsRaw = on;
    m_parsed->setChecked(!on);
    m_raw->setChecked(on);
    m_parsed->setAccessibleDescription(on ? QString() : u"Selected"_s);
    m_raw->setAccessibleDescription(on ? u"Selected"_s : QString());
}

// Arrangement 0 is one row, 1 puts copy and only-service on a second row, and 2 also gives explain
// its own row. Missing buttons are left out, and no row is ever empty because the switch and the
// copy button always exist.
QList<QList<QWidget *>> PasteLogDetailActions::rowsOf(int arrangement) const
{
    const auto present = [](std::initializer_list<QWidget *> widgets) {
        QList<QWidget *> row;
        for (QWidget *widget : widgets) {
            if (widget)
                row.append(widget);
        }
        return row;
    };
    if (arrangement == 0)
        return {present({m_switch, m_explain, m_copy, m_onlyService})};
    if (arrangement == 1)
        return {present({m_switch, m_explain}), present({m_copy, m_onlyService})};
    QList<QList<QWidget *>> rows{{m_switch}};
    if (m_explain)
        rows.append({m_explain});
    rows.append(present({m_copy, m_onlyService}));
    return rows;
}

// Tries the wide arrangements first and falls back to 2 without measuring it. With all four
// buttons and a copy button 50 wide, one row needs 88 + 42 + 50 + 42 + 3 * 6 = 240 and two rows
// need 88 + 42 + 8 = 138, so a width of 200 gives arrangement 1.
int PasteLogDetailActions::arrangementFor(int width) const
{
    for (int arrangement = 0; arrangement < 2; ++arrangement) {
        int widest = 0;
        for (const QList<QWidget *> &row : rowsOf(arrangement))
            widest = std::max(widest, rowWidth(row, arrangement == 0 ? oneRowSpacing : rowSpacing));
        if (widest <= width)
            return arrangement;
    }
    return 2;
}

// Adds the tallest widget of each row and the gaps between rows. With a copy button 22 high, two
// rows take 26 + 22 + 8 = 56.
int PasteLogDetailActions::heightForWidth(int width) const
{
    const QList<QList<QWidget *>> rows = rowsOf(arrangementFor(width));
    int height = 0;
    for (const QList<QWidget *> &row : rows)
        height += rowHeight(row);
    return height + rowSpacing * std::max<int>(0, int(rows.size()) - 1);
}

// Asks for the single row: its full width, and the height at a width so large that arrangement 0
// is chosen.
QSize PasteLogDetailActions::sizeHint() const
{
    return QSize(rowWidth(rowsOf(0).first(), oneRowSpacing), heightForWidth(QWIDGETSIZE_MAX));
}

void PasteLogDetailActions::resizeEvent(QResizeEvent *)
{
    arrange(width());
}

// Must use the same spacing rule as arrangementFor, or a row judged to fit could run past the
// edge.
void PasteLogDetailActions::arrange(int width)
{
    const int arrangement = arrangementFor(width);
    const int spacing = arrangement == 0 ? oneRowSpacing : rowSpacing;
    int y = 0;
    for (const QList<QWidget *> &row : rowsOf(arrangement)) {
        const int height = rowHeight(row);
        int x = 0;
        for (QWidget *widget : row) {
            const QSize size = hint(widget);
            // Centres lower widgets in their row: a 22 high button in a 26 high row starts 2 down.
            widget->setGeometry(x, y + (height - size.height()) / 2, size.width(), size.height());
            x += size.width() + spacing;
        }
        y += height + rowSpacing;
    }
}

} // namespace WorkspaceFeature
