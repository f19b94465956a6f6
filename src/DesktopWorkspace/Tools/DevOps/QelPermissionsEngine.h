#pragma once

#include <QString>
#include <QStringView>

#include <expected>
#include <optional>

// Unix file modes between the forms a developer types or reads: chmod's octal digits, a
// listing's rwx text and the mode bits, with the special bits, one verdict on the mode and a
// summary. Only the low 12 bits carry meaning. Pure; any thread.
namespace DesktopWorkspace::QelPermissionsEngine {

enum class ParseError { octal, symbolic };

struct Verdict
{
    bool warns = false;
    QString text;

    friend bool operator==(const Verdict &, const Verdict &) = default;
};

// "755", "4755", "0o755", "chmod 755".
std::expected<int, ParseError> parseOctal(QStringView text);
// "rwxr-xr-x", the same after a listing's file-type letter, or a whole `ls -l` line.
std::expected<int, ParseError> parseSymbolic(QStringView text);
// Always ten characters with a leading "-".
QString symbolic(int mode);
// At least three digits; four with a special bit.
QString octal(int mode);
// The permission bit of a grid cell: row 0 owner, 1 group, 2 others; column read, write, execute.
int bit(int row, int column);
// "setuid, setgid, sticky" as set; none without a special bit.
std::optional<QString> specialNames(int mode);
Verdict verdicts(int mode);
// The summary lines: octal, symbolic, command, special bits when set, and the verdict.
QString rows(int mode);

} // namespace DesktopWorkspace::QelPermissionsEngine
