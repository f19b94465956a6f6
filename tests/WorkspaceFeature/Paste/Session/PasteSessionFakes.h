/*
 * Lets a test decide when each service of a session answers. A call to the recogniser or the fix
 * provider leaves an unfinished promise in a list, and the test later finishes it by index, which
 * completes the future the session was given. Time stands still until advance moves it, and the
 * clipboard serves whatever the test put in its members.
 */
#pragma once

// Hand-driven stand-ins for the session's services: a clipboard, a clock, a recogniser
// and an AI fix provider whose answers the test releases.

#include "WorkspaceFeature/Paste/Session/PasteAIFixing.h"
#include "WorkspaceFeature/Paste/Session/PasteTimers.h"
#include "Engines/Recognition/ImageTextRecognizing.h"

#include "AppContracts/ClipboardService.h"

#include <QHash>
#include <QImage>
#include <QPromise>

#include <memory>

// Reads come from data and files while writes land in written, so a written text is not read back
// by readString.
class FakeClipboard final : public AppContracts::ClipboardService
{
public:
    QHash<QString, QByteArray> data; // by MIME type
    QList<QUrl> files;
    QString written;

    std::optional<QString> readString() const override
    {
        if (!data.contains(QStringLiteral("text/plain")))
            return std::nullopt;
        return QString::fromUtf8(data.value(QStringLiteral("text/plain")));
    }
    void writeString(const QString &text) override { written = text; }
    QImage readImage() const override { return {}; }
    QList<QUrl> readFileURLs() const override { return files; }
    QStringList formats() const override
    {
        QStringList types = data.keys();
        if (!files.isEmpty())
            types.append(QStringLiteral("text/uri-list"));
        return types;
    }
    // A type that was never set gives nullopt; one set to empty bytes gives an engaged optional
    // with nothing in it.
    std::optional<QByteArray> readData(const QString &type) const override
    {
        if (!data.contains(type))
            return std::nullopt;
        return data.value(type);
    }
};

class FakeTimers final : public WorkspaceFeature::PasteTimers
{
public:
    // A wait ends once, either on time with false or by cancel with true; later calls find no
    // callback and do nothing.
    struct Pending final : Wait
    {
        qint64 due = 0;
        Callback callback;
        void cancel() override { fire(true); }
        void fire(bool cancelled)
        {
            if (!callback)
                return;
            // The callback is taken out before it runs, so one that cancels its own wait doesn't
            // run twice. The explicit null is needed because a moved-from callable is not sure to
            // be empty.
            auto call = std::move(callback);
            callback = nullptr;
            call(cancelled);
        }
    };

    qint64 now = 0;
    // Held weakly: the caller owns the wait, and one whose last owner let go never fires.
    QList<std::weak_ptr<Pending>> pending;

    std::shared_ptr<Wait> after(int milliseconds, QObject *, Callback callback) override
    {
        auto wait = std::make_shared<Pending>();
        wait->due = now + milliseconds;
        wait->callback = std::move(callback);
        pending.append(wait);
        return wait;
    }
    // A wait of 100 begun at 0 stays pending after advance(60) and fires after a further
    // advance(40), since 100 <= 100. Due waits fire in the order they were started, not by due
    // time.
    void advance(qint64 milliseconds)
    {
        now += milliseconds;
        // Iterates a copy because a callback may start a new wait and grow the list. Such a wait
        // can fire at the next advance at the earliest.
        const QList<std::weak_ptr<Pending>> waits = pending;
        for (const auto &weak : waits) {
            if (auto wait = weak.lock(); wait && wait->due <= now)
                wait->fire(false);
        }
    }
    int running() const
    {
        int count = 0;
        for (const auto &weak : pending) {
            if (auto wait = weak.lock(); wait && wait->callback)
                ++count;
        }
        return count;
    }
};

// Calls whose answers the test gives later, in any order.
template<typename Result>
struct PendingCalls
{
    // QPromise can't be copied, so the list holds shared pointers.
    QList<std::shared_ptr<QPromise<Result>>> calls;

    QFuture<Result> add()
    {
        auto promise = std::make_shared<QPromise<Result>>();
        promise->start();
        calls.append(promise);
        return promise->future();
    }
    // The index counts calls from 0 and must exist. The result goes in before finish, since a
    // finished promise takes no more results.
    void answer(int call, Result result)
    {
        calls[call]->addResult(std::move(result));
        calls[call]->finish();
    }
    bool isEmpty() const { return calls.isEmpty(); }
    qsizetype size() const { return calls.size(); }
};

// Ignores the cancellation token, so a cancelled call stays open until the test answers it.
class FakeRecognizer final : public WorkspaceFeature::ImageTextRecognizing
{
public:
    PendingCalls<Result> calls;

    QFuture<Result> recognize(const WorkspaceFeature::OCRImageSource &, HostPlatform::CancellationToken) override
    {
        return calls.add();
    }
    void answer(int call, Result result) { calls.answer(call, std::move(result)); }
};

class FakeAIFixing final : public WorkspaceFeature::PasteAIFixing
{
public:
    bool available = true;
    bool readsImages = false; // the model is sent the screenshot with recognised text
    PendingCalls<Result> calls;
    // The three lists grow together in fix, so one index names the same request in each of them
    // and in calls.
    QStringList sentFormats;
    QList<bool> sentRepair;
    QList<HostPlatform::CancellationToken> tokens;
    mutable int asked = 0; // how often availability was asked

    std::optional<QString> unavailableReason() const override
    {
        ++asked;
        return available ? std::nullopt : std::optional<QString>(QStringLiteral("No model."));
    }
    QFuture<Result> fix(const QString &, const QImage &, const QString &format, bool repair,
                        HostPlatform::CancellationToken token) override
    {
        sentFormats.append(format);
        sentRepair.append(repair);
        tokens.append(token);
        return calls.add();
    }
    bool sendsImage(const QImage &, bool repair) const override { return readsImages && !repair; }
    void answer(int call, Result result) { calls.answer(call, std::move(result)); }
};
