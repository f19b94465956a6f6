#include "HostPlatform/JsonReader.h"

#include <QTest>

using namespace HostPlatform;

// The container holding the bulk of a long JSON text is found from its brackets and quotes
// alone, the same in UTF-8 and in UTF-16, wherever its bracket falls; brackets inside
// strings are not counted.
class TestJsonPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsTheBulk_data();
    void findsTheBulk();
};

void TestJsonPieces::findsTheBulk_data()
{
    QTest::addColumn<QString>("head"); // ends with the bulk's opening bracket
    QTest::addColumn<QString>("entry"); // repeated, comma-separated, to a long text
    QTest::addColumn<QString>("tail");
    QTest::addRow("array in an object") << QStringLiteral(R"({"name":"app","items":[)")
                                        << QStringLiteral(R"({"id":1,"tags":["a","b"]})") << QStringLiteral("]}");
    QTest::addRow("object three down, a line a value")
        << QStringLiteral("{\n  \"a\": {\n    \"b\": {\n      \"c\": {")
        << QStringLiteral("\n        \"key\": {\n          \"id\": 1,\n          \"on\": true\n        }")
        << QStringLiteral("\n      }\n    }\n  }\n}");
    QTest::addRow("brackets in strings") << QStringLiteral(R"({"rows":[)") << QStringLiteral(R"({"text":"[{]} \"]}\\"})")
                                         << QStringLiteral("]}");
    QTest::addRow("wide characters") << QStringLiteral(u"{\"\u00e9t\u00e9\":[") << QStringLiteral(u"[\"\u20ac\U0001F600\",2]")
                                     << QStringLiteral("]}");
}

void TestJsonPieces::findsTheBulk()
{
    QFETCH(QString, head);
    QFETCH(QString, entry);
    QFETCH(QString, tail);
    // Blanks before the text put every bracket at each place in a register's width.
    for (int lead = 0; lead < 17; ++lead) {
        QString text = QString(lead, u' ') + head;
        const qsizetype bulk = text.size() - 1;
        for (int k = 0; k < 20'000; ++k)
            text += (k > 0 ? QStringLiteral(",") : QString()) + entry;
        text += tail;
        const QStringView view(text);
        QCOMPARE(JsonPieces::bulkContainer(view.utf16(), view.utf16() + view.size()) - view.utf16(), bulk);
        const QByteArray bytes = text.toUtf8();
        const qsizetype bulkByte = QStringView(text).first(bulk).toUtf8().size();
        const auto *begin = reinterpret_cast<const unsigned char *>(bytes.constData());
        const auto span = JsonPieces::bulkContainer(begin, begin + bytes.size());
        QVERIFY(span);
        QCOMPARE(span->begin - begin, bulkByte);
    }
}

QTEST_APPLESS_MAIN(TestJsonPieces)
#include "tst_jsonpieces.moc"
