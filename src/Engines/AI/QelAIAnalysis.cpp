/*
 * Carries an analysis between its typed form, JSON and readable text, and masks it. Reading is
 * strict: fromJson yields either a complete analysis or nothing, with the read helpers signalling
 * a wrong type through an empty optional. Neither reading JSON nor converting a generated analysis
 * masks anything; that happens only in sanitized, which returns a masked copy, so a caller that
 * needs masked JSON or text must call it first.
 */
#include "Engines/AI/QelAIAnalysis.h"

#include "Engines/AI/QelAIRedaction.h"
#include "Engines/AI/QelAIText.h"

#include <QJsonArray>

namespace DesktopWorkspace {

namespace {

// An optional member: missing and null read as absent.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Keeps two outcomes apart: an absent member gives an engaged optional holding an empty list,
// while a wrong type gives nullopt, which makes fromJson reject the whole object.
std::optional<QStringList> readStrings(const QJsonValue &value)
{
    if (isAbsent(value))
        return QStringList();
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    // One item that is not a string fails the whole list; for example ["a", 1] gives nullopt, not
    // ["a"].
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

std::optional<QList<QelAIArtifact>> readArtifacts(const QJsonValue &value)
{
    if (isAbsent(value))
        return QList<QelAIArtifact>();
    if (!value.isArray())
        return std::nullopt;
    QList<QelAIArtifact> list;
    for (const QJsonValue &item : value.toArray()) {
        // For an item that is not an object, toObject gives an empty object, so these lookups are
        // harmless before the type check below.
        const QJsonValue language = item.toObject().value(QLatin1StringView("language"));
        const QJsonValue code = item.toObject().value(QLatin1StringView("code"));
        if (!item.isObject() || !language.isString() || !code.isString())
            return std::nullopt;
        list.append({language.toString(), code.toString()});
    }
    return list;
}

QString masked(const QString &text)
{
    return redactForAI(text, u"Text");
}

QStringList masked(const QStringList &list)
{
    QStringList out;
    out.reserve(list.size());
    for (const QString &text : list)
        out.append(masked(text));
    return out;
}

} // namespace

// Writes every member even when its list is empty, and under the same keys fromJson reads, so the
// result can be read back.
QJsonObject QelAIAnalysis::toJson() const
{
    QJsonArray artifactList;
    for (const QelAIArtifact &artifact : artifacts)
        artifactList.append(QJsonObject{{QStringLiteral("language"), artifact.language},
                                        {QStringLiteral("code"), artifact.code}});
    return QJsonObject{{QStringLiteral("summary"), summary},
                       {QStringLiteral("observations"), QJsonArray::fromStringList(observations)},
                       {QStringLiteral("hypotheses"), QJsonArray::fromStringList(hypotheses)},
                       {QStringLiteral("nextChecks"), QJsonArray::fromStringList(nextChecks)},
                       {QStringLiteral("missingContext"), QJsonArray::fromStringList(missingContext)},
                       {QStringLiteral("artifacts"), artifactList}};
}

std::optional<QelAIAnalysis> QelAIAnalysis::fromJson(const QJsonObject &object)
{
    const QJsonValue summary = object.value(QLatin1StringView("summary"));
    // The summary is the one required member: missing or null fails here, though an empty string
    // passes.
    if (!summary.isString())
        return std::nullopt;
    const auto observations = readStrings(object.value(QLatin1StringView("observations")));
    const auto hypotheses = readStrings(object.value(QLatin1StringView("hypotheses")));
    const auto nextChecks = readStrings(object.value(QLatin1StringView("nextChecks")));
    const auto missingContext = readStrings(object.value(QLatin1StringView("missingContext")));
    const auto artifacts = readArtifacts(object.value(QLatin1StringView("artifacts")));
    // These test whether each optional is engaged, not whether its list has entries, so absent
    // members pass as empty lists.
    if (!observations || !hypotheses || !nextChecks || !missingContext || !artifacts)
        return std::nullopt;
    // The values are matched by position, and four neighbours share the type QStringList, so a
    // swapped pair would still compile.
    return QelAIAnalysis{summary.toString(), *observations, *hypotheses, *nextChecks, *missingContext, *artifacts};
}

QelAIAnalysis QelAIAnalysis::generated(const QelAIGeneratedAnalysis &analysis)
{
    QelAIAnalysis result{analysis.summary,    analysis.observations,   analysis.hypotheses,
                         analysis.nextChecks, analysis.missingContext, {}};
    for (const QelAIGeneratedArtifact &artifact : analysis.artifacts)
        result.artifacts.append({artifact.language, artifact.code});
    return result;
}

QelAIAnalysis QelAIAnalysis::sanitized() const
{
    QelAIAnalysis copy{masked(summary),    masked(observations),   masked(hypotheses),
                       masked(nextChecks), masked(missingContext), {}};
    // The language is a text of the model's too, so it is masked as well, before the cut: a
    // secret cut first could slip past the masks.
    for (const QelAIArtifact &artifact : artifacts)
        copy.artifacts.append(
            {AIText::firstCharacters(masked(artifact.language), languageLimit).toString(), masked(artifact.code)});
    return copy;
}

// Blocks are separated by a blank line and empty sections are left out, title included. Summary
// "S" with observations "a" and "b" gives "S", a blank line, "Observations", "• a", "• b".
QString QelAIAnalysis::text() const
{
    QStringList parts{summary};
    const auto section = [&parts](const char *title, const QStringList &entries) {
        if (entries.isEmpty())
            return;
        QStringList lines{QString::fromLatin1(title)};
        for (const QString &entry : entries)
            lines.append(QStringLiteral("• ") + entry);
        parts.append(lines.join(u'\n'));
    };
    section("Observations", observations);
    section("Unverified hypotheses", hypotheses);
    section("Next checks", nextChecks);
    section("Missing context", missingContext);
    for (const QelAIArtifact &artifact : artifacts)
        parts.append(QStringLiteral("```") + artifact.language + u'\n' + artifact.code + QStringLiteral("\n```"));
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace DesktopWorkspace
