// What people type into the palette and the entry they mean: the palette must list it first,
// with the others it names near the top, and nothing for a query that names nothing.

#include "DesktopWorkspace/Shell/QelCommandPalette.h"
#include "DesktopWorkspace/Shell/QelPaletteSearch.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace DesktopWorkspace;

// Tests at two levels: ranking goes through the palette with the full catalogue, where the order
// counts, and lettersInOrder asks the matcher about a single title.
class TestQelPaletteSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ranking_data();
    void ranking();
    void lettersInOrder_data();
    void lettersInOrder();
};

namespace {

// The catalogue in its own order, with no favourites before it.
QList<std::pair<ToolKind, QString>> catalogue()
{
    // Only the kind and the name are handed over, so anything else a query can match has to come
    // from the palette itself.
    QList<std::pair<ToolKind, QString>> tools;
    for (const QelToolInfo &row : QelToolInfo::ordered())
        tools.append({row.id, row.name});
    return tools;
}

} // namespace

void TestQelPaletteSearch::ranking_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("first");         // empty: nothing matches
    QTest::addColumn<QStringList>("alsoListed"); // among the first eight
    // Neither title contains "epoch", so matching titles alone would not be enough for this row.
    QTest::addRow("epoch") << u"epoch"_s << u"Date & Time"_s << QStringList{u"Timestamp Extractor"_s};
    QTest::addRow("prettify") << u"prettify"_s << u"JSON Formatter"_s
                              << QStringList{u"YAML Formatter"_s, u"XML Formatter"_s, u"SQL Formatter"_s};
    QTest::addRow("beautify sql") << u"beautify sql"_s << u"SQL Formatter"_s << QStringList{};
    QTest::addRow("yml") << u"yml"_s << u"YAML Formatter"_s << QStringList{};
    QTest::addRow("k8s") << u"k8s"_s << u"Kubernetes YAML Inspector"_s << QStringList{};
    // "Color" has no u, so the British spelling cannot be found by its letters either.
    QTest::addRow("colour") << u"colour"_s << u"Color Converter"_s << QStringList{};
    QTest::addRow("sha256") << u"sha256"_s << u"Hash & Encryption"_s << QStringList{u"HMAC Generator"_s};
    QTest::addRow("md5") << u"MD5"_s << u"Hash & Encryption"_s << QStringList{};
    QTest::addRow("subnet") << u"subnet"_s << u"IP & CIDR Calculator"_s << QStringList{};
    QTest::addRow("crontab") << u"crontab"_s << u"Cron Expression Tester"_s << QStringList{};
    QTest::addRow("decode token") << u"decode token"_s << u"JWT Decoder"_s << QStringList{};
    // The letters are taken in order with gaps: J, S, N from JSON, then F, M, T from Formatter.
    QTest::addRow("jsnfmt") << u"jsnfmt"_s << u"JSON Formatter"_s << QStringList{};
    QTest::addRow("jsn") << u"jsn"_s << u"JSON Formatter"_s << QStringList{u"JSON Schema Validator"_s};
    // This query and the next hold the same words, so only their order can decide which converter
    // comes first.
    QTest::addRow("json to yaml") << u"json to yaml"_s << u"JSON → YAML"_s << QStringList{u"Data Converter"_s};
    QTest::addRow("yaml to json") << u"yaml to json"_s << u"YAML → JSON"_s << QStringList{u"JSON → YAML"_s};
    QTest::addRow("json → yaml") << u"json → yaml"_s << u"JSON → YAML"_s << QStringList{u"JSON Lines → YAML"_s};
    // Together with the next row: the added word "generator" moves the first place from the
    // inspector to Generators.
    QTest::addRow("uuid generator") << u"UUID Generator"_s << u"Generators"_s << QStringList{};
    QTest::addRow("uuid") << u"uuid"_s << u"UUID / ULID Inspector"_s << QStringList{u"Generators"_s};
    QTest::addRow("base64") << u"base64"_s << u"Base64 Inspector"_s << QStringList{u"Encode & Escape"_s};
    QTest::addRow("pem") << u"pem"_s << u"PEM / ASN.1 Inspector"_s << QStringList{u"Certificate Inspector"_s};
    QTest::addRow("whole title") << u"json formatter"_s << u"JSON Formatter"_s << QStringList{};
    QTest::addRow("title start") << u"cron"_s << u"Cron Expression Tester"_s << QStringList{};
    // The query begins in the middle of "Formatter" and still has to be found there.
    QTest::addRow("inside a word") << u"ormat"_s << u"JSON Formatter"_s << QStringList{u"SQL Formatter"_s};
    QTest::addRow("mixed case") << u"yAmL"_s << u"YAML Formatter"_s << QStringList{};
    // Spaces around the query must not count.
    QTest::addRow("padded") << u"  docker "_s << u"Docker Compose Inspector"_s << QStringList{};
    QTest::addRow(".env") << u".env"_s << u".env Diff & Validator"_s << QStringList{u"Environment Variables"_s};
    QTest::addRow("rfc 2822") << u"rfc 2822"_s << u"Date & Time"_s << QStringList{};
    QTest::addRow("nothing") << u"zzzz"_s << QString() << QStringList{};
    // Every word has to match. "json" alone would list many tools, but "zzzz" fits none, so the
    // result is empty.
    QTest::addRow("one word of two") << u"json zzzz"_s << QString() << QStringList{};
}

void TestQelPaletteSearch::ranking()
{
    QFETCH(QString, query);
    QFETCH(QString, first);
    QFETCH(QStringList, alsoListed);
    const QList<QelPaletteEntry> found = QelCommandPalette::filtered(catalogue(), query);
    QStringList titles;
    for (const QelPaletteEntry &entry : found)
        titles.append(entry.title);
    // An empty expected title means that the list must be empty; the palette has no weak guesses
    // to offer.
    if (first.isEmpty()) {
        QVERIFY2(titles.isEmpty(), qPrintable(titles.join(u", ")));
        return;
    }
    QVERIFY2(!titles.isEmpty(), "nothing listed");
    QCOMPARE(titles.first(), first);
    // The limit is cut to the length of the list, because first(n) requires n to be within it. The
    // order inside these eight is not checked.
    const QStringList top = titles.first(std::min<qsizetype>(8, titles.size()));
    for (const QString &title : alsoListed)
        QVERIFY2(top.contains(title), qPrintable(title + u" not in "_s + top.join(u", ")));
}

void TestQelPaletteSearch::lettersInOrder_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("matches");
    QTest::addRow("word starts") << u"jsnfmt"_s << u"JSON Formatter"_s << true;
    // J and P come from JSONPath, then J and M from JMESPath, so a word after a slash counts as a
    // new start.
    QTest::addRow("across a slash") << u"jpjm"_s << u"JSONPath / JMESPath"_s << true;
    // After J, S, N the match goes on at the capital P inside JSONPath and takes P, T, H from
    // there.
    QTest::addRow("inner capital") << u"jsnpth"_s << u"JSONPath / JMESPath"_s << true;
    // No word of the title starts with e, so the first letter has nowhere to begin.
    QTest::addRow("not from a word start") << u"epoch"_s << u"Unix Permissions Calculator"_s << false;
    QTest::addRow("skipping words") << u"jsv"_s << u"JSON Schema Validator"_s << true;
    // The j fits the start of JSON, but the only r lies inside Formatter, and a later word must be
    // entered at its start.
    QTest::addRow("inside a later word") << u"jr"_s << u"JSON Formatter"_s << false;
    // F, M, T fit Formatter, but JSON comes before it and the search does not go back.
    QTest::addRow("out of order") << u"fmtjsn"_s << u"JSON Formatter"_s << false;
    QTest::addRow("one letter") << u"j"_s << u"Kubernetes YAML Inspector"_s << false;
}

void TestQelPaletteSearch::lettersInOrder()
{
    QFETCH(QString, query);
    QFETCH(QString, title);
    QFETCH(bool, matches);
    // Only whether there is a match is compared here; how good it is shows in the order that
    // ranking checks.
    QCOMPARE(QelPaletteSearch(query).match(title).has_value(), matches);
}

QTEST_GUILESS_MAIN(TestQelPaletteSearch)
#include "tst_qelpalettesearch.moc"
