#include "DesktopWorkspace/Tools/Security/QelSecPage.h"

#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Kit/QelCardHeader.h"
#include "DesktopWorkspace/Kit/QelEnvironment.h"
#include "DesktopWorkspace/Kit/QelLayout.h"
#include "DesktopWorkspace/Kit/QelPaneCard.h"
#include "DesktopWorkspace/Kit/QelShellEnvironment.h"
#include "DesktopWorkspace/Kit/QelStatus.h"
#include "DesktopWorkspace/Kit/QelToolPage.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

bool qelRunsInBackground(QStringView text, qsizetype threshold)
{
    if (text.size() >= threshold)
        return true;
    if (text.size() * 3 < threshold)
        return false;
    return HostPlatform::Text::utf8Length(text) >= threshold;
}

QelSecPage::QelSecPage(const QString &objectName, bool canFixInput, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    m_page = new QelToolPage(0, true, this);
    m_status = new QelStatus(QString(), DesignSystem::CraftelColor::tertiaryText, QFont::Medium, canFixInput);
    m_page->addToolbarItem(m_status);
    m_inputCard = new QelPaneCard;
    m_outputCard = new QelPaneCard;
    m_outputHost = new QWidget;
    auto *hostLayout = new QVBoxLayout(m_outputHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    m_outputCard->setContent(m_outputHost);
    m_columns = new QWidget;
    m_stack = new QStackedWidget;
    m_stack->addWidget(m_columns);
    m_page->setContent(m_stack);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    layoutColumns();
}

void QelSecPage::setInputShown(bool shown)
{
    if (shown == m_inputShown)
        return;
    m_inputShown = shown;
    layoutColumns();
}

void QelSecPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const auto binding = QelEnvironment::find<QelInputOpenKey>(this); binding && binding->get)
        setInputShown(binding->get());
}

void QelSecPage::layoutColumns()
{
    delete m_columns->layout();
    auto *columns = new QelFlexColumns(m_inputShown ? QList<qreal>{m_inputWeight, m_outputWeight} : QList<qreal>{1.0}, {}, {}, 0, m_columns);
    m_inputCard->setParent(m_columns);
    m_inputCard->setVisible(m_inputShown);
    if (m_inputShown)
        columns->addWidget(m_inputCard);
    columns->addWidget(m_outputCard);
    m_outputCard->show();
}

void QelSecPage::setColumnWeights(qreal input, qreal output)
{
    m_inputWeight = input;
    m_outputWeight = output;
    layoutColumns();
}

void QelSecPage::showVerdict(const QelJWTStatus &verdict)
{
    m_verdict = verdict;
    m_status->setStatus(verdict.text, DesignSystem::CraftelColor::tertiaryText, verdict.facts, verdict.tone);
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
    m_outputCard->setHeader(header);
}

void QelSecPage::setOutputBody(QWidget *body)
{
    delete m_body;
    m_body = body;
    if (body)
        m_outputHost->layout()->addWidget(body);
}

void QelSecPage::setPageContent(QWidget *content)
{
    // The two cards stay alive, and keep their input, while another content shows.
    if (content && m_stack->indexOf(content) < 0)
        m_stack->addWidget(content);
    m_stack->setCurrentWidget(content ? content : m_columns);
}

} // namespace DesktopWorkspace
