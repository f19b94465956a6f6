/*
 * Builds the small widgets that dev-ops report panes are made of: headings, check rows, a
 * scrolling column, glyphs, filled boxes and the card's header buttons. Most set themselves up
 * once in the constructor and only paint afterwards. The header buttons are live: each time they
 * are shown they look up the pane state around them, then follow its signals. reportsPaneText
 * writes the report's text to that same kind of state, which is how the Copy button gets something
 * to copy.
 */
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelTextColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace DesktopWorkspace {

QelDevOpsSection::QelDevOpsSection(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(title, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    m_label->setFont(DesignSystem::CraftelFont::system(11.5, QFont::DemiBold));
    m_label->setStyleSheet(qelColourStyle(DesignSystem::CraftelColor::mutedText));
    layout->addWidget(m_label);
}

QString QelDevOpsSection::title() const
{
    return m_label->text();
}

QelDevOpsCheckRow::QelDevOpsCheckRow(DesignSystem::CraftelStatusGlyph::Kind kind, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(text, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The glyph keeps its size and the label takes the remaining width, so long texts wrap beside
    // the glyph and not under it.
    layout->addWidget(new DesignSystem::CraftelStatusGlyph(kind, 16, this), 0, Qt::AlignVCenter);
    m_label->setFont(DesignSystem::CraftelFont::system(12.5));
    m_label->setStyleSheet(qelColourStyle(DesignSystem::CraftelColor::primaryText));
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setWordWrap(true);
    layout->addWidget(m_label, 1);
    setAccessibleName(text);
}

// `where` is appended directly, so it has to bring its own leading space or punctuation. The count
// is written in the user's locale, and only 1 takes the singular. The label has no parent: whoever
// calls this must put it in a layout or delete it.
QLabel *devOpsMoreChecks(qsizetype hidden, const QString &where)
{
    auto *note = new QLabel(QLocale().toString(hidden) + (hidden == 1 ? QStringLiteral(" more check") : QStringLiteral(" more checks")) + where);
    note->setFont(DesignSystem::CraftelFont::system(12));
    note->setStyleSheet(qelColourStyle(DesignSystem::CraftelColor::mutedText));
    note->setWordWrap(true);
    note->setObjectName(QStringLiteral("devops.moreChecks"));
    return note;
}

QelDevOpsColumn::QelDevOpsColumn(qreal spacing, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, so wrapping labels reflow; with the
    // horizontal scroll bar off, anything wider would be cut.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(18, 16, 18, 16);
    m_column->setSpacing(int(spacing));
    // This stretch stays the last item and takes the spare height, which keeps a short report at
    // the top.
    m_column->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
}

void QelDevOpsColumn::addWidget(QWidget *widget)
{
    // Inserts before the closing stretch, so widgets appear in the order they are added. With two
    // widgets present the count is 3 and the new one goes to index 2.
    m_column->insertWidget(m_column->count() - 1, widget);
}

QelDevOpsGlyph::QelDevOpsGlyph(Kind kind, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_size(size)
{
    setFixedSize(sizeHint());
    setAccessibleName(QString());
}

// Rounds up, so a fractional size such as 12.5 gets 13 pixels and the drawing is not cut at its
// edge.
QSize QelDevOpsGlyph::sizeHint() const
{
    return {int(std::ceil(m_size)), int(std::ceil(m_size))};
}

void QelDevOpsGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    draw(painter, {0, 0}, m_size, m_kind, palette().color(QPalette::WindowText));
}

// The shapes below use coordinates from 0 to 24, and the scale maps them to `size`, pen width
// included: at size 12 the point (5, 12.5) lands at (2.5, 6.25) and the line is 0.8 wide. Saving
// and restoring the painter keeps the shift and the scale from the caller's later drawing.
void QelDevOpsGlyph::draw(QPainter &painter, QPointF topLeft, qreal size, Kind kind, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft);
    painter.scale(size / 24, size / 24);
    QPen pen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    switch (kind) {
    case Kind::check:
        painter.drawPolyline(QPolygonF{{5, 12.5}, {9.5, 17}, {19, 7.5}});
        break;
    case Kind::dash:
        painter.drawLine(QPointF(6, 12), QPointF(18, 12));
        break;
    case Kind::branch:
        painter.drawPolyline(QPolygonF{{6, 4}, {6, 14}, {18, 14}});
        painter.drawPolyline(QPolygonF{{14, 10}, {18, 14}, {14, 18}});
        break;
    }
    painter.restore();
}

QelDevOpsBox::QelDevOpsBox(QWidget *content, const DesignSystem::CraftelDynamicColor &fill, bool selected,
                           QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_fill(fill)
    , m_selected(selected)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(0);
    // Content that asks for room (a row with a spring) gets the full width; anything else keeps
    // its own width at the leading edge.
    const bool expands = content->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    layout->addWidget(content, 0, expands ? Qt::Alignment() : Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void QelDevOpsBox::setSelected(bool selected)
{
    // An unchanged state causes no repaint, so callers may set it on every row after each
    // selection change.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void QelDevOpsBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(m_fill));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    // Drawn after the fill, which would otherwise cover the outline; both use a radius of 10.
    paintDevOpsSelection(painter, QRectF(rect()), m_selected);
}

QelDevOpsBox *devOpsBox(QWidget *content, const DesignSystem::CraftelDynamicColor &fill, bool selected)
{
    return new QelDevOpsBox(content, fill, selected);
}

QelDevOpsBarIcons::QelDevOpsBarIcons(bool showsWrap, QWidget *parent)
    : QWidget(parent)
    , m_wrap(new QelBarIcon(QStringLiteral("wrap"), QStringLiteral("Turn on word wrap"), QStringLiteral("Wrap"), this))
    , m_copy(new QelBarIcon(QStringLiteral("copy"), QStringLiteral("Copy output"), QStringLiteral("Copy"), this))
    , m_showsWrap(showsWrap)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_wrap->setObjectName(QStringLiteral("pane.output.wrap"));
    m_copy->setObjectName(QStringLiteral("pane.output.copy"));
    layout->addWidget(m_wrap);
    layout->addWidget(m_copy);
    connect(m_wrap, &QAbstractButton::clicked, this, &QelDevOpsBarIcons::toggleWrap);
    connect(m_copy, &QAbstractButton::clicked, this, &QelDevOpsBarIcons::copy);
    // No pane is known yet, so this first refresh hides both buttons until the widget is shown.
    refresh();
}

void QelDevOpsBarIcons::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The lookup starts from this widget, so it waits for the show event; in the constructor the
    // widget may not stand in its card yet. Doing it on every show also picks up a new pane after
    // the widget has moved.
    attach();
}

void QelDevOpsBarIcons::attach()
{
    // Acts only when the pane has changed, since connecting again on every show would run refresh
    // several times per signal. The old pane is disconnected first so that its signals no longer
    // reach these buttons; m_pane is a QPointer and is null if that pane has been destroyed.
    if (QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(this); pane != m_pane) {
        if (m_pane)
            disconnect(m_pane, nullptr, this, nullptr);
        m_pane = pane;
        if (m_pane) {
            connect(m_pane, &QelPaneState::wrapsChanged, this, &QelDevOpsBarIcons::refresh);
            connect(m_pane, &QelPaneState::valueRecorded, this, &QelDevOpsBarIcons::refresh);
        }
    }
    // The flag makes sure the shell's actions are added once, however often the widget is shown.
    // It stays false while none are found, so a later show tries again.
    if (!m_actionsAdded) {
        if (const auto actions = QelEnvironment::find<QelShellActionsKey>(this)) {
            layout()->addWidget(actions(this));
            m_actionsAdded = true;
        }
    }
    refresh();
}

bool QelDevOpsBarIcons::hasText() const
{
    // Tests in order for a pane, a recorded value and text in it; an empty report counts as
    // nothing to copy.
    return m_pane && m_pane->value() && !m_pane->value()->isEmpty();
}

void QelDevOpsBarIcons::refresh()
{
    m_wrap->setVisible(m_showsWrap && m_pane);
    m_copy->setVisible(bool(m_pane));
    if (!m_pane)
        return;
    m_wrap->setTitle(m_pane->wraps() ? QStringLiteral("Turn off word wrap") : QStringLiteral("Turn on word wrap"));
    m_wrap->setOn(m_pane->wraps());
    m_wrap->setDimmed(!hasText());
    m_copy->setDimmed(!hasText());
}

void QelDevOpsBarIcons::toggleWrap()
{
    // The button's look is not changed here: the pane's wrapsChanged signal, connected in attach,
    // leads to refresh.
    if (m_pane)
        m_pane->setWraps(!m_pane->wraps());
}

void QelDevOpsBarIcons::copy()
{
    // With nothing recorded the clipboard keeps what the user had on it.
    if (hasText())
        qelClipboard(this).writeString(*m_pane->value());
}

QelTextArea *devOpsEditor(const QString &placeholder, const QString &identifier)
{
    QelTextArea::Options options;
    options.placeholder = placeholder;
    options.fontSize = 12.5;
    options.lineHeight = 20;
    options.horizontalInset = 14;
    options.verticalInset = 12;
    options.wraps = true;
    options.showsLineNumbers = true;
    options.accessibilityIdentifier = identifier;
    return new QelTextArea(options);
}

void reportsPaneText(QWidget *view, const QString &text)
{
    QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(view);
    // A pane without a value differs from every text, so even an empty report is recorded the
    // first time. Skipping an equal text spares the listeners of the pane a needless update.
    if (pane && pane->value() != text)
        pane->setValue(text);
}

void paintDevOpsSelection(QPainter &painter, const QRectF &rect, bool selected)
{
    if (!selected)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor line = QColor(DesignSystem::CraftelColor::hairline);
    // Strengthens the hairline by a quarter, capped at full opacity because setAlphaF takes at
    // most 1: 0.4 becomes 0.5, and 0.9 becomes 1.
    line.setAlphaF(std::min(1.0, line.alphaF() * 1.25));
    painter.setPen(QPen(line, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen is centred on its path, so the path moves in by half a pixel; otherwise the
    // outer half of the line would fall outside the rectangle.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.restore();
}

} // namespace DesktopWorkspace
