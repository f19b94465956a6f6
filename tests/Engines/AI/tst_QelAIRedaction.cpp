#include "Engines/AI/QelAIRedaction.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

class tst_QelAIRedaction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void redact_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("env keeps one name") << u".env"_s << u"# comment\n\nexport API_KEY=abc\nno equals here"_s
                                            << u"API_KEY=[REDACTED]"_s;
        QTest::newRow("env space before equals") << u".env"_s << u"NAME =value\nOK=1"_s << u"OK=[REDACTED]"_s;
        QTest::newRow("env trims spaces") << u".env"_s << u"  A=1  \n\t#x=1"_s << u"A=[REDACTED]"_s;
        QTest::newRow("json untouched") << u"Text"_s << u"{ \"b\": 1,  \"a\": [true, \"plain\"] }"_s
                                        << u"{ \"b\": 1,  \"a\": [true, \"plain\"] }"_s;
        QTest::newRow("json nested token") << u"JSON"_s << u"{\"z\": 2, \"token\": {\"inner\": 1}}"_s
                                           << u"{\"token\":\"[REDACTED]\",\"z\":2}"_s;
        QTest::newRow("json key as a word of the name") << u"Text"_s << u"{\"signingKey\": \"us\"}"_s
                                                       << u"{\"signingKey\":\"[REDACTED]\"}"_s;
        QTest::newRow("json keyboard is no key") << u"Text"_s << u"{\"keyboardLayout\": \"us\"}"_s
                                                 << u"{\"keyboardLayout\": \"us\"}"_s;
        QTest::newRow("json bearer in string") << u"Text"_s << u"{\"note\": \"use Bearer abc.def now\"}"_s
                                               << u"{\"note\":\"use Bearer [REDACTED] now\"}"_s;
        // A JSON string holding notes of several lines: every line but the secrets stays, and the
        // document stays valid JSON.
        QTest::newRow("json string of key = value lines")
            << u"JSON"_s
            << u"{\"deploy\": \"aws_access_key_id = AKIAZ7QX4N2LMP8RWE3T\\naws_secret_access_key = q8Vt3kLm9Zx2Rp7Yw4Nb6Hs1Dj5Fg0Ac8Eu3Ti7\\nDATABASE_URL=postgres://billing:Pg-Vault-9x7Lq2@db.internal:5432/billing?sslmode=require&useSSL=true\\ncurl -H \\\"Authorization: Bearer sk_live_Tq93Lm2Xv8Rz1Yw7Np4Kd6Hs\\\" https://api.example.com\\nLOG_LEVEL=info\", \"replicas\": 3}"_s
            << u"{\"deploy\":\"aws_access_key_id = [REDACTED]\\naws_secret_access_key = [REDACTED]\\nDATABASE_URL=postgres:\\/\\/billing:[REDACTED]@db.internal:5432\\/billing?sslmode=require&useSSL=true\\ncurl -H \\\"Authorization: Bearer [REDACTED]\\\" https:\\/\\/api.example.com\\nLOG_LEVEL=info\",\"replicas\":3}"_s;
        QTest::newRow("json number fragment") << u"Text"_s << u"42"_s << u"42"_s;
        QTest::newRow("json string fragment") << u"Text"_s << u"\"Basic dXNlcjpwYXNz\""_s << u"\"Basic [REDACTED]\""_s;
        QTest::newRow("authorization header") << u"Text"_s << u"GET /\nAuthorization: Bearer abc123\nAccept: */*"_s
                                              << u"GET /\nAuthorization: Bearer [REDACTED]\nAccept: */*"_s;
        QTest::newRow("url password") << u"Text"_s << u"see https://ada:pw@host.example/path"_s
                                      << u"see https://ada:[REDACTED]@host.example/path"_s;
        QTest::newRow("curl user") << u"Text"_s << u"curl -u 'ada:secret pass' https://x"_s
                                   << u"curl -u '[REDACTED]' https://x"_s;
        QTest::newRow("unterminated key") << u"Text"_s << u"key:\n-----BEGIN RSA PRIVATE KEY-----\nMIIB\nabc"_s
                                          << u"key:\n[REDACTED]"_s;
        QTest::newRow("whole key block") << u"Text"_s
                                         << u"a\n-----BEGIN PRIVATE KEY-----\nMII\n-----END PRIVATE KEY-----\nb"_s
                                         << u"a\n[REDACTED]\nb"_s;
        QTest::newRow("oauth query") << u"Text"_s << u"https://x/cb?code=abc&scope=openid&state=xyz"_s
                                     << u"https://x/cb?code=[REDACTED]&scope=openid&state=[REDACTED]"_s;
        QTest::newRow("jwt") << u"Text"_s << u"t eyJhbGci.eyJzdWIi.sig end"_s << u"t [REDACTED] end"_s;
        QTest::newRow("assignment quoted") << u"Text"_s << u"db_password = \"p a s s\"; next"_s
                                           << u"db_password = \"[REDACTED]\"; next"_s;
        QTest::newRow("nothing") << u"Text"_s << u"just words"_s << u"just words"_s;
    }
    void redact()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(redactForAI(text, kind), expected);
    }
};

QTEST_GUILESS_MAIN(tst_QelAIRedaction)
#include "tst_QelAIRedaction.moc"
