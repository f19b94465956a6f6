/*
 * Decides whether Ask AI shows and what to say when it cannot run, and converts, loads and saves
 * its configuration. Availability comes from an application property and the shared local model's
 * reason for being unavailable, unless a process-wide override is set. Settings go through JSON in
 * both directions: the constructor reads the stored record, and save makes a configuration current
 * only after the settings file has been written. The parsers reject a malformed record as a whole
 * and do not repair it.
 */
#include "Engines/AI/QelAskAI.h"

#include "Engines/AI/Paste/InspectionAIAvailability.h"
#include "HostPlatform/AppProperties.h"
#include "HostPlatform/UserDefaults.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "HostPlatform/PlatformWords.h"

#include <QJsonDocument>
#include <QSettings>

namespace DesktopWorkspace {

namespace {

// Empty means no override, which differs from an override of false. The function-local static is
// created at first use.
std::optional<bool> &enabledOverride()
{
    static std::optional<bool> value;
    return value;
}

std::optional<QString> &setUpOverride()
{
    static std::optional<QString> value;
    return value;
}

// Indexed by the enum's value in both directions, so the order must match QelLocalResponseMode:
// balanced is 1 and gives u"balanced".
constexpr const char16_t *modeNames[] = {u"fast", u"balanced", u"detailed"};

} // namespace

// Shown once the application allows it and this computer has a model to run: a model that is
// still loading, short of memory, invalid, switched off or on an unreachable server keeps Ask AI
// shown, with the reason told where it is used.
bool askAIEnabled(const HostPlatform::AppProperties &properties)
{
    if (properties.string(u"QVAskAIEnabled") != QStringLiteral("YES"))
        return false;
    // A usable model has no reason, and an empty optional is unequal to both values below, so the
    // result is then true.
    const std::optional<HostPlatform::LocalModelReason> reason = HostPlatform::LocalModel::shared().unavailableReason();
    return reason != HostPlatform::LocalModelReason::runtimeMissing
        && reason != HostPlatform::LocalModelReason::modelNotInstalled;
}

bool askAIEnabled()
{
    // The override acts only in this overload; the one taking properties always asks the real
    // model.
    if (enabledOverride())
        return *enabledOverride();
    return askAIEnabled(HostPlatform::AppProperties::main());
}

// Leaves a sentence just where the property says YES and the model's reason is runtimeMissing or
// modelNotInstalled.
std::optional<QString> askAISetUpSentence(const HostPlatform::AppProperties &properties)
{
    if (properties.string(u"QVAskAIEnabled") != QStringLiteral("YES") || askAIEnabled(properties))
        return std::nullopt;
    return WorkspaceFeature::appleIntelligenceUnavailableMessage();
}

std::optional<QString> askAISetUpSentence()
{
    // The order matters: a forced sentence wins even when the enabled override is set as well.
    // With only the latter, the machine's real state must not leak into the answer.
    if (setUpOverride())
        return setUpOverride();
    if (enabledOverride())
        return std::nullopt;
    return askAISetUpSentence(HostPlatform::AppProperties::main());
}

void setAskAISetUpOverride(std::optional<QString> sentence)
{
    setUpOverride() = std::move(sentence);
}

QString askAISetUpTitle()
{
    return QStringLiteral("Set up a local model for Ask AI…");
}

void setAskAIEnabledOverride(std::optional<bool> enabled)
{
    enabledOverride() = enabled;
}

std::optional<QString> aiAvailabilityMessage(std::optional<HostPlatform::LocalModelReason> reason)
{
    using HostPlatform::LocalModelReason;
    if (!reason)
        return std::nullopt;
    // The model's own words for its reasons map onto the four sentences these features have:
    // a missing runtime stands where an old system would, and whatever is wrong with the model
    // file or the server reads as plainly unavailable.
    const auto sentence = [&]() -> QString {
        switch (*reason) {
        case LocalModelReason::runtimeMissing:
            return QStringLiteral("On-device AI requires macOS 27 or later. You can still preview and copy prompts.");
        case LocalModelReason::notEnoughMemory:
            return QStringLiteral(
                "This Mac does not support the on-device model. You can still preview and copy prompts.");
        case LocalModelReason::disabled:
            return QStringLiteral("Enable Apple Intelligence in System Settings to run actions on this Mac.");
        case LocalModelReason::loading:
            return QStringLiteral(
                "The on-device model is not ready. Try again after Apple Intelligence finishes preparing it.");
        // These share the general sentence after the switch. With no default label, compiler
        // warnings can point out a reason added to the enum later.
        case LocalModelReason::modelNotInstalled:
        case LocalModelReason::modelInvalid:
        case LocalModelReason::serverUnreachable: break;
        }
        return QStringLiteral("On-device AI is unavailable. You can still preview and copy prompts.");
    };
    return HostPlatform::PlatformWords::adapt(sentence());
}

std::optional<QString> aiAvailabilityMessage(HostPlatform::LocalModel &model)
{
    return aiAvailabilityMessage(model.unavailableReason());
}

std::optional<QString> aiAvailabilityMessage()
{
    return aiAvailabilityMessage(HostPlatform::LocalModel::shared());
}

QString rawValue(QelLocalResponseMode mode)
{
    // There is no range check, so mode must be one of the three enumerators.
    return QString::fromUtf16(modeNames[int(mode)]);
}

QString responseModeTitle(QelLocalResponseMode mode)
{
    switch (mode) {
    case QelLocalResponseMode::fast: return QStringLiteral("Short");
    case QelLocalResponseMode::balanced: return QStringLiteral("Balanced");
    case QelLocalResponseMode::detailed: return QStringLiteral("Detailed");
    }
    return {};
}

std::optional<QelLocalResponseMode> localResponseModeFromRaw(QStringView raw)
{
    // The match is exact and case-sensitive: "detailed" gives index 2, "Detailed" gives none. The
    // bound must grow along with modeNames and the enum.
    for (int i = 0; i < 3; ++i) {
        if (raw == QStringView(modeNames[i]))
            return QelLocalResponseMode(i);
    }
    return std::nullopt;
}

QJsonObject QelAskAIConfiguration::toJson() const
{
    QJsonObject object{{QStringLiteral("provider"), QStringLiteral("local")}};
    if (localMode)
        object.insert(QStringLiteral("localMode"), rawValue(*localMode));
    return object;
}

std::optional<QelAskAIConfiguration> QelAskAIConfiguration::fromJson(const QJsonObject &object)
{
    const QJsonValue provider = object.value(QLatin1StringView("provider"));
    if (!provider.isString() || provider.toString() != QLatin1StringView("local"))
        return std::nullopt;
    QelAskAIConfiguration configuration;
    const QJsonValue mode = object.value(QLatin1StringView("localMode"));
    // A missing or null mode is a valid record in which the user has picked nothing. A mode of
    // another type or with an unknown name rejects the whole record, provider included.
    if (mode.isUndefined() || mode.isNull())
        return configuration;
    if (!mode.isString())
        return std::nullopt;
    configuration.localMode = localResponseModeFromRaw(mode.toString());
    if (!configuration.localMode)
        return std::nullopt;
    return configuration;
}

QJsonObject QelAskAIMessage::toJson() const
{
    return QJsonObject{{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

// Only the types are checked: any string passes as a role, and empty strings are accepted.
std::optional<QelAskAIMessage> QelAskAIMessage::fromJson(const QJsonObject &object)
{
    const QJsonValue role = object.value(QLatin1StringView("role"));
    const QJsonValue content = object.value(QLatin1StringView("content"));
    if (!role.isString() || !content.isString())
        return std::nullopt;
    return QelAskAIMessage{role.toString(), content.toString()};
}

// The message is used for configuration and unavailable only; the other two kinds have fixed texts
// and ignore it.
QString QelAskAIError::description() const
{
    switch (kind) {
    case Kind::configuration:
    case Kind::unavailable:
        return message;
    case Kind::invalidResponse:
        return QStringLiteral("The on-device model did not return a usable answer.");
    case Kind::responseTooLarge:
        return QStringLiteral("The on-device model's answer exceeded the size limit.");
    }
    return message;
}

// Keeps a reference to the defaults, which must therefore outlive this object. A missing key,
// broken JSON, a non-object or a rejected record each leave the default configuration in place.
QelAskAISettings::QelAskAISettings(HostPlatform::UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    const QVariant stored = defaults.value(QString::fromLatin1(storageKey));
    if (!stored.isValid())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    if (const auto configuration = QelAskAIConfiguration::fromJson(document.object()))
        setConfiguration(*configuration);
}

QelAskAISettings &QelAskAISettings::shared()
{
    // Held by a pointer that is never deleted, so the object is not destroyed during static
    // destruction at exit.
    static QelAskAISettings *const settings = new QelAskAISettings(HostPlatform::UserDefaults::standard());
    return *settings;
}

void QelAskAISettings::setConfiguration(const QelAskAIConfiguration &configuration)
{
    if (m_configuration == configuration)
        return;
    // Assigned before the signal, so a slot that calls configuration() reads the new value.
    m_configuration = configuration;
    Q_EMIT configurationChanged();
}

std::expected<void, QString> QelAskAISettings::save(const QelAskAIConfiguration &configuration)
{
    m_defaults.setValue(QString::fromLatin1(storageKey),
                        QJsonDocument(configuration.toJson()).toJson(QJsonDocument::Compact));
    QSettings *file = m_defaults.settings();
    // Writing is otherwise deferred by QSettings; syncing now lets the status below tell of a
    // failed write before the configuration becomes current.
    file->sync();
    if (file->status() != QSettings::NoError)
        return std::unexpected(QStringLiteral("The Ask AI settings could not be saved."));
    // Saving a value equal to the current one still writes the record, but emits no signal.
    setConfiguration(configuration);
    return {};
}

} // namespace DesktopWorkspace
