// The CIDR calculator runs on every keystroke: one evaluation of the costliest inputs (an
// IPv6 /0 doubles its digit array 64 times; a /0 IPv4 split stops at its 256-row limit), and
// the family switch, which evaluates twice.

#include "Engines/Network/QelCIDRCalculator.h"

#include <benchmark/benchmark.h>

using namespace DesktopWorkspace;
namespace CIDR = QelCIDRCalculator;

namespace {

void BM_CIDR_EvaluateIPv6All(benchmark::State &state)
{
    const QString text = QStringLiteral("::/0");
    for (auto _ : state)
        benchmark::DoNotOptimize(CIDR::evaluate(text));
}
BENCHMARK(BM_CIDR_EvaluateIPv6All)->Unit(benchmark::kMicrosecond);

void BM_CIDR_EvaluateIPv6Host(benchmark::State &state)
{
    const QString text = QStringLiteral("2001:db8:85a3::8a2e:370:7334/65");
    for (auto _ : state)
        benchmark::DoNotOptimize(CIDR::evaluate(text));
}
BENCHMARK(BM_CIDR_EvaluateIPv6Host)->Unit(benchmark::kMicrosecond);

void BM_CIDR_EvaluateIPv4(benchmark::State &state)
{
    const QString text = QStringLiteral("10.0.4.17/20");
    for (auto _ : state)
        benchmark::DoNotOptimize(CIDR::evaluate(text));
}
BENCHMARK(BM_CIDR_EvaluateIPv4)->Unit(benchmark::kMicrosecond);

void BM_CIDR_Split256Rows(benchmark::State &state)
{
    const CIDR::Result result = CIDR::evaluate(QStringLiteral("0.0.0.0/0"));
    const auto &block = std::get<CIDR::Block>(result);
    for (auto _ : state)
        benchmark::DoNotOptimize(CIDR::subnets(block, 24, 256));
}
BENCHMARK(BM_CIDR_Split256Rows)->Unit(benchmark::kMicrosecond);

void BM_CIDR_SwitchFamily(benchmark::State &state)
{
    const QString text = QStringLiteral("::ffff:192.168.1.10/120");
    for (auto _ : state)
        benchmark::DoNotOptimize(CIDR::switchFamily(text, false));
}
BENCHMARK(BM_CIDR_SwitchFamily)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
