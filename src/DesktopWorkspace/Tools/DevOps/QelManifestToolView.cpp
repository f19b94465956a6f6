#include "DesktopWorkspace/Tools/DevOps/QelManifestToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Kit/QelCardHeader.h"
#include "DesktopWorkspace/Kit/QelEmptyState.h"
#include "DesktopWorkspace/Kit/QelLayout.h"
#include "DesktopWorkspace/Kit/QelPaneCard.h"
#include "DesktopWorkspace/Kit/QelPopupChip.h"
#include "DesktopWorkspace/Kit/QelSegmented.h"
#include "DesktopWorkspace/Kit/QelStatus.h"
#include "DesktopWorkspace/Kit/QelToolPage.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/DevOps/QelYAMLInputPane.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

QelManifestToolView::QelManifestToolView(ToolKind tool, QelWorkbenchModel &model, const Texts &texts, int view,
                                         std::function<void(int)> pickView, QWidget *parent)
    : QWidget(parent)
    , m_tool(tool)
    , m_model(model)
    , m_shown(new QelShownOutput(model, tool, this))
{
    setObjectName(tool.rawValue() + QStringLiteral(".page"));
    auto *page = new QelToolPage(0, true, this);
    m_status = new QelStatus(QString(), DesignSystem::CraftelColor::tertiaryText, QFont::Medium, true);
    page->addToolbarItem(m_status);

    m_input = new QelYAMLInputPane(texts.inputTitle, tool, m_model, texts.placeholder);
    auto *card = new QelPaneCard;
    m_picker = qelSegT(texts.views, view, std::move(pickView), texts.viewIcons);
    m_picker->setObjectName(tool.rawValue() + QStringLiteral(".view"));
    auto *header = new QelCardHeader(QString(), 9, new QelShellActionsSlot, m_picker);
    header->setRibbon(true);
    card->setHeader(header);
    m_content = new QStackedWidget;
    m_empty = new QelEmptyState(texts.emptySymbol, texts.emptyTitle, HostPlatform::PlatformWords::adapt(texts.emptyDetail));
    m_running = new QWidget;
    m_content->addWidget(m_empty);
    m_content->addWidget(m_running);
    card->setContent(m_content);

    auto *body = new QWidget;
    auto *columns = new QelFlexColumns({1.0, 1.1}, {}, {}, 0, body);
    columns->addWidget(m_input);
    columns->addWidget(card);
    page->setContent(body);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

QString QelManifestToolView::draftText() const
{
    return m_model.draft(m_tool).text;
}

void QelManifestToolView::recordCopyText(const QString &text, bool settled)
{
    reportsPaneText(m_content, text);
    m_shown->report(text, settled);
}

bool QelManifestToolView::showMissing(const QelDevOpsProblem *problem, bool hasResult)
{
    if (problem) {
        if (!m_failure || m_failureShown != *problem) {
            delete m_failure;
            m_failure = QelEmptyState::failure(problem->title, problem->detail);
            m_failureShown = *problem;
            m_content->addWidget(m_failure);
        }
        m_content->setCurrentWidget(m_failure);
        recordCopyText(QString());
        return true;
    }
    if (hasResult)
        return false;
    const bool blank = HostPlatform::Text::trimmedWhitespaceAndNewlines(draftText()).isEmpty();
    m_content->setCurrentWidget(blank ? static_cast<QWidget *>(m_empty) : m_running);
    // While the first check runs nothing is shown yet, and Save Output waits for it.
    recordCopyText(QString(), blank);
    return true;
}

} // namespace DesktopWorkspace
