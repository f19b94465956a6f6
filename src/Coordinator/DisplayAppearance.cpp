/*
 * Keeps the application's look in step with a choice stored as text in the user defaults. The
 * picker only writes the stored text; follow listens for that write, reads the choice back and
 * hands it to the shared appearance object. The desktop's dark setting reaches the same object by
 * its own connection. Because the store is the meeting point, a write from elsewhere updates both
 * the look and the picker.
 */
#include "Coordinator/DisplayAppearance.h"

#include "HostPlatform/Desktop/Appearance.h"
#include "HostPlatform/UserDefaults.h"

#include <QPointer>
#include <QSignalBlocker>

namespace WorkspaceFeature {

QString DisplayAppearance::rawValue() const
{
    switch (m_value) {
    case light: return QStringLiteral("light");
    case dark: return QStringLiteral("dark");
    // System leaves the switch and takes the return below it, which also gives the function a
    // result for a value outside the enum.
    case system: break;
    }
    return QStringLiteral("system");
}

std::optional<DisplayAppearance> DisplayAppearance::fromRawValue(QStringView raw)
{
    for (DisplayAppearance appearance : allCases()) {
        // Comparing with rawValue keeps reading and writing on one spelling, so "Dark" is not
        // matched and gives nothing.
        if (appearance.rawValue() == raw)
            return appearance;
    }
    return std::nullopt;
}

QString DisplayAppearance::title() const
{
    switch (m_value) {
    case light: return QStringLiteral("Light");
    case dark: return QStringLiteral("Dark");
    case system: break;
    }
    return QStringLiteral("System");
}

std::optional<DesignSystem::CraftelAppearanceName> DisplayAppearance::colorScheme() const
{
    switch (m_value) {
    case light: return DesignSystem::CraftelAppearanceName::light;
    case dark: return DesignSystem::CraftelAppearanceName::dark;
    case system: break;
    }
    return std::nullopt;
}

DisplayAppearance DisplayAppearance::stored(const HostPlatform::UserDefaults &defaults)
{
    const std::optional<QString> raw = defaults.stringValue(QString::fromLatin1(storageKey));
    return raw ? fromRawValue(*raw).value_or(DisplayAppearance(system)) : DisplayAppearance(system);
}

DisplayAppearance DisplayAppearance::stored()
{
    return stored(HostPlatform::UserDefaults::standard());
}

void DisplayAppearance::follow(HostPlatform::UserDefaults &defaults)
{
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    auto &host = HostPlatform::Appearance::shared();
    // The queued call below may run after the store is destroyed; the guarded pointer is then null
    // and the call does nothing.
    QPointer<HostPlatform::UserDefaults> store(&defaults);
    auto apply = [store] {
        if (!store)
            return;
        auto &appearance = DesignSystem::CraftelAppearance::instance();
        // The desktop state is set before the choice, so a choice of system is applied with the
        // current value already in place.
        appearance.setSystemDark(HostPlatform::Appearance::shared().isDark());
        switch (stored(*store)) {
        case light: appearance.setChoice(DesignSystem::CraftelAppearanceChoice::light); break;
        case dark: appearance.setChoice(DesignSystem::CraftelAppearanceChoice::dark); break;
        case system: appearance.setChoice(DesignSystem::CraftelAppearanceChoice::system); break;
        }
    };
    // This connection joins two shared objects and does not depend on the store, so it is made
    // once however many stores are followed.
    static bool followsSystem = false;
    if (!followsSystem) {
        followsSystem = true;
        QObject::connect(&host, &HostPlatform::Appearance::isDarkChanged, &appearance,
                         [&appearance](bool dark) { appearance.setSystemDark(dark); });
    }
    // One observer per store, gone with the store.
    static const char *const followed = "quillbox.followsDisplayAppearance";
    // The mark lives on the store itself, so calling follow again with the same store adds no
    // second observer and only applies the choice again.
    if (!defaults.property(followed).toBool()) {
        defaults.setProperty(followed, true);
        QObject::connect(&defaults, &HostPlatform::UserDefaults::changed, &defaults, [apply](const QString &key) {
            // Queued, so it runs later from the event loop and reads the store then; after two
            // quick writes, both calls apply the last one.
            if (key == QLatin1StringView(storageKey))
                QMetaObject::invokeMethod(&DesignSystem::CraftelAppearance::instance(), apply, Qt::QueuedConnection);
        });
    }
    apply();
}

// The store is held by reference and must outlive the picker's use of it.
DisplayAppearancePicker::DisplayAppearancePicker(HostPlatform::UserDefaults &defaults, QWidget *parent)
    : QComboBox(parent)
    , m_defaults(defaults)
{
    setObjectName(QStringLiteral("settings.displayAppearance"));
    setAccessibleName(QStringLiteral("Display appearance"));
    for (DisplayAppearance appearance : DisplayAppearance::allCases())
        addItem(appearance.title(), appearance.rawValue());
    auto sync = [this] {
        // Keeps a refresh from the store from being signalled as a change of selection.
        const QSignalBlocker block(this);
        const QString raw = m_defaults.stringValue(QString::fromLatin1(DisplayAppearance::storageKey))
                                .value_or(QStringLiteral("system"));
        setCurrentIndex(findData(raw)); // an unmatched value selects nothing
    };
    sync();
    // activated comes from the user's choice and not from setCurrentIndex, so sync never writes
    // back to the store.
    connect(this, &QComboBox::activated, this, [this](int index) {
        m_defaults.setValue(QString::fromLatin1(DisplayAppearance::storageKey), itemData(index).toString());
    });
    connect(&defaults, &HostPlatform::UserDefaults::changed, this, [sync](const QString &key) {
        if (key == QLatin1StringView(DisplayAppearance::storageKey))
            sync();
    });
}

} // namespace WorkspaceFeature
