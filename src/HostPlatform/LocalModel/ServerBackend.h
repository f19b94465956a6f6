#pragma once

#include "HostPlatform/LocalModel/LocalModelBackend.h"
#include "HostPlatform/LocalModel/LoopbackHttp.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace HostPlatform {

// The model behind an OpenAI-compatible server on this machine: chat completions streamed
// as server-sent events, JSON Schema answers through the response format, and the token
// counter and context size where the server offers them.
class ServerBackend final : public LocalModelBackend
{
    Q_OBJECT

public:
    static constexpr int probeTimeoutMs = 10'000;
    // A look running longer than this when a question comes is taken for one a stall holds.
    static constexpr int staleLookMs = 1'000;
    // A completion that brings nothing for this long is ended as stalled; tests shorten it.
    static inline int silenceLimitMs = 120'000;

    explicit ServerBackend(QObject *parent = nullptr);
    ~ServerBackend() override;

    void setUrl(const QUrl &url);

    void probe() override;
    void countTokens(const QString &text, std::function<void(std::expected<int, LocalModelError>)> done) override;
    void prewarm(const QString &instructions, const QString &prefix) override;
    void generate(LocalModelGeneration generation) override;
    void reset() override;

private:
    struct Status
    {
        std::optional<LocalModelReason> reason;
    };

    void whenProbed(std::function<void()> next);
    // As whenProbed, but a server that failed its last look is looked at again first: it may
    // be back, and only asking tells.
    void whenAskedAgain(std::function<void()> next);
    void runProbe();
    void setReason(std::optional<LocalModelReason> reason);
    // `drop` answers the caller when a reset ends the exchange unfinished.
    LoopbackHttpExchange *exchange(QByteArray method, const QString &path, QByteArray body,
                                   LoopbackHttpExchange::Handlers handlers, std::function<void()> drop = {});
    void answerWithin(LoopbackHttpExchange *look);
    void publish();

    QUrl m_url;
    std::optional<LoopbackEndpoint> m_endpoint;
    std::optional<Status> m_status; // unset until probed
    bool m_probing = false;
    QPointer<LoopbackHttpExchange> m_look; // the running look's exchange
    QElapsedTimer m_lookClock;            // since the running look began
    int m_looks = 0;                      // looks begun; only the newest one's verdict counts
    QList<std::function<void()>> m_waiting;
    QString m_modelName;
    std::optional<int> m_contextSize;
    std::optional<bool> m_hasTokenizer;
    bool m_readsImages = false;
    QString m_detail; // what the last failed look heard
    struct Running
    {
        QPointer<LoopbackHttpExchange> exchange;
        std::function<void()> drop;
    };
    QList<Running> m_running;
};

} // namespace HostPlatform
