/*
 * Compares pairs of structured values and checks the exact list of differences the engine reports.
 * Inputs come from JSON text read by json(), from the engine's own document() and csvDocument()
 * readers, or from values built in code. changes() then yields a list that describe() flattens to
 * text, so one string comparison covers kind, path, both values and order. Number handling is
 * checked against Python as a second opinion, in a test that is skipped where Python lacks the
 * needed modules. Further tests cover width, depth, cancellation and the wording of reader errors.
 */
#include "Engines/CSV/QelCSVRecords.h"
#include "Engines/Diff/QelStructuredDiff.h"
#include "HostPlatform/Cancellation.h"
#include "Support/NumberDocuments.h"
#include "Support/PythonPeer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace DesktopWorkspace;
using Kind = QelStructuredDiff::Kind;

namespace {

// Ends the whole run on unreadable text, because a broken fixture says nothing about the
// comparison; callers can therefore use the result without checking it.
QelJSON json(const QString &text)
{
    auto value = QelJSON::parse(text);
    if (!value)
        qFatal("bad test JSON: %s", qPrintable(value.error().message));
    return *value;
}

// One change per line: kind, path, old and new as compact JSON ("-" when absent).
QString describe(const QList<QelStructuredDiff::Change> &changes)
{
    QStringList lines;
    for (const auto &change : changes) {
        const char *kind = change.kind == Kind::added ? "added" : change.kind == Kind::removed ? "removed" : "changed";
        // The multi-argument arg() fills the four places in one pass, so a "%1" inside a path or
        // value is not replaced in turn. A JSON null prints as "null", which keeps it apart from
        // the "-" of an absent side.
        lines.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(QLatin1String(kind), change.path,
                              change.oldValue ? change.oldValue->toJSONText() : QStringLiteral("-"),
                              change.newValue ? change.newValue->toJSONText() : QStringLiteral("-")));
    }
    // No changes give an empty string, which is what the rows expecting "" compare with.
    return lines.join(u'\n');
}

// Python's reading of both sides and a walk that pairs what the comparison pairs: integers as
// Python's integers and decimals as exact Decimals, so that 2^64 - 1 and 2^64 - 2 differ and
// 100 and 1.00e2 do not. One line per change, "kind path", in document order.
const QString pythonChanges = uR"py(
import json, sys, tomllib, yaml
from decimal import Decimal

class Exact(yaml.SafeLoader):
    pass
Exact.add_constructor('tag:yaml.org,2002:float', lambda loader, node: Decimal(loader.construct_scalar(node)))

def read(syntax, text):
    if syntax == 'json':
        return json.loads(text, parse_float=Decimal)
    if syntax == 'yaml':
        return yaml.load(text, Loader=Exact)
    return tomllib.loads(text, parse_float=Decimal)

def walk(a, b, path, out):
    if isinstance(a, list) and isinstance(b, list):
        for i in range(max(len(a), len(b))):
            child = '%s[%d]' % (path, i)
            if i < len(a) and i < len(b):
                walk(a[i], b[i], child, out)
            else:
                out.append(('removed ' if i < len(a) else 'added ') + child)
    elif isinstance(a, dict) and isinstance(b, dict):
        for key in a:
            if key in b:
                walk(a[key], b[key], path + '.' + key, out)
            else:
                out.append('removed ' + path + '.' + key)
        for key in b:
            if key not in a:
                out.append('added ' + path + '.' + key)
    elif type(a) is str or type(b) is str:
        if a != b:
            out.append('changed ' + path)
    elif Decimal(a) != Decimal(b):
        out.append('changed ' + path)

answers = []
for case in json.load(sys.stdin):
    out = []
    walk(read(case['syntax'], case['old']), read(case['syntax'], case['new']), '$', out)
    answers.append('\n'.join(out))
print(json.dumps(answers))
)py"_qs;

} // namespace

class TestQelStructuredDiff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changes_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<bool>("keyOrder");
        QTest::addColumn<QString>("expected");
        QTest::addRow("equal") << "{\"a\":[1,{\"b\":null}]}" << "{\"a\":[1,{\"b\":null}]}" << true << "";
        // With keyOrder on, a reordered object adds one change at the object's own path, holding
        // the two key lists as arrays; the members themselves are equal and add nothing.
        QTest::addRow("key order") << "{\"a\":1,\"b\":2}" << "{\"b\":2,\"a\":1}" << true
                                   << "changed $ [\"a\",\"b\"] [\"b\",\"a\"]";
        QTest::addRow("key order ignored") << "{\"a\":1,\"b\":2}" << "{\"b\":2,\"a\":1}" << false << "";
        // The key lists hold just the keys both sides have: b is gone from the new object, so
        // ["a","c"] stands against ["c","a"]. The order entry comes before the entries of the
        // members.
        QTest::addRow("key order before removal") << "{\"a\":1,\"b\":2,\"c\":3}" << "{\"c\":3,\"a\":1}" << true
                                                  << "changed $ [\"a\",\"c\"] [\"c\",\"a\"]\nremoved $.b 2 -";
        // Items pair by index, not by content: taking 2 out of the middle shows as index 1
        // changing from 2 to 3 and index 2 being removed.
        QTest::addRow("arrays by position") << "[1,2,3]" << "[1,3]" << false << "changed $[1] 2 3\nremoved $[2] 3 -";
        QTest::addRow("array grows") << "[1]" << "[1,{\"x\":1}]" << false << "added $[1] - {\"x\":1}";
        QTest::addRow("quoted path") << "{\"first name\":\"a\"}" << "{\"first name\":\"b\"}" << false
                                     << "changed $[\"first name\"] \"a\" \"b\"";
        // A member holding null is present, so dropping it is a removal whose old value is null,
        // not an equality.
        QTest::addRow("null is a value") << "{\"a\":null}" << "{}" << false << "removed $.a null -";
        QTest::addRow("null against zero") << "{\"a\":null}" << "{\"a\":0}" << false << "changed $.a null 0";
        // Values of different container types are not walked into; both appear whole in a single
        // change.
        QTest::addRow("object against array") << "{\"a\":{\"x\":1}}" << "{\"a\":[1]}" << false
                                              << "changed $.a {\"x\":1} [1]";
        QTest::addRow("1 and 1.0") << "[1]" << "[1.0]" << false << "";
        QTest::addRow("number against string") << "[1]" << "[\"1\"]" << false << "changed $[0] 1 \"1\"";
        // Old members come first, in the old object's order and with nested changes in place;
        // members that exist only in the new object follow. The new side's own order, n before b
        // before a, has no influence.
        QTest::addRow("document order") << "{\"a\":{\"x\":1,\"y\":2},\"b\":1}" << "{\"n\":0,\"b\":2,\"a\":{\"y\":3}}"
                                        << false << "removed $.a.x 1 -\nchanged $.a.y 2 3\nchanged $.b 1 2\nadded $.n - 0";
        // A dollar sign and non-ASCII letters keep the dotted form, while a hyphen forces the
        // bracketed, quoted one.
        QTest::addRow("dollar and unicode keys") << "{\"$ref\":1,\"größe\":1,\"a-b\":1}"
                                                 << "{\"$ref\":2,\"größe\":2,\"a-b\":2}" << false
                                                 << "changed $.$ref 1 2\nchanged $.größe 1 2\nchanged $[\"a-b\"] 1 2";
    }

    void changes()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(bool, keyOrder);
        QFETCH(QString, expected);
        QCOMPARE(describe(QelStructuredDiff::changes(json(oldText), json(newText), QStringLiteral("$"), keyOrder)),
                 expected);
    }

    // Documents with integers about 2^53, 2^63 and 2^64 and long decimals, in JSON, YAML and
    // TOML, against a copy with numbers one off in the last digit or spelled anew: every change
    // Python sees exactly, and no respelling, is listed.
    void numbersCompareByExactValue()
    {
        // Without an interpreter that can load both modules there is nothing to compare with, so
        // the test skips instead of failing.
        const std::optional<QString> python = pythonWith({u"yaml"_qs, u"tomllib"_qs});
        if (!python)
            QSKIP("python3 with PyYAML is not installed");
        using NumberDocuments::Syntax;
        NumberDocuments::Generator generator(53);
        QJsonArray cases;
        QStringList ours;
        for (int i = 0; i < 300; ++i) {
            // The remainder picks the syntax here and its name for Python below, so both arrays
            // must keep the same order. The 300 rounds give 100 documents in each syntax.
            const Syntax syntax = std::array{Syntax::json, Syntax::yaml, Syntax::toml}[size_t(i % 3)];
            const NumberDocuments::Node before = generator.document();
            const NumberDocuments::Node after = generator.changed(before);
            const QString oldText = NumberDocuments::text(before, syntax), newText = NumberDocuments::text(after, syntax);
            // Cases are gathered and sent in one batch after the loop, so Python need not be asked
            // once per document.
            cases.append(QJsonObject{{u"syntax"_qs, std::array{u"json"_qs, u"yaml"_qs, u"toml"_qs}[size_t(i % 3)]},
                                     {u"old"_qs, oldText}, {u"new"_qs, newText}});
            // document() is given the text and a side name but no syntax, so this also exercises
            // its recognition of JSON, YAML and TOML.
            const auto oldValue = QelStructuredDiff::document(oldText, u"Original");
            const auto newValue = QelStructuredDiff::document(newText, u"Changed");
            QVERIFY2(oldValue && newValue, qPrintable(oldText + u'\n' + newText));
            QStringList lines;
            // Cuts "changed $.a 1 2" down to "changed $.a", the form the Python walk writes. This
            // needs keys without blanks, and keys that take the dotted form, since the walk adds
            // "." and the key with no quoting.
            for (const auto &change : QelStructuredDiff::changes(*oldValue, *newValue))
                lines.append(describe({change}).section(u' ', 0, 1));
            ours.append(lines.join(u'\n'));
        }
        const QJsonArray expected = pythonAnswers(*python, pythonChanges, cases);
        // Checked before the loop, so that a short answer list fails here and not as a puzzling
        // mismatch against an undefined entry.
        QCOMPARE(expected.size(), cases.size());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const QJsonObject one = cases[i].toObject();
            QVERIFY2(ours[i] == expected[i].toString(),
                     qPrintable(one[u"old"_qs].toString() + u"\n---\n"_qs + one[u"new"_qs].toString() + u"\nours:\n"_qs
                                + ours[i] + u"\npython:\n"_qs + expected[i].toString()));
        }
    }

    void duplicateKeysMatchTheFirstMember()
    {
        // Built values (logfmt, CSV) may repeat keys: each old member meets the first new one.
        const QelJSON oldValue(QelJSON::Object{{QStringLiteral("a"), QelJSON(1)}, {QStringLiteral("a"), QelJSON(2)}});
        const QelJSON newValue(QelJSON::Object{{QStringLiteral("a"), QelJSON(2)}, {QStringLiteral("a"), QelJSON(3)}});
        // Old a=1 meets the first new a=2 and is a change; old a=2 meets that same member and is
        // equal. The second new member, a=3, is not listed as added, because its key exists on the
        // old side.
        QCOMPARE(describe(QelStructuredDiff::changes(oldValue, newValue, QStringLiteral("$"), true)),
                 QStringLiteral("changed $.a 1 2"));
    }

    void canonicallyEqualKeysMatch()
    {
        // The keys differ in their code units, one composed é against e plus a combining accent,
        // yet they must pair up; a plain string comparison would report a removal and an addition.
        const QelJSON oldValue(QelJSON::Object{{QStringLiteral("caf\u00e9"), QelJSON(1)}});
        const QelJSON newValue(QelJSON::Object{{QStringLiteral("cafe\u0301"), QelJSON(1)}});
        QCOMPARE(QelStructuredDiff::changes(oldValue, newValue).size(), 0);
    }

    void wideObjectsAreLinear()
    {
        // Member matching was quadratic; 200,000 members once took minutes.
        QelJSON::Object oldMembers, newMembers;
        // The new side holds the same keys in reverse, so a scan from the front would take about
        // 20 billion steps. At i = 5 the key is k199994 and its value becomes 199995, the single
        // change expected. The reversed order goes unreported because changes() leaves key order
        // out by default.
        for (int i = 0; i < 200'000; ++i) {
            oldMembers.append({QStringLiteral("k%1").arg(i), QelJSON(i)});
            newMembers.append({QStringLiteral("k%1").arg(199'999 - i), QelJSON(199'999 - i + (i == 5 ? 1 : 0))});
        }
        // Started after the loop, so building the members is not counted.
        QElapsedTimer timer;
        timer.start();
        const auto changes = QelStructuredDiff::changes(QelJSON(oldMembers), QelJSON(newMembers));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().path, QStringLiteral("$.k199994"));
        // The bound is loose on purpose: a slow machine still passes, while quadratic matching
        // does not.
        QVERIFY2(timer.elapsed() < 20'000, "matching by key must not be quadratic");
    }

    void deepDocumentsDoNotOverflow()
    {
        // The two values differ only in the innermost number, so the comparison has to go down all
        // 30,000 levels to find it. One stack frame per level could exhaust the stack.
        QelJSON oldValue(1), newValue(2);
        for (int i = 0; i < 30'000; ++i) {
            oldValue = QelJSON(QelJSON::Array{oldValue});
            newValue = QelJSON(QelJSON::Array{newValue});
        }
        const auto changes = QelStructuredDiff::changes(oldValue, newValue);
        QCOMPARE(changes.size(), 1);
        // Only the end is checked, as the full path has "$" and 30,000 times "[0]", 90,001
        // characters.
        QVERIFY(changes.first().path.endsWith(QStringLiteral("[0][0]")));
        // Let the values go one level at a time, so their own teardown stays shallow.
        for (int i = 0; i < 30'000; ++i) {
            oldValue = QelJSON(oldValue.items().front());
            newValue = QelJSON(newValue.items().front());
        }
    }

    void cancelledComparisonStops()
    {
        QelJSON::Array items;
        for (int i = 0; i < 100'000; ++i)
            items.append(QelJSON(i));
        const QelJSON value(items);
        HostPlatform::CancellationToken token;
        // Cancelled before the scope is set up, so the request is already pending when the
        // comparison begins. changes() takes no token; it finds the request through the scope.
        token.cancel();
        HostPlatform::CancellationScope scope(token);
        // Both sides are the same value, so even a comparison with nothing to report must notice
        // the request, and must throw instead of returning an empty list.
        QVERIFY_THROWS_EXCEPTION(HostPlatform::Cancelled, (void)QelStructuredDiff::changes(value, value));
    }

    void documentNamesTheSide()
    {
        QVERIFY(QelStructuredDiff::document(u"a: 1", u"Original"));
        // The table header marks the text as TOML, and the value is missing on its second line.
        // The message puts together the side's name, the syntax and the reader's own text with its
        // line number.
        const auto failure = QelStructuredDiff::document(u"[server]\nport = ", u"Changed");
        QVERIFY(!failure);
        QVERIFY2(failure.error().message.startsWith(QStringLiteral("Changed isn’t valid TOML: TOML line 2: ")),
                 qPrintable(failure.error().message));
    }

    void csv_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("semicolons") << "id;name\n1;a" << "[{\"id\":\"1\",\"name\":\"a\"}]";
        // With both separators in the header the comma is taken, so "id;name" stays one column
        // name and "1;a" one cell.
        QTest::addRow("comma wins over semicolon") << "id;name,x\n1;a,2" << "[{\"id;name\":\"1;a\",\"x\":\"2\"}]";
        QTest::addRow("tab") << "id\tname\n1\ta" << "[{\"id\":\"1\",\"name\":\"a\"}]";
        QTest::addRow("header only") << "id,name\n" << "[]";
        QTest::addRow("empty") << "" << "[]";
        // The blank line yields no row, and the missing cell becomes an empty string, so the short
        // row still has each header key.
        QTest::addRow("blank line skipped, short row padded") << "a,b\r\n1,2\r\n\r\n3\r\n"
                                                             << "[{\"a\":\"1\",\"b\":\"2\"},{\"a\":\"3\",\"b\":\"\"}]";
        // Cells beyond the header have no key to go under and are dropped.
        QTest::addRow("long row cut") << "a\n1,2" << "[{\"a\":\"1\"}]";
        // Inside quotes a comma and a line break belong to the field, and a doubled quote stands
        // for one.
        QTest::addRow("quotes") << "a,b\n\"x, \"\"y\"\"\",\"line\nbreak\"" << "[{\"a\":\"x, \\\"y\\\"\",\"b\":\"line\\nbreak\"}]";
        QTest::addRow("numbers stay strings") << "n\n1" << "[{\"n\":\"1\"}]";
    }

    void csv()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto rows = QelStructuredDiff::csvDocument(text, u"Original");
        // The message argument may be evaluated even when the check passes, so error() is reached
        // only if there is no value.
        QVERIFY2(rows, rows ? "" : qPrintable(rows.error().message));
        QCOMPARE(rows->toJSONText(), expected);
    }

    void csvFailures()
    {
        const auto unclosed = QelStructuredDiff::csvDocument(u"a\n\"x", u"Changed");
        QVERIFY(!unclosed);
        QCOMPARE(unclosed.error().message, QStringLiteral("Changed isn’t valid CSV: Unclosed quoted field."));
        // Calls the splitter directly, so the message comes without the side's name. Positions
        // count from 1: in "x"y the stray y is character 4.
        const auto trailing = splitCSVRecords(u"\"x\"y", u',');
        QVERIFY(!trailing);
        QCOMPARE(trailing.error().message, QStringLiteral("Unexpected text after a quoted field at character 4."));
    }

    void csvRowsCompareByHeader()
    {
        const auto oldRows = QelStructuredDiff::csvDocument(u"name,unit price\na,1", u"Original");
        const auto newRows = QelStructuredDiff::csvDocument(u"name,unit price\nb,2", u"Changed");
        // Index 0 is the first row after the header. Cells compare under their column names, and a
        // name with a blank gets the quoted path form.
        QCOMPARE(describe(QelStructuredDiff::changes(*oldRows, *newRows)),
                 QStringLiteral("changed $[0].name \"a\" \"b\"\nchanged $[0][\"unit price\"] \"1\" \"2\""));
    }
};

QTEST_APPLESS_MAIN(TestQelStructuredDiff)
#include "tst_QelStructuredDiff.moc"
