#include "DesktopWorkspace/Tools/DevOps/QelPermissionsEngine.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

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

QString safer(int mode)
{
    return (mode & 0111) ? QStringLiteral("755") : QStringLiteral("644");
}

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
    // word, which may end in the mark of an ACL (+), a security context (.) or attributes (@).
    if (const qsizetype blank = trimmed.indexOf(u' '); blank >= 10 && blank <= 11) {
        QStringView word = trimmed.first(blank);
        if (blank == 11 && QStringView(u"+.@").contains(word.back()))
            word.chop(1);
        if (word.size() == 10)
            trimmed = word;
    }
    if (trimmed.size() > 10)
        return std::unexpected(ParseError::symbolic);
    QStringList characters = HostPlatform::Text::graphemes(trimmed);
    if (characters.size() == 10) {
        // The file type ls writes first: regular, directory, link, character or block device,
        // pipe, socket, door.
        if (characters.first().size() != 1 || !QStringView(u"-dlcbpsD").contains(characters.first().front()))
            return std::unexpected(ParseError::symbolic);
        characters.removeFirst();
    }
    if (characters.size() != 9)
        return std::unexpected(ParseError::symbolic);
    int mode = 0;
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
    return u'-' + nine;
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
