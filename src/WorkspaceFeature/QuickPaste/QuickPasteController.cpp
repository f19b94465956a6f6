/*
 * Drives the Quick Paste panel from two global shortcuts. A shortcut leads to show, which makes
 * the panel on first use, clears the session, reads the clipboard if asked, then places and
 * activates the panel. The event filter on the panel carries control back: losing focus hides an
 * unpinned panel, gaining it runs a postponed clipboard read, and a move by the user is stored as
 * the new position. Each hand-off hides the panel, which clears the session, and then posts a
 * notification.
 */
#include "WorkspaceFeature/QuickPaste/QuickPasteController.h"

#include "ScreenKit/QelPasteEnvironment.h"

#include "WorkspaceFeature/QuickPaste/QuickPasteContent.h"
#include "WorkspaceFeature/QuickPaste/QuickPastePanel.h"
#include "WorkspaceFeature/QuickPaste/QuickPastePlacement.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcutRecorder.h"
#include "WorkspaceFeature/QuickPaste/WorkspaceHandoffs.h"
#include "Engines/Paste/PasteSample.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "Engines/Recognition/PipelineImageOCR.h"

#include "FilePlatform/SystemClipboardService.h"
#include "HostPlatform/Desktop/WindowStacking.h"
#include "HostPlatform/NotificationCenter.h"
#include "HostPlatform/UserDefaults.h"

#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;
using HostPlatform::GlobalHotKey;
using HostPlatform::GlobalHotKeyStatus;

namespace WorkspaceFeature {

namespace {

// Names the router observes.
constexpr auto appHandoffNotification = "Quillbox.openAppFromQuickSight";
constexpr auto aiHandoffNotification = "Quillbox.openAIFromQuickSight";
constexpr auto localModelSettingsNotification = "Quillbox.openLocalModelSettingsFromQuickSight";

// A shortcut without a key code is off and gives no status, which callers must keep apart from
// `unavailable`, the result for a key that cannot be turned into a chord.
std::optional<GlobalHotKeyStatus> registerOn(GlobalHotKey &slot, const QuickPasteShortcut &shortcut)
{
    if (!shortcut.keyCode)
        return std::nullopt;
    const std::optional<HostPlatform::GlobalKeyChord> chord = shortcut.chord();
    if (!chord)
        return GlobalHotKeyStatus::unavailable; // a key this keyboard does not have
    return slot.registerChord(*chord);
}

} // namespace

namespace {
QuickPasteController *sharedController = nullptr;
}

QuickPasteController &QuickPasteController::shared()
{
    // Made on first use and kept for the life of the process, as are the clipboard and recognizer
    // it points to. The plain pointer lets sharedIfMade look without making one.
    if (!sharedController) {
        static auto *clipboard = new FilePlatform::SystemClipboardService;
        static auto *recognizer = new PipelineImageOCR;
        sharedController = new QuickPasteController(
            {&HostPlatform::UserDefaults::standard(), clipboard, recognizer, &PasteAIFixing::local()});
    }
    return *sharedController;
}

QuickPasteController *QuickPasteController::sharedIfMade()
{
    return sharedController;
}

QuickPasteController::QuickPasteController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_session(std::make_unique<PasteSession>(QString(), PasteSession::Services{services.clipboard, services.recognizer, services.aiFixing}))
{
}

QuickPasteController::~QuickPasteController()
{
    // The panel has no parent, so it is deleted here. That must happen before the members go,
    // because the card inside it was given a reference to the session.
    delete m_panel.data();
}

QuickPastePanel *QuickPasteController::panel() const
{
    return m_panel.data();
}

void QuickPasteController::install()
{
    if (m_hotKey)
        return;
    // The callbacks hold a weak pointer, so one that fires after the controller is gone does
    // nothing.
    QPointer<QuickPasteController> weak(this);
    m_hotKey = new GlobalHotKey(clipboardSlot, [weak] { if (weak) weak->toggle(); }, this);
    m_emptyHotKey = new GlobalHotKey(emptySlot, [weak] { if (weak) weak->showEmpty(); }, this);
    applyShortcuts();
    connect(m_services.defaults, &HostPlatform::UserDefaults::changed, this, &QuickPasteController::applyShortcuts,
            Qt::QueuedConnection);
}

void QuickPasteController::applyShortcuts()
{
    const QuickPasteShortcut shortcut = QuickPasteShortcut::current(*m_services.defaults);
    const QuickPasteShortcut empty = QuickPasteShortcut::currentEmpty(*m_services.defaults);
    // A change of settings that leaves both shortcuts alone ends here, without releasing and
    // taking the keys again. On the first call both stored values are unset and equal no shortcut,
    // so registration goes ahead.
    if (m_registered == shortcut && m_registeredEmpty == empty)
        return;
    if (!m_hotKey || !m_emptyHotKey)
        return;
    // Both keys are released before either is registered; otherwise swapping the two shortcuts
    // would ask for a chord the other slot still holds.
    m_hotKey->unregister();
    m_emptyHotKey->unregister();
    m_registered = shortcut;
    m_registeredEmpty = empty;
    m_status = registerOn(*m_hotKey, shortcut);
    // If both settings name the same shortcut, the clipboard slot gets it and the empty slot stays
    // unregistered, with no status.
    m_emptyStatus = empty == shortcut ? std::nullopt : registerOn(*m_emptyHotKey, empty);
    Q_EMIT registrationsChanged();
}

std::optional<GlobalHotKeyStatus> QuickPasteController::registration(quint32 slot) const
{
    return slot == clipboardSlot ? m_status : slot == emptySlot ? m_emptyStatus : std::nullopt;
}

std::optional<QString> QuickPasteController::registrationMessage(quint32 slot) const
{
    const std::optional<GlobalHotKeyStatus> status = registration(slot);
    const std::optional<QuickPasteShortcut> &shortcut = slot == clipboardSlot ? m_registered : m_registeredEmpty;
    if (!status || !shortcut)
        return std::nullopt;
    switch (*status) {
    case GlobalHotKeyStatus::registered:
        return std::nullopt;
    case GlobalHotKeyStatus::requested:
        if (const HostPlatform::GlobalHotKeyBackEnd *backEnd = HostPlatform::GlobalHotKeyBackEnd::current()) {
            const QString bound = backEnd->boundTrigger(slot);
            if (!bound.isEmpty())
                return u"The desktop bound %1."_s.arg(bound);
        }
        return std::nullopt;
    case GlobalHotKeyStatus::taken:
        return QuickPasteShortcutRecorder::takenMessage(*shortcut);
    case GlobalHotKeyStatus::unavailable:
        // The same status has two causes, so the chord is tried again: without one the key is
        // missing on this keyboard, with one the desktop refuses global shortcuts.
        if (!shortcut->chord())
            return QuickPasteShortcutRecorder::noKeyMessage(*shortcut);
        return u"This desktop lets no app hold global shortcuts. Bind “%1” in its keyboard settings."_s.arg(
            slot == clipboardSlot ? u"quillbox --quick-paste"_s : u"quillbox --quick-paste-empty"_s);
    }
    return std::nullopt;
}

bool QuickPasteController::isPanelKey() const
{
    return m_panel && m_panel->isVisible() && m_panel->isActiveWindow();
}

void QuickPasteController::toggle()
{
    // A panel that is visible but lacks focus is not closed: show brings it forward, reading the
    // clipboard again unless it is pinned.
    if (isPanelKey()) {
        hide();
        return;
    }
    show(true);
}

void QuickPasteController::showEmpty()
{
    // The shortcut closes the panel only when it is already empty. With content, a running
    // recognition or an error on display, the press goes to show, which clears an unpinned panel
    // and keeps it open.
    if (isPanelKey() && !m_session->hasContent() && !m_session->isRecognizingImage() && !m_session->ocrError()) {
        hide();
        return;
    }
    show(false);
}

void QuickPasteController::show(bool fromShortcut)
{
    makePanel();
    // A pinned panel keeps its content and place: it is only raised, and the clipboard is not read
    // even when the shortcut asked for it.
    if (m_panel->isVisible() && m_session->isPinned()) {
        bringToFront();
        return;
    }
    m_session->clear();
    // Drops a read still waiting from an earlier show, so that opening empty does not fill the
    // panel on activation.
    m_readsClipboardWhenActive = false;
    if (fromShortcut) {
        // A Wayland compositor serves the clipboard only to the focused window.
        if (compositorPlaces() && !m_panel->isActiveWindow())
            m_readsClipboardWhenActive = true;
        else
            readClipboard();
    }
    placePanel();
    bringToFront();
}

void QuickPasteController::readClipboard()
{
    if (m_services.clipboard)
        m_session->loadPasteboard(*m_services.clipboard);
}

void QuickPasteController::bringToFront()
{
    // Showing comes first because windowHandle is null until the native window exists.
    m_panel->show();
    HostPlatform::WindowStacking::setOnAllWorkspaces(m_panel->windowHandle());
    HostPlatform::WindowStacking::setKeptAbove(m_panel->windowHandle(), true);
    m_panel->raise();
    m_panel->activateWindow();
}

void QuickPasteController::hide()
{
    m_readsClipboardWhenActive = false;
    if (m_panel)
        m_panel->hide();
    // Unpinning matters for the next show, which would otherwise treat the panel as pinned once it
    // is visible.
    m_session->setPinned(false);
    m_session->clear();
}

void QuickPasteController::showSample()
{
    // Passing false keeps the clipboard out. If the panel was pinned, show leaves its content
    // alone and the sample replaces it here.
    show(false);
    if (m_panel && m_panel->isVisible())
        m_session->replaceContent(PasteSamples::text(PasteSample::json, QDateTime::currentDateTimeUtc()), std::nullopt);
}

void QuickPasteController::openInApp(const QuillboxAppHandoff &handoff)
{
    hide();
    HostPlatform::NotificationCenter::shared().post(QString::fromLatin1(appHandoffNotification),
                                                    QVariant::fromValue(handoff));
}

void QuickPasteController::openInAI(const InspectionAIHandoff &handoff)
{
    hide();
    HostPlatform::NotificationCenter::shared().post(QString::fromLatin1(aiHandoffNotification),
                                                    QVariant::fromValue(handoff));
}

void QuickPasteController::openLocalModelSettings()
{
    hide();
    HostPlatform::NotificationCenter::shared().post(QString::fromLatin1(localModelSettingsNotification), {});
}

void QuickPasteController::makePanel()
{
    // The QPointer goes null if the panel is destroyed, and the next show then builds a new one
    // over the same session.
    if (m_panel)
        return;
    auto *panel = new QuickPastePanel;
    QPointer<QuickPasteController> weak(this);
    panel->onCancel = [weak] { if (weak) weak->hide(); };
    panel->onClose = panel->onCancel;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = new QuickPasteContent(
        *m_session, *m_services.clipboard, [weak] { if (weak) weak->hide(); },
        [weak] { if (weak) weak->resetPosition(); }, panel);
    DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::QuickPasteOpenAppKey>(
        m_content, [weak](const QString &source, const QString &format, const QString &target, const QImage &image) {
            if (weak)
                weak->openInApp({source, format, target, image});
        });
    DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::QuickPasteLocalModelSettingsKey>(m_content, [weak] {
        if (weak)
            weak->openLocalModelSettings();
    });
    layout->addWidget(m_content);
    panel->installEventFilter(this);
    m_panel = panel;
}

bool QuickPasteController::compositorPlaces()
{
    return QGuiApplication::platformName().startsWith(u"wayland");
}

void QuickPasteController::placePanel()
{
    if (!m_panel || compositorPlaces())
        return;
    std::optional<QPointF> saved;
    if (const std::optional<QString> text = m_services.defaults->stringValue(QString::fromLatin1(QuickPastePlacement::positionKey)))
        saved = QuickPastePlacement::pointFrom(*text);
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRect> areas;
    for (const QScreen *screen : screens)
        areas.append(screen->geometry());
    // The areas keep the order of the screens, so the chosen index fits both lists. The choice
    // uses whole screens, while the frame is computed from the part the desktop leaves available.
    const std::optional<qsizetype> chosen = QuickPastePlacement::screenFor(saved, areas, QCursor::pos());
    if (!chosen)
        return;
    // The flag covers move events sent during setGeometry; the stored frame, set beforehand,
    // covers those that arrive later.
    m_isPlacing = true;
    m_placedFrame = QuickPastePlacement::panelFrame(saved, screens[*chosen]->availableGeometry());
    m_panel->setGeometry(m_placedFrame);
    m_isPlacing = false;
}

void QuickPasteController::resetPosition()
{
    m_services.defaults->remove(QString::fromLatin1(QuickPastePlacement::positionKey));
    if (m_panel)
        placePanel();
}

void QuickPasteController::panelDidMove()
{
    // The window manager reports the frames the controller set a moment later, so those
    // are told apart by the frame itself, not only while placing.
    if (m_isPlacing || !m_panel || !m_panel->isVisible() || compositorPlaces())
        return;
    const QRect frame = m_panel->geometry();
    // Only the corner is compared, so a change of size alone does not count as a move by the user.
    if (frame.topLeft() == m_placedFrame.topLeft())
        return;
    // The top centre is stored, not the corner: a frame at x 100, y 60 and 840 wide is saved as
    // (520, 60).
    const QPointF topCentre(frame.x() + frame.width() / 2.0, frame.y());
    m_services.defaults->setValue(QString::fromLatin1(QuickPastePlacement::positionKey),
                                  QuickPastePlacement::pointText(topCentre));
}

bool QuickPasteController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_panel.data())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::WindowActivate:
        HostPlatform::WindowStacking::setKeptAbove(m_panel->windowHandle(), true);
        // The exchange clears the flag as it tests it, so a postponed read happens once and later
        // activations leave the content alone.
        if (std::exchange(m_readsClipboardWhenActive, false))
            readClipboard();
        break;
    case QEvent::WindowDeactivate:
        // Hiding the panel also deactivates it; without this check that would queue another hide.
        if (!m_panel->isVisible())
            break;
        // A pinned panel stays open but lets other windows cover it until it is activated again.
        // An unpinned one is hidden from the event loop, not in the middle of delivering this
        // event.
        if (m_session->isPinned())
            HostPlatform::WindowStacking::setKeptAbove(m_panel->windowHandle(), false);
        else
            QMetaObject::invokeMethod(this, &QuickPasteController::hide, Qt::QueuedConnection);
        break;
    case QEvent::Move:
        panelDidMove();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace WorkspaceFeature
