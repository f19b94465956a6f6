/*
 * Finds secret values in a parsed curl command and replaces the chosen ones in its text, so that a
 * copy can be shared. detectSecrets gathers candidates from the headers, the URL's query, the body
 * and lastly a scan of the whole text, then drops short or repeated values and records how each
 * one is written in the command. redact takes secrets from that list and returns the text in
 * segments, with [REDACTED] or a shell variable in their place. Both work on the same command text
 * and rely on quoteContext for the quoting at a position.
 */
#include "Engines/Curl/QelCurlShare.h"

#include "Engines/Secrets/QelSecretFinder.h"

#include "HostPlatform/Text.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelCurlShare {

namespace {

// A suspected value before the length and duplicate checks. The literal is the value as the
// request holds it, which can differ from the way the command writes it.
struct Candidate
{
    QString label;
    Severity severity;
    QString literal;
    QString variable;
};

// At most two non-empty pieces: the text up to the first blank after some non-blank
// text, and everything after that blank.
QStringList splitOnce(QStringView text, QChar separator)
{
    // A leading separator would otherwise make the first piece empty. "Bearer abcd" gives "Bearer"
    // and "abcd", while "abcd" alone gives a single piece.
    while (text.startsWith(separator))
        text = text.sliced(1);
    if (text.isEmpty())
        return {};
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return {text.toString()};
    const QStringView rest = text.sliced(at + 1);
    return rest.isEmpty() ? QStringList{text.first(at).toString()} : QStringList{text.first(at).toString(), rest.toString()};
}

// A name and a value, both non-empty: "=" signs before the name are passed over, the
// value is everything after the "=" that ends the name.
std::optional<std::pair<QString, QString>> nameAndValue(QStringView piece)
{
    while (piece.startsWith(u'='))
        piece = piece.sliced(1);
    const qsizetype equals = piece.indexOf(u'=');
    // Refuses a piece without "=" and one with nothing after it, so "a=" gives none. "==a=b=c"
    // gives the name "a" and the value "b=c".
    if (equals <= 0 || equals + 1 >= piece.size())
        return std::nullopt;
    return std::pair{piece.first(equals).toString(), piece.sliced(equals + 1).toString()};
}

void headerCandidates(const QelCurlRequest &request, QList<Candidate> &out)
{
    static const QSet<QString> secretHeaders = {u"x-api-key"_s, u"api-key"_s, u"x-auth-token"_s, u"x-csrf-token"_s,
                                                u"x-access-token"_s, u"private-token"_s};
    static const QSet<QString> lowHeaders = {u"idempotency-key"_s, u"x-request-id"_s, u"x-correlation-id"_s};
    for (const QelCurlPair &header : request.headers) {
        const QString lower = header.first.toLower();
        if (lower == u"authorization" || lower == u"proxy-authorization") {
            const QStringList pieces = splitOnce(header.second, u' ');
            // The scheme is compared without regard to case here, but the match against the user
            // credential below needs "Basic" spelled exactly so.
            const bool basic = !pieces.isEmpty() && pieces[0].toLower() == u"basic";
            if (basic && request.userCredential
                && header.second == u"Basic "_s + QString::fromLatin1(CurlFeature::CurlWords::bytes(*request.userCredential).toBase64())) {
                // The header holds just the encoded form of the user credential, so the password
                // itself becomes the candidate: "ann:s3cret" gives "s3cret". Without a colon the
                // literal is empty, and detectSecrets drops it for its length.
                const qsizetype colon = request.userCredential->indexOf(u':');
                out.append({u"Basic password"_s, Severity::high,
                            colon < 0 ? QString() : request.userCredential->sliced(colon + 1), u"BASIC_PASSWORD"_s});
            } else if (pieces.size() == 1 && !pieces[0].isEmpty()) {
                // A value with no scheme before it is taken whole and named after its header, so
                // "Authorization: abcd1234" gives the variable AUTHORIZATION.
                out.append({header.first + u" value"_s, Severity::high, pieces[0], variableName(header.first)});
            } else if (pieces.size() == 2) {
                if (basic)
                    out.append({u"Basic credentials"_s, Severity::high, pieces[1], u"BASIC_AUTH"_s});
                else
                    out.append({pieces[0] + u" token"_s, Severity::high, pieces[1], u"API_TOKEN"_s});
            }
        } else if (lower == u"cookie") {
            // Each cookie is a candidate of its own, whatever its name: "sid=abcd; lang=en-GB"
            // gives COOKIE_SID and COOKIE_LANG. A part without a value is passed over.
            for (QStringView part : QStringView(header.second).split(u';')) {
                if (const auto pair = nameAndValue(HostPlatform::Text::trimmedSpacesAndTabs(part)))
                    out.append({u"Cookie "_s + pair->first, Severity::high, pair->second,
                                u"COOKIE_"_s + variableName(pair->first)});
            }
        } else if (secretHeaders.contains(lower) || lowHeaders.contains(lower) || QelSecretFinder::isSensitiveName(lower)) {
            // The low list decides the severity, so a name on it stays low even when
            // QelSecretFinder calls it sensitive.
            out.append({header.first, lowHeaders.contains(lower) ? Severity::low : Severity::high, header.second,
                        variableName(header.first)});
        }
    }
}

// The name must already be in lower case, as the sets and suffixes are. The suffixes catch names
// the set leaves out, such as "refresh_token".
bool isSecretQueryName(const QString &lower)
{
    static const QSet<QString> names = {u"token"_s, u"access_token"_s, u"id_token"_s, u"api_key"_s, u"apikey"_s,
                                        u"key"_s, u"secret"_s, u"client_secret"_s, u"password"_s, u"sig"_s,
                                        u"signature"_s, u"auth"_s, u"code"_s};
    return names.contains(lower) || lower.endsWith(u"_token") || lower.endsWith(u"_secret")
        || QelSecretFinder::isSensitiveName(lower);
}

void queryCandidates(const QString &url, QList<Candidate> &out)
{
    const qsizetype question = url.indexOf(u'?');
    if (question < 0)
        return;
    QStringView query = QStringView(url).sliced(question + 1);
    // The fragment is cut off first, or it would become part of the last value: "?token=abcd#top"
    // has to give "abcd".
    if (const qsizetype hash = query.indexOf(u'#'); hash >= 0)
        query = query.first(hash);
    for (QStringView piece : query.split(u'&', Qt::SkipEmptyParts)) {
        const auto pair = nameAndValue(piece);
        // A value that starts like a JSON Web Token counts whatever its parameter is called.
        // Values are left percent-encoded, so they can be matched against the command's text.
        if (pair && (isSecretQueryName(pair->first.toLower()) || pair->second.startsWith(u"eyJ")))
            out.append({u"Query "_s + pair->first, Severity::high, pair->second, variableName(pair->first)});
    }
}

void bodyCandidate(const QString &key, const QString &value, QList<Candidate> &out)
{
    static const QSet<QString> high = {u"password"_s, u"secret"_s, u"token"_s, u"api_key"_s, u"apikey"_s,
                                       u"access_token"_s, u"refresh_token"_s, u"client_secret"_s, u"card_number"_s,
                                       u"cvv"_s, u"cvc"_s, u"ssn"_s};
    static const QSet<QString> low = {u"email"_s, u"phone"_s, u"customer_id"_s, u"user_id"_s, u"account_id"_s,
                                      u"iban"_s};
    const QString lower = key.toLower();
    // High is tested first, so a name QelSecretFinder finds sensitive cannot end up low. A key
    // that matches neither test adds nothing.
    if (high.contains(lower) || QelSecretFinder::isSensitiveName(key))
        out.append({key, Severity::high, value, variableName(key)});
    else if (low.contains(lower))
        out.append({key, Severity::low, value, variableName(key)});
}

// Form fields as the command writes them: multipart fields and URL-encoded pairs are
// taken before any decoding, so each value can be found in the command.
void formCandidates(const QelCurlParsed &parsed, QList<Candidate> &out)
{
    // Stays empty for a body with a JSON preview or without any "=", and then no field is read. A
    // multipart request gives one piece per data entry, and these are not split at "&".
    QStringList pieces;
    if (parsed.request.isMultipart)
        pieces = parsed.request.data;
    else if (!parsed.bodyPreviewJSON && parsed.request.body().contains(u'='))
        pieces = parsed.request.body().split(u'&', Qt::SkipEmptyParts);
    for (const QString &piece : std::as_const(pieces)) {
        const qsizetype equals = piece.indexOf(u'=');
        if (equals >= 0)
            bodyCandidate(piece.first(equals), piece.sliced(equals + 1), out);
    }
}

// Whatever else the Secret Scanner's detector finds in the command as written (a live key in
// any header, a URL's password, a token in a path), so the shared copy keeps none of it.
void commandCandidates(const QString &text, QList<Candidate> &out)
{
    const QelSecretFinder::Scan scan = QelSecretFinder::find(text, QelSecretFinder::Clock::now() + QelSecretFinder::timeLimit);
    for (const QelSecretFinder::Finding &finding : scan.findings) {
        // Named values (headers, parameters, fields) are read above, each with its value as
        // the command holds it; the detector adds what has a shape of its own.
        if (finding.risk != QelSecretFinder::Risk::high || finding.type == u"Secret header" || finding.type == u"Secret"
            || finding.type == u"Password")
            continue;
        // Needs the other collectors to have run, since it compares the finding with what they
        // added. Containment either way counts, so "abcd1234" covers a finding of "Bearer
        // abcd1234". Empty literals are left out because every string contains the empty one,
        // which would make each finding look covered.
        const bool covered = std::ranges::any_of(out, [&](const Candidate &candidate) {
            return !candidate.literal.isEmpty() && (candidate.literal.contains(finding.value) || finding.value.contains(candidate.literal));
        });
        if (!covered)
            out.append({finding.type, Severity::high, finding.value, variableName(finding.type)});
    }
}

struct Range
{
    qsizetype start;
    qsizetype end;
};

// Where a value stands in the command: verbatim, or else inside the word it came from
// once that word's quoting and escapes are read. None when neither finds it whole
// within one quoting state.
std::optional<QString> writtenForm(const QString &text, const QList<QelCurlWord> &words, const QList<Quote> &quotes,
                                   const QString &literal)
{
    if (text.contains(literal))
        return literal;
    // Takes over when quoting or escapes hide the value. For pa"ss1 written as "pw=pa\"ss1", the
    // word's text holds the value, and the source ranges of its first and last units lead back to
    // pa\"ss1 in the command.
    for (const QelCurlWord &word : words) {
        const qsizetype at = word.text.indexOf(literal);
        if (at < 0)
            continue;
        const QStringView source = QStringView(text).sliced(word.start, word.end - word.start);
        const QelCurlParser::Unquoted unquoted = QelCurlParser::unquote(source);
        const qsizetype k = unquoted.text.indexOf(literal);
        if (k < 0)
            continue;
        const qsizetype start = word.start + unquoted.sources[k].first;
        // The index of the last unit needs a literal that is not empty, which the length check in
        // detectSecrets ensures.
        const qsizetype end = word.start + unquoted.sources[k + literal.size() - 1].second;
        // redact picks its replacement from the quoting at the start alone. The value abcd written
        // as ab'cd' starts outside quotes and ends inside them, so replacing it would leave a lone
        // quote behind.
        if (quotes.value(start) != quotes.value(end - 1))
            continue;
        return text.sliced(start, end - start);
    }
    return std::nullopt;
}

} // namespace

// Turns a label or field name into a variable name: "x-api-key" becomes "X_API_KEY" and "_token_"
// becomes "TOKEN". A name made up of signs alone gives an empty string.
QString variableName(const QString &name)
{
    QString out = name.toUpper();
    for (QChar &c : out) {
        // Surrogates are kept because each is half of a character and cannot be judged as a letter
        // by itself.
        if (!c.isLetterOrNumber() && !c.isSurrogate())
            c = u'_';
    }
    qsizetype start = 0;
    qsizetype end = out.size();
    while (start < end && out[start] == u'_')
        ++start;
    while (end > start && out[end - 1] == u'_')
        --end;
    return out.sliced(start, end - start);
}

// Visits string and number members at any depth, each with its own key and not the path to it. In
// {"user":{"pin":1234},"ids":[5678]} only "pin" is visited: bare array items have no key, and
// booleans and nulls are skipped.
void walkJSON(const QelJSON &value, const std::function<void(const QString &, const QString &)> &visit)
{
    if (value.isArray()) {
        for (const QelJSON &item : value.items())
            walkJSON(item, visit);
        return;
    }
    if (!value.isObject())
        return;
    for (const QelJSON::Member &member : value.members()) {
        if (member.value.isString())
            visit(member.key, member.value.toString());
        else if (member.value.isNumber())
            visit(member.key, member.value.toJSONText());
        else if (member.value.isArray() || member.value.isObject())
            walkJSON(member.value, visit);
    }
}

// Gives one entry per UTF-16 unit, the state in force before that unit is read. An opening quote
// therefore counts as outside and a closing one as inside: a'b'c gives none, none, single, single,
// none.
QList<Quote> quoteContext(QStringView text)
{
    QList<Quote> context;
    context.reserve(text.size());
    Quote quote = Quote::none;
    bool escaped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        context.append(quote);
        const QChar c = text[i];
        if (escaped) {
            escaped = false;
            continue;
        }
        if (c == u'\\') {
            // Within single quotes a backslash escapes nothing, so the next single quote still
            // closes them.
            escaped = quote != Quote::single;
        } else if (c == u'$' && quote == Quote::none && i + 1 < text.size() && text[i + 1] == u'\'') {
            // $'...' reads backslash escapes, so a replacement there reopens it as such.
            context.append(quote);
            quote = Quote::ansi;
            ++i;
        } else if (c == u'\'') {
            if (quote == Quote::none)
                quote = Quote::single;
            else if (quote == Quote::single || quote == Quote::ansi)
                quote = Quote::none;
        } else if (c == u'"') {
            if (quote == Quote::none)
                quote = Quote::dbl;
            else if (quote == Quote::dbl)
                quote = Quote::none;
        }
    }
    return context;
}

QList<Secret> detectSecrets(const QString &text, const QelCurlParsed &parsed)
{
    if (parsed.error)
        return {};
    QList<Candidate> candidates;
    // The order matters: of two candidates with the same literal the first one is kept, so a token
    // in both a header and the body carries the header's label and variable. The scan of the whole
    // text comes last because it adds just what is not covered yet.
    headerCandidates(parsed.request, candidates);
    queryCandidates(parsed.request.url, candidates);
    if (parsed.bodyJSON)
        walkJSON(parsed.bodyJSON->value(), [&](const QString &key, const QString &value) { bodyCandidate(key, value, candidates); });
    formCandidates(parsed, candidates);
    commandCandidates(text, candidates);

    QList<Secret> secrets;
    QSet<QString> seen;
    // Filled at the first literal that does not stand verbatim in the command, so most plain
    // commands need neither list. Both are then reused for later candidates.
    std::optional<QList<QelCurlWord>> words;
    std::optional<QList<Quote>> quotes;
    for (const Candidate &candidate : std::as_const(candidates)) {
        const qsizetype length = HostPlatform::Text::graphemeCount(candidate.literal);
        // Length is counted in user-perceived characters. Values under four are dropped, which
        // also keeps the start of the hint's slice below from going negative.
        if (length < 4 || seen.contains(candidate.literal))
            continue;
        seen.insert(candidate.literal);
        Secret secret;
        secret.id = int(secrets.size());
        secret.label = candidate.label;
        secret.severity = candidate.severity;
        secret.literal = candidate.literal;
        secret.variable = candidate.variable;
        secret.hint = u"…"_s + HostPlatform::Text::graphemeSlice(candidate.literal, length - 4, 4).toString();
        if (!text.contains(candidate.literal)) {
            if (!words) {
                words = QelCurlParser::tokenizeWords(text);
                quotes = quoteContext(text);
            }
        }
        const std::optional<QString> written = words ? writtenForm(text, *words, *quotes, candidate.literal)
                                                     : std::optional<QString>(candidate.literal);
        // A value that could not be located keeps its literal as the written form but has placed
        // unset, and redact leaves such a secret alone.
        secret.written = written.value_or(candidate.literal);
        secret.placed = written.has_value();
        secrets.append(secret);
    }
    return secrets;
}

// Joined in order, the segments give the whole command, and the flag marks those that are
// replacements. The pointers collected here refer into chosen, which has to stay unchanged during
// the call.
QList<Segment> redact(const QString &text, const QList<Secret> &chosen, bool useVariables)
{
    QList<const Secret *> order;
    for (const Secret &secret : chosen) {
        if (secret.placed && !secret.written.isEmpty())
            order.append(&secret);
    }
    // Longer forms claim their places first. With "abcd" and "abcd1234" both chosen, the long one
    // takes all eight characters and the short one is then refused there, where the reverse order
    // would leave "1234" in the text.
    std::stable_sort(order.begin(), order.end(), [](const Secret *a, const Secret *b) {
        return HostPlatform::Text::graphemeCount(a->written) > HostPlatform::Text::graphemeCount(b->written);
    });
    struct Claim
    {
        qsizetype start;
        qsizetype end;
        const Secret *secret;
    };
    QList<Claim> claims;
    for (const Secret *secret : std::as_const(order)) {
        qsizetype from = 0;
        while (true) {
            const qsizetype at = text.indexOf(secret->written, from);
            if (at < 0)
                break;
            const qsizetype end = at + secret->written.size();
            const bool overlaps = std::any_of(claims.begin(), claims.end(),
                                              [&](const Claim &c) { return at < c.end && c.start < end; });
            if (!overlaps)
                claims.append({at, end, secret});
            // Moves past the match even when it was refused for overlapping, so each round
            // advances and the loop ends.
            from = at + qMax<qsizetype>(1, secret->written.size());
        }
    }
    // Claims were made by length, but the walk below copies the text between them and needs them
    // from left to right.
    std::sort(claims.begin(), claims.end(), [](const Claim &a, const Claim &b) { return a.start < b.start; });
    // Taken from the unchanged text, because the claims hold positions in it.
    const QList<Quote> quotes = quoteContext(text);
    QList<Segment> segments;
    qsizetype cursor = 0;
    for (const Claim &claim : std::as_const(claims)) {
        if (cursor < claim.start)
            segments.append({text.sliced(cursor, claim.start - cursor), false});
        QString replacement = u"[REDACTED]"_s;
        if (useVariables) {
            const QString reference = u'$' + claim.secret->variable;
            // The variable has to stand where a shell expands it. Double quotes already allow
            // that, and outside quotes a pair is added so the value stays one word. Single and
            // $'...' quotes are closed, the variable is put in double quotes and the old kind is
            // reopened: 'key: abcd' becomes 'key: '"$KEY"'' for a variable named KEY.
            switch (quotes.value(claim.start, Quote::none)) {
            case Quote::none: replacement = u'"' + reference + u'"'; break;
            case Quote::dbl: replacement = reference; break;
            case Quote::single: replacement = u"'\""_s + reference + u"\"'"_s; break;
            case Quote::ansi: replacement = u"'\""_s + reference + u"\"$'"_s; break;
            }
        }
        segments.append({replacement, true});
        cursor = claim.end;
    }
    // Keeps what follows the last claim, or the whole text when nothing was claimed. An empty text
    // gives no segments.
    if (cursor < text.size())
        segments.append({text.sliced(cursor), false});
    return segments;
}

} // namespace DesktopWorkspace::QelCurlShare
