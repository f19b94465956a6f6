#include "DesktopWorkspace/Tools/Generators/QelGeneratorToolView.h"

#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTxQueryTools.h"
#include "DesktopWorkspace/Tools/Generators/QelGeneratorPanes.h"
#include "DesktopWorkspace/Tools/Generators/QelGeneratorSegments.h"

#include <QMenu>
#include <QVBoxLayout>

namespace DesktopWorkspace {

using Kind = QelGeneratorModel::Kind;

QelGeneratorToolView::QelGeneratorToolView(QelGeneratorModel &model, QWidget *parent)
    : QelToolScreen(QStringLiteral("generators.page"), {1.0}, parent)
    , m_model(model)
{
    m_card = new QelQueryBarPage(true);
    QelQueryBar *bar = m_card->bar();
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
    m_card->setContent(m_paneHost);
    // One card of its own: the generator bar over the kind's pane, no input card.
    setPageContent(m_card);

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
    status()->setStatus(output.meta, output.metaColor(), output.facts);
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
        if (QelPaneState *card = QelEnvironment::find<QelPaneStateKey>(m_paneHost))
            card->clearValue();
        m_pane = GeneratorPanes::make(kind, m_model, m_paneHost);
        m_paneHost->layout()->addWidget(m_pane);
        // Shown now, so that what it publishes reaches the card before the next copy.
        m_pane->setVisible(true);
    }
    m_pane->show(output);
}

} // namespace DesktopWorkspace
