/*
 * Asks the desktop portal to let the user pick a colour and reports the outcome through a signal.
 * pick() works out the object path on which the portal will answer, subscribes to it and only then
 * sends the call. The colour arrives later in portalResponse, while a failed call is reported by
 * the watcher's handler. Both end the subscription, whose path is the one piece of state between
 * calls.
 */
#include "HostPlatform/Desktop/ColorSampler.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QUuid>

namespace HostPlatform {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString request = QStringLiteral("org.freedesktop.portal.Request");

bool askPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Requires a portal that is already running, so the blocking call below does not wait for one
    // to start.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << screenshot << QStringLiteral("version");
    // Blocks the caller, for half a second at most.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    QVariant version = reply.arguments().first();
    while (version.metaType() == QMetaType::fromType<QDBusVariant>())
        version = qvariant_cast<QDBusVariant>(version).variant();
    // A value that is no number converts to 0 and so counts as unavailable.
    return version.toUInt() >= 2;
}

} // namespace

ColorSampler::ColorSampler(QObject *parent)
    : QObject(parent)
{
}

bool ColorSampler::isAvailable()
{
    // The first answer holds for the life of the process, a negative one included.
    static const bool available = askPortal();
    return available;
}

std::optional<QColor> ColorSampler::colorOf(uint response, const QVariantMap &results)
{
    if (response != 0 || !results.contains(QStringLiteral("color")))
        return std::nullopt;
    const QVariant value = results.value(QStringLiteral("color"));
    double red = 0, green = 0, blue = 0;
    // A structure received over D-Bus arrives still packed as a QDBusArgument and is read field by
    // field; a plain list of three numbers is accepted as well.
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        argument.beginStructure();
        argument >> red >> green >> blue;
        argument.endStructure();
    } else {
        const QVariantList list = value.toList();
        if (list.size() != 3)
            return std::nullopt;
        red = list[0].toDouble(), green = list[1].toDouble(), blue = list[2].toDouble();
    }
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

void ColorSampler::pick()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A fresh identifier gives each pick its own path. The Id128 form has only hex digits, since
    // braces and hyphens are not allowed in an object path.
    const QString token = QStringLiteral("quillbox") + QUuid::createUuid().toString(QUuid::Id128);
    // The portal builds the path from the caller's bus name without its colon and with underscores
    // for dots: ":1.42" becomes "1_42".
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    // Must run before the path is replaced, because the old path is needed to end the old
    // subscription.
    stopListening();
    m_requestPath = path + QStringLiteral("/request/") + sender + u'/' + token;
    // Listening before the call, so a quick answer is not missed.
    bus.connect(service, m_requestPath, request, QStringLiteral("Response"), this,
                SLOT(portalResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, screenshot, QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        // Success only means the portal took the request; the colour itself comes with the
        // Response signal.
        if (done->isError()) {
            stopListening();
            Q_EMIT finished(QColor());
        }
    });
}

void ColorSampler::portalResponse(uint response, const QVariantMap &results)
{
    // Ends the subscription before emitting, so a receiver may call pick() again at once without
    // losing its new one.
    stopListening();
    Q_EMIT finished(colorOf(response, results).value_or(QColor()));
}

void ColorSampler::stopListening()
{
    // An empty path means nothing is subscribed, which makes repeated calls harmless.
    if (m_requestPath.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(service, m_requestPath, request, QStringLiteral("Response"), this,
                                             SLOT(portalResponse(uint, QVariantMap)));
    m_requestPath.clear();
}

} // namespace HostPlatform
