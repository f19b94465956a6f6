// The secret finder and its redaction on any text, under a time budget per input: findings
// are ordered, never overlap, never empty and numbered in order; the redacted text is the text
// with exactly those ranges replaced (a bracketed placeholder that is a whole plain YAML value in
// quotes); a scan that needs more than the budget is a hang.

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
    // Each range becomes its replacement, a bracketed one perhaps in quotes (a plain YAML value).
    for (int style = -1; style <= 3; ++style) {
        const QString redacted = Finder::redact(text, scan.findings, style);
        const QStringView out(redacted);
        qsizetype from = 0, at = 0;
        for (const Finder::Finding &f : scan.findings) {
            const QStringView between = QStringView(text).sliced(from, f.start - from);
            if (!out.sliced(at).startsWith(between))
                std::abort();
            at += between.size();
            const QString replacement = Finder::replacement(f, style);
            const QString quoted = u'"' + replacement + u'"';
            if (out.sliced(at).startsWith(quoted) && replacement.startsWith(u'['))
                at += quoted.size();
            else if (out.sliced(at).startsWith(replacement))
                at += replacement.size();
            else
                std::abort();
            from = f.start + f.length;
        }
        if (out.sliced(at) != QStringView(text).sliced(from))
            std::abort();
    }
    (void)Finder::outputText(text, 0, {});
    return 0;
}
