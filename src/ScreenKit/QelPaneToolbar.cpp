/*
 * Creates the card's four icon buttons and keeps them matched to the pane state. Find and wrap
 * clicks only write to the pane; its signals then call refresh(), which sets visibility, titles,
 * identifiers and dimming. Copy and clear first use what the card offers, its recorded text or its
 * editor's clear function, and otherwise turn to the page context.
 */
#include "ScreenKit/QelPaneToolbar.h"

#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneContext.h"
#include "ScreenKit/QelPaneState.h"

#include <QHBoxLayout>

namespace DesktopWorkspace {

QelPaneToolbar::QelPaneToolbar(QelPaneState *pane, bool isInput, QWidget *parent)
    : QWidget(parent)
    , m_pane(pane)
    , m_isInput(isInput)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);

    m_search = new QelBarIcon(QStringLiteral("search"), QStringLiteral("Find"), QStringLiteral("Search"), this);
    m_wrap = new QelBarIcon(QStringLiteral("wrap"), QStringLiteral("Turn on word wrap"), QStringLiteral("Wrap"), this);
    m_copy = new QelBarIcon(QStringLiteral("copy"), QStringLiteral("Copy"), QStringLiteral("Copy"), this);
    m_clear = new QelBarIcon(QStringLiteral("clear"), QStringLiteral("Clear"), QStringLiteral("Clear"), this);
    for (QelBarIcon *button : {m_search, m_wrap, m_copy, m_clear})
        row->addWidget(button);

    connect(m_search, &QAbstractButton::clicked, this, &QelPaneToolbar::toggleFind);
    connect(m_wrap, &QAbstractButton::clicked, this, &QelPaneToolbar::toggleWrap);
    connect(m_copy, &QAbstractButton::clicked, this, &QelPaneToolbar::copy);
    connect(m_clear, &QAbstractButton::clicked, this, &QelPaneToolbar::clear);

    if (m_pane) {
        // These are the signals of the pane values that refresh() reads. A further value read
        // there needs its signal here, or the buttons would go stale.
        for (auto changed : {&QelPaneState::searchingChanged, &QelPaneState::wrapsChanged,
                             &QelPaneState::hasEditorChanged, &QelPaneState::showsTextChanged,
                             &QelPaneState::clearedChanged,
                             &QelPaneState::valueRecorded})
            connect(m_pane, changed, this, &QelPaneToolbar::refresh);
    }
    refresh();
}

QString QelPaneToolbar::sideWord() const
{
    return m_isInput || (m_pane && m_pane->hasEditor()) ? QStringLiteral("input") : QStringLiteral("output");
}

void QelPaneToolbar::refresh()
{
    const bool editing = m_isInput || (m_pane && m_pane->hasEditor());
    const QString side = sideWord();
    const bool searching = m_pane && m_pane->searching();
    const bool wraps = m_pane && m_pane->wraps();
    const bool blank = isBlank();

    // Find and clear exclude each other: an editing card shows clear, any other card shows find.
    // When an editor attaches, the names change as well, for example from "pane.output.copy" to
    // "pane.input.copy".
    m_search->setVisible(!editing);
    m_search->setTitle(searching ? QStringLiteral("Close find") : QStringLiteral("Find"));
    m_search->setOn(searching);
    m_search->setObjectName(QStringLiteral("pane.%1.search").arg(side));

    m_wrap->setVisible(!m_pane || m_pane->showsText());
    m_wrap->setTitle(wraps ? QStringLiteral("Turn off word wrap") : QStringLiteral("Turn on word wrap"));
    m_wrap->setOn(wraps);
    m_wrap->setAccessibleDescription(wraps ? QStringLiteral("On") : QStringLiteral("Off"));
    m_wrap->setObjectName(QStringLiteral("pane.%1.wrap").arg(side));

    m_copy->setTitle(QStringLiteral("Copy ") + side);
    m_copy->setObjectName(QStringLiteral("pane.%1.copy").arg(side));

    m_clear->setVisible(editing);
    m_clear->setTitle(QStringLiteral("Clear ") + side);
    m_clear->setObjectName(QStringLiteral("pane.%1.clear").arg(side));

    // Dimming does not stop the click handlers, so copy() checks for empty text itself.
    for (QelBarIcon *button : {m_search, m_wrap, m_copy, m_clear})
        button->setDimmed(blank);
}

void QelPaneToolbar::toggleFind()
{
    if (!m_pane)
        return;
    // searchingChanged is emitted inside this call, so by the next line its direct receivers have
    // already reacted. The query is emptied on closing only, after the header slot has removed its
    // find bar.
    m_pane->setSearching(!m_pane->searching());
    if (!m_pane->searching())
        m_pane->setFindQuery(QString());
}

void QelPaneToolbar::toggleWrap()
{
    if (m_pane)
        m_pane->setWraps(!m_pane->wraps());
}

void QelPaneToolbar::copy()
{
    // An empty text would only wipe what the user had copied before.
    const QString text = copyText();
    if (text.isEmpty())
        return;
    qelClipboard(this).writeString(text);
}

void QelPaneToolbar::clear()
{
    // The editor's own function takes precedence, and the return keeps the tool's input from being
    // cleared as well.
    if (m_pane && m_pane->clearEditor) {
        m_pane->clearEditor();
        return;
    }
    if (const std::optional<QelPaneContext> context = QelEnvironment::find<QelPaneContextKey>(this);
        context && context->clearInput)
        context->clearInput();
}

bool QelPaneToolbar::isBlank() const
{
    // A missing pane does not count as blank, nor does a pane with no text recorded. A recorded ""
    // does, and so does the cleared mark even while "abc" is still recorded.
    if (!m_pane)
        return false;
    return m_pane->cleared() || (m_pane->value() && m_pane->value()->isEmpty());
}

QString QelPaneToolbar::copyText() const
{
    // The cleared mark is tested first because setting it leaves the recorded text in place; in
    // the other order, copy would bring back text the card no longer counts as shown.
    if (m_pane && m_pane->cleared())
        return {};
    if (m_pane && m_pane->value())
        return *m_pane->value();
    const std::optional<QelPaneContext> context = QelEnvironment::find<QelPaneContextKey>(this);
    const bool editing = m_isInput || (m_pane && m_pane->hasEditor());
    // With no recorded text, an output card falls back to the tool's output and an editing card to
    // the tool's input. A missing context or source gives an empty string, which copy() ignores.
    if (!editing)
        return context ? context->outputValue() : QString();
    if (!context)
        return {};
    const std::optional<QelAIInput> source = context->sourceValue();
    return source ? source->joinedText() : QString();
}

} // namespace DesktopWorkspace
