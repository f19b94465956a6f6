#pragma once

#include "Engines/Log/LogRecords.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace LogFeature {

// The summary column of a field name; the order is the display and sort order.
enum class LogSummaryColumn { time, level, method, message, status, duration, other };

// An entry's stack trace behind one pointer: few entries carry one, so a summary row
// gives it the room of a pointer, and shares it with the parsed entry and the row's copies.
class LogSharedStackTrace
{
public:
    LogSharedStackTrace() = default;
    LogSharedStackTrace(std::nullptr_t) {}
    LogSharedStackTrace(std::shared_ptr<const LogStackTrace> trace);

    explicit operator bool() const { return m_holder; }
    const LogStackTrace *get() const { return m_holder ? m_holder->trace.get() : nullptr; }
    const LogStackTrace &operator*() const { return *get(); }
    const LogStackTrace *operator->() const { return get(); }

    // By what the traces say.
    friend bool operator==(const LogSharedStackTrace &a, const LogSharedStackTrace &b);

private:
    struct Holder : QSharedData
    {
        std::shared_ptr<const LogStackTrace> trace;
    };
    QExplicitlySharedDataPointer<Holder> m_holder;
};

// One entry condensed into six fixed columns, with its fields in column order.
struct LogSummaryRow
{
    qint64 id = 0;
    QString time;
    QString level;
    QString method;
    QString message;
    QString status;
    QString duration;
    QList<LogField> extra;  // fields of no column, in the entry's order
    QList<LogField> fields; // all fields in column order
    QString raw;
    LogSharedStackTrace stackTrace;
    bool wasRepaired = false;

    // What a summary row holds: everything; everything but `extra`, which lists that
    // keep many rows take from the end of `fields` when they show it (see extraFields);
    // or its columns alone (id, the six column texts and wasRepaired; no fields, raw
    // text or stack trace) for lists that show no more.
    enum class Content { whole, withoutExtra, columns };

    // `extra`, or when it was left out the fields of no column, which end `fields`.
    QList<LogField> extraFields() const;

    static LogSummaryRow make(const LogRow &row);
    static QList<LogSummaryRow> rows(const QList<LogRow> &rows, Content content = Content::whole);
    // Condenses rows in pieces of consecutive rows on threads of their own, handing each
    // summary to take(piece, index, summary) on its piece's thread, in order within the
    // piece; there are condensingPieces(rows.size()) pieces.
    using Taker = std::function<void(qsizetype piece, qsizetype index, LogSummaryRow &&summary)>;
    static void condense(const QList<LogRow> &rows, Content content, const Taker &take);
    static qsizetype condensingPieces(qsizetype rowCount);

    static LogSummaryColumn column(QStringView name);
    static QString columnValue(LogSummaryColumn column, const LogRow &row);
    static QString displayValue(const QString &value, QStringView name);
    static QString timeValue(const LogRow &row);
    static QStringList sortedByColumn(const QStringList &names);
    static QList<LogField> orderedFields(const QList<LogField> &fields);
    // The level a word names, in any case, from the one table of level words: its
    // canonical spelling ("ERROR", "WARN", "INFO", else the word upper-cased) and its rank
    // (0 error, 1 warning, 2 info, 3 debug and below); none for any other word.
    struct Level
    {
        QString canonical;
        int rank = 3;
    };
    static std::optional<Level> levelOf(QStringView word);
    static int levelRank(QStringView level);

    friend bool operator==(const LogSummaryRow &, const LogSummaryRow &) = default;
};

// An entry's fields in column order, each name once (the first field of a repeated name).
QList<LogField> orderedLogFields(const QList<LogField> &fields);

} // namespace LogFeature
