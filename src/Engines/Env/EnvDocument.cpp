/*
 * Turns .env text into entries and warnings, and writes the entries out as YAML or JSON. parse
 * takes its variables and problems from QelEnvCompute::readLines, merges repeated names and puts
 * the warnings in line order. render works on the merged entries and asks first whether a value
 * must be hidden, by the entry's name and then by what a URL in it carries. secretCount applies
 * the same two tests, so it agrees with what render masks.
 */
#include "Engines/Env/EnvDocument.h"

#include "Engines/Secrets/PasteSecretMask.h"

#include "Engines/YAML/YAMLPlainScalar.h"
#include "Engines/Env/QelEnvCompute.h"
#include "HostPlatform/Regex.h"
#include "Engines/Text/InspectionText.h"
#include "HostPlatform/URLComponents.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature {


namespace {

const QString kMask = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
const QString kURLMask = QStringLiteral("****");

bool isNumberText(const QString &value)
{
    // The pattern follows the JSON number grammar, since render writes such a value without
    // quotes: "007", "+1" and ".5" stay strings.
    static const HostPlatform::Regex number(u"^-?(?:0|[1-9]\\d*)(?:\\.\\d+)?(?:[eE][+-]?\\d+)?$");
    if (!number.matchesWhole(value))
        return false;
    bool ok = false;
    const double parsed = value.toDouble(&ok);
    // A value can fit the pattern and still be too large for a double: "1e999" is treated as a
    // string.
    return ok && std::isfinite(parsed);
}

// The value a rendered entry shows when secrets are hidden, or none to show it as is.
std::optional<QString> hiddenValue(const EnvEntry &entry, bool revealSecrets)
{
    if (revealSecrets)
        return std::nullopt;
    // A secret name hides the whole value. Otherwise only the secret parts of a URL are replaced,
    // so its host and path stay readable.
    if (WorkspaceFeature::PasteSecretMask::isSecretNamed(entry.name))
        return kMask;
    return EnvDocument::maskedURL(entry.value);
}

} // namespace

EnvDocument EnvDocument::parse(const QString &text)
{
    namespace Env = DesktopWorkspace::QelEnvCompute;
    const Env::Parsed parsed = Env::readLines(text);
    EnvDocument document;
    // The reader reports each sort of problem in its own list, so the line number is kept beside
    // each message for the sort below.
    QList<std::pair<int, QString>> warnings; // by line, in the order each line gives them
    for (const Env::InvalidLine &line : parsed.invalid) {
        warnings.append({line.line, line.text.contains(u'=') ? QStringLiteral("Line %1: invalid variable name.").arg(line.line)
                                                             : QStringLiteral("Line %1: expected KEY=value.").arg(line.line)});
    }
    for (const int line : parsed.unclosedQuotes)
        warnings.append({line, QStringLiteral("Line %1: unclosed quote.").arg(line)});
    if (const std::optional<int> line = parsed.expansionStopped) {
        warnings.append({*line, QStringLiteral("Line %1: the references expand past %2, so it and the lines after it are not read.")
                                    .arg(*line)
                                    .arg(CoreTypes::ExpansionLimits::characters(StructuredData::ShellValue::Scope::limit))});
    }
    // Maps a name to its index in document.entries. For A=1, B=2, A=3 the entries become A=3, B=2,
    // while sourceEntries keeps all three.
    QHash<QString, qsizetype> positions;
    for (const Env::Variable &variable : parsed.variables) {
        const EnvEntry entry{variable.key, variable.value, variable.line};
        document.sourceEntries.append(entry);
        const auto existing = positions.constFind(entry.name);
        if (existing != positions.cend()) {
            // The whole entry is replaced, so the line number is also that of the later
            // definition, though the place in the list is that of the first.
            document.entries[*existing] = entry;
            warnings.append({entry.lineNumber, QStringLiteral("Line %1: %2 is defined twice. The last value wins.")
                                                   .arg(entry.lineNumber)
                                                   .arg(entry.name)});
        } else {
            // The size is read before the append, when it is the index the new entry is about to
            // take.
            positions.insert(entry.name, document.entries.size());
            document.entries.append(entry);
        }
    }
    // The sort must be stable so that several warnings about one line keep the order in which they
    // were added.
    std::stable_sort(warnings.begin(), warnings.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[line, warning] : warnings)
        document.warnings.append(std::move(warning));
    return document;
}

std::optional<QString> EnvDocument::maskedURL(const QString &value)
{
    auto components = HostPlatform::URLComponents::parse(value);
    if (!components || !components->scheme || !components->host || components->host->isEmpty())
        return std::nullopt;
    bool replaced = false;
    if (components->password) {
        components->password = kURLMask;
        replaced = true;
    }
    // The query is put together from the encoded names and values, so items that are not masked
    // keep their escapes. An item with no value is written without "=", unless its name is secret.
    if (const auto items = components->queryItems()) {
        QStringList pieces;
        for (const HostPlatform::URLComponents::QueryItem &item : *items) {
            if (WorkspaceFeature::PasteSecretMask::isSecretNamed(item.name)) {
                pieces.append(item.encodedName + u'=' + kURLMask);
                replaced = true;
            } else {
                pieces.append(item.encodedValue ? item.encodedName + u'=' + *item.encodedValue : item.encodedName);
            }
        }
        components->query = pieces.join(u'&');
    }
    // None tells the caller to show the original value, so a URL with nothing to hide is not
    // replaced by its rebuilt text.
    if (!replaced)
        return std::nullopt;
    return components->text();
}

int EnvDocument::secretCount(const QList<EnvEntry> &entries)
{
    // An entry with both a secret name and a secret inside its URL counts once.
    return int(std::count_if(entries.cbegin(), entries.cend(), [](const EnvEntry &entry) {
        return WorkspaceFeature::PasteSecretMask::isSecretNamed(entry.name) || maskedURL(entry.value).has_value();
    }));
}

QString EnvDocument::valueType(const QString &value)
{
    // Only these exact lower-case words count: "True" and "yes" are strings.
    if (value == u"true" || value == u"false")
        return QStringLiteral("bool");
    if (isNumberText(value))
        return QStringLiteral("number");
    return QStringLiteral("string");
}

QString EnvDocument::render(const EnvDocument &document, EnvRenderFormat format, bool revealSecrets)
{
    if (format == EnvRenderFormat::yaml) {
        QStringList lines;
        for (const EnvEntry &entry : document.entries) {
            QString value;
            // Hiding is tested before the type, so a secret made only of digits is masked too. The
            // mask is written as a quoted string.
            if (const auto hidden = hiddenValue(entry, revealSecrets))
                value = InspectionText::jsonStringLiteral(*hidden);
            else if (valueType(entry.value) == u"number")
                value = StructuredData::YAMLPlainScalar::number(entry.value);
            else if (valueType(entry.value) != u"string")
                value = entry.value;
            else
                value = InspectionText::jsonStringLiteral(entry.value);
            // A name that cannot stand as a plain YAML string is written as a JSON literal, which
            // YAML reads as a double-quoted key.
            const QString key = StructuredData::YAMLPlainScalar::isPlainString(entry.name)
                ? entry.name
                : InspectionText::jsonStringLiteral(entry.name);
            lines.append(key + QStringLiteral(": ") + value);
        }
        return lines.join(u'\n');
    }

    // Numbers are written with the digits of the file, so long ones lose nothing.
    QList<const EnvEntry *> sorted;
    for (const EnvEntry &entry : document.entries)
        sorted.append(&entry);
    // JSON members are ordered by name, unlike the YAML lines, which keep the document's order.
    // The comparison is by code unit, so "B" comes before "a". parse leaves one entry per name, so
    // there are no ties for the unstable sort to shuffle.
    std::sort(sorted.begin(), sorted.end(), [](const EnvEntry *a, const EnvEntry *b) { return a->name < b->name; });
    if (sorted.isEmpty())
        return QStringLiteral("{\n\n}");
    QStringList members;
    for (const EnvEntry *entry : std::as_const(sorted)) {
        QString value;
        if (const auto hidden = hiddenValue(*entry, revealSecrets))
            value = InspectionText::jsonStringLiteral(*hidden);
        else if (valueType(entry->value) != u"string")
            value = entry->value;
        else
            value = InspectionText::jsonStringLiteral(entry->value);
        members.append(QStringLiteral("  ") + InspectionText::jsonStringLiteral(entry->name) + QStringLiteral(" : ")
                       + value);
    }
    return QStringLiteral("{\n") + members.join(QStringLiteral(",\n")) + QStringLiteral("\n}");
}

} // namespace WorkspaceFeature
