/*
 * Turns a tool's input into what a model may see, and turns the model's ranking back into offered
 * actions. The constructor hands the input to QelAIEngine::parseSources, which cuts, checks and
 * masks it, then reads facts from the unmasked start of the first source. Those facts and the
 * detected kind choose the candidate actions. promptPayload later sends the masked content, facts
 * and candidates out, and rankedActions maps returned ids onto the same candidates. The fact
 * finders append to one shared list, so their order of calls is the order of the facts.
 */
#include "Engines/AI/QelAIContext.h"

#include "Engines/AI/QelAIActionCatalog.h"
#include "Engines/AI/QelAIEngineSources.h"
#include "Engines/AI/QelAIText.h"
#include "Engines/JSON/QelJSON.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <array>
#include <cmath>

namespace DesktopWorkspace {

namespace {

using Validation = QelAIParsedSource::Validation;

// Entries must stay in the order of the enumerators, because rawValue uses the enumerator's number
// as the index here. validationFromRaw searches by name and so does not depend on the order.
constexpr std::array<std::pair<Validation, const char16_t *>, 5> validationNames{{
    {Validation::parsed, u"parsed"},
    {Validation::invalid, u"invalid"},
    {Validation::empty, u"empty"},
    {Validation::limited, u"limited"},
    {Validation::excerpt, u"excerpt"},
}};

// A code from the input is repeated in a fact only if it equals one of these. The sample is
// unmasked, so this list is what keeps arbitrary "error" text out of the facts.
constexpr std::array<const char16_t *, 6> oauthErrorCodes{
    u"invalid_grant", u"invalid_client", u"invalid_token", u"unauthorized_client", u"access_denied", u"insufficient_scope"};

// Counts nulls at any depth with an explicit stack, so deeply nested input does not deepen the
// call stack. The stack holds pointers into `root`, which must stay unchanged meanwhile.
// {"a":null,"b":[null,1]} gives 2.
qsizetype nullCount(const QelJSON &root)
{
    qsizetype count = 0;
    QList<const QelJSON *> pending{&root};
    while (!pending.isEmpty()) {
        const QelJSON *value = pending.takeLast();
        if (value->isNull())
            ++count;
        else if (value->isArray())
            for (const QelJSON &item : value->items())
                pending.append(&item);
        else if (value->isObject())
            for (const QelJSON::Member &member : value->members())
                pending.append(&member.value);
    }
    return count;
}

// Gives a whole number or nothing: 404 passes, while 404.5, the string "404" and a missing value
// do not. The limit of 9e15 lies below 2^53, where doubles still hold each integer exactly, and it
// keeps the cast to qint64 in range.
std::optional<qint64> integerOf(const QelJSON *value)
{
    if (!value || !value->isNumber())
        return std::nullopt;
    const double number = value->toNumber();
    if (!std::isfinite(number) || number != std::trunc(number) || std::abs(number) > 9e15)
        return std::nullopt;
    return qint64(number);
}

// Adds facts only when the sample parses as a whole object. A long source cut in the middle of its
// JSON therefore yields none.
void addJSONSignals(QStringView sample, QStringList &signals)
{
    const auto parsed = QelJSON::parse(sample);
    if (!parsed || !parsed->isObject())
        return;
    if (const QelJSON *error = parsed->find(u"error"); error && error->isString()) {
        const QString code = error->toString();
        if (std::ranges::any_of(oauthErrorCodes, [&](const char16_t *known) { return code == QStringView(known); }))
            signals.append(QStringLiteral("OAuth error: ") + code);
    }
    // A "status" that is there but no error code hides "statusCode".
    const QelJSON *status = parsed->find(u"status");
    if (!status)
        status = parsed->find(u"statusCode");
    // Both ends count, so 400 and 599 are reported and 399 and 600 are not.
    if (const std::optional<qint64> code = integerOf(status); code && *code >= 400 && *code <= 599)
        signals.append(QStringLiteral("HTTP error status: %1").arg(*code));
    if (nullCount(*parsed) >= 3)
        signals.append(QStringLiteral("Many null fields"));
}

// Expects the decoded token as a JSON object, not the dotted token itself. The expiry is sought in
// "claims", or in "payload" when there is no "claims", or in the root when the member found is not
// an object.
void addJWTSignals(QStringView sample, QStringList &signals)
{
    const auto parsed = QelJSON::parse(sample);
    if (!parsed || !parsed->isObject())
        return;
    const QelJSON *claims = parsed->find(u"claims");
    if (!claims)
        claims = parsed->find(u"payload");
    if (!claims || !claims->isObject())
        claims = &*parsed;
    const QelJSON *expiry = claims->find(u"exp");
    if (!expiry || !expiry->isNumber())
        return;
    signals.append(QStringLiteral("JWT expiry claim present"));
    const double now = double(QDateTime::currentSecsSinceEpoch());
    // Both sides are seconds since the epoch, and an expiry equal to the present second already
    // counts as past. The wording depends on the clock, so contexts built from the same input
    // before and after the expiry compare unequal.
    signals.append(now >= expiry->toNumber() ? QStringLiteral("JWT expiry is in the past (signature not verified)")
                                             : QStringLiteral("JWT expiry is in the future (signature not verified)"));
}

// Searches a lowercased copy, so "ERROR" and "Error" both match. Each fact is added at most once,
// however many entries contain the text.
void addLogSignals(QStringView sample, QStringList &signals)
{
    const QString lower = sample.toString().toLower();
    if (lower.contains(u"error") || lower.contains(u"fatal"))
        signals.append(QStringLiteral("Error-level entries present"));
    if (lower.contains(u"timeout") || lower.contains(u"timed out"))
        signals.append(QStringLiteral("Timeout text present"));
}

// A single source is returned bare; several each get a line with their role's label and are parted
// by a blank line.
QString contentOf(const QList<QelAIParsedSource> &sources)
{
    if (sources.isEmpty())
        return {};
    if (sources.size() == 1)
        return sources.front().content;
    QStringList blocks;
    for (const QelAIParsedSource &source : sources)
        blocks.append(QelAISource::label(source.role) + QStringLiteral(":\n") + source.content);
    return blocks.join(u"\n\n");
}

} // namespace

QString QelAIParsedSource::rawValue(Validation validation)
{
    return QString::fromUtf16(validationNames[std::size_t(validation)].second);
}

// The match is exact, case included; an unknown name gives nothing rather than a default.
std::optional<QelAIParsedSource::Validation> QelAIParsedSource::validationFromRaw(QStringView raw)
{
    for (const auto &[validation, name] : validationNames) {
        if (raw == QStringView(name))
            return validation;
    }
    return std::nullopt;
}

QJsonObject QelAIParsedSource::toJson() const
{
    return {{QStringLiteral("role"), QelAISource::rawValue(role)},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("content"), content},
            {QStringLiteral("validation"), rawValue(validation)},
            {QStringLiteral("diagnostic"), diagnostic},
            {QStringLiteral("truncated"), truncated}};
}

// Types are tested before reading because QJsonValue::toString turns a wrong or missing value into
// an empty string, which would pass for real data. An unknown role or validation name also rejects
// the whole object.
std::optional<QelAIParsedSource> QelAIParsedSource::fromJson(const QJsonObject &object)
{
    const auto text = [&](const char *key) { return object.value(QLatin1StringView(key)); };
    if (!text("role").isString() || !text("kind").isString() || !text("content").isString()
        || !text("validation").isString() || !text("diagnostic").isString() || !text("truncated").isBool())
        return std::nullopt;
    const auto role = QelAISource::roleFromRaw(text("role").toString());
    const auto validation = validationFromRaw(text("validation").toString());
    if (!role || !validation)
        return std::nullopt;
    return QelAIParsedSource{*role, text("kind").toString(), text("content").toString(), *validation,
                             text("diagnostic").toString(), text("truncated").toBool()};
}

QelAIContext::QelAIContext(const QelAIInput &input)
    : QelAIContext(input.kind, input.sources, input.metadata)
{
}

// The kind must be settled before the facts, and the facts before the candidates, since each step
// selects the next.
QelAIContext::QelAIContext(const QString &inputKind, const QList<QelAISource> &inputSources,
                           const QMap<QString, QString> &inputMetadata)
{
    QelAIEngine::PreparedSources prepared = QelAIEngine::parseSources(inputKind, inputSources, inputMetadata);

    // Facts come from the start of the first text only, unmasked; what leaves is fixed wording.
    const qsizetype sampleBudget = inputSources.size() > sourceBudget
                                       ? 0
                                       : sourceBudget / std::max<qsizetype>(1, inputSources.size());
    // A view into the caller's text, cut to the same share that parseSources gives each source:
    // with three sources, 6000 / 3 = 2000 characters.
    const QStringView sample =
        inputSources.isEmpty() ? QStringView() : AIText::firstCharacters(inputSources.front().text, sampleBudget);

    // A diff keeps its own kind whatever its sides look like. Other inputs take the kind found for
    // their first source.
    kind = inputKind == u"Diff" || prepared.sources.isEmpty() ? inputKind : prepared.sources.front().kind;
    truncated = std::ranges::any_of(prepared.sources, &QelAIParsedSource::truncated);
    content = contentOf(prepared.sources);
    if (kind == u"JSON")
        addJSONSignals(sample, signals);
    else if (kind == u"JWT")
        addJWTSignals(sample, signals);
    else if (kind == u"Logs")
        addLogSignals(sample, signals);

    // The tool's own actions are looked up without facts; the candidates use the detected kind
    // together with the facts.
    toolActions = QelAIActionCatalog::actions(inputKind, {});
    candidates = QelAIActionCatalog::actions(kind, signals);
    QSet<QString> ids;
    for (const QelAIAction &action : std::as_const(candidates))
        ids.insert(action.id);
    // Tool actions go after the content's actions, and one whose id is already listed is skipped.
    for (const QelAIAction &action : std::as_const(toolActions)) {
        if (!ids.contains(action.id)) {
            ids.insert(action.id);
            candidates.append(action);
        }
    }
    // Moved last, because the kind, the truncation flag and the content above are read from
    // `prepared`.
    sources = std::move(prepared.sources);
    metadata = std::move(prepared.metadata);
    privacy = std::move(prepared.privacy);
}

// A shortened source never counts here, since its outcome is replaced by Validation::excerpt.
bool QelAIContext::hasInvalidSource() const
{
    return std::ranges::any_of(sources, [](const QelAIParsedSource &source) {
        return source.validation == QelAIParsedSource::Validation::invalid;
    });
}

QString QelAIContext::promptPayload() const
{
    QJsonArray actions;
    for (const QelAIAction &action : candidates)
        actions.append(QJsonObject{{QStringLiteral("id"), action.id}, {QStringLiteral("task"), action.task}});
    // QJsonObject keeps its keys sorted, so the members come out in key order.
    const QJsonObject payload{{QStringLiteral("available_actions"), actions},
                              {QStringLiteral("content_type"), kind},
                              {QStringLiteral("excerpt"), AIText::firstCharacters(content, excerptBudget).toString()},
                              {QStringLiteral("facts"), QJsonArray::fromStringList(signals)}};
    return QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
}

// With candidates a, b, c, d and ids d, x, d, b the result is d, b: the unknown x and the repeated
// d are dropped, and the list is not filled up to three. If no id matches, the result is a, b, c.
QList<QelAIAction> QelAIContext::rankedActions(const QStringList &ids) const
{
    QList<QelAIAction> ranked;
    QSet<QString> seen;
    for (const QString &id : ids) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        const auto found = std::ranges::find(candidates, id, &QelAIAction::id);
        if (found != candidates.end())
            ranked.append(*found);
    }
    if (ranked.isEmpty())
        return candidates.first(std::min<qsizetype>(3, candidates.size()));
    // QList::first needs a count within the list's size, hence the minimum.
    return ranked.first(std::min<qsizetype>(3, ranked.size()));
}

} // namespace DesktopWorkspace
