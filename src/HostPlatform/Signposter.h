#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QString>

namespace HostPlatform {

// Where intervals are recorded: off by default, enabled for a run with the logging
// rule "quillbox.signpost.debug=true". Nothing is written to a file.
Q_DECLARE_LOGGING_CATEGORY(signpostCategory)

// Performance intervals of the application's one signposter, such as "Document
// pipeline" or "Paste detect". An interval costs next to nothing while the category
// is off.
class Signposter
{
public:
    class Interval
    {
    public:
        Interval() = default;
        Interval(Interval &&other) noexcept;
        Interval &operator=(Interval &&other) noexcept;
        ~Interval() { end(); }

        // Ends the interval now rather than at the end of its scope.
        void end();

    private:
        friend class Signposter;
        Interval(QString name, quint64 id);

        QString m_name;
        quint64 m_id = 0; // 0: nothing to end
        QElapsedTimer m_timer;
    };

    static const Signposter &shared();

    QString subsystem() const { return m_subsystem; }

    [[nodiscard]] Interval beginInterval(const QString &name) const;
    void emitEvent(const QString &name) const;

private:
    explicit Signposter(QString subsystem);
    QString m_subsystem;
};

} // namespace HostPlatform
