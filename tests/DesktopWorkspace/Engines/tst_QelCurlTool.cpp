#include "DesktopWorkspace/Engines/QelCurlTool.h"

#include <QTest>

using namespace DesktopWorkspace;

class TestQelCurlTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void base64URLJSON_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("json"); // compact text of the value; empty for none
        // {"alg":"HS256","typ":"JWT"}
        QTest::addRow("jwt header") << "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9"
                                    << R"({"alg":"HS256","typ":"JWT"})";
        // "_" and "-" of the URL-safe alphabet, padding left out
        QTest::addRow("url-safe unpadded") << "WyI_Pz4iXQ" << R"(["??>"])";
        QTest::addRow("url-safe dash") << "In5-PyI" << R"("~~?")";
        QTest::addRow("standard padded") << QString::fromLatin1(QByteArray("[1,2]").toBase64()) << "[1,2]";
        QTest::addRow("utf-8 text") << QString::fromLatin1(QByteArray("\"\xc3\xa9\"").toBase64()) << "\"é\"";
        QTest::addRow("not base64") << "eyJ!" << "";
        QTest::addRow("invalid utf-8") << QString::fromLatin1(QByteArray("\"\xff\"").toBase64()) << "";
        QTest::addRow("not json") << QString::fromLatin1(QByteArray("{a}").toBase64()) << "";
        QTest::addRow("empty") << "" << "";
    }

    void base64URLJSON()
    {
        QFETCH(QString, segment);
        QFETCH(QString, json);
        const std::optional<QelJSON> value = decodeBase64URLJSON(segment);
        QCOMPARE(value.has_value(), !json.isEmpty());
        if (value)
            QCOMPARE(value->toJSONText(), json);
    }

    void indentedJSON_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("blanks");
        QTest::addColumn<QString>("expected");
        QTest::addRow("empty object") << "{}" << 4 << "{}";
        QTest::addRow("no blanks") << R"({"a":[1]})" << 0 << "{\n  \"a\": [\n    1\n  ]\n}";
        QTest::addRow("two blanks") << R"({"a":1,"b":2})" << 2 << "{\n    \"a\": 1,\n    \"b\": 2\n  }";
    }

    void indentedJSON()
    {
        QFETCH(QString, json);
        QFETCH(int, blanks);
        QFETCH(QString, expected);
        QCOMPARE(indentedJSONText(*QelJSON::parse(json), blanks), expected);
    }
};

QTEST_GUILESS_MAIN(TestQelCurlTool)
#include "tst_QelCurlTool.moc"
