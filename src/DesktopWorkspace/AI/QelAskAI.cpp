/*
 * Decides whether Ask AI shows, and keeps the chosen response mode in the stored defaults. The
 * switch looks at the forced answer first and at the application's properties only without one.
 * The settings object reads its record once, in the constructor, and then answers from memory.
 * decode and save have to agree on the JSON keys and the mode names.
 */
#include "DesktopWorkspace/AI/QelAskAI.h"

#include "HostPlatform/AppProperties.h"
#include "HostPlatform/UserDefaults.h"
#include "WorkspaceFeature/InspectionAI/InspectionAIAvailability.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace DesktopWorkspace {

namespace {

std::optional<bool> &enabledOverride()
{
    static std::optional<bool> value;
    return value;
}

// Indexed by the value of QelLocalResponseMode, so the order must follow the enum: "balanced"
// stands at 1 and reads back as QelLocalResponseMode(1). A new mode also needs a higher bound in
// decode's loop.
const char *const modeNames[] = {"fast", "balanced", "detailed"};

std::optional<QelAskAIConfiguration> decode(const QString &json)
{
    // Text that isn't a JSON object gives an empty object, which the provider test below rejects.
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    if (object.value(QLatin1StringView("provider")).toString() != QLatin1StringView("local"))
        return std::nullopt;
    const QString mode = object.value(QLatin1StringView("localMode")).toString();
    for (int i = 0; i < 3; ++i) {
        if (mode == QLatin1StringView(modeNames[i]))
            return QelAskAIConfiguration{QelLocalResponseMode(i)};
    }
    return std::nullopt;
}

} // namespace

bool askAIEnabled(const HostPlatform::AppProperties &properties)
{
    return properties.string(u"QVAskAIEnabled") == QStringLiteral("YES");
}

bool askAIEnabled()
{
    if (enabledOverride())
        return *enabledOverride();
    return askAIEnabled(HostPlatform::AppProperties::main());
}

void setAskAIEnabledOverride(std::optional<bool> enabled)
{
    enabledOverride() = enabled;
}

std::optional<QString> aiAvailabilityMessage()
{
    return WorkspaceFeature::appleIntelligenceUnavailableMessage();
}

QelAskAISettings::QelAskAISettings(HostPlatform::UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    if (const std::optional<QString> stored = defaults.stringValue(QString::fromLatin1(storageKey)))
        m_configuration = decode(*stored);
}

QelAskAISettings &QelAskAISettings::shared()
{
    // Allocated once and never deleted, so the reference stays valid while statics are destroyed
    // at exit.
    static QelAskAISettings *const settings = new QelAskAISettings(HostPlatform::UserDefaults::standard());
    return *settings;
}

void QelAskAISettings::save(const QelAskAIConfiguration &configuration)
{
    const QJsonObject object{{QStringLiteral("provider"), QStringLiteral("local")},
                             {QStringLiteral("localMode"),
                              QString::fromLatin1(modeNames[int(configuration.localMode)])}};
    // The record is written even when the configuration is unchanged; only the signal depends on a
    // change.
    m_defaults.setValue(QString::fromLatin1(storageKey),
                        QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    if (m_configuration == configuration)
        return;
    // Set before the signal, so a slot that calls configuration() sees the new value.
    m_configuration = configuration;
    Q_EMIT configurationChanged();
}

} // namespace DesktopWorkspace
