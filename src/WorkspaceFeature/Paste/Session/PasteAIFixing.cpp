#include "WorkspaceFeature/Paste/Session/PasteAIFixing.h"

#include <QPromise>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

class UnavailableAIFixing final : public PasteAIFixing
{
public:
    std::optional<QString> unavailableReason() const override
    {
        return u"Fixing text with the on-device model is not available in this build."_s;
    }
    QFuture<Result> fix(const QString &, const QImage &, const QString &, bool, HostPlatform::CancellationToken) override
    {
        QPromise<Result> promise;
        promise.start();
        promise.addResult(std::unexpected(PasteAIFixError{true, *unavailableReason()}));
        promise.finish();
        return promise.future();
    }
};

} // namespace

PasteAIFixing &PasteAIFixing::unavailable()
{
    static UnavailableAIFixing provider;
    return provider;
}

} // namespace WorkspaceFeature
