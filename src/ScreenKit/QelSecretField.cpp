/*
 * Shows secrets masked and reveals them for a limited time. A QelRevealPeriod holds the revealed
 * flag for its owner, either an editable field or a read-only value, and its revealedChanged
 * signal drives the echo mode or the shown text. The reveal button keeps a copy of the flag, which
 * the owner updates through setRevealed. Hiding the owner ends the reveal.
 */
#include "ScreenKit/QelSecretField.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelCopyFlash.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelHoverBackground.h"
#include "ScreenKit/QelLineText_p.h"
#include "HostPlatform/ContinuousClock.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelRibbon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

namespace {
constexpr qreal fieldRadius = 7;
constexpr qreal haloWidth = 3;
constexpr qreal fieldHeight = 28;
constexpr DesignSystem::CraftelDynamicColor clear = DesignSystem::craftelDynamic(0, 0, 0, 0);

// The offsets of the grapheme boundaries of `text` after its start, in order.
QList<qsizetype> graphemeEnds(const QString &text)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary gives -1 past the end, which stops the loop. The last entry is the text's
    // length, the number of entries is the number of characters as a reader sees them, and empty
    // text gives an empty list.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        ends.append(at);
    return ends;
}
} // namespace

// --- Reveal button ---

QelRevealButton::QelRevealButton(bool revealed, QWidget *parent)
    : QelBarButton(parent)
    , m_revealed(!revealed)
{
    setCursor(Qt::ArrowCursor);
    hoverBackground(this, clear, Qel::hoverFill, 5);
    // m_revealed starts as the opposite, so this call gets past the equality test and sets the
    // first tooltip and accessible name.
    setRevealed(revealed);
}

void QelRevealButton::setRevealed(bool revealed)
{
    if (revealed == m_revealed)
        return;
    m_revealed = revealed;
    setToolTip(revealed ? QStringLiteral("Hide") : QStringLiteral("Show"));
    setAccessibleName(revealed ? QStringLiteral("Hide value") : QStringLiteral("Show value"));
    update();
}

QSize QelRevealButton::sizeHint() const
{
    if (isRibbon()) {
        // The icon name plays no part in the size, so either one would do; m_revealed does,
        // through the caption's weight.
        const QSizeF face = QelRibbonFace{QStringLiteral("visibility"), QStringLiteral("Secrets"), m_revealed, false, false}.sizeHint();
        return {int(std::ceil(face.width())), int(std::ceil(face.height()))};
    }
    return {24, 22};
}

void QelRevealButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    if (isRibbon()) {
        QelRibbonFace{m_revealed ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                      QStringLiteral("Secrets"), m_revealed, false, false}
            .paint(painter, frame, underMouse());
        return;
    }
    if (auto *background = findChild<QelHoverBackground *>(QString(), Qt::FindDirectChildrenOnly))
        background->paint(painter, frame);
    const DesignSystem::LibraryIcon glyph(m_revealed ? QStringLiteral("mask-off") : QStringLiteral("mask-on"), 15,
                                          Qel::accentValue, 1);
    glyph.paint(painter, frame, Qel::mutedText.resolve());
}

// --- Reveal period ---

QelRevealPeriod::QelRevealPeriod(double seconds, QObject *parent)
    : QObject(parent)
    , m_clock(&HostPlatform::continuousClockMilliseconds)
    , m_length(qint64(std::clamp(seconds, 0.0, 86400.0) * 1000))
{
    m_hide.setSingleShot(true);
    m_hide.setTimerType(Qt::PreciseTimer);
    // The clamp keeps the length between 0 and one day, 86,400,000 ms, which fits the timer's int;
    // 30 seconds becomes 30000.
    m_hide.setInterval(int(m_length));
    // A stopped timer never fires, so an earlier period can never cut a later one short.
    connect(&m_hide, &QTimer::timeout, this, [this] { setRevealed(false); });
    m_watch.setInterval(1000);
    connect(&m_watch, &QTimer::timeout, this, &QelRevealPeriod::check);
}

void QelRevealPeriod::toggle()
{
    m_hide.stop();
    setRevealed(!m_revealed);
    // Only a reveal gets a deadline and a running timer; a length of 0 hides again as soon as the
    // event loop handles the timer.
    if (m_revealed) {
        m_deadline = m_clock() + m_length;
        m_hide.start();
    }
}

void QelRevealPeriod::hide()
{
    m_hide.stop();
    setRevealed(false);
}

// A second way to end the reveal, measured on m_clock rather than by the timer. With the clock at
// 5000 and a length of 30000 the deadline is 35000, and a tick at 35400 hides the value if m_hide
// has not yet done so.
void QelRevealPeriod::check()
{
    if (m_revealed && m_clock() >= m_deadline)
        hide();
}

void QelRevealPeriod::setRevealed(bool revealed)
{
    if (revealed == m_revealed)
        return;
    m_revealed = revealed;
    // The watch ticks only while something is revealed. Flag and watch are settled before the
    // signal goes out, so a slot that asks sees the new state.
    if (revealed)
        m_watch.start();
    else
        m_watch.stop();
    Q_EMIT revealedChanged(revealed);
}

// --- Secret field ---

QelSecretField::QelSecretField(const QString &placeholder, const QString &icon, std::optional<qreal> width,
                               double revealSeconds, QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QelRevealButton(false, this))
    , m_period(new QelRevealPeriod(revealSeconds, this))
    , m_width(width)
{
    auto *row = new QHBoxLayout(this);
    // The margins leave 3 pixels on every side for the focus halo, on top of the padding at left
    // and right; the fixed height is thus 28 + 6 = 34.
    row->setContentsMargins(8 + int(haloWidth), int(haloWidth), 2 + int(haloWidth), int(haloWidth));
    row->setSpacing(6);
    if (!icon.isEmpty()) {
        auto *glyph = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(icon, 15, Qel::accentValue, 1), this);
        glyph->setForeground(Qel::mutedText);
        row->addWidget(glyph);
    }
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setFont(DesignSystem::CraftelFont::monospaced(12.5));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setAccessibleName(placeholder.isEmpty() ? QStringLiteral("Secret") : placeholder);
    m_edit->installEventFilter(this);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    setFixedHeight(int(std::ceil(fieldHeight + 2 * haloWidth)));
    // The given width is that of the field without its halo, so 180 becomes 186.
    if (width)
        setFixedWidth(int(std::ceil(*width + 2 * haloWidth)));
    setSizePolicy(width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textEdited, this, &QelSecretField::textEdited);
    connect(m_button, &QAbstractButton::clicked, this, &QelSecretField::toggleReveal);
    connect(m_period, &QelRevealPeriod::revealedChanged, this, &QelSecretField::applyReveal);
    // The period signals changes alone, so the starting state is applied by hand; without it the
    // line edit would stay in its default Normal mode and show the secret.
    applyReveal(false);
}

QString QelSecretField::text() const
{
    return m_edit->text();
}

void QelSecretField::setText(const QString &text)
{
    // Setting equal text again would move the caret and clear the undo history. textEdited is not
    // sent from here, since QLineEdit emits it only for the user's edits.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void QelSecretField::applyReveal(bool revealed)
{
    // The password mode is what keeps the secret out of copies, drags and accessible text.
    m_edit->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    m_button->setRevealed(revealed);
    update();
}

QSize QelSecretField::sizeHint() const
{
    // Without a given width the hint is 200 + 6 = 206.
    return {int(std::ceil((m_width ? *m_width : 200) + 2 * haloWidth)), int(std::ceil(fieldHeight + 2 * haloWidth))};
}

bool QelSecretField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // A masked field copies nothing, so a cut would only delete the selection: refuse it, as
    // the field's own menu does.
    if (watched == m_edit && !isRevealed()
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cut)) {
        // Accepting the ShortcutOverride keeps the key from firing a Cut shortcut elsewhere in the
        // window; it then arrives as a KeyPress, which is swallowed too.
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Masks the secret whenever the field leaves the screen, so it comes back hidden even if its
// period had time left.
void QelSecretField::hideEvent(QHideEvent *event)
{
    m_period->hide();
    QWidget::hideEvent(event);
}

void QelSecretField::paintEvent(QPaintEvent *)
{
    qelFollowAppearance(*m_edit);
    QPainter painter(this);
    const QRectF field = QRectF(rect()).adjusted(haloWidth, haloWidth, -haloWidth, -haloWidth);
    qelPaintFieldChrome(painter, field, fieldRadius, m_edit->hasFocus(), false);
}

// --- Masked value ---

QelMaskedValue::QelMaskedValue(const QString &value, bool mono, int visiblePrefix, double revealSeconds,
                               QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_visiblePrefix(visiblePrefix)
    , m_text(new QelLineText(QString(), mono ? DesignSystem::CraftelFont::monospaced(12.5)
                                             : DesignSystem::CraftelFont::system(12.5),
                             Qel::primaryText, this))
    , m_button(new QelRevealButton(false, this))
    , m_period(new QelRevealPeriod(revealSeconds, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_text, 0);
    row->addWidget(m_button);
    // The stretch takes the spare width, so the button stays right after the text.
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_button, &QAbstractButton::clicked, this, &QelMaskedValue::toggleReveal);
    connect(m_period, &QelRevealPeriod::revealedChanged, this, &QelMaskedValue::refresh);
    refresh();
}

QString QelMaskedValue::maskedText(const QString &value, int visiblePrefix)
{
    // Counting graphemes rather than code units keeps the prefix from splitting an emoji or an
    // accented letter.
    const QList<qsizetype> ends = graphemeEnds(value);
    const qsizetype characters = ends.size();
    // Keep at least one character hidden, whatever the prefix asks for.
    const qsizetype kept = std::clamp<qsizetype>(visiblePrefix, 0, std::max<qsizetype>(0, characters - 1));
    const qsizetype hidden = characters - kept;
    // Fewer than 9 hidden characters show as 8 bullets, 9 to 16 show one each, and longer values
    // stop at 16. With a prefix of 4, a value of 15 characters shows 4 and 11 bullets, and one of
    // 3 characters shows 2 and 8 bullets; an empty value also gives 8.
    const qsizetype bullets = std::min<qsizetype>(hidden >= 9 ? hidden : 8, 16);
    return value.left(kept > 0 ? ends[kept - 1] : 0) + QString(bullets, QChar(0x2022));
}

void QelMaskedValue::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    refresh();
}

QString QelMaskedValue::shownText() const
{
    return isRevealed() ? truncatedForDisplay(m_value, displayLimit) : maskedText(m_value, m_visiblePrefix);
}

void QelMaskedValue::refresh()
{
    const QString shown = shownText();
    m_text->setText(shown);
    m_button->setRevealed(isRevealed());
    // Assistive technology reads what is on screen, never more.
    setAccessibleName(isRevealed() ? m_value : shown);
    updateGeometry();
}

void QelMaskedValue::hideEvent(QHideEvent *event)
{
    m_period->hide();
    QWidget::hideEvent(event);
}

} // namespace DesktopWorkspace
