#pragma once

#include "Engines/AI/QelAIContext.h"
#include "HostPlatform/LocalModel/LocalModelError.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <expected>
#include <optional>

namespace HostPlatform {
class AppProperties;
class LocalModel;
class UserDefaults;
}

namespace DesktopWorkspace {

// Whether the Ask AI features show: when the application's properties say "YES" under
// "QVAskAIEnabled" and this computer has a model it can run (one chosen, found in the data
// folder, or a server). Re-read it on the local model's availabilityChanged. Tests force an
// answer with setAskAIEnabledOverride.
bool askAIEnabled();
bool askAIEnabled(const HostPlatform::AppProperties &properties);
void setAskAIEnabledOverride(std::optional<bool> enabled);
// Where the application offers Ask AI but this computer has no model to run, the sentence that
// says what is missing and where to set it up; none while Ask AI shows, or where it is not
// offered. Tests force an answer with setAskAISetUpOverride; under setAskAIEnabledOverride alone
// there is none.
std::optional<QString> askAISetUpSentence();
std::optional<QString> askAISetUpSentence(const HostPlatform::AppProperties &properties);
void setAskAISetUpOverride(std::optional<QString> sentence);
// The link that goes with that sentence, to Settings → General → Local model.
QString askAISetUpTitle();

// The one sentence the workspace's AI features show when the local model cannot run, or none
// while it can. Reads the model's published state and never waits for it; main thread, as the model.
std::optional<QString> aiAvailabilityMessage();
std::optional<QString> aiAvailabilityMessage(HostPlatform::LocalModel &model);
// The sentence for one reason, or none without a reason.
std::optional<QString> aiAvailabilityMessage(std::optional<HostPlatform::LocalModelReason> reason);

// Who answers: only the model on this computer.
enum class QelAskAIProvider { local };

// How long Ask AI's answers are.
enum class QelLocalResponseMode { fast, balanced, detailed };
QString rawValue(QelLocalResponseMode mode);
std::optional<QelLocalResponseMode> localResponseModeFromRaw(QStringView raw);
// The word every control that picks the length shows for it.
QString responseModeTitle(QelLocalResponseMode mode);

struct QelAskAIConfiguration
{
    QelAskAIProvider provider = QelAskAIProvider::local;
    std::optional<QelLocalResponseMode> localMode; // none until the user picks one

    // The stored record: "provider" always, "localMode" only when a mode is set.
    QJsonObject toJson() const;
    // None for a record without provider "local" or with a mode that is not one of the three.
    static std::optional<QelAskAIConfiguration> fromJson(const QJsonObject &object);

    friend bool operator==(const QelAskAIConfiguration &a, const QelAskAIConfiguration &b)
    {
        return a.localMode == b.localMode;
    }
};

// One entry of the history sent with a chat request.
struct QelAskAIMessage
{
    QString role; // "user" or "assistant"
    QString content;

    QJsonObject toJson() const;
    // Both keys are required.
    static std::optional<QelAskAIMessage> fromJson(const QJsonObject &object);

    friend bool operator==(const QelAskAIMessage &, const QelAskAIMessage &) = default;
};

// What the local chat engine is asked.
struct QelAIChatRequest
{
    std::optional<QelAIContext> context; // none when the chat has no input
    QString question;
    std::optional<QelAIAction> action; // its task is asked instead of the question
    QelAskAIConfiguration configuration;
    QList<QelAskAIMessage> history; // oldest first
    std::optional<QString> continuation; // the answer shown so far, when it is continued
};

// The engine's answer with its counts and timings.
struct QelAIChatCompletion
{
    QString text; // masked, not trimmed
    bool reachedLimit = false;
    int inputTokens = 0;
    int outputTokens = 0;
    int responseBudget = 0;
    std::optional<double> firstTokenMilliseconds;
    double elapsedMilliseconds = 0;

    friend bool operator==(const QelAIChatCompletion &, const QelAIChatCompletion &) = default;
};

// The failures of the on-device AI features that carry their own user texts.
struct QelAskAIError
{
    enum class Kind { configuration, unavailable, invalidResponse, responseTooLarge };

    Kind kind = Kind::invalidResponse;
    QString message; // for configuration and unavailable

    static QelAskAIError configuration(QString message) { return {Kind::configuration, std::move(message)}; }
    static QelAskAIError unavailable(QString message) { return {Kind::unavailable, std::move(message)}; }
    static QelAskAIError invalidResponse() { return {Kind::invalidResponse, {}}; }
    static QelAskAIError responseTooLarge() { return {Kind::responseTooLarge, {}}; }

    QString description() const;

    friend bool operator==(const QelAskAIError &, const QelAskAIError &) = default;
};

// One prose or code piece of a shown answer.
struct QelAskAIReplyPart
{
    int id = 0; // position among the pieces
    bool isCode = false;
    QString text;
    QString language; // empty for prose and unlabelled code

    friend bool operator==(const QelAskAIReplyPart &, const QelAskAIReplyPart &) = default;
};

// The stored Ask AI configuration. Main thread only.
class QelAskAISettings : public QObject
{
    Q_OBJECT

public:
    static constexpr auto storageKey = "quillbox.askAI.local.v1";

    // Reads the stored record once; an unreadable one leaves the default and stays on disk.
    explicit QelAskAISettings(HostPlatform::UserDefaults &defaults, QObject *parent = nullptr);
    // Over the standard defaults.
    static QelAskAISettings &shared();

    const QelAskAIConfiguration &configuration() const { return m_configuration; }
    // Observers hear only of a value that differs. The defaults are not touched.
    void setConfiguration(const QelAskAIConfiguration &configuration);
    // Stores the record, then makes it current; fails, changing nothing current, when the
    // settings file cannot be written.
    std::expected<void, QString> save(const QelAskAIConfiguration &configuration);

Q_SIGNALS:
    void configurationChanged();

private:
    HostPlatform::UserDefaults &m_defaults;
    QelAskAIConfiguration m_configuration;
};

} // namespace DesktopWorkspace
