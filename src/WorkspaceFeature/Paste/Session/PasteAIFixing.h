#pragma once

#include "HostPlatform/Cancellation.h"
#include "WorkspaceFeature/OCRAIFix/OCRAIFix.h"

#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace WorkspaceFeature {

// A correction of the inspected text by the on-device model.
using PasteAIFixResult = OCRAIFix::Result;

// Why a fix failed. `fromModel` marks the model's own errors, whose message is shown as
// it is; every other failure is shown with the session's general sentence.
struct PasteAIFixError
{
    bool fromModel = false;
    QString message;
};

// The provider of the AI fix. The session asks it whether the model can answer before
// it offers the fix, and only then sends the text.
class PasteAIFixing
{
public:
    using Result = std::expected<PasteAIFixResult, PasteAIFixError>;

    virtual ~PasteAIFixing() = default;
    // Whether the card offers the fix at all, able to run now or not.
    virtual bool isOffered() const { return true; }
    // None when the model can answer; otherwise why it cannot, for the user.
    virtual std::optional<QString> unavailableReason() const = 0;
    // `repair` on: make input that does not parse parse (syntax only); off: correct text read
    // from `image`. `format` names the content, such as "JSON".
    virtual QFuture<Result> fix(const QString &text, const QImage &image, const QString &format, bool repair,
                                HostPlatform::CancellationToken token) = 0;
    // Whether `fix` would send the image with the text.
    virtual bool sendsImage(const QImage &, bool) const { return false; }

    // A provider that never answers, for sessions that offer no fix.
    static PasteAIFixing &unavailable();
    // The user's local model, behind its availability gate.
    static PasteAIFixing &local();
};

} // namespace WorkspaceFeature
