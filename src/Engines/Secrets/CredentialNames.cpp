/*
 * Sorts a name into password, secret, bare key or nothing by looking its words up in fixed tables.
 * A name passes through a cheap letter scan, then a split into lower-case words, then the tests
 * that rule out settings, and only then the tests of each word; the first stage that settles the
 * answer ends the work. A separate check takes the value too and spots the few names whose value
 * may be a mode or a directory. The stages depend on each other: the tables match lower case only,
 * and the letter scan must let through whatever the later tests could accept. The tables are
 * static, built on first use and only read afterwards.
 */
#include "Engines/Secrets/CredentialNames.h"

#include "Engines/Secrets/SecretScanner_p.h"

#include <QSet>

#include <algorithm>
#include <string_view>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::CredentialNames {

namespace {

// Expects one word as words() returns it, in lower case; "PASSWORD" would match nothing here.
bool isPasswordWord(const QString &word)
{
    static const QSet<QString> whole{u"password"_s, u"passwords"_s, u"passwd"_s,  u"pwd"_s,      u"pass"_s,
                                     u"passphrase"_s, u"passcode"_s, u"pw"_s,     u"passwort"_s, u"passin"_s, u"passout"_s};
    // Words that end in "pass" without being one.
    static const QSet<QString> notPasses{u"bypass"_s,   u"compass"_s,  u"encompass"_s, u"surpass"_s,
                                         u"trespass"_s, u"overpass"_s, u"underpass"_s, u"multipass"_s};
    if (whole.contains(word))
        return true;
    // "dbpassword", "storepass", "keypass", "requirepass", "dbpwd".
    for (QStringView stem : {u"password", u"passwd", u"passphrase", u"passcode"}) {
        // Only the end counts, so "dbpassword" matches while "passwordless" does not.
        if (word.endsWith(stem))
            return true;
    }
    // The bare "pass" and "pwd" were answered by the set above, so these tests are for words with
    // something in front. "keypass" passes; "compass" ends the same way and is held back by the
    // exceptions.
    return (word.size() > 4 && word.endsWith(u"pass") && !notPasses.contains(word)) || (word.size() > 3 && word.endsWith(u"pwd"));
}

// `last` tells whether the word closes the name, which matters for "session" alone.
bool isSecretWord(const QString &word, bool last)
{
    // Short words such as "sig" and "cred" count only when they are the whole word, so "signal"
    // and "credit" do not match.
    static const QSet<QString> whole{u"secret"_s,     u"secrets"_s,    u"token"_s,      u"tokens"_s,    u"credential"_s,
                                     u"credentials"_s, u"creds"_s,     u"cred"_s,       u"apikey"_s,    u"apikeys"_s,
                                     u"accesskey"_s,  u"secretkey"_s,  u"privatekey"_s, u"clientsecret"_s,
                                     u"sessionid"_s,  u"sessionkey"_s, u"sessiontoken"_s, u"auth"_s,    u"authkey"_s,
                                     u"sig"_s,        u"signature"_s,  u"signatures"_s, u"bearer"_s};
    static const QSet<QString> notSecrets{u"secretary"_s, u"secretaries"_s, u"secretariat"_s};
    if (whole.contains(word))
        return true;
    // Must come before the substring tests below, since "secretary" contains "secret".
    if (notSecrets.contains(word))
        return false;
    // A session as the value itself ("session=…", "user_session"), not "session_driver".
    if (last && word == u"session")
        return true;
    // "secret" and "credential" count anywhere in the word, the other stems only at its end:
    // "authtoken" matches, "tokenizer" does not. "oauth" names a protocol, yet "oauth_token" is
    // still a secret through its second word.
    return word.contains(u"secret") || word.contains(u"credential") || word.endsWith(u"token") || word.endsWith(u"tokens")
        || word.endsWith(u"apikey") || word.endsWith(u"sessionid") || (word.endsWith(u"auth") && word != u"oauth");
}

// The last words that say what a value is about rather than being it: "token_type",
// "password_min_length", "secret_file", "auth_url", "credential_helper".
bool describesASetting(const QString &word)
{
    // Consulted for the last word of a name of two or more words. "id" is in the table, so kind()
    // has to settle "session_id" before it asks here.
    static const QSet<QString> words{
        u"type"_s,       u"types"_s,      u"kind"_s,       u"length"_s,     u"len"_s,        u"size"_s,
        u"min"_s,        u"max"_s,        u"minimum"_s,    u"maximum"_s,    u"count"_s,      u"num"_s,
        u"limit"_s,      u"limits"_s,     u"ttl"_s,        u"timeout"_s,    u"lifetime"_s,   u"expiry"_s,
        u"expires"_s,    u"expiration"_s, u"expire"_s,     u"expired"_s,    u"age"_s,        u"duration"_s,
        u"interval"_s,   u"retries"_s,    u"attempts"_s,   u"url"_s,        u"uri"_s,        u"urls"_s,
        u"endpoint"_s,   u"host"_s,       u"hostname"_s,   u"port"_s,       u"file"_s,       u"files"_s,
        u"filename"_s,   u"path"_s,       u"dir"_s,        u"directory"_s,  u"location"_s,   u"name"_s,
        u"header"_s,     u"param"_s,      u"parameter"_s,  u"field"_s,      u"policy"_s,     u"mode"_s,
        u"method"_s,     u"methods"_s,    u"scheme"_s,     u"format"_s,     u"alg"_s,        u"algorithm"_s,
        u"provider"_s,   u"version"_s,    u"ref"_s,        u"reference"_s,  u"env"_s,        u"var"_s,
        u"variable"_s,   u"source"_s,     u"hint"_s,       u"prompt"_s,     u"label"_s,      u"placeholder"_s,
        u"regex"_s,      u"pattern"_s,    u"rule"_s,       u"rules"_s,      u"enabled"_s,    u"enable"_s,
        u"disabled"_s,   u"disable"_s,    u"required"_s,   u"optional"_s,   u"allowed"_s,    u"strategy"_s,
        u"encryption"_s, u"encoding"_s,   u"helper"_s,     u"process"_s,    u"command"_s,    u"mechanism"_s,
        u"realm"_s,      u"issuer"_s,     u"audience"_s,   u"scope"_s,      u"scopes"_s,     u"prefix"_s,
        u"suffix"_s,     u"chars"_s,      u"charset"_s,    u"complexity"_s, u"strength"_s,   u"changed"_s,
        u"updated"_s,    u"created"_s,    u"date"_s,       u"time"_s,       u"days"_s,       u"seconds"_s,
        u"secs"_s,       u"ms"_s,         u"minutes"_s,    u"hours"_s,      u"level"_s,      u"status"_s,
        u"error"_s,      u"message"_s,    u"manager"_s,    u"backend"_s,    u"driver"_s,     u"server"_s,
        u"domain"_s,     u"stdin"_s,      u"store"_s,      u"storage"_s,    u"validation"_s, u"validator"_s,
        u"generator"_s,  u"style"_s,      u"id"_s};
    return words.contains(word);
}

// The words before "tokens" that count tokens of text ("max_tokens", "prompt_tokens").
bool countsTokens(const QString &word)
{
    // Asked only when the plural "tokens" follows: "prompt_tokens" is a count, while
    // "prompt_token" and "refresh_tokens" remain secrets.
    static const QSet<QString> words{u"max"_s,    u"min"_s,     u"num"_s,       u"total"_s,  u"prompt"_s, u"completion"_s,
                                     u"input"_s,  u"output"_s,  u"cached"_s,    u"reasoning"_s, u"used"_s, u"remaining"_s,
                                     u"context"_s, u"generated"_s, u"response"_s, u"request"_s};
    return words.contains(word);
}

// The caller has checked that the last word is "key"; the word just before it decides.
// "aws_api_key" is a secret by "api", "api_cache_key" a mere key by "cache". The size test also
// keeps a lone "key" from indexing before the list.
Kind keyKind(const QStringList &words)
{
    // "api_key", "signingKey": a key of a kind that is always secret.
    static const QSet<QString> secretKinds{u"api"_s,     u"access"_s, u"private"_s, u"secret"_s, u"signing"_s,
                                           u"encryption"_s, u"master"_s, u"ssh"_s,  u"auth"_s,   u"license"_s,
                                           u"client"_s,  u"service"_s, u"deploy"_s, u"session"_s, u"account"_s,
                                           u"app"_s,     u"aws"_s,    u"hmac"_s,    u"jwt"_s,    u"crypto"_s};
    return words.size() > 1 && secretKinds.contains(words[words.size() - 2]) ? Kind::secret : Kind::key;
}

} // namespace

// A hit means only "maybe": "compass" passes here and kind() still answers none. A miss is final,
// so a credential word added to the tables above must contain one of these needles or it will
// never be found. Splitting a name cannot hide one, because each word's letters stand side by side
// in the name.
bool mayName(QStringView text)
{
    // One pass: at each letter that starts a needle, the needle's other letters.
    const auto at = [&](qsizetype i, std::u16string_view rest) {
        // A needle cut off by the end of the text is no match, and the loop below never reads past
        // the end.
        if (i + qsizetype(rest.size()) > text.size())
            return false;
        for (size_t k = 0; k < rest.size(); ++k) {
            // Only the text is folded, so the needles have to be written in lower case.
            if (SecretScanning::foldLetter(text[i + qsizetype(k)].unicode()) != rest[k])
                return false;
        }
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (SecretScanning::foldLetter(text[i].unicode())) {
        case u'p':
            // "pw" covers "pwd" as well, and "pass" covers "passwd", "passphrase" and "passcode".
            if (at(i + 1, u"ass") || at(i + 1, u"w"))
                return true;
            // Leaves the switch, not the loop: after a failed needle the scan goes on at the very
            // next letter.
            break;
        case u's':
            if (at(i + 1, u"ecret") || at(i + 1, u"ession") || at(i + 1, u"ig"))
                return true;
            break;
        case u't':
            if (at(i + 1, u"oken"))
                return true;
            break;
        case u'a':
            if (at(i + 1, u"uth"))
                return true;
            break;
        case u'c':
            if (at(i + 1, u"red"))
                return true;
            break;
        case u'd':
            if (at(i + 1, u"sn"))
                return true;
            break;
        case u'k':
            if (at(i + 1, u"ey"))
                return true;
            break;
        case u'b':
            if (at(i + 1, u"earer"))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

QStringList words(QStringView name)
{
    QStringList found;
    QString word;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Separators in a row, or at either end, give no empty words: "__db--password" is "db" and
        // "password".
        if (c == u'_' || c == u'-' || c == u'.' || c == u' ') {
            if (!word.isEmpty())
                found.append(std::exchange(word, {}));
            continue;
        }
        const bool upper = c >= u'A' && c <= u'Z';
        if (upper && i > 0 && !word.isEmpty()) {
            // A capital after a capital does not split: "dbPassword" gives "db" and "password",
            // but "DBPassword" gives "dbpassword" and "APIKey" gives "apikey". That is why the
            // word tests accept joined forms.
            const char16_t before = name[i - 1].unicode();
            if ((before >= u'a' && before <= u'z') || (before >= u'0' && before <= u'9'))
                found.append(std::exchange(word, {}));
        }
        // The lower case that every table lookup relies on is made here.
        word.append(QChar(SecretScanning::foldLetter(c)));
    }
    // The last word has no separator after it to close it.
    if (!word.isEmpty())
        found.append(word);
    return found;
}

// The order of the tests decides the answer: exceptions that are secrets come before the setting
// words, and those before the words that name credentials, so "password_file" is none although
// "password" would match.
Kind kind(QStringView name)
{
    if (!mayName(name))
        return Kind::none;
    QStringList all = words(name);
    // "token_expires_in", "password_changed_at": the word before says what it is about.
    while (all.size() > 1 && (all.last() == u"in" || all.last() == u"at" || all.last() == u"on" || all.last() == u"by"))
        all.removeLast();
    if (all.isEmpty())
        return Kind::none;
    // The CORS headers ("Access-Control-Allow-Credentials: true") say whether credentials may
    // be sent; they hold none.
    if (all.size() > 2 && all[0] == u"access" && all[1] == u"control")
        return Kind::none;
    // A session's key or id ("session_id", "SessionKey") is the session itself.
    if (all.size() > 1 && all[all.size() - 2] == u"session" && (all.last() == u"id" || all.last() == u"key"))
        return Kind::secret;
    // A first word such as "max" marks a limit whatever follows, as in "max_password_age".
    // One-word names skip this, having nothing else to describe.
    if (all.size() > 1 && (describesASetting(all.last()) || all.first() == u"max" || all.first() == u"min"
                           || all.first() == u"num" || all.first() == u"total"))
        return Kind::none;
    if (all.size() > 1 && all.last() == u"tokens" && countsTokens(all[all.size() - 2]))
        return Kind::none;
    // A password word returns at once and outranks a secret seen earlier: "auth_password" is a
    // password, though "auth" alone had set secret.
    Kind found = Kind::none;
    for (qsizetype k = 0; k < all.size(); ++k) {
        const QString &word = all[k];
        if (isPasswordWord(word))
            return Kind::password;
        // A data source name alone names an ODBC source ("DSN=Warehouse"); as part of a name
        // ("SENTRY_DSN") it is the address that carries the key.
        if (isSecretWord(word, k == all.size() - 1) || (word == u"dsn" && all.size() > 1))
            found = Kind::secret;
    }
    // Reached by "key" only when no other word matched, so "secret_key" is already a secret and
    // "cache_key" is left to keyKind().
    if (found == Kind::none && all.last() == u"key")
        return keyKind(all);
    return found;
}

bool isSettingValue(QStringView name, QStringView value)
{
    const QStringList all = words(name);
    // Every word must end in one of the stems, so "OLDPWD" qualifies and "DB_PWD" does not: a
    // password there that starts with "/" stays a credential. The empty check is needed because
    // all_of holds for an empty list.
    const auto only = [&](std::initializer_list<QStringView> stems) {
        return !all.isEmpty() && std::ranges::all_of(all, [&](const QString &word) {
            return std::ranges::any_of(stems, [&](QStringView stem) { return word.endsWith(stem); });
        });
    };
    // The shell's working directories ("PWD=/home/ops", "OLDPWD=~/src").
    if (only({u"pwd"}) && (value.startsWith(u'/') || value.startsWith(u'~')))
        return true;
    // Past this point the name is made of auth words only; "proxy_auth" has already left. A web
    // address then counts as a setting unless it holds an "@", which can follow a user and
    // password.
    if (!only({u"auth", u"authentication"}))
        return false;
    // "auth = basic", "auth: scram-sha-256", "auth=https://login.example.com/": how to sign in,
    // not what with.
    if (value.startsWith(u"http://") || value.startsWith(u"https://"))
        return !value.contains(u'@');
    static const QSet<QString> modes{
        u"none"_s,    u"basic"_s,   u"digest"_s,   u"bearer"_s,   u"ntlm"_s,     u"negotiate"_s, u"kerberos"_s,
        u"gssapi"_s,  u"oauth"_s,   u"oauth2"_s,   u"oidc"_s,     u"saml"_s,     u"ldap"_s,      u"jwt"_s,
        u"token"_s,   u"password"_s, u"key"_s,     u"cert"_s,     u"certificate"_s, u"tls"_s,    u"ssl"_s,
        u"mtls"_s,    u"plain"_s,   u"login"_s,    u"cram-md5"_s, u"scram-sha-1"_s, u"scram-sha-256"_s,
        u"md5"_s,     u"trust"_s,   u"peer"_s,     u"ident"_s,    u"sasl"_s,     u"anonymous"_s, u"required"_s,
        u"optional"_s, u"iam"_s,    u"aws"_s,      u"api-key"_s,  u"apikey"_s,   u"hmac"_s,      u"sigv4"_s,
        u"aws4"_s,    u"default"_s, u"local"_s,    u"system"_s,   u"internal"_s, u"external"_s,  u"any"_s,
        u"all"_s};
    // The whole value has to be a mode, in any case: "Basic" is a setting, but "Basic" followed by
    // a login is not.
    return modes.contains(value.toString().toLower());
}

} // namespace DesktopWorkspace::CredentialNames
