/*
 * Checks that URLInspection::parse splits an http or https URL into its parts, drops tracking
 * parameters from a second copy of it and sums it up as JSON, or returns no value for other text.
 * Two tests are driven by tables: Qt Test calls the _data slot first, then the slot of the same
 * name once per row. The second argument of parse is true in the last test alone, where it masks a
 * sensitive query value. Each test parses its own text, so no state passes from one to another.
 */
#include "Engines/Network/URLInspection.h"

#include <QTest>

using namespace WorkspaceFeature;

class tst_URLInspection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rejects_data();
    void rejects();
    void parts();
    void trackingParameters();
    void cleanURL_data();
    void cleanURL();
    void encodedValues();
    void json();
    void redactsCallbackSecrets();
};

void tst_URLInspection::rejects_data()
{
    QTest::addColumn<QString>("text");
    // Input is not trimmed before it is judged: one blank or line break at the end is enough for a
    // rejection.
    QTest::newRow("trailing space") << u"https://example.com "_qs;
    QTest::newRow("line break") << u"https://example.com/\n"_qs;
    QTest::newRow("inner space") << u"https://example.com/a b"_qs;
    QTest::newRow("ftp") << u"ftp://example.com/file"_qs;
    QTest::newRow("mailto") << u"mailto:someone@example.com"_qs;
    QTest::newRow("relative") << u"/just/a/path"_qs;
    // The third slash already starts the path, which leaves the host empty.
    QTest::newRow("three slashes") << u"http:///path"_qs;
    QTest::newRow("no scheme") << u"example.com"_qs;
    QTest::newRow("broken escape") << u"https://example.com/%zz"_qs;
    QTest::newRow("empty") << QString();
}

void tst_URLInspection::rejects()
{
    QFETCH(QString, text);
    QVERIFY(!URLInspection::parse(text, false));
}

void tst_URLInspection::parts()
{
    // The scheme comes back in lower case, the host keeps its letters as typed, and path and
    // fragment are percent-decoded, so /a%20b/c reads "/a b/c".
    const auto inspection = URLInspection::parse(u"HTTPS://Example.COM:8443/a%20b/c?x=1#sec%20two"_qs, false);
    QVERIFY(inspection);
    QCOMPARE(inspection->scheme, u"https");
    QCOMPARE(inspection->host, u"Example.COM");
    QCOMPARE(inspection->port, 8443);
    QCOMPARE(inspection->path, u"/a b/c");
    QCOMPARE(inspection->fragment, u"sec two"_qs);
    QVERIFY(inspection->url.isValid());

    const auto bare = URLInspection::parse(u"http://example.com"_qs, false);
    QVERIFY(bare);
    // An absent port is nullopt rather than the scheme's default of 80. An absent path, unlike an
    // absent fragment, is an empty string.
    QCOMPARE(bare->port, std::nullopt);
    QCOMPARE(bare->fragment, std::nullopt);
    QCOMPARE(bare->path, QString());
    QVERIFY(bare->queries.isEmpty());
}

void tst_URLInspection::trackingParameters()
{
    const auto inspection
        = URLInspection::parse(u"https://shop.example/item?utm_source=news&id=42&UTM_Medium=mail&fbclid=abc#reviews"_qs,
                               false);
    QVERIFY(inspection);
    // QCOMPARE leaves the test on failure, so the indexing below runs only with four entries
    // present.
    QCOMPARE(inspection->queries.size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(inspection->queries[i].id, i);
    QCOMPARE(inspection->queries[1].name, u"id");
    // Names starting with utm_ match in any letter case, so UTM_Medium goes too. What remains
    // keeps its place between the ? and the fragment.
    QCOMPARE(inspection->cleanURL, u"https://shop.example/item?id=42#reviews");
    // The breakdown keeps the URL as given.
    QCOMPARE(inspection->fragment, u"reviews"_qs);
}

void tst_URLInspection::cleanURL_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clean");
    // With every parameter removed, the ? has to go as well.
    QTest::newRow("only tracking") << u"https://a.example/p?utm_source=x&gclid=y&_ga=1"_qs << u"https://a.example/p"_qs;
    // The empty part between the two & survives, so a URL without tracking parameters comes back
    // unchanged.
    QTest::newRow("empty part stays") << u"https://a.example/?a=1&&b=2"_qs << u"https://a.example/?a=1&&b=2"_qs;
    // fbclidx merely begins with a tracking name and stays; mc_eid matches in full and goes.
    QTest::newRow("exact names only") << u"https://a.example/?fbclidx=1&mc_eid=2"_qs << u"https://a.example/?fbclidx=1"_qs;
    QTest::newRow("user and port kept")
        << u"https://me:pw@a.example:81/x?yclid=1&q=%20#f"_qs << u"https://me:pw@a.example:81/x?q=%20#f"_qs;
}

void tst_URLInspection::cleanURL()
{
    QFETCH(QString, text);
    QFETCH(QString, clean);
    const auto inspection = URLInspection::parse(text, false);
    QVERIFY(inspection);
    QCOMPARE(inspection->cleanURL, clean);
}

void tst_URLInspection::encodedValues()
{
    // Each part is split at its first = only, so expr=a=b has the value "a=b". A part without =
    // has no value at all, yet its encodedValue is still an empty string.
    const auto inspection = URLInspection::parse(u"https://a.example/?q=hello%20world&flag&expr=a=b"_qs, false);
    QVERIFY(inspection);
    QCOMPARE(inspection->queries.size(), 3);
    QCOMPARE(inspection->queries[0].value, u"hello world"_qs);
    QCOMPARE(inspection->queries[0].encodedValue, u"hello%20world");
    QCOMPARE(inspection->queries[1].value, std::nullopt);
    QCOMPARE(inspection->queries[1].encodedValue, QString());
    QCOMPARE(inspection->queries[2].value, u"a=b"_qs);
    QCOMPARE(inspection->queries[2].encodedValue, u"a=b");
}

void tst_URLInspection::json()
{
    const auto bare = URLInspection::parse(u"https://example.com"_qs, false);
    QVERIFY(bare);
    // The comparison is exact, so it also fixes the layout: keys in alphabetical order, blanks
    // around the colon and an empty line inside an empty array. Absent parts are written as null,
    // not left out.
    QCOMPARE(bare->json, u"{\n  \"fragment\" : null,\n  \"host\" : \"example.com\",\n  \"path\" : \"\",\n"
                         u"  \"port\" : null,\n  \"query\" : [\n\n  ],\n  \"scheme\" : \"https\"\n}"_qs);

    const auto full = URLInspection::parse(u"http://h.example:8080/a/b?k=v&flag#top"_qs, false);
    QVERIFY(full);
    QCOMPARE(full->json, u"{\n  \"fragment\" : \"top\",\n  \"host\" : \"h.example\",\n  \"path\" : \"/a/b\",\n"
                         u"  \"port\" : 8080,\n  \"query\" : [\n    {\n      \"name\" : \"k\",\n      \"value\" : \"v\"\n"
                         u"    },\n    {\n      \"name\" : \"flag\",\n      \"value\" : null\n    }\n  ],\n"
                         u"  \"scheme\" : \"http\"\n}"_qs);
}

void tst_URLInspection::redactsCallbackSecrets()
{
    const QString callback = u"https://app.example/callback?code=SplxlOBeZQQYbYS6WxSbIA&state=af0ifjsldkj"_qs;
    const auto plain = URLInspection::parse(callback, false);
    const auto redacted = URLInspection::parse(callback, true);
    // Both results must hold a value before the lines below dereference them.
    QVERIFY(plain && redacted);
    QCOMPARE(plain->queries[0].value, u"SplxlOBeZQQYbYS6WxSbIA"_qs);
    // Masking must reach the text derived from the query too, or the code would still show in
    // cleanURL.
    QVERIFY(!redacted->cleanURL.contains(u"SplxlOBeZQQYbYS6WxSbIA"));
    QVERIFY(redacted->queries[0].value->contains(u"redacted"));
}

QTEST_GUILESS_MAIN(tst_URLInspection)
#include "tst_URLInspection.moc"
