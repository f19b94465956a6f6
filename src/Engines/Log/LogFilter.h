#pragma once

#include "Engines/Log/LogSummaryRow.h"

#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace WorkspaceFeature {

// An optional sign and one or more ASCII digits, nothing else, within 64 bits; none for
// any other text. Nothing is trimmed.
std::optional<qint64> wholeDecimalInteger(QStringView text);

// "1xx" to "5xx" for a status text that is a whole decimal number from 100 to 599 once
// spaces and tabs around it are trimmed; none for anything else.
std::optional<QString> httpStatusClass(QStringView status);

// The value of the first field named like a service ("service", "app", "logger", ...), in
// that order of names; empty when the entry names none.
QString serviceName(const LogFeature::LogSummaryRow &row);

// The one rule by which every log view of the card narrows a log's entries.
struct LogFilter
{
    QSet<QString> statuses; // status classes to keep; empty keeps every status
    QSet<QString> levels;   // level names to keep; empty keeps every level
    bool hasStackTrace = false;
    std::optional<QString> service; // set keeps only entries of exactly that service

    bool isActive() const;
    bool matches(const LogFeature::LogSummaryRow &row) const;
    // The entries that match, in order; the list itself while the filter is not active.
    QList<LogFeature::LogSummaryRow> filtered(const QList<LogFeature::LogSummaryRow> &rows) const;

    friend bool operator==(const LogFilter &, const LogFilter &) = default;
};

size_t qHash(const LogFilter &filter, size_t seed = 0);

// The classes of every entry of one list, worked out once, so the chips' counts and any
// filter over the list take no string work per entry; a service restriction alone still
// reads each entry's fields. Its answers equal LogFilter::matches over the same list.
class LogClassification
{
public:
    static constexpr std::array<QStringView, 5> statusClasses{u"1xx", u"2xx", u"3xx", u"4xx", u"5xx"};
    static constexpr std::array<QStringView, 4> levelNames{u"Error", u"Warn", u"Info", u"Debug"};

    class Piece;

    LogClassification() = default;
    explicit LogClassification(const QList<LogFeature::LogSummaryRow> &rows);
    // The classification of a list whose consecutive pieces were classified as their
    // entries were made, the pieces in list order.
    explicit LogClassification(std::vector<Piece> pieces);

    qsizetype size() const { return m_classes.size(); }
    // Entries per status class and level name, in the orders above.
    const std::array<qsizetype, 5> &statusCounts() const { return m_statusCounts; }
    const std::array<qsizetype, 4> &levelCounts() const { return m_levelCounts; }
    qsizetype traceCount() const { return m_traceCount; }
    // Which of the column texts some entry of the list fills, found in the same pass, so a
    // table of the list need not read every entry again for its columns.
    struct Filled
    {
        bool time = false;
        bool level = false;
        bool method = false;
        bool status = false;
        bool duration = false;

        friend bool operator==(const Filled &, const Filled &) = default;
    };
    const Filled &filled() const { return m_filled; }

    // `rows` is the list the classification was made from.
    qsizetype matchCount(const QList<LogFeature::LogSummaryRow> &rows, const LogFilter &filter) const;
    // For a filter that is not active, every index: one list shared by this classification's
    // copies, which therefore must not ask for it on two threads at once.
    QList<qsizetype> matchingIndices(const QList<LogFeature::LogSummaryRow> &rows, const LogFilter &filter) const;
    // Each entry's service as an index into `names`, by first appearance in the list.
    struct Services
    {
        QList<qint32> ids;
        QHash<QString, qint32> names;
    };
    // Reads every entry's service, in pieces at once; safe on any thread.
    static Services servicesOf(const QList<LogFeature::LogSummaryRow> &rows);
    // Takes the services of this list found elsewhere (on another thread), for this
    // classification and every copy of it, unless a filter already found them here.
    void adoptServices(Services services) const;
    bool hasServices() const { return m_services->ids.size() == m_classes.size(); }

    // The classes alone: the counts and services follow from them and the list.
    friend bool operator==(const LogClassification &a, const LogClassification &b) { return a.m_classes == b.m_classes; }

private:
    // One byte per entry: bits 0-2 the status class (0 none, 1 to 5), bits 3-5 the level
    // (0 none, 1 to 4), bit 6 a stack trace. A filter becomes a table of the codes it keeps.
    using Code = quint8;
    using CodeCounts = std::array<qsizetype, 128>;
    // Entries a thread of its own is worth: long lists are classified in pieces at once.
    static constexpr qsizetype rowsPerPiece = 20'000;
    // What a filter keeps of each part of a code (index 0 of a part is none); a code is
    // kept when its status, its level and its trace bit all are.
    struct Keeps
    {
        std::array<bool, 8> statuses{};
        std::array<bool, 8> levels{};
        bool traceless = false; // entries without a stack trace
        std::array<bool, 128> codes{};
    };
    static Keeps keepsOf(const LogFilter &filter);
    qsizetype keptCount(const Keeps &keeps) const; // from the codes' counts

    template<typename Visit>
    void visitMatches(const QList<LogFeature::LogSummaryRow> &rows, const LogFilter &filter, Visit visit) const;

    // Each entry's service as an index into m_serviceNames, worked out the first time a
    // filter names a service.
    const QList<qint32> &serviceIds(const QList<LogFeature::LogSummaryRow> &rows) const;

    QList<Code> m_classes;
    // Shared by copies, so a list classified once finds its services once.
    std::shared_ptr<Services> m_services = std::make_shared<Services>();
    // Every index of the list, what a filter that is not active keeps: made the first time
    // one asks and shared by copies, so clearing a filter makes no list of a log's length.
    std::shared_ptr<QList<qsizetype>> m_everyIndex = std::make_shared<QList<qsizetype>>();
    CodeCounts m_codeCounts{}; // entries per code: counts need no pass over the list
    std::array<qsizetype, 5> m_statusCounts{};
    std::array<qsizetype, 4> m_levelCounts{};
    qsizetype m_traceCount = 0;
    Filled m_filled;
};

// The classes of consecutive entries of a list, taken one by one on one thread, while
// each entry is at hand: where a list is made in pieces, its entries need no second pass.
class LogClassification::Piece
{
public:
    Piece() = default;
    // Room for `entries` entries is made at once.
    explicit Piece(qsizetype entries) { m_codes.reserve(entries); }

    void add(const LogFeature::LogSummaryRow &row);

private:
    friend class LogClassification;

    // The index (or -1) each level text read so far stands for. Logs repeat a handful of
    // level words: the first few are found again by comparing, any later by hash.
    struct Seen
    {
        std::vector<std::pair<QString, qint8>> first;
        QHash<QString, qint8> later;
    };
    template<typename Read>
    static qint8 indexOf(Seen &seen, const QString &text, const Read &read);

    QList<Code> m_codes;
    CodeCounts m_counts{};
    Filled m_filled;
    Seen m_levels;
};

} // namespace WorkspaceFeature
