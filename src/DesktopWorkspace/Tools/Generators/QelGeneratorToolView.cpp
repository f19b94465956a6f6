#include "DesktopWorkspace/Tools/Generators/QelGeneratorToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Kit/QelBarIcon.h"
#include "DesktopWorkspace/Kit/QelPaneCard.h"
#include "DesktopWorkspace/Kit/QelPaneState.h"
#include "DesktopWorkspace/Kit/QelPopupChip.h"
#include "DesktopWorkspace/Kit/QelQueryField.h"
#include "DesktopWorkspace/Kit/QelStatus.h"
#include "DesktopWorkspace/Kit/QelToolPage.h"
#include "DesktopWorkspace/Kit/QelTxQueryTools.h"
#include "DesktopWorkspace/Tools/Generators/QelGeneratorPanes.h"
#include "DesktopWorkspace/Tools/Generators/QelGeneratorSegments.h"

#include <QMenu>
#include <QVBoxLayout>

namespace DesktopWorkspace {

using Kind = QelGeneratorModel::Kind;

QelGeneratorToolView::QelGeneratorToolView(QelGeneratorModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("generators.page"));
    auto *page = new QelToolPage(0, true, this);
    m_status = new QelStatus(QString(), DesignSystem::CraftelColor::tertiaryText, QFont::Medium, true);
    page->addToolbarItem(m_status);

    m_card = new QelPaneCard;
    auto *barPage = new QelQueryBarPage(true);
    QelQueryBar *bar = barPage->bar();
    m_segments = new QelGeneratorSegments(model.type(), [this](Kind kind) { m_model.setType(kind); });
    bar->addControl(m_segments);
    auto *spacer = new QWidget;
    spacer->setMinimumWidth(8);
    bar->addControl(spacer, 1);
    m_format = new QelPopupChip(QString(), QStringLiteral("ios_share"), false);
    m_format->setObjectName(QStringLiteral("generator.format"));
    m_format->setToolTip(QStringLiteral("Copy as"));
    bar->addControl(m_format);
    m_generate = new QelBarIcon(QStringLiteral("auto_awesome"), QStringLiteral("Generate new values"),
                                QStringLiteral("Generate"));
    m_generate->setObjectName(QStringLiteral("generator.generate"));
    connect(m_generate, &QAbstractButton::clicked, this,
            [this] { m_model.set(&QelGeneratorOptions::nonce, m_model.options().nonce + 1); });
    bar->addControl(m_generate);
    m_tools = new QelTxQueryTools(true);
    bar->addControl(m_tools);
    m_paneHost = new QWidget;
    auto *hostLayout = new QVBoxLayout(m_paneHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    barPage->setContent(m_paneHost);
    m_card->setContent(barPage);
    page->setContent(m_card);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    connect(&m_model, &QelModel::changed, this, &QelGeneratorToolView::refresh);
    refresh();
}

QWidget *QelGeneratorToolView::pane() const
{
    return m_pane;
}

void QelGeneratorToolView::refresh()
{
    const Kind kind = m_model.type();
    const QelGeneratorModel::Output &output = m_model.output();
    m_status->setStatus(output.meta, output.metaColor(), output.facts);
    m_segments->setSelected(kind);

    const int format = m_model.options().fakeFormat;
    m_format->setVisible(kind == Kind::fakeData);
    m_format->setTitle(QelGeneratorModel::fakeFormatLabels().value(format));
    m_format->menu()->clear();
    qelFillPopupOptions(m_format->menu(), QelGeneratorModel::fakeFormatLabels(), format,
                        [this](int index) { m_model.set(&QelGeneratorOptions::fakeFormat, index); });
    m_generate->setVisible(kind != Kind::hmac);
    // "Copy" for one value, "Copy all" for a list of them.
    m_tools->copyButton()->setLabel(m_model.copyTitle());

    if (m_paneKind != kind) {
        m_paneKind = kind;
        delete m_pane;
        // A list kind has no text of its own: Copy output then copies the kind's copy text,
        // never a value left over from the previous kind's pane.
        m_card->pane()->clearValue();
        m_pane = GeneratorPanes::make(kind, m_model, m_paneHost);
        m_paneHost->layout()->addWidget(m_pane);
        // Shown now, so that what it publishes reaches the card before the next copy.
        m_pane->setVisible(true);
    }
    m_pane->show(output);
}

} // namespace DesktopWorkspace
