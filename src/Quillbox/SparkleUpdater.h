#pragma once

#include "AppContracts/AppUpdateInstaller.h"
#include "HostPlatform/UpdateChecker.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace AppContracts {
class HTTPTransport;
}
namespace HostPlatform {
class AppProperties;
class UserDefaults;
}

namespace Quillbox {

// The application's updater: the one AppUpdateInstaller. It runs only when the
// application's properties name an https feed (SUFeedURL) and a public key
// (SUPublicEDKey); as shipped neither is set, so it never starts. Once started it owns
// the update backend and mirrors whether a check can run, the last check date and the
// automatic-check preference. Main thread only.
class SparkleUpdater final : public AppContracts::AppUpdateInstaller
{
    Q_OBJECT

public:
    // Shows the outcome of a check to the user.
    using Presenter = std::function<void(const HostPlatform::UpdateChecker::Outcome &)>;

    static SparkleUpdater &shared();

    SparkleUpdater(const HostPlatform::AppProperties &properties, HostPlatform::UpdateChecker::Fetch fetch,
                   HostPlatform::UserDefaults &defaults, QObject *parent = nullptr);
    ~SparkleUpdater() override;

    static bool isConfigured(const HostPlatform::AppProperties &properties);
    static bool isConfigured();

    // Starts the backend once, when configured.
    void start();
    bool isStarted() const { return m_checker != nullptr; }
    HostPlatform::UpdateChecker *checker() const { return m_checker.get(); }

    // Brings the application forward and starts a user-initiated check.
    void checkNow();

    bool canCheck() const override { return m_canCheck; }
    QDateTime lastChecked() const override { return m_lastChecked; }
    bool checksAutomatically() const override { return m_checksAutomatically; }
    void setChecksAutomatically(bool enabled) override;
    void checkForUpdates() override { checkNow(); }

    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }
    // The standard windows: an alert for a user-initiated check's outcome and for a
    // newer version found on schedule.
    static void presentOutcome(const HostPlatform::UpdateChecker::Outcome &outcome);

    // The transport-backed fetch: GET over https only, same-origin redirects, size-capped.
    static HostPlatform::UpdateChecker::Fetch httpsFetch();
    static HostPlatform::UpdateChecker::Fetch httpsFetch(std::shared_ptr<const AppContracts::HTTPTransport> transport);

private:
    void refresh();
    void setCanCheck(bool value);
    void setLastChecked(const QDateTime &value);

    const HostPlatform::AppProperties &m_properties;
    HostPlatform::UpdateChecker::Fetch m_fetch;
    HostPlatform::UserDefaults &m_defaults;
    Presenter m_presenter = &SparkleUpdater::presentOutcome;
    bool m_canCheck = false;
    QDateTime m_lastChecked;
    bool m_checksAutomatically = true;
    std::unique_ptr<HostPlatform::UpdateChecker> m_checker;
};

} // namespace Quillbox
