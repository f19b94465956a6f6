/*
 * Ties a text field, a match counter and stepping buttons to the card and its session, which hold
 * the real state. Typing goes to the session as a query, and stepping and focus changes go to the
 * card. The way back is refresh(), which reads the query, match index and focus wish from them and
 * takes the match count from its caller. The bar keeps no copy of the query or the position, so it
 * shows a change made elsewhere once refresh() runs.
 */
#include "WorkspaceFeature/Paste/PasteSearchBar.h"

#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PastePanelFill.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "HostPlatform/PlatformWords.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

QColor foreground(float opacity)
{
    QColor color = CraftelColor::primaryText;
    color.setAlphaF(opacity);
    return color;
}

// The square stepping button: its glyph and fill fade while there is nothing to step to.
class StepButton : public QToolButton
{
public:
    // Drawn wholly by paintEvent, so the symbol is kept here and not set as the button's icon.
    StepButton(const QString &symbol, QWidget *parent)
        : QToolButton(parent)
        , m_symbol(symbol)
    {
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus); // stepping keeps the typing in the field
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath square;
        square.addRoundedRect(QRectF(rect()), 6, 6);
        // Qt repaints a widget when its enabled state changes, so refresh() needs no extra call
        // for the button to fade.
        painter.fillPath(square, foreground(isEnabled() ? 0.12f : 0.05f));
        LibraryIcon(m_symbol, 11, CraftelColor::primaryText, 1.3)
            .paint(painter, QRectF(rect()), foreground(isEnabled() ? 0.85f : 0.3f));
    }

private:
    QString m_symbol;
};

} // namespace

// The index counts from 0 and the text from 1: index 2 of 7 gives "3/7". An index left over from a
// longer match list is held at the last match, so index 9 of 7 gives "7/7". A negative index is
// not clamped.
QString PasteSearchBar::counterText(int matchIndex, int count)
{
    if (count < 1)
        return u"0/0"_s;
    return QString::number(std::min(matchIndex, count - 1) + 1) + u'/' + QString::number(count);
}

PasteSearchBar::PasteSearchBar(PasteCard &card, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
{
    setObjectName(u"paste.searchBar"_s);
    setFixedHeight(34);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 10, 0);
    row->setSpacing(8);
    auto *glass = new QLabel(this);
    glass->setPixmap(LibraryIcon(u"magnifyingglass"_s, 12, CraftelColor::primaryText, 1.2)
                         .pixmap(foreground(0.55f), devicePixelRatioF()));
    row->addWidget(glass);

    m_field = new QLineEdit(this);
    m_field->setObjectName(u"paste.search.field"_s);
    m_field->setFrame(false);
    m_field->setFont(CraftelFont::monospaced(12.5));
    m_field->setPlaceholderText(u"Search in result  "_s + HostPlatform::PlatformWords::keyCaps(u"\u2318F"));
    m_field->setStyleSheet(u"QLineEdit { background: transparent; }"_s);
    // The filter lets the bar see the field's focus changes and Return key without subclassing
    // QLineEdit.
    m_field->installEventFilter(this);
    PasteSession &session = card.session();
    // textEdited fires for the user's edits but not for setText(), so refresh() can write the
    // query into the field without sending it back to the session.
    connect(m_field, &QLineEdit::textEdited, this, [&session](const QString &text) { session.setQuery(text); });
    row->addWidget(m_field, 1);
    // A press on the bar's buttons leaves the focus in the field, not on the card behind.
    setFocusProxy(m_field);
    // With the focus proxy set above, a click on the bar's own surface puts the cursor in the
    // field.
    setFocusPolicy(Qt::ClickFocus);

    m_counter = new QLabel(this);
    m_counter->setObjectName(u"paste.search.counter"_s);
    QFont digits = CraftelFont::monospaced(11);
    digits.setStyleHint(QFont::Monospace);
    m_counter->setFont(digits);
    m_counter->setStyleSheet(u"color: %1;"_s.arg(foreground(0.6f).name(QColor::HexArgb)));
    row->addWidget(m_counter);
    const QString next = HostPlatform::PlatformWords::keyCaps(u"\u2318G");
    const QString previous = HostPlatform::PlatformWords::keyCaps(u"\u21e7\u2318G");
    m_previous = stepButton(u"chevron.up"_s, u"Previous match ("_s + previous + u')', -1);
    m_previous->setObjectName(u"paste.search.previous"_s);
    row->addWidget(m_previous);
    m_next = stepButton(u"chevron.down"_s, u"Next match ("_s + HostPlatform::PlatformWords::keyCaps(u"\u21a9")
                                               + u" or "_s + next + u')',
                        +1);
    m_next->setObjectName(u"paste.search.next"_s);
    row->addWidget(m_next);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(u"paste.search.clear"_s);
    m_clear->setAutoRaise(true);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setIcon(LibraryIcon(u"xmark.circle.fill"_s, 13, CraftelColor::primaryText)
                         .pixmap(foreground(0.5f), devicePixelRatioF()));
    m_clear->setToolTip(u"Clear search"_s);
    m_clear->setAccessibleName(u"Clear search"_s);
    // Clears the session's query and leaves the field alone; refresh() then finds the two texts
    // different and empties the field.
    connect(m_clear, &QToolButton::clicked, this, [&session] { session.setQuery(QString()); });
    row->addWidget(m_clear);

    // The stepping keys work wherever the focus is in the card while the bar shows.
    m_nextShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), &card, &card, [&card] { card.stepMatch(+1); });
    // The shortcuts are children of the card, and this context covers the card and its
    // descendants. Parented to the bar, they would work just while the focus is inside the bar.
    m_nextShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    m_previousShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), &card, &card,
                                       [&card] { card.stepMatch(-1); });
    m_previousShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // Sets the first state: with an empty query the counter and the buttons start hidden.
    refresh(0);
}

// The step is bound into the click handler, -1 for the previous match and +1 for the next. The
// help text doubles as the accessible name because the button shows just a glyph.
QToolButton *PasteSearchBar::stepButton(const QString &symbol, const QString &help, int step)
{
    auto *button = new StepButton(symbol, this);
    button->setToolTip(help);
    button->setAccessibleName(help);
    PasteCard &card = m_card;
    connect(button, &QToolButton::clicked, this, [&card, step] { card.stepMatch(step); });
    return button;
}

// Call this after the query, the matches, the current match or the bar's visibility changes.
// matchCount must belong to the card's present result, since it is paired with the card's match
// index in the counter.
void PasteSearchBar::refresh(int matchCount)
{
    const PasteSession &session = m_card.session();
    // Asks whether the bar would show if its parent did. isVisible() would be false while the card
    // itself is not yet on screen, and would leave the shortcuts disabled.
    const bool shown = isVisibleTo(parentWidget());
    m_nextShortcut->setEnabled(shown);
    m_previousShortcut->setEnabled(shown);
    // While the user types, the texts are already equal and setText() is skipped; calling it would
    // move the cursor to the end and drop the undo history.
    if (m_field->text() != session.query())
        m_field->setText(session.query());
    const bool searching = !session.query().isEmpty();
    for (QWidget *part : {static_cast<QWidget *>(m_counter), static_cast<QWidget *>(m_previous),
                          static_cast<QWidget *>(m_next), static_cast<QWidget *>(m_clear)})
        part->setVisible(searching);
    m_counter->setText(counterText(m_card.matchIndex(), matchCount));
    m_previous->setEnabled(matchCount >= 1);
    m_next->setEnabled(matchCount >= 1);
    // Carries out a focus request recorded in the card. The hasFocus() test avoids asking again
    // when the field already has the focus. A successful setFocus() comes back through
    // eventFilter(), which reports the focus to the card.
    if (shown && m_card.searchFocused() && !m_field->hasFocus())
        m_field->setFocus();
    update();
}

// Focus events are noted and passed on, so the field still handles them. Return and Enter are
// consumed with true, whatever modifiers are held, so Shift+Return also steps forward.
bool PasteSearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            m_card.setSearchFocused(event->type() == QEvent::FocusIn);
            // The border's opacity depends on the field's focus, and the bar paints that border,
            // so the bar must be repainted too.
            update();
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                m_card.stepMatch(+1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PasteSearchBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel border inside the widget: at a height of 34 the
    // outline runs from 0.5 to 33.5 and its stroke covers 0 to 34.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    PastePanelFill::paint(painter, bounds, 9, this);
    QColor border = CraftelColor::borderStrong;
    border.setAlphaF(m_field->hasFocus() ? 0.3f : 0.1f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds, 9, 9);
}

} // namespace WorkspaceFeature
