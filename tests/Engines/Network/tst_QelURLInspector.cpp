#include "Engines/Network/QelURLInspector.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelURLInspector;

Q_DECLARE_METATYPE(DesktopWorkspace::QelURLInspector::Scope)

class TestQelURLInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("column");
        const QString addScheme = QStringLiteral("Add a scheme and host, for example https://example.com/path");
        QTest::addRow("host alone") << "localhost" << addScheme << 1;
        QTest::addRow("host with port, no dot") << "localhost:8080" << addScheme << 1;
        QTest::addRow("no scheme before slashes") << "//shop.a.test/a?b=1"
                                                  << QString::fromUtf8("The scheme is missing “:”. Try https://shop.a.test/a") << 1;
        QTest::addRow("scheme without colon") << "https//shop.a.test"
                                              << QString::fromUtf8("The scheme is missing “:”. Try https://shop.a.test") << 6;
        QTest::addRow("digit before slashes") << "h1tp//x" << QString::fromUtf8("Expected a scheme such as https:// before “//”.") << 5;
        QTest::addRow("space in host") << "https://sh op.a.test" << QString::fromUtf8("URLs can’t contain spaces. Encode them as %20.") << 11;
        QTest::addRow("space after a bare host") << "shop.a.test/a b" << addScheme << 1;
        QTest::addRow("scheme alone") << "https://" << "The host is missing after the scheme." << 7;
        QTest::addRow("http-like scheme without host") << "httpx:/path" << QString::fromUtf8("The host is missing after “httpx:”.") << 7;
        QTest::addRow("zone in an IPv6 host") << "http://[fe80::1%25eth0]/"
                                              << QString::fromUtf8("An IPv6 address in a URL can’t name a zone (“%25eth0”): "
                                                                   "browsers refuse it. Leave the zone out.")
                                              << 8;
        QTest::addRow("IPv4 part past 255") << "http://10.0.0.256/"
                                            << QString::fromUtf8("The host “10.0.0.256” reads as an IPv4 address, and isn’t one: "
                                                                 "four numbers from 0 to 255.")
                                            << 8;
        QTest::addRow("port past 65535") << "https://a.test:70000/" << "The port must be a number from 0 to 65535." << 16;
        QTest::addRow("character a host can't hold") << "https://a^b.test/" << QString::fromUtf8("A host can’t contain “^”.") << 9;
    }
    void hints()
    {
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QFETCH(int, column);
        const Result result = parse(text);
        QVERIFY(std::holds_alternative<Invalid>(result));
        QCOMPARE(std::get<Invalid>(result), (Invalid{QStringLiteral("Not a valid URL"), hint, column}));
    }

    void parts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // scheme, host, port, path, fragment, user
        QTest::addColumn<bool>("assumed");
        QTest::addRow("case folded, default path") << "  HTTPS://Shop.A.TEST\n" << QStringList{"https", "shop.a.test", "", "/", "", ""} << false;
        QTest::addRow("bare host") << "shop.a.test/path?q=1" << QStringList{"https", "shop.a.test", "", "/path", "", ""} << true;
        QTest::addRow("address with port") << "10.0.0.1:8080/x" << QStringList{"https", "10.0.0.1", "8080", "/x", "", ""} << true;
        // A port after a dotted host is a port, not the scheme "shop.a.test".
        QTest::addRow("host name with port") << "shop.a.test:8080/x" << QStringList{"https", "shop.a.test", "8080", "/x", "", ""} << true;
        QTest::addRow("urn") << "urn:isbn:1" << QStringList{"urn", "", "", "isbn:1", "", ""} << false;
        QTest::addRow("default port dropped") << "https://a.test:443" << QStringList{"https", "a.test", "", "/", "", ""} << false;
        QTest::addRow("other port kept") << "https://a.test:8443/" << QStringList{"https", "a.test", "8443", "/", "", ""} << false;
        QTest::addRow("user and fragment") << "https://ann:pw@a.test/p#top" << QStringList{"https", "a.test", "", "/p", "#top", "ann"} << false;
        QTest::addRow("empty fragment") << "https://a.test/#" << QStringList{"https", "a.test", "", "/", "", ""} << false;
        // Read as browsers read a URL: whatever characters it holds, each part once encoded.
        QTest::addRow("international host with user") << QString::fromUtf8("https://ann:pw@bücher.example/päth")
                                                      << QStringList{"https", "xn--bcher-kva.example", "", "/p%C3%A4th", "", "ann"} << false;
        QTest::addRow("escapes kept as they are") << QString::fromUtf8("https://bücher.example/a%20b#x%20y")
                                                  << QStringList{"https", "xn--bcher-kva.example", "", "/a%20b", "#x%20y", ""} << false;
        QTest::addRow("question mark in the fragment") << "https://a.test/#/route?x=1"
                                                       << QStringList{"https", "a.test", "", "/", "#/route?x=1", ""} << false;
        QTest::addRow("dot segments") << "https://a.test/a/../b/./c" << QStringList{"https", "a.test", "", "/b/c", "", ""} << false;
        QTest::addRow("IPv6 with a broken escape") << "http://[::1]/a%zz" << QStringList{"http", "[::1]", "", "/a%zz", "", ""} << false;
    }
    void parts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(bool, assumed);
        const Result result = parse(text);
        QVERIFY(std::holds_alternative<Parts>(result));
        const Parts &parts = std::get<Parts>(result);
        QCOMPARE((QStringList{parts.scheme, parts.host, parts.port, parts.path, parts.fragment, parts.user}), expected);
        QCOMPARE(parts.assumedScheme, assumed);
    }

    // The password of a URL with any character in it is kept, as it is written there.
    void passwordKept()
    {
        const Result result = parse(QString::fromUtf8("https://ann:p@ss wörd@bücher.example/#/r?x=1"));
        QVERIFY(std::holds_alternative<Invalid>(result)); // a blank is refused first
        const Result kept = parse(QString::fromUtf8("https://ann:p@ssw%C3%B6rd@bücher.example/päth?q=ä#/r?x=1"));
        QVERIFY(std::holds_alternative<Parts>(kept));
        const Parts &parts = std::get<Parts>(kept);
        QCOMPARE(parts.user, u"ann"_qs);
        QCOMPARE(parts.password, u"p%40ssw%C3%B6rd"_qs);
        QCOMPARE(parts.hostUnicode, QString::fromUtf8("bücher.example"));
        QCOMPARE(parts.query.size(), 1);
        QCOMPARE(parts.query[0].value, u"%C3%A4"_qs);
        QCOMPARE(parts.query[0].decoded, QString::fromUtf8("ä"));
    }

    void blankIsEmpty()
    {
        QVERIFY(std::holds_alternative<Empty>(parse(u" \n\t ")));
        QVERIFY(std::holds_alternative<Empty>(parse(u"")));
    }

    void parameters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<QStringList>>("expected"); // key, value, decoded
        QTest::addRow("empty pieces dropped") << "a=1&&b=2" << QList<QStringList>{{"a", "1", "1"}, {"b", "2", "2"}};
        QTest::addRow("no equals sign") << "a=1&b" << QList<QStringList>{{"a", "1", "1"}, {"b", "", ""}};
        QTest::addRow("plus and escapes") << "q=a+b%26c" << QList<QStringList>{{"q", "a+b%26c", "a b&c"}};
        QTest::addRow("broken escape kept") << "k=%zz" << QList<QStringList>{{"k", "%zz", "%zz"}};
        QTest::addRow("encoded key") << "first+name=x" << QList<QStringList>{{"first name", "x", "x"}};
    }
    void parameters()
    {
        QFETCH(QString, query);
        QFETCH(QList<QStringList>, expected);
        const Result result = parse(QStringLiteral("https://a.test/?") + query);
        QVERIFY(std::holds_alternative<Parts>(result));
        const QList<Parameter> &found = std::get<Parts>(result).query;
        QCOMPARE(found.size(), expected.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            QCOMPARE(found[i].id, int(i));
            QCOMPARE((QStringList{found[i].key, found[i].value, found[i].decoded}), expected[i]);
        }
    }

    // python3: host.encode("idna") and its decode("idna"); node's new URL(...).host agrees.
    void internationalHosts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("unicode");
        QTest::addRow("Arabic") << QString::fromUtf8("https://مثال.إختبار/") << "xn--mgbh0fb.xn--kgbechtv"
                                << QString::fromUtf8("مثال.إختبار");
        QTest::addRow("German") << QString::fromUtf8("https://Bücher.de/x") << "xn--bcher-kva.de" << QString::fromUtf8("bücher.de");
        QTest::addRow("punycode pasted") << "https://xn--bcher-kva.de/" << "xn--bcher-kva.de" << QString::fromUtf8("bücher.de");
        QTest::addRow("ASCII stays") << "https://shop.a.test/" << "shop.a.test" << "";
    }
    void internationalHosts()
    {
        QFETCH(QString, url);
        QFETCH(QString, host);
        QFETCH(QString, unicode);
        const Result result = parse(url);
        QVERIFY(std::holds_alternative<Parts>(result));
        QCOMPARE(std::get<Parts>(result).host, host);
        QCOMPARE(std::get<Parts>(result).hostUnicode, unicode);
    }

    void encoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // component, full, form
        QTest::addRow("empty") << "" << QStringList{"", "", ""};
        QTest::addRow("space and ampersand") << "a b&c" << QStringList{"a%20b%26c", "a%20b&c", "a+b%26c"};
        QTest::addRow("reserved") << "-_.!~*'()/?#" << QStringList{"-_.!~*'()%2F%3F%23", "-_.!~*'()/?#", "-_.%21%7E*%27%28%29%2F%3F%23"};
        QTest::addRow("non-ASCII") << QString::fromUtf8("é😀") << QStringList{"%C3%A9%F0%9F%98%80", "%C3%A9%F0%9F%98%80", "%C3%A9%F0%9F%98%80"};
    }
    void encoding()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE((QStringList{encode(text, Scope::component), encode(text, Scope::full), encode(text, Scope::form)}), expected);
        // What is encoded decodes back in its own scope.
        QCOMPARE(decode(encode(text, Scope::component), Scope::component), text);
        QCOMPARE(decode(encode(text, Scope::form), Scope::form), text);
    }

    void decoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Scope>("scope");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::addRow("plus kept as component") << "a+b%20c" << Scope::component << std::optional<QString>(u"a+b c"_qs);
        QTest::addRow("plus read as space in form") << "a+b%20c" << Scope::form << std::optional<QString>(u"a b c"_qs);
        QTest::addRow("lone percent at end") << "100%" << Scope::component << std::optional<QString>();
        QTest::addRow("lone percent at end, form") << "100%" << Scope::form << std::optional<QString>();
        QTest::addRow("not hex") << "50%off" << Scope::component << std::optional<QString>();
        QTest::addRow("not UTF-8") << "%FF" << Scope::full << std::optional<QString>();
    }
    void decoding()
    {
        QFETCH(QString, text);
        QFETCH(Scope, scope);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(decode(text, scope), expected);
    }
};

QTEST_APPLESS_MAIN(TestQelURLInspector)
#include "tst_QelURLInspector.moc"
