#pragma once

#include "HostPlatform/UpdateFeed.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>

namespace HostPlatform {

class UserDefaults;

// Our software-update backend: reads the update feed, picks the newest release above
// the running version, downloads its archive and checks the archive's Ed25519
// signature with the application's public key. It reports what it found and drops
// the download: it never installs, opens or runs anything it fetched.
//
// The network is reached only through the fetch function it is given (the HTTPS
// transport in the application). Main thread only.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    struct Configuration
    {
        QUrl feedURL;         // https only
        QString publicKey;    // Base64 of the 32-byte Ed25519 public key
        QString currentVersion;
    };

    // The body of one GET, at most `maxBytes` long; a failure is a sentence for the user.
    using FetchResult = std::expected<QByteArray, QString>;
    using Fetch = std::function<QFuture<FetchResult>(const QUrl &url, qint64 maxBytes)>;

    struct Outcome
    {
        enum class Kind { upToDate, updateAvailable, failed };
        Kind kind = Kind::upToDate;
        std::optional<UpdateItem> item; // updateAvailable: the verified release
        QString message;                // failed: why
        bool userInitiated = false;
    };

    static constexpr auto automaticChecksKey = "quillbox.updates.automaticChecks";
    static constexpr auto lastCheckedKey = "quillbox.updates.lastChecked";
    static constexpr std::chrono::hours checkInterval{24};

    UpdateChecker(Configuration configuration, Fetch fetch, UserDefaults &defaults, QObject *parent = nullptr);

    bool canCheckForUpdates() const { return !m_checking; }
    QDateTime lastUpdateCheckDate() const;
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool enabled);

    // Begins the automatic schedule: the first check when one is due, after `firstDelay`.
    void start(std::chrono::milliseconds firstDelay = std::chrono::minutes(1));

    // Starts a check unless one runs; `userInitiated` is passed on in the outcome.
    void checkForUpdates(bool userInitiated);

Q_SIGNALS:
    void canCheckForUpdatesChanged();
    void checkFinished(const HostPlatform::UpdateChecker::Outcome &outcome);

private:
    void finish(Outcome outcome);
    void cancelled(bool userInitiated);
    void scheduleNext(std::chrono::milliseconds minimumDelay);
    void feedArrived(const FetchResult &result, bool userInitiated);

    Configuration m_configuration;
    Fetch m_fetch;
    UserDefaults &m_defaults;
    QTimer m_schedule;
    bool m_checking = false;
    bool m_started = false;
};

} // namespace HostPlatform
