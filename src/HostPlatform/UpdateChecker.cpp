/*
 * Runs update checks, by timer or on request, one at a time. A check fetches the feed, picks a
 * release newer than the running version, downloads its archive and verifies size and signature.
 * Each started check ends in `finish`, which records the time, reports the outcome and arms the
 * timer again. `m_checking` is held from the start of a check until then, across the asynchronous
 * fetches.
 */
#include "HostPlatform/UpdateChecker.h"

#include "HostPlatform/UserDefaults.h"

namespace HostPlatform {

using Kind = UpdateChecker::Outcome::Kind;

UpdateChecker::UpdateChecker(Configuration configuration, Fetch fetch, UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_configuration(std::move(configuration))
    , m_fetch(std::move(fetch))
    , m_defaults(defaults)
{
    m_schedule.setSingleShot(true);
    connect(&m_schedule, &QTimer::timeout, this, [this] {
        if (automaticallyChecksForUpdates())
            checkForUpdates(false);
        else
            scheduleNext(std::chrono::hours(1));
    });
}

QDateTime UpdateChecker::lastUpdateCheckDate() const
{
    const QVariant value = m_defaults.value(QString::fromLatin1(lastCheckedKey));
    // A stored value of another type counts as no earlier check.
    return value.metaType() == QMetaType::fromType<QDateTime>() ? value.toDateTime() : QDateTime();
}

bool UpdateChecker::automaticallyChecksForUpdates() const
{
    return m_defaults.boolValue(QString::fromLatin1(automaticChecksKey)).value_or(true);
}

void UpdateChecker::setAutomaticallyChecksForUpdates(bool enabled)
{
    m_defaults.setValue(QString::fromLatin1(automaticChecksKey), enabled);
}

void UpdateChecker::start(std::chrono::milliseconds firstDelay)
{
    if (m_started)
        return;
    m_started = true;
    scheduleNext(firstDelay);
}

void UpdateChecker::scheduleNext(std::chrono::milliseconds minimumDelay)
{
    // Manual checks also end here through `finish`; without `start` they must not set off the
    // automatic schedule.
    if (!m_started)
        return;
    std::chrono::milliseconds delay = minimumDelay;
    if (const QDateTime last = lastUpdateCheckDate(); last.isValid()) {
        const qint64 untilDue = QDateTime::currentDateTimeUtc().msecsTo(last.addSecs(
            std::chrono::duration_cast<std::chrono::seconds>(checkInterval).count()));
        // The later of the two waits wins. With a one-hour minimum, a check 20 hours ago gives 4
        // hours; one 30 hours ago is overdue by 6, so the minimum applies.
        delay = std::max(delay, std::chrono::milliseconds(untilDue));
    }
    // QTimer counts in int milliseconds; a day fits comfortably.
    m_schedule.start(std::min(delay, std::chrono::milliseconds(std::chrono::hours(25))));
}

void UpdateChecker::checkForUpdates(bool userInitiated)
{
    if (m_checking)
        return;
    // Set before the signal, so that listeners asking `canCheckForUpdates` already get false.
    m_checking = true;
    Q_EMIT canCheckForUpdatesChanged();
    m_schedule.stop();

    // `feedArrived` later dereferences the same key without testing it, and relies on this check.
    if (!UpdateFeed::publicKey(m_configuration.publicKey)) {
        finish({Kind::failed, std::nullopt, QStringLiteral("The application's update key is not valid."), userInitiated});
        return;
    }
    if (m_configuration.feedURL.scheme() != u"https") {
        finish({Kind::failed, std::nullopt, QStringLiteral("The update feed is not an https address."), userInitiated});
        return;
    }
    // Passing `this` as context runs the continuations on this object's thread. The cancellation
    // handler is needed because `then` is skipped for a cancelled future, which would leave
    // `m_checking` set.
    m_fetch(m_configuration.feedURL, UpdateFeed::maximumFeedBytes)
        .then(this, [this, userInitiated](const FetchResult &result) { feedArrived(result, userInitiated); })
        .onCanceled(this, [this, userInitiated] { cancelled(userInitiated); });
}

void UpdateChecker::feedArrived(const FetchResult &result, bool userInitiated)
{
    if (!result) {
        finish({Kind::failed, std::nullopt, result.error(), userInitiated});
        return;
    }
    const auto items = UpdateFeed::parse(*result);
    if (!items) {
        finish({Kind::failed, std::nullopt, items.error(), userInitiated});
        return;
    }
    const std::optional<UpdateItem> newest = UpdateFeed::newest(*items, m_configuration.currentVersion);
    if (!newest) {
        finish({Kind::upToDate, std::nullopt, {}, userInitiated});
        return;
    }
    // Copied because the download's continuation runs after this function has returned.
    const UpdateItem item = *newest;
    m_fetch(item.download, item.length).then(this, [this, item, userInitiated](const FetchResult &download) {
        if (!download) {
            finish({Kind::failed, std::nullopt, download.error(), userInitiated});
            return;
        }
        const QByteArray key = *UpdateFeed::publicKey(m_configuration.publicKey);
        if (download->size() != item.length || !UpdateFeed::verify(*download, item.edSignature, key)) {
            finish({Kind::failed, std::nullopt,
                    QStringLiteral("The update's signature could not be verified, so it was discarded."),
                    userInitiated});
            return;
        }
        // The archive has served its purpose: its signature is good. It is not kept.
        finish({Kind::updateAvailable, item, {}, userInitiated});
    }).onCanceled(this, [this, userInitiated] { cancelled(userInitiated); });
}

void UpdateChecker::cancelled(bool userInitiated)
{
    // Avoids a second outcome for a check that has already finished.
    if (m_checking)
        finish({Kind::failed, std::nullopt, QStringLiteral("The update check was cancelled."), userInitiated});
}

// Failures are recorded as well, so a failed automatic check also waits out the full interval. The
// flag is cleared before the signals, so listeners see that a new check is possible.
void UpdateChecker::finish(Outcome outcome)
{
    m_defaults.setValue(QString::fromLatin1(lastCheckedKey), QDateTime::currentDateTimeUtc());
    m_checking = false;
    Q_EMIT canCheckForUpdatesChanged();
    Q_EMIT checkFinished(outcome);
    scheduleNext(std::chrono::hours(1));
}

} // namespace HostPlatform
