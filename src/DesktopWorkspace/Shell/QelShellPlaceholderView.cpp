/*
 * Shows a centred title and a line of detail for the page on show, and hands a dropped local file
 * to a callback. Change signals from the workspace, its OCR model and the coordinator all lead to
 * refresh(), which works both labels out again from the current state, so no copy of that state is
 * kept here. The coordinator's page is asked first; the workspace's own page counts only while the
 * coordinator is on its workspace page.
 */
#include "DesktopWorkspace/Shell/QelShellPlaceholderView.h"

#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Shell/WorkspaceCoordinator.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

// Takes the first local file in the order of the drag's list and skips other URLs: a web link
// followed by a file gives the file. Null data, or data without URLs, gives nullopt.
std::optional<QUrl> firstLocalFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return std::nullopt;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            return url;
    }
    return std::nullopt;
}

} // namespace

QelShellPlaceholderView::QelShellPlaceholderView(QelvarWorkspace &workspace, WorkspaceCoordinator &coordinator,
                                                 std::function<void(const QUrl &)> onDropFile, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_coordinator(coordinator)
    , m_onDropFile(std::move(onDropFile))
    , m_title(new QLabel(this))
    , m_detail(new QLabel(this))
{
    setObjectName(QStringLiteral("workspace.shell"));
    // Without this Qt delivers no drag or drop events to the widget.
    setAcceptDrops(true);

    QFont titleFont = m_title->font();
    titleFont.setPixelSize(28);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setObjectName(QStringLiteral("workspace.pageTitle"));
    QFont detailFont = m_detail->font();
    detailFont.setPixelSize(13);
    m_detail->setFont(detailFont);
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addSpacing(8);
    layout->addWidget(m_detail);
    layout->addStretch(1);

    connect(&m_workspace, &QelModel::changed, this, &QelShellPlaceholderView::refresh);
    connect(&m_workspace.ocr(), &QelModel::changed, this, &QelShellPlaceholderView::refresh);
    connect(&m_coordinator, &QelModel::changed, this, &QelShellPlaceholderView::refresh);
    // The signals only report later changes, so the first texts are set here.
    refresh();
}

QString QelShellPlaceholderView::pageTitle() const
{
    switch (m_coordinator.currentPage()) {
    case WorkspaceCoordinator::Page::settings:
        return QStringLiteral("Settings");
    case WorkspaceCoordinator::Page::about:
        return QStringLiteral("About");
    case WorkspaceCoordinator::Page::help:
        return QStringLiteral("Help");
    case WorkspaceCoordinator::Page::privacy:
        return QStringLiteral("Privacy");
    // This page has no name of its own; the workspace's page below supplies it.
    case WorkspaceCoordinator::Page::workspace:
        break;
    }
    const QelPage page = m_workspace.page();
    if (page.isPaste())
        return QStringLiteral("Home");
    return QelToolInfo::forTool(page.toolKind()).name;
}

void QelShellPlaceholderView::refresh()
{
    m_title->setText(pageTitle());
    const QelPage page = m_workspace.page();
    // Each branch sets or clears the detail, so no line from the page shown before is left
    // standing.
    if (m_coordinator.currentPage() != WorkspaceCoordinator::Page::workspace)
        m_detail->clear();
    else if (page.isPaste())
        m_detail->setText(QStringLiteral("Paste, drop or open anything to inspect it."));
    else if (page.isTool(ToolKind::ocr) && !m_workspace.ocr().imageName().isEmpty())
        m_detail->setText(m_workspace.ocr().imageName());
    else
        m_detail->clear();
}

void QelShellPlaceholderView::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag without a local file is not accepted, so this widget does not claim its drop.
    if (firstLocalFile(event->mimeData()))
        event->acceptProposedAction();
}

void QelShellPlaceholderView::dropEvent(QDropEvent *event)
{
    const std::optional<QUrl> url = firstLocalFile(event->mimeData());
    if (!url)
        return;
    event->acceptProposedAction();
    // Calling an empty std::function throws, so a view built without a handler accepts the drop
    // and does nothing more.
    if (m_onDropFile)
        m_onDropFile(*url);
}

} // namespace DesktopWorkspace
