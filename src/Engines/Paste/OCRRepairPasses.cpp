#include "Engines/Paste/OCRRepair.h"

#include "HostPlatform/Regex.h"

namespace WorkspaceFeature::OCRRepair {

// The order matters: later patterns see straight quotes and Latin letters only, a line's
// first character is examined once its line number is gone, and records are completed
// one line at a time once each stands on a line of its own.
QString repair(const QString &input, QList<OCRNote> &notes)
{
    static const HostPlatform::Regex doubleQuotes(u"[\u201C\u201D\u201E\u201F\u2033]");
    static const HostPlatform::Regex singleQuotes(u"[\u2018\u2019\u201A\u201B\u2032]");
    static const HostPlatform::Regex twoRecords(u"\\}[ \\t]+\\{\"");

    QString text = singleQuotes.replaceAll(doubleQuotes.replaceAll(input, u"\""), u"'");
    text = mapLines(text, [](QStringView line) { return replaceLookalikes(line); });
    text = fixNumberedLines(text);
    text = fixKeyValueLines(text);
    text = mapLines(text, [](QStringView line) { return fixRecordBrackets(line); });
    text = fixRecordLines(text);
    if (auto cropped = cropToRecords(text))
        text = std::move(*cropped);
    if (auto rejoined = rejoinBrokenRecords(text))
        text = fixRecordLines(*rejoined);
    text = twoRecords.replaceAll(text, u"}\n{\"");
    if (auto completed = completeRecords(text, notes))
        text = std::move(*completed);
    if (auto document = repairJSONDocument(text))
        return *document;
    return text;
}

} // namespace WorkspaceFeature::OCRRepair
