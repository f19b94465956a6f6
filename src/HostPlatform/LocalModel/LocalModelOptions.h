#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace HostPlatform {

// How one answer is generated. Unset fields leave the runtime's defaults in place.
struct LocalModelOptions
{
    enum class Sampling {
        runtimeDefault,
        greedy, // always the most likely token: the same prompt gives the same answer
        seeded, // random sampling from `seed`: repeatable for the same seed
    };

    std::optional<int> maximumResponseTokens; // an answer at this limit ends early, without error
    std::optional<double> temperature;
    Sampling sampling = Sampling::runtimeDefault;
    quint32 seed = 0;
    // Someone is waiting on this answer (the chat): it goes ahead of calls still waiting for the
    // one local model, never ahead of one already running. A server schedules its own requests.
    bool interactive = false;

    // A picture the prompt is about, sent ahead of it to a model that reads images
    // (LocalModel::supportsImages); a model that does not never receives it.
    struct Image
    {
        QByteArray png;
        QString label;
    };
    std::optional<Image> image;

    static LocalModelOptions withLimit(int tokens)
    {
        LocalModelOptions options;
        options.maximumResponseTokens = tokens;
        return options;
    }
};

} // namespace HostPlatform
