#include "DesktopWorkspace/Tools/DevOps/QelComposeToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIconView.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelPopupChip.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTask.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTints.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/DevOps/QelManifestScreens.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextColor.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using namespace QelComposeEngine;

constexpr ToolKind tool = ToolKind::compose;

// One service: the docker glyph, the name over the image and named volumes, then up to three
// published ports and the tag warning, in a rounded box.
QWidget *serviceCard(const Service &service)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(QStringLiteral("docker"), 22, CraftelColor::accent, 1)));
    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    auto *name = new QLabel(service.name);
    name->setFont(DesignSystem::CraftelFont::system(13, QFont::DemiBold));
    qelSetTextColor(name, CraftelColor::primaryText);
    text->addWidget(name);
    auto *detail = new QLabel;
    const QFont mono = DesignSystem::CraftelFont::monospaced(11.5);
    detail->setFont(mono);
    qelSetTextColor(detail, CraftelColor::mutedText);
    detail->setText(QFontMetrics(mono).elidedText(QelComposeScreen::serviceDetail(service), Qt::ElideMiddle, 360));
    detail->setToolTip(QelComposeScreen::serviceDetail(service));
    text->addWidget(detail);
    row->addLayout(text);
    row->addStretch(1);
    for (const QString &port : service.ports.first(std::min<qsizetype>(3, service.ports.size())))
        row->addWidget(new QelBadge(u':' + port, QelBadge::Kind::info));
    if (!service.profiles.isEmpty())
        row->addWidget(new QelBadge(QStringLiteral("PROFILE"), QelBadge::Kind::gray));
    if (service.tagWarning)
        row->addWidget(new QelBadge(*service.tagWarning, QelBadge::Kind::warn));
    QWidget *box = devOpsBox(content, CraftelColor::surface, true);
    box->layout()->setAlignment(content, {}); // the card fills the width, ports at its trailing edge
    box->setAccessibleName(service.name + u' ' + QelComposeScreen::serviceDetail(service));
    return box;
}

} // namespace

QelComposeToolView::QelComposeToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent)
    : QelManifestToolView(tool, model,
                          {QStringLiteral("compose.yaml"), QStringLiteral("Paste a compose.yaml\u2026"),
                           {QStringLiteral("Services"), QStringLiteral("Merged")},
                           {QStringLiteral("deployed_code"), QStringLiteral("merge")}, QStringLiteral("docker"),
                           QStringLiteral("Paste a Compose file"),
                           QStringLiteral("Services, ports, volumes and depends_on, checked on this Mac.")},
                          state.composeView(), [&state](int view) { state.setComposeView(view); }, parent)
    , m_state(state)
    , m_result([](const QString &text) { return QelComposeEngine::check(text); })
{
    m_merged = new QelCodeView({}, {}, true);
    m_merged->setObjectName(QStringLiteral("compose.merged"));
    m_content->addWidget(m_merged);

    connect(m_result.notifier(), &QelLatestWorkBase::valueChanged, this, [this] {
        ++m_published;
        refresh();
    });
    m_task = new QelDevOpsTask(80, [this] { m_result.cancel(); }, [this] { m_result.update(draftText()); }, this);
    const auto textChanged = [this] {
        showDraft();
        if (m_result.input() != draftText())
            m_task->restart();
        refresh();
    };
    connect(&m_model, &QelModel::changed, this, textChanged);
    connect(&m_state, &QelDevOpsViewState::composeViewChanged, this, &QelComposeToolView::refresh);
    textChanged();
}

bool QelComposeToolView::isWorking() const
{
    return m_task->isWaiting() || m_result.isWorking();
}

void QelComposeToolView::fillServices(const Report &report)
{
    if (m_servicesFor == m_published && m_services)
        return;
    m_servicesFor = m_published;
    delete m_services;
    m_services = new QelDevOpsColumn(12);
    m_services->setObjectName(QStringLiteral("compose.services"));
    auto *tree = new QWidget;
    auto *rows = new QVBoxLayout(tree);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    int previousDepth = 0;
    for (const auto &[position, depth] : QelComposeScreen::serviceTree(report)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->setContentsMargins(depth == 1 ? 28 : 0, 0, 0, 0);
        if (depth == 1) {
            auto *branch = new QelDevOpsGlyph(QelDevOpsGlyph::Kind::branch, 18);
            QPalette palette = branch->palette();
            palette.setColor(QPalette::WindowText, QColor(CraftelColor::inactiveText));
            branch->setPalette(palette);
            branch->setContentsMargins(0, 2, 0, 0);
            QSizePolicy policy = branch->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            branch->setSizePolicy(policy);
            branch->setVisible(previousDepth == 0);
            row->addWidget(branch, 0, Qt::AlignTop);
        }
        row->addWidget(serviceCard(report.services[position]), 1, Qt::AlignTop);
        rows->addLayout(row);
        previousDepth = depth;
    }
    m_services->addWidget(tree);
    if (!report.checks.isEmpty()) {
        m_services->addWidget(new QelDevOpsSection(QStringLiteral("Checks")));
        for (const Check &check : report.checks)
            m_services->addWidget(new QelDevOpsCheckRow(check.ok ? DesignSystem::CraftelStatusGlyph::Kind::ok
                                                                 : DesignSystem::CraftelStatusGlyph::Kind::warning,
                                                        check.text));
    }
    m_content->addWidget(m_services);
}

void QelComposeToolView::refresh()
{
    const Result *result = shownOutput(m_result, draftText());
    const int view = m_state.composeView();
    m_picker->setSelected({view});
    showDevOpsStatus(*status(), QelComposeScreen::status(result, view));
    const QelDevOpsProblem *problem = result ? std::get_if<QelDevOpsProblem>(result) : nullptr;
    const Report *shown = result ? std::get_if<Report>(result) : nullptr;
    // a fault the services are still shown with marks its line too
    const QelDevOpsProblem *marked = problem ? problem : shown && shown->fault ? &*shown->fault : nullptr;
    setMarks(marked ? std::optional(*marked) : std::nullopt, std::nullopt);
    if (showMissing(problem, result))
        return;
    const Report &report = std::get<Report>(*result);
    if (view == QelComposeScreen::mergedView) {
        if (m_mergedFor != m_published)
            m_merged->setLines(yamlCodeLines(report.merged));
        m_mergedFor = m_published;
        m_content->setCurrentWidget(m_merged);
        reportShown(report.merged, m_result.input() == draftText());
    } else {
        fillServices(report);
        m_content->setCurrentWidget(m_services);
        reportShown(QelComposeScreen::copyText(report), m_result.input() == draftText());
    }
}

} // namespace DesktopWorkspace
