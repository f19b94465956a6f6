/*
 * Fills the main window with the desktop shell and ties the model's theme to the stored appearance
 * in both directions: themeNameChanged writes the name through the controller, and a show
 * requested by the program reads it back. The controller is held by reference, also in the paste
 * callback handed to the shell, so it must outlive the view.
 */
#include "Coordinator/QuillboxDesktopView.h"

#include "HostPlatform/UserDefaults.h"
#include "Coordinator/QuillboxDesktopController.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace WorkspaceFeature {

using DesktopWorkspace::DesktopModel;

QuillboxDesktopView::QuillboxDesktopView(QuillboxDesktopController &controller, WorkspaceCoordinator &workspace,
                                         DesktopWorkspace::DesktopShell::DropFileAction onDropFile, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_workspace(workspace)
    , m_shell(new DesktopWorkspace::DesktopShell(controller.model(), std::move(onDropFile),
                                                 [&controller] { return controller.pasteImage(); }, this))
{
    setObjectName(QStringLiteral("workspace.root"));
    setMinimumSize(minimumContentSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);

    // A theme chosen in the workspace or the settings window becomes the stored name
    // of both the main window and the small windows.
    connect(&controller.model(), &DesktopModel::themeNameChanged, this, [this](const QString &name) {
        m_controller.chooseAppearance(name);
    });
}

void QuillboxDesktopView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; they leave the theme as it is.
    if (!event->spontaneous())
        restoreTheme();
}

void QuillboxDesktopView::restoreTheme()
{
    const QString key = QString::fromLatin1(QuillboxDesktopController::desktopAppearanceKey);
    // A missing name becomes "system" here, whereas install() then sets nothing.
    m_controller.model().setThemeName(m_controller.defaults().stringValue(key).value_or(QStringLiteral("system")));
    m_controller.model().observeSystemAppearance();
}

} // namespace WorkspaceFeature
