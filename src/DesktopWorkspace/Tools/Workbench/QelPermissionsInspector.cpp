/*
 * Turns a permission text into one integer of mode bits, then prints that integer as octal,
 * symbolic letters and a chmod command. inspectPermissions reads through readPermissions, which
 * tries the permissions engine first and falls back on the local octal and symbolic readers. All
 * rows come from the same integer, so the printed forms agree whatever form was typed.
 */
#include "DesktopWorkspace/Tools/Workbench/QelDevOpsInspectors.h"

#include "DesktopWorkspace/Tools/DevOps/QelPermissionsEngine.h"

#include "HostPlatform/Text.h"

namespace DesktopWorkspace {

namespace {

constexpr int setuid = 04000;
constexpr int setgid = 02000;
constexpr int sticky = 01000;

QelWorkbenchError invalid(const char *message)
{
    return QelWorkbenchError{QString::fromLatin1(message)};
}

std::expected<int, QelWorkbenchError> readSymbolic(QStringView text)
{
    // Ten characters are taken as an ls-style mode with a leading file type, which is dropped:
    // drwxr-xr-x is read as rwxr-xr-x.
    if (text.size() == 10)
        text = text.sliced(1);
    if (text.size() != 9)
        return std::unexpected(invalid("Use octal 755 / 4755 or symbolic rwxr-xr-x."));
    static constexpr char16_t letters[] = u"rwx";
    int value = 0;
    for (int position = 0; position < 9; ++position) {
        const char16_t c = text[position].unicode();
        // Position 0 is the owner's read bit, 1 << 8 or 0400; position 8 is execute for others, 1
        // << 0.
        const int bit = 1 << (8 - position);
        if (c == letters[position % 3]) {
            value |= bit;
            continue;
        }
        if (c == u'-')
            continue;
        const bool isExecute = position % 3 == 2;
        if (!isExecute || (c != u's' && c != u'S' && c != u't' && c != u'T'))
            return std::unexpected(invalid("Invalid symbolic permission character."));
        const bool isStickyLetter = c == u't' || c == u'T';
        // s and S are accepted at positions 2 and 5, t and T at position 8, so both rwtr-xr-x and
        // rwxr-xr-s are refused.
        if (isStickyLetter != (position == 8))
            return std::unexpected(invalid("Invalid special permission position."));
        value |= position == 2 ? setuid : position == 5 ? setgid : sticky;
        // Lower case means the special bit together with execute, so rwsr-xr-x gives 04755. Upper
        // case leaves execute off, so rwSr--r-- gives 04644.
        if (c == u's' || c == u't')
            value |= bit;
    }
    return value;
}

std::expected<int, QelWorkbenchError> readPermissions(QStringView input)
{
    // The forms the permissions tool reads, read by its engine; the readers below only say
    // what is wrong with a text it refuses.
    for (const auto read : {&QelPermissionsEngine::parseOctal, &QelPermissionsEngine::parseSymbolic,
                            &QelPermissionsEngine::parseClauses}) {
        if (const auto mode = read(input))
            return *mode & 07777;
    }
    const QString text = HostPlatform::Text::trimmedWhitespaceAndNewlines(input).toString().remove(QStringLiteral("chmod "));
    const bool octal = (text.size() == 3 || text.size() == 4)
                       && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'7'; });
    // The digits are already checked and number at most four, so the conversion cannot fail or
    // exceed 07777.
    if (octal)
        return text.toInt(nullptr, 8);
    return readSymbolic(text);
}

QString symbolic(int value)
{
    QString text(9, u'-');
    static constexpr char16_t letters[] = u"rwx";
    for (int position = 0; position < 9; ++position)
        if (value & (1 << (8 - position)))
            text[position] = letters[position % 3];
    // Must run after the loop above: the letter chosen depends on whether an x already stands at
    // that position, and it then replaces that x.
    const auto mark = [&](int bit, int position, char16_t withExecute, char16_t withoutExecute) {
        if (value & bit)
            text[position] = text[position] == u'x' ? withExecute : withoutExecute;
    };
    mark(setuid, 2, u's', u'S');
    mark(setgid, 5, u's', u'S');
    mark(sticky, 8, u't', u'T');
    return text;
}

QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QelWorkbenchResult inspectPermissions(const QString &input)
{
    const auto value = readPermissions(input);
    if (!value)
        return std::unexpected(value.error());
    // Small modes are padded to three digits, so 7 prints as 007; 04755 has four digits and prints
    // as 4755.
    const QString octal = QString::number(*value, 8).rightJustified(3, u'0');
    QelWorkbenchOutput output;
    output.rows = {
        {QStringLiteral("Octal"), octal},
        {QStringLiteral("Symbolic"), symbolic(*value)},
        {QStringLiteral("Command"), QStringLiteral("chmod ") + octal},
        {QStringLiteral("Special bits"), QStringLiteral("setuid=%1, setgid=%2, sticky=%3")
                                             .arg(flag(*value & setuid), flag(*value & setgid), flag(*value & sticky))},
    };
    QStringList lines;
    for (const QStringList &row : std::as_const(output.rows))
        lines.append(row[0] + QStringLiteral(": ") + row[1]);
    output.text = lines.join(QLatin1Char('\n'));
    output.status = QStringLiteral("Permissions calculated");
    output.columns = {QStringLiteral("Property"), QStringLiteral("Value")};
    output.notes = {QStringLiteral("Calculation only; no file permissions are changed.")};
    return output;
}

} // namespace DesktopWorkspace
