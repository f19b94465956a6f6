/*
 * Paints a rounded query field around a frameless QLineEdit, and builds the bar and the card page
 * that hold such fields. The event filter sees an insertion before the editor does and notes in
 * m_pending how long the text would become; the editor's textEdited signal then compares that with
 * the limit, and setCut() tells the screen of a change. Text set by the program takes a separate
 * path, from setText() straight to setCut(). Focus and error changes request a repaint, and
 * paintEvent() works out the colours from the state at that moment.
 */
#include "ScreenKit/QelQueryField.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIconView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelRibbon.h"
#include "ScreenKit/QelTitleBarDoubleClick.h"

#include <QClipboard>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace DesktopWorkspace {

namespace {
constexpr qreal radius = 7;
// The layout margins, the fixed sizes, the size hint and the painted rectangle all reckon with
// this band, so they have to keep using the one value.
constexpr qreal haloWidth = 3; // the halo band outside the field
} // namespace

void qelPaintFieldBackground(QPainter &painter, const QRectF &field, qreal radius, const std::optional<QColor> &halo)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (halo) {
        // The pen is centred on the outline, so a width of 6 reaches 3 points outward and 3
        // inward. The fill that follows paints over the inner half and must therefore come second.
        painter.setPen(QPen(*halo, 2 * haloWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(field, radius, radius);
    }
    QPainterPath shape;
    shape.addRoundedRect(field, radius, radius);
    painter.fillPath(shape, Qel::surface.resolve());
    painter.restore();
}

// This runs during painting, and a palette change schedules another paint, hence the comparison
// first. Starting from the editor's own palette keeps its transparent base.
void qelFollowAppearance(QLineEdit &edit)
{
    const QColor text = Qel::primaryText.resolve();
    const QColor prompt = Qel::emptyGlyph.resolve();
    QPalette colours = edit.palette();
    if (colours.color(QPalette::Text) != text || colours.color(QPalette::PlaceholderText) != prompt) {
        colours.setColor(QPalette::Text, text);
        colours.setColor(QPalette::PlaceholderText, prompt);
        edit.setPalette(colours);
    }
}

void qelPaintFieldChrome(QPainter &painter, const QRectF &field, qreal radius, bool focused, bool error)
{
    DesignSystem::CraftelDynamicColor border = Qel::fieldBorder;
    qreal lineWidth = 0.5;
    std::optional<QColor> halo;
    if (error) {
        border = Qel::danger;
        lineWidth = 1;
        halo = border.withOpacity(0.15);
    } else if (focused) {
        border = QelChromeColors::currentAccent();
        lineWidth = 1;
        halo = border.withOpacity(0.18);
    }
    qelPaintFieldBackground(painter, field, radius, halo);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is inset by half its width and its radius shrinks by as much, so its outer edge
    // follows the field's outline: a 1-point line at radius 7 is drawn at 6.5.
    const qreal inset = lineWidth / 2;
    painter.setPen(QPen(border.resolve(), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(field.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.restore();
}

QelQueryField::QelQueryField(const QString &placeholder, const QString &icon, qreal height, QWidget *parent)
    : QWidget(parent)
    , m_height(height)
{
    m_row = new QHBoxLayout(this);
    // With the halo band the text row starts 11 points from the widget's sides, which is 8 inside
    // the visible field.
    m_row->setContentsMargins(8 + int(haloWidth), int(haloWidth), 8 + int(haloWidth), int(haloWidth));
    m_row->setSpacing(6);
    if (!icon.isEmpty()) {
        auto *glyph = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(icon, 15, Qel::accentValue, 1), this);
        glyph->setForeground(Qel::mutedText);
        m_row->addWidget(glyph);
    }
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setMaxLength(textLimit);
    m_edit->setFont(DesignSystem::CraftelFont::system(12.5));
    // The platform's focus ring is turned off because the painted border and halo show the focus.
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->installEventFilter(this);
    QPalette palette = m_edit->palette();
    // A transparent base lets the surface painted by this widget show behind the text.
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    m_row->addWidget(m_edit, 1);
    setFixedHeight(int(std::ceil(height + 2 * haloWidth)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Focus given to the field goes to the editor, whose focus state paintEvent() reads.
    setFocusProxy(m_edit);
    // Emitted for the user's edits but not for QLineEdit::setText(), which is why setText()
    // reports its cut itself.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        // QLineEdit keeps the beginning of an insertion that does not fit without a word.
        const bool cut = m_pending > textLimit && text.size() == textLimit;
        // Pasting 100 characters into 32,760 notes 32,860 while the text stops at 32,767, so this
        // is a cut with 32,860 offered. Both tests are needed: the noted length alone may come
        // from an insertion that did not happen.
        setCut(cut ? Cut::entered : Cut::none, cut ? m_pending : 0);
        // A noted length counts for one edit; left in place, it could mark a later one as cut.
        m_pending = 0;
        Q_EMIT textEdited(text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &QelQueryField::submitted);
}

QString QelQueryField::text() const { return m_edit->text(); }

void QelQueryField::setText(const QString &text)
{
    if (text.size() > textLimit) {
        // Compared with what the field keeps of it, so that the same long text set again is
        // not laid out again.
        if (m_edit->text() != QStringView(text).first(textLimit))
            m_edit->setText(text);
        setCut(Cut::set, text.size());
        return;
    }
    // Equal text returns early, which keeps the user's cursor and also the cut state: a screen
    // that sets back the text it was just told of does not wipe the note about a cut paste.
    if (m_edit->text() == text)
        return;
    m_edit->setText(text);
    setCut(Cut::none, 0);
}

// Numbers are grouped by the locale: in English, a set text of 40,000 characters reads "The field
// shows the first 32,767 of 40,000 characters".
QString QelQueryField::cutNote() const
{
    const QLocale locale;
    switch (m_cut) {
    case Cut::entered:
        return QStringLiteral("Pasted text cut to the first %1 characters").arg(locale.toString(textLimit));
    case Cut::set:
        return QStringLiteral("The field shows the first %1 of %2 characters")
            .arg(locale.toString(textLimit), locale.toString(qlonglong(m_offered)));
    case Cut::none:
        break;
    }
    return {};
}

// The length is compared too, so a second cut of another length is reported as well. The state is
// stored before the callback runs, which can then read cut() and cutNote() from the field.
void QelQueryField::setCut(Cut cut, qsizetype offered)
{
    if (cut == m_cut && offered == m_offered)
        return;
    m_cut = cut;
    m_offered = offered;
    if (const auto tell = QelEnvironment::find<QelQueryFieldCutKey>(this))
        tell(this);
}

// An insertion replaces the selection, so that part is taken off: 100 characters with 20 selected
// and 50 pasted make 130.
void QelQueryField::noteOffer(const QString &inserted)
{
    m_pending = m_edit->text().size() - m_edit->selectedText().size() + inserted.size();
}

void QelQueryField::setMono(bool mono)
{
    m_edit->setFont(mono ? DesignSystem::CraftelFont::monospaced(12.5) : DesignSystem::CraftelFont::system(12.5));
}

void QelQueryField::setError(bool error)
{
    m_error = error;
    update();
}

// The stored width is that of the visible field: 200 makes the widget 206 wide. Without a width,
// both limits that setFixedWidth() had set are lifted again.
void QelQueryField::setFixedFieldWidth(std::optional<qreal> width)
{
    m_width = width;
    if (width) {
        setFixedWidth(int(std::ceil(*width + 2 * haloWidth)));
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

// The previous widget is deleted first, which also takes it out of the row; null leaves the field
// without one.
void QelQueryField::setTrailing(QWidget *trailing)
{
    delete m_trailing;
    m_trailing = trailing;
    if (trailing)
        m_row->addWidget(trailing);
}

QSize QelQueryField::sizeHint() const
{
    return {int(std::ceil((m_width ? *m_width : 160) + 2 * haloWidth)), int(std::ceil(m_height + 2 * haloWidth))};
}

// Watches without consuming: the editor still handles each of these events afterwards, so the text
// read here is the one before the insertion.
bool QelQueryField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        update();
        break;
    // The ways text comes in other than typing: how long the text would become.
    case QEvent::KeyPress:
        // Each key press drops an older note, so ordinary typing counts as uncut and clears an
        // earlier cut note once the text changes.
        m_pending = 0;
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            noteOffer(QGuiApplication::clipboard()->text());
        break;
    // A paste chosen from the menu comes without the paste key, so the clipboard is measured as
    // the menu opens. If another entry is chosen, the length test on textEdited decides whether
    // the note matters.
    case QEvent::ContextMenu:
        noteOffer(QGuiApplication::clipboard()->text());
        break;
    // On platforms with a selection clipboard a middle click pastes from it, so that text is
    // measured instead of the ordinary clipboard's.
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection())
            noteOffer(QGuiApplication::clipboard()->text(QClipboard::Selection));
        break;
    // Unlike a paste, a drop goes in at the pointer and does not replace the selection, so the
    // whole present text counts.
    case QEvent::Drop:
        // A drag within the field moves its text, which stays as long.
        if (const auto *drop = static_cast<QDropEvent *>(event); drop->source() != m_edit && drop->mimeData()->hasText())
            m_pending = m_edit->text().size() + drop->mimeData()->text().size();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void QelQueryField::paintEvent(QPaintEvent *)
{
    qelFollowAppearance(*m_edit);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widget is the field plus the halo band around it.
    const QRectF field = QRectF(rect()).adjusted(haloWidth, haloWidth, -haloWidth, -haloWidth);
    qelPaintFieldChrome(painter, field, radius, m_edit->hasFocus(), m_error);
}

QelQueryBar::QelQueryBar(bool ribbon, QWidget *parent)
    : QWidget(parent)
    , m_ribbon(ribbon)
    , m_row(new QHBoxLayout(this))
{
    // Set on the bar so that the controls placed inside can find it through their parent.
    QelEnvironment::set<QelRibbonKey>(this, ribbon);
    const int padding = ribbon ? 8 : 12;
    m_row->setContentsMargins(padding, 0, padding, 0);
    m_row->setSpacing(ribbon ? 4 : 8);
    m_row->setAlignment(Qt::AlignVCenter);
    setFixedHeight(ribbon ? 61 : 48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QelTitleBarDoubleClick::install(this);
}

void QelQueryBar::addControl(QWidget *control, int stretch)
{
    m_row->addWidget(control, stretch);
}

void QelQueryBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qel::surface.resolve());
    // The hairline lies inside the bar's bottom edge, from 47.5 to 48 at a height of 48, and is
    // painted after the background, which would cover it.
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), Qel::hairline.resolve());
}

// Nests the card in the page, a column in the card, and the bar above the body in the column. The
// body has a widget and layout of its own, so setContent() can swap the content without touching
// the bar.
QelQueryBarPage::QelQueryBarPage(bool ribbon, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new QelPaneCard(this);
    outer->addWidget(card);
    auto *column = new QWidget(card);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_bar = new QelQueryBar(ribbon, column);
    stack->addWidget(m_bar);
    m_body = new QWidget(column);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_body, 1);
    card->setContent(column);
}

// Deletes the old content before taking the new one; null leaves the body empty. The cast relies
// on the constructor having given the body a QVBoxLayout.
void QelQueryBarPage::setContent(QWidget *content)
{
    delete m_content;
    m_content = content;
    if (content)
        static_cast<QVBoxLayout *>(m_body->layout())->addWidget(content, 1);
}

} // namespace DesktopWorkspace
