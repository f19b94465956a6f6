// The JSONPath engine alone (QelJSONPath.matches: every match with its path) over a generated
// Terraform state of about 5 MB: 4,800 resources of four types, each with one to three
// instances (the second and third with an index_key) and nested attributes. The queries are
// those of a user of the JSON query tool: an indexed path inside a filter, two conditions,
// a slice with a step, every id at any depth, a pattern over every value. jq answers the
// first and the fourth over the same file in the same run.

#include "QelPeerTime.h"
#include "Engines/Query/QelJSONPath.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

using namespace DesktopWorkspace;

namespace {

const QString &stateText()
{
    static const QString text = [] {
        static const QStringList types = {u"aws_instance"_qs, u"aws_s3_bucket"_qs, u"aws_eip"_qs, u"aws_iam_role"_qs};
        QString out = u"{\"version\":4,\"terraform_version\":\"1.7.5\",\"serial\":12345678901234567890,\"resources\":["_qs;
        for (int i = 0; i < 4800; ++i) {
            if (i > 0)
                out += u',';
            out += u"{\"mode\":\"%1\",\"type\":\"%2\",\"name\":\"r%3\",\"provider\":\"provider[\\\"registry.terraform.io/hashicorp/aws\\\"]\",\"instances\":["_qs
                       .arg(i % 5 ? u"managed"_qs : u"data"_qs, types[i % 4])
                       .arg(i);
            for (int k = 0; k <= i % 3; ++k) {
                if (k > 0)
                    out += u',';
                out += u"{"_qs + (k > 0 ? u"\"index_key\":%1,"_qs.arg(k) : QString())
                     + u"\"schema_version\":1,\"attributes\":{\"id\":\"%1-%2\",\"arn\":\"arn:aws:service:eu-west-1:123456789012:%1/%2\","
                       "\"tags\":{\"env\":\"%3\",\"team\":\"t%4\"},\"cidr_blocks\":[\"10.%5.0.0/16\",\"10.%5.1.0/24\"],"
                       "\"ingress\":[{\"from_port\":443,\"to_port\":443,\"protocol\":\"tcp\",\"description\":\"https for resource %2\"},"
                       "{\"from_port\":22,\"to_port\":22,\"protocol\":\"tcp\",\"description\":\"ssh for resource %2\"}],"
                       "\"size\":%6,\"enabled\":%7,\"notes\":null}}"_qs.arg(types[i % 4])
                           .arg(i * 10 + k)
                           .arg(i % 7 ? u"prod"_qs : u"staging"_qs)
                           .arg(i % 13)
                           .arg(i % 250)
                           .arg((i * 37) % 1000)
                           .arg(i % 2 ? u"true"_qs : u"false"_qs);
            }
            out += u"],\"depends_on\":[\"aws_iam_role.r%1\"]}"_qs.arg(i / 2);
        }
        return out + u"]}"_qs;
    }();
    return text;
}

const QelJSON &state()
{
    static const QelJSON value = *QelJSON::parse(stateText());
    return value;
}

const QString &statePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(u"terraform.tfstate"_qs);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(stateText().toUtf8());
        return file;
    }();
    return path;
}

void query(benchmark::State &state, const QString &text, const QString &jq = {})
{
    qsizetype count = 0;
    for (auto _ : state) {
        const auto found = QelJSONPath::matches(text, ::state());
        if (!found)
            state.SkipWithError(qPrintable(found.error().message));
        count = found ? found->size() : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["MB"] = double(stateText().toUtf8().size()) / 1e6;
    state.counters["matches"] = double(count);
    if (!jq.isEmpty())
        state.counters["jq_ms"] = QelPeerTime::milliseconds(u"jq -c '"_qs + jq + u"' '"_qs + statePath() + u"' > /dev/null"_qs);
}

void BM_IndexedPathInFilter(benchmark::State &state)
{
    query(state, u"$.resources[?(@.instances[-1].index_key > 1)].name"_qs,
          u"[.resources[] | select((.instances[-1].index_key // null) as $k | $k != null and $k > 1) | .name]"_qs);
}
void BM_TwoConditions(benchmark::State &state)
{
    query(state, u"$.resources[?@.mode == 'managed' && @.type == 'aws_instance'].name"_qs);
}
void BM_SliceWithStep(benchmark::State &state)
{
    query(state, u"$.resources[1:4800:7].instances[*].attributes.id"_qs);
}
void BM_EveryId(benchmark::State &state)
{
    query(state, u"$..id"_qs, u"[.. | objects | .id? // empty]"_qs);
}
void BM_PatternOverEveryValue(benchmark::State &state)
{
    query(state, u"$..[?search(@, '^https')]"_qs);
}

} // namespace

BENCHMARK(BM_IndexedPathInFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoConditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliceWithStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EveryId)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatternOverEveryValue)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
