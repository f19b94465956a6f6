/*
 * Checks the scanners that map a path such as $.items[0].id to the line where it starts, for JSON
 * and YAML text. Whole maps are compared, so a path too many fails as surely as a wrong line. For
 * JSON, the paths of the full scan then serve as questions to the line index, which must agree
 * with it. The depth tests hold the scanners to a bounded number of nested levels.
 */
#include "Engines/JSON/QelPathLines.h"

#include <QTest>

using namespace DesktopWorkspace;

using Lines = QHash<QString, int>;

class TestQelPathLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void json_data();
    void json();
    void indexFindsLargeObjectsMembers();
    void jsonDepthLimit();
    void yaml_data();
    void yaml();
    void yamlNestingStaysBounded();
    void mappingKey_data();
    void mappingKey();
};

void TestQelPathLines::json_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Lines>("lines");

    QTest::newRow("members at their key, elements at their value")
        << QStringLiteral("\n\n{\n  \"a\": [\n    1,\n\n    {\"b\": true}\n  ],\n  \"c\":\n    null\n}")
        << Lines{{"$", 3}, {"$.a", 4}, {"$.a[0]", 5}, {"$.a[1]", 7}, {"$.a[1].b", 7}, {"$.c", 9}};
    QTest::newRow("a repeated key keeps its first line; values below both are scanned")
        << QStringLiteral("{\"k\": {\"x\": 1},\n\"k\": {\"y\": 2}}")
        << Lines{{"$", 1}, {"$.k", 1}, {"$.k.x", 1}, {"$.k.y", 2}};
    QTest::newRow("keys that need brackets")
        << QStringLiteral("{\"a b\": 1, \"1x\": 2, \"\": 3, \"$ok_1\": 4}")
        << Lines{{"$", 1}, {"$[\"a b\"]", 1}, {"$[\"1x\"]", 1}, {"$[\"\"]", 1}, {"$.$ok_1", 1}};
    // The unknown escape keeps its backslash as part of the key, and writing the key into a path
    // escapes that backslash again, hence two of them. The decoded é puts its key in brackets too.
    QTest::newRow("escaped key decoded, undefined escape kept raw")
        << QStringLiteral("{\"q\\\"t\": 1,\n\"\\q\": 2, \"\\u00e9\": 3}")
        << Lines{{"$", 1}, {"$[\"q\\\"t\"]", 1}, {"$[\"\\\\q\"]", 2}, {"$[\"é\"]", 2}};
    QTest::newRow("line feeds inside strings count")
        << QStringLiteral("[\"a\nb\", \"c\"]") << Lines{{"$", 1}, {"$[0]", 1}, {"$[1]", 2}};
    QTest::newRow("stops quietly at nonsense")
        << QStringLiteral("{\"a\": 1, b: 2, \"c\": 3}") << Lines{{"$", 1}, {"$.a", 1}};
    QTest::newRow("unterminated key") << QStringLiteral("{\"a\": [1], \"b") << Lines{{"$", 1}, {"$.a", 1}, {"$.a[0]", 1}};
    QTest::newRow("blank text") << QStringLiteral(" \n ") << Lines{};
}

void TestQelPathLines::json()
{
    QFETCH(QString, text);
    QFETCH(Lines, lines);
    const QelPathLines whole = scanJSONPathLines(text);
    QCOMPARE(whole.toHash(), lines);

    // The index answers as the scan for every path it recorded, and for none it did not.
    const QelJSONLineIndex index = QelJSONLineIndex::scan(text);
    for (const QString &path : whole.paths())
        QCOMPARE(index.line(path), std::optional<int>(lines.value(path)));
    // Lookups go by the exact spelling a scan would write: in the first row $.a exists but $["a"]
    // does not match it, and $.a[01] does not stand for $.a[1]. Adding $ keeps blank text, which
    // has no paths, from skipping the loop.
    for (const QString &path : whole.paths() + QStringList{QStringLiteral("$")}) {
        for (const QString &absent : {path + QStringLiteral(".absent"), path + QStringLiteral("[7]"),
                                      path + QStringLiteral("[\"a\"]"), path + QStringLiteral("[01]")})
            QCOMPARE(index.line(absent), std::nullopt);
    }
}

void TestQelPathLines::indexFindsLargeObjectsMembers()
{
    QString text = QStringLiteral("{");
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("\n\"k%1\": {\"v\": %1},").arg(i);
    text += QStringLiteral("\n\"k5\": {\"w\": 0}}");
    const QelJSONLineIndex index = QelJSONLineIndex::scan(text);
    const QelPathLines whole = scanJSONPathLines(text);
    QCOMPARE(index.line(u"$.k42"), std::optional<int>(44));
    // A repeated key: the key's first line, a path only under the later one at that one's.
    for (const char16_t *path : {u"$.k42.v", u"$.k5", u"$.k5.v", u"$.k5.w"})
        QCOMPARE(index.line(path), whole.line(path));
    QCOMPARE(index.line(u"$.k5.w"), std::optional<int>(102));
    QCOMPARE(index.line(u"$.k100"), std::nullopt);
}

void TestQelPathLines::jsonDepthLimit()
{
    // Together with $ itself 256 levels are recorded, so the deepest path has 255 indexes. Both
    // scanners must stop at the same level and keep what they found above it.
    const QString deep = QString(300, u'[') + QString(300, u']');
    const QelPathLines lines = scanJSONPathLines(deep);
    QVERIFY(lines.contains(QStringLiteral("$") + QStringLiteral("[0]").repeated(255)));
    for (const QString &path : lines.paths())
        QVERIFY2(path.count(u'[') <= 255, qPrintable(path.right(20)));
    const QelJSONLineIndex index = QelJSONLineIndex::scan(deep);
    QCOMPARE(index.line(QStringLiteral("$") + QStringLiteral("[0]").repeated(255)), std::optional<int>(1));
    QCOMPARE(index.line(QStringLiteral("$") + QStringLiteral("[0]").repeated(256)), std::nullopt);
}

void TestQelPathLines::yaml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Lines>("lines");

    QTest::newRow("mapping and sequences")
        << QStringLiteral("# head\nname: shop\nitems:\n- id: 1\n  tags:\n    - a\n    - - x\n- id: 2\n")
        << Lines{{"$", 1},         {"$.name", 2},      {"$.items", 3},        {"$.items[0]", 4},
                 {"$.items[0].id", 4}, {"$.items[0].tags", 5}, {"$.items[0].tags[0]", 6},
                 {"$.items[0].tags[1]", 7}, {"$.items[0].tags[1][0]", 7}, {"$.items[1]", 8},
                 {"$.items[1].id", 8}};
    QTest::newRow("quoted keys and URLs")
        << QStringLiteral("\"a: b\": 1\nurl: http://x.test:8080/p\n'it''s': 2\nweird{: 3\n")
        << Lines{{"$", 1}, {"$[\"a: b\"]", 1}, {"$.url", 2}, {"$[\"it's'\"]", 3}};
    // A document marker starts no new root: b joins a under the one $, and line numbers run on.
    QTest::newRow("documents share one stack")
        << QStringLiteral("a: 1\n---\nb:\n  c: 2\n") << Lines{{"$", 1}, {"$.a", 1}, {"$.b", 3}, {"$.b.c", 4}};
    QTest::newRow("empty text") << QString() << Lines{{"$", 1}};
}

void TestQelPathLines::yaml()
{
    QFETCH(QString, text);
    QFETCH(Lines, lines);
    QCOMPARE(QelStructYAMLLines::scan(text).toHash(), lines);
}

void TestQelPathLines::yamlNestingStaysBounded()
{
    // One line of 100,000 nested items records the first levels only, and later lines are
    // still read from the top.
    const QString text = QStringLiteral("- ").repeated(100'000) + QStringLiteral("x\nkey: 1\n");
    const QelPathLines lines = QelStructYAMLLines::scan(text);
    // The sum is the root, one path for each recorded level, and $.key, which has to land at the
    // top again after the deep line.
    QCOMPARE(lines.size(), 1 + QelStructYAMLLines::maximumDepth + 1);
    QCOMPARE(lines.line(u"$[0]"), 1);
    QCOMPARE(lines.line(u"$.key"), 2);
    QCOMPARE(lines.paths().first(), QStringLiteral("$"));
}

void TestQelPathLines::mappingKey_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("hasKey");

    QTest::newRow("plain") << "name: x" << "name" << true;
    QTest::newRow("at the end") << "name:" << "name" << true;
    QTest::newRow("trimmed") << "a b \t: x" << "a b" << true;
    // Only a colon followed by white space or the end of the text closes the key, so the one after
    // http is passed over.
    QTest::newRow("colon inside a word") << "http://x: y" << "http://x" << true;
    QTest::newRow("quoted with colon") << "'a: b': c" << "a: b" << true;
    QTest::newRow("quote after text is ordinary") << "it's: 1" << "it's" << true;
    QTest::newRow("comment") << "a # b: c" << "" << false;
    QTest::newRow("flow") << "[a]: b" << "" << false;
    QTest::newRow("no colon") << "just text" << "" << false;
    QTest::newRow("empty") << "" << "" << false;
}

void TestQelPathLines::mappingKey()
{
    QFETCH(QString, content);
    QFETCH(QString, key);
    QFETCH(bool, hasKey);
    const std::optional<QString> found = QelStructYAMLLines::mappingKey(content);
    // An empty key text could not show that there is no key, so presence has its own column; a
    // failed comparison returns from the test before the optional is read.
    QCOMPARE(found.has_value(), hasKey);
    if (hasKey)
        QCOMPARE(*found, key);
}

QTEST_GUILESS_MAIN(TestQelPathLines)
#include "tst_QelPathLines.moc"
