// The TOML reader against toml-test (toml-lang/toml-test, in ../shared/conformance beside the
// source tree) and against Python's tomllib. The suite's copy holds the cases of TOML 1.0 and
// of TOML 1.1 together; the reader reads TOML 1.0, so a case that needs 1.1 is refused, and the
// tables below say which and why. A valid case is read as the TOML Editor reads a file (opened
// as UTF-8 text, line breaks made line feeds) and must give the suite's value, or be refused
// as listed; an invalid case must be refused, or be listed. Nothing may read to another value.

#include "Engines/Files/QelFileContents.h"
#include "Engines/TOML/QelTOML.h"
#include "Support/ConformanceSuite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

QString suiteFolder()
{
    static const QString folder = conformanceSuite(u"toml-test"_s);
    return folder;
}

// Valid cases the reader refuses, with the part of its message that names what it does not
// read, and why. The suite is toml-test's copy of both versions (see VERSION beside it); these
// cases need TOML 1.1.
struct Refusal
{
    QString message;
    QString reason;
};
const QHash<QString, Refusal> &refusedValid()
{
    static const QString seconds = u"TOML 1.1 lets a time leave out its seconds"_s;
    static const QString inlineLines = u"TOML 1.1 lets an inline table span lines"_s;
    static const QString hexEscape = u"TOML 1.1 adds the \\xHH escape"_s;
    static const QHash<QString, Refusal> table = {
        {u"valid/datetime/no-seconds"_s, {u"unknown value \u201C13:37\u201D"_s, seconds}},
        {u"valid/spec-1.1.0/common-29"_s, {u"unknown value \u201C1979-05-27 07:32Z\u201D"_s, seconds}},
        {u"valid/spec-1.1.0/common-31"_s, {u"unknown value \u201C1979-05-27T07:32\u201D"_s, seconds}},
        {u"valid/spec-1.1.0/common-34"_s, {u"unknown value \u201C07:32\u201D"_s, seconds}},
        {u"valid/inline-table/newline"_s, {u"newline in an inline table"_s, inlineLines}},
        {u"valid/inline-table/newline-comment"_s, {u"newline in an inline table"_s, inlineLines}},
        {u"valid/key/empty-05"_s, {u"newline in an inline table"_s, inlineLines}},
        {u"valid/spec-1.1.0/common-47"_s, {u"newline in an inline table"_s, inlineLines}},
        {u"valid/spec-1.1.0/common-12"_s, {u"bad escape \\x"_s, hexEscape}},
        {u"valid/string/hex-escape"_s, {u"bad escape \\x"_s, hexEscape}},
        {u"valid/string/escape-esc"_s, {u"bad escape \\e"_s, u"TOML 1.1 adds the \\e escape"_s}},
    };
    return table;
}

// Cases read otherwise than the suite reads them because this reader is meant to read them so,
// as patterns of case names: a valid case whose value differs, or an invalid case accepted.
struct Difference
{
    QString cases;
    QString reason;
};
const QList<Difference> &knownDifferences()
{
    static const QList<Difference> table = {
        {u"invalid/integer/*-us*"_s, u"underscores are dropped wherever they stand in a number"_s},
        {u"invalid/integer/us-*"_s, u"underscores are dropped wherever they stand in a number"_s},
        {u"invalid/float/*-us*"_s, u"underscores are dropped wherever they stand in a number"_s},
        {u"invalid/float/us-*"_s, u"underscores are dropped wherever they stand in a number"_s},
        {u"invalid/integer/leading-zero-*"_s, u"leading zeros are read: 012 is 12"_s},
        {u"invalid/float/leading-zero*"_s, u"leading zeros are read: 03.14 is 3.14"_s},
        {u"invalid/inline-table/trailing-comma"_s, u"a comma may end an inline table, as it may end an array"_s},
        {u"invalid/key/special-character"_s, u"bare keys may use any Unicode letter or digit"_s},
        // A table that dotted keys made may still be given its header once; a header's table
        // takes no dotted keys from outside it.
        {u"invalid/spec-1.0.0/table-9-[01]"_s, u"a header may define a table that dotted keys made"_s},
        {u"invalid/spec-1.1.0/common-46-[01]"_s, u"a header may define a table that dotted keys made"_s},
        {u"invalid/table/duplicate-key-0[45]"_s, u"a header may define a table that dotted keys made"_s},
        {u"invalid/table/redefine-0[23]"_s, u"a header may define a table that dotted keys made"_s},
    };
    return table;
}

QRegularExpression casePattern(const QString &cases)
{
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(cases));
}

// The listed difference a case falls under; null for none.
const Difference *knownDifference(const QString &name)
{
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> all;
        for (const Difference &each : knownDifferences())
            all.append(casePattern(each.cases));
        return all;
    }();
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        if (patterns[i].match(name).hasMatch())
            return &knownDifferences()[i];
    }
    return nullptr;
}

struct Read
{
    std::expected<QelJSON, QString> value;
    QelTOMLReader::Facts facts;
};

// As the TOML Editor reads a file: bytes that are not UTF-8 open as no text at all.
Read readCase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(path));
    const auto contents = QelFileContents::fromBytes(file.readAll());
    if (!contents)
        return {std::unexpected(u"not UTF-8 text"_s), {}};
    QString text = contents->string();
    text.replace(u"\r\n"_s, u"\n"_s);
    Read read;
    auto value = QelTOMLReader::read(text, &read.facts);
    read.value = value ? std::expected<QelJSON, QString>(std::move(*value)) : std::unexpected(value.error().message);
    return read;
}

// What the reading gave, for a failure's message.
QString outcome(const std::expected<QelJSON, QString> &read)
{
    return read ? u"accepted: "_s + read->toJSONText() : u"refused: "_s + read.error();
}

QelJSON parsedJSON(const QByteArray &text)
{
    auto value = QelJSON::parseUtf8(text);
    if (!value)
        qFatal("bad expected value: %s", qPrintable(value.error().message));
    return *value;
}

// A date-time's text with the forms TOML lets one write differently made one: "T" and "Z" in
// capitals, a space between date and time as "T", a fraction of a second without trailing zeros.
QString canonicalDateTime(QString text)
{
    text = text.toUpper();
    if (text.size() > 10 && text[10] == u' ')
        text[10] = u'T';
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0) {
        qsizetype end = dot + 1;
        while (end < text.size() && text[end].isDigit())
            ++end;
        qsizetype last = end;
        while (last > dot + 1 && text[last - 1] == u'0')
            --last;
        text.remove(last == dot + 1 ? dot : last, end - (last == dot + 1 ? dot : last));
    }
    return text;
}

double suiteDouble(const QString &text)
{
    if (text == u"nan" || text == u"+nan" || text == u"-nan")
        return std::nan("");
    if (text == u"inf" || text == u"+inf")
        return HUGE_VAL;
    if (text == u"-inf")
        return -HUGE_VAL;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        qFatal("bad expected float: %s", qPrintable(text));
    return value;
}

bool sameDouble(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

bool isTagged(const QelJSON &value)
{
    const QelJSON *type = value.find(u"type");
    const QelJSON *text = value.find(u"value");
    return value.isObject() && value.size() == 2 && type && type->isString() && text && text->isString();
}

// Where the value read first differs from the suite's tagged value, and how; empty when they
// agree. `location` is the value's place as the reader's facts spell it: an integer and a whole
// float are the same number, and only the facts tell them apart.
QString difference(const QelJSON &expected, const QelJSON &read, const QString &location, const QString &path,
                   const QelTOMLReader::Facts &facts)
{
    const QString where = path.isEmpty() ? u"the document"_s : path;
    if (isTagged(expected)) {
        const QString type = expected.find(u"type")->toString();
        const QString text = expected.find(u"value")->toString();
        const QString got = read.isString() ? u'"' + read.toString() + u'"' : read.toJSONText();
        const auto differs = [&] { return where + u": expected "_s + type + u' ' + text + u", read "_s + got; };
        if (type == u"string")
            return read.isString() && read.toString() == text ? QString() : differs();
        if (type == u"bool")
            return read.isBool() && (read.toBool() ? u"true"_s : u"false"_s) == text ? QString() : differs();
        if (type == u"integer") {
            if (!read.isNumber() || read.numberText() != text)
                return differs();
            return facts.wholeFloats.contains(location) ? where + u": an integer read as a float"_s : QString();
        }
        if (type == u"float") {
            if (!read.isNumber() || !sameDouble(read.toNumber(), suiteDouble(text)))
                return differs();
            const double number = read.toNumber();
            const bool whole = std::isfinite(number) && number == std::trunc(number);
            return whole && !facts.wholeFloats.contains(location) ? where + u": a float read as an integer"_s : QString();
        }
        // Date-times read as the text that was written.
        return read.isString() && canonicalDateTime(read.toString()) == canonicalDateTime(text) ? QString() : differs();
    }
    if (expected.isArray()) {
        if (!read.isArray() || read.size() != expected.size())
            return where + u": expected an array of %1, read %2"_s.arg(expected.size()).arg(read.toJSONText());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QString found = difference(expected.items()[size_t(i)], read.items()[size_t(i)],
                                             location + QelTOMLReader::indexSegment(i), path + u"[%1]"_s.arg(i), facts);
            if (!found.isEmpty())
                return found;
        }
        return {};
    }
    if (!read.isObject() || read.size() != expected.size())
        return where + u": expected a table of %1 keys, read %2"_s.arg(expected.size()).arg(read.toJSONText());
    for (const QelJSON::Member &member : expected.members()) {
        const QString key = member.key.toString();
        const QelJSON *value = read.find(key);
        const QString below = path.isEmpty() ? key : path + u'.' + key;
        if (!value)
            return below + u": missing"_s;
        const QString found = difference(member.value, *value, location + QelTOMLReader::keySegment(key), below, facts);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// The cases of one folder of the suite, by their name: the path below the suite without ".toml".
QStringList caseNames(const QString &folder)
{
    QStringList names;
    QDirIterator it(suiteFolder() + u'/' + folder, {u"*.toml"_s}, QDir::Files, QDirIterator::Subdirectories);
    const QDir suite(suiteFolder());
    while (it.hasNext()) {
        const QString path = suite.relativeFilePath(it.next());
        names.append(path.chopped(5));
    }
    names.sort();
    return names;
}

struct Counts
{
    int agree = 0;
    int refused = 0;
    int known = 0;
    int invalidRefused = 0;
    int invalidAccepted = 0;
};
Counts counts;

} // namespace

class TestQelTOMLConformance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valid_data();
    void valid();
    void invalid_data();
    void invalid();
    void listsNameCases();
    void peer_data();
    void peer();
    void cleanupTestCase();
};

void TestQelTOMLConformance::valid_data()
{
    if (suiteFolder().isEmpty())
        QSKIP("toml-test is not in ../shared/conformance beside the sources; the suite is skipped");
    QTest::addColumn<QString>("name");
    for (const QString &name : caseNames(u"valid"_s))
        QTest::addRow("%s", qPrintable(name)) << name;
}

void TestQelTOMLConformance::valid()
{
    QFETCH(QString, name);
    const Read read = readCase(suiteFolder() + u'/' + name + u".toml"_s);
    const auto refusal = refusedValid().constFind(name);
    if (!read.value) {
        QVERIFY2(refusal != refusedValid().constEnd(), qPrintable(u"refused: "_s + read.value.error()));
        QVERIFY2(read.value.error().contains(refusal->message),
                 qPrintable(u"refused otherwise than listed ("_s + refusal->reason + u"): "_s + read.value.error()));
        ++counts.refused;
        return;
    }
    QVERIFY2(refusal == refusedValid().constEnd(), "listed as refused, but read");
    QFile expectedFile(suiteFolder() + u'/' + name + u".json"_s);
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    const QString found = difference(parsedJSON(expectedFile.readAll()), *read.value, {}, {}, read.facts);
    if (const Difference *known = knownDifference(name)) {
        QVERIFY2(!found.isEmpty(), qPrintable(u"listed as a known difference ("_s + known->reason + u"), but agrees"_s));
        ++counts.known;
        return;
    }
    QVERIFY2(found.isEmpty(), qPrintable(u"accepted with a different value: "_s + found));
    ++counts.agree;
}

void TestQelTOMLConformance::invalid_data()
{
    if (suiteFolder().isEmpty())
        QSKIP("toml-test is not in ../shared/conformance beside the sources; the suite is skipped");
    QTest::addColumn<QString>("name");
    for (const QString &name : caseNames(u"invalid"_s))
        QTest::addRow("%s", qPrintable(name)) << name;
}

void TestQelTOMLConformance::invalid()
{
    QFETCH(QString, name);
    const Read read = readCase(suiteFolder() + u'/' + name + u".toml"_s);
    if (const Difference *known = knownDifference(name)) {
        QVERIFY2(read.value, qPrintable(u"listed as a known difference ("_s + known->reason + u"), but "_s + outcome(read.value)));
        ++counts.invalidAccepted;
        return;
    }
    QVERIFY2(!read.value, qPrintable(outcome(read.value)));
    ++counts.invalidRefused;
}

void TestQelTOMLConformance::listsNameCases()
{
    if (suiteFolder().isEmpty())
        QSKIP("toml-test is not in ../shared/conformance beside the sources");
    const QStringList names = caseNames(u"valid"_s) + caseNames(u"invalid"_s);
    for (const QString &name : refusedValid().keys())
        QVERIFY2(names.contains(name), qPrintable(name + u" is no case of the suite"_s));
    for (const Difference &each : knownDifferences()) {
        const QRegularExpression pattern = casePattern(each.cases);
        QVERIFY2(std::any_of(names.begin(), names.end(), [&](const QString &name) { return pattern.match(name).hasMatch(); }),
                 qPrintable(each.cases + u" names no case of the suite"_s));
    }
}

// tomllib (Python 3.11) on the same input: the value it reads, tagged as the suite tags its
// values, or "refused".
void TestQelTOMLConformance::peer_data()
{
    QTest::addColumn<QString>("toml");
    QTest::addColumn<QString>("tomllib");
    QTest::addRow("plus float") << u"a = +3.14"_s << uR"({"a":{"type":"float","value":"3.14"}})"_s;
    QTest::addRow("plus whole float") << u"b = +1.0"_s << uR"({"b":{"type":"float","value":"1.0"}})"_s;
    QTest::addRow("plus zero exponent") << u"c = +0e2"_s << uR"({"c":{"type":"float","value":"0.0"}})"_s;
    QTest::addRow("negative zero") << u"d = -0.0"_s << uR"({"d":{"type":"float","value":"-0.0"}})"_s;
    QTest::addRow("largest integer") << u"e = 9223372036854775807"_s
                                     << uR"({"e":{"type":"integer","value":"9223372036854775807"}})"_s;
    QTest::addRow("smallest integer") << u"f = -9223372036854775808"_s
                                      << uR"({"f":{"type":"integer","value":"-9223372036854775808"}})"_s;
    QTest::addRow("largest hex") << u"g = 0x7FFFFFFFFFFFFFFF"_s
                                 << uR"({"g":{"type":"integer","value":"9223372036854775807"}})"_s;
    QTest::addRow("largest octal") << u"h = 0o777777777777777777777"_s
                                   << uR"({"h":{"type":"integer","value":"9223372036854775807"}})"_s;
    QTest::addRow("underscored float") << u"x = 1_000.000_1"_s << uR"({"x":{"type":"float","value":"1000.0001"}})"_s;
    QTest::addRow("table twice") << u"[t]\nx = 1\n[t]\ny = 2"_s << u"refused"_s;
    QTest::addRow("table over a value") << u"[t]\nx = 1\n[t.x]"_s << u"refused"_s;
    QTest::addRow("quotes before the closing ones") << uR"(s = """q""""")"_s
                                                    << uR"({"s":{"type":"string","value":"q\"\""}})"_s;
    QTest::addRow("apostrophe before the closing ones") << uR"(s = '''it'''')"_s
                                                        << uR"({"s":{"type":"string","value":"it'"}})"_s;
    QTest::addRow("empty quoted key") << uR"("" = 1)"_s << uR"({"":{"type":"integer","value":"1"}})"_s;
    QTest::addRow("control character in a string") << u"s = \"a\u0001b\""_s << u"refused"_s;
    QTest::addRow("delete in a literal string") << u"s = 'a\u007Fb'"_s << u"refused"_s;
    QTest::addRow("null in a comment") << QString(u"# a \0 comment"_s) << u"refused"_s;
    QTest::addRow("no leap day") << u"d = 1979-02-29"_s << u"refused"_s;
    QTest::addRow("leap day") << u"d = 1980-02-29"_s << uR"({"d":{"type":"date-local","value":"1980-02-29"}})"_s;
    QTest::addRow("hour 24") << u"t = 24:00:00"_s << u"refused"_s;
}

void TestQelTOMLConformance::peer()
{
    QFETCH(QString, toml);
    QFETCH(QString, tomllib);
    QelTOMLReader::Facts facts;
    auto value = QelTOMLReader::read(toml, &facts);
    const std::expected<QelJSON, QString> read = value ? std::expected<QelJSON, QString>(std::move(*value))
                                                       : std::unexpected(value.error().message);
    if (tomllib == u"refused") {
        QVERIFY2(!read, qPrintable(outcome(read)));
        return;
    }
    QVERIFY2(read, qPrintable(outcome(read)));
    const QString found = difference(parsedJSON(tomllib.toUtf8()), *read, {}, {}, facts);
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

void TestQelTOMLConformance::cleanupTestCase()
{
    if (suiteFolder().isEmpty())
        return;
    qInfo("toml-test valid: %d agree, %d refused as listed, %d known differences; invalid: %d refused, %d accepted as listed",
          counts.agree, counts.refused, counts.known, counts.invalidRefused, counts.invalidAccepted);
}

QTEST_GUILESS_MAIN(TestQelTOMLConformance)
#include "tst_QelTOMLConformance.moc"
