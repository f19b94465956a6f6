/*
 * Checks the properties built into the program, typed lookups on properties parsed from JSON, and
 * the log messages of the signposter. The signposter case switches its logging category on through
 * filter rules, which hold for the whole process, and so clears them again before it ends.
 */
#include "HostPlatform/AppProperties.h"
#include "HostPlatform/Signposter.h"

#include <QRegularExpression>
#include <QTest>

using namespace HostPlatform;

class TestAppProperties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtProperties();
    void lookups();
    void signposterIsQuietByDefault();
};

void TestAppProperties::builtProperties()
{
    const AppProperties &properties = AppProperties::main();
    QCOMPARE(properties.bundleIdentifier(), u"com.craftel.quillbox"_qs);
    QVERIFY(!properties.version().isEmpty());
    QVERIFY(properties.copyright().startsWith(u"Copyright"));
    // Defaults: first branding, Ask AI allowed (it shows once a model is set up), no updater
    // feed and no updater key.
    QVERIFY(!properties.value(u"QVAppEdition").has_value());
    // The expected value is the text YES, not a JSON true.
    QCOMPARE(properties.value(u"QVAskAIEnabled"), std::optional<JsonValue>(JsonValue(u"YES"_qs)));
    QVERIFY(!properties.value(u"SUFeedURL").has_value());
    QVERIFY(!properties.value(u"SUPublicEDKey").has_value());
}

void TestAppProperties::lookups()
{
    // One member of each kind shows that lookups do not convert: string() gives nothing for the
    // boolean b. Input whose root is an array, or that is not JSON, yields properties without
    // these values instead of a failure.
    const AppProperties properties = AppProperties::fromJson(R"({"s":"x","b":true,"n":1})");
    QCOMPARE(properties.string(u"s"), std::optional<QString>(u"x"_qs));
    QVERIFY(!properties.string(u"b").has_value());
    QVERIFY(properties.boolean(u"b"));
    QVERIFY(properties.boolean(u"n", true)); // not a boolean: the fallback
    QVERIFY(!properties.boolean(u"missing"));
    QVERIFY(!AppProperties::fromJson("[1]").value(u"0").has_value());
    QVERIFY(!AppProperties::fromJson("not json").value(u"s").has_value());
}

void TestAppProperties::signposterIsQuietByDefault()
{
    const Signposter &signposter = Signposter::shared();
    QCOMPARE(signposter.subsystem(), u"com.craftel.Craftel"_qs);
    QVERIFY(!signpostCategory().isDebugEnabled());
    Signposter::Interval interval = signposter.beginInterval(u"Paste detect"_qs);
    interval.end();
    interval.end(); // a second end is harmless

    QLoggingCategory::setFilterRules(u"quillbox.signpost.debug=true"_qs);
    // ignoreMessage() also expects the message: the test fails if it never arrives. Both patterns
    // must therefore be registered before the interval begins.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^com\\.craftel\\.Craftel begin Document pipeline id \\d+$"_qs));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^com\\.craftel\\.Craftel end Document pipeline id \\d+ [0-9.]+ ms$"_qs));
    {
        // Nothing calls end() here, so the end message has to come from the destructor at the
        // closing brace.
        const Signposter::Interval scoped = signposter.beginInterval(u"Document pipeline"_qs);
    }
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(!signpostCategory().isDebugEnabled());
}

QTEST_APPLESS_MAIN(TestAppProperties)
#include "tst_appproperties.moc"
