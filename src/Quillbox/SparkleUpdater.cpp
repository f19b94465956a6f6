#include "Quillbox/SparkleUpdater.h"

#include "AppContracts/HTTPRequestDraft.h"
#include "AppContracts/HTTPRequestPolicy.h"
#include "HostPlatform/AppProperties.h"
#include "HostPlatform/UserDefaults.h"
#include "NetworkPlatform/NativeHTTPTransport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace Quillbox {

using HostPlatform::UpdateChecker;

namespace {

QString transportFailure(const AppContracts::HTTPExecutionError &error)
{
    using Kind = AppContracts::HTTPExecutionError::Kind;
    switch (error.kind) {
    case Kind::blockedByPolicy: return error.reason;
    case Kind::timeout: return QStringLiteral("The update server did not answer in time.");
    case Kind::tlsFailure: return QStringLiteral("The update server's secure connection could not be trusted.");
    case Kind::responseTooLarge: return QStringLiteral("The update server sent more than expected.");
    case Kind::invalidURL: return QStringLiteral("The update address is not valid.");
    case Kind::cancelled: return QStringLiteral("The update check was cancelled.");
    case Kind::network: break;
    }
    return QStringLiteral("The update server could not be reached.");
}

} // namespace

SparkleUpdater &SparkleUpdater::shared()
{
    static SparkleUpdater *const updater =
        new SparkleUpdater(HostPlatform::AppProperties::main(), httpsFetch(), HostPlatform::UserDefaults::standard());
    return *updater;
}

SparkleUpdater::SparkleUpdater(const HostPlatform::AppProperties &properties, UpdateChecker::Fetch fetch,
                               HostPlatform::UserDefaults &defaults, QObject *parent)
    : AppContracts::AppUpdateInstaller(parent)
    , m_properties(properties)
    , m_fetch(std::move(fetch))
    , m_defaults(defaults)
{
}

SparkleUpdater::~SparkleUpdater() = default;

bool SparkleUpdater::isConfigured(const HostPlatform::AppProperties &properties)
{
    const std::optional<QString> feed = properties.string(u"SUFeedURL");
    const std::optional<QString> key = properties.string(u"SUPublicEDKey");
    return feed && feed->startsWith(u"https://") && key && !key->isEmpty();
}

bool SparkleUpdater::isConfigured()
{
    return isConfigured(HostPlatform::AppProperties::main());
}

void SparkleUpdater::start()
{
    if (!isConfigured(m_properties) || m_checker)
        return;
    UpdateChecker::Configuration configuration{QUrl(*m_properties.string(u"SUFeedURL"), QUrl::StrictMode),
                                               *m_properties.string(u"SUPublicEDKey"), m_properties.version()};
    m_checker = std::make_unique<UpdateChecker>(std::move(configuration), m_fetch, m_defaults);
    setChecksAutomatically(m_checker->automaticallyChecksForUpdates());
    setCanCheck(m_checker->canCheckForUpdates());
    setLastChecked(m_checker->lastUpdateCheckDate());
    // The backend's changes reach the mirrors on the next turn of the main loop.
    connect(m_checker.get(), &UpdateChecker::canCheckForUpdatesChanged, this, &SparkleUpdater::refresh,
            Qt::QueuedConnection);
    connect(m_checker.get(), &UpdateChecker::checkFinished, this, [this](const UpdateChecker::Outcome &outcome) {
        if (m_presenter && (outcome.userInitiated || outcome.kind == UpdateChecker::Outcome::Kind::updateAvailable))
            m_presenter(outcome);
    });
    m_checker->start();
}

void SparkleUpdater::checkNow()
{
    if (QWidget *window = QApplication::activeWindow())
        window->raise();
    if (m_checker)
        m_checker->checkForUpdates(true);
}

void SparkleUpdater::setChecksAutomatically(bool enabled)
{
    const bool changed = m_checksAutomatically != enabled;
    m_checksAutomatically = enabled;
    if (m_checker)
        m_checker->setAutomaticallyChecksForUpdates(enabled);
    if (changed)
        Q_EMIT checksAutomaticallyChanged();
}

void SparkleUpdater::refresh()
{
    if (!m_checker)
        return;
    setCanCheck(m_checker->canCheckForUpdates());
    setLastChecked(m_checker->lastUpdateCheckDate());
}

void SparkleUpdater::setCanCheck(bool value)
{
    if (m_canCheck == value)
        return;
    m_canCheck = value;
    Q_EMIT canCheckChanged();
}

void SparkleUpdater::setLastChecked(const QDateTime &value)
{
    if (m_lastChecked == value && m_lastChecked.isValid() == value.isValid())
        return;
    m_lastChecked = value;
    Q_EMIT lastCheckedChanged();
}

void SparkleUpdater::presentOutcome(const UpdateChecker::Outcome &outcome)
{
    using Kind = UpdateChecker::Outcome::Kind;
    auto *box = new QMessageBox(QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Software Update"));
    switch (outcome.kind) {
    case Kind::upToDate:
        box->setIcon(QMessageBox::Information);
        box->setText(QStringLiteral("You're up to date!"));
        box->setInformativeText(QStringLiteral("Quillbox %1 is currently the newest version available.")
                                    .arg(QApplication::applicationVersion()));
        box->addButton(QMessageBox::Ok);
        break;
    case Kind::failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(QStringLiteral("Quillbox couldn't check for updates."));
        box->setInformativeText(outcome.message);
        box->addButton(QMessageBox::Ok);
        break;
    case Kind::updateAvailable: {
        box->setIcon(QMessageBox::Information);
        box->setText(QStringLiteral("A new version of Quillbox is available."));
        box->setInformativeText(QStringLiteral("Quillbox %1 is available; you have %2. Its download's signature "
                                               "was verified. Install it the way you installed Quillbox.")
                                    .arg(outcome.item->displayVersion, QApplication::applicationVersion()));
        if (outcome.item->releaseNotes.isValid()) {
            QPushButton *notes = box->addButton(QStringLiteral("Release Notes"), QMessageBox::ActionRole);
            const QUrl link = outcome.item->releaseNotes;
            QObject::connect(notes, &QPushButton::clicked, box, [link] { QDesktopServices::openUrl(link); });
        }
        box->addButton(QMessageBox::Close);
        break;
    }
    }
    box->open();
}

UpdateChecker::Fetch SparkleUpdater::httpsFetch()
{
    return httpsFetch(std::make_shared<NetworkPlatform::NativeHTTPTransport>());
}

UpdateChecker::Fetch SparkleUpdater::httpsFetch(std::shared_ptr<const AppContracts::HTTPTransport> transport)
{
    return [transport](const QUrl &url, qint64 maxBytes) -> QFuture<UpdateChecker::FetchResult> {
        AppContracts::HTTPRequestDraft draft{QStringLiteral("GET"), url, {}, std::nullopt};
        AppContracts::HTTPRequestPolicy policy;
        policy.timeout = maxBytes > HostPlatform::UpdateFeed::maximumFeedBytes ? std::chrono::minutes(10)
                                                                               : std::chrono::milliseconds(30'000);
        policy.maxResponseBytes = maxBytes;
        policy.redirect = AppContracts::RedirectPolicy::sameOriginOnly(5);
        policy.allowedSchemes = {QStringLiteral("https")};
        return transport->execute(draft, policy).then([](const AppContracts::HTTPResult &result) -> UpdateChecker::FetchResult {
            if (!result)
                return std::unexpected(transportFailure(result.error()));
            if (result->statusCode != 200)
                return std::unexpected(QStringLiteral("The update server answered with status %1.").arg(result->statusCode));
            if (result->isTruncated)
                return std::unexpected(QStringLiteral("The update server sent more than expected."));
            return result->body;
        });
    };
}

} // namespace Quillbox
