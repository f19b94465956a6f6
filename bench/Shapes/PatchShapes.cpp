/*
 * Writes git diffs of a requested size, either many small files or one file in one long hunk. Both
 * generators build on the same file header and random source lines, and both keep the line counts
 * in each @@ header equal to the lines that follow, as a patch reader relies on them.
 */
#include "QelShapes.h"

#include <QRandomGenerator>

namespace QuillboxShapes {

namespace {

QByteArray sourceLine(QRandomGenerator &random, int file, int line)
{
    static const char *calls[] = {"update", "render", "flush", "retry", "close", "open", "parse", "emit"};
    return "    result_" + QByteArray::number(line) + " = " + calls[random.bounded(8)] + "(file_"
        + QByteArray::number(file) + ", " + QByteArray::number(random.bounded(1000)) + ");";
}

QByteArray fileHeader(int file)
{
    // Fifty files share a module directory: file 120 is src/module_2/file_120.c.
    const QByteArray path = "src/module_" + QByteArray::number(file / 50) + "/file_" + QByteArray::number(file) + ".c";
    return "diff --git a/" + path + " b/" + path + "\nindex 3f2a1b4..9c8d7e6 100644\n--- a/" + path + "\n+++ b/"
        + path + '\n';
}

// A git diff of many files, each with two hunks of three lines of context around a change.
QByteArray manyFiles(qsizetype bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray text;
    text.reserve(bytes + 4096);
    for (int file = 0; text.size() < bytes; ++file) {
        text += fileHeader(file);
        for (int hunk = 0; hunk < 2; ++hunk) {
            const int start = 10 + hunk * 40;
            // The old side has six context lines and one removed, 7; the new side six and two
            // added, 8. Hunk 0 has already added one net line, so hunk 1 starts at 50 in the old
            // file and 51 in the new.
            text += "@@ -" + QByteArray::number(start) + ",7 +" + QByteArray::number(start + hunk) + ",8 @@ int step_"
                + QByteArray::number(hunk) + "(void)\n";
            for (int line = 0; line < 3; ++line)
                text += ' ' + sourceLine(random, file, start + line) + '\n';
            text += '-' + sourceLine(random, file, start + 3) + '\n';
            text += '+' + sourceLine(random, file, start + 3) + '\n';
            text += '+' + sourceLine(random, file, start + 4) + '\n';
            for (int line = 4; line < 7; ++line)
                text += ' ' + sourceLine(random, file, start + line) + '\n';
        }
    }
    return text;
}

// One file whose one hunk replaces most of it: context, removed and added lines in runs.
QByteArray hugeHunk(qsizetype bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    // Built before the header, whose counts are known only once every line is drawn.
    QByteArray body;
    body.reserve(bytes + 4096);
    int oldLines = 0;
    int newLines = 0;
    for (int line = 1; body.size() < bytes; ++line) {
        const int roll = random.bounded(10);
        const char mark = roll < 4 ? ' ' : roll < 7 ? '-' : '+';
        body += mark + sourceLine(random, 0, line) + '\n';
        // A context line counts on both sides, a removed one only in the old and an added one only
        // in the new.
        oldLines += mark != '+';
        newLines += mark != '-';
    }
    return fileHeader(0) + "@@ -1," + QByteArray::number(oldLines) + " +1," + QByteArray::number(newLines)
        + " @@\n" + body;
}

Shape patchShape(const char *name, const char *description, QByteArray (*generate)(qsizetype, quint32))
{
    return Shape{QStringLiteral("patch"), QString::fromLatin1(name), QString::fromLatin1(description), generate};
}

} // namespace

QList<Shape> patchShapes()
{
    return {
        patchShape("many-files", "a git diff of thousands of files, two small hunks each", manyFiles),
        patchShape("huge-hunk", "a git diff of one file in one hunk of hundreds of thousands of lines", hugeHunk),
    };
}

} // namespace QuillboxShapes
