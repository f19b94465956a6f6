// The secret finder and its redaction on any text, under a time budget per input: findings
// are ordered, never overlap, never empty and numbered in order; the redacted text is the text
// with exactly those ranges replaced; a scan that needs more than the budget is a hang.

#include "Engines/Secrets/QelSecretFinder.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using Finder = QelSecretFinder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Linear scanners take well under a second for what a fuzzer feeds them.
    const Finder::Scan scan = Finder::find(text, Finder::Clock::now() + std::chrono::seconds(2));
    if (!scan.complete)
        std::abort();
    qsizetype end = 0;
    for (qsizetype i = 0; i < scan.findings.size(); ++i) {
        const Finder::Finding &f = scan.findings[i];
        if (f.id != i || f.length < 1 || f.start < end || f.start + f.length > text.size()
            || f.value != QStringView(text).sliced(f.start, f.length))
            std::abort();
        end = f.start + f.length;
    }
    for (int style = -1; style <= 3; ++style) {
        QString expected;
        qsizetype from = 0;
        for (const Finder::Finding &f : scan.findings) {
            expected += QStringView(text).sliced(from, f.start - from);
            expected += Finder::replacement(f, style);
            from = f.start + f.length;
        }
        expected += QStringView(text).sliced(from);
        if (Finder::redact(text, scan.findings, style) != expected)
            std::abort();
    }
    (void)Finder::outputText(text, 0, {});
    return 0;
}
