/*
 * Supplies the two shared providers behind the AI fix: one that refuses each request and one that
 * forwards to OCRAIFix with the local model. Both answer with a future of a result or an error, so
 * a caller handles refusal, cancellation and model failure along one path. Neither holds state of
 * its own.
 */
#include "WorkspaceFeature/Paste/Session/PasteAIFixing.h"

#include "Engines/AI/Paste/InspectionAIAvailability.h"

#include <QPromise>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

class UnavailableAIFixing final : public PasteAIFixing
{
public:
    bool isOffered() const override { return false; }
    std::optional<QString> unavailableReason() const override
    {
        return u"Fixing text with the on-device model is not available in this build."_s;
    }
    QFuture<Result> fix(const QString &, const QImage &, const QString &, bool, HostPlatform::CancellationToken) override
    {
        QPromise<Result> promise;
        promise.start();
        // The future is already finished when returned, so a caller gets the refusal without
        // waiting; the true flag lets the reason be shown word for word.
        promise.addResult(std::unexpected(PasteAIFixError{true, *unavailableReason()}));
        promise.finish();
        return promise.future();
    }
};

class LocalAIFixing final : public PasteAIFixing
{
public:
    // What the card offers follows the last look at the model; the fix itself asks again.
    std::optional<QString> unavailableReason() const override
    {
        return appleIntelligenceUnavailableMessage(HostPlatform::LocalModel::shared());
    }
    bool sendsImage(const QImage &image, bool repair) const override
    {
        // A null image means no screenshot, here and in fix, so both describe the same input to
        // OCRAIFix.
        return OCRAIFix::sendsImage(image.isNull() ? std::nullopt : std::optional(image), repair);
    }
    QFuture<Result> fix(const QString &text, const QImage &image, const QString &format, bool repair,
                        HostPlatform::CancellationToken token) override
    {
        const std::optional<QImage> screenshot = image.isNull() ? std::nullopt : std::optional(image);
        return OCRAIFix::fix(text, screenshot, format, repair, OCRFixModel::local(), token)
            .then([](const OCRAIFix::Outcome &outcome) -> Result {
                // Only cancellation clears fromModel: a model error becomes {true, description}, a
                // cancelled fix {false, description}.
                if (!outcome)
                    return std::unexpected(PasteAIFixError{!outcome.error().cancelled, outcome.error().error.description()});
                return *outcome;
            });
    }
};

} // namespace

PasteAIFixing &PasteAIFixing::local()
{
    static LocalAIFixing provider;
    return provider;
}

PasteAIFixing &PasteAIFixing::unavailable()
{
    static UnavailableAIFixing provider;
    return provider;
}

} // namespace WorkspaceFeature
