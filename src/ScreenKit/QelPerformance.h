#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <utility>

namespace DesktopWorkspace {

// Identifies the intervals and events that belong together in a trace, such as every
// "Input to publication" interval of one latest-work runner and the "First layout" events
// of the pane it feeds. 0 is the invalid identifier.
struct QelSignpostID
{
    quint64 value = 0;

    bool isValid() const { return value != 0; }
    static constexpr QelSignpostID invalid() { return {}; }
    friend constexpr bool operator==(QelSignpostID, QelSignpostID) = default;
};

// An open interval: its name and identifier, and whether it was ended. Copies share the
// ended mark, so ending any copy ends them all.
class QelSignpostIntervalState
{
public:
    QelSignpostIntervalState() = default;

    QString name() const { return m_name; }
    QelSignpostID signpostID() const { return m_id; }
    bool isEnded() const { return !m_ended || m_ended->load(std::memory_order_acquire); }

private:
    friend class QelPipelineSignposter;
    QelSignpostIntervalState(QString name, QelSignpostID id)
        : m_name(std::move(name))
        , m_id(id)
        , m_ended(std::make_shared<std::atomic_bool>(false))
    {
    }
    // True when this call ended the interval, false when it had been ended before.
    bool markEnded() { return m_ended && !m_ended->exchange(true, std::memory_order_acq_rel); }

    QString m_name;
    QelSignpostID m_id;
    std::shared_ptr<std::atomic_bool> m_ended;
};

// The workspace's document-pipeline signposter: subsystem "app.pelmor.quillbox", category
// "Document pipeline". Records go to the host's signpost logging category (off unless the
// rule "quillbox.signpost.debug=true" is set) and to the record signals, which cost nothing
// while no one listens. Usable from any thread; the signals are emitted on the caller's.
class QelPipelineSignposter : public QObject
{
    Q_OBJECT

public:
    static QelPipelineSignposter &shared();

    static constexpr const char *subsystem = "app.pelmor.quillbox";
    static constexpr const char *category = "Document pipeline";
    static constexpr const char *alreadyEndedMessage = "[Error] Interval already ended";

    QelSignpostID makeSignpostID() const;

    // `name` is a constant of the pipeline ("Publish", "Paste detect", ...).
    QelSignpostIntervalState beginInterval(const char *name, QelSignpostID id, const QString &message = {});
    // Ends the interval; the message is the already-ended error when it had been ended.
    void endInterval(QelSignpostIntervalState &state);
    void emitEvent(const char *name, QelSignpostID id, const QString &message = {});

    // Whether anything records: the log category is on or a record signal is connected.
    bool isEnabled() const;

Q_SIGNALS:
    void intervalBegan(const QString &name, quint64 id, const QString &message);
    void intervalEnded(const QString &name, quint64 id, const QString &message);
    void eventEmitted(const QString &name, quint64 id, const QString &message);

private:
    QelPipelineSignposter() = default;
};

// Ends `state`'s interval of the pipeline signposter ("[Error] Interval already ended" as its
// message when it had been ended before). `name` must be the name it began with.
void endSignpostInterval(const char *name, QelSignpostIntervalState &state);

// Runs `body` on the calling thread inside an interval named `name` on a fresh signpost ID,
// ending it also when the body throws; returns the body's result.
template<typename Body>
decltype(auto) withSignpostInterval(const char *name, Body &&body)
{
    QelPipelineSignposter &signposter = QelPipelineSignposter::shared();
    struct Closer
    {
        const char *name;
        QelSignpostIntervalState state;
        ~Closer() { endSignpostInterval(name, state); }
    } closer{name, signposter.beginInterval(name, signposter.makeSignpostID())};
    return std::forward<Body>(body)();
}

} // namespace DesktopWorkspace
