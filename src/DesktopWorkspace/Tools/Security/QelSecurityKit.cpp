/*
 * Builds the small painted widgets of the security pages and works out the notes beside JSON time
 * claims. Text goes through QelKitText, whose size hints and painting must measure the same string
 * in the same font, or layouts give it the wrong room. Composite widgets create their children
 * without a parent and let the layout adopt them. For JSON, QelAnnotatedJSONLines writes the value
 * out once, indexes its line starts and computes the notes; QelAnnotatedJSON then fetches single
 * lines as it paints.
 */
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"
#include "Engines/Text/QelHighlighting.h"
#include "Engines/Security/QelSecurityText.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelElidedLabel.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QPainterPath>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

constexpr qreal cardRadius = 10;

// Leaves the painter with no pen and with the fill as its brush, so a caller that draws text
// afterwards has to set a pen first.
void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
}

// Installs the layout on the owner, so widgets added to it become the owner's children. Margins
// start at zero; cards that need padding set their own afterwards.
QHBoxLayout *row(QWidget *owner, int spacing)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Keeps the palette colour rather than a QColor, so the conversion happens at each paint.
class Dot : public QWidget
{
public:
    Dot(const QelKitColor &color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(m_color));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QelKitColor m_color;
};

} // namespace

// --- QelKitText --------------------------------------------------------------------------

QelKitText::QelKitText(const QString &text, const QFont &font, const QelKitColor &color, Qt::TextElideMode elide,
                       QWidget *parent)
    : DesignSystem::PaintedText(text, parent)
    , m_color(color)
    , m_elide(elide)
{
    setFont(font);
    // The height stays at the hint's single line until setWraps(true) replaces this policy.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void QelKitText::setColor(const QelKitColor &color)
{
    m_color = color;
    // Colour has no part in the size hints, so a repaint is enough and no new layout is needed.
    update();
}

// Between words, and inside a word only when it is wider than the line (a long URL).
QTextOption QelKitText::wrappingOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

void QelKitText::setWraps(bool wraps)
{
    m_wraps = wraps;
    QSizePolicy policy(QSizePolicy::Preferred, wraps ? QSizePolicy::Minimum : QSizePolicy::Fixed);
    // Layouts consult heightForWidth only when the size policy carries this flag, so it has to
    // change together with m_wraps.
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    updateGeometry();
}

// Lays the text out line by line with the same wrapping option paintEvent uses and adds up the
// line heights. The sum is rounded up, so 31.2 becomes 32 and the last line keeps its full height.
int QelKitText::heightForWidth(int width) const
{
    if (!m_wraps)
        return QWidget::heightForWidth(width);
    QTextLayout layout(text(), font());
    layout.setTextOption(wrappingOption());
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of zero or less is raised to 1, so that the layout still has a positive width to
        // break against.
        line.setLineWidth(std::max(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

// Asks for the full unwrapped width, so text is cut or broken only when the layout has less to
// give. The height is that of one line even when wrapping; heightForWidth supplies the rest.
QSize QelKitText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal width = metrics.horizontalAdvance(m_wraps ? text() : QelElidedLabel::oneLine(text()));
    return QSize(int(std::ceil(width)), int(std::ceil(metrics.height())));
}

// Lets a layout squeeze the text down to 24 wide, or to its own width if that is less: a 200-wide
// text reports 24, an 18-wide one 18. With ElideNone and no wrapping the full width is required,
// because painting can't shorten the text.
QSize QelKitText::minimumSizeHint() const
{
    const QSize full = sizeHint();
    if (m_wraps)
        return QSize(std::min(full.width(), 24), full.height());
    return m_elide == Qt::ElideNone ? full : QSize(std::min(full.width(), 24), full.height());
}

void QelKitText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(m_color));
    if (m_wraps) {
        QTextOption option = wrappingOption();
        option.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        painter.drawText(QRectF(rect()), text(), option);
        return;
    }
    // Goes through oneLine as sizeHint does, so the string being elided is the one that was
    // measured.
    const QString shown = QFontMetrics(font()).elidedText(QelElidedLabel::oneLine(text()), m_elide, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// --- Sections, captions, labels ----------------------------------------------------------

QelSecSection::QelSecSection(const QString &title, std::optional<QelKitColor> dot, QWidget *controls,
                             QWidget *trailing, QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(26);
    auto *layout = row(this, 8);
    if (dot) {
        m_dot = new Dot(*dot, this);
        layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    }
    m_title = new QelKitText(title, CraftelFont::system(13, QFont::DemiBold), CraftelColor::primaryText);
    layout->addWidget(m_title, 0, Qt::AlignVCenter);
    if (controls)
        layout->addWidget(controls, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // The stretch can shrink to nothing in a narrow section; this fixed space still keeps the
    // trailing content apart from the title and controls.
    layout->addSpacing(8);
    if (trailing)
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
}

QelSecMeta::QelSecMeta(const QString &text, const QelKitColor &color, QWidget *parent)
    : QelKitText(text, CraftelFont::system(12), color, Qt::ElideRight, parent)
{
}

QelFieldLabel::QelFieldLabel(const QString &text, QWidget *parent)
    : QelKitText(text, CraftelFont::system(12, QFont::DemiBold), CraftelColor::captionText, Qt::ElideRight, parent)
{
    // Replaces the Preferred width policy set by the QelKitText constructor, so the label takes up
    // the width of its field.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QelCheckRow::QelCheckRow(DesignSystem::CraftelStatusGlyph::Kind kind, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    // A minimum and not a fixed height, since the wrapped text may need several lines.
    setMinimumHeight(26);
    auto *layout = row(this, 8);
    m_glyph = new DesignSystem::CraftelStatusGlyph(kind, 15);
    m_text = new QelKitText(text, CraftelFont::system(12.5), CraftelColor::primaryText);
    // A check names what it found (an id_token's issuer and audience); it wraps rather than
    // losing its end.
    m_text->setWraps(true);
    layout->addWidget(m_glyph, 0, Qt::AlignVCenter);
    // The stretch factor hands the text all the width the glyph leaves, which decides where it
    // wraps.
    layout->addWidget(m_text, 1, Qt::AlignVCenter);
}

// --- Verdict card ------------------------------------------------------------------------

QelResultCard::QelResultCard(const QString &text, bool ok, QWidget *parent)
    : QWidget(parent)
    , m_ok(ok)
{
    setFixedHeight(46);
    // The card itself carries the verdict as its accessible name, so it can be read out without
    // going into its children.
    setAccessibleName(text);
    auto *layout = row(this, 10);
    layout->setContentsMargins(16, 0, 16, 0);
    using Kind = DesignSystem::CraftelStatusGlyph::Kind;
    layout->addWidget(new DesignSystem::CraftelStatusGlyph(ok ? Kind::ok : Kind::error, 18), 0, Qt::AlignVCenter);
    m_text = new QelKitText(text, CraftelFont::system(13, QFont::DemiBold),
                            ok ? CraftelColor::successText : CraftelColor::dangerText);
    layout->addWidget(m_text, 0, Qt::AlignVCenter);
    layout->addStretch(1);
}

QColor QelResultCard::fill() const
{
    return (m_ok ? CraftelColor::successTint : CraftelColor::dangerTint).withOpacity(0.6);
}

void QelResultCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillRounded(painter, QRectF(rect()), cardRadius, fill());
}

// --- Header card -------------------------------------------------------------------------

QelSecHeaderCard::QelSecHeaderCard(std::optional<QString> icon, const QString &title, std::optional<QString> subtitle,
                                   bool mono, std::optional<Badge> badge, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = row(this, 10);
    layout->setContentsMargins(16, 12, 16, 12);
    if (icon) {
        auto *view = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(*icon, 22, Qel::accentValue, 1));
        view->setForeground(Qel::accentValue);
        m_icon = view;
        layout->addWidget(view, 0, Qt::AlignVCenter);
    }
    // Title and subtitle share one column widget, so they are centred in the row as a block,
    // whether or not there is a subtitle.
    auto *texts = new QWidget;
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const QFont titleFont = mono ? CraftelFont::monospaced(13.5, QFont::DemiBold) : CraftelFont::system(14, QFont::DemiBold);
    m_title = new QelKitText(title, titleFont, CraftelColor::primaryText, Qt::ElideMiddle);
    column->addWidget(m_title);
    if (subtitle) {
        m_subtitle = new QelKitText(*subtitle, CraftelFont::system(12), CraftelColor::captionText);
        column->addWidget(m_subtitle);
    }
    // The stretch factor gives the texts the spare width and so pushes the badge to the far edge.
    // When space is short the title elides in the middle and keeps both its ends.
    layout->addWidget(texts, 1, Qt::AlignVCenter);
    layout->addSpacing(8);
    if (badge) {
        m_badge = new QelBadge(badge->first, badge->second);
        layout->addWidget(m_badge, 0, Qt::AlignVCenter);
    }
}

void QelSecHeaderCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The rule is half a point high and lies inside the widget: at a height of 50 it covers 49.5
    // to 50.
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(Qel::hairline.resolve()));
}

// --- Annotated JSON ----------------------------------------------------------------------

QelAnnotatedJSONLines::QelAnnotatedJSONLines(const QelJSON &json, const QDateTime &now)
{
    // The notes are worked out here, once, against the given time; they don't move on as the clock
    // does, so fresh ones need a new object.
    QelJSON::write(json, m_text, QStringView(u"  "));
    m_starts.reserve(m_text.count(u'\n') + 1);
    // Records the offset after each newline. For the text "ab\nc" the starts are 0 and 3. The
    // bound includes the text's size, so an empty text still counts as one line.
    for (qsizetype start = 0; start <= m_text.size();) {
        m_starts.append(start);
        const qsizetype end = m_text.indexOf(u'\n', start);
        if (end < 0)
            break;
        start = end + 1;
    }
    for (qsizetype id = 0; id < size(); ++id) {
        // Only members of the top-level object can carry a time claim.
        if (!QStringView(m_text).sliced(m_starts[id]).startsWith(u"  \""))
            continue;
        // Indexing this object while m_noted is still being filled works because the current id
        // isn't in it yet, so operator[] cuts the line from m_text. The check above uses a view,
        // which spares a string copy for each nested line.
        QelAnnotatedJSONLine line = annotatedJSONLine(int(id), (*this)[id].text, json, now);
        if (line.note)
            m_noted.append(std::move(line));
    }
}

// The index must lie between 0 and size() - 1. Annotated lines come from m_noted, found by a
// linear search that stays short because only time claims get there; other lines are cut from the
// text on each call.
QelAnnotatedJSONLine QelAnnotatedJSONLines::operator[](qsizetype index) const
{
    const auto noted = std::ranges::find(m_noted, int(index), &QelAnnotatedJSONLine::id);
    if (noted != m_noted.end())
        return *noted;
    const qsizetype start = m_starts[index];
    const qsizetype end = index + 1 < size() ? m_starts[index + 1] - 1 : m_text.size();
    return {int(index), m_text.sliced(start, end - start), std::nullopt, std::nullopt};
}

QelAnnotatedJSONLines annotatedJSONLines(const QelJSON &json, const QDateTime &now)
{
    return {json, now};
}

// Finds the key in the printed line but takes its value from the payload, so the number needn't be
// parsed back from text. Whenever a condition fails, the line comes back without note or tint.
QelAnnotatedJSONLine annotatedJSONLine(int id, const QString &text, const QelJSON &payload, const QDateTime &now)
{
    const QelAnnotatedJSONLine plain{id, text, std::nullopt, std::nullopt};
    // Only members of the top-level object: two spaces of indent, then the key's quote.
    if (!text.startsWith(u"  \"") || text.startsWith(u"   "))
        return plain;
    // The search starts past the opening quote at index 2. In a line starting with "exp" the
    // closing quote is at 6, so the key is the 3 characters from index 3. A key with an escaped
    // quote is cut at its backslash and so matches none of the four names.
    const qsizetype close = text.indexOf(u'"', 3);
    if (close < 0)
        return plain;
    const QString key = text.mid(3, close - 3);
    if (key != u"iat" && key != u"exp" && key != u"nbf" && key != u"auth_time")
        return plain;
    const std::optional<QelJSON> value = QelJSON::valueForKey(payload, key);
    // A claim written as a string, such as "1700000000", gets no note.
    if (!value || !value->isNumber())
        return plain;
    const double seconds = value->toNumber();
    // Claims count seconds and the clock gives milliseconds. With now at 1700000000000 ms, an exp
    // of 1700000300 gives 300; a negative distance lies in the past.
    const double distance = seconds - double(now.toMSecsSinceEpoch()) / 1000.0;
    const QString absolute = timeClaimDateText(seconds);
    // A "nbf" still ahead keeps the token from being used: it says how far, as a warning.
    if (key == u"nbf" && distance > 0)
        return {id, text, absolute + QStringLiteral(" \u00b7 ") + relativeTimeText(distance), CraftelColor::warningTint};
    // An "nbf" already reached ends here too, with its date alone, as "iat" and "auth_time" do.
    if (key != u"exp")
        return {id, text, absolute, std::nullopt};
    std::optional<QelKitColor> tint;
    // The comparison is strict, so a token expiring at exactly this moment isn't tinted yet.
    if (distance < 0)
        tint = CraftelColor::warningTint;
    return {id, text, absolute + QStringLiteral(" \u00b7 ") + relativeTimeText(distance), tint};
}

QelAnnotatedJSON::QelAnnotatedJSON(QelAnnotatedJSONLines lines, QWidget *parent)
    : QWidget(parent)
    , m_lines(std::move(lines))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Each line is 20 high, with 8 of padding above and below: 3 lines give 76. sizeHint and
    // paintEvent use the same numbers, so they have to change together.
    setFixedHeight(int(m_lines.size()) * 20 + 16);
}

QSize QelAnnotatedJSON::sizeHint() const
{
    return {320, int(m_lines.size()) * 20 + 16};
}

QSize QelAnnotatedJSON::minimumSizeHint() const
{
    // Only the width may shrink, since paintEvent elides long lines; the height must hold every
    // line.
    return {80, sizeHint().height()};
}

void QelAnnotatedJSON::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    fillRounded(painter, QRectF(rect()), cardRadius, Qel::subtleFill.resolve());
    const QFont code = CraftelFont::monospaced(12.5);
    const QFont noteFont = CraftelFont::system(12);
    const QFontMetricsF codeMetrics(code);
    const QFontMetricsF noteMetrics(noteFont);
    // Only the lines in the exposed rectangle: a payload of megabytes has hundreds of
    // thousands, and colouring them all took seconds a paint.
    const qsizetype first = std::clamp<qsizetype>((event->rect().top() - 8) / 20, 0, m_lines.size());
    const qsizetype last = std::clamp<qsizetype>((event->rect().bottom() - 8) / 20 + 1, first, m_lines.size());
    qreal y = 8 + 20 * qreal(first);
    for (qsizetype i = first; i < last; ++i) {
        const QelAnnotatedJSONLine line = m_lines[i];
        const QRectF rowRect(6, y, width() - 12, 20);
        if (line.tint)
            fillRounded(painter, rowRect, 4, line.tint->resolve());
        qreal right = rowRect.right() - 6;
        if (line.note) {
            painter.setFont(noteFont);
            painter.setPen(QColor(CraftelColor::captionText));
            const qreal w = noteMetrics.horizontalAdvance(*line.note);
            painter.drawText(QRectF(right - w, y, w + 1, 20), Qt::AlignVCenter | Qt::AlignLeft, *line.note);
            // The note is placed first and its width, plus a gap of 12, is taken from the code's
            // share, so long code is shortened instead of running under the note.
            right -= w + 12;
        }
        painter.setFont(code);
        qreal x = rowRect.left() + 6;
        // Draws tokens left to right and elides the one that crosses the limit. With right at 200,
        // a token 50 wide at x = 180 is cut to 20; x then moves on by the full 50 to 230, which
        // ends the loop.
        for (const QelToken &token : jsonHighlightTokens(line.text)) {
            if (x >= right)
                break;
            const qreal w = codeMetrics.horizontalAdvance(token.text);
            painter.setPen(QColor(toneColor(token.color)));
            const QString shown = x + w > right ? codeMetrics.elidedText(token.text, Qt::ElideRight, right - x) : token.text;
            painter.drawText(QRectF(x, y, right - x, 20), Qt::AlignVCenter | Qt::AlignLeft, shown);
            x += w;
        }
        y += 20;
    }
}

// --- Cards -------------------------------------------------------------------------------

bool paintTintedCardBorder(QPainter &painter, const QRectF &rect, const std::optional<QelKitColor> &tint)
{
    if (!tint)
        return false;
    // The caller's pen, brush and render hints are restored afterwards, so the border can be added
    // in the middle of other painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(tint->resolve(), 1));
    // A 1-point stroke is centred on its path, so moving the path in by 0.5 keeps the whole stroke
    // inside the rectangle.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
    painter.restore();
    return true;
}

QelTintedCard::QelTintedCard(QWidget *content, qreal inset, std::optional<QelKitColor> tint, QWidget *parent)
    : QWidget(parent)
    , m_tint(tint)
{
    auto *layout = new QVBoxLayout(this);
    // Layout margins are whole numbers, so a fractional inset is cut down: 12.5 becomes 12.
    const int margin = int(inset);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(content);
}

void QelTintedCard::setTint(std::optional<QelKitColor> tint)
{
    m_tint = tint;
    // The border takes no layout space, so gaining or losing a tint only needs a repaint.
    update();
}

void QelTintedCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillRounded(painter, QRectF(rect()), cardRadius, Qel::subtleFill.resolve());
    // Drawn after the fill, which would otherwise cover it.
    paintTintedCardBorder(painter, QRectF(rect()), m_tint);
}

QelOutputBox::QelOutputBox(QWidget *content, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addWidget(content);
}

// Paints only the background; the content is a child widget and is drawn on top of it.
void QelOutputBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillRounded(painter, QRectF(rect()), cardRadius, CraftelColor::accentFill.resolve());
}

} // namespace DesktopWorkspace
