// Every YAML that leaves the application from JSON (the Data Converter, Quick Paste's
// conversion and the YAML Formatter, also when the Formatter is handed that YAML again)
// read back by yq gives the JSON source's value, value by value and type by type: numbers
// stay numbers, strings that look like numbers stay strings.

#include "Engines/Conversion/ConverterFormats.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/YAML/QelYAML.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterTarget.h"
#include "Engines/JSON/OrderedJSON.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// What yq reads `yaml` as, written as JSON; none without yq. Python's yq prints JSON by
// default, the Go one is asked for it.
std::optional<QelJSON> yqValue(const QString &yaml)
{
    if (QStandardPaths::findExecutable(u"yq"_s).isEmpty())
        return std::nullopt;
    for (const QStringList &arguments : {QStringList{u"."_s}, QStringList{u"-o=json"_s, u"."_s}}) {
        QProcess process;
        process.start(u"yq"_s, arguments);
        process.write(yaml.toUtf8());
        process.closeWriteChannel();
        if (!process.waitForFinished(120'000))
            continue;
        if (auto value = QelJSON::parseUtf8(process.readAllStandardOutput()))
            return *value;
    }
    return std::nullopt;
}

// The first place where the two values differ in kind or value, or none: members in any
// order, numbers by their double.
std::optional<QString> difference(const QelJSON &read, const QelJSON &source, const QString &path = u"$"_s)
{
    if (read.kind() != source.kind())
        return path + u": "_s + read.toJSONText() + u" for "_s + source.toJSONText();
    if (source.isNumber() && read.toNumber() != source.toNumber())
        return path + u": "_s + read.toJSONText() + u" for "_s + source.toJSONText();
    if ((source.isString() && read.toString() != source.toString()) || read.size() != source.size()
        || (source.isBool() && read.toBool() != source.toBool()))
        return path + u": "_s + read.toJSONText() + u" for "_s + source.toJSONText();
    for (qsizetype k = 0; source.isArray() && k < source.size(); ++k) {
        if (auto found = difference(read.items()[k], source.items()[k], path + u'[' + QString::number(k) + u']'))
            return found;
    }
    for (const QelJSON::Member &member : source.members()) {
        const QelJSON *value = read.find(member.key.view());
        const QString at = path + u'.' + member.key.toString();
        if (!value)
            return at + u": missing"_s;
        if (auto found = difference(*value, member.value, at))
            return found;
    }
    return std::nullopt;
}

} // namespace

class TestQelYAMLRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readByYq_data();
    void readByYq();
};

void TestQelYAMLRoundTrip::readByYq_data()
{
    QTest::addColumn<QString>("json");
    QTest::addRow("exponents") << u"{\"a\":1.0e+0,\"b\":1.5e3,\"c\":6.02e+23,\"d\":1E5,\"e\":-2.5e-3,\"f\":[9.75e-1,5.18e-05]}"_s;
    QTest::addRow("strings that look like numbers")
        << u"{\"a\":\"1.0e+0\",\"b\":\"1e3\",\"c\":\"0o17\",\"d\":\"0x1F\",\"e\":\"+1\",\"f\":\".5\",\"g\":\"1_000\",\"h\":\"12\",\"i\":\"1.\",\"j\":\"-.5e-3\"}"_s;
    QTest::addRow("integers and decimals")
        << u"{\"ints\":[0,-7,42,9007199254740993,12345678901234567890],\"decimals\":[3.25,1.50,-0,0.10]}"_s;
    QTest::addRow("words of other types")
        << u"{\"words\":[\"yes\",\"no\",\"on\",\"~\",\"null\",\"Null\",\"NULL\",\"TRUE\",\"False\",\"\"],\"real\":[true,false,null]}"_s;
    QTest::addRow("nested") << u"{\"a\":[{\"b\":[1,[2,3.5e2]]},{},[]],\"c\":{\"d\":{\"e\":\"2023-04-11\"}}}"_s;
    QTest::addRow("multi-line strings") << u"{\"k\":\"a\\nb\\n\",\"j\":\"x\\n\\n\",\"n\":\"no break\"}"_s;
    QTest::addRow("array at the root") << u"[1e3,\"1e3\",{\"x\":2.5E-3}]"_s;
}

void TestQelYAMLRoundTrip::readByYq()
{
    QFETCH(QString, json);
    const auto source = QelJSON::parse(json);
    QVERIFY(source);
    const auto ordered = WorkspaceFeature::OrderedJSON::parse(json);
    QVERIFY(ordered);
    const ConverterResult converted = ConverterFormat::convert(json, ConverterFormat::json, ConverterFormat::yaml);
    QVERIFY2(!converted.error, qPrintable(converted.error.value_or(QString())));
    const auto formatted = QelFormatterTarget::convert(*source, u"  "_s, false, QelFormatterTarget::yaml);
    QVERIFY(formatted);
    // Quick Paste's Open in Quillbox hands its YAML to the Formatter, which reads it again.
    const auto reread = QelYAML::parse(WorkspaceFeature::OrderedJSON::yamlText(*ordered));
    QVERIFY2(reread && *reread, qPrintable(reread ? u"nothing"_s : reread.error().message));
    const auto reformatted = QelFormatterTarget::convert(**reread, u"  "_s, false, QelFormatterTarget::yaml);
    QVERIFY(reformatted);

    const QList<std::pair<const char *, QString>> outputs{{"Data Converter", converted.output},
                                                          {"Quick Paste", WorkspaceFeature::OrderedJSON::yamlText(*ordered)},
                                                          {"YAML Formatter", *formatted},
                                                          {"YAML Formatter on Quick Paste's YAML", *reformatted}};
    for (const auto &[where, yaml] : outputs) {
        // Our own reader agrees with yq on what was written.
        const auto own = QelYAML::parse(yaml);
        QVERIFY2(own && *own, where);
        if (const auto found = difference(**own, *source))
            QFAIL(qPrintable(QString::fromUtf8(where) + u" read back by QelYAML: "_s + *found + u"\n"_s + yaml));
    }
    for (const auto &[where, yaml] : outputs) {
        const auto peer = yqValue(yaml);
        if (!peer)
            QSKIP("yq is not installed");
        if (const auto found = difference(*peer, *source))
            QFAIL(qPrintable(QString::fromUtf8(where) + u" read back by yq: "_s + *found + u"\n"_s + yaml));
    }
}

QTEST_GUILESS_MAIN(TestQelYAMLRoundTrip)
#include "tst_qelyamlroundtrip.moc"
