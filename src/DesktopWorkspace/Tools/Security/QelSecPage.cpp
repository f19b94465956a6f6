/*
 * Decides when a text is large enough for background work and fills the shared page frame of the
 * security tools. The constructor puts one lasting host widget into the output card, and
 * setOutputBody later swaps bodies inside it, so the card itself is set up once.
 */
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelToolPage.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace DesktopWorkspace {

bool qelRunsInBackground(QStringView text, qsizetype threshold)
{
    // With a threshold of 32,000, a text of 32,000 units is over, one of 10,000 is under since
    // 30,000 bytes is its ceiling, and one of 20,000 has to be counted.
    if (text.size() >= threshold)
        return true;
    if (text.size() * 3 < threshold)
        return false;
    return HostPlatform::Text::utf8Length(text) >= threshold;
}

QelSecPage::QelSecPage(const QString &objectName, bool canFixInput, QWidget *parent)
    : QelToolScreen(objectName, {1.0, 1.1}, parent, canFixInput)
{
    m_outputHost = new QWidget;
    auto *hostLayout = new QVBoxLayout(m_outputHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    makeOutput(nullptr, m_outputHost);
}

void QelSecPage::showVerdict(const QelJWTStatus &verdict)
{
    m_verdict = verdict;
    status()->setStatus(verdict.text, DesignSystem::CraftelColor::tertiaryText, verdict.facts, verdict.tone);
}

void QelSecPage::setOutputControls(const QList<QWidget *> &controls, const QString &title)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (QWidget *control : controls)
        layout->addWidget(control);
    layout->addWidget(new QelShellActionsSlot);
    auto *header = new QelCardHeader(title, 9, row);
    header->setRibbon(true);
    header->setHasShellSlot(true);
    outputCard()->setHeader(header);
}

void QelSecPage::setOutputBody(QWidget *body)
{
    // The old body is destroyed before the new one goes in, so the widget passed must not be the
    // current body or a child of it. Null leaves the host empty.
    delete m_body;
    m_body = body;
    if (body)
        m_outputHost->layout()->addWidget(body);
}

} // namespace DesktopWorkspace
