/*
 * Offers the output tools of a query bar and records the text that its copy button prefers. The
 * two widgets never meet directly: QelTxPaneValue writes its text into the pane state found
 * through the environment, and copyText() reads it from there. The wrap flag lives in that pane
 * state too, so the toggle only mirrors it. The tools look things up when clicked, shown or asked,
 * not while being constructed.
 */
#include "ScreenKit/QelTxQueryTools.h"

#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneContext.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelShellEnvironment.h"

#include <QHBoxLayout>

namespace DesktopWorkspace {

QelTxQueryTools::QelTxQueryTools(bool showsWrap, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    if (showsWrap) {
        m_wrap = new QelBarIcon(QStringLiteral("wrap"), QStringLiteral("Turn on word wrap"), QStringLiteral("Wrap"), this);
        m_wrap->setObjectName(QStringLiteral("pane.output.wrap"));
        row->addWidget(m_wrap);
        connect(m_wrap, &QAbstractButton::clicked, this, [this] {
            // Without a pane state the click changes nothing and the button goes on reading as
            // off.
            if (QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(this))
                pane->setWraps(!pane->wraps());
            refreshWrap();
        });
    }
    m_copy = new QelBarIcon(QStringLiteral("copy"), QStringLiteral("Copy output"), QStringLiteral("Copy"), this);
    m_copy->setObjectName(QStringLiteral("pane.output.copy"));
    row->addWidget(m_copy);
    connect(m_copy, &QAbstractButton::clicked, this, [this] { qelClipboard(this).writeString(copyText()); });
}

QString QelTxQueryTools::copyText() const
{
    // Only a missing value falls through to the context: one that is set but empty is copied as
    // empty.
    if (QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(this); pane && pane->value())
        return *pane->value();
    const std::optional<QelPaneContext> context = QelEnvironment::find<QelPaneContextKey>(this);
    return context ? context->outputValue() : QString();
}

void QelTxQueryTools::refreshWrap()
{
    // showEvent() calls this also for tools made without the toggle.
    if (!m_wrap)
        return;
    QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(this);
    const bool wraps = pane && pane->wraps();
    m_wrap->setOn(wraps);
    m_wrap->setTitle(wraps ? QStringLiteral("Turn off word wrap") : QStringLiteral("Turn on word wrap"));
}

void QelTxQueryTools::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshWrap();
    // This runs at every show; the unique connection keeps a hide and show from adding a second
    // one. It needs a member function as its slot, as a lambda cannot be compared.
    if (QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(this))
        connect(pane, &QelPaneState::wrapsChanged, this, &QelTxQueryTools::refreshWrap, Qt::UniqueConnection);
    // The actions are built once and kept over later shows. If there was no provider yet, or the
    // widget was deleted and the QPointer cleared, the next show tries again.
    if (const auto actions = QelEnvironment::find<QelShellActionsKey>(this); actions && !m_actions) {
        m_actions = actions(this);
        layout()->addWidget(m_actions);
    }
}

QelTxPaneValue::QelTxPaneValue(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setFixedSize(0, 0);
    // Outside a layout nothing else would show it, and a hidden one records nothing.
    if (parent)
        show();
}

void QelTxPaneValue::setText(const QString &text)
{
    // An unchanged text is not recorded again, even if the pane's value was replaced in the
    // meantime; the next show does record it.
    if (text == m_text)
        return;
    m_text = text;
    record();
}

void QelTxPaneValue::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    record();
}

void QelTxPaneValue::record()
{
    // A text set while hidden, or under a hidden parent, waits in m_text until showEvent() records
    // it.
    if (!isVisible())
        return;
    if (QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(this))
        pane->setValue(m_text);
}

} // namespace DesktopWorkspace
