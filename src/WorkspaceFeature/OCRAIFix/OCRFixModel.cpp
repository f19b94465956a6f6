/*
 * Carries a fix request to the shared local model and turns its structured reply into an Answer.
 * respond opens a session with the request's instructions, attaches the screenshot if there is
 * one, and asks for content in the shape of answerSchema, which answerOf then reads. Errors from
 * the model are passed on unchanged.
 */
#include "WorkspaceFeature/OCRAIFix/OCRFixModel.h"

#include "Engines/AI/Paste/InspectionAIAvailability.h"

#include <QBuffer>
#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace HostPlatform;

namespace WorkspaceFeature {

namespace {

// The keys read here must match those declared in answerSchema; renaming one means renaming both.
OCRFixModel::Answer answerOf(const JsonValue &content)
{
    OCRFixModel::Answer answer;
    answer.fixedText = content.value(u"fixedText").toString();
    for (const JsonValue &change : content.value(u"changes").toArray())
        answer.changes.append(change.toString());
    return answer;
}

// The local model: the screenshot goes with the text to a server whose model reads images.
class LocalFixModel final : public OCRFixModel
{
public:
    std::optional<QString> unavailableMessage() override
    {
        return localModelRefusalBeforeAsking(LocalModel::shared());
    }
    int contextSize() override { return LocalModel::shared().contextSize(); }
    bool supportsImages() override { return LocalModel::shared().supportsImages(); }

    QFuture<LocalModelResult<Answer>> respond(const Request &request, CancellationToken cancellation) override
    {
        const LocalModelSession session = LocalModel::shared().session(request.instructions);
        LocalModelOptions options = LocalModelOptions::withLimit(request.maximumResponseTokens);
        // The options take encoded bytes, not a QImage, so the picture is written as PNG into
        // memory first.
        if (request.image) {
            QBuffer png;
            png.open(QIODevice::WriteOnly);
            request.image->save(&png, "PNG");
            options.image = LocalModelOptions::Image{png.data(), request.imageLabel};
        }
        // The application object as context makes the continuation run on its thread, which keeps
        // the promise that respond finishes on the main thread.
        return session.respond(request.prompt, answerSchema(), true, options, cancellation)
            .then(QCoreApplication::instance(),
                  [](const LocalModelResult<LocalModelStructuredResponse> &response) -> LocalModelResult<Answer> {
                      if (!response)
                          return std::unexpected(response.error());
                      return answerOf(response->content);
                  });
    }
};

} // namespace

const LocalModelSchema &OCRFixModel::answerSchema()
{
    static const LocalModelSchema schema = LocalModelSchema::object({
        {u"fixedText"_s,
         LocalModelSchema::string(u"The whole corrected text, in its proper format, with nothing else around it."_s)},
        {u"changes"_s,
         LocalModelSchema::array(LocalModelSchema::string(),
                                 u"Each correction as \"wrong → right\", most important first. Empty if nothing needed fixing."_s,
                                 std::nullopt, 12)},
    });
    return schema;
}

// Built on first use and shared by all callers, who get a reference and must not delete it.
OCRFixModel &OCRFixModel::local()
{
    static LocalFixModel model;
    return model;
}

} // namespace WorkspaceFeature
