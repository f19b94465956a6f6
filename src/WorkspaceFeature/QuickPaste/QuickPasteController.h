#pragma once

#include "WorkspaceFeature/Paste/Session/PasteAIFixing.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcut.h"

#include "HostPlatform/Desktop/GlobalHotKey.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>
#include <optional>

namespace AppContracts {
class ClipboardService;
}
namespace HostPlatform {
class UserDefaults;
}

namespace WorkspaceFeature {

class ImageTextRecognizing;
class PasteSession;
class QuickPasteContent;
class QuickPastePanel;
struct InspectionAIHandoff;
struct QuillboxAppHandoff;

// Everything of Quick Paste outside the panel's content: the floating panel, the one paste
// session it shows for the life of the process, the two global shortcuts and the hand-offs
// to the main window. Main thread only.
class QuickPasteController : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 clipboardSlot = 1;
    static constexpr quint32 emptySlot = 2;

    struct Services
    {
        HostPlatform::UserDefaults *defaults = nullptr;
        AppContracts::ClipboardService *clipboard = nullptr;
        ImageTextRecognizing *recognizer = nullptr; // none: images are refused
        PasteAIFixing *aiFixing = &PasteAIFixing::unavailable();
    };

    // The application's controller over the standard defaults and the system clipboard.
    static QuickPasteController &shared();
    // The shared controller once something made it; none before.
    static QuickPasteController *sharedIfMade();

    explicit QuickPasteController(Services services, QObject *parent = nullptr);
    ~QuickPasteController() override;

    PasteSession &session() { return *m_session; }
    QuickPastePanel *panel() const;
    QuickPasteContent *content() const { return m_content; }

    // Turns the two shortcuts on and follows their settings; once.
    void install();
    bool isInstalled() const { return m_hotKey != nullptr; }

    // The hot keys' actions: inspect what was copied, or open the panel empty.
    void toggle();
    void showEmpty();
    void show(bool fromShortcut);
    void hide();
    // The panel with the built-in JSON sample (the first-run window's "Try a sample").
    void showSample();
    // Hide, then hand the content to the main window or its AI.
    void openInApp(const QuillboxAppHandoff &handoff);
    void openInAI(const InspectionAIHandoff &handoff);
    // Hide, then have the main window's process show Settings at the Local model group.
    void openLocalModelSettings();

    // The panel's place (screen coordinates, y down).
    void placePanel();
    void resetPosition();
    // Whether the compositor places the panel (Wayland): then nothing is placed or stored.
    static bool compositorPlaces();

    bool isPanelKey() const;

    // What became of the last registration of a slot; none before install or for "off".
    std::optional<HostPlatform::GlobalHotKeyStatus> registration(quint32 slot) const;
    // What the settings row of a slot tells about its shortcut: taken, impossible here, or
    // what the desktop bound in its place; none while it simply works.
    std::optional<QString> registrationMessage(quint32 slot) const;

Q_SIGNALS:
    void registrationsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyShortcuts();
    void makePanel();
    void bringToFront();
    void panelDidMove();
    void readClipboard();

    Services m_services;
    std::unique_ptr<PasteSession> m_session;
    QPointer<QuickPastePanel> m_panel;
    QuickPasteContent *m_content = nullptr;
    HostPlatform::GlobalHotKey *m_hotKey = nullptr;
    HostPlatform::GlobalHotKey *m_emptyHotKey = nullptr;
    std::optional<QuickPasteShortcut> m_registered;
    std::optional<QuickPasteShortcut> m_registeredEmpty;
    std::optional<HostPlatform::GlobalHotKeyStatus> m_status;
    std::optional<HostPlatform::GlobalHotKeyStatus> m_emptyStatus;
    bool m_isPlacing = false;
    QRect m_placedFrame;
    bool m_readsClipboardWhenActive = false;
};

} // namespace WorkspaceFeature
