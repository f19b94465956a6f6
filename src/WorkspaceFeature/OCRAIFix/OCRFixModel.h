#pragma once

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/LocalModel/LocalModel.h"

#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace WorkspaceFeature {

// What the AI fix needs of a language model: its context, whether it reads images, and one
// structured answer to a fix request. The application's is the local model; tests script one.
class OCRFixModel
{
public:
    struct Request
    {
        QString instructions;
        QString prompt;
        std::optional<QImage> image; // sent ahead of the prompt, labelled `imageLabel`
        QString imageLabel;
        int maximumResponseTokens = 0;
    };
    // The filled-in answer type: the whole corrected text and its list of corrections.
    struct Answer
    {
        QString fixedText;
        QStringList changes;
    };

    virtual ~OCRFixModel() = default;
    // None when a request may go now, else the sentence that says why not; a server that failed
    // its last look is asked again by the request.
    virtual std::optional<QString> unavailableMessage() = 0;
    virtual int contextSize() = 0; // tokens
    virtual bool supportsImages() = 0;
    // Finishes on the main thread.
    virtual QFuture<HostPlatform::LocalModelResult<Answer>> respond(const Request &request,
                                                                    HostPlatform::CancellationToken cancellation) = 0;

    // The shape the model fills in, at most 12 corrections.
    static const HostPlatform::LocalModelSchema &answerSchema();
    // The user's local model.
    static OCRFixModel &local();
};

} // namespace WorkspaceFeature
