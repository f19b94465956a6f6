/*
 * Turns a unified diff into rows and checks each hunk's line counts against its header.
 * PatchReader goes through the text once, and whether a hunk is open decides how a line is read.
 * Closing a hunk reports any mismatch, so each path that ends an unfinished hunk goes through
 * closeHunk. The rows and issues are then moved into the output.
 */
#include "DesktopWorkspace/Tools/Workbench/QelDevOpsInspectors.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

namespace DesktopWorkspace {

namespace {

struct Hunk
{
    QString header;
    qint64 expectedOld = 1;
    qint64 expectedNew = 1;
    qint64 seenOld = 0;
    qint64 seenNew = 0;

    bool isComplete() const { return seenOld == expectedOld && seenNew == expectedNew; }
};

// A count left out of the header means one line: "@@ -3 +3,2 @@" expects 1 old and 2 new.
qint64 hunkCount(const HostPlatform::RegexMatch &match, QStringView piece, int group)
{
    if (!match.hasGroup(group))
        return 1;
    return HostPlatform::Text::readDecimalInteger(match.captured(piece, group)).value_or(0);
}

class PatchReader
{
public:
    QList<QStringList> rows;
    QStringList issues;
    int hunks = 0;

    void read(QStringView text)
    {
        static const HostPlatform::Regex hunkHeader(u"^@@ -(\\d+)(?:,(\\d+))? \\+(\\d+)(?:,(\\d+))? @@");
        for (QStringView piece : HostPlatform::Text::splitAtEachNewline(text)) {
            // Inside an unfinished hunk, "--- x" is a removed line whose text is "-- x". Only once
            // the counts are met can it start the next file, so this test comes first.
            if (m_hunk && m_hunk->isComplete() && piece.startsWith(u"--- ")) {
                m_hunk.reset();
                fileHeader(piece);
            } else if (piece.startsWith(u"diff --git ")) {
                closeHunk();
                fileHeader(piece);
            } else if (!m_hunk && (piece.startsWith(u"--- ") || piece.startsWith(u"+++ "))) {
                fileHeader(piece);
            } else if (const auto match = hunkHeader.firstMatch(piece)) {
                // Closes the previous hunk before m_hunk is overwritten, or its mismatch would be
                // lost.
                closeHunk();
                ++hunks;
                m_hunk = Hunk{piece.toString(), hunkCount(*match, piece, 2), hunkCount(*match, piece, 4)};
                rows.append({QStringLiteral("hunk"), m_file, piece.toString()});
            } else if (m_hunk) {
                hunkLine(piece);
            }
        }
        // No header follows the last hunk, so it is closed here.
        closeHunk();
    }

private:
    void fileHeader(QStringView piece)
    {
        // The path is kept as the patch writes it, and the hunk rows that follow carry it.
        if (piece.startsWith(u"+++ "))
            m_file = piece.sliced(4).toString();
        rows.append({QStringLiteral("file"), m_file, piece.toString()});
    }

    // Needs an open hunk. Empty lines and the no-newline marker count for neither side, and
    // returning on empty input also protects the slice and index below.
    void hunkLine(QStringView piece)
    {
        if (piece.isEmpty() || piece.startsWith(u"\\ No newline"))
            return;
        const QString content = piece.sliced(1).toString();
        switch (piece[0].unicode()) {
        case u'+':
            ++m_hunk->seenNew;
            rows.append({QStringLiteral("+"), m_file, content});
            return;
        case u'-':
            ++m_hunk->seenOld;
            rows.append({QStringLiteral("\u2212"), m_file, content});
            return;
        case u' ':
            // A context line exists in both versions, so it counts on both sides.
            ++m_hunk->seenOld;
            ++m_hunk->seenNew;
            rows.append({QStringLiteral(" "), m_file, content});
            return;
        default:
            issues.append(QStringLiteral("Unexpected line inside a hunk."));
        }
    }

    // Does nothing when no hunk is open. A hunk headed 3/4 with one context line missing reports
    // "saw 2/3".
    void closeHunk()
    {
        if (m_hunk && !m_hunk->isComplete())
            issues.append(m_file + QLatin1Char(' ') + m_hunk->header
                          + QStringLiteral(": expected %1/%2 old/new lines; saw %3/%4.")
                                .arg(m_hunk->expectedOld)
                                .arg(m_hunk->expectedNew)
                                .arg(m_hunk->seenOld)
                                .arg(m_hunk->seenNew));
        m_hunk.reset();
    }

    QString m_file;
    std::optional<Hunk> m_hunk;
};

} // namespace

QelWorkbenchResult inspectGitPatch(const QString &text)
{
    PatchReader reader;
    reader.read(text);
    if (reader.hunks == 0)
        return std::unexpected(
            QelWorkbenchError{QStringLiteral("No unified diff hunks found. Binary and combined patches are not rendered.")});
    QelWorkbenchOutput output;
    output.text = text;
    // The issue count and error flag are read before the list is moved and the closing note added.
    output.status = QStringLiteral("%1 hunks · %2 issues").arg(reader.hunks).arg(reader.issues.size());
    output.isError = !reader.issues.isEmpty();
    output.columns = {QStringLiteral("Change"), QStringLiteral("File"), QStringLiteral("Content")};
    output.rows = std::move(reader.rows);
    output.notes = std::move(reader.issues);
    output.notes.append(QStringLiteral("Patch preview only; nothing is applied to disk."));
    return output;
}

} // namespace DesktopWorkspace
