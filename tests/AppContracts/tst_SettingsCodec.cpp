/*
 * Checks how settings become JSON bytes and typed values, and how bad input is refused.
 * SettingsJSON is the outer layer, turning one whole document into bytes and back. SettingsCodec
 * is the typed layer, where a value of the wrong type gives nullopt instead of being converted.
 * The byte count of LoadedFile is tested alongside.
 */
#include "AppContracts/LoadedFile.h"
#include "AppContracts/SettingsCodec.h"

#include <QTest>

using namespace AppContracts;

class tst_SettingsCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Bare scalars are whole documents and keep their plain JSON spelling.
    void documentsRoundTrip_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QByteArray>("document");
        QTest::addRow("string") << QJsonValue(QStringLiteral("dark")) << QByteArray("\"dark\"");
        // A whole double is spelled without a fraction, as 13 and not 13.0.
        QTest::addRow("whole double") << QJsonValue(13.0) << QByteArray("13");
        QTest::addRow("fraction") << QJsonValue(0.5) << QByteArray("0.5");
        QTest::addRow("true") << QJsonValue(true) << QByteArray("true");
        QTest::addRow("null") << QJsonValue(QJsonValue::Null) << QByteArray("null");
        QTest::addRow("object") << QJsonValue(QJsonObject{{QStringLiteral("a"), 1}}) << QByteArray("{\"a\":1}");
        QTest::addRow("array") << QJsonValue(QJsonArray{1, QStringLiteral("b")}) << QByteArray("[1,\"b\"]");
    }

    void documentsRoundTrip()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QByteArray, document);
        QCOMPARE(SettingsJSON::serialize(value), document);
        // Compared as an optional, so that the null row tells a parsed JSON null from a failed
        // parse.
        QCOMPARE(SettingsJSON::parse(document), std::optional<QJsonValue>(value));
    }

    void onlySingleDocumentsParse_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addRow("empty") << QByteArray();
        // Put between brackets, this would be a valid array of two elements, so a parser that
        // wraps scalars in an array must also check the count.
        QTest::addRow("two values") << QByteArray("1,2");
        // Between brackets this reads [1],[2], which is two arrays side by side and not one
        // holding a single value.
        QTest::addRow("escapes the wrapping") << QByteArray("1],[2");
        QTest::addRow("trailing comma") << QByteArray("1,");
        QTest::addRow("bare word") << QByteArray("dark");
        QTest::addRow("unclosed") << QByteArray("{\"a\":");
    }

    void onlySingleDocumentsParse()
    {
        QFETCH(QByteArray, data);
        QCOMPARE(SettingsJSON::parse(data), std::nullopt);
    }

    void codecsRefuseOtherTypes()
    {
        QCOMPARE(SettingsCodec<bool>::decode(QJsonValue(1)), std::nullopt);
        // An int must be whole and in range: 1.5 has a fraction, and 3e9 is above 2147483647, the
        // largest 32-bit value.
        QCOMPARE(SettingsCodec<int>::decode(QJsonValue(1.5)), std::nullopt);
        QCOMPARE(SettingsCodec<int>::decode(QJsonValue(3e9)), std::nullopt);
        QCOMPARE(SettingsCodec<double>::decode(QJsonValue(QStringLiteral("13"))), std::nullopt);
        QCOMPARE(SettingsCodec<QString>::decode(QJsonValue(13)), std::nullopt);
        // One element of the wrong type refuses the whole list; it is not dropped or converted.
        QCOMPARE(SettingsCodec<QStringList>::decode(QJsonValue(QJsonArray{QStringLiteral("a"), 1})), std::nullopt);
        // Qt's default base64 decoding skips illegal characters, so refusing this text takes a
        // strict decoder.
        QCOMPARE(SettingsCodec<QByteArray>::decode(QJsonValue(QStringLiteral("not base64!"))), std::nullopt);
        // JSON has no spelling for NaN, so encoding can fail as well.
        QCOMPARE(SettingsCodec<double>::encode(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
        // The outer optional says whether decoding worked and the inner whether there is a value,
        // so null gives an engaged outer one around an empty inner one.
        QCOMPARE(SettingsCodec<std::optional<int>>::decode(QJsonValue(QJsonValue::Null)),
                 std::optional<std::optional<int>>(std::optional<int>()));
    }

    void loadedFileCountsItsBytes()
    {
        QCOMPARE(LoadedFile(QStringLiteral("empty.txt"), QByteArray()).byteCount, 0);
        QCOMPARE(LoadedFile(QStringLiteral("a.json"), QByteArray("{}")).byteCount, 2);
    }
};

QTEST_GUILESS_MAIN(tst_SettingsCodec)
#include "tst_SettingsCodec.moc"
