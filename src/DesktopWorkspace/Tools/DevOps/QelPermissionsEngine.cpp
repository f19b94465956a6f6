#include "DesktopWorkspace/Tools/DevOps/QelPermissionsEngine.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <array>

namespace DesktopWorkspace::QelPermissionsEngine {

namespace {

constexpr int setuid = 04000;
constexpr int setgid = 02000;
constexpr int sticky = 01000;

struct SpecialLetter
{
    int position; // in the nine-character form
    int bit;
    QChar withExecute;
    QChar withoutExecute;
};

constexpr std::array<SpecialLetter, 3> specialLetters{{
    {2, setuid, u's', u'S'},
    {5, setgid, u's', u'S'},
    {8, sticky, u't', u'T'},
}};

struct SpecialName
{
    int bit;
    const char16_t *name;
};

constexpr std::array<SpecialName, 3> specialBitNames{{
    {setuid, u"setuid"},
    {setgid, u"setgid"},
    {sticky, u"sticky"},
}};

constexpr std::array<QChar, 3> letters{u'r', u'w', u'x'};

struct FileType
{
    QChar letter;
    int bits;
};

// The letters ls writes first and the st_mode type bits they stand for; a regular file has
// none here, so that "-" and a mode given in digits are the same mode.
constexpr std::array<FileType, 7> fileTypes{{
    {u'd', directoryType},
    {u'l', symlinkType},
    {u'c', 0020000},
    {u'b', 0060000},
    {u'p', 0010000},
    {u's', 0140000},
    {u'D', 0150000}, // a door
}};

QString safer(int mode)
{
    return (mode & 0111) ? QStringLiteral("755") : QStringLiteral("644");
}

// The bits one of chmod's "who" letters reaches: its class's permissions and the special bit
// that goes with it.
int whoBits(QChar who)
{
    switch (who.unicode()) {
    case u'u':
        return setuid | 0700;
    case u'g':
        return setgid | 0070;
    case u'o':
        return sticky | 0007;
    default:
        return 07777;
    }
}

// One permission letter after an operator, as chmod reads it; 0 for none of them.
int permissionBits(QChar letter)
{
    switch (letter.unicode()) {
    case u'r':
        return 0444;
    case u'w':
        return 0222;
    case u'x':
        return 0111;
    case u's':
        return setuid | setgid;
    case u't':
        return sticky;
    default:
        return 0;
    }
}

// The class bits of `source` (0700, 0070 or 0007) in `mode`, copied to all three classes, as
// "g=u" reads the owner's bits.
int copiedBits(int mode, int source)
{
    const int bits = mode & source;
    int value = 0;
    if (bits & 0444)
        value |= 0444;
    if (bits & 0222)
        value |= 0222;
    if (bits & 0111)
        value |= 0111;
    return value;
}

Verdict directoryVerdict(int mode)
{
    const QString groupNote = (mode & setgid) ? QStringLiteral(" New files in it take its group (setgid).") : QString();
    if ((mode & (sticky | 02)) == (sticky | 02))
        return {false, QStringLiteral("Anyone can add files here, but only a file\u2019s owner can remove or rename it "
                                      "(sticky, as on /tmp).")};
    if (mode & 02)
        return {true, QStringLiteral("Anyone can add, remove or rename files in it. Use 755 instead, or 1777 for a "
                                     "shared folder like /tmp.")};
    if (mode & 020) {
        // A group's shared folder keeps its group on new files: group write is what it is for.
        if (mode & setgid)
            return {false, QStringLiteral("Group members can add, remove or rename files in it.") + groupNote};
        return {true, QStringLiteral("Group members can add, remove or rename files in it. Use 755 unless they "
                                     "need to.")};
    }
    QString text;
    switch (mode & 0777) {
    case 0:
        text = QStringLiteral("Nobody but root can use it.");
        break;
    case 0700:
        text = QStringLiteral("Only the owner can list it, enter it or add files.");
        break;
    default: {
        // Adding or removing a file takes write and search (x) on the directory.
        const QString owner = (mode & 0300) == 0300 ? QStringLiteral("Owner can add files.")
                                                    : QStringLiteral("Owner can\u2019t add files.");
        const QString others = (mode & 05) == 05 ? QStringLiteral("Everyone can list and enter it.")
                               : (mode & 04)     ? QStringLiteral("Everyone can list it but not enter it.")
                               : (mode & 01)     ? QStringLiteral("Others can enter it but not list it.")
                                                 : QStringLiteral("Others have no access.");
        text = owner + u' ' + others;
        break;
    }
    }
    return {false, text + groupNote};
}

} // namespace

namespace {
Verdict fileVerdict(int mode);
} // namespace

std::expected<int, ParseError> parseOctal(QStringView text)
{
    QStringView rest = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    if (rest.startsWith(u"chmod "))
        rest = HostPlatform::Text::trimmedSpacesAndTabs(rest.mid(6));
    if (rest.startsWith(u"0o"))
        rest = rest.mid(2);
    static const HostPlatform::Regex digits(u"^[0-7]{3,4}$");
    if (!digits.matchesWhole(rest))
        return std::unexpected(ParseError::octal);
    int mode = 0;
    for (QChar digit : rest)
        mode = mode * 8 + (digit.unicode() - u'0');
    return mode;
}

std::expected<int, ParseError> parseSymbolic(QStringView text)
{
    // Counted as user-perceived characters: a letter with a combining mark is one wrong letter.
    // Every letter that can match is one unit, so a longer text is wrong without splitting a
    // pasted megabyte into its characters.
    QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    // A line of `ls -l` ("-rwxr-xr-x 1 ann staff 0 Dec 28 10:00 run.sh"): the mode is its first
    // word, which may end in the mark of an ACL (+), a security context (.) or attributes (@),
    // and so may that word copied alone.
    const qsizetype blank = trimmed.indexOf(u' ');
    QStringView word = blank < 0 ? trimmed : trimmed.first(blank);
    if (word.size() == 11 && QStringView(u"+.@").contains(word.back()))
        word.chop(1);
    if (blank < 0 || word.size() == 10)
        trimmed = word;
    if (trimmed.size() > 10)
        return std::unexpected(ParseError::symbolic);
    QStringList characters = HostPlatform::Text::graphemes(trimmed);
    int mode = 0;
    if (characters.size() == 10) {
        // The file type ls writes first: regular, directory, link, character or block device,
        // pipe, socket, door.
        const QString &type = characters.first();
        const auto found = std::find_if(fileTypes.begin(), fileTypes.end(),
                                        [&](const FileType &t) { return type == t.letter; });
        if (found != fileTypes.end())
            mode = found->bits;
        else if (type != u"-")
            return std::unexpected(ParseError::symbolic);
        characters.removeFirst();
    }
    if (characters.size() != 9)
        return std::unexpected(ParseError::symbolic);
    for (int i = 0; i < 9; ++i) {
        const QString &character = characters[i];
        const int permission = 1 << (8 - i);
        if (character == letters[i % 3]) {
            mode |= permission;
            continue;
        }
        if (character == u"-")
            continue;
        const auto special = std::find_if(specialLetters.begin(), specialLetters.end(),
                                          [i](const SpecialLetter &letter) { return letter.position == i; });
        if (special != specialLetters.end() && character == special->withExecute) {
            mode |= special->bit | permission;
            continue;
        }
        if (special != specialLetters.end() && character == special->withoutExecute) {
            mode |= special->bit;
            continue;
        }
        return std::unexpected(ParseError::symbolic);
    }
    return mode;
}

std::expected<int, ParseError> applyClauses(QStringView clauses, int mode, int umask)
{
    // As GNU chmod reads and applies them: comma-separated clauses of "who" letters and one or
    // more operators, each followed by permission letters or by one class to copy.
    const bool directory = (mode & fileTypeMask) == directoryType;
    int bits = mode & 07777;
    if (clauses.isEmpty())
        return std::unexpected(ParseError::clauses);
    for (QStringView clause : clauses.split(u',')) {
        qsizetype at = 0;
        int affected = 0;
        while (at < clause.size() && QStringView(u"ugoa").contains(clause[at]))
            affected |= whoBits(clause[at++]);
        if (at == clause.size())
            return std::unexpected(ParseError::clauses);
        while (at < clause.size()) {
            const QChar op = clause[at++];
            if (!QStringView(u"+-=").contains(op))
                return std::unexpected(ParseError::clauses);
            int value = 0;
            bool searchable = false; // X: execute only for a directory or a file something may run
            if (at < clause.size() && QStringView(u"ugo").contains(clause[at])) {
                value = copiedBits(bits, whoBits(clause[at++]) & 0777);
            } else {
                for (; at < clause.size() && QStringView(u"rwxXst").contains(clause[at]); ++at) {
                    if (clause[at] == u'X')
                        searchable = true;
                    else
                        value |= permissionBits(clause[at]);
                }
            }
            const int mentioned = affected ? affected & value : value;
            if (searchable && ((bits & 0111) || directory))
                value |= 0111;
            // A directory keeps its setuid and setgid bits unless the clause names them.
            const int kept = (directory ? setuid | setgid : 0) & ~mentioned;
            value &= (affected ? affected : ~umask) & ~kept;
            if (op == u'=') {
                const int preserved = (affected ? ~affected : 0) | kept;
                bits = (bits & preserved) | value;
            } else if (op == u'+') {
                bits |= value;
            } else {
                bits &= ~value;
            }
            bits &= 07777;
        }
    }
    return (mode & fileTypeMask) | bits;
}

std::expected<int, ParseError> parseClauses(QStringView text)
{
    QStringView rest = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    if (rest.startsWith(u"chmod "))
        rest = HostPlatform::Text::trimmedSpacesAndTabs(rest.mid(6));
    return applyClauses(rest, 0);
}

QString inputText(int mode)
{
    return (mode & fileTypeMask) ? symbolic(mode) : octal(mode);
}

QString symbolic(int mode)
{
    QString nine(9, u'-');
    for (int i = 0; i < 9; ++i) {
        if (mode & (1 << (8 - i)))
            nine[i] = letters[i % 3];
    }
    for (const SpecialLetter &special : specialLetters) {
        if (mode & special.bit)
            nine[special.position] = nine[special.position] == u'x' ? special.withExecute : special.withoutExecute;
    }
    const auto type = std::find_if(fileTypes.begin(), fileTypes.end(),
                                   [mode](const FileType &t) { return (mode & fileTypeMask) == t.bits; });
    return (type == fileTypes.end() ? QChar(u'-') : type->letter) + nine;
}

QString octal(int mode)
{
    return QStringLiteral("%1").arg(mode & 07777, 3, 8, QChar(u'0'));
}

int bit(int row, int column)
{
    return 1 << (8 - (3 * row + column));
}

std::optional<QString> specialNames(int mode)
{
    QStringList names;
    for (const SpecialName &special : specialBitNames) {
        if (mode & special.bit)
            names << QString::fromUtf16(special.name);
    }
    if (names.isEmpty())
        return std::nullopt;
    return names.join(QStringLiteral(", "));
}

Verdict verdicts(int mode)
{
    if ((mode & fileTypeMask) == symlinkType)
        return {false, QStringLiteral("A symbolic link\u2019s own permissions aren\u2019t used on Linux: what may be done "
                                      "through it is up to the file it points to.")};
    if ((mode & fileTypeMask) == directoryType)
        return directoryVerdict(mode);
    const Verdict verdict = fileVerdict(mode);
    // A program that runs with its group's privileges says so, though it warns no more than
    // the rest of its mode does.
    if (!verdict.warns && (mode & setgid) && (mode & 010))
        return {false, verdict.text + QStringLiteral(" Runs with its group\u2019s privileges (setgid).")};
    return verdict;
}

namespace {

Verdict fileVerdict(int mode)
{
    // World-writable with the sticky bit is the shared-directory mode of /tmp: by design.
    if ((mode & (setuid | setgid | sticky | 02)) == (sticky | 02))
        return {false, QStringLiteral("Anyone can add files here, but only a file\u2019s owner can remove or rename it "
                                      "(sticky, as on /tmp).")};
    if (mode & 02)
        return {true, QStringLiteral("Anyone can change this file. Use %1 instead.").arg(safer(mode))};
    if (mode & setuid)
        return {true, QStringLiteral("Runs with its owner\u2019s privileges (setuid). Keep it to trusted programs.")};
    if (mode & 020)
        return {true, QStringLiteral("Group members can change this file. Use %1 unless they need to.").arg(safer(mode))};
    switch (mode & 0777) {
    case 0:
        return {false, QStringLiteral("Nobody but root can use it.")};
    case 0400:
    case 0600:
        return {false, QStringLiteral("Good for private keys and .env files.")};
    case 0444:
        return {false, QStringLiteral("Read-only for everyone.")};
    case 0644:
        return {false, QStringLiteral("Owner can change it. Everyone can read it.")};
    case 0700:
        return {false, QStringLiteral("Only the owner can read, change or run it.")};
    case 0755:
        return {false, QStringLiteral("Owner can change it. Everyone can run it.")};
    default:
        break;
    }
    const QString owner = (mode & 0200) ? QStringLiteral("Owner can change it.") : QStringLiteral("Owner can\u2019t change it.");
    const QString others = !(mode & 04)  ? QStringLiteral("Others have no access.")
                           : (mode & 01) ? QStringLiteral("Everyone can run it.")
                                         : QStringLiteral("Everyone can read it.");
    return {false, owner + u' ' + others};
}

} // namespace

QString rows(int mode)
{
    const QString digits = octal(mode);
    QStringList lines{QStringLiteral("Octal\t") + digits, QStringLiteral("Symbolic\t") + symbolic(mode),
                      QStringLiteral("Command\tchmod %1 <file>").arg(digits)};
    if (const auto names = specialNames(mode))
        lines << QStringLiteral("Special bits\t") + *names;
    lines << verdicts(mode).text;
    return lines.join(u'\n');
}

} // namespace DesktopWorkspace::QelPermissionsEngine
