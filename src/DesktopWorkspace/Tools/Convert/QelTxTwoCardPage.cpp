#include "DesktopWorkspace/Tools/Convert/QelTxTwoCardPage.h"

#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Kit/QelCodeView.h"
#include "DesktopWorkspace/Kit/QelEnvironment.h"
#include "DesktopWorkspace/Kit/QelLayout.h"
#include "DesktopWorkspace/Kit/QelPaneCard.h"
#include "DesktopWorkspace/Kit/QelShellEnvironment.h"
#include "DesktopWorkspace/Kit/QelStatus.h"
#include "DesktopWorkspace/Kit/QelToolPage.h"
#include "DesktopWorkspace/Kit/QelTxQueryTools.h"
#include "DesktopWorkspace/Tools/Convert/QelTxInputCard.h"
#include "DesktopWorkspace/Tools/Convert/QelTxWork.h"

#include <QVBoxLayout>

namespace DesktopWorkspace {

QelTxTwoCardPage::QelTxTwoCardPage(const QString &name, QelTxInputCard *input, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_input(input)
    , m_lines(QList<QelCodeLine>{})
{
    setObjectName(name + QStringLiteral(".page"));
    m_input->setParent(this);
    auto *page = new QelToolPage(0, true, this);
    m_status = new QelStatus(QString(), DesignSystem::CraftelColor::secondaryText, QFont::Medium, true);
    page->addToolbarItem(m_status);

    m_outputCard = new QelPaneCard;
    auto *cardBody = new QWidget;
    m_cardColumn = new QVBoxLayout(cardBody);
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(0);
    auto *bodyHost = new QWidget;
    m_bodyLayout = new QVBoxLayout(bodyHost);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->addWidget(bodyHost, 1);
    m_outputCard->setContent(cardBody);

    m_columns = new QWidget;
    page->setContent(m_columns);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    qelLayoutInputAndOutput(m_columns, m_input->card(), m_outputCard, m_inputShown, {1.0, 1.1});

    connect(&m_lines, &QelLatestWorkBase::valueChanged, this, [this] {
        if (m_code)
            m_code->setLines(m_lines.value());
    });
}

QelTxTwoCardPage::~QelTxTwoCardPage() = default;

void QelTxTwoCardPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const auto binding = QelEnvironment::find<QelInputOpenKey>(this); binding && binding->get)
        setInputShown(binding->get());
}

void QelTxTwoCardPage::setInputShown(bool shown)
{
    if (shown == m_inputShown)
        return;
    m_inputShown = shown;
    qelLayoutInputAndOutput(m_columns, m_input->card(), m_outputCard, m_inputShown, {1.0, 1.1});
}

void QelTxTwoCardPage::showContent(QWidget *content, const std::optional<QString> &paneValue)
{
    delete m_body;
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content, 1);
    if (paneValue)
        column->addWidget(new QelTxPaneValue(*paneValue));
    host->setObjectName(m_name + QStringLiteral(".result"));
    m_body = host;
    m_bodyLayout->addWidget(host);
}

void QelTxTwoCardPage::setOutputBar(QWidget *bar)
{
    m_cardColumn->insertWidget(0, bar);
}

void QelTxTwoCardPage::fillCode(QelCodeView *code, const QString &text, QList<QelCodeLine> (*lines)(const QString &))
{
    m_code = code;
    if (text.size() < QelTxWork::backgroundSize) {
        m_lines.cancel();
        code->setLines(lines(text));
    } else {
        m_lines.submit(true, [text, lines] { return lines(text); });
    }
}

} // namespace DesktopWorkspace
