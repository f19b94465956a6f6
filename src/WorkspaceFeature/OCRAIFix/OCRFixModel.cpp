#include "WorkspaceFeature/OCRAIFix/OCRFixModel.h"

#include "Engines/AI/Paste/InspectionAIAvailability.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace HostPlatform;

namespace WorkspaceFeature {

namespace {

OCRFixModel::Answer answerOf(const JsonValue &content)
{
    OCRFixModel::Answer answer;
    answer.fixedText = content.value(u"fixedText").toString();
    for (const JsonValue &change : content.value(u"changes").toArray())
        answer.changes.append(change.toString());
    return answer;
}

// The local model reads text only, so the screenshot is never sent to it.
class LocalFixModel final : public OCRFixModel
{
public:
    std::optional<QString> unavailableMessage() override
    {
        return appleIntelligenceUnavailableMessage(LocalModel::shared());
    }
    int contextSize() override { return LocalModel::shared().contextSize(); }
    bool supportsImages() override { return LocalModel::supportsImages(); }

    QFuture<LocalModelResult<Answer>> respond(const Request &request, CancellationToken cancellation) override
    {
        const LocalModelSession session = LocalModel::shared().session(request.instructions);
        return session
            .respond(request.prompt, answerSchema(), true, LocalModelOptions::withLimit(request.maximumResponseTokens),
                     cancellation)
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

OCRFixModel &OCRFixModel::local()
{
    static LocalFixModel model;
    return model;
}

} // namespace WorkspaceFeature
