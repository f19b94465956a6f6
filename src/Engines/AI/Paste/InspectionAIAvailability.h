#pragma once

#include "HostPlatform/LocalModel/LocalModel.h"

#include <QString>

#include <optional>

namespace WorkspaceFeature {

// The sentence that tells the user why the local model cannot answer for `reason`. With the
// chosen model file, a file that is not there or a folder is named as such; with what a server
// said when it failed its look (`serverDetail`, "answered 500: …"), the server is quoted.
QString localModelUnavailableSentence(HostPlatform::LocalModelReason reason, const QString &dataFolder,
                                      const QString &chosenFile = {}, const QString &serverDetail = {});

// The one availability gate of every AI path: none when the local model can answer now,
// else the sentence to show. It reads the model's current state on every call, so a model
// set up since the last call is used at once; controls shown on it refresh on the model's
// availabilityChanged signal.
std::optional<QString> appleIntelligenceUnavailableMessage(
    HostPlatform::LocalModel &model = HostPlatform::LocalModel::shared());

// The same gate for a request about to be sent: only what the settings and files say stops
// it. A server that failed its last look is asked again by the request itself, which then
// says what the server answered; refusing here would send nothing and blame the server.
std::optional<QString> localModelRefusalBeforeAsking(
    HostPlatform::LocalModel &model = HostPlatform::LocalModel::shared());

} // namespace WorkspaceFeature
