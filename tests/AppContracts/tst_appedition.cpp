/*
 * Checks how the edition is chosen from an app property and what each edition calls itself. The
 * property is parsed from JSON by AppProperties and handed to fromInfoValue, which answers
 * quillbox for every row except the exact string qelvar. fromRawValue is the strict counterpart
 * and reports an unknown string as no value. The last test reads the properties of the running
 * test process itself.
 */
#include "AppContracts/AppEdition.h"

#include "HostPlatform/AppProperties.h"

#include <QTest>

using namespace AppContracts;
using HostPlatform::JsonValue;

class TestAppEdition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromInfoValue_data();
    void fromInfoValue();
    void strings();
    void currentReadsTheBuiltProperties();
};

void TestAppEdition::fromInfoValue_data()
{
    QTest::addColumn<QByteArray>("properties");
    // The edition travels as an int, so the table does not rely on a meta type for AppEdition.
    QTest::addColumn<int>("edition");
    QTest::addRow("no key") << QByteArray("{}") << int(AppEdition::quillbox);
    QTest::addRow("qelvar") << QByteArray(R"({"QVAppEdition":"qelvar"})") << int(AppEdition::qelvar);
    // Neither case nor surrounding space is forgiven, so this row and the next fall back to
    // quillbox.
    QTest::addRow("capital Q") << QByteArray(R"({"QVAppEdition":"Qelvar"})") << int(AppEdition::quillbox);
    QTest::addRow("leading space") << QByteArray(R"({"QVAppEdition":" qelvar"})") << int(AppEdition::quillbox);
    QTest::addRow("quillbox") << QByteArray(R"({"QVAppEdition":"quillbox"})") << int(AppEdition::quillbox);
    // A value of another JSON type falls back like a missing one, even an array whose only element
    // would match.
    QTest::addRow("not a string") << QByteArray(R"({"QVAppEdition":true})") << int(AppEdition::quillbox);
    QTest::addRow("array") << QByteArray(R"({"QVAppEdition":["qelvar"]})") << int(AppEdition::quillbox);
}

void TestAppEdition::fromInfoValue()
{
    QFETCH(QByteArray, properties);
    QFETCH(int, edition);
    const auto read = HostPlatform::AppProperties::fromJson(properties);
    QCOMPARE(int(AppEdition::fromInfoValue(read.value(u"QVAppEdition"))), edition);
}

void TestAppEdition::strings()
{
    const AppEdition quillbox = AppEdition::quillbox;
    const AppEdition qelvar = AppEdition::qelvar;
    // Lists compare element by element, so the order is checked too: quillbox comes first.
    QCOMPARE(AppEdition::allCases(), (QList<AppEdition>{quillbox, qelvar}));
    QCOMPARE(quillbox.rawValue(), u"quillbox"_qs);
    QCOMPARE(quillbox.displayName(), u"Quillbox"_qs);
    QCOMPARE(quillbox.tagline(), u"See what's inside."_qs);
    QCOMPARE(quillbox.familyName(), u"Craftels"_qs);
    QCOMPARE(qelvar.rawValue(), u"qelvar"_qs);
    QCOMPARE(qelvar.displayName(), u"Qelvar"_qs);
    QCOMPARE(qelvar.tagline(), u"Every tool. One workspace."_qs);
    QCOMPARE(qelvar.familyName(), u"Qelvar"_qs);
    QCOMPARE(AppEdition::fromRawValue(u"qelvar"), std::optional<AppEdition>(qelvar));
    // The display name is not a raw value, and here the miss is visible, whereas fromInfoValue
    // turns one into quillbox.
    QVERIFY(!AppEdition::fromRawValue(u"Quillbox").has_value());
}

void TestAppEdition::currentReadsTheBuiltProperties()
{
    // The build sets no edition key, so this process is the first branding.
    QVERIFY(!HostPlatform::AppProperties::main().value(u"QVAppEdition").has_value());
    // Rests on the check above: with the key absent, this value can only come from the fallback.
    QCOMPARE(AppEdition::current(), AppEdition::quillbox);
}

QTEST_APPLESS_MAIN(TestAppEdition)
#include "tst_appedition.moc"
