#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace HostPlatform {
class AppProperties;
class UserDefaults;
}

namespace DesktopWorkspace {

// Whether the Ask AI features show: only when the application's properties say "YES" under
// "QVAskAIEnabled" (as shipped they do not). Tests force an answer with setAskAIEnabledOverride.
bool askAIEnabled();
bool askAIEnabled(const HostPlatform::AppProperties &properties);
void setAskAIEnabledOverride(std::optional<bool> enabled);

// Why the local model cannot answer; none while it can. The same gate as every AI path.
std::optional<QString> aiAvailabilityMessage();

// How long Ask AI's answers are.
enum class QelLocalResponseMode { fast, balanced, detailed };

struct QelAskAIConfiguration
{
    // The provider has the one case `local`.
    QelLocalResponseMode localMode = QelLocalResponseMode::fast;
    friend bool operator==(const QelAskAIConfiguration &, const QelAskAIConfiguration &) = default;
};

// The stored Ask AI configuration: none until one is saved or a stored record reads back.
// Main thread only.
class QelAskAISettings : public QObject
{
    Q_OBJECT

public:
    static constexpr auto storageKey = "quillbox.askAI.local.v1";

    explicit QelAskAISettings(HostPlatform::UserDefaults &defaults, QObject *parent = nullptr);
    // Over the standard defaults.
    static QelAskAISettings &shared();

    const std::optional<QelAskAIConfiguration> &configuration() const { return m_configuration; }
    // Stores the record as JSON, then takes it as the configuration.
    void save(const QelAskAIConfiguration &configuration);

Q_SIGNALS:
    void configurationChanged();

private:
    HostPlatform::UserDefaults &m_defaults;
    std::optional<QelAskAIConfiguration> m_configuration;
};

} // namespace DesktopWorkspace
