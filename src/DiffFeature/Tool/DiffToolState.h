#pragma once

#include "DiffFeature/Tool/DiffResult.h"
#include "DiffFeature/Tool/DisplayMode.h"
#include "HostPlatform/Cancellation.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace DiffFeature {

// The diff screen's options and its latest comparison. A comparison runs on a pool thread
// under its own cancellation token; only the newest request ever publishes, and a request
// that is cancelled or outdated never shows as an error. Main thread only.
class DiffToolState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DiffFeature::DisplayMode displayMode READ displayMode WRITE setDisplayMode NOTIFY displayModeChanged)
    Q_PROPERTY(bool wrapsLines READ wrapsLines WRITE setWrapsLines NOTIFY wrapsLinesChanged)
    Q_PROPERTY(bool isComparing READ isComparing NOTIFY isComparingChanged)

public:
    using Sources = std::pair<QString, QString>; // A, B

    explicit DiffToolState(QObject *parent = nullptr);
    ~DiffToolState() override;

    // The last completed comparison with its view lists; null when there is none.
    const DiffResult *result() const { return m_result.get(); }
    std::shared_ptr<const DiffResult> sharedResult() const { return m_result; }
    const TextDiffSnapshot *snapshot() const { return m_result ? &m_result->snapshot : nullptr; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    DisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(DisplayMode mode);
    bool isComparing() const { return m_isComparing; }
    bool wrapsLines() const { return m_wrapsLines; }
    void setWrapsLines(bool wraps);
    // The texts of the comparison that is running, shown or failed.
    const std::optional<Sources> &sources() const { return m_sources; }
    qint64 revision() const { return m_revision; }

    // Starts comparing A with B and returns at once; two empty texts only reset.
    void compare(const QString &left, const QString &right);
    // Cancels a running comparison and clears the result, the error and the sources.
    void reset();

Q_SIGNALS:
    void snapshotChanged();
    void errorMessageChanged();
    void displayModeChanged(DiffFeature::DisplayMode mode);
    void isComparingChanged(bool comparing);
    void wrapsLinesChanged(bool wraps);
    void sourcesChanged();

private:
    struct Outcome;
    void publish(const Outcome &outcome);
    void setErrorMessage(std::optional<QString> message);
    void setComparing(bool comparing);

    std::shared_ptr<const DiffResult> m_result;
    std::optional<QString> m_errorMessage;
    DisplayMode m_displayMode = DisplayMode::split;
    bool m_isComparing = false;
    bool m_wrapsLines = false;
    std::optional<Sources> m_sources;
    // The publisher's and the worker's stop flags; set exactly while comparing.
    std::optional<HostPlatform::CancellationToken> m_task;
    std::optional<HostPlatform::CancellationToken> m_worker;
    qint64 m_revision = 0;
};

} // namespace DiffFeature
