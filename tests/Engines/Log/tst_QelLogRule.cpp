/*
 * Takes log rules from their patterns to the finished log line: compile() turns a rule into an
 * optional compiled form, captures() reads a line through it, and makeLine() builds a QelLogLine
 * from the captures, the raw text and an id. Further tests cover what feeds that line or follows
 * from it: time and level normalisation, the JSON form kept in the defaults store, equality
 * through the line's origin, and the choice of source to show. The _data functions fill tables
 * whose rows the test of the same name then runs through one by one.
 */
#include "Engines/Log/QelLogRule.h"
#include "HostPlatform/UserDefaults.h"

#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using Field = QelLogRule::Field;

// QtTest keeps table cells as QVariant, so addColumn and QFETCH need this type registered; the
// macro has to stand at global scope, hence the place after the using lines.
Q_DECLARE_METATYPE(QelLogTimeFormat)

namespace {

// pattern(field) hands back the stored pattern itself, so assigning to it changes the rule. The
// other patterns stay empty, which lets a test put any effect down to the one field it set.
QelLogRule ruleWith(Field field, const QString &pattern)
{
    QelLogRule rule;
    rule.pattern(field) = pattern;
    return rule;
}

} // namespace

class tst_QelLogRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compiling()
    {
        QelLogRule disabled = ruleWith(Field::level, u"x"_qs);
        // The pattern is valid, so the flag alone must make compile() return nothing. A rule with
        // no pattern at all fails in the same way on the next line.
        disabled.isEnabled = false;
        QVERIFY(!disabled.compile());
        QVERIFY(!QelLogRule().compile());
        QVERIFY(!QelLogRule().hasPattern());
        // A single space counts as a pattern: the text is not trimmed before it is tested for
        // emptiness.
        QVERIFY(ruleWith(Field::message, u" "_qs).hasPattern());

        QelLogRule broken = ruleWith(Field::level, u"(INFO|WARN)"_qs);
        // One bad pattern keeps the whole rule from compiling, yet previewCapture() judges each
        // field alone. With time broken, level still previews "WARN" from "WARN x", and source,
        // which has no pattern, previews as empty text instead of a message.
        broken.time = u"("_qs;
        QVERIFY(!broken.compile());
        QCOMPARE(broken.previewCapture(Field::time, u"WARN x"_qs), u"Invalid regex"_qs);
        QCOMPARE(broken.previewCapture(Field::level, u"WARN x"_qs), u"WARN"_qs);
        QCOMPARE(broken.previewCapture(Field::level, u"none"_qs), u"No match"_qs);
        QCOMPARE(broken.previewCapture(Field::source, u"WARN x"_qs), QString());
    }

    void captures_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("captured");
        QTest::newRow("no group takes the whole match") << "\\d+" << "id 42 ok" << "42";
        // Group 1 exists here but takes no part in matching "b", so the whole match stands in for
        // it, as it does for a pattern without groups.
        QTest::newRow("group that took no part") << "(a)?b" << "b" << "b";
        QTest::newRow("group") << "user=(\\w+)" << "x user=ann y" << "ann";
    }
    void captures()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, line);
        const auto compiled = ruleWith(Field::message, pattern).compile();
        // QVERIFY leaves the test function when it fails, so the dereference that follows never
        // reaches an empty optional.
        QVERIFY(compiled);
        const auto captures = compiled->captures(line);
        QVERIFY(captures);
        QTEST(captures->value(Field::message), "captured");
    }

    void allPatternsMustMatch()
    {
        QelLogRule rule = ruleWith(Field::level, u"\\[(\\w+)\\]"_qs);
        rule.source = u"<(\\w+)>"_qs;
        const auto compiled = rule.compile();
        QVERIFY(compiled);
        // The level pattern finds "warn" here but the source pattern finds nothing. The answer is
        // no captures at all, not a partial set.
        QVERIFY(!compiled->captures(u"[warn] no source"_qs));
        QVERIFY(compiled->captures(u"[warn] <db> x"_qs));
    }

    void backtrackingPatternCountsAsNoMatch()
    {
        // Forty letters can be split into runs for the nested quantifiers in 2^39 ways, and the
        // closing "!" defeats each of them. A backtracking engine that tried them all would hang
        // the test, so captures() has to come back with no match in reasonable time.
        const auto compiled = ruleWith(Field::message, u"^(a+)+$"_qs).compile();
        QVERIFY(compiled);
        QVERIFY(!compiled->captures(QString(40, u'a') + u'!'));
    }

    void levelOnlyRuleLine()
    {
        QelLogRule rule = ruleWith(Field::level, u"\\[(\\w+)\\]"_qs);
        rule.name = u"Brackets"_qs;
        const auto compiled = rule.compile();
        const QString raw = u"[audit] who did it"_qs;
        // The captures are dereferenced unchecked because the raw text is known to fit the
        // pattern. With only a level pattern, the other fields show their fallbacks: the message
        // is the whole raw line, the shown time is a dash while the timestamp stays empty, and the
        // component is empty.
        const QelLogLine line = compiled->makeLine(*compiled->captures(raw), raw, 3);
        QCOMPARE(line.id, 3);
        // A word that is no known level is kept and upper-cased, not replaced by a default.
        QCOMPARE(line.level, u"AUDIT"_qs);
        QCOMPARE(line.message, raw);
        QCOMPARE(line.time, u"—"_qs);
        QCOMPARE(line.timestamp, QString());
        QVERIFY(line.origin);
        QCOMPARE(line.origin->component, QString());
        QCOMPARE(line.origin->rule, u"Brackets"_qs);
        QCOMPARE(line.origin->ruleID, rule.id);
        QVERIFY(line.recognized);
        QVERIFY(!line.isJSON);
    }

    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QelLogTimeFormat>("format");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("timestamp");
        QTest::newRow("empty") << "  " << QelLogTimeFormat::automatic << "—" << "";
        // The automatic format tells the unit by size: 1700000000 is read as seconds and
        // 1700000000000 as milliseconds, and both give the same instant.
        QTest::newRow("auto seconds") << "1700000000" << QelLogTimeFormat::automatic << "22:13:20.000"
                                      << "2023-11-14T22:13:20.000Z";
        QTest::newRow("auto milliseconds") << "1700000000000" << QelLogTimeFormat::automatic << "22:13:20.000"
                                           << "2023-11-14T22:13:20.000Z";
        QTest::newRow("auto fraction") << "1700000000.5" << QelLogTimeFormat::automatic << "22:13:20.500"
                                       << "2023-11-14T22:13:20.500Z";
        // Nine digits are too few for the automatic format to take as a count, so the text comes
        // back unchanged as both the shown time and the timestamp.
        QTest::newRow("auto too small") << "100000000" << QelLogTimeFormat::automatic << "100000000" << "100000000";
        // Text with a readable clock keeps its own digits and comma, and no zone is added. The
        // format's number goes into the row name to keep the three names apart.
        for (const auto format : {QelLogTimeFormat::iso8601, QelLogTimeFormat::clock, QelLogTimeFormat::automatic})
            QTest::addRow("clock %d", int(format)) << "2024-01-02 03:04:05,123" << format << "03:04:05,123"
                                                   << "2024-01-02 03:04:05,123";
        QTest::newRow("unix seconds not a number") << "abc" << QelLogTimeFormat::unixSeconds << "abc" << "abc";
        // An exponent is a valid number for this format: 1e9 seconds is 2001-09-09T01:46:40Z. Text
        // that is no number, as in the row above, falls back to itself.
        QTest::newRow("unix seconds exponent") << "1e9" << QelLogTimeFormat::unixSeconds << "01:46:40.000"
                                               << "2001-09-09T01:46:40.000Z";
        QTest::newRow("unix milliseconds") << "1700000000000" << QelLogTimeFormat::unixMilliseconds
                                           << "22:13:20.000" << "2023-11-14T22:13:20.000Z";
    }
    void times()
    {
        QFETCH(QString, text);
        QFETCH(QelLogTimeFormat, format);
        const auto [shown, timestamp] = QelLogRule::parseTime(text, format);
        QTEST(shown, "shown");
        QTEST(timestamp, "timestamp");
    }

    void levels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("level");
        QTest::newRow("brackets") << "[warn]" << "WARN";
        QTest::newRow("letter with spaces") << " e " << "ERROR";
        QTest::newRow("notice") << "notice" << "INFO";
        QTest::newRow("trace") << "trace" << "DEBUG";
        QTest::newRow("crit") << "crit" << "ERROR";
        // Empty text counts as INFO, whereas the unknown word in the next row is only upper-cased.
        QTest::newRow("empty") << "" << "INFO";
        QTest::newRow("audit") << "audit" << "AUDIT";
    }
    void levels()
    {
        QFETCH(QString, text);
        QTEST(normalizeLogLevel(text), "level");
    }

    void storedForm()
    {
        QelLogRule a = ruleWith(Field::time, u"^(\\S+)"_qs);
        a.name = u"Service"_qs;
        a.sample = u"2024 x"_qs;
        a.timeFormat = QelLogTimeFormat::unixMilliseconds;
        QelLogRule b = ruleWith(Field::message, u"msg=(.*)"_qs);
        b.isEnabled = false;
        const QByteArray json = QelLogRule::encodeAll({a, b});
        // Ids are stored in upper case without braces, unlike what QUuid::toString() gives by
        // default.
        QVERIFY(json.contains(a.id.toString(QUuid::WithoutBraces).toUpper().toUtf8()));
        QVERIFY(json.contains("\"timeFormat\":\"unixMilliseconds\""));
        QCOMPARE(QelLogRule::decodeAll(json), (QList<QelLogRule>{a, b}));

        // Declared before the defaults object so that it is destroyed after it; the directory is
        // removed only once nothing uses the file in it.
        QTemporaryDir dir;
        HostPlatform::UserDefaults defaults(dir.filePath(u"defaults.ini"_qs));
        QVERIFY(QelLogRule::loadAll(defaults).isEmpty());
        QelLogRule::saveAll({a, b}, defaults);
        QCOMPARE(QelLogRule::loadAll(defaults), (QList<QelLogRule>{a, b}));
        // Overwrites the list just saved with text that does not decode. Loading must then give an
        // empty list, the same answer as for a store that has no rules yet.
        defaults.setValue(u"logViewer.rules"_qs, u"not data"_qs);
        QVERIFY(QelLogRule::loadAll(defaults).isEmpty());
    }

    void damagedObjectsAreSkipped_data()
    {
        // Each cell is a piece of the good object's text. It names the spot to damage and, by its
        // first key, also selects the replacement.
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("lacks sample") << QByteArray(R"("sample":"s",)");
        QTest::newRow("unknown time format") << QByteArray(R"("timeFormat":"auto")");
        QTest::newRow("wrong type") << QByteArray(R"("isEnabled":true)");
        QTest::newRow("id not a uuid") << QByteArray(R"("id":"0A1B2C3D-0000-4000-8000-00000000000A")");
    }
    void damagedObjectsAreSkipped()
    {
        QFETCH(QByteArray, damage);
        // Holds every required key plus an unknown one, "other", which must not stop the object
        // from being read.
        const QByteArray good = R"({"id":"0A1B2C3D-0000-4000-8000-00000000000A","name":"n","sample":"s","isEnabled":true,)"
                                R"("time":"","level":"x","source":"","message":"","timeFormat":"auto","other":1})";
        QByteArray bad = good;
        // The piece to remove includes its trailing comma, so the result is still valid JSON and
        // only the missing key can be the reason for skipping it.
        if (damage.startsWith("\"sample\""))
            bad.replace(damage, "");
        else if (damage.startsWith("\"timeFormat\""))
            bad.replace(damage, R"("timeFormat":"weekly")");
        else if (damage.startsWith("\"isEnabled\""))
            bad.replace(damage, R"("isEnabled":"yes")");
        else
            bad.replace(damage, R"("id":"nope")");
        const QList<QelLogRule> rules = QelLogRule::decodeAll("[" + good + "," + bad + "]");
        QCOMPARE(rules.size(), 1);
        QCOMPARE(rules[0].level, u"x"_qs);
        // An unclosed array yields nothing, even though its first object is complete: skipping
        // works per object, not on broken JSON.
        QCOMPARE(QelLogRule::decodeAll("[" + good + ",").size(), 0);
    }

    // Entries a rule makes hold their origin apart; two compare by what it holds.
    void ruleOriginComparesByValue()
    {
        QelLogRule rule = ruleWith(Field::source, u"^(\\w+):"_qs);
        rule.name = u"Component"_qs;
        const auto compiled = rule.compile();
        QVERIFY(compiled);
        const QString raw = u"db: slow query"_qs;
        const QelLogLine first = compiled->makeLine(*compiled->captures(raw), raw, 0);
        const QelLogLine again = compiled->makeLine(*compiled->captures(raw), raw, 0);
        QVERIFY(first == again);
        QCOMPARE(first.origin->component, u"db"_qs);
        // The copy keeps the rule's id, so the name alone must make the two lines unequal.
        QelLogRule renamed = rule;
        renamed.name = u"Other"_qs;
        const auto other = renamed.compile();
        QVERIFY(!(other->makeLine(*other->captures(raw), raw, 0) == first));
        QelLogLine plain = first;
        plain.origin = {};
        // Compared both ways round, so a missing origin is met on the left side as well as on the
        // right.
        QVERIFY(!(plain == first));
        QVERIFY(!(first == plain));
    }

    void displaySource()
    {
        QelLogLine line;
        line.source = u"file.log"_qs;
        // The value under "service" is an object and not text, so it is passed over and "app"
        // supplies the name.
        line.extra = {{QelJSON::Key(u"service"_qs), QelJSON(QelJSON::Object{})}, {QelJSON::Key(u"app"_qs), QelJSON(u"api"_qs)}};
        QCOMPARE(line.displaySource(), u"api"_qs);
        line.extra.clear();
        QCOMPARE(line.displaySource(), u"file.log"_qs);
        // The origin's component wins over the line's own source. The extra fields were cleared
        // above, so this does not settle how the two rank against each other.
        line.origin = QelLogRuleOriginRef({{}, u"db"_qs, u"Rule 1"_qs, QUuid::createUuid()});
        QCOMPARE(line.displaySource(), u"db"_qs);
    }
};

// Runs the tests without creating an application object. The moc include after it is needed
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_APPLESS_MAIN(tst_QelLogRule)
#include "tst_QelLogRule.moc"
