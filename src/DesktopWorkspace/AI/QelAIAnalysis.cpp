/*
 * Converts an analysis to JSON and back, and lays it out as chat text. toJson and fromJson share
 * one set of key names, so a key renamed in one has to be renamed in the other or that field is
 * lost on reading. Reading is lenient except for the summary: without one the whole object is
 * rejected, while list entries of the wrong type are just dropped. chatText works from the fields
 * alone.
 */
#include "DesktopWorkspace/AI/QelAIAnalysis.h"

#include <QJsonArray>

namespace DesktopWorkspace {

namespace {

QJsonArray strings(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// A value that isn't an array gives an empty list, since toArray() then returns an empty array.
// Entries that aren't strings are skipped, so ["a", 1, "b"] reads as "a" and "b".
QStringList readStrings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isString())
            list.append(item.toString());
    }
    return list;
}

} // namespace

QJsonObject QelAIAnalysis::toJson() const
{
    QJsonArray artifactList;
    for (const QelAIArtifact &artifact : artifacts)
        artifactList.append(QJsonObject{{QStringLiteral("language"), artifact.language},
                                        {QStringLiteral("code"), artifact.code}});
    return QJsonObject{{QStringLiteral("summary"), summary},
                       {QStringLiteral("observations"), strings(observations)},
                       {QStringLiteral("hypotheses"), strings(hypotheses)},
                       {QStringLiteral("nextChecks"), strings(nextChecks)},
                       {QStringLiteral("missingContext"), strings(missingContext)},
                       {QStringLiteral("artifacts"), artifactList}};
}

std::optional<QelAIAnalysis> QelAIAnalysis::fromJson(const QJsonObject &object)
{
    const QJsonValue summary = object.value(QLatin1StringView("summary"));
    if (!summary.isString())
        return std::nullopt;
    QelAIAnalysis analysis;
    analysis.summary = summary.toString();
    analysis.observations = readStrings(object.value(QLatin1StringView("observations")));
    analysis.hypotheses = readStrings(object.value(QLatin1StringView("hypotheses")));
    analysis.nextChecks = readStrings(object.value(QLatin1StringView("nextChecks")));
    analysis.missingContext = readStrings(object.value(QLatin1StringView("missingContext")));
    for (const QJsonValue &item : object.value(QLatin1StringView("artifacts")).toArray()) {
        // An item that isn't an object becomes an empty one here, so it still adds an artifact,
        // with empty language and code.
        const QJsonObject artifact = item.toObject();
        analysis.artifacts.append({artifact.value(QLatin1StringView("language")).toString(),
                                   artifact.value(QLatin1StringView("code")).toString()});
    }
    return analysis;
}

QString QelAIAnalysis::chatText() const
{
    QStringList blocks{summary};
    // Appends to blocks by reference, so the sections appear in the order of the calls below.
    const auto section = [&blocks](const char *title, const QStringList &entries) {
        if (entries.isEmpty())
            return;
        QStringList lines{QString::fromLatin1(title)};
        for (const QString &entry : entries)
            lines.append(QStringLiteral("- ") + entry);
        blocks.append(lines.join(u'\n'));
    };
    section("Observations", observations);
    section("Unverified hypotheses", hypotheses);
    section("Next checks", nextChecks);
    section("Missing context", missingContext);
    for (const QelAIArtifact &artifact : artifacts)
        blocks.append(QStringLiteral("```") + artifact.language + u'\n' + artifact.code + QStringLiteral("\n```"));
    // Blank lines go between blocks only, so a summary alone comes back unchanged.
    return blocks.join(QStringLiteral("\n\n"));
}

} // namespace DesktopWorkspace
