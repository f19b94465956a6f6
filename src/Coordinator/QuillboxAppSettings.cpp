/*
 * Builds the settings rows for startup, global shortcuts and updates, and the factories that hand
 * them to the settings window. A user's change goes first to the store, login item or updater
 * behind the row, and a sync step then reads the result back into the controls, so a refused or
 * corrected choice shows at once. The startup rows also keep the application reachable through the
 * taskbar or the tray and report changes of its presence to one process-wide handler.
 */
#include "Coordinator/QuillboxAppSettings.h"

#include "WorkspaceFeature/QuickPaste/QuickPasteController.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcut.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcutPicker.h"

#include "AppContracts/AppUpdateInstaller.h"
#include "DesignSystem/CraftelColor.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace WorkspaceFeature {

using DesktopWorkspace::QuillboxSettingsRow;
using HostPlatform::PlatformWords;
using HostPlatform::UserDefaults;

namespace {

// Returns a reference to one process-wide slot, so the setter and trayAvailable() share it. While
// the slot is empty, Qt is asked instead.
std::function<bool()> &trayAnswer()
{
    static std::function<bool()> answer;
    return answer;
}

// The same kind of slot for the code that applies the presence; empty until a handler is set.
std::function<void(bool)> &policyHandler()
{
    static std::function<void(bool)> handler;
    return handler;
}

// An absent key reads as true, so both presence switches are on until a false is stored.
bool storedBool(const UserDefaults &defaults, const char *key)
{
    // A value that reads as no boolean ("yes", a number) counts as absent.
    return defaults.boolValue(QString::fromLatin1(key)).value_or(true);
}

QWidget *rule(QWidget *parent)
{
    return new DesktopWorkspace::QuillboxSettingsRule(parent);
}

DesktopWorkspace::QuillboxSwitch *makeSwitch(const QString &label, const QString &identifier, QWidget *parent)
{
    // Created switched off; the owner's sync step sets the real state before the constructor ends.
    auto *toggle = new DesktopWorkspace::QuillboxSwitch(label, false, parent);
    toggle->setObjectName(identifier);
    return toggle;
}

} // namespace

bool QuillboxAppSettings::readShowInDock(const UserDefaults &defaults)
{
    return storedBool(defaults, showInDockKey);
}

bool QuillboxAppSettings::readShowInMenuBar(const UserDefaults &defaults)
{
    return storedBool(defaults, showInMenuBarKey);
}

bool QuillboxAppSettings::trayAvailable()
{
    if (trayAnswer())
        return trayAnswer()();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// An empty function brings back Qt's own answer. Nobody is notified: rows already on screen see
// the new answer at their next sync.
void QuillboxAppSettings::setTrayAvailability(std::function<bool()> answer)
{
    trayAnswer() = std::move(answer);
}

// The stored dock choice is overruled whenever following it would leave no way in. The answer is
// false in one case only: dock stored off, menu bar on and a tray present. With both switches off,
// or no tray, it is true whatever the dock key says.
bool QuillboxAppSettings::effectiveShowInDock(const UserDefaults &defaults)
{
    return readShowInDock(defaults) || !readShowInMenuBar(defaults) || !trayAvailable();
}

void QuillboxAppSettings::setActivationPolicyHandler(std::function<void(bool)> handler)
{
    policyHandler() = std::move(handler);
}

// Without a handler the call is dropped, and it is not repeated when one is set later.
void QuillboxAppSettings::applyActivationPolicy(bool regular)
{
    if (policyHandler())
        policyHandler()(regular);
}

QuillboxStartupRows::QuillboxStartupRows(UserDefaults &defaults, HostPlatform::LoginItem loginItem, QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_loginItem(std::move(loginItem))
    , m_lastPresence(QuillboxAppSettings::effectiveShowInDock(defaults))
    , m_openAtLogin(makeSwitch(QStringLiteral("Open at login"), QStringLiteral("settings.openAtLogin"), this))
    , m_menuBar(makeSwitch(PlatformWords::adapt(QStringLiteral("Show in menu bar")), QStringLiteral("settings.showInMenuBar"), this))
    , m_dock(makeSwitch(PlatformWords::adapt(QStringLiteral("Show in Dock")), QStringLiteral("settings.showInDock"), this))
{
    // This state comes from the login item itself, not from the defaults, which hold no copy of
    // it.
    m_launchAtLogin = m_loginItem.status() == HostPlatform::LoginItem::Status::enabled;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_loginRow = new QuillboxSettingsRow(QStringLiteral("Open at login"), m_openAtLogin, this);
    layout->addWidget(m_loginRow);
    layout->addWidget(rule(this));
    m_menuBarRow = new QuillboxSettingsRow(PlatformWords::adapt(QStringLiteral("Show in menu bar")), m_menuBar, this);
    layout->addWidget(m_menuBarRow);
    layout->addWidget(rule(this));
    layout->addWidget(new QuillboxSettingsRow(PlatformWords::adapt(QStringLiteral("Show in Dock")), m_dock, this));

    connect(m_openAtLogin, &QAbstractButton::toggled, this, &QuillboxStartupRows::setLaunchAtLogin);
    connect(m_menuBar, &QAbstractButton::toggled, this, &QuillboxStartupRows::setShowInMenuBar);
    connect(m_dock, &QAbstractButton::toggled, this, &QuillboxStartupRows::setShowInDock);
    // Follows writes to the two keys that were made outside these rows as well.
    connect(&defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == QLatin1StringView(QuillboxAppSettings::showInDockKey)
            || key == QLatin1StringView(QuillboxAppSettings::showInMenuBarKey))
            syncFromStore();
    });
    syncFromStore();
}

// The status is read again after the request, because success does not mean the item is enabled.
// If approval is still required, the switch falls back to off and the row's hint explains why; if
// the request failed, its error becomes the hint.
void QuillboxStartupRows::setLaunchAtLogin(bool enabled)
{
    using Status = HostPlatform::LoginItem::Status;
    const auto result = enabled ? m_loginItem.registerItem() : m_loginItem.unregisterItem();
    m_launchAtLogin = m_loginItem.status() == Status::enabled;
    if (result)
        m_loginError = m_loginItem.status() == Status::requiresApproval
            ? std::optional(HostPlatform::PlatformWords::loginItemsApproval())
            : std::nullopt;
    else
        m_loginError = result.error();
    syncFromStore();
}

// Turning this off while the dock is stored off would leave neither, so the dock is switched on.
// Between the two writes both keys are false, and effectiveShowInDock() already answers true, so a
// sync set off by the first write applies the right presence.
void QuillboxStartupRows::setShowInMenuBar(bool on)
{
    m_defaults.setValue(QString::fromLatin1(QuillboxAppSettings::showInMenuBarKey), on);
    if (!on && !QuillboxAppSettings::readShowInDock(m_defaults))
        m_defaults.setValue(QString::fromLatin1(QuillboxAppSettings::showInDockKey), true);
    syncFromStore();
}

void QuillboxStartupRows::setShowInDock(bool on)
{
    // Without a tray the window list is the only way back to the application.
    if (!on && !QuillboxAppSettings::trayAvailable()) {
        // Nothing is stored. The click has already moved the switch to off, and this sync puts it
        // back on.
        syncFromStore();
        return;
    }
    m_defaults.setValue(QString::fromLatin1(QuillboxAppSettings::showInDockKey), on);
    // The mirror of setShowInMenuBar(): with the menu bar stored off, hiding the dock turns the
    // menu bar on.
    if (!on && !QuillboxAppSettings::readShowInMenuBar(m_defaults))
        m_defaults.setValue(QString::fromLatin1(QuillboxAppSettings::showInMenuBarKey), true);
    syncFromStore();
}

void QuillboxStartupRows::syncFromStore()
{
    const bool dock = QuillboxAppSettings::readShowInDock(m_defaults);
    const bool tray = QuillboxAppSettings::trayAvailable();
    {
        // setChecked() emits toggled, which would run the setters again. The dock switch makes
        // this matter most: without a tray it shows on even when false is stored, and the signal
        // would overwrite the user's choice with what is merely displayed.
        const QSignalBlocker blockLogin(m_openAtLogin);
        const QSignalBlocker blockMenuBar(m_menuBar);
        const QSignalBlocker blockDock(m_dock);
        m_openAtLogin->setChecked(m_launchAtLogin);
        m_menuBar->setChecked(QuillboxAppSettings::readShowInMenuBar(m_defaults));
        m_dock->setChecked(dock || !tray);
    }
    // The stored value is left alone while the switch is locked, so a sync that finds a tray again
    // shows the user's own choice.
    m_dock->setEnabled(tray);
    // Said where the tray is named: it is why the taskbar switch below stays on, and the switch
    // itself says so to a pointer that rests on it.
    const QString noTray = QStringLiteral("This desktop shows no tray icons, so Quillbox stays in the taskbar.");
    m_menuBarRow->setHint(tray ? std::nullopt : std::optional(noTray));
    m_dock->setToolTip(tray ? QString() : noTray);
    m_loginRow->setHint(m_loginError);
    // The presence follows the stored switches once they have settled on a pair.
    if (const bool presence = QuillboxAppSettings::effectiveShowInDock(m_defaults); presence != m_lastPresence) {
        // Remembered before the handler is called, so a sync that the handler sets off finds no
        // difference and does not call it again.
        m_lastPresence = presence;
        QuillboxAppSettings::applyActivationPolicy(presence);
    }
}

QuillboxGlobalShortcutRows::QuillboxGlobalShortcutRows(UserDefaults &defaults, QWidget *parent)
    : QuillboxGlobalShortcutRows(defaults, QuickPasteController::sharedIfMade(), parent)
{
}

// The controller may be null. The shortcuts can then still be chosen and stored, but the rows get
// no registration messages.
QuillboxGlobalShortcutRows::QuillboxGlobalShortcutRows(UserDefaults &defaults, QuickPasteController *controller,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_controller(controller)
    , m_clipboard(new QuickPasteShortcutPicker(defaults, this))
    , m_empty(new QuickPasteShortcutPicker(defaults, this))
{
    m_clipboard->setObjectName(QStringLiteral("settings.quickPaste.shortcut"));
    m_empty->setObjectName(QStringLiteral("settings.quickPaste.emptyShortcut"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_clipboardRow = new QuillboxSettingsRow(QStringLiteral("Inspect what you copied"), m_clipboard, this);
    m_emptyRow = new QuillboxSettingsRow(QStringLiteral("Open an empty panel"), m_empty, this);
    layout->addWidget(m_clipboardRow);
    layout->addWidget(rule(this));
    layout->addWidget(m_emptyRow);
    connect(m_clipboard, &QuickPasteShortcutPicker::chosen, this, &QuillboxGlobalShortcutRows::setClipboardShortcut);
    connect(m_empty, &QuickPasteShortcutPicker::chosen, this, &QuillboxGlobalShortcutRows::setEmptyShortcut);
    if (m_controller)
        connect(m_controller, &QuickPasteController::registrationsChanged, this, &QuillboxGlobalShortcutRows::syncHints);
    syncFromStore();
}

QStringList QuillboxGlobalShortcutRows::presets()
{
    return {QStringLiteral("off"), QStringLiteral("optionSpace"), QStringLiteral("optionX"),
            QStringLiteral("controlSpace"), QStringLiteral("optionCommandV")};
}

// A raw value that is not recognised is shown as it is stored.
QString QuillboxGlobalShortcutRows::title(const QString &rawValue)
{
    const std::optional<QuickPasteShortcut> shortcut = QuickPasteShortcut::fromRawValue(rawValue);
    return shortcut ? shortcut->displayText() : rawValue;
}

// The clipboard shortcut wins a conflict. With nothing stored, the pair counts as optionSpace and
// optionX; choosing optionX here stores it and sets the empty panel's shortcut to "off". Choosing
// "off" skips this step, since both may be off together, and so does choosing the current value
// again.
void QuillboxGlobalShortcutRows::setClipboardShortcut(const QString &rawValue)
{
    const QString key = QString::fromLatin1(QuillboxAppSettings::clipboardShortcutKey);
    // Must be read before the write below, or the comparison would always find the two equal.
    const QString previous = m_defaults.stringValue(key).value_or(QStringLiteral("optionSpace"));
    m_defaults.setValue(key, rawValue);
    if (rawValue != previous && rawValue != u"off") {
        const QString emptyKey = QString::fromLatin1(QuillboxAppSettings::emptyShortcutKey);
        if (m_defaults.stringValue(emptyKey).value_or(QStringLiteral("optionX")) == rawValue)
            m_defaults.setValue(emptyKey, QStringLiteral("off"));
    }
    syncFromStore();
}

// Never changes the clipboard shortcut; instead syncFromStore() tells this picker what the
// clipboard one holds.
void QuillboxGlobalShortcutRows::setEmptyShortcut(const QString &rawValue)
{
    m_defaults.setValue(QString::fromLatin1(QuillboxAppSettings::emptyShortcutKey), rawValue);
    syncFromStore();
}

// The fallbacks for absent keys are the same as in setClipboardShortcut(). If they differed, a
// conflict would be judged against another shortcut than the one on display.
void QuillboxGlobalShortcutRows::syncFromStore()
{
    const QString clipboard = m_defaults.stringValue(QString::fromLatin1(QuillboxAppSettings::clipboardShortcutKey))
                                  .value_or(QStringLiteral("optionSpace"));
    const QString empty = m_defaults.stringValue(QString::fromLatin1(QuillboxAppSettings::emptyShortcutKey))
                              .value_or(QStringLiteral("optionX"));
    m_clipboard->setSelection(clipboard, std::nullopt);
    m_empty->setSelection(empty, clipboard);
    syncHints();
}

// Until the controller is installed the hints stay as they are. Runs after each sync and whenever
// the controller reports a change in its registrations.
void QuillboxGlobalShortcutRows::syncHints()
{
    if (!m_controller || !m_controller->isInstalled())
        return;
    m_clipboardRow->setHint(m_controller->registrationMessage(QuickPasteController::clipboardSlot));
    m_emptyRow->setHint(m_controller->registrationMessage(QuickPasteController::emptySlot));
}

QuillboxUpdateRows::QuillboxUpdateRows(AppContracts::AppUpdateInstaller &updater, QWidget *parent)
    : QWidget(parent)
    , m_updater(&updater)
    , m_automatic(makeSwitch(QStringLiteral("Check for updates automatically"),
                             QStringLiteral("about.updates.automatic"), this))
    , m_lastChecked(new DesktopWorkspace::QuillboxSettingsValue(QString(), this))
    , m_check(new DesktopWorkspace::QuillboxSettingsButton(QStringLiteral("Check Now"), false, false, {}, this))
{
    m_check->setObjectName(QStringLiteral("about.updates.check"));
    m_lastChecked->setObjectName(QStringLiteral("about.updates.lastChecked"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *updates = new QuillboxSettingsRow(QStringLiteral("Updates"), QStringLiteral("Check automatically once a day"),
                                            std::nullopt, m_automatic, this);
    layout->addWidget(updates);
    layout->addWidget(rule(this));
    auto *control = new QWidget(this);
    auto *controlLayout = new QHBoxLayout(control);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    controlLayout->setSpacing(10);
    controlLayout->addWidget(m_lastChecked);
    controlLayout->addWidget(m_check);
    layout->addWidget(new QuillboxSettingsRow(QStringLiteral("Last checked"), control, this));

    connect(m_automatic, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_updater)
            m_updater->setChecksAutomatically(on);
    });
    connect(m_check, &QAbstractButton::clicked, this, [this] {
        if (m_updater)
            m_updater->checkForUpdates();
    });
    using AppContracts::AppUpdateInstaller;
    // Any of the three signals refreshes all the controls, so it does not matter in which order
    // they arrive.
    connect(&updater, &AppUpdateInstaller::canCheckChanged, this, &QuillboxUpdateRows::sync);
    connect(&updater, &AppUpdateInstaller::lastCheckedChanged, this, &QuillboxUpdateRows::sync);
    connect(&updater, &AppUpdateInstaller::checksAutomaticallyChanged, this, &QuillboxUpdateRows::sync);
    sync();
}

// An invalid date stands for no check yet. Otherwise the text is the short weekday and the local
// time in the locale's short format, such as "Tue 14:05" where that format is "HH:mm".
QString QuillboxUpdateRows::lastCheckedText(const QDateTime &date)
{
    if (!date.isValid())
        return QStringLiteral("Never");
    const QLocale locale;
    QString time = locale.timeFormat(QLocale::ShortFormat);
    return locale.toString(date.toLocalTime(), QStringLiteral("ddd ") + time);
}

void QuillboxUpdateRows::sync()
{
    if (!m_updater)
        return;
    // Without this, showing the updater's setting would emit toggled and send the same value back
    // to it.
    const QSignalBlocker block(m_automatic);
    m_automatic->setChecked(m_updater->checksAutomatically());
    m_lastChecked->setText(lastCheckedText(m_updater->lastChecked()));
    m_check->setEnabled(m_updater->canCheck());
}

// The startup and shortcut factories hold the defaults by reference, so the store must outlive
// every call to them. The rows, and the login item, are made only when a factory is called, each
// time anew.
DesktopWorkspace::QuillboxSettingsEnvironmentValues
QuillboxSettingsEnvironment::make(UserDefaults &defaults, AppContracts::AppUpdateInstaller *updater)
{
    DesktopWorkspace::QuillboxSettingsEnvironmentValues environment;
    environment.quillBoxStartupSettings = [&defaults](QWidget *parent) {
        return new QuillboxStartupRows(defaults, HostPlatform::LoginItem::mainApp(), parent);
    };
    environment.quillBoxGlobalShortcuts = [&defaults](QWidget *parent) {
        return new QuillboxGlobalShortcutRows(defaults, parent);
    };
    // Help asks whenever it is shown, which may outlive the store the rows were made with.
    environment.quickPasteShortcut = [store = QPointer<UserDefaults>(&defaults)]() -> std::optional<QString> {
        if (!store)
            return std::nullopt;
        const QuickPasteShortcut shortcut = QuickPasteShortcut::current(*store);
        // A shortcut without a key code counts as none, so help gets no text to show for it.
        return shortcut.keyCode ? std::optional(shortcut.displayText()) : std::nullopt;
    };
    // Without an updater the update factory is left unset. With one, it is held weakly, and the
    // factory returns null once the updater is gone, so its caller has to expect that.
    if (updater) {
        QPointer<AppContracts::AppUpdateInstaller> weak(updater);
        environment.quillBoxUpdateSettings = [weak](QWidget *parent) -> QWidget * {
            return weak ? new QuillboxUpdateRows(*weak, parent) : nullptr;
        };
    }
    return environment;
}

} // namespace WorkspaceFeature
