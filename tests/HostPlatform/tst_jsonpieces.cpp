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
    void piecesStartAtTheContainersLevel_data();
    void piecesStartAtTheContainersLevel();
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

// The entries of a bulk that are themselves containers of many entries alike (an index by
// group and id, an array of arrays of records) look like the bulk's own entries inside
// them: every piece still starts at one of the bulk's own entries.
void TestJsonPieces::piecesStartAtTheContainersLevel_data()
{
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<bool>("pretty");
    QTest::addRow("object of groups") << true << false;
    QTest::addRow("object of groups, a line a value") << true << true;
    QTest::addRow("array of arrays") << false << false;
}

void TestJsonPieces::piecesStartAtTheContainersLevel()
{
    QFETCH(bool, keyed);
    QFETCH(bool, pretty);
    const QByteArray comma = pretty ? ",\n  " : ",";
    QByteArray text = keyed ? "{" : "[";
    QList<qsizetype> entries; // where each of the bulk's own entries starts
    for (int group = 0; text.size() < (qsizetype(12) << 20); ++group) {
        if (group)
            text += comma;
        entries.append(text.size());
        if (keyed)
            text += "\"group-" + QByteArray::number(group) + "\": ";
        text += keyed ? "{" : "[";
        for (int record = 0; record < 300; ++record) {
            if (record)
                text += pretty ? ",\n    " : ",";
            if (keyed)
                text += "\"id-" + QByteArray::number(record) + "\": ";
            // Records alike in their brackets to the groups, and strings that look like the
            // boundary of an entry.
            if (keyed)
                text += R"({"id":)" + QByteArray::number(record) + R"(,"note":"}, \"id-1\": {","tags":["a"]})";
            else
                text += "[" + QByteArray::number(record) + R"(,"], [","\\",["a"]])";
        }
        text += keyed ? "}" : "]";
    }
    text += keyed ? "}" : "]";
    const auto *begin = reinterpret_cast<const unsigned char *>(text.constData());
    const auto span = JsonPieces::bulkContainer(begin, begin + text.size());
    QVERIFY(span);
    QCOMPARE(span->begin, begin);
    const unsigned char *const first = begin + 1;
    const auto starts = JsonPieces::startsAtContainerLevel(
        JsonPieces::guessedStarts(*span, first, keyed ? '{' : '[', keyed), begin + text.size());
    if (pieceThreads() < 2)
        QSKIP("one thread: the text is read in one piece");
    QVERIFY(starts.size() >= 2);
    for (const unsigned char *start : starts)
        QVERIFY2(entries.contains(start - begin), qPrintable(QString::number(start - begin)));
}

QTEST_APPLESS_MAIN(TestJsonPieces)
#include "tst_jsonpieces.moc"
