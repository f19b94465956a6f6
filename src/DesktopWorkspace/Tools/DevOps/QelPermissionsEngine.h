#pragma once

#include <QString>
#include <QStringView>

#include <expected>
#include <optional>

// Unix file modes between the forms a developer types or reads: chmod's octal digits and
// symbolic clauses, a listing's rwx text and the mode bits, with the special bits, one verdict
// on the mode and a summary. A mode is laid out as stat's st_mode: the low 12 bits are the
// permissions and special bits, the bits of `fileTypeMask` the file type a listing names
// (none for a regular file or one whose type nobody gave). Pure; any thread.
namespace DesktopWorkspace::QelPermissionsEngine {

enum class ParseError { octal, symbolic, clauses };

inline constexpr int fileTypeMask = 0170000;
inline constexpr int directoryType = 0040000;
inline constexpr int symlinkType = 0120000;

struct Verdict
{
    bool warns = false;
    QString text;

    friend bool operator==(const Verdict &, const Verdict &) = default;
};

// "755", "4755", "0o755", "chmod 755".
std::expected<int, ParseError> parseOctal(QStringView text);
// "rwxr-xr-x", the same after a listing's file-type letter and before its ACL mark, or a
// whole `ls -l` line; the type letter gives the mode's file type.
std::expected<int, ParseError> parseSymbolic(QStringView text);
// chmod's symbolic clauses ("u+rwx,g-w,o=", "a+X", "g=u", "+t") applied to `mode` as GNU
// chmod applies them to a file of that mode; a clause without u, g, o or a leaves the bits
// of `umask` alone, as chmod does.
std::expected<int, ParseError> applyClauses(QStringView clauses, int mode, int umask = 0);
// Clauses as typed, with or without a leading "chmod ", applied to a file of mode 000.
std::expected<int, ParseError> parseClauses(QStringView text);
// The mode's file type letter first ("d", "l", "-"), then nine characters.
QString symbolic(int mode);
// How the tool keeps a mode as its input: the octal digits, or the symbolic text when the
// mode has a file type, which digits would lose.
QString inputText(int mode);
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
