/*
 * Feeds arbitrary text to the paste analyzer, with or without a forced kind, and aborts when the
 * outcome breaks its rules: a report exists exactly when the trimmed text is not empty, and it has
 * a label and sections.
 */
#include "Engines/Paste/PasteAnalyzer.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

// The first byte picks a forced kind (or none); the rest is the paste.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // Zero means no forced kind. With N kinds, a byte of N picks the last one, at index N - 1, and
    // a byte of N + 1 wraps round to 0.
    const size_t pick = data[0] % (PasteKinds::allCases.size() + 1);
    const std::optional<PasteKind> kind =
        pick == 0 ? std::nullopt : std::optional<PasteKind>(PasteKinds::allCases[pick - 1]);
    static const QDateTime now = QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);

    const auto report = PasteAnalyzer::analyze(text, kind, SQLDialect::automatic, now);
    const bool blank = PasteAnalyzer::trimmed(text).isEmpty();
    if (blank != !report.has_value())
        std::abort();
    if (!report)
        return 0;
    if (report->label.isEmpty() || report->sections.isEmpty())
        std::abort();
    if (kind && !report->label.startsWith(PasteKinds::title(*kind))
        && !(*kind == PasteKind::json && report->label == QLatin1String("OpenAPI")))
        std::abort();
    for (const PasteSection &section : report->sections)
        (void)section.resolvedCopyText();
    (void)report->headlineHighlight();
    return 0;
}
