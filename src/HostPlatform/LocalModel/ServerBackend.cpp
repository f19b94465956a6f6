#include "HostPlatform/LocalModel/ServerBackend.h"

#include "HostPlatform/LocalModel/ServerEventReader.h"

namespace HostPlatform {

namespace {

QByteArray json(const JsonValue &value)
{
    return JsonSerialization::write(value).value_or(QByteArray());
}

const QString garbledStream = QStringLiteral("the server's answer could not be read as an OpenAI-compatible stream");

LocalModelError modelChanged()
{
    return LocalModelError::generation(QStringLiteral("the model changed"));
}

// What a failed exchange says about the server, for the availability check.
LocalModelReason reasonForStatus(int status)
{
    return status == 503 ? LocalModelReason::loading : LocalModelReason::serverUnreachable;
}

constexpr qsizetype messageLimit = 200;

// The server's own words about a request it failed, on one line: the message of an
// OpenAI-style error body, or the first line of a plain-text one; empty for an HTML page or
// a body without words.
QString serverMessage(const QByteArray &body)
{
    QString message;
    if (const auto read = JsonSerialization::read(QByteArrayView(body))) {
        const JsonValue error = read->value(u"error");
        message = error.isString() ? error.toString() : error.value(u"message").toString();
        for (const char16_t *key : {u"message", u"detail"}) {
            if (message.isEmpty())
                message = read->value(key).toString();
        }
    } else if (!body.trimmed().startsWith('<')) {
        message = QString::fromUtf8(body.left(4096));
        message = message.left(message.indexOf(u'\n'));
    }
    message.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    message = message.simplified();
    if (message.size() > messageLimit)
        message = message.left(messageLimit - 1) + u'\u2026';
    return message;
}

// "answered 500: out of memory", or "answered 500" when the server gave no words.
QString answeredWith(int status, const QByteArray &body)
{
    const QString message = serverMessage(body);
    const QString answered = QStringLiteral("answered %1").arg(status);
    return message.isEmpty() ? answered : answered + QStringLiteral(": ") + message;
}

// One event of a chat completion stream that is not one: an unreadable payload, or a JSON
// object of no known shape.
bool isStreamEvent(const JsonValue &event)
{
    return event.isObject() && (event.contains(u"choices") || event.contains(u"error") || event.contains(u"usage"));
}

} // namespace

ServerBackend::ServerBackend(QObject *parent) : LocalModelBackend(parent) {}

ServerBackend::~ServerBackend()
{
    for (const Running &running : std::exchange(m_running, {})) {
        if (running.exchange)
            running.exchange->abort();
    }
}

void ServerBackend::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    reset();
    m_url = url;
    // What waited for the old server's look is answered after the new one's.
    if (!m_waiting.isEmpty())
        runProbe();
}

void ServerBackend::reset()
{
    // The look in flight was about the old server: it is dropped, not published. Requests
    // in flight end as the worker's do when its model changes.
    QList<std::function<void()>> dropped;
    for (const Running &running : std::exchange(m_running, {})) {
        if (!running.exchange || running.exchange->hasEnded())
            continue; // answered already
        running.exchange->abort();
        if (running.drop)
            dropped.append(running.drop);
    }
    m_probing = false;
    m_endpoint.reset();
    m_status.reset();
    m_modelName.clear();
    m_contextSize.reset();
    m_hasTokenizer.reset();
    m_readsImages = false;
    m_detail.clear();
    for (const auto &drop : dropped)
        drop();
}

void ServerBackend::publish()
{
    LocalModelProbe probe{m_status ? m_status->reason : std::optional(LocalModelReason::loading),
                          m_contextSize.value_or(8192)};
    if (probe.reason)
        probe.detail = m_detail;
    probe.readsImages = m_readsImages;
    probe.server = m_url;
    Q_EMIT probed(probe);
}

void ServerBackend::setReason(std::optional<LocalModelReason> reason)
{
    m_status = Status{reason};
    publish();
}

LoopbackHttpExchange *ServerBackend::exchange(QByteArray method, const QString &path, QByteArray body,
                                              LoopbackHttpExchange::Handlers handlers, std::function<void()> drop)
{
    auto *exchange = new LoopbackHttpExchange(*m_endpoint, std::move(method), path, std::move(body), std::move(handlers), this);
    m_running.removeIf([](const Running &running) { return !running.exchange; });
    m_running.append({exchange, std::move(drop)});
    return exchange;
}

void ServerBackend::probe()
{
    m_status.reset();
    whenProbed([] {});
}

void ServerBackend::whenProbed(std::function<void()> next)
{
    if (m_status && !m_probing) {
        next();
        return;
    }
    m_waiting.append(std::move(next));
    if (!m_probing)
        runProbe();
}

void ServerBackend::whenAskedAgain(std::function<void()> next)
{
    if (m_status && m_status->reason)
        m_status.reset();
    // A look that has run for a while is waiting on a server that stalled when it began; one
    // that has come back since answers a fresh look at once, so the question takes that one's
    // verdict instead of the stalled look's "does not answer".
    if (m_probing && m_look && !m_look->hasEnded() && m_lookClock.elapsed() > staleLookMs) {
        m_look->abort();
        m_waiting.append(std::move(next));
        runProbe();
        return;
    }
    whenProbed(std::move(next));
}

void ServerBackend::runProbe()
{
    m_probing = true;
    m_lookClock.start();
    const auto look = std::make_shared<int>(++m_looks);
    auto done = [this, look](std::optional<LocalModelReason> reason, QString detail = {}) {
        if (*look != m_looks)
            return; // a newer look answers what waited
        m_probing = false;
        m_detail = std::move(detail);
        setReason(reason);
        for (auto &next : std::exchange(m_waiting, {}))
            next();
    };
    auto endpoint = LoopbackEndpoint::resolve(m_url);
    if (!endpoint)
        return done(LocalModelReason::serverUnreachable);
    m_endpoint = *endpoint;
    auto status = std::make_shared<int>(0);
    auto body = std::make_shared<QByteArray>();
    LoopbackHttpExchange::Handlers handlers;
    handlers.onStatus = [status](int code) { *status = code; };
    handlers.onBody = [body](QByteArrayView bytes) {
        if (body->size() < 1024 * 1024)
            body->append(bytes);
    };
    handlers.onFinished = [this, status, body, done](const QString &error, bool) {
        if (!error.isEmpty())
            return done(LocalModelReason::serverUnreachable);
        if (*status != 200)
            return done(reasonForStatus(*status), answeredWith(*status, *body));
        if (auto models = JsonSerialization::read(QByteArrayView(*body)))
            m_modelName = models->value(u"data").toArray().value(0).value(u"id").toString();
        // The context size where the server tells it; a server without /props keeps 8192.
        auto props = std::make_shared<QByteArray>();
        LoopbackHttpExchange::Handlers propsHandlers;
        propsHandlers.onBody = [props](QByteArrayView bytes) {
            if (props->size() < 1024 * 1024)
                props->append(bytes);
        };
        propsHandlers.onFinished = [this, props, done](const QString &, bool) {
            if (auto read = JsonSerialization::read(QByteArrayView(*props))) {
                JsonValue size = read->value(u"default_generation_settings").value(u"n_ctx");
                if (!size.isInteger())
                    size = read->value(u"n_ctx");
                if (size.isInteger() && size.toInteger() > 0)
                    m_contextSize = int(qMin<qint64>(size.toInteger(), 1 << 24));
                m_readsImages = read->value(u"modalities").value(u"vision").toBool();
            }
            done(std::nullopt);
        };
        answerWithin(m_look = exchange("GET", QStringLiteral("/props"), {}, std::move(propsHandlers)));
    };
    answerWithin(m_look = exchange("GET", QStringLiteral("/v1/models"), {}, std::move(handlers)));
}

void ServerBackend::answerWithin(LoopbackHttpExchange *look)
{
    // A server that takes the connection and never answers is as good as none; without a
    // limit its look would keep the model "loading" for good.
    QTimer::singleShot(probeTimeoutMs, look, [look] { look->fail(QStringLiteral("the server does not answer")); });
}

void ServerBackend::countTokens(const QString &text, std::function<void(std::expected<int, LocalModelError>)> done)
{
    whenAskedAgain([this, text, done] {
        if (m_status->reason)
            return done(std::unexpected(LocalModelError::unavailable(*m_status->reason, m_detail)));
        if (m_hasTokenizer == false)
            return done(estimatedTokenCount(text));
        auto status = std::make_shared<int>(0);
        auto body = std::make_shared<QByteArray>();
        LoopbackHttpExchange::Handlers handlers;
        handlers.onStatus = [status](int code) { *status = code; };
        handlers.onBody = [body](QByteArrayView bytes) { body->append(bytes); };
        handlers.onFinished = [this, status, body, text, done](const QString &, bool) {
            auto read = JsonSerialization::read(QByteArrayView(*body));
            if (*status == 200 && read && read->value(u"tokens").isArray()) {
                m_hasTokenizer = true;
                return done(int(read->value(u"tokens").toArray().size()));
            }
            if (*status == 404 || *status == 405 || *status == 501)
                m_hasTokenizer = false;
            done(estimatedTokenCount(text));
        };
        exchange("POST", QStringLiteral("/tokenize"), json(JsonValue::Object{{QStringLiteral("content"), text}}),
                 std::move(handlers), [done] { done(std::unexpected(modelChanged())); });
    });
}

void ServerBackend::prewarm(const QString &, const QString &)
{
    // A server keeps its model loaded; a fresh look tells whether it is still there.
    whenAskedAgain([] {});
}

void ServerBackend::generate(LocalModelGeneration generation)
{
    auto call = std::make_shared<LocalModelGeneration>(std::move(generation));
    whenAskedAgain([this, call] {
        if (m_status->reason)
            return call->onFinished(std::unexpected(LocalModelError::unavailable(*m_status->reason, m_detail)));
        JsonValue::Array messages;
        if (!call->instructions.isEmpty())
            messages.append(JsonValue::Object{{QStringLiteral("role"), QStringLiteral("system")},
                                              {QStringLiteral("content"), call->instructions}});
        // A picture goes ahead of the prompt as an image part, and only to a model that said it
        // reads images.
        JsonValue content = call->prompt;
        if (call->options.image && m_readsImages) {
            const LocalModelOptions::Image &image = *call->options.image;
            const QString url = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(image.png.toBase64());
            content = JsonValue::Array{
                JsonValue::Object{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), image.label}},
                JsonValue::Object{{QStringLiteral("type"), QStringLiteral("image_url")},
                                  {QStringLiteral("image_url"), JsonValue::Object{{QStringLiteral("url"), url}}}},
                JsonValue::Object{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), call->prompt}},
            };
        }
        messages.append(JsonValue::Object{{QStringLiteral("role"), QStringLiteral("user")},
                                          {QStringLiteral("content"), std::move(content)}});
        JsonValue::Object request{{QStringLiteral("model"), m_modelName.isEmpty() ? QStringLiteral("local") : m_modelName},
                                  {QStringLiteral("messages"), messages},
                                  {QStringLiteral("stream"), true},
                                  {QStringLiteral("stream_options"), JsonValue::Object{{QStringLiteral("include_usage"), true}}}};
        const LocalModelOptions &options = call->options;
        if (options.maximumResponseTokens)
            request.append({QStringLiteral("max_tokens"), qMax(1, *options.maximumResponseTokens)});
        if (options.sampling == LocalModelOptions::Sampling::greedy)
            request.append({QStringLiteral("temperature"), 0.0});
        else if (options.temperature)
            request.append({QStringLiteral("temperature"), *options.temperature});
        if (options.sampling == LocalModelOptions::Sampling::seeded)
            request.append({QStringLiteral("seed"), qint64(options.seed)});
        if (call->schema)
            request.append({QStringLiteral("response_format"),
                            JsonValue::Object{{QStringLiteral("type"), QStringLiteral("json_schema")},
                                              {QStringLiteral("json_schema"),
                                               JsonValue::Object{{QStringLiteral("name"), QStringLiteral("answer")},
                                                                 {QStringLiteral("strict"), true},
                                                                 {QStringLiteral("schema"), *call->schema}}}}});

        struct Stream
        {
            int status = 0;
            ServerEventReader events;
            QByteArray errorBody;
            LocalModelRawAnswer answer;
            QString failure;
            bool ended = false;    // "[DONE]" came
            bool finished = false; // a choice gave its finish reason
            qint64 bytes = 0;      // of the body
            int readable = 0;      // events of the stream's shapes
            int unreadable = 0;    // events that were not
        };
        auto stream = std::make_shared<Stream>();
        auto finished = std::make_shared<bool>(false);
        auto finish = [call, finished](std::expected<LocalModelRawAnswer, LocalModelError> result) {
            if (std::exchange(*finished, true))
                return;
            call->onFinished(std::move(result));
        };
        LoopbackHttpExchange::Handlers handlers;
        handlers.onStatus = [stream](int code) { stream->status = code; };
        auto silence = std::make_shared<QPointer<QTimer>>();
        handlers.onBody = [stream, call, silence](QByteArrayView bytes) {
            if (*silence)
                (*silence)->start();
            if (stream->status != 200) {
                if (stream->errorBody.size() < 64 * 1024)
                    stream->errorBody.append(bytes);
                return;
            }
            stream->bytes += bytes.size();
            for (const QByteArray &data : stream->events.feed(bytes)) {
                if (data.trimmed() == "[DONE]") {
                    stream->ended = true;
                    continue;
                }
                auto event = JsonSerialization::read(QByteArrayView(data));
                if (!event || !isStreamEvent(*event)) {
                    ++stream->unreadable;
                    continue;
                }
                ++stream->readable;
                if (const JsonValue *error = event->find(u"error")) {
                    stream->failure = error->value(u"message").toString();
                    if (stream->failure.isEmpty())
                        stream->failure = QStringLiteral("the server reported an error");
                    continue;
                }
                const JsonValue choice = event->value(u"choices").toArray().value(0);
                const QString chunk = choice.value(u"delta").value(u"content").toString();
                if (!chunk.isEmpty()) {
                    stream->answer.text += chunk;
                    if (call->onChunk)
                        call->onChunk(chunk);
                }
                const QString finishReason = choice.value(u"finish_reason").toString();
                if (!finishReason.isEmpty())
                    stream->finished = true;
                if (finishReason == u"length")
                    stream->answer.stoppedAtLimit = true;
                const JsonValue usage = event->value(u"usage");
                if (usage.isObject()) {
                    stream->answer.promptTokens = int(usage.value(u"prompt_tokens").toInteger());
                    stream->answer.outputTokens = int(usage.value(u"completion_tokens").toInteger());
                }
            }
        };
        handlers.onFinished = [this, stream, finish](const QString &error, bool connected) {
            if (!connected) {
                setReason(LocalModelReason::serverUnreachable);
                return finish(std::unexpected(LocalModelError::unavailable(LocalModelReason::serverUnreachable)));
            }
            if (stream->status == 503) {
                setReason(LocalModelReason::loading);
                return finish(std::unexpected(LocalModelError::unavailable(LocalModelReason::loading)));
            }
            if (stream->status == 400 && stream->errorBody.toLower().contains("context"))
                return finish(std::unexpected(LocalModelError::contextExceeded()));
            if (stream->status >= 300 && stream->status < 400)
                return finish(std::unexpected(LocalModelError::generation(QStringLiteral("the server redirected; redirects are refused"))));
            if (stream->status != 200)
                return finish(std::unexpected(
                    LocalModelError::generation(QStringLiteral("the server ") + answeredWith(stream->status, stream->errorBody))));
            if (!stream->failure.isEmpty())
                return finish(std::unexpected(LocalModelError::generation(QStringLiteral("the server reported: ") + stream->failure)));
            // A stream ends with "[DONE]" or a finish reason; one that stops without either was cut
            // off (the server died or dropped the connection), even when its body ended cleanly, as
            // a body without length or chunks does with the connection.
            // A body with something in it that is not of the stream's format is no answer cut
            // short: the server speaks another protocol, or sent noise.
            const bool unread = stream->unreadable > 0 || (stream->bytes > 0 && stream->readable == 0);
            if (!stream->ended && !stream->finished && unread)
                return finish(std::unexpected(LocalModelError::generation(garbledStream)));
            if (!stream->ended && !stream->finished) {
                finish(std::unexpected(LocalModelError::interrupted(
                    error.isEmpty() ? QStringLiteral("the server closed the connection before the answer's end") : error)));
                // Whether the server is still there decides what the next screen offers.
                probe();
                return;
            }
            // A whole stream whose events could not be read gave no answer to show.
            if (unread && stream->answer.text.isEmpty())
                return finish(std::unexpected(LocalModelError::generation(garbledStream)));
            finish(stream->answer);
        };
        LoopbackHttpExchange *running = exchange("POST", QStringLiteral("/v1/chat/completions"), json(request),
                                                 std::move(handlers), [finish] { finish(std::unexpected(modelChanged())); });
        // A server that sends nothing for this long has stalled: the request ends and says so,
        // instead of waiting for ever.
        auto *quiet = new QTimer(running);
        quiet->setSingleShot(true);
        quiet->setInterval(silenceLimitMs);
        *silence = quiet;
        connect(quiet, &QTimer::timeout, running, [running, finish] {
            running->abort();
            finish(std::unexpected(LocalModelError::interrupted(
                QStringLiteral("the server sent nothing for %1 s, so the request was stopped").arg(silenceLimitMs / 1000))));
        });
        quiet->start();
        // Cancellation is polled: the token is a plain flag.
        auto *poll = new QTimer(running);
        poll->setInterval(50);
        connect(poll, &QTimer::timeout, running, [running, call, finish] {
            if (!call->cancellation.isCancelled())
                return;
            running->abort();
            finish(std::unexpected(LocalModelError::cancelled()));
        });
        poll->start();
    });
}

} // namespace HostPlatform
