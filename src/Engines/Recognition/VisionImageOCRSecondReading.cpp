/*
 * Decides whether a first reading deserves another pass and which text wins. The transcript is
 * requested only for a doubtful reading; it is repaired, then repaired across records, and
 * compared with the first text by parse quality. Whenever a step gives nothing better, the first
 * text and its notes come back unchanged.
 */
#include "Engines/Recognition/VisionImageOCRPaths.h"

#include "Engines/Paste/OCRRepair.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Recognition/VisionImageOCRLayout.h"

#include <QDateTime>

#include <algorithm>

namespace WorkspaceFeature::VisionImageOCR {

namespace {

// A format that does not parse, a doubt of the repair, or plain text with JSON in it.
bool isDoubtful(const QString &text, const QList<OCRNote> &notes)
{
    const std::optional<PasteReport> report =
        PasteAnalyzer::analyze(text, std::nullopt, SQLDialect::automatic, QDateTime::currentDateTime());
    const QString label = report ? report->label : QStringLiteral("Text");
    if (label.endsWith(u"invalid"))
        return true;
    if (std::ranges::any_of(notes, [](const OCRNote &note) { return note.kind == OCRNote::Kind::uncertain; }))
        return true;
    // A score below zero counts as doubtful too: one stray space and no key gives -4.
    return label == u"Text" && jsonLikeness(text) != 0;
}

} // namespace

SecondReading secondReading(OCRPipeline::Recognizer &recognizer, const Recognition &first,
                            const OCRPipeline::CancelProbe &cancelled)
{
    SecondReading kept{first.text, first.notes};
    if (first.isTable || !isDoubtful(first.text, first.notes))
        return kept;
    const std::optional<QString> transcript = recognizer.transcript(first.image, cancelled);
    if (!transcript)
        return kept;

    // Taken from the raw transcript, before the repair below can change its quotes.
    const QSet<QString> unclosed = OCRRepair::unclosedQuoteValues(*transcript);
    QList<OCRNote> notes;
    const QString repaired = OCRRepair::repair(*transcript, notes);
    OCRRepair::AcrossRecords across = OCRRepair::repairAcrossRecords(repaired, unclosed, {});
    notes += across.notes;
    // Equal quality keeps the first reading; the second must be strictly better.
    if (!(OCRRepair::parseQuality(first.text) < OCRRepair::parseQuality(across.text)) || across.text == first.text)
        return kept;
    return {carryIndentation(first.text, across.text), notes};
}

} // namespace WorkspaceFeature::VisionImageOCR
