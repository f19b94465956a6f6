#include "Engines/Secrets/QelSecretFinder.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
using Finding = QelSecretFinder::Finding;
using Regex = HostPlatform::Regex;

namespace {

// The vendor and shape detectors as ICU patterns, run the way the table is specified: rule by
// rule, every match left to right, the first rule to claim a code unit keeping it. The finder
// must give exactly these findings, only without the backtracking, wherever the rules that
// read names and prose (which have no pattern here) take no part.
struct ReferenceRule
{
    QString type;
    QString pattern;
    int group;
    bool caseInsensitive = false;
};

const QList<ReferenceRule> &referenceRules()
{
    static const QList<ReferenceRule> rules{
        // A key without an end line goes through its Base64 lines only.
        {u"Private key"_s,
         u"-----BEGIN [A-Z0-9 ]*PRIVATE KEY[A-Z0-9 ]*-----(?:[\\s\\S]*?-----END [A-Z0-9 ]*PRIVATE KEY[A-Z0-9 ]*-----|[A-Za-z0-9+/=]*(?:\\r?\\n[A-Za-z0-9+/=]+(?=[\\r\\n]|\\z))*)"_s,
         0},
        {u"Database password"_s, u"\\b(?:postgres(?:ql)?|mysql|mariadb|mongodb(?:\\+srv)?|redis|rediss|amqps?|mssql|sqlserver)://[^:/\\s@]*:([^@\\s/]+)@"_s,
         1, true},
        {u"Password in URL"_s, u"\\b[a-z][a-z0-9+.-]*://[^:/\\s@]*:([^@\\s/]+)@"_s, 1, true},
        {u"Stripe live key"_s, u"\\b(?:sk_live_|rk_live_)[A-Za-z0-9]{8,}\\b"_s, 0},
        {u"Stripe test key"_s, u"\\b(?:sk_test_|rk_test_)[A-Za-z0-9]{8,}\\b"_s, 0},
        {u"Stripe webhook secret"_s, u"\\bwhsec_[A-Za-z0-9]{16,}\\b"_s, 0},
        {u"AWS access key"_s, u"\\b(?:AKIA|ASIA|AGPA|AIDA|AROA)[A-Z0-9]{16}\\b"_s, 0},
        {u"GitHub token"_s, u"\\b(?:gh[pousr]_[A-Za-z0-9]{20,}|github_pat_[A-Za-z0-9_]{20,})"_s, 0},
        {u"GitLab token"_s, u"\\bglpat-[A-Za-z0-9_-]{20,}"_s, 0},
        {u"Slack token"_s, u"\\bxox[abposr]-[A-Za-z0-9-]{10,}"_s, 0},
        {u"Slack webhook"_s, u"https://hooks\\.slack\\.com/services/([A-Za-z0-9/]+)"_s, 1},
        {u"Anthropic API key"_s, u"\\bsk-ant-[A-Za-z0-9_-]{20,}"_s, 0},
        {u"OpenAI API key"_s, u"\\bsk-(?:proj-)?[A-Za-z0-9_-]{20,}"_s, 0},
        {u"Google API key"_s, u"\\bAIza[A-Za-z0-9_-]{35}"_s, 0},
        {u"SendGrid key"_s, u"\\bSG\\.[A-Za-z0-9_-]{16,}\\.[A-Za-z0-9_-]{16,}"_s, 0},
        {u"Twilio key"_s, u"\\bSK[0-9a-f]{32}\\b"_s, 0},
        {u"npm token"_s, u"\\bnpm_[A-Za-z0-9]{36}\\b"_s, 0},
        {u"JSON Web Token"_s, u"\\beyJ[A-Za-z0-9_-]{4,}\\.[A-Za-z0-9_-]{4,}\\.[A-Za-z0-9_-]*"_s, 0},
        // A name and its value after the word ("token_type=Bearer expires_in=3600") is no credential.
        // The credential follows on the word's own line.
        {u"Bearer token"_s,
         u"(?i)\\bBearer[\\s&&[^\\n\\r\\x0B\\x0C\\x{85}\\x{2028}\\x{2029}]]+(?![A-Za-z0-9._-]+=[A-Za-z0-9])([A-Za-z0-9._~+/-]{4,}=*)"_s, 1},
        {u"Basic auth"_s, u"(?i)\\bBasic[\\s&&[^\\n\\r\\x0B\\x0C\\x{85}\\x{2028}\\x{2029}]]+([A-Za-z0-9+/]{12,}={0,2})"_s, 1},
        {u"Email address"_s, u"\\b[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}\\b"_s, 0},
        {u"Phone number"_s, u"(?<![\\w])\\+\\d[\\d ()-]{7,}\\d\\b"_s, 0},
        {u"IP address"_s, u"\\b(?:(?:25[0-5]|2[0-4]\\d|1?\\d?\\d)\\.){3}(?:25[0-5]|2[0-4]\\d|1?\\d?\\d)\\b"_s, 0},

    };
    return rules;
}

// (rule type, start, length), in text order.
using Hit = std::tuple<QString, qsizetype, qsizetype>;

QList<Hit> referenceFind(QStringView text)
{
    static const QList<Regex> compiled = [] {
        QList<Regex> list;
        for (const ReferenceRule &rule : referenceRules())
            list.append(Regex(rule.pattern, rule.caseInsensitive ? Regex::CaseInsensitive : Regex::NoOptions));
        return list;
    }();
    QList<Hit> hits;
    for (int r = 0; r < compiled.size(); ++r) {
        for (const HostPlatform::RegexMatch &match : compiled[r].allMatches(text)) {
            const int group = referenceRules()[r].group;
            const auto range = group == 0 ? match.whole : match.groups.value(group - 1);
            if (!range.isValid() || range.length() == 0)
                continue;
            const bool taken = std::any_of(hits.cbegin(), hits.cend(), [&](const Hit &hit) {
                return std::get<1>(hit) < range.end && range.start < std::get<1>(hit) + std::get<2>(hit);
            });
            if (!taken)
                hits.append({referenceRules()[r].type, range.start, range.length()});
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) { return std::get<1>(a) < std::get<1>(b); });
    return hits;
}

QList<Hit> hitsOf(QStringView text)
{
    QList<Hit> hits;
    for (const Finding &finding : QelSecretFinder::find(text))
        hits.append({finding.type, finding.start, finding.length});
    return hits;
}

bool overlap(const Hit &a, const Hit &b)
{
    return std::get<1>(a) < std::get<1>(b) + std::get<2>(b) && std::get<1>(b) < std::get<1>(a) + std::get<2>(a);
}

// Drops from both lists every hit that a finding of a rule without a pattern touches, and
// then every hit that touches a dropped one, as each may have decided what the other kept.
void dropWherePatternlessRulesSpoke(QList<Hit> &found, QList<Hit> &reference)
{
    const auto hasPattern = [](const Hit &hit) {
        return std::ranges::any_of(referenceRules(), [&](const ReferenceRule &rule) { return rule.type == std::get<0>(hit); });
    };
    QList<Hit> dropped;
    for (qsizetype i = found.size() - 1; i >= 0; --i) {
        if (!hasPattern(found[i]))
            dropped.append(found.takeAt(i));
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (QList<Hit> *list : {&found, &reference}) {
            for (qsizetype i = list->size() - 1; i >= 0; --i) {
                if (std::ranges::any_of(dropped, [&](const Hit &d) { return overlap(d, (*list)[i]); })) {
                    dropped.append(list->takeAt(i));
                    changed = true;
                }
            }
        }
    }
}

QString repeated(QStringView piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text.append(piece);
    return text;
}

} // namespace

class TestQelSecretFinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every detector is in the table and finds its own kind of value; none is lost silently.
    void everyRuleFindsItsSample_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        const QString alnum36 = u"a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8"_s;
        QTest::addRow("1") << u"x\n-----BEGIN RSA PRIVATE KEY-----\nMIIBOgIBAAJBAK\n-----END RSA PRIVATE KEY-----\n"_s
                           << u"Private key"_s
                           << u"-----BEGIN RSA PRIVATE KEY-----\nMIIBOgIBAAJBAK\n-----END RSA PRIVATE KEY-----"_s;
        QTest::addRow("2") << u"DATABASE_URL=postgres://admin:hunter2pw@db.example.com:5432/app"_s
                           << u"Database password"_s << u"hunter2pw"_s;
        QTest::addRow("3") << u"see https://bob:s3cretpass@example.com/x"_s << u"Password in URL"_s << u"s3cretpass"_s;
        QTest::addRow("4") << u"key sk_live_4eC39HqLyjWDarjtT1zdp7dc"_s << u"Stripe live key"_s
                           << u"sk_live_4eC39HqLyjWDarjtT1zdp7dc"_s;
        QTest::addRow("5") << u"rk_test_4eC39HqLyjWD ok"_s << u"Stripe test key"_s << u"rk_test_4eC39HqLyjWD"_s;
        QTest::addRow("6") << u"whsec_0123456789abcdefXYZ"_s << u"Stripe webhook secret"_s << u"whsec_0123456789abcdefXYZ"_s;
        QTest::addRow("7") << u"id=AKIAIOSFODNN7EXAMPLE;"_s << u"AWS access key"_s << u"AKIAIOSFODNN7EXAMPLE"_s;
        QTest::addRow("8") << u"aws_secret_access_key = wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"_s
                           << u"AWS secret key"_s << u"wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"_s;
        QTest::addRow("9") << (u"GH_TOKEN=ghp_"_s + alnum36) << u"GitHub token"_s << (u"ghp_"_s + alnum36);
        QTest::addRow("10") << u"glpat-xxxxxxxxxxxxxxxxxxxx1"_s << u"GitLab token"_s << u"glpat-xxxxxxxxxxxxxxxxxxxx1"_s;
        QTest::addRow("11") << u"xoxb-1234567890-abcdefghij"_s << u"Slack token"_s << u"xoxb-1234567890-abcdefghij"_s;
        QTest::addRow("12") << u"hook https://hooks.slack.com/services/T000/B000/XXXX done"_s << u"Slack webhook"_s
                            << u"T000/B000/XXXX"_s;
        QTest::addRow("13") << u"sk-ant-api03-abcdefghijklmnopqrstuv"_s << u"Anthropic API key"_s
                            << u"sk-ant-api03-abcdefghijklmnopqrstuv"_s;
        QTest::addRow("14") << u"sk-proj-abcdefghijklmnopqrstuvwx"_s << u"OpenAI API key"_s
                            << u"sk-proj-abcdefghijklmnopqrstuvwx"_s;
        QTest::addRow("15") << u"AIzaSyA1234567890abcdefghijklmnopqrstuv"_s << u"Google API key"_s
                            << u"AIzaSyA1234567890abcdefghijklmnopqrstuv"_s;
        QTest::addRow("16") << u"SG.abcdefghijklmnop.qrstuvwxyz0123456789"_s << u"SendGrid key"_s
                            << u"SG.abcdefghijklmnop.qrstuvwxyz0123456789"_s;
        QTest::addRow("17") << u"SK0123456789abcdef0123456789abcdef"_s << u"Twilio key"_s
                            << u"SK0123456789abcdef0123456789abcdef"_s;
        QTest::addRow("18") << (u"npm_"_s + alnum36) << u"npm token"_s << (u"npm_"_s + alnum36);
        QTest::addRow("19") << u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.dozjgNryP4J3jVmNHl0w5N"_s
                            << u"JSON Web Token"_s << u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.dozjgNryP4J3jVmNHl0w5N"_s;
        QTest::addRow("20") << u"Authorization: Bearer abcdefghijklmnop1234"_s << u"Bearer token"_s
                            << u"abcdefghijklmnop1234"_s;
        QTest::addRow("21") << u"Authorization: Basic dXNlcjpwYXNzd29yZA=="_s << u"Basic auth"_s
                            << u"dXNlcjpwYXNzd29yZA=="_s;
        QTest::addRow("22") << u"password=hunter22"_s << u"Password"_s << u"hunter22"_s;
        QTest::addRow("23") << u"client_secret: abcdefgh12345"_s << u"Secret"_s << u"abcdefgh12345"_s;
        QTest::addRow("24") << u"mail jane.doe@example.com."_s << u"Email address"_s << u"jane.doe@example.com"_s;
        QTest::addRow("25") << u"call +1 (555) 123-4567 now"_s << u"Phone number"_s << u"+1 (555) 123-4567"_s;
        QTest::addRow("26") << u"from 10.0.0.1 port"_s << u"IP address"_s << u"10.0.0.1"_s;
        QTest::addRow("27") << u"db password is hunter2-x9."_s << u"Password in text"_s << u"hunter2-x9"_s;
        QTest::addRow("28") << u"Cookie: session=Zx81; theme=dark"_s << u"Secret header"_s
                            << u"session=Zx81; theme=dark"_s;
        QTest::addRow("29") << u"GET /cb?code=SplxlOBeZQQYbYS6WxSbIA HTTP/1.1"_s << u"OAuth parameter"_s
                            << u"SplxlOBeZQQYbYS6WxSbIA"_s;
        QTest::addRow("30") << u"curl -u admin:s3cr3t https://x.test"_s << u"Command-line credentials"_s
                            << u"admin:s3cr3t"_s;
        QTest::addRow("31") << u"from 2001:db8::1 port"_s << u"IPv6 address"_s << u"2001:db8::1"_s;
        QTest::addRow("32") << u"POST https://discord.com/api/webhooks/112233445566/AbCdEfGhIjKlMnOpQrStUv_-9 ok"_s
                            << u"Webhook token"_s << u"AbCdEfGhIjKlMnOpQrStUv_-9"_s;
        QTest::addRow("33") << u"$ mysql -u root -pZx81Qw73 shop"_s << u"Command-line password"_s << u"Zx81Qw73"_s;
        QTest::addRow("34") << u"GET /c/blob.txt?sv=2022-11-02&sr=b&sig=Zx81Qw73Er65%2BTy49 HTTP/1.1"_s
                            << u"URL signature"_s << u"Zx81Qw73Er65%2BTy49"_s;
        QTest::addRow("35") << u"sentry at https://0123456789abcdef0123456789abcdef@o123.ingest.sentry.io/678"_s
                            << u"Key in URL"_s << u"0123456789abcdef0123456789abcdef"_s;
        QTest::addRow("36") << u"sonar scan with squ_0123456789abcdef0123456789abcdef01234567 done"_s << u"API token"_s
                            << u"squ_0123456789abcdef0123456789abcdef01234567"_s;
    }
    void everyRuleFindsItsSample()
    {
        QFETCH(QString, text);
        QFETCH(QString, type);
        QFETCH(QString, value);
        QCOMPARE(QelSecretFinder::rules().size(), 36);
        const QList<Finding> findings = QelSecretFinder::find(text);
        QCOMPARE(findings.size(), 1);
        QCOMPARE(findings[0].type, type);
        QCOMPARE(findings[0].value, value);
        QCOMPARE(text.sliced(findings[0].start, findings[0].length), value);
    }

    // The scanners against the ICU patterns over texts made of the pieces the rules care
    // about: the same findings, rule by rule and code unit by code unit.
    void matchesThePatterns_data()
    {
        QTest::addColumn<QString>("text");
        const QStringList pieces{
            u"a"_s, u"Z9"_s, u"."_s, u"@"_s, u"_"_s, u"-"_s, u" "_s, u"\n"_s, u"\r\n"_s, u":"_s, u"/"_s, u"="_s,
            u"\""_s, u"'"_s, u"secret"_s, u"TOKEN"_s, u"api"_s, u"key"_s, u"pass"_s, u"password"_s, u"Bearer "_s,
            u"basic "_s, u"://"_s, u"postgres"_s, u"http"_s, u"+"_s, u"1"_s, u"25"_s, u"5"_s, u"("_s, u")"_s,
            u"eyJ"_s, u"AKIA"_s, u"ghp_"_s, u"sk-"_s, u"ant-"_s, u"proj-"_s, u"SG."_s, u"xoxb-"_s, u"npm_"_s,
            u"AIza"_s, u"-----BEGIN "_s, u"-----END "_s, u"PRIVATE KEY-----"_s, u"EC "_s, u"é"_s,
            u"\u0301"_s, u"\u00AD"_s, u"\u0661"_s, u"\u2014"_s, u"10.0.0.1"_s, u"\u017F"_s, u"\u212A"_s, u"0123456789abcdef"_s,
            u"ABCDEFGHIJKLMNOP"_s, u"com"_s, u"sk_live_"_s, u"whsec_"_s, u"#"_s, u"\U0001D7CE"_s,
            u"aws_secret_access_key"_s, u"github_pat_"_s, u"glpat-"_s, u"https://hooks.slack.com/services/"_s,
        };
        QRandomGenerator random(68);
        for (int i = 0; i < 6000; ++i) {
            QString text;
            const int count = random.bounded(1, 60);
            for (int k = 0; k < count; ++k)
                text.append(pieces[random.bounded(int(pieces.size()))]);
            QTest::addRow("random %d", i) << text;
        }
        QTest::addRow("env file") << u"DB_PASSWORD=hunter2\nAPI_KEY=\"abcd1234efgh5678\"\nmy_auth_token: 'Zx9.Zx9.Zx9'\n"
                                     "contact=ops@example.co.uk, +44 20 7946 0958 from 192.168.1.254\n"_s;
        QTest::addRow("dotted host e-mail") << u"x@a.bc.d e@f.g.hi- q@w.e1"_s;
        QTest::addRow("phones") << u"+1-800-555-0199 a+12345678901 +123 456 789 (+49)1234567890"_s;
        QTest::addRow("ips") << u"256.1.1.1 1.2.3.4.5 01.02.03.04 199.255.250.249x 9.9.9.9"_s;
    }
    void matchesThePatterns()
    {
        QFETCH(QString, text);
        const auto written = [&](const QList<Hit> &hits) {
            QStringList lines;
            for (const auto &[rule, start, length] : hits)
                lines.append(rule + u": "_s + text.sliced(start, length));
            return lines;
        };
        QList<Hit> found = hitsOf(text);
        QList<Hit> reference = referenceFind(text);
        dropWherePatternlessRulesSpoke(found, reference);
        QCOMPARE(written(found).join(u" | ") + u" in "_s + text, written(reference).join(u" | ") + u" in "_s + text);
    }

    void findingInvariants()
    {
        const QString text = u"a@b.co\r\nBearer eyJabcdefghij.eyJabcdefghij.abcdefghij\n\rpassword: \"abc\" pw: ab\n"_s
                             u"postgres://u:pw12@h/db mongodb+srv://me:x@cluster"_s;
        const QList<Finding> findings = QelSecretFinder::find(text);
        QStringList seen;
        for (const Finding &f : findings)
            seen.append(f.type + u'@' + QString::number(f.line) + u'=' + f.value);
        QCOMPARE(seen, (QStringList{u"Email address@1=a@b.co"_s,
                                    u"JSON Web Token@2=eyJabcdefghij.eyJabcdefghij.abcdefghij"_s,
                                    u"Password@3=abc"_s, u"Password@3=ab"_s, u"Database password@4=pw12"_s, u"Database password@4=x"_s}));
        for (qsizetype i = 0; i < findings.size(); ++i) {
            QCOMPARE(findings[i].id, int(i));
            if (i > 0)
                QVERIFY(findings[i - 1].start + findings[i - 1].length <= findings[i].start);
        }
    }

    void edgeCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("types");
        QTest::addRow("empty") << QString() << QStringList();
        QTest::addRow("github token in a token variable")
            << u"GITHUB_TOKEN=ghp_abcdefghijklmnopqrstuvwxyz0123456789"_s << QStringList{u"GitHub token"_s};
        QTest::addRow("touching ranges") << u"Bearer abcdefghijklmnop==+1 555 123 4567"_s
                                         << QStringList{u"Bearer token"_s, u"Phone number"_s};
        QTest::addRow("two characters of password") << u"\"password\": \"ab\""_s << QStringList{u"Password"_s};
        QTest::addRow("DB_PASSWORD names a password") << u"DB_PASSWORD=hunter2"_s << QStringList{u"Password"_s};
        QTest::addRow("a switch is no password") << u"password_auth: false"_s << QStringList();
        QTest::addRow("a name ending in key needs a long value") << u"- key: app"_s << QStringList();
        QTest::addRow("a wrong password is no password") << u"the password is wrong"_s << QStringList();
        QTest::addRow("times are no IPv6") << u"at 10:00:00 and 12:30"_s << QStringList();
        QTest::addRow("scopes in code are no IPv6") << u"std::vector a::b dead::beef"_s << QStringList();
        QTest::addRow("a Git hash is no AWS secret")
            << u"aws commit 3f786850e387550fdab836ed7e6dc881de23001b"_s << QStringList();
        QTest::addRow("plus after a letter") << u"a+12345678901"_s << QStringList();
        QTest::addRow("nine characters of phone") << u"+12345678"_s << QStringList();
        QTest::addRow("ten characters of phone") << u"+123456789"_s << QStringList{u"Phone number"_s};
        QTest::addRow("the CORS credentials switch") << u"Access-Control-Allow-Credentials: true"_s << QStringList();
        QTest::addRow("a published port is no password") << u"docker run -p 8080:80 nginx"_s << QStringList();
        QTest::addRow("mysql asking for its password") << u"mysql -u root -p shop"_s << QStringList();
        QTest::addRow("a password variable") << u"mysql -u root -p$MYSQL_PWD; sshpass -p \"$PW\" ssh h"_s << QStringList();
        QTest::addRow("htpasswd asking for the password") << u"htpasswd -c /etc/nginx/.htpasswd admin"_s << QStringList();
        QTest::addRow("a plain env pair") << u"- name: LOG_LEVEL\n  value: debug\n"_s << QStringList();
        QTest::addRow("a secret reference") << u"- name: DB_PASSWORD\n  valueFrom:\n    secretKeyRef: {name: db, key: password}\n"_s
                                            << QStringList();
        QTest::addRow("a short URL user") << u"ssh://git@github.com/org/repo.git"_s << QStringList{u"Email address"_s};
        QTest::addRow("an env pair and its neighbour")
            << u"- name: DB_PASSWORD\n  value: hunter22\n- name: LOG_LEVEL\n  value: debug\n"_s << QStringList{u"Password"_s};
    }
    void edgeCases()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, types);
        QStringList found;
        for (const Finding &f : QelSecretFinder::find(text))
            found.append(f.type);
        QCOMPARE(found, types);
    }

    void lineNumbers()
    {
        const auto lines = [](const QString &text) {
            QList<int> numbers;
            for (const Finding &f : QelSecretFinder::find(text))
                numbers.append(f.line);
            return numbers;
        };
        QCOMPARE(lines(u"a@b.co\r\nc@d.co\r\n\r\ne@f.co"_s), (QList<int>{1, 2, 4}));
        QCOMPARE(lines(u"a@b.co\rc@d.co\re@f.co"_s), (QList<int>{1, 1, 1}));
        const QList<Finding> key =
            QelSecretFinder::find(u"x\ny\n-----BEGIN PRIVATE KEY-----\nAAA\nBBB\n-----END PRIVATE KEY-----"_s);
        QCOMPARE(key.size(), 1);
        QCOMPARE(key[0].line, 3);
    }

    void redaction_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("expected");
        const QString neutral = u"Bearer [REDACTED] to [EMAIL] from [IP]\n[REDACTED]"_s;
        QTest::addRow("0") << u"0"_s << neutral;
        QTest::addRow("1") << u"1"_s << u"Bearer [JWT] to [EMAIL] from [IP]\n[PRIVATE_KEY]"_s;
        QTest::addRow("2") << u"2"_s << u"Bearer •••••• to •••••• from ••••••\n••••••"_s;
        QTest::addRow("3") << u"3"_s << neutral;
        QTest::addRow("-1") << u"-1"_s << neutral;
        QTest::addRow("+1") << u"+1"_s << u"Bearer [JWT] to [EMAIL] from [IP]\n[PRIVATE_KEY]"_s;
        QTest::addRow("word") << u"one"_s << neutral;
        QTest::addRow("empty") << QString() << neutral;
    }
    void redaction()
    {
        QFETCH(QString, style);
        QFETCH(QString, expected);
        const QString text = u"Bearer eyJabcdefghij.eyJabcdefghij.abcdefghij to a@b.co from 1.2.3.4\n"
                             "-----BEGIN EC PRIVATE KEY-----\nAAAA\n-----END EC PRIVATE KEY-----"_s;
        QCOMPARE(QelSecretFinder::outputText(text, 1, style), expected);
        QCOMPARE(QelSecretFinder::redact(text, QelSecretFinder::find(text), QelSecretFinder::styleFromText(style)),
                 expected);
    }

    // The findings list names kinds and lines, never a value.
    void outputTextListsFindings()
    {
        const QString text = u"password=hunter22\nmail a@b.co"_s;
        const QString output = QelSecretFinder::outputText(text, 0, {});
        QCOMPARE(output, u"HIGH · Password · Line 1\nLOW · Email address · Line 2"_s);
        QVERIFY(!output.contains(u"hunter22"));
        QCOMPARE(QelSecretFinder::outputText({}, 0, {}), QString());
        QCOMPARE(QelSecretFinder::outputText({}, 1, {}), QString());
        QCOMPARE(QelSecretFinder::maskedForAI(text), std::optional<QString>(u"password=[REDACTED]\nmail [EMAIL]"_s));
    }

    // The inputs on which the backtracking patterns took seconds to minutes finish, and a scan
    // past its deadline says it is incomplete.
    void pathologicalInputs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("findings");
        QTest::addRow("a. run") << repeated(u"a.", 40'000) << 0;
        QTest::addRow("secret_ words") << repeated(u"secret_", 20'000) << 0;
        // A key without its end line is masked through its Base64 lines only: each begin line
        // here is a key of its own.
        QTest::addRow("begin lines") << repeated(u"-----BEGIN RSA PRIVATE KEY-----\n", 3'500) << 3'500;
        QTest::addRow("eyJ- run") << repeated(u"eyJabcdefgh-", 10'000) << 0;
        QTest::addRow("schemes") << repeated(u"a://b", 20'000) << 0;
        QTest::addRow("plus digits") << repeated(u"+1 ", 20'000) << 0;
        QTest::addRow("names and operators") << repeated(u"a_token.b=", 20'000) << 1;
        QTest::addRow("colons") << repeated(u"1:", 40'000) << 0;
        QTest::addRow("password words") << repeated(u"password is ", 20'000) << 0;
        QTest::addRow("commands") << repeated(u"mysql docker login sshpass htpasswd redis-cli ", 10'000) << 0;
        QTest::addRow("unclosed quotes after commands") << repeated(u"mysql '-p ", 20'000) << 0;
        QTest::addRow("name keys") << repeated(u"- name: DB_PASSWORD\n", 20'000) << 0;
        QTest::addRow("flow name keys") << repeated(u"{name: API_TOKEN, ", 20'000) << 0;
        QTest::addRow("webhook paths") << repeated(u"/services/T /api/webhooks/1/ /IncomingWebhook/ ", 10'000) << 0;
        QTest::addRow("schemes and at signs") << repeated(u"://@", 40'000) << 0;
    }
    void pathologicalInputs()
    {
        QFETCH(QString, text);
        QFETCH(int, findings);
        const QelSecretFinder::Scan scan =
            QelSecretFinder::find(text, QelSecretFinder::Clock::now() + std::chrono::minutes(1));
        QVERIFY(scan.complete);
        QCOMPARE(scan.findings.size(), findings);
    }

    // The stricter rule for recognised text stays linear too.
    void recognisedPathologicalInputs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("secret words") << repeated(u"password token key ", 20'000);
        QTest::addRow("at signs") << repeated(u"a:b@", 40'000);
        QTest::addRow("one long run") << repeated(u"aB3", 100'000);
    }
    void recognisedPathologicalInputs()
    {
        QFETCH(QString, text);
        const QelSecretFinder::Scan scan =
            QelSecretFinder::findInRecognised(text, QelSecretFinder::Clock::now() + std::chrono::minutes(1));
        QVERIFY(scan.complete);
    }

    void scanPastItsDeadlineFailsClosed_data()
    {
        QTest::addColumn<int>("times");
        QTest::addRow("one thread") << 100;
        QTest::addRow("rules on several threads") << 20'000;
    }
    void scanPastItsDeadlineFailsClosed()
    {
        QFETCH(int, times);
        const QString text = repeated(u"password=hunter22 ", times);
        const QelSecretFinder::Scan scan = QelSecretFinder::find(text, QelSecretFinder::Clock::now() - std::chrono::seconds(1));
        QVERIFY(!scan.complete);
    }

    // A large text runs its rules on several threads: it must find exactly what one pass finds
    // in each of its pieces, with the earlier rule winning wherever two kinds overlap.
    void largeTextFindsWhatItsPiecesFind()
    {
        const QString piece =
            u"x\n-----BEGIN RSA PRIVATE KEY-----\nMIIBOgIBAAJBAK\n-----END RSA PRIVATE KEY-----\n"
            "DATABASE_URL=postgres://admin:hunter2pw@db.example.com:5432/app see https://bob:s3cretpass@example.com/x\n"
            "key sk_live_4eC39HqLyjWDarjtT1zdp7dc rk_test_4eC39HqLyjWD whsec_0123456789abcdefXYZ id=AKIAIOSFODNN7EXAMPLE;\n"
            "aws_secret_access_key = wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY GH_TOKEN=ghp_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8\n"
            "glpat-xxxxxxxxxxxxxxxxxxxx1 xoxb-1234567890-abcdefghij hook https://hooks.slack.com/services/T000/B000/XXXX done\n"
            "sk-ant-api03-abcdefghijklmnopqrstuv sk-proj-abcdefghijklmnopqrstuvwx AIzaSyA1234567890abcdefghijklmnopqrstuv\n"
            "SG.abcdefghijklmnop.qrstuvwxyz0123456789 SK0123456789abcdef0123456789abcdef npm_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8\n"
            "Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.dozjgNryP4J3jVmNHl0w5N\nAuthorization: Bearer abcdefghijklmnop1234\n"
            "Authorization: Basic dXNlcjpwYXNzd29yZA== password=hunter22 client_secret: abcdefgh12345\n"
            "mail jane.doe@example.com. call +1 (555) 123-4567 now from 10.0.0.1 port 2026-12-19T18:00:05.123Z\n"
            "password: \"abc\" pw: ab postgres://u:pw12@h/db mongodb+srv://me:x@cluster token=ghp_abc\n#\n"
            "db password is hunter2-x9 then\nCookie: session=Zx81\n/cb?code=SplxlOBe&x=1 curl -u admin:s3cr3t 2001:db8::1\n"
            "POST https://discord.com/api/webhooks/112233445566/AbCdEfGhIjKlMnOpQrStUv_-9 mysql -u root -pZx81Qw73 shop\n"
            "?sv=2022&sig=Zx81Qw73Er65%2BTy49 sentry https://0123456789abcdef0123456789abcdef@o123.ingest.sentry.io/678\n"
            "sonar squ_0123456789abcdef0123456789abcdef01234567 ok\n"_s;
        const QList<Finding> once = QelSecretFinder::find(piece);
        QSet<QString> kinds;
        for (const Finding &finding : once)
            kinds.insert(finding.type);
        QCOMPARE(kinds.size(), QelSecretFinder::rules().size());
        const int copies = 300'000 / int(piece.size()) + 1;
        const QString text = repeated(piece, copies);
        QList<Finding> expected;
        for (int copy = 0; copy < copies; ++copy) {
            for (Finding finding : once) {
                finding.id = int(expected.size());
                finding.start += copy * piece.size();
                finding.line += copy * int(piece.count(u'\n'));
                expected.append(finding);
            }
        }
        const QelSecretFinder::Scan scan = QelSecretFinder::find(text, QelSecretFinder::Clock::now() + std::chrono::minutes(1));
        QVERIFY(scan.complete);
        QCOMPARE(scan.findings.size(), expected.size());
        QVERIFY(scan.findings == expected);
    }

    // A background scan whose text was replaced stops on every thread it uses.
    void cancelledScanStops_data()
    {
        QTest::addColumn<int>("times");
        QTest::addRow("one thread") << 5'000;
        QTest::addRow("rules on several threads") << 20'000;
    }
    void cancelledScanStops()
    {
        QFETCH(int, times);
        const QString text = repeated(u"password=hunter22 a@b.co ", times);
        const HostPlatform::CancellationToken token;
        token.cancel();
        const HostPlatform::CancellationScope scope(token);
        QVERIFY_THROWS_EXCEPTION(HostPlatform::Cancelled, QelSecretFinder::find(text));
    }
};

QTEST_GUILESS_MAIN(TestQelSecretFinder)
#include "tst_QelSecretFinder.moc"
