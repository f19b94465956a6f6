#include "DesktopWorkspace/Tools/JWT/QelJWTBuilderStatus.h"

#include "Engines/JSON/QelJSON.h"
#include "Engines/Security/QelSecurityText.h"
#include "Engines/Security/QelJWTAlgorithms.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"
#include "HostPlatform/Text.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

const QelJSON *claimsObject(const QelJWTModel &model)
{
    const auto &parsed = model.parsedClaims();
    return parsed && parsed->isObject() ? &*parsed : nullptr;
}

double secondsOf(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

// The text of one time claim: the date for "iat", how far off for "nbf" and "exp".
std::optional<QString> timeText(const QelJSON &claims, QStringView name, const QDateTime &now)
{
    const auto value = QelJSON::valueForKey(claims, name);
    if (!value || !value->isNumber())
        return std::nullopt;
    if (name == u"iat")
        return timeClaimDateText(value->toNumber());
    return relativeTimeText(value->toNumber() - secondsOf(now));
}

constexpr QStringView timeClaims[] = {u"iat", u"nbf", u"exp"};

} // namespace

std::optional<QelJWTPayloadProblem> payloadProblem(const QelJWTModel &model)
{
    const QStringView trimmed = QStringView(model.claims()).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const auto &parsed = model.parsedClaims();
    if (parsed)
        return parsed->isObject() ? std::nullopt
                                  : std::optional(QelJWTPayloadProblem{u"The payload must be a JSON object"_s, {}, {}});
    const QString description = parsed.error().message;
    const QString shortened = cleanJSONErrorMessage(description);
    const std::optional<QelLineColumn> position = jsonErrorLineColumn(description);
    if (!position)
        return QelJWTPayloadProblem{shortened, {}, {}};
    return QelJWTPayloadProblem{u"Line "_s + QString::number(position->line) + u": "_s + shortened, position->line,
                                position->column};
}

bool isPayloadEmpty(const QelJWTModel &model)
{
    const QStringView trimmed = QStringView(model.claims()).trimmed();
    if (trimmed.isEmpty())
        return true;
    const QelJSON *claims = claimsObject(model);
    return claims && claims->size() == 0;
}

QString problemPosition(int line, std::optional<int> column)
{
    QString text = u"Line "_s + QString::number(line);
    if (column)
        text += u", column "_s + QString::number(*column);
    return text;
}

QelJWTStatus builderStatus(const QelJWTModel &model, const QDateTime &now)
{
    if (isPayloadEmpty(model))
        return {u"Empty payload"_s, QelStatusTone::none, {}};
    if (const auto problem = payloadProblem(model)) {
        if (!problem->line)
            return {problem->message, QelStatusTone::error, {}};
        return {u"Payload is not valid JSON"_s, QelStatusTone::error, {problemPosition(*problem->line, problem->column)}};
    }
    const QString algorithm = model.signingAlgorithmName();
    const QelJWTModel::Encoded encoded = model.encoded();
    if (encoded.token) {
        QStringList facts{algorithm};
        if (const QelJSON *claims = claimsObject(model)) {
            const auto exp = QelJSON::valueForKey(*claims, u"exp");
            if (exp && exp->isNumber()) {
                const double distance = exp->toNumber() - secondsOf(now);
                facts.append((distance > 0 ? u"Expires "_s : u"Expired "_s) + relativeTimeText(distance));
            }
        }
        facts.append(u"3 parts · "_s + byteSizeText(HostPlatform::Text::utf8Length(*encoded.token)));
        return {u"Signed"_s, QelStatusTone::ok, facts};
    }
    // A header the builder can't sign is said at once, key or not.
    if (!model.signingKey().isEmpty() || encoded.error.startsWith(u"Header: "))
        return {encoded.error.isEmpty() ? u"Not signed"_s : encoded.error, QelStatusTone::error, {algorithm}};
    return {u"Not signed yet"_s, QelStatusTone::warning, {algorithm, u"2 of 3 parts"_s}};
}

std::optional<QelJWTPayloadMeta> payloadMeta(const std::optional<QelJWTPayloadProblem> &problem,
                                             const QelJWTModel &model)
{
    if (problem)
        return QelJWTPayloadMeta{problem->message, true};
    if (isPayloadEmpty(model))
        return std::nullopt;
    const QelJSON *claims = claimsObject(model);
    const qsizetype n = claims ? claims->size() : 0;
    return QelJWTPayloadMeta{QString::number(n) + (n == 1 ? u" claim"_s : u" claims"_s), false};
}

QString timeClaimSummary(const QelJWTModel &model, const QDateTime &now)
{
    const QelJSON *claims = claimsObject(model);
    if (!claims)
        return {};
    QStringList pieces;
    for (QStringView name : timeClaims) {
        if (const auto text = timeText(*claims, name, now))
            pieces.append(name.toString() + u' ' + *text);
    }
    return pieces.join(u" · ");
}

QMap<int, QString> timeClaimAnnotations(const QelJWTModel &model, const QDateTime &now)
{
    QMap<int, QString> annotations;
    // A payload of megabytes is not split into its lines only to find it has too many.
    const QStringView text = model.claims();
    qsizetype breaks = 0;
    for (qsizetype at = text.indexOf(u'\n'); at >= 0 && breaks < 18; at = text.indexOf(u'\n', at + 1))
        ++breaks;
    if (breaks >= 18)
        return annotations;
    const QList<QStringView> lines = text.split(u'\n');
    const QelJSON *claims = claimsObject(model);
    if (!claims)
        return annotations;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (QStringView name : timeClaims) {
            if (!lines[i].contains(u'"' + name.toString() + u'"'))
                continue;
            if (const auto text = timeText(*claims, name, now))
                annotations.insert(int(i), *text);
        }
    }
    return annotations;
}

bool signsWithHMAC(const QelJWTModel &model)
{
    return isJWTHMACName(model.signingAlgorithmName());
}

bool needsKeyHint(const QelJWTModel &model)
{
    return model.signingKey().isEmpty() && !isPayloadEmpty(model) && !payloadProblem(model);
}

std::pair<QString, QString> maskedKeyMarkers(QStringView key)
{
    QString begin, end;
    const auto trimmedLine = [](QStringView line) {
        qsizetype from = 0, to = line.size();
        while (from < to && (line[from] == u' ' || line[from] == u'\t'))
            ++from;
        while (to > from && (line[to - 1] == u' ' || line[to - 1] == u'\t'))
            --to;
        return line.sliced(from, to - from);
    };
    const QList<QStringView> lines = key.split(u'\n');
    for (QStringView line : lines) {
        const QStringView piece = trimmedLine(line);
        if (piece.startsWith(u"-----BEGIN")) {
            begin = piece.toString();
            break;
        }
    }
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QStringView piece = trimmedLine(*it);
        if (piece.startsWith(u"-----END")) {
            end = piece.toString();
            break;
        }
    }
    return {begin.isEmpty() ? u"-----BEGIN PRIVATE KEY-----"_s : begin,
            end.isEmpty() ? u"-----END PRIVATE KEY-----"_s : end};
}

} // namespace DesktopWorkspace
