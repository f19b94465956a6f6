// The Data Converter's values against the readers of each format: numbers past 2^53 and 2^64,
// long decimals, infinities and NaN, dates and times keep their values through every pair of
// formats and back, as Python's json, PyYAML and tomllib read them, or are refused with a
// message that names them.

#include "Engines/Conversion/ConverterFormats.h"
#include "Engines/Files/QelFileContents.h"
#include "Support/ConformanceSuite.h"
#include "Support/NumberDocuments.h"
#include "Support/PythonPeer.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// The readers of each format, with numbers read exactly (integers as Python's, decimals as
// Decimal), and `same`, which compares two values read so: NaN equals NaN, a string equals the
// number it spells where `loose` (a format without types has written the number as text).
const QString pythonReaders = uR"py(
import datetime, json, math, sys, tomllib, yaml
from decimal import Decimal, InvalidOperation

class Exact(yaml.SafeLoader):
    pass
def yaml_float(loader, node):
    text = loader.construct_scalar(node).lower().replace('_', '')
    if text in ('.nan',):
        return Decimal('NaN')
    if text.lstrip('+-') == '.inf':
        return Decimal('-Infinity') if text.startswith('-') else Decimal('Infinity')
    return Decimal(text)
Exact.add_constructor('tag:yaml.org,2002:float', yaml_float)

def read(syntax, text):
    if syntax == 'json':
        return json.loads(text, parse_float=Decimal)
    if syntax == 'jsonLines':
        return [json.loads(line, parse_float=Decimal) for line in text.splitlines() if line.strip()]
    if syntax == 'yaml':
        return yaml.load(text, Loader=Exact)
    return tomllib.loads(text, parse_float=Decimal)

def number(value):
    if isinstance(value, bool):
        return None
    if isinstance(value, (int, Decimal)):
        return Decimal(value)
    if isinstance(value, float):
        return Decimal(repr(value)) if math.isfinite(value) else Decimal(str(value))
    if isinstance(value, str):
        try:
            return Decimal(value)
        except InvalidOperation:
            return None
    return None

def same(a, b, loose=False):
    if isinstance(a, dict) and isinstance(b, dict):
        return set(a) == set(b) and all(same(a[k], b[k], loose) for k in a)
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(same(x, y, loose) for x, y in zip(a, b))
    x, y = number(a), number(b)
    if x is not None and y is not None and (loose or not (isinstance(a, str) or isinstance(b, str))):
        return (x.is_nan() and y.is_nan()) or x == y
    if isinstance(a, str) and isinstance(b, datetime.time):
        a, b = b, a
    if isinstance(a, datetime.time) and isinstance(b, str):
        return tomllib.loads('v = ' + b)['v'] == a
    return type(a) == type(b) and a == b

def leaves(value):
    if isinstance(value, dict):
        return [leaf for v in value.values() for leaf in leaves(v)]
    if isinstance(value, list):
        return [leaf for v in value for leaf in leaves(v)]
    return [value]
)py"_s;

// The scripts compare this name with 'json', 'jsonLines', 'yaml' and 'toml', and `read` takes
// whatever is none of the first three for TOML. A raw value that changed would therefore send a
// document to the wrong reader, so the Python text has to change with it.
QString formatName(ConverterFormat format)
{
    return format.rawValue();
}

} // namespace

// Each slot does its conversions in C++, gathers inputs and outputs as objects in one array, and
// hands the whole array to Python in a single call. The script prints one answer per case in the
// same order, and the closing loop matches the two by index. The slots share nothing but the
// helpers above, so they can run alone or in any order.
class TestConverterValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Documents with integers about 2^53, 2^63 and 2^64 and long decimals, in JSON, YAML and
    // TOML, through each of the formats with types and back: each comes back with the value it
    // had, or TOML refuses it for an integer past 64 bits, which it names.
    void numbersSurviveEveryPairOfFormats()
    {
        const std::optional<QString> python = pythonWith({u"yaml"_s, u"tomllib"_s});
        if (!python)
            QSKIP("python3 with PyYAML is not installed");
        using NumberDocuments::Syntax;
        // Pairs the syntax a generated document is spelled in with the format the converter is
        // told to read. The two must agree, or the converter would get, say, YAML text under the
        // name of TOML.
        const std::array<std::pair<Syntax, ConverterFormat>, 3> sources{
            std::pair{Syntax::json, ConverterFormat(ConverterFormat::json)}, {Syntax::yaml, ConverterFormat::yaml},
            {Syntax::toml, ConverterFormat::toml}};
        // The three sources are targets too, so JSON to JSON is tested like the rest. JSON Lines
        // is a target only. With 120 documents this makes 480 cases.
        const std::array<ConverterFormat, 4> targets{ConverterFormat::json, ConverterFormat::yaml, ConverterFormat::toml,
                                                     ConverterFormat::jsonLines};
        NumberDocuments::Generator generator(64);
        QJsonArray cases;
        for (int i = 0; i < 120; ++i) {
            // Takes the sources in turn, 40 documents each: i = 4 gives 4 % 3 = 1, which is YAML.
            const auto &[syntax, source] = sources[size_t(i % 3)];
            const QString text = NumberDocuments::text(generator.document(), syntax);
            for (const ConverterFormat target : targets) {
                const ConverterResult there = ConverterFormat::convert(text, source, target);
                QJsonObject one{{u"source"_s, formatName(source)}, {u"target"_s, formatName(target)}, {u"text"_s, text}};
                // A case holds either `refused` or `there`, never both, and the script branches on
                // which key is present. A refusal is not a failure yet: whether it was right
                // depends on the integers in the document, which Python works out.
                if (there.error) {
                    one[u"refused"_s] = *there.error;
                } else {
                    one[u"there"_s] = there.output;
                    // JSON Lines is not converted back. The script reads its output as a list of
                    // lines and expects one line holding the whole document, hence the comparison
                    // with `[value]`.
                    if (target != ConverterFormat::jsonLines) {
                        const ConverterResult back = ConverterFormat::convert(there.output, target, source);
                        one[u"back"_s] = back.error ? u"error: "_s + *back.error : back.output;
                    }
                }
                cases.append(one);
            }
        }
        // `past64` lists the integers outside -2^63 to 2^63 - 1: 9223372036854775807 fits,
        // 9223372036854775808 does not. `type(n) is int` keeps booleans out, since Python counts
        // them as integers. Where the list is not empty, TOML has to refuse and its message has to
        // contain the first of them in decimal; accepting such a document is wrong even if the
        // value survived. A refusal by another target, or of a document whose integers all fit, is
        // wrong as well.
        const QString script = pythonReaders + uR"py(
answers = []
for case in json.load(sys.stdin):
    value = read(case['source'], case['text'])
    past64 = [n for n in leaves(value) if type(n) is int and not -2**63 <= n < 2**63]
    if 'refused' in case:
        right = case['target'] == 'toml' and past64 and str(past64[0]) in case['refused']
    elif case['target'] == 'toml' and past64:
        right = False
    elif case['target'] == 'jsonLines':
        right = same(read('jsonLines', case['there']), [value])
    else:
        right = same(read(case['target'], case['there']), value) and same(read(case['source'], case['back']), value)
    answers.append('ok' if right else 'wrong')
print(json.dumps(answers))
)py"_s;
        const QJsonArray answers = pythonAnswers(*python, script, cases);
        // Answers carry no name of their own and are matched to cases by position, so the counts
        // must agree before the loop can blame the right case.
        QCOMPARE(answers.size(), cases.size());
        int refused = 0;
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const QJsonObject one = cases[i].toObject();
            refused += one.contains(u"refused"_s);
            // The message joins every stage of the case. A key the case lacks, such as `back`
            // after a refusal, reads as an empty string, so one expression serves both kinds.
            QVERIFY2(answers[i].toString() == u"ok",
                     qPrintable(one[u"source"_s].toString() + u" -> "_s + one[u"target"_s].toString() + u":\n"_s
                                + one[u"text"_s].toString() + u"\n=>\n"_s + one[u"there"_s].toString()
                                + one[u"refused"_s].toString() + u"\n=>\n"_s + one[u"back"_s].toString()));
        }
        // Without a single refusal the rule about integers past 64 bits would have gone untested
        // while every case still passed. A change to the generated documents has to keep at least
        // one such integer on its way to TOML.
        QVERIFY(refused > 0);
    }

    // The same numbers, JSON through each format that writes a number as text (XML, CSV, TSV,
    // a query string, logfmt) and back: every number's digits come back, in order.
    void numbersKeepTheirDigitsThroughText()
    {
        // Only JSON is parsed in this test, yet the shared Python readers import yaml and tomllib
        // at their top, so the script needs both modules all the same.
        const std::optional<QString> python = pythonWith({u"yaml"_s, u"tomllib"_s});
        if (!python)
            QSKIP("python3 with PyYAML is not installed");
        const std::array<ConverterFormat, 5> targets{ConverterFormat::xml, ConverterFormat::csv, ConverterFormat::tsv,
                                                     ConverterFormat::queryString, ConverterFormat::logfmt};
        // A fixed seed gives the same documents on each run, so a failure can be repeated. Adding,
        // removing or reordering a draw below changes every document after it.
        QRandomGenerator random(11);
        QJsonArray cases;
        for (int i = 0; i < 60; ++i) {
            QStringList members;
            // Draws between 1 and 5 members. `n` is set once in the initialiser; a draw in the
            // loop's condition would move the limit at each step.
            for (int k = 0, n = 1 + int(random.bounded(5)); k < n; ++k) {
                const QString value = NumberDocuments::values()[qsizetype(random.bounded(quint32(NumberDocuments::values().size())))];
                // Keys are k0, k1 and so on, so none repeats within an object, and the objects
                // stay flat. The value is drawn first, then one of three choices, 0 to 2, for its
                // spelling.
                members.append(u"\"k"_s + QString::number(k) + u"\": "_s
                               + NumberDocuments::spelled(value, int(random.bounded(3)), NumberDocuments::Syntax::json));
            }
            const QString text = u'{' + members.join(u", ") + u'}';
            for (const ConverterFormat target : targets) {
                const ConverterResult there = ConverterFormat::convert(text, ConverterFormat::json, target);
                // No refusal is acceptable here, unlike in the test of typed formats, because text
                // can hold a number of any size. `value_or` lets the message be built when there
                // is no error, where dereferencing the empty optional would be undefined.
                QVERIFY2(!there.error, qPrintable(text + u" -> "_s + formatName(target) + u": "_s + there.error.value_or(QString())));
                const ConverterResult back = ConverterFormat::convert(there.output, target, ConverterFormat::json);
                QVERIFY2(!back.error, qPrintable(there.output + u": "_s + back.error.value_or(QString())));
                cases.append(QJsonObject{{u"text"_s, text}, {u"target"_s, formatName(target)}, {u"there"_s, there.output},
                                         {u"back"_s, back.output}});
            }
        }
        // `number` turns both a JSON number and a string that spells one into a Decimal, so 12 and
        // "12" count as equal. The comparison is by value: 1e2 equals 100, but one lost digit of a
        // long decimal shows. Only the leaves are compared, in order and number, so keys and any
        // list or object put around them on the way back have no bearing.
        const QString script = pythonReaders + uR"py(
answers = []
for case in json.load(sys.stdin):
    written = [number(n) for n in leaves(read('json', case['text']))]
    read_back = [number(n) for n in leaves(read('json', case['back']))]
    answers.append('ok' if written == read_back else 'wrong')
print(json.dumps(answers))
)py"_s;
        const QJsonArray answers = pythonAnswers(*python, script, cases);
        QCOMPARE(answers.size(), cases.size());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const QJsonObject one = cases[i].toObject();
            QVERIFY2(answers[i].toString() == u"ok", qPrintable(one[u"text"_s].toString() + u" -> "_s + one[u"target"_s].toString()
                                                                + u":\n"_s + one[u"there"_s].toString() + u"\n=>\n"_s
                                                                + one[u"back"_s].toString()));
        }
    }

    // YAML's infinities and NaN in every spelling the core schema has, at every depth: TOML and
    // YAML write them as their own infinities and NaN, which PyYAML and tomllib read back, and
    // JSON and JSON Lines refuse them, naming the first and where it is.
    void nonFiniteNumbersAreWrittenOrRefused()
    {
        const std::optional<QString> python = pythonWith({u"yaml"_s, u"tomllib"_s});
        if (!python)
            QSKIP("python3 with PyYAML is not installed");
        const QStringList spellings{u".inf"_s, u".Inf"_s, u".INF"_s, u"+.inf"_s, u"-.inf"_s, u"-.Inf"_s, u"-.INF"_s,
                                    u".nan"_s, u".NaN"_s, u".NAN"_s};
        QRandomGenerator random(7);
        QJsonArray cases;
        for (int i = 0; i < 60; ++i) {
            // The ten spellings take turns, so each leads six of the 60 documents. `other` is
            // drawn at random and may be the same spelling.
            const QString spelling = spellings[i % spellings.size()];
            const QString other = spellings[qsizetype(random.bounded(quint32(spellings.size())))];
            // Two layouts put the value at different places: a block mapping followed by a flow
            // list, or a block list followed by a flow mapping. In both, `spelling` comes before
            // `other`, which is what makes it the one a refusal has to name.
            const QString yaml = random.bounded(2) ? u"limits:\n  max: "_s + spelling + u"\n  min: 1\nxs: [2, "_s + other + u"]\n"_s
                                                   : u"xs:\n  - 1\n  - "_s + spelling + u"\nlimits: {max: "_s + other + u"}\n"_s;
            // Where `spelling` stands in the chosen layout. List positions count from 0, so in the
            // second layout the 1 is $.xs[0] and the value after it is $.xs[1].
            const QString path = yaml.startsWith(u"limits") ? u"$.limits.max"_s : u"$.xs[1]"_s;
            for (const ConverterFormat target : {ConverterFormat(ConverterFormat::json), ConverterFormat(ConverterFormat::jsonLines)}) {
                const ConverterResult refused = ConverterFormat::convert(yaml, ConverterFormat::yaml, target);
                // A refusal must leave the output empty as well as set the error, so that no
                // half-written document is handed on. QVERIFY2 returns from the test on failure,
                // so the error is known to be set when it is dereferenced below.
                QVERIFY2(refused.error && refused.output.isEmpty(), qPrintable(yaml + u" -> "_s + refused.output));
                // The expected name drops letter case and a plus sign but keeps a minus: "+.inf"
                // gives inf, "-.INF" gives -inf, ".NAN" gives nan. NaN is tested first because
                // whatever is left over is taken for positive infinity.
                const QString name = spelling.contains(u"nan", Qt::CaseInsensitive) ? u"nan"_s
                                   : spelling.startsWith(u'-')                      ? u"-inf"_s
                                                                                    : u"inf"_s;
                // Compares the whole message, curly apostrophe included, so a change to the
                // converter's wording has to be made here too.
                QCOMPARE(*refused.error, u"JSON has no "_s + name + u" ("_s + path
                                             + u"): it can\u2019t be written without changing it. YAML and TOML keep it."_s);
            }
            const ConverterResult toml = ConverterFormat::convert(yaml, ConverterFormat::yaml, ConverterFormat::toml);
            QVERIFY2(!toml.error, qPrintable(toml.error.value_or(QString())));
            const ConverterResult back = ConverterFormat::convert(toml.output, ConverterFormat::toml, ConverterFormat::yaml);
            QVERIFY2(!back.error, qPrintable(back.error.value_or(QString())));
            cases.append(QJsonObject{{u"yaml"_s, yaml}, {u"toml"_s, toml.output}, {u"back"_s, back.output}});
        }
        // Both stages are compared with the original YAML by value, since the spelling may change
        // on the way. `same` is needed instead of ==, because NaN is not equal to itself in Python
        // and a correct result would otherwise count as wrong.
        const QString script = pythonReaders + uR"py(
answers = []
for case in json.load(sys.stdin):
    value = read('yaml', case['yaml'])
    right = same(read('toml', case['toml']), value) and same(read('yaml', case['back']), value)
    answers.append('ok' if right else 'wrong')
print(json.dumps(answers))
)py"_s;
        const QJsonArray answers = pythonAnswers(*python, script, cases);
        QCOMPARE(answers.size(), cases.size());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const QJsonObject one = cases[i].toObject();
            QVERIFY2(answers[i].toString() == u"ok", qPrintable(one[u"yaml"_s].toString() + u"=>\n"_s + one[u"toml"_s].toString()
                                                                + u"\n=>\n"_s + one[u"back"_s].toString()));
        }
    }

    // Every valid case of toml-test the reader reads, TOML to YAML and back to TOML, is the
    // value tomllib reads from the case: dates and date-times come back as TOML's (YAML writes
    // them as its timestamps), infinities and NaN as TOML's. A time of day, which YAML has not,
    // comes back as its text.
    void tomlThroughYAMLIsTheSameDocument()
    {
        const std::optional<QString> python = pythonWith({u"yaml"_s, u"tomllib"_s});
        if (!python)
            QSKIP("python3 with PyYAML is not installed");
        const QString suite = conformanceSuite(u"toml-test"_s);
        if (suite.isEmpty())
            QSKIP("toml-test is not beside the source tree");
        QJsonArray cases;
        // Runs parallel to `cases`: both are appended to in the same pass, after the last
        // `continue`, so that names[i] belongs to cases[i].
        QStringList names;
        QDirIterator files(suite + u"/valid"_s, {u"*.toml"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QFile opened(file);
            if (!opened.open(QIODevice::ReadOnly))
                continue;
            const auto contents = QelFileContents::fromBytes(opened.readAll());
            if (!contents)
                continue;
            QString text = contents->string();
            // Line ends are made uniform before the text goes to the converter and to tomllib
            // alike, so a multi-line string cannot differ just because one of them kept a carriage
            // return.
            text.replace(u"\r\n"_s, u"\n"_s);
            const ConverterResult yaml = ConverterFormat::convert(text, ConverterFormat::toml, ConverterFormat::yaml);
            // Only a failure on the way into YAML drops the case. Once YAML has been written, the
            // way back has to succeed: its error is stored in place of the document, and as
            // "error: ..." is not valid TOML, tomllib rejects it and the case fails.
            if (yaml.error)
                continue; // a case the reader does not read, or a value TOML refuses (see the conformance test)
            const ConverterResult back = ConverterFormat::convert(yaml.output, ConverterFormat::yaml, ConverterFormat::toml);
            names.append(QDir(suite).relativeFilePath(file));
            cases.append(QJsonObject{{u"toml"_s, text},
                                     {u"yaml"_s, yaml.output},
                                     {u"back"_s, back.error ? u"error: "_s + *back.error : back.output}});
        }
        // Files are passed over at several points above, so a reader that began refusing most of
        // them would leave little to compare and still pass. This lower bound catches that.
        QVERIFY(cases.size() > 200);
        // Each case has its own try, so one unreadable document becomes an answer with the
        // exception's text and the others are still judged. A time of day returns as a string: for
        // 07:32:00, `same` parses "v = 07:32:00" with tomllib and compares the resulting time with
        // the expected one. The YAML is not read here; it travels in the case to be shown on
        // failure.
        const QString script = pythonReaders + uR"py(
answers = []
for case in json.load(sys.stdin):
    try:
        expected = tomllib.loads(case['toml'], parse_float=Decimal)
        answers.append('ok' if same(tomllib.loads(case['back'], parse_float=Decimal), expected) else 'differs')
    except Exception as error:
        answers.append(type(error).__name__ + ': ' + str(error))
print(json.dumps(answers))
)py"_s;
        const QJsonArray answers = pythonAnswers(*python, script, cases);
        QCOMPARE(answers.size(), cases.size());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const QJsonObject one = cases[i].toObject();
            // Prints the file's path within the suite, the script's answer and the whole case as
            // JSON, so the TOML, the YAML between and the result can be seen together.
            QVERIFY2(answers[i].toString() == u"ok", qPrintable(names[i] + u": "_s + answers[i].toString() + u"\n"_s
                                                                + QString::fromUtf8(QJsonDocument(one).toJson())));
        }
    }
};

// Makes a `main` that runs the slots without creating an application object, so a test added here
// cannot count on one or its event loop. The moc output is included after it because the class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_APPLESS_MAIN(TestConverterValues)
#include "tst_ConverterValues.moc"
