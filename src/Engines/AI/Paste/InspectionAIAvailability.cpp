/*
 * Turns the reason a local model cannot answer into one sentence for the user. Both gates ask the
 * model for its reason, return none when there is none, and otherwise pass that reason with the
 * model's folder and chosen file to the same sentence builder. They differ in which reason they
 * ask for and in whether the server's own words are passed along.
 */
#include "Engines/AI/Paste/InspectionAIAvailability.h"

#include "HostPlatform/PlatformWords.h"

#include <QFileInfo>

namespace WorkspaceFeature {

using HostPlatform::LocalModelReason;
using HostPlatform::PlatformWords;

QString localModelUnavailableSentence(LocalModelReason reason, const QString &dataFolder, const QString &chosenFile,
                                      const QString &serverDetail)
{
    // The reasons with extra detail are handled ahead of the switch. When the detail is empty,
    // control falls through to the general sentence for the same reason.
    if (reason == LocalModelReason::serverUnreachable && !serverDetail.isEmpty())
        return PlatformWords::localModelServerFailed(serverDetail, dataFolder);
    if (reason == LocalModelReason::modelNotInstalled && !chosenFile.isEmpty()) {
        const QFileInfo chosen(chosenFile);
        // The folder test comes first because an existing folder also passes `exists()`. A chosen
        // path that is an existing file matches neither test and gets the general "not installed"
        // sentence below.
        if (chosen.isDir())
            return PlatformWords::localModelIsFolder(chosenFile, dataFolder);
        if (!chosen.exists())
            return PlatformWords::localModelMissing(chosenFile, dataFolder);
    }
    switch (reason) {
    case LocalModelReason::runtimeMissing:
        return PlatformWords::adapt(QStringLiteral("Explain with AI requires macOS 26 or later."));
    case LocalModelReason::notEnoughMemory:
        return PlatformWords::adapt(QStringLiteral("This Mac does not support Apple Intelligence."));
    case LocalModelReason::disabled:
        return PlatformWords::adapt(
            QStringLiteral("Turn on Apple Intelligence in System Settings → Apple Intelligence & Siri."));
    case LocalModelReason::loading:
        return PlatformWords::adapt(
            QStringLiteral("Apple Intelligence is downloading or preparing its model. Try again when it is ready."));
    case LocalModelReason::modelNotInstalled: return PlatformWords::localModelNotInstalled(dataFolder);
    case LocalModelReason::modelInvalid: return PlatformWords::localModelInvalid(dataFolder);
    case LocalModelReason::serverUnreachable: return PlatformWords::localModelServerUnreachable(dataFolder);
    }
    // Reached only by a value that has no case above, so the function returns a sentence for it
    // too.
    return PlatformWords::adapt(QStringLiteral("Apple Intelligence is currently unavailable. Try again later."));
}

std::optional<QString> appleIntelligenceUnavailableMessage(HostPlatform::LocalModel &model)
{
    const std::optional<LocalModelReason> reason = model.unavailableReason();
    if (!reason)
        return std::nullopt;
    return localModelUnavailableSentence(*reason, model.dataFolder(), model.chosenModelFile(), model.unavailableDetail());
}

std::optional<QString> localModelRefusalBeforeAsking(HostPlatform::LocalModel &model)
{
    const std::optional<LocalModelReason> reason = model.reasonBeforeAsking();
    if (!reason)
        return std::nullopt;
    // No server detail is passed, so an unreachable server would get the general sentence here
    // instead of a quoted reply.
    return localModelUnavailableSentence(*reason, model.dataFolder(), model.chosenModelFile());
}

} // namespace WorkspaceFeature
