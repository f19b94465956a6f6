#include "Engines/Diff/QelChangeLocator.h"

#include <QTest>

using namespace DesktopWorkspace;

Q_DECLARE_METATYPE(QelDiffCompare)

class TestQelChangeLocator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void locate_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QelDiffCompare>("format");
        QTest::addColumn<qint64>("line"); // 0 for none

        QTest::addRow("nested key") << "$.a.b" << "{\n  \"a\": {\n    \"b\": 1\n  }\n}" << QelDiffCompare::json << 3ll;
        QTest::addRow("index skips earlier keys")
            << "$.items[1].name" << "{\"items\": [\n {\"name\": \"x\"},\n {\"name\": \"y\"}\n]}" << QelDiffCompare::json
            << 3ll;
        QTest::addRow("quoted key") << "$[\"first name\"]" << "{\n\"first name\": 1\n}" << QelDiffCompare::json << 2ll;
        QTest::addRow("csv first row") << "$[0].name" << "name\nx\ny" << QelDiffCompare::csv << 2ll;
        QTest::addRow("csv capped") << "$[99].name" << "h\n1\n2\n3\n4\n5\n6\n7\n8\n9" << QelDiffCompare::csv << 10ll;
        QTest::addRow("csv without index") << "$.name" << "h\n1" << QelDiffCompare::csv << 0ll;
        QTest::addRow("yaml list item") << "$[0].name" << "- name: x\n- name: y" << QelDiffCompare::yaml << 1ll;
        QTest::addRow("yaml quoted") << "$.port" << "server:\n  'port': 80" << QelDiffCompare::yaml << 2ll;
        QTest::addRow("toml dotted table") << "$.server.port" << "[server]\n[server.port]\nx = 1" << QelDiffCompare::toml
                                           << 2ll;
        QTest::addRow("toml key") << "$.server.port" << "[server]\nport = 8080" << QelDiffCompare::toml << 2ll;
        QTest::addRow("xml element") << "$.root.item" << "<root>\n  <item id=\"1\"/>\n</root>" << QelDiffCompare::xml
                                     << 2ll;
        QTest::addRow("xml attribute") << "$.item.name" << "<item id=\"1\"\n   name=\"x\"/>" << QelDiffCompare::xml << 2ll;
        QTest::addRow("detected yaml") << "$.b" << "a: 1\nb: 2\n" << QelDiffCompare::automatic << 2ll;
        QTest::addRow("only an index") << "$[0]" << "[1]" << QelDiffCompare::json << 0ll;
        QTest::addRow("later key missing") << "$.a.zzz" << "{\"a\": {\n\"b\": 1}}" << QelDiffCompare::json << 1ll;
        QTest::addRow("empty text") << "$.a" << "" << QelDiffCompare::json << 0ll;
    }

    void locate()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QelDiffCompare, format);
        QFETCH(qint64, line);
        QCOMPARE(QelChangeLocator::locateChangeLine(path, text, format).value_or(0), line);
    }

    void mentions()
    {
        QVERIFY(QelChangeLocator::lineMentionsKey(u"  - name: x", u"name", QelDiffCompare::yaml));
        QVERIFY(!QelChangeLocator::lineMentionsKey(u"names: x", u"name", QelDiffCompare::yaml));
        QVERIFY(QelChangeLocator::lineMentionsKey(u"[server.port]", u"port", QelDiffCompare::toml));
        QVERIFY(QelChangeLocator::lineMentionsKey(u"  \"a\": 1", u"a", QelDiffCompare::json));
        QVERIFY(!QelChangeLocator::lineMentionsKey(u"  \"ab\": 1", u"a", QelDiffCompare::json));
    }
};

QTEST_APPLESS_MAIN(TestQelChangeLocator)
#include "tst_QelChangeLocator.moc"
