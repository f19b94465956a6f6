// The SQL screen's whole path on about 5 MB of mixed SQL (selects with joins and CTEs, inserts,
// updates, DDL, comments and strings): the text tools' layout with the dialect's keyword casing,
// the syntax check, the statement count and the output's tints, beside the npm `sql-formatter`
// command line (the project's node_modules, as `make test` installs it) on the same file in the
// same run. Reported as ours_ms, peer_ms and ratio (peer time / our time; above 1 means faster
// than the peer); MB_per_s is the input over our time.

#include "DesktopWorkspace/Tools/Formatter/QelFormatterSyntax.h"
#include "DesktopWorkspace/Tools/SQL/QelSQLFormatter.h"

#include "QelPeerTime.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

using namespace DesktopWorkspace;
using Clock = std::chrono::steady_clock;

namespace {

QString mixedSQL(qsizetype units)
{
    QString out;
    for (int i = 0; out.size() < units; ++i) {
        const QString n = QString::number(i);
        out += u"-- batch "_qs + n + u"\nwith recent as (select customer_id, max(created_at) as last_seen from orders "
               u"where created_at > now() - interval '30 days' group by customer_id)\nselect c.id, c.name, r.last_seen, "
               u"coalesce(sum(o.total), 0) as spent from customers c left join recent r on r.customer_id = c.id "
               u"inner join orders o on o.customer_id = c.id where c.email like '%@example.com' and c.id in (select "
               u"customer_id from vip) group by c.id, c.name, r.last_seen having count(*) > "_qs
            + n + u" order by spent desc limit 50;\ninsert into audit (id, note, payload) values ("_qs + n
            + u", 'it''s done; really', '{\"k\": 1}'::jsonb) on conflict (id) do nothing returning id;\n"
              u"update accounts set balance = balance - 10, \"updated at\" = now() where id = "_qs
            + n + u" and balance >= 10;\n/* ddl */ create table if not exists t"_qs + n
            + u" (id bigserial primary key, name text not null default 'x', ref int references customers(id));\n"_qs;
    }
    return out;
}

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// The project's sql-formatter command line (SQL_FORMATTER names another copy), or none when
// node_modules lacks it.
QString peerCommand(const QString &path)
{
    const QString cli = qEnvironmentVariable("SQL_FORMATTER", QStringLiteral(QUILLBOX_SOURCE_DIR "/node_modules/.bin/sql-formatter"));
    if (!QFileInfo::exists(cli))
        return {};
    return u"'"_qs + cli + u"' -l postgresql '"_qs + path + u"' > '"_qs + path + u".out'"_qs;
}

// What the page computes for one input: nothing of it is thrown away.
qsizetype wholePath(const QString &sql, int dialect)
{
    const QString formatted = QelSQLFormatter::format(sql, dialect, 0, 0, false);
    const auto issue = QelSQLFormatter::syntaxIssue(sql, dialect);
    const int statements = QelSQLFormatter::statementCount(sql, dialect);
    const QList<QelCodeLine> lines = QelFormatterSyntax::codeLines(formatted, QelFormatterSyntax::Language::sql);
    return formatted.size() + lines.size() + statements + (issue ? 1 : 0);
}

void BM_SQLScreenBesideSqlFormatter(benchmark::State &state)
{
    const QString sql = mixedSQL(5'000'000);
    const QString path = scratch().filePath(QStringLiteral("mixed.sql"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(sql.toUtf8());
    file.close();
    const QString peer = peerCommand(path);
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(wholePath(sql, 0));
        ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.PauseTiming();
        theirs.push_back(peer.isEmpty() ? -1 : QelPeerTime::milliseconds(peer));
        state.ResumeTiming();
    }
    std::ranges::sort(ours);
    std::ranges::sort(theirs);
    const double our = ours[ours.size() / 2];
    const double their = theirs[theirs.size() / 2];
    state.counters["input_MB"] = double(file.size()) / 1e6;
    state.counters["ours_ms"] = our;
    state.counters["peer_ms"] = their;
    state.counters["ratio"] = their > 0 ? their / our : 0;
    state.counters["MB_per_s"] = double(file.size()) / 1e3 / our;
}

// The check and counts alone on 20 MB: what the page runs beside the model's formatting.
void BM_SQLCheckOn20MB(benchmark::State &state)
{
    const QString sql = mixedSQL(20'000'000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(QelSQLFormatter::syntaxIssue(sql, 3));
        benchmark::DoNotOptimize(QelSQLFormatter::statementCount(sql, 3));
    }
    state.SetBytesProcessed(state.iterations() * sql.size() * 2);
}

} // namespace

BENCHMARK(BM_SQLScreenBesideSqlFormatter)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SQLCheckOn20MB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

BENCHMARK_MAIN();
