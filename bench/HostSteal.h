#pragma once

// How much of the machine's processor time the host took from this guest (the steal column
// of /proc/stat) while a stretch of work ran, in percent of all processors' time. A guest
// whose host runs other work sees its parallel work slow down with it; a benchmark shows this
// beside its figures so a slow run can be told from a slow program. None where the system
// does not count it.

#include <QFile>
#include <QList>

#include <optional>

namespace QuillboxBench {

class HostSteal
{
public:
    HostSteal()
        : m_start(read())
    {
    }

    std::optional<double> percent() const
    {
        const std::optional<Times> end = read();
        if (!m_start || !end || end->total <= m_start->total)
            return std::nullopt;
        return 100.0 * double(end->steal - m_start->steal) / double(end->total - m_start->total);
    }

private:
    struct Times
    {
        qint64 total = 0;
        qint64 steal = 0;
    };

    static std::optional<Times> read()
    {
        QFile file(QStringLiteral("/proc/stat"));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.size() < 9 || fields[0] != "cpu")
            return std::nullopt;
        Times times;
        for (qsizetype i = 1; i < fields.size(); ++i)
            times.total += fields[i].toLongLong();
        times.steal = fields[8].toLongLong();
        return times;
    }

    std::optional<Times> m_start;
};

} // namespace QuillboxBench
