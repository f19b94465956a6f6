/*
 * Passes application commands on to the workspace's desktop model, adding the checks, argument
 * choices and appearance storage they need. The settings window is a shared object, so install()
 * fills it with rows and with callbacks that lead back here, and an appearance chosen there ends
 * in the defaults through chooseAppearance(). Until install() has run, showMainWindow() does
 * nothing and settingsEnvironment() has no updater to offer.
 */
#include "Coordinator/QuillboxDesktopController.h"

#include "AppContracts/AppUpdateInstaller.h"
#include "AppContracts/ClipboardService.h"
#include "DesktopWorkspace/Settings/WorkspaceSettingsView.h"
#include "Coordinator/DisplayAppearance.h"
#include "HostPlatform/Desktop/Appearance.h"
#include "HostPlatform/UserDefaults.h"

#include <QFileInfo>
#include <QSet>

namespace WorkspaceFeature {

namespace {

// The desktop's appearance as the workspace follows it.
class HostSystemAppearance final : public DesktopWorkspace::DesktopSystemAppearance
{
public:
    bool isDark() const override { return HostPlatform::Appearance::shared().isDark(); }
    // The connection lives no longer than `context`: Qt drops it when that object is destroyed, so
    // the handler may use the object without a guard of its own.
    QMetaObject::Connection observe(QObject *context, std::function<void(bool)> handler) override
    {
        return QObject::connect(&HostPlatform::Appearance::shared(), &HostPlatform::Appearance::isDarkChanged,
                                context, std::move(handler));
    }
};

} // namespace

QuillboxDesktopController::QuillboxDesktopController(AppContracts::ClipboardService *clipboard,
                                                     HostPlatform::UserDefaults *defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults ? defaults : &HostPlatform::UserDefaults::standard())
    , m_clipboard(clipboard)
    , m_systemAppearance(std::make_unique<HostSystemAppearance>())
    , m_model(defaults)
{
    m_model.setClipboard(clipboard);
    // The model gets a bare pointer while this class keeps ownership. m_systemAppearance is
    // declared before m_model and is therefore destroyed after it; with the two members swapped,
    // the pointer would dangle while the model is torn down.
    m_model.setSystemAppearance(m_systemAppearance.get());
}

QuillboxDesktopController::~QuillboxDesktopController() = default;

void QuillboxDesktopController::install(AppContracts::AppUpdateInstaller *updater, std::function<void()> showMainWindow)
{
    // With no stored name the model keeps the theme it has.
    if (const std::optional<QString> stored = m_defaults->stringValue(QString::fromLatin1(desktopAppearanceKey)))
        m_model.setThemeName(*stored);
    // Must come before settingsEnvironment() below, which reads m_updater to decide on the update
    // rows.
    m_updater = updater;
    m_showMainWindow = std::move(showMainWindow);

    DesktopWorkspace::QelSettingsWindow &settings = DesktopWorkspace::QelSettingsWindow::shared();
    settings.rows = settingsEnvironment();
    // The callbacks sit in a shared window and may outlast this controller. The QPointer turns
    // null when the controller is destroyed, so a late call does nothing.
    QPointer<QuillboxDesktopController> self(this);
    settings.onAppearance = [self](const QString &name) {
        if (self)
            self->chooseAppearance(name);
    };
    settings.showMainWindow = [self] {
        if (self)
            self->showMainWindow();
    };
}

void QuillboxDesktopController::showMainWindow() const
{
    if (m_showMainWindow)
        m_showMainWindow();
}

// Stores the name and leaves the model's theme alone, so the view can call this from
// themeNameChanged without setting off another change.
void QuillboxDesktopController::chooseAppearance(const QString &name)
{
    m_defaults->setValue(QString::fromLatin1(desktopAppearanceKey), name);
    m_defaults->setValue(QString::fromLatin1(DisplayAppearance::storageKey), name);
}

bool QuillboxDesktopController::hasImageExtension(const QUrl &url)
{
    static const QSet<QString> extensions{
        QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("bmp"),
        QStringLiteral("gif"),  QStringLiteral("webp"), QStringLiteral("avif"),
    };
    if (!url.isLocalFile())
        return false;
    // Only the name counts, not the content. suffix() is what follows the last dot: "scan.old.PNG"
    // gives "png" and passes, "scan.png.zip" gives "zip" and fails.
    return extensions.contains(QFileInfo(url.toLocalFile()).suffix().toLower());
}

bool QuillboxDesktopController::openImageFile(const QUrl &url)
{
    if (!hasImageExtension(url))
        return false;
    return m_model.openImageFile(url);
}

bool QuillboxDesktopController::pasteImage()
{
    if (!m_clipboard)
        return false;
    return m_model.pasteImage(*m_clipboard);
}

void QuillboxDesktopController::openAIHandoff(const InspectionAIHandoff &handoff)
{
    m_model.openInspection(handoff.source, handoff.format, true, {});
}

void QuillboxDesktopController::showHandoffOnHome(const InspectionAIHandoff &handoff)
{
    m_model.goHome();
    m_model.workspace().receivePaste(handoff.source);
}

void QuillboxDesktopController::openAppHandoff(const QuillboxAppHandoff &handoff)
{
    m_model.openInspection(handoff.source, handoff.format, false, handoff.image, handoff.target);
}

// A summary without `conversion` is ignored, even if its conversionTitle is set.
void QuillboxDesktopController::applyClipboardConversion(const ClipboardSummary &summary)
{
    if (summary.conversion)
        m_model.applyClipboardConversion(summary.conversion->from, summary.conversion->to, summary.conversion->title);
}

} // namespace WorkspaceFeature
