/*
 * Builds the glyph, title and optional detail once, in the constructor, and leaves only the
 * standard buttons to change later. refresh() throws those buttons away and makes them anew from
 * the actions it finds up the parent chain, so it runs at construction, on each show and after a
 * change of parent. A null m_row marks the failure form and a set m_buttons marks the caller's own
 * buttons; in both cases refresh() leaves everything as it is.
 */
#include "ScreenKit/QelEmptyState.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIconView.h"
#include "ScreenKit/QelControlPalette_p.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelShellEnvironment.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {
void setTextColor(QLabel *label, const DesignSystem::CraftelDynamicColor &color)
{
    qelSetTextColor(label, color);
}

// An empty state is a few lines; a title that quotes the input (a search for a pasted megabyte)
// is cut, as wrapping megabytes in a label holds the main thread for a minute.
QString shortened(const QString &text)
{
    // Counted in UTF-16 units: a text of 300 stays whole, one of 301 becomes its first 300 and the
    // ellipsis.
    constexpr qsizetype limit = 300;
    return text.size() <= limit ? text : text.left(limit) + u'\u2026';
}
} // namespace

QelEmptyState::QelEmptyState(const QString &symbol, const QString &title, const QString &detail,
                             std::function<void()> onSample, bool isError, QWidget *buttons, QWidget *parent)
    : QWidget(parent)
    , m_isError(isError)
    , m_onSample(std::move(onSample))
    , m_buttons(buttons)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    // Equal stretches above and below keep the column in the middle of whatever height there is.
    outer->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    outer->addLayout(column);
    outer->addStretch(1);

    const DesignSystem::CraftelDynamicColor &tint = isError ? QelControlColor::danger : QelControlColor::emptyGlyph;
    m_glyph = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(symbol, 44, tint, 0.7), this);
    m_glyph->setForeground(tint);
    column->addWidget(m_glyph, 0, Qt::AlignHCenter);

    m_title = new QLabel(shortened(title), this);
    m_title->setObjectName(isError ? QStringLiteral("empty.errorTitle") : QStringLiteral("empty.title"));
    m_title->setFont(DesignSystem::CraftelFont::system(15, QFont::DemiBold));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    // A title may quote the input, so tags in it have to show as typed.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setContentsMargins(0, 4, 0, 0);
    setTextColor(m_title, isError ? QelControlColor::dangerText : QelControlColor::primaryText);
    column->addWidget(m_title); // full width, its lines centred

    if (!detail.isEmpty()) {
        m_detail = new QLabel(shortened(detail), this);
        m_detail->setFont(DesignSystem::CraftelFont::system(12.5));
        m_detail->setAlignment(Qt::AlignCenter);
        m_detail->setWordWrap(true);
        m_detail->setTextFormat(Qt::PlainText);
        // A wrapped label is given its own width in a centring layout, so it is fixed here: the
        // text's width up to 360, and the height that width needs.
        const int natural = QFontMetrics(m_detail->font()).horizontalAdvance(m_detail->text()) + 2;
        // A text 198 wide gets 200 and stays on one line; one 500 wide gets 360 and wraps. The
        // height is asked for after the font, the wrapping and this width are set, because it
        // depends on all three.
        m_detail->setFixedWidth(std::min(360, natural));
        m_detail->setFixedHeight(m_detail->heightForWidth(m_detail->width()));
        setTextColor(m_detail, QelControlColor::mutedText);
        column->addWidget(m_detail, 0, Qt::AlignHCenter);
    }

    // The row exists even when no button ends up in it; the failure form never gets one, and the
    // other methods tell the two apart by that.
    if (!isError) {
        m_row = new QWidget(this);
        m_rowLayout = new QHBoxLayout(m_row);
        m_rowLayout->setContentsMargins(0, 10, 0, 0);
        m_rowLayout->setSpacing(8);
        column->addWidget(m_row, 0, Qt::AlignHCenter);
        if (m_buttons) {
            // The row becomes the parent, so the caller's widget is destroyed together with this
            // state.
            m_buttons->setParent(m_row);
            m_rowLayout->addWidget(m_buttons);
        }
    } else if (m_buttons) {
        // Ownership was taken here too, so the widget that has no place in the failure form is
        // disposed of, once control is back in the event loop.
        m_buttons->deleteLater();
    }
    refresh();
}

QelEmptyState *QelEmptyState::failure(const QString &title, const QString &detail, const QString &symbol, QWidget *parent)
{
    return new QelEmptyState(symbol, title, detail, {}, true, nullptr, parent);
}

QList<QelPushButton *> QelEmptyState::standardButtons() const
{
    // The caller's widget is not reported, even if it is a QelPushButton itself.
    if (!m_row || m_buttons)
        return {};
    return m_row->findChildren<QelPushButton *>(Qt::FindDirectChildrenOnly);
}

bool QelEmptyState::showsButtonRow() const
{
    // Also true with the caller's own buttons, and when the row holds no button at all.
    return m_row != nullptr;
}

void QelEmptyState::refresh()
{
    if (!m_row || m_buttons)
        return;
    // Deleting a button also takes it out of the layout, so repeated refreshes do not pile up
    // copies. The loop runs over a list of its own, which the deletions do not change.
    for (QelPushButton *button : standardButtons())
        delete button;
    // Actions are looked up when pressed, so they follow what the host has installed by then.
    if (QelEnvironment::find<QelPasteIntoToolKey>(this)) {
        auto *paste = new QelPushButton(QStringLiteral("Paste"), true, false, [this] {
            // Looked up again because the action may have been replaced or removed since the
            // button was made; without one the press does nothing.
            if (const auto action = QelEnvironment::find<QelPasteIntoToolKey>(this))
                action();
        }, m_row);
        paste->setObjectName(QStringLiteral("empty.paste"));
        m_rowLayout->addWidget(paste);
    }
    if (QelEnvironment::find<QelOpenFileIntoToolKey>(this)) {
        auto *open = new QelPushButton(QStringLiteral("Open File\u2026"), false, false, [this] {
            if (const auto action = QelEnvironment::find<QelOpenFileIntoToolKey>(this))
                action();
        }, m_row);
        open->setObjectName(QStringLiteral("empty.openFile"));
        m_rowLayout->addWidget(open);
    } else if (m_onSample) {
        auto *sample = new QelPushButton(QStringLiteral("Load sample"), false, false, m_onSample, m_row);
        sample->setObjectName(QStringLiteral("empty.sample"));
        m_rowLayout->addWidget(sample);
    }
}

void QelEmptyState::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // An ancestor may have set or unset an action while this was hidden, and nothing signals that.
    refresh();
}

bool QelEmptyState::event(QEvent *event)
{
    // Qt sends this once the new parent is in place, so the lookups already walk the new chain.
    if (event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

} // namespace DesktopWorkspace
