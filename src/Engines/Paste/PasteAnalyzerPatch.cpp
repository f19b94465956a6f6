#include "Engines/Paste/PasteAnalyzer.h"

#include "HostPlatform/Regex.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

// The old and new line counts of a hunk header "@@ -a,b +c,d @@", a count without its
// ",b" being 1; none for another line.
std::optional<std::pair<qsizetype, qsizetype>> hunkSize(QStringView line)
{
    static const HostPlatform::Regex header(u"^@@ -\\d+(?:,(\\d+))? \\+\\d+(?:,(\\d+))? @@");
    const auto match = header.firstMatch(line);
    if (!match)
        return std::nullopt;
    const auto count = [&](int group) {
        const QStringView digits = match->captured(line, group);
        return digits.isEmpty() ? qsizetype(1) : digits.toLongLong();
    };
    return std::pair(count(1), count(2));
}

} // namespace

PasteReport patchReport(const QString &text)
{
    QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    qsizetype gitFiles = 0;  // "diff --git" headers, also of files without hunks (renames, binaries)
    qsizetype files = 0;     // "+++" headers
    qsizetype added = 0;
    qsizetype removed = 0;
    // The lines of the hunk still to come, as its header counts them: a hunk ends by count,
    // so a removed line that reads "--- x" or a mail signature "-- " after it is never taken
    // for something else.
    qsizetype oldLeft = 0;
    qsizetype newLeft = 0;
    QList<PasteLine> shown;
    shown.reserve(lines.size());
    for (const QStringView line : lines) {
        PasteTone tone = PasteTone::dim;
        if (oldLeft > 0 || newLeft > 0) {
            if (line.startsWith(u'+')) {
                ++added;
                --newLeft;
                tone = PasteTone::ok;
            } else if (line.startsWith(u'-')) {
                ++removed;
                --oldLeft;
                tone = PasteTone::bad;
            } else if (!line.startsWith(u'\\')) {
                // Context, or an empty line where the copy dropped the context's space.
                --oldLeft;
                --newLeft;
                tone = PasteTone::fg;
            }
        } else if (const auto size = hunkSize(line)) {
            std::tie(oldLeft, newLeft) = *size;
            tone = PasteTone::key;
        } else if (line.startsWith(u"+++ ")) {
            ++files;
            tone = PasteTone::info;
        } else if (line.startsWith(u"diff --git ")) {
            ++gitFiles;
            tone = PasteTone::info;
        } else if (line.startsWith(u"--- ")) {
            tone = PasteTone::info;
        }
        shown.append(PasteLine{line.toString(), tone});
    }
    files = std::max({files, gitFiles, qsizetype(1)});
    PasteReport report;
    report.label = u"Git patch"_s;
    report.tone = PasteTone::info;
    report.summary = u"%1 %2 · +%3 −%4"_s.arg(files).arg(files == 1 ? u"file"_s : u"files"_s).arg(added).arg(removed);
    report.sections.append(PasteSection{u"Patch"_s, PasteSection::Lines{std::move(shown), false}, text, false, std::nullopt});
    return report;
}

} // namespace WorkspaceFeature::PasteAnalyzer
