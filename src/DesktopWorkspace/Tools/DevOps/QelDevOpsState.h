#pragma once

#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelLatestWork.h"
#include "HostPlatform/Text.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

namespace DesktopWorkspace {

// The visible choices of the dev-ops screens (which view, row or filter), kept in memory for
// the run so that a choice survives leaving a tool and coming back. Never saved. Setting a
// value equal to the stored one notifies nobody. Main thread only.
class QelDevOpsViewState : public QObject
{
    Q_OBJECT

public:
    static QelDevOpsViewState &shared();

    int composeView() const { return m_composeView; }
    int kubeView() const { return m_kubeView; }
    std::optional<int> kubeCheck() const { return m_kubeCheck; }
    int envMode() const { return m_envMode; }
    int envLayout() const { return m_envLayout; }
    std::optional<int> envProblem() const { return m_envProblem; }
    int patchView() const { return m_patchView; }
    int patchFile() const { return m_patchFile; }
    bool stackAllFrames() const { return m_stackAllFrames; }
    QString logQuery() const { return m_logQuery; }
    QSet<QString> logHidden() const { return m_logHidden; }
    std::optional<int> logSelected() const { return m_logSelected; }
    int stampView() const { return m_stampView; }
    int stampZone() const { return m_stampZone; }
    int stampFormat() const { return m_stampFormat; }
    bool stampCompact() const { return m_stampCompact; }

    void setComposeView(int value) { assign(m_composeView, value, &QelDevOpsViewState::composeViewChanged); }
    void setKubeView(int value) { assign(m_kubeView, value, &QelDevOpsViewState::kubeViewChanged); }
    void setKubeCheck(std::optional<int> value) { assign(m_kubeCheck, value, &QelDevOpsViewState::kubeCheckChanged); }
    void setEnvMode(int value) { assign(m_envMode, value, &QelDevOpsViewState::envModeChanged); }
    void setEnvLayout(int value) { assign(m_envLayout, value, &QelDevOpsViewState::envLayoutChanged); }
    void setEnvProblem(std::optional<int> value) { assign(m_envProblem, value, &QelDevOpsViewState::envProblemChanged); }
    void setPatchView(int value) { assign(m_patchView, value, &QelDevOpsViewState::patchViewChanged); }
    void setPatchFile(int value) { assign(m_patchFile, value, &QelDevOpsViewState::patchFileChanged); }
    void setStackAllFrames(bool value) { assign(m_stackAllFrames, value, &QelDevOpsViewState::stackAllFramesChanged); }
    void setLogQuery(const QString &value) { assign(m_logQuery, value, &QelDevOpsViewState::logQueryChanged); }
    void setLogHidden(const QSet<QString> &value) { assign(m_logHidden, value, &QelDevOpsViewState::logHiddenChanged); }
    void setLogSelected(std::optional<int> value) { assign(m_logSelected, value, &QelDevOpsViewState::logSelectedChanged); }
    void setStampView(int value) { assign(m_stampView, value, &QelDevOpsViewState::stampViewChanged); }
    void setStampZone(int value) { assign(m_stampZone, value, &QelDevOpsViewState::stampZoneChanged); }
    void setStampFormat(int value) { assign(m_stampFormat, value, &QelDevOpsViewState::stampFormatChanged); }
    void setStampCompact(bool value) { assign(m_stampCompact, value, &QelDevOpsViewState::stampCompactChanged); }

Q_SIGNALS:
    void composeViewChanged();
    void kubeViewChanged();
    void kubeCheckChanged();
    void envModeChanged();
    void envLayoutChanged();
    void envProblemChanged();
    void patchViewChanged();
    void patchFileChanged();
    void stackAllFramesChanged();
    void logQueryChanged();
    void logHiddenChanged();
    void logSelectedChanged();
    void stampViewChanged();
    void stampZoneChanged();
    void stampFormatChanged();
    void stampCompactChanged();

private:
    QelDevOpsViewState() = default;

    template<typename T, typename U>
    void assign(T &field, U &&value, void (QelDevOpsViewState::*changed)())
    {
        if (field == value)
            return;
        field = std::forward<U>(value);
        Q_EMIT(this->*changed)();
    }

    int m_composeView = 0;
    int m_kubeView = 0;
    std::optional<int> m_kubeCheck;
    int m_envMode = 0;
    int m_envLayout = 0;
    std::optional<int> m_envProblem;
    int m_patchView = 0;
    int m_patchFile = 0;
    bool m_stackAllFrames = false;
    QString m_logQuery;
    QSet<QString> m_logHidden;
    std::optional<int> m_logSelected;
    int m_stampView = 0;
    int m_stampZone = 0;
    int m_stampFormat = 0;
    bool m_stampCompact = false;
};

// Why a checker gave no report: a headline, its explanation, the status line's text and the
// line of the input it points at.
struct QelDevOpsProblem
{
    QString title;
    QString detail;
    QString status;
    std::optional<int> line; // from 1
    std::optional<QString> inlineFact; // shown beside the status

    friend bool operator==(const QelDevOpsProblem &, const QelDevOpsProblem &) = default;
};

// A screen's report for the newest input, worked out off the main thread: the last published
// output stays until the next one lands, and a newer key stops the computation before it.
// `output` is published before `input`. Main thread only; `compute` runs on a worker.
//
// The shell builds a screen afresh each time its tool is opened; a screen whose reports take
// long to work out keeps the last one in a `Memo` of its own that outlives it, so that coming
// back to the tool shows that report at once instead of working it out again.
template<typename Key, typename Value>
class QelDevOpsResult
{
public:
    using Compute = std::function<Value(const Key &)>;
    using Memo = std::optional<std::pair<Key, Value>>;

    explicit QelDevOpsResult(Compute compute, Memo *memo = nullptr)
        : m_compute(std::move(compute))
        , m_memo(memo)
    {
        QObject::connect(&m_work, &QelLatestWorkBase::valueChanged, &m_work, [this] { publish(); });
        if (m_memo && *m_memo) {
            m_output = (*m_memo)->second;
            m_input = (*m_memo)->first;
        }
    }

    const std::optional<Value> &output() const { return m_output; }
    const std::optional<Key> &input() const { return m_input; }
    bool isWorking() const { return m_work.isWorking(); }
    // Emits valueChanged once a computation is published.
    QelLatestWorkBase *notifier() { return &m_work; }

    void update(const Key &key)
    {
        if (m_input == key)
            return;
        // A long text shows no output but its own (shownOutput): the one kept for the text
        // before is not shown again, and is freed now rather than once the new one lands.
        if constexpr (std::is_same_v<Key, QString>) {
            if (m_output && QelLargeTextPreview::isLarge(key)) {
                qelReleaseOnPool(std::exchange(m_output, std::nullopt));
                m_input.reset();
                if (m_memo)
                    qelReleaseOnPool(std::exchange(*m_memo, std::nullopt));
            }
        }
        m_work.submit(true, [compute = m_compute, key]() -> Published { return Published{{key, compute(key)}}; });
    }
    // The screen's task for the current key ended: nothing computed for it is published.
    void cancel() { m_work.cancel(); }

private:
    using Published = std::optional<std::pair<Key, Value>>;

    void publish()
    {
        if (!m_work.value())
            return;
        // A replaced report may hold every line of a large input: it is freed on the pool.
        qelReleaseOnPool(std::exchange(m_output, m_work.value()->second));
        m_input = m_work.value()->first;
        if (m_memo)
            qelReleaseOnPool(std::exchange(*m_memo, *m_work.value()));
    }

    Compute m_compute;
    Memo *m_memo;
    QelLatestWork<Published> m_work;
    std::optional<Value> m_output;
    std::optional<Key> m_input;
};

// The output a screen shows for its draft: none while the draft is blank, whatever the cache
// holds, and none until the first result for this screen is published. A long draft shows
// none until its own result lands: reading it takes long enough that what an older text gave
// would stand for it, a failure included, and the screen shows it is busy instead.
template<typename Value>
const Value *shownOutput(const QelDevOpsResult<QString, Value> &result, const QString &draft)
{
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(draft).isEmpty() || !result.output())
        return nullptr;
    if (QelLargeTextPreview::isLarge(draft) && result.input() != draft)
        return nullptr;
    return &*result.output();
}

} // namespace DesktopWorkspace
