/*
 * Supplies the parts that network pages share: badge tints, text helpers, small painted widgets
 * and the object that ties a page to its draft. The container widgets take their content ready
 * made, own it through a layout and paint just the fill or border around it. QelNetRefresh
 * compares the model's draft with the last one it saw; a difference cancels the token of the
 * earlier refresh and starts a short wait, after which the model is asked to refresh under a new
 * token.
 */
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"
#include "ScreenKit/QelBandedPaint.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelTextColor.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <cmath>

namespace DesktopWorkspace {

QelBadge::Kind httpMethodTint(QStringView method)
{
    // Case is ignored, so "get" is tinted like "GET"; an unlisted method is gray.
    const QString upper = method.toString().toUpper();
    if (upper == u"GET" || upper == u"HEAD")
        return QelBadge::Kind::ok;
    if (upper == u"POST")
        return QelBadge::Kind::info;
    if (upper == u"PUT" || upper == u"PATCH")
        return QelBadge::Kind::warn;
    if (upper == u"DELETE")
        return QelBadge::Kind::err;
    return QelBadge::Kind::gray;
}

QelBadge::Kind httpStatusTint(qint64 code)
{
    // Integer division leaves the class: 404 / 100 is 4. Codes of the 1xx class, and numbers
    // outside 200 to 599, are gray.
    switch (code / 100) {
    case 2: return QelBadge::Kind::ok;
    case 3: return QelBadge::Kind::info;
    case 4: return QelBadge::Kind::warn;
    case 5: return QelBadge::Kind::err;
    default: return QelBadge::Kind::gray;
    }
}

QString qelNetQuotedQuery(QStringView query)
{
    constexpr qsizetype kLongest = 40;
    // Trimming comes before the search for a line end, so leading blank lines don't leave an empty
    // quotation.
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(query);
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed[end] != u'\n' && trimmed[end] != u'\r')
        ++end;
    QStringView line = HostPlatform::Text::trimmedWhitespace(trimmed.first(end));
    // `cut` is worked out before the line is shortened, because afterwards its length no longer
    // shows that anything was dropped. Later lines count as well: "ab\ncd" becomes "ab" with an
    // ellipsis. Counting graphemes keeps an emoji or accented letter from being split.
    const bool cut = end < trimmed.size() || HostPlatform::Text::graphemeCount(line) > kLongest;
    if (HostPlatform::Text::graphemeCount(line) > kLongest)
        line = HostPlatform::Text::graphemeSlice(line, 0, kLongest);
    return u'\u201c' + line.toString() + (cut ? QStringLiteral("\u2026") : QString()) + u'\u201d';
}

bool qelNetRunsInBackground(const QString &text)
{
    // A UTF-16 unit takes between one and three bytes in UTF-8, so the length alone settles short
    // and long texts without a scan. For a limit of 3000 bytes, 3000 units surely reach it and 999
    // units can't; only the sizes between are measured.
    if (text.size() >= qelNetBackgroundBytes)
        return true;
    if (text.size() * 3 < qelNetBackgroundBytes)
        return false;
    return HostPlatform::Text::utf8Length(text) >= qelNetBackgroundBytes;
}

QLabel *qelNetLabel(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    // Plain text keeps markup in a value from being rendered; Qt's default would guess the format
    // from the text.
    label->setTextFormat(Qt::PlainText);
    qelSetTextColor(label, color);
    return label;
}

QelNetSection::QelNetSection(const QString &title, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    m_title = qelNetLabel(title, DesignSystem::CraftelFont::system(11.5, QFont::DemiBold), Qel::mutedText, this);
    row->addWidget(m_title, 1);
    if (trailing)
        row->addWidget(trailing);
}

QString QelNetSection::title() const
{
    return m_title->text();
}

QelNetCard::QelNetCard(const DesignSystem::CraftelDynamicColor &fill, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(content);
}

void QelNetCard::setFill(const DesignSystem::CraftelDynamicColor &fill)
{
    // The colour is kept in its dynamic form and turned into a QColor at each paint, so a new fill
    // needs just a repaint.
    m_fill = fill;
    update();
}

void QelNetCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(m_fill));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

QelNetNote::QelNetNote(DesignSystem::CraftelStatusGlyph::Kind kind, const QString &text, const std::optional<QString> &icon,
                       QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // A given icon replaces the status glyph, and `kind` then has no effect.
    if (icon) {
        auto *glyph = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(*icon, 16, Qel::accentValue, 1), this);
        glyph->setForeground(Qel::accentValue);
        row->addWidget(glyph);
    } else {
        row->addWidget(new DesignSystem::CraftelStatusGlyph(kind, 16, this));
    }
    m_text = qelNetLabel(text, DesignSystem::CraftelFont::system(12.5), Qel::primaryText, this);
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
}

QelNetCopyGlyph::QelNetCopyGlyph(const QString &value, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_value(value)
{
    setToolTip(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    // Without focus a click on the glyph leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &QelNetCopyGlyph::copy);
}

void QelNetCopyGlyph::copy()
{
    qelClipboard(this).writeString(m_value);
    m_copied = true;
    update();
    // Each click has its own reset: the first one due clears the flash.
    QTimer::singleShot(1200, this, [this] {
        m_copied = false;
        update();
    });
}

void QelNetCopyGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignSystem::LibraryIcon icon(m_copied ? QStringLiteral("copied") : QStringLiteral("copy"), 14, Qel::accentValue, 1);
    icon.paint(painter, QRectF(rect()), QColor(DesignSystem::craftelDynamic(0xB0B0B5, 0x6E6E76)));
}

QelNetValueField::QelNetValueField(const QString &value, const QString &placeholder, bool mono,
                                   std::optional<DesignSystem::CraftelDynamicColor> fill, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_placeholder(placeholder)
    , m_fill(fill)
{
    setFixedHeight(28);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(6);
    const QFont font = mono ? DesignSystem::CraftelFont::monospaced(12.5) : DesignSystem::CraftelFont::system(12.5);
    m_text = qelNetLabel(QString(), font, value.isEmpty() ? Qel::placeholder : Qel::primaryText, this);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With an ignored width a long value can't widen the row; the label takes the space left over
    // and elide() fits the text to it.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_text, 1);
    if (trailing)
        row->addWidget(trailing);
    elide();
}

QString QelNetValueField::shownText() const
{
    return m_text->text();
}

void QelNetValueField::elide()
{
    const QString shown = m_value.isEmpty() ? m_placeholder : m_value;
    // The text is cut from the stored value, not from what the label shows, so widening the field
    // brings the hidden part back. Cutting in the middle keeps both ends readable, and the minimum
    // of 40 covers the call from the constructor, before any layout has run.
    m_text->setText(m_text->fontMetrics().elidedText(shown, Qt::ElideMiddle, std::max(m_text->width(), 40)));
}

void QelNetValueField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

void QelNetValueField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the 0.5 border, so the stroke lies wholly inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    // A given fill replaces both the default background and the border.
    if (m_fill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(*m_fill));
        painter.drawRoundedRect(box, 7, 7);
        return;
    }
    painter.setBrush(QColor(DesignSystem::craftelDynamic(0xFFFFFF, 0x1E1E1E)));
    painter.setPen(QPen(QColor(Qel::fieldBorder), 0.5));
    painter.drawRoundedRect(box, 7, 7);
}

QelNetBarTrailing::QelNetBarTrailing(bool showsWrap, QWidget *parent)
    : QWidget(parent)
    , m_showsWrap(showsWrap)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
}

void QelNetBarTrailing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The environment is looked up on showing, not in the constructor, since a page may create
    // this widget without a parent and place it afterwards. The null checks make each control
    // once; a lookup that finds nothing is tried again at the next show.
    auto *row = static_cast<QHBoxLayout *>(layout());
    if (m_showsWrap && !m_wrap) {
        m_pane = QelEnvironment::find<QelPaneStateKey>(this);
        if (m_pane) {
            m_wrap = new QelBarIcon(QStringLiteral("wrap"), QString(), QStringLiteral("Wrap"), this);
            m_wrap->setObjectName(QStringLiteral("pane.output.wrap"));
            m_wrap->setAccessibleName(QStringLiteral("pane.output.wrap"));
            // The click changes only the pane's state. The icon follows through wrapsChanged, so a
            // change made elsewhere shows here too.
            connect(m_wrap, &QAbstractButton::clicked, this, [this] {
                if (m_pane)
                    m_pane->setWraps(!m_pane->wraps());
            });
            connect(m_pane, &QelPaneState::wrapsChanged, this, &QelNetBarTrailing::syncWrap);
            // Index 0 keeps the wrap icon to the left of the actions, even when those were added
            // at an earlier show.
            row->insertWidget(0, m_wrap);
            syncWrap();
        }
    }
    if (!m_actions) {
        if (const auto actions = QelEnvironment::find<QelShellActionsKey>(this)) {
            // The environment holds a function that builds the actions widget, and a null result
            // is accepted.
            m_actions = actions(this);
            if (m_actions)
                row->addWidget(m_actions);
        }
    }
}

void QelNetBarTrailing::syncWrap()
{
    if (!m_wrap || !m_pane)
        return;
    m_wrap->setOn(m_pane->wraps());
    m_wrap->setTitle(m_pane->wraps() ? QStringLiteral("Turn off word wrap") : QStringLiteral("Turn on word wrap"));
}

QelNetBordered::QelNetBordered(QWidget *content, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void QelNetBordered::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    // The mask clips the content to the rounded outline, which a painted border alone would not
    // do. It is fixed to one size, so it is made again on each resize.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void QelNetBordered::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(Qel::hairline), 0.5));
    painter.setBrush(Qt::NoBrush);
    qelPaintInBands(painter, rect(), [&] { painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 8, 8); });
}

QelNetWrappedText::QelNetWrappedText(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color,
                                     QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setFont(font);
    setAcceptRichText(false);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(u"QTextEdit { background: transparent; }"_qs);
    // Without the margin the document's height is that of the text alone, and the text lines up
    // with plain labels.
    document()->setDocumentMargin(0);
    qelSetTextColor(this, color);
    setPlainText(text);
    // The height is measured last, once font, margin, wrapping and text are all in place.
    fitHeight();
}

QSize QelNetWrappedText::sizeHint() const
{
    return {200, int(std::ceil(document()->size().height()))};
}

void QelNetWrappedText::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void QelNetWrappedText::fitHeight()
{
    // The width has to be set first, because the height depends on where the lines wrap.
    document()->setTextWidth(viewport()->width());
    const int height = int(std::ceil(document()->size().height()));
    // setFixedHeight can cause another resize event, which comes back here; the comparison ends
    // that round once the height fits. Heights are rounded up, 50.4 to 51, so the last line isn't
    // clipped, and stay at least one line.
    if (height != this->height())
        setFixedHeight(std::max(height, fontMetrics().lineSpacing()));
}

QelNetSmall::QelNetSmall(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setFont(DesignSystem::CraftelFont::system(12));
    setTextFormat(Qt::PlainText);
    qelSetTextColor(this, Qel::mutedText);
}

QelNetRefresh::QelNetRefresh(QelWorkbenchModel &model, ToolKind tool, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_tool(tool)
{
    // A restart begins the wait again, so a burst of edits gives one refresh: changes at 0, 40 and
    // 80 ms lead to a single call at about 180 ms.
    m_wait.setSingleShot(true);
    m_wait.setInterval(100);
    connect(&m_wait, &QTimer::timeout, this, [this] { m_model.refresh(m_tool, m_caller); });
}

QelNetRefresh::~QelNetRefresh()
{
    // Work begun for this page may still hold the token, so it is told to stop when the page goes.
    m_caller.cancel();
}

bool QelNetRefresh::follow()
{
    QelWorkbenchDraft draft = m_model.draft(m_tool);
    // `m_followed` makes the first call count as a change even when the model's draft equals the
    // default one stored here.
    if (m_followed && draft == m_draft)
        return false;
    m_followed = true;
    // The draft is stored before the refresh is scheduled and before true is returned, so the page
    // then reads the new one.
    m_draft = std::move(draft);
    draftChanged();
    return true;
}

void QelNetRefresh::draftChanged()
{
    // The old token is cancelled before it is replaced. The new one is needed because the timer
    // passes `m_caller` to the next refresh, which would otherwise start already cancelled.
    m_caller.cancel();
    m_caller = HostPlatform::CancellationToken();
    m_wait.start();
}

} // namespace DesktopWorkspace
