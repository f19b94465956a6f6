/*
 * Lays out and paints one key/value row with its copy and open buttons. The text widget breaks and
 * cuts its own lines, and one function yields them for both measuring and painting, so the two
 * agree. The line limit depends on the wrap setting of the environment and on whether a click has
 * expanded the value, and is handed to the texts whenever either changes. Hovering reveals the
 * copy button, while copying and opening go out through the callbacks in the inputs.
 */
#include "WorkspaceFeature/Paste/PasteRowView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryActionLabel.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelPasteEnvironment.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace WorkspaceFeature {

// Gives 8 plus 7.4 for each character of the longest key, at most 170: 10 characters make 82, and
// 22 would make 170.8 and are cut to 170. An empty list gets 37.6, the width of a four-character
// key.
qreal pasteKeyColumnWidth(const QList<PasteRow> &rows)
{
    if (rows.isEmpty())
        return 37.6;
    qsizetype longest = 0;
    for (const PasteRow &row : rows) {
        // User-perceived characters.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, row.key);
        // The finder starts at 0 and answers each later boundary, then -1, so "abc" counts 3. A
        // letter followed by a combining accent counts once.
        qsizetype count = 0;
        while (finder.toNextBoundary() >= 0)
            ++count;
        longest = std::max(longest, count);
    }
    return std::min(8 + 7.4 * qreal(longest), 170.0);
}

// --- Text -----------------------------------------------------------------------------------

PasteRowText::PasteRowText(const QString &text, const QFont &font, std::function<QColor()> color, QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font), m_color(std::move(color))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Clicks fall through to the parent, which is how a click on the value reaches the column that
    // toggles expansion.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PasteRowText::setLineLimit(int lines)
{
    if (m_lineLimit == lines)
        return;
    m_lineLimit = lines;
    // The limit changes the height, so the layout must measure again besides the repaint.
    updateGeometry();
    update();
}

// Returns the lines as they appear at this width, wrapping each paragraph on its own. A limit of 0
// means no limit. A single line that elides in the middle skips wrapping and turns line breaks
// into spaces.
QStringList PasteRowText::shownLines(int width) const
{
    const QFontMetricsF metrics(m_font);
    if (m_lineLimit == 1 && m_middle)
        return {metrics.elidedText(QString(m_text).replace(u'\n', u' '), Qt::ElideMiddle, width)};
    QStringList lines;
    const QStringList paragraphs = m_text.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout(paragraphs[p], m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Kept at 1 or more so that a widget not yet given a width still lays out its lines.
            line.setLineWidth(std::max(1, width));
            // With limit 2, "one\ntwo\nthree" gives "one" first; at "two" one line is already
            // taken, so the rest becomes "two three" on the second.
            if (m_lineLimit > 0 && lines.size() == m_lineLimit - 1) {
                // The last line allowed takes the rest of the text, cut at its tail.
                QString rest = paragraphs[p].mid(line.textStart());
                for (qsizetype q = p + 1; q < paragraphs.size(); ++q)
                    rest += u' ' + paragraphs[q];
                const bool more = p + 1 < paragraphs.size();
                QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
                // Paragraphs were folded into this line, so it ends in an ellipsis even when all
                // of it fits: the example above shows "two three …".
                if (more && !shown.endsWith(u'…'))
                    shown = metrics.elidedText(rest + u" …"_s, Qt::ElideRight, width);
                lines.append(shown);
                layout.endLayout();
                return lines;
            }
            lines.append(paragraphs[p].mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (paragraphs[p].isEmpty() && lines.size() < (m_lineLimit > 0 ? m_lineLimit : INT_MAX))
            lines.append(QString());
    }
    return lines;
}

int PasteRowText::heightForWidth(int width) const
{
    // Rounded up so the last line is not clipped, and never less than one line.
    return int(std::ceil(QFontMetricsF(m_font).lineSpacing() * std::max<qsizetype>(1, shownLines(width).size())));
}

// Asks for the width of the longest paragraph unwrapped, up to 600, and for the height the text
// takes at that width.
QSize PasteRowText::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    qreal widest = 0;
    for (const QString &line : m_text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return QSize(int(std::ceil(std::min<qreal>(widest, 600))), heightForWidth(int(std::ceil(std::min<qreal>(widest, 600)))));
}

QSize PasteRowText::minimumSizeHint() const
{
    return QSize(20, int(std::ceil(QFontMetricsF(m_font).lineSpacing())));
}

void PasteRowText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    // The colour is asked for at each paint, so a repaint is enough to pick up a changed one.
    painter.setPen(m_color());
    const qreal step = QFontMetricsF(m_font).lineSpacing();
    qreal y = 0;
    for (const QString &line : shownLines(width())) {
        painter.drawText(QRectF(0, y, width(), step), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += step;
    }
}

// --- Row --------------------------------------------------------------------------------------

namespace {

// The row's small buttons: a glyph on a rounded tint.
class RowButton : public QToolButton
{
public:
    RowButton(std::function<QColor()> tint, QWidget *parent) : QToolButton(parent), m_tint(std::move(tint))
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(22);
    }

protected:
    // Replaces the style's painting altogether, so the button's text is not drawn. The open button
    // sets a text but shows it through a label child.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_tint());
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
        // The inset of 5 on each side leaves a 12 by 12 glyph in the 22 by 22 copy button.
        if (!icon().isNull())
            icon().paint(&painter, rect().adjusted(5, 5, -5, -5));
    }

private:
    std::function<QColor()> m_tint;
};

} // namespace

PasteRowView::PasteRowView(Inputs inputs, QWidget *parent) : QWidget(parent), m_inputs(std::move(inputs))
{
    setAttribute(Qt::WA_Hover);
    // Refers to the stored inputs, not to the parameter, which has been moved from by now.
    const PasteRow &row = m_inputs.row;
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);

    // Copied so the colour function, which lives as long as the text widget, does not depend on
    // this reference.
    const PasteTone keyTone = row.keyTone;
    m_key = new PasteRowText(row.key, CraftelFont::monospaced(12, row.keyBold ? QFont::DemiBold : QFont::Normal),
                             [keyTone] {
                                 return keyTone == PasteTone::dim ? pasteInk.withOpacity(0.6)
                                                                  : QColor(pasteToneColor(keyTone));
                             },
                             this);
    m_key->setObjectName(u"paste.row.key"_s);
    m_key->setLineLimit(1);
    m_key->setElidesInTheMiddle(true);
    m_key->setFixedWidth(int(std::round(m_inputs.keyWidth)));
    layout->addWidget(m_key, 0, Qt::AlignTop);

    m_column = new QWidget(this);
    m_column->setObjectName(u"paste.row.value"_s);
    m_column->setCursor(Qt::PointingHandCursor);
    m_column->installEventFilter(this);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    const PasteTone tone = row.tone;
    m_value = new PasteRowText(row.value, CraftelFont::monospaced(12.5), [tone] { return QColor(pasteToneColor(tone)); },
                               m_column);
    column->addWidget(m_value);
    if (!row.sub.isEmpty()) {
        m_sub = new PasteRowText(row.sub, CraftelFont::system(11.5), [] { return pasteInk.withOpacity(0.5); }, m_column);
        column->addWidget(m_sub);
    }
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(m_column, 1, Qt::AlignTop);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(6);
    m_copy = new RowButton([] { return pasteInk.withOpacity(0.12); }, this);
    m_copy->setObjectName(u"paste.rowCopy"_s);
    m_copy->setFixedWidth(22);
    m_copy->setToolTip(u"Copy value"_s);
    m_copy->setAccessibleName(u"Copy value"_s);
    // Faded out rather than hidden: the button keeps its place in the layout, so the value does
    // not shift when the pointer enters.
    auto *fade = new QGraphicsOpacityEffect(m_copy);
    fade->setOpacity(0);
    m_copy->setGraphicsEffect(fade);
    // Has to match the unhovered look set here, because setHovering() acts only on a change.
    m_copy->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_copy, &QToolButton::clicked, this, [this] {
        // A click that comes without the pointer over the row, from the keyboard for instance,
        // copies nothing.
        if (m_hovering && m_inputs.onCopy)
            m_inputs.onCopy();
    });
    controls->addWidget(m_copy);
    // setCopied() returns early when nothing changes, so the flag is flipped first to make it set
    // the first icon. With false it becomes true, then setCopied(false) sees a change and restores
    // it.
    m_inputs.copied = !m_inputs.copied;
    setCopied(!m_inputs.copied);
    if (m_inputs.onOpen) {
        m_open = new RowButton([] { return CraftelColor::accent.withOpacity(0.14); }, this);
        m_open->setObjectName(u"paste.rowOpen"_s);
        const QString title = m_inputs.isOpen ? u"Hide"_s : u"Open"_s;
        m_open->setAccessibleName(title);
        m_open->setText(title);
        m_open->setToolTip(m_inputs.isOpen ? u"Hide the decoded value"_s : u"Decode this value below"_s);
        auto *openLayout = new QHBoxLayout(m_open);
        openLayout->setContentsMargins(8, 0, 8, 0);
        auto *label =
            new DesignSystem::LibraryActionLabel(title, m_inputs.isOpen ? u"chevron.up"_s : u"arrow.down"_s, m_open);
        label->setForeground(CraftelColor::accent);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        openLayout->addWidget(label);
        m_open->setFixedWidth(42);
        // Needs no check for an empty callback, as the button exists only when there is one.
        connect(m_open, &QToolButton::clicked, this, [this] { m_inputs.onOpen(); });
        controls->addWidget(m_open);
    }
    layout->addLayout(controls);
    layout->setAlignment(controls, Qt::AlignTop);
    // Comes last because it needs the value and sub texts to exist.
    applyLimits();
}

void PasteRowView::setCopied(bool copied)
{
    if (m_inputs.copied == copied)
        return;
    m_inputs.copied = copied;
    m_copy->setIcon(DesignSystem::LibraryIcon(copied ? u"checkmark"_s : u"doc.on.doc"_s, 12).icon());
    m_copy->setAccessibleDescription(copied ? u"Copied"_s : QString());
}

void PasteRowView::setCurrent(bool current)
{
    if (m_inputs.isCurrent == current)
        return;
    m_inputs.isCurrent = current;
    update();
}

int PasteRowView::valueLineLimit() const
{
    const bool unlimited = m_expanded || DesktopWorkspace::QelEnvironment::find<DesktopWorkspace::PasteWrapsKey>(this);
    // 0 lifts the limit in PasteRowText; otherwise the value gets two lines.
    return unlimited ? 0 : 2;
}

void PasteRowView::applyLimits()
{
    const int limit = valueLineLimit();
    m_value->setLineLimit(limit);
    // The sub line follows the value: unlimited with it, else cut to one line.
    if (m_sub)
        m_sub->setLineLimit(limit == 0 ? 0 : 1);
}

void PasteRowView::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    // The cast relies on the effect the constructor put on the button; another kind of effect
    // there would break it.
    static_cast<QGraphicsOpacityEffect *>(m_copy->graphicsEffect())->setOpacity(hovering ? 1 : 0);
    m_copy->setAttribute(Qt::WA_TransparentForMouseEvents, !hovering);
    update();
}

bool PasteRowView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        setHovering(true);
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        setHovering(false);
        break;
    // The wrap setting is looked up from this widget, so a new parent may bring another one.
    case QEvent::ParentChange:
        applyLimits();
        break;
    default:
        if (event->type() == DesktopWorkspace::QelPasteEnvironment::changedEventType())
            applyLimits();
        break;
    }
    return QWidget::event(event);
}

bool PasteRowView::eventFilter(QObject *watched, QEvent *event)
{
    // The release toggles, not the press. Where a PasteSelectionEvents is at work, its application
    // filter runs first and takes the release that ends a drag, so selecting rows does not expand
    // a value.
    if (watched == m_column && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_expanded = !m_expanded;
        applyLimits();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PasteRowView::paintEvent(QPaintEvent *)
{
    if (!m_inputs.isCurrent)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(CraftelColor::accent.withOpacity(0.18));
    painter.setPen(QPen(CraftelColor::accent.withOpacity(0.7), 1));
    // Half a pixel inward keeps the one-pixel outline inside the widget instead of clipping it at
    // the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
}

} // namespace WorkspaceFeature
