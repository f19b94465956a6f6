/*
 * Checks an HTTP request, sends it and delivers the response or an error through a future. Once
 * the checks pass, a self-owned call object is driven by its reply's signals: the head decides on
 * redirects, the data handler collects the body up to the limit, and the finish handler sorts
 * errors from responses. Results pass through settle() into end(), while a cancelled future goes
 * straight to end(). The reply pointer is the shared state to watch: following a redirect replaces
 * it and ending clears it, so handlers check it before use.
 */
#include "NetworkPlatform/NativeHTTPTransport.h"

#include "NetworkPlatform/RedirectTracker.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace NetworkPlatform {

using AppContracts::HTTPExecutionError;
using AppContracts::HTTPHeader;
using AppContracts::HTTPRequestDraft;
using AppContracts::HTTPRequestPolicy;
using AppContracts::HTTPResponseSnapshot;
using AppContracts::HTTPResult;

namespace {

constexpr qint64 readBufferBytes = 65'536;

QFuture<HTTPResult> finished(HTTPExecutionError error)
{
    return QtFuture::makeReadyFuture(HTTPResult(std::unexpected(std::move(error))));
}

// RFC 9110 token characters: a method or header name made of anything else could split
// or smuggle a request line.
bool isToken(QStringView text)
{
    // Without this test an empty name would pass, as the loop would find nothing to object to.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool alphanumeric = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!alphanumeric && !QStringView(u"!#$%&'*+-.^_`|~").contains(c))
            return false;
    }
    return true;
}

bool isFieldValue(QStringView text)
{
    // An empty value passes, and so does text beyond ASCII, which is sent as UTF-8.
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; });
}

bool isRedirectStatus(int status)
{
    // Other 3xx statuses, such as 300 and 304, are returned as ordinary responses even with a
    // Location header.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Errors Qt reports for HTTP statuses of 400 and above; the response itself still arrived
// and is the result.
bool isStatusError(QNetworkReply::NetworkError error)
{
    // These are Qt's error numbers, not HTTP statuses: a 404 arrives as ContentNotFoundError
    // (203), a 500 as InternalServerError (401) and a 400 as ProtocolInvalidOperationError.
    const int code = error;
    return (code >= 201 && code <= 299) || code == QNetworkReply::ProtocolInvalidOperationError
        || (code >= 401 && code <= 499) || code == QNetworkReply::ProxyAuthenticationRequiredError;
}

HTTPExecutionError classify(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return HTTPExecutionError::of(HTTPExecutionError::Kind::cancelled);
    // Qt's own time-out is reported as the same kind as the call's deadline, so callers handle one
    // case.
    case QNetworkReply::TimeoutError:
        return HTTPExecutionError::of(HTTPExecutionError::Kind::timeout);
    case QNetworkReply::SslHandshakeFailedError:
        return HTTPExecutionError::of(HTTPExecutionError::Kind::tlsFailure);
    default:
        return HTTPExecutionError::network(error);
    }
}

// One request with its redirects, on a network manager of its own. It lives in the
// calling thread and deletes itself, with the manager, once the promise is settled.
class TransportCall : public QObject
{
public:
    TransportCall(const HTTPRequestDraft &draft, const HTTPRequestPolicy &policy,
                  const TransportConfiguration &configuration)
        : m_policy(policy), m_configuration(configuration), m_tracker(draft.url, policy), m_method(draft.method),
          m_headers(draft.headers), m_body(draft.body)
    {
        m_manager = new QNetworkAccessManager(this);
        m_manager->setCache(nullptr);
        // Qt must not follow redirects by itself, or hops would bypass the tracker and its policy.
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_manager->setStrictTransportSecurityEnabled(false);
        // No authenticationRequired handler: no credentials are ever offered, so a 401 or
        // 407 comes back as the response.
        m_url = draft.url;
    }

    QFuture<HTTPResult> start()
    {
        m_promise.start();
        QFuture<HTTPResult> future = m_promise.future();
        m_watcher.setFuture(future);
        // Cancelling the returned future arrives here through the event loop and ends the call
        // without adding a result.
        connect(&m_watcher, &QFutureWatcherBase::canceled, this, [this] { end(); });

        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::PreciseTimer);
        connect(&m_deadline, &QTimer::timeout, this,
                [this] { fail(HTTPExecutionError::of(HTTPExecutionError::Kind::timeout)); });
        // QTimer counts in int milliseconds; a longer time-out is as good as unbounded.
        m_deadline.start(std::min<std::chrono::milliseconds>(m_policy.timeout,
                                                             std::chrono::milliseconds(std::numeric_limits<int>::max())));
        // The clock and the deadline start once, before the first hop, and send() restarts
        // neither, so both cover the redirects as well.
        m_clock.start();
        send(m_url);
        return future;
    }

private:
    // Sends one hop, the first or a redirected one, from the current method, headers and body. Any
    // earlier reply must have been dropped, because m_reply is overwritten here.
    void send(const QUrl &url)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // The hops share one manager, so with automatic cookies one set by a redirect response
        // would be sent on the next hop.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        request.setSslConfiguration(m_configuration.ssl);

        // A repeated name accumulates its values, comma-separated, in the draft's order.
        QList<QByteArray> names;
        // Runs parallel to names: values[i] belongs to names[i].
        QList<QByteArray> values;
        for (const HTTPHeader &header : std::as_const(m_headers)) {
            const QByteArray name = header.name.toLatin1();
            const QByteArray value = header.value.toUtf8();
            // Names compare without case and the first spelling stays: "Accept: a" and "accept: b"
            // are sent as "Accept: a, b". Setting them one by one would keep only the last, since
            // setRawHeader replaces an earlier value.
            const auto existing = std::find_if(names.cbegin(), names.cend(), [&](const QByteArray &known) {
                return known.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (existing == names.cend()) {
                names.append(name);
                values.append(value);
            } else {
                QByteArray &joined = values[existing - names.cbegin()];
                joined += ", " + value;
            }
        }
        for (qsizetype i = 0; i < names.size(); ++i)
            request.setRawHeader(names[i], values[i]);

        m_reply = m_manager->sendCustomRequest(request, m_method.toLatin1(), m_body.value_or(QByteArray()));
        // Limits what Qt holds unread, so a fast server cannot pile up a large body in memory
        // ahead of onData().
        m_reply->setReadBufferSize(readBufferBytes);
        m_headSeen = false;
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { onHead(); });
        connect(m_reply, &QIODevice::readyRead, this, [this] { onData(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { onFinished(); });
    }

    // Acts once per reply, as soon as the status is known. It may be called again by later
    // metadata signals and by onFinished().
    void onHead()
    {
        if (m_headSeen || !m_reply)
            return;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // m_headSeen stays false here, so a later call can still handle the head.
        if (!status.isValid())
            return;
        m_headSeen = true;
        const int code = status.toInt();
        if (!isRedirectStatus(code) || !m_reply->hasRawHeader("Location"))
            return;
        const QUrl location = QUrl::fromEncoded(m_reply->rawHeader("Location"));
        const QUrl target = location.isValid() && !location.isEmpty() ? m_reply->url().resolved(location) : QUrl();
        if (!m_tracker.decide(target))
            return; // the redirect response itself is read and returned
        adaptForRedirect(code);
        // The old reply goes before the new one is sent; afterwards m_reply would no longer lead
        // to it and its signals would still reach the handlers.
        dropReply();
        send(target);
    }

    // Redirects that turn a request into a GET drop its body, as browsers do.
    void adaptForRedirect(int status)
    {
        // A 303 turns DELETE into GET but leaves HEAD alone; a 301 or 302 changes only POST, so
        // PUT keeps its method and body. 307 and 308 change nothing.
        const bool becomesGet = (status == 303 && m_method.compare(u"HEAD", Qt::CaseInsensitive) != 0)
            || ((status == 301 || status == 302) && m_method.compare(u"POST", Qt::CaseInsensitive) == 0);
        if (!becomesGet)
            return;
        // The members themselves change, so later hops also go out as GET without a body.
        m_method = QStringLiteral("GET");
        m_body.reset();
        m_headers.removeIf([](const HTTPHeader &header) {
            return header.name.compare(u"Content-Type", Qt::CaseInsensitive) == 0
                || header.name.compare(u"Content-Length", Qt::CaseInsensitive) == 0;
        });
    }

    void onData()
    {
        while (m_reply && m_reply->bytesAvailable() > 0) {
            if (m_received.size() >= m_policy.maxResponseBytes) {
                // One byte more than the limit arrived: keep the limit's worth and stop reading.
                m_truncated = true;
                succeed();
                return;
            }
            // Asks only for what still fits: with a limit of 10 and 8 bytes held, at most 2 are
            // read. A body of exactly 10 then leaves nothing available and is not marked
            // truncated.
            m_received += m_reply->read(m_policy.maxResponseBytes - m_received.size());
        }
    }

    void onFinished()
    {
        if (!m_reply)
            return;
        // Remembered to notice a redirect taken inside onHead(). The old reply is deleted only
        // later, so the new one cannot have the same address.
        const QNetworkReply *reply = m_reply;
        onHead();
        if (m_reply != reply)
            return; // a redirect is being followed on a new reply
        const QNetworkReply::NetworkError error = m_reply->error();
        const bool responded = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        // A status alone does not make a response: if the connection breaks in the middle of the
        // body, the call fails and the part received is not returned.
        if (error != QNetworkReply::NoError && !(responded && isStatusError(error))) {
            fail(classify(error));
            return;
        }
        onData();
        // onData() may already have settled the call at the size limit, which clears m_reply.
        if (m_reply)
            succeed();
    }

    // Needs a live reply: everything is copied out of it before settle() drops it.
    void succeed()
    {
        HTTPResponseSnapshot snapshot;
        snapshot.statusCode = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QList<QNetworkReply::RawHeaderPair> &fields = m_reply->rawHeaderPairs();
        for (const QNetworkReply::RawHeaderPair &field : fields)
            snapshot.headers.append(
                HTTPHeader{QUuid::createUuid(), QString::fromLatin1(field.first), QString::fromUtf8(field.second)});
        // Sorts by name without case; the stable sort keeps fields of equal name in the order the
        // reply gave them.
        std::stable_sort(snapshot.headers.begin(), snapshot.headers.end(),
                         [](const HTTPHeader &a, const HTTPHeader &b) { return a.name.toLower() < b.name.toLower(); });
        snapshot.body = std::move(m_received);
        snapshot.isTruncated = m_truncated;
        snapshot.elapsed = std::chrono::nanoseconds(m_clock.nsecsElapsed());
        if (!m_reply->url().isEmpty())
            snapshot.finalURL = m_reply->url();
        snapshot.redirectChain = m_tracker.chain();
        settle(HTTPResult(std::move(snapshot)));
    }

    void fail(HTTPExecutionError error) { settle(HTTPResult(std::unexpected(std::move(error)))); }

    void settle(HTTPResult result)
    {
        // The first outcome wins; a later one is ignored.
        if (m_ended)
            return;
        // The result must go in before end() finishes the promise, as a finished promise takes no
        // more.
        m_promise.addResult(std::move(result));
        end();
    }

    // Every way out: the reply is aborted, the promise finished and the manager goes with us.
    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        m_deadline.stop();
        dropReply();
        m_promise.finish();
        m_watcher.disconnect(this);
        // Deferred because end() can run inside a signal of the timer, the watcher or the reply,
        // which all belong to this object.
        deleteLater();
    }

    void dropReply()
    {
        if (!m_reply)
            return;
        QNetworkReply *reply = m_reply;
        // Cleared and disconnected before the abort, because abort() emits finished() at once and
        // would re-enter onFinished().
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }

    HTTPRequestPolicy m_policy;
    TransportConfiguration m_configuration;
    RedirectTracker m_tracker;
    QUrl m_url;
    // Method, headers and body of the next hop; adaptForRedirect() may rewrite them.
    QString m_method;
    QList<HTTPHeader> m_headers;
    std::optional<QByteArray> m_body;

    QNetworkAccessManager *m_manager = nullptr;
    // The reply being handled, or null before the first send and after the end.
    QNetworkReply *m_reply = nullptr;
    QPromise<HTTPResult> m_promise;
    QFutureWatcher<HTTPResult> m_watcher;
    QTimer m_deadline;
    QElapsedTimer m_clock;
    QByteArray m_received;
    // Belongs to the current reply and is reset by send(), unlike the two flags below, which hold
    // for the whole call.
    bool m_headSeen = false;
    bool m_truncated = false;
    bool m_ended = false;
};

} // namespace

NativeHTTPTransport::NativeHTTPTransport()
    : NativeHTTPTransport([] { return TransportConfiguration(); })
{
}

NativeHTTPTransport::NativeHTTPTransport(TransportConfigurationFactory configuration)
    : m_configuration(std::move(configuration))
{
}

QFuture<HTTPResult> NativeHTTPTransport::execute(const HTTPRequestDraft &draft, const HTTPRequestPolicy &policy) const
{
    const QString scheme = draft.url.scheme().toLower();
    if (scheme.isEmpty() || !policy.allowedSchemes.contains(scheme) || draft.url.host().isEmpty())
        return finished(HTTPExecutionError::blockedByPolicy(QStringLiteral("Only HTTPS requests are enabled.")));
    if (policy.maxResponseBytes < 1)
        return finished(HTTPExecutionError::blockedByPolicy(QStringLiteral("Invalid response size limit.")));
    // Zero does not mean unlimited; it is refused like a negative time-out.
    if (policy.timeout.count() <= 0)
        return finished(HTTPExecutionError::blockedByPolicy(QStringLiteral("Invalid timeout.")));

    // The network manager would also serve file:, data: and qrc: URLs; this transport
    // speaks HTTP only, whatever a policy allows.
    if ((scheme != u"https" && scheme != u"http") || !draft.url.isValid())
        return finished(HTTPExecutionError::of(HTTPExecutionError::Kind::invalidURL));
    // A method or header that would break the request's framing is refused unsent.
    const bool wellFormed = isToken(draft.method)
        && std::all_of(draft.headers.cbegin(), draft.headers.cend(), [](const HTTPHeader &header) {
               return isToken(header.name) && isFieldValue(header.value);
           });
    if (!wellFormed)
        return finished(HTTPExecutionError::network(QNetworkReply::ProtocolInvalidOperationError));

    // The factory runs only after the checks have passed. The call frees itself in end(), so
    // nothing here keeps the pointer, and the calling thread needs a running event loop for its
    // signals, timer and deletion.
    auto *call = new TransportCall(draft, policy, m_configuration());
    return call->start();
}

} // namespace NetworkPlatform
