/*
 * Pins down which header names count as sensitive and how headers and requests compare. One table
 * of names is put both to a default Redactor and to HTTPHeader, so the two have to agree; names
 * given to a Redactor's constructor widen that object alone. The other tests cover equality, where
 * a header's id and the mere presence of a body matter.
 */
#include "AppContracts/HTTPHeader.h"
#include "AppContracts/HTTPRequestDraft.h"
#include "AppContracts/Redactor.h"

#include <QTest>

using namespace AppContracts;

class tst_Redactor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sensitive");
        QTest::addRow("Authorization") << "Authorization" << true;
        QTest::addRow("capitals") << "AUTHORIZATION" << true;
        QTest::addRow("Set-Cookie") << "Set-Cookie" << true;
        QTest::addRow("proxy-authorization") << "Proxy-Authorization" << true;
        QTest::addRow("cookie") << "cookie" << true;
        QTest::addRow("x-api-key") << "X-API-Key" << true;
        // Whole names are matched: x-auth-token and api-key resemble sensitive ones, yet do not
        // count by default.
        QTest::addRow("x-auth-token") << "x-auth-token" << false;
        QTest::addRow("api-key") << "api-key" << false;
        QTest::addRow("trailing space is not trimmed") << "authorization " << false;
        QTest::addRow("empty") << "" << false;
    }

    void defaultNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, sensitive);
        QCOMPARE(Redactor().isSensitive(name), sensitive);
        QCOMPARE((HTTPHeader{QUuid::createUuid(), name, QStringLiteral("v")}.isSensitive()), sensitive);
    }

    void extraNamesCountForTheRedactorOnly()
    {
        const Redactor redactor({QStringLiteral("X-Session-Secret")});
        // The extra name is found in either case, and Cookie shows that extras add to the default
        // names instead of replacing them.
        QVERIFY(redactor.isSensitive(u"x-session-secret"));
        QVERIFY(redactor.isSensitive(u"X-SESSION-SECRET"));
        QVERIFY(redactor.isSensitive(u"Cookie"));
        QVERIFY(!(HTTPHeader{QUuid::createUuid(), QStringLiteral("X-Session-Secret"), QStringLiteral("v")}.isSensitive()));
    }

    void headersCompareByIdentityToo()
    {
        const HTTPHeader a{QUuid::createUuid(), QStringLiteral("Accept"), QStringLiteral("*/*")};
        HTTPHeader b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        // Name and value stay the same, so the id alone must make the headers unequal and change
        // the hash.
        b.id = QUuid::createUuid();
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
    }

    void absentBodyDiffersFromEmpty()
    {
        const HTTPRequestDraft withoutBody{QStringLiteral("GET"), QUrl(QStringLiteral("https://127.0.0.1/")), {}, {}};
        HTTPRequestDraft withEmptyBody = withoutBody;
        // The assigned byte array is null, but it still engages the optional, which keeps an empty
        // body distinct from none.
        withEmptyBody.body = QByteArray();
        QVERIFY(!withoutBody.body.has_value());
        QVERIFY(withoutBody != withEmptyBody);
    }
};

QTEST_GUILESS_MAIN(tst_Redactor)
#include "tst_Redactor.moc"
