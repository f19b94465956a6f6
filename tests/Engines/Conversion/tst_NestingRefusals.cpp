// Every reader with a nesting limit refuses deeper input with a message that names the limit.

#include "Engines/Conversion/ConverterCodecs.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/TOML/QelTOML.h"
#include "Engines/XML/QelXML.h"
#include "Engines/YAML/QelYAML.h"
#include "Engines/InputRepair/QelJSONRepair.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/NestingLimit.h"
#include "Engines/JSON/OrderedJSON.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/XML/XMLToJSON.h"

#include <QDateTime>
#include <QTest>

#include <functional>
#include <map>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// Works for result types that test true on success and whose error() has a message member. The
// "(read)" marker is returned before error() is touched, so a reader that accepts the deep text
// fails the comparison with a clear word instead of reading an error that isn't there.
template <typename Result>
QString errorOf(const Result &result)
{
    return result ? u"(read)"_s : result.error().message;
}

// Each reader's refusal of `text`, as its caller shows it.
const std::map<QString, std::function<QString(const QString &)>> &readers()
{
    // Built once, on the first call, and shared by the rows after it. The keys must match the
    // "reader" column in refusals_data() letter for letter, because at() throws on an unknown
    // name.
    static const std::map<QString, std::function<QString(const QString &)>> table{
        {u"QelJSON"_s, [](const QString &text) { return errorOf(QelJSON::parse(text)); }},
        {u"JsonSerialization"_s,
         [](const QString &text) {
             // This error carries its text in reason, not message, so errorOf() would not compile
             // for it.
             const auto value = HostPlatform::JsonSerialization::read(QStringView(text));
             return value ? u"(read)"_s : value.error().reason;
         }},
        {u"paste analysis"_s,
         [](const QString &text) {
             // A report comes back whether or not the text could be read, so there is no success
             // to test and the summary itself is compared. The current time is passed in but does
             // not show up in the expected summary.
             return WorkspaceFeature::PasteAnalyzer::automaticReport(text, WorkspaceFeature::SQLDialect::automatic,
                                                                     QDateTime::currentDateTimeUtc())
                 .summary;
         }},
        {u"OrderedJSON"_s, [](const QString &text) { return errorOf(WorkspaceFeature::OrderedJSON::parse(text)); }},
        {u"XMLToJSON"_s, [](const QString &text) { return errorOf(WorkspaceFeature::XMLToJSON::convert(text)); }},
        {u"QelYAML"_s, [](const QString &text) { return errorOf(QelYAML::parse(text)); }},
        {u"QelTOML"_s, [](const QString &text) { return errorOf(QelTOMLReader::read(text)); }},
        {u"QelXML"_s, [](const QString &text) { return errorOf(QelXML::parse(text)); }},
        {u"query string"_s,
         [](const QString &text) {
             // The error here is the text itself, with no struct around it.
             const auto value = ConverterCodecs::parseQueryString(text);
             return value ? u"(read)"_s : value.error();
         }},
        {u"JSON repair"_s,
         [](const QString &text) {
             // The error is turned into the sentence for the user by message(), which is why the
             // expected text is longer than the bare refusal.
             const auto repaired = QelJSONRepair::repair(text);
             return repaired ? u"(repaired)"_s : QelJSONRepair::message(repaired.error());
         }},
    };
    return table;
}

// Writes one mapping per line, each two spaces deeper than its parent. yamlBlocks(2) gives "k:", "
// k:" and "    k: v", so the result holds levels + 1 nested mappings.
QString yamlBlocks(int levels)
{
    QString text;
    for (int level = 0; level < levels; ++level)
        text += QString(2 * level, u' ') + u"k:\n"_s;
    return text + QString(2 * levels, u' ') + u"k: v\n"_s;
}

} // namespace

class tst_NestingRefusals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharedText();
    void refusals_data();
    void refusals();
};

void tst_NestingRefusals::sharedText()
{
    // The limit is grouped by thousands: 256 stays as it is, 1000 becomes "1,000".
    QCOMPARE(HostPlatform::nestingRefusal(256), u"Nesting is deeper than 256 levels"_s);
    QCOMPARE(HostPlatform::nestingRefusal(1000), u"Nesting is deeper than 1,000 levels"_s);
}

void tst_NestingRefusals::refusals_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The text is well formed, so depth is the one reason to refuse it. Each level opens with five
    // characters, so 256 levels fill 1,280 columns and the 257th brace stands at column 1281, the
    // place the paste analysis row expects.
    const QString deepJSON = u"{\"a\":"_s.repeated(5000) + u"1"_s + QString(5000, u'}');
    QTest::newRow("workspace JSON") << u"QelJSON"_s << deepJSON << u"Nesting is deeper than 256 levels"_s;
    QTest::newRow("platform JSON") << u"JsonSerialization"_s << deepJSON << u"Nesting is deeper than 256 levels"_s;
    // The card's summary says where, then why.
    QTest::newRow("paste analysis") << u"paste analysis"_s << deepJSON
                                    << u"Line 1, column 1281 · Nesting is deeper than 256 levels"_s;
    // Some readers end the sentence with a full stop and others don't; the comparison is exact, so
    // each row keeps its reader's punctuation.
    QTest::newRow("paste conversions") << u"OrderedJSON"_s << QString(300, u'[') + QString(300, u']')
                                       << u"Nesting is deeper than 256 levels."_s;
    QTest::newRow("XML to JSON") << u"XMLToJSON"_s << u"<a>"_s.repeated(300) + u"</a>"_s.repeated(300)
                                 << u"Nesting is deeper than 256 levels."_s;
    // One reader has two limits: 300 flow lists pass the limit of 256, while the 70 levels of the
    // next row pass the lower limit of 64 for indented blocks.
    QTest::newRow("YAML flow") << u"QelYAML"_s << u"a: "_s + QString(300, u'[') + QString(300, u']')
                               << u"Nesting is deeper than 256 levels"_s;
    QTest::newRow("YAML blocks") << u"QelYAML"_s << yamlBlocks(70) << u"Nesting is deeper than 64 levels"_s;
    QTest::newRow("TOML") << u"QelTOML"_s << u"a = "_s + QString(300, u'[') + QString(300, u']')
                          << u"TOML line 1: nesting is deeper than 256 levels"_s;
    QTest::newRow("XML") << u"QelXML"_s << u"<a>"_s.repeated(300) + u"</a>"_s.repeated(300)
                         << u"XML line 1: Elements are nested deeper than 256 levels"_s;
    // Gives a[b][b]…=1, where each bracketed part of the key is one more level.
    QTest::newRow("query string") << u"query string"_s << u"a"_s + u"[b]"_s.repeated(300) + u"=1"_s
                                  << u"Query string: Nesting is deeper than 256 levels."_s;
    // Not JSON (a trailing comma), so the rules would mend it, but too deep for them.
    QTest::newRow("JSON repair") << u"JSON repair"_s << QString(200, u'[') + u"1,"_s + QString(200, u']')
                                 << u"This input needs a manual correction (Nesting is deeper than 127 levels). "
                                    u"No values were changed."_s;
}

void tst_NestingRefusals::refusals()
{
    QFETCH(QString, reader);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(readers().at(reader)(text), message);
}

QTEST_GUILESS_MAIN(tst_NestingRefusals)
#include "tst_NestingRefusals.moc"
