#include "DesktopWorkspace/Tools/Workbench/QelDevOpsInspectors.h"

#include "HostPlatform/Text.h"

#include <QSet>

namespace DesktopWorkspace {

namespace {

bool isEnvKey(QStringView key)
{
    const auto isLetter = [](char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (key.isEmpty() || !isLetter(key[0].unicode()))
        return false;
    return std::all_of(key.begin() + 1, key.end(), [&](QChar c) {
        return isLetter(c.unicode()) || (c.unicode() >= '0' && c.unicode() <= '9');
    });
}

// A quoted value ends where its quote comes back, which may be before a comment on the
// same line; what follows the quote stays part of the literal value.
bool isClosed(const QString &value, QChar quote)
{
    return value.indexOf(quote, 1) > 0;
}

} // namespace

QelEnvAssignments parseEnvAssignments(QStringView text)
{
    using HostPlatform::Text::trimmedWhitespace;
    QelEnvAssignments result;
    const QList<QStringView> pieces = HostPlatform::Text::splitAtEachNewline(text);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString lineNumber = QString::number(i + 1);
        QStringView line = trimmedWhitespace(pieces[i]);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u"export "))
            line = trimmedWhitespace(line.sliced(7));
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            result.issues.append(QStringLiteral("Line ") + lineNumber + QStringLiteral(": missing ="));
            continue;
        }
        const QString key = trimmedWhitespace(line.first(equals)).toString();
        if (!isEnvKey(key)) {
            result.issues.append(QStringLiteral("Line ") + lineNumber + QStringLiteral(": invalid key"));
            continue;
        }
        QString value = trimmedWhitespace(line.sliced(equals + 1)).toString();
        if (value.startsWith(u'"') || value.startsWith(u'\'')) {
            const QChar quote = value[0];
            while (!isClosed(value, quote) && i + 1 < pieces.size())
                value.append(QLatin1Char('\n')).append(pieces[++i]);
            if (!isClosed(value, quote))
                result.issues.append(QStringLiteral("Key ") + key + QStringLiteral(": unclosed quote"));
        }
        if (result.values.contains(key))
            result.issues.append(QStringLiteral("Duplicate key: ") + key);
        result.values.insert(key, value);
    }
    return result;
}

QelWorkbenchOutput inspectEnvDiff(const QelWorkbenchDraft &draft)
{
    const QelEnvAssignments a = parseEnvAssignments(draft.text);
    const QelEnvAssignments b = parseEnvAssignments(draft.secondary);
    QSet<QString> keySet(a.values.keyBegin(), a.values.keyEnd());
    keySet.unite(QSet<QString>(b.values.keyBegin(), b.values.keyEnd()));
    QStringList keys(keySet.begin(), keySet.end());
    keys.sort();

    const bool masked = draft.mode == 0;
    const QString missing = QStringLiteral("missing");
    const auto cell = [&](const QelEnvAssignments &side, const QString &key) {
        const auto found = side.values.constFind(key);
        if (found == side.values.cend())
            return missing;
        return masked ? QStringLiteral("••••") : *found;
    };

    QelWorkbenchOutput output;
    int differences = 0;
    QStringList lines;
    for (const QString &key : std::as_const(keys)) {
        const auto inA = a.values.constFind(key);
        const auto inB = b.values.constFind(key);
        QString difference;
        if (inA == a.values.cend())
            difference = QStringLiteral("Only in B");
        else if (inB == b.values.cend())
            difference = QStringLiteral("Only in A");
        else
            difference = *inA == *inB ? QStringLiteral("Same") : QStringLiteral("Changed");
        if (difference != u"Same")
            ++differences;
        QStringList row{key, difference, cell(a, key), cell(b, key)};
        lines.append(row.join(QLatin1Char('\t')));
        output.rows.append(std::move(row));
    }
    for (const QString &issue : a.issues)
        output.notes.append(QStringLiteral("A: ") + issue);
    for (const QString &issue : b.issues)
        output.notes.append(QStringLiteral("B: ") + issue);
    output.isError = !output.notes.isEmpty();
    output.notes.append(QStringLiteral(
        "Literal comparison; variables, commands and escapes are not expanded. AI receives key names only."));
    output.text = lines.join(QLatin1Char('\n'));
    output.status = QStringLiteral("%1 keys · %2 differences").arg(keys.size()).arg(differences);
    output.columns = {QStringLiteral("Key"), QStringLiteral("Difference"), QStringLiteral("A"), QStringLiteral("B")};
    return output;
}

} // namespace DesktopWorkspace
