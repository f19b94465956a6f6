/*
 * Checks paste reports and their formatting helpers against literal expected values: kind lookups,
 * copy texts, headline choice, the minimal form, JSON layout, and the wording of times, sizes and
 * counts. The table-driven tests come in pairs: a slot ending in _data declares typed columns and
 * adds rows, and the slot with the same base name fetches them by column name and runs once per
 * row. Column names and types must therefore agree between the two. The helpers build small
 * reports and row sections, so a test spells out just the labels and highlights its rule depends
 * on. The regex cache test works on state that outlives a single call, so it counts entries
 * instead of assuming an empty start.
 */
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Paste/PasteKind.h"
#include "Engines/Paste/PasteReport.h"

#include <cmath>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// A middle dot with a space on both sides. It parts a title from its details in report labels and
// section titles, and the spaces belong to the separator.
const QString dot = QStringLiteral(" \u00B7 ");

// Leaves the sections empty; tests of the minimal form assign them afterwards. The label matters
// most here, because the kind of a report is read back from its text.
PasteReport reportWith(const QString &label, QList<PasteHighlight> highlights, PasteTone tone = PasteTone::info)
{
    PasteReport report;
    report.label = label;
    report.tone = tone;
    report.highlights = std::move(highlights);
    return report;
}

// Keys run from "0" to count - 1 and each value is "v", so a count of 2 copies as "0\tv\n1\tv". A
// count of 0 gives a section with no rows.
PasteSection rowsOf(const QString &title, int count)
{
    QList<PasteRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append(plainRow(QString::number(i), QStringLiteral("v")));
    return rowsSection(title, rows);
}

} // namespace

// QtTest finds the tests through the meta-object, so they must stay private slots. A _data slot is
// not run as a test of its own: it is called to fill the table before its partner runs.
class tst_PasteReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindsRoundTrip();
    void kindTitlesAndIcons();
    void kindFromReportLabel();
    void copyText_data();
    void copyText();
    void headline_data();
    void headline();
    void minimalKeepsTheLayout();
    void minimalSectionTitles();
    void regexCache();
    void reindentJSON_data();
    void reindentJSON();
    void compactAndOrderedJSON();
    void relativeTime_data();
    void relativeTime();
    void byteSize_data();
    void byteSize();
    void counted_data();
    void counted();
};

void tst_PasteReport::kindsRoundTrip()
{
    // Pins the number of kinds, so adding or removing one fails here until the count is updated
    // too.
    QCOMPARE(PasteKinds::allCases.size(), size_t(23));
    for (PasteKind kind : PasteKinds::allCases)
        QCOMPARE(PasteKinds::fromRawValue(PasteKinds::rawValue(kind)), kind);
    QCOMPARE(PasteKinds::fromRawValue(u"httpResponse"), PasteKind::httpResponse);
    // Raw values match exactly: "JSON" is the title of a kind and not its raw value, and a wrong
    // letter case or an empty string gives no kind.
    QVERIFY(!PasteKinds::fromRawValue(u"JSON"));
    QVERIFY(!PasteKinds::fromRawValue(u""));
    QVERIFY(!PasteKinds::fromRawValue(u"httpresponse"));
    // A kind hashes like the string of its raw value, so changing either hash alone breaks this
    // equality.
    QCOMPARE(qHash(PasteKind::csv), qHash(QStringLiteral("csv")));
}

void tst_PasteReport::kindTitlesAndIcons()
{
    QCOMPARE(PasteKinds::title(PasteKind::color), QStringLiteral("CSS Color"));
    QCOMPARE(PasteKinds::title(PasteKind::time), QStringLiteral("Timestamp"));
    QCOMPARE(PasteKinds::title(PasteKind::ip), QStringLiteral("IP / CIDR"));
    QCOMPARE(PasteKinds::title(PasteKind::env), QStringLiteral(".env"));
    // Icon names do not follow from raw values or titles: both HTTP kinds share one icon, and time
    // uses "date".
    QCOMPARE(PasteKinds::iconName(PasteKind::httpRequest), QStringLiteral("http"));
    QCOMPARE(PasteKinds::iconName(PasteKind::httpResponse), QStringLiteral("http"));
    QCOMPARE(PasteKinds::iconName(PasteKind::markdown), QStringLiteral("md"));
    QCOMPARE(PasteKinds::iconName(PasteKind::logs), QStringLiteral("log"));
    QCOMPARE(PasteKinds::iconName(PasteKind::time), QStringLiteral("date"));
    QCOMPARE(PasteKinds::iconName(PasteKind::ip), QStringLiteral("cidr"));
    QCOMPARE(PasteKinds::iconName(PasteKind::code), QStringLiteral("view-source"));
}

void tst_PasteReport::kindFromReportLabel()
{
    QCOMPARE(PasteKinds::fromReportLabel(u"JSON \u00B7 3 keys"), PasteKind::json);
    QCOMPARE(PasteKinds::fromReportLabel(u"IP / CIDR \u00B7 IPv4 \u00B7 /24"), PasteKind::ip);
    QCOMPARE(PasteKinds::fromReportLabel(u".env"), PasteKind::env);
    QVERIFY(!PasteKinds::fromReportLabel(u"json \u00B7 3 keys"));
    // A dot without its spaces is no separator, so the whole text is looked up as a title and
    // nothing matches.
    QVERIFY(!PasteKinds::fromReportLabel(u"JSON\u00B73 keys"));
    QVERIFY(!PasteKinds::fromReportLabel(u""));
}

void tst_PasteReport::copyText_data()
{
    QTest::addColumn<PasteSection>("section");
    QTest::addColumn<QString>("expected");

    // An override that is set wins even when it is empty. Without that rule the two rows would be
    // copied as "0\tv\n1\tv".
    PasteSection emptyOverride = rowsOf(QStringLiteral("Rows"), 2);
    emptyOverride.copyText = QString();
    QTest::addRow("present but empty copy text") << emptyOverride << QString();
    QTest::addRow("no rows") << rowsOf(QStringLiteral("Rows"), 0) << QString();

    PasteRow row = plainRow(QStringLiteral("k"), QStringLiteral("v"));
    // A row copies as its key, a tab and its value; these two fields are filled to show that they
    // stay out of the result.
    row.sub = QStringLiteral("not copied");
    row.action = QStringLiteral("not copied");
    QTest::addRow("rows") << rowsSection(QStringLiteral("R"), {row, plainRow(QStringLiteral("a"), QStringLiteral("b"))})
                          << QStringLiteral("k\tv\na\tb");

    PasteSection lines;
    // The pieces already end in newlines, so they are joined with nothing between them; a
    // separator would double the line breaks.
    lines.content = PasteSection::Lines{{{QStringLiteral("one\n"), PasteTone::fg}, {QStringLiteral("two\n"), PasteTone::bad}}, false};
    QTest::addRow("lines back to back") << lines << QStringLiteral("one\ntwo\n");

    PasteSection logs;
    // An entry joins the parts it has with a space, and entries are joined with a newline. The
    // blank middle entry still takes a line, hence the two newlines in a row.
    logs.content = PasteSection::Logs{{{.time = QStringLiteral("10:00"), .message = QStringLiteral("started")},
                                       {},
                                       {.level = QStringLiteral("ERROR"), .message = QStringLiteral("boom")}}};
    QTest::addRow("logs") << logs << QStringLiteral("10:00 started\n\nERROR boom");
    PasteSection noLogs;
    noLogs.content = PasteSection::Logs{};
    QTest::addRow("no log entries") << noLogs << QString();

    PasteSection table;
    // Cells are parted by tabs, so "1,2" needs no quotes, while a cell holding a newline or a
    // quote is quoted and its inner quotes are doubled. The second row is one cell short of the
    // two columns, and an em dash fills the gap.
    table.content = PasteSection::Table{PasteValueTable({QStringLiteral("a"), QStringLiteral("b")},
                                                        {{QStringLiteral("x\ny"), QStringLiteral("say \"hi\"")},
                                                         {QStringLiteral("1,2")}},
                                                        QString())};
    QTest::addRow("table quotes cells")
        << table << QStringLiteral("a\tb\n\"x\ny\"\t\"say \"\"hi\"\"\"\n1,2\t\u2014");

    PasteSection color;
    // Short hex doubles each digit, with alpha last: 0, f, 0, 8 become 00, FF, 00, 88. The
    // dereference relies on the text being a valid colour.
    color.content = PasteSection::Color{*CSSColorValue::fromHex(u"#0f08")};
    QTest::addRow("color") << color << QStringLiteral("#00FF0088");

    PasteSection endpoints;
    // Only method and path are copied; the base address in the last field is left out.
    endpoints.content = PasteSection::Endpoints{{{QStringLiteral("GET"), QStringLiteral("/a")},
                                                 {QStringLiteral("POST"), QStringLiteral("/b")}},
                                                QStringLiteral("https://api")};
    QTest::addRow("endpoints") << endpoints << QStringLiteral("GET /a\nPOST /b");

    PasteSection annotated;
    // The JSON text is copied alone, without its annotation.
    annotated.content = PasteSection::AnnotatedJson{QStringLiteral("{}"), {{0, QStringLiteral("n"), QStringLiteral("a")}}};
    QTest::addRow("annotated json") << annotated << QStringLiteral("{}");

    PasteSection markdown;
    // The source comes back as it was given: the carriage return survives and the heading mark is
    // not rendered away.
    markdown.content = PasteSection::Markdown{MarkdownDocument(QStringLiteral("# T\r\nx"))};
    QTest::addRow("markdown source") << markdown << QStringLiteral("# T\r\nx");

    PasteSection tree;
    PasteValueTree value;
    // Rows copy as "key: value" on a line each, in list order. The nested row gets no indentation.
    value.rows = {{0, std::nullopt, QStringLiteral("object"), QStringLiteral("{1}"), PasteTone::dim, 0, true, 2},
                  {1, 0, QStringLiteral("a"), QStringLiteral("1"), PasteTone::number, 1, false, 2}};
    tree.content = PasteSection::Tree{value};
    QTest::addRow("tree") << tree << QStringLiteral("object: {1}\na: 1");
}

void tst_PasteReport::copyText()
{
    QFETCH(PasteSection, section);
    QFETCH(QString, expected);
    QCOMPARE(section.resolvedCopyText(), expected);
}

// Rows expecting no headline still fill the label, value and tone columns, since a table row needs
// a value for each column; headline() never reads them.
void tst_PasteReport::headline_data()
{
    QTest::addColumn<PasteReport>("report");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<PasteTone>("tone");

    // The tone defaults to fg, so a row expecting another tone without passing one shows that the
    // rule for that kind sets it. Where a tone is passed and expected back, the highlight's own
    // tone is kept.
    const auto h = [](const char *label, const char *value, PasteTone tone = PasteTone::fg) {
        return PasteHighlight{QString::fromUtf8(label), QString::fromUtf8(value), tone};
    };
    // No highlight is called Status here: the headline is composed from three others, with the
    // cause first and the position after it.
    QTest::addRow("json invalid composed")
        << reportWith(u"JSON"_s + dot + u"invalid"_s, {h("Line", "3"), h("Column", "7"), h("Likely cause", "Trailing comma")})
        << true << "Status" << (u"Trailing comma"_s + dot + u"line 3, col 7"_s) << PasteTone::bad;
    QTest::addRow("json invalid without cause")
        << reportWith(u"JSON"_s + dot + u"invalid"_s, {h("Line", "3"), h("Column", "7")})
        << true << "Status" << (u"Invalid"_s + dot + u"line 3, col 7"_s) << PasteTone::bad;
    // Both Line and Column are needed to compose a position. With Column absent, the existing
    // Status highlight is used as it stands, tone included.
    QTest::addRow("json invalid without column")
        << reportWith(u"JSON"_s + dot + u"invalid"_s, {h("Line", "3"), h("Status", "Broken", PasteTone::warn)})
        << true << "Status" << "Broken" << PasteTone::warn;
    // "0" duplicates counts as none, so the choice moves on to Secrets. "+3" is read as the number
    // 3 and written back without its sign.
    QTest::addRow(".env duplicates zero falls to secrets")
        << reportWith(u".env"_s, {h("Duplicates", "0"), h("Secrets", "+3", PasteTone::warn)})
        << true << "Secrets" << "3 secrets" << PasteTone::warn;
    // Duplicates may hold names instead of a number; any such text beats the secrets and turns the
    // tone bad.
    QTest::addRow(".env duplicates")
        << reportWith(u".env"_s, {h("Duplicates", "A, B"), h("Secrets", "1")})
        << true << "Duplicates" << "duplicate A, B" << PasteTone::bad;
    QTest::addRow(".env one secret") << reportWith(u".env"_s, {h("Secrets", "1")}) << true << "Secrets" << "1 secret" << PasteTone::fg;
    QTest::addRow(".env zero secrets") << reportWith(u".env"_s, {h("Secrets", "0")}) << false << "" << "" << PasteTone::fg;
    // A count must be a whole number and nothing else: an empty text, trailing words or a leading
    // space all leave the report without a headline.
    QTest::addRow(".env empty secrets") << reportWith(u".env"_s, {h("Secrets", "")}) << false << "" << "" << PasteTone::fg;
    QTest::addRow(".env words after") << reportWith(u".env"_s, {h("Secrets", "2 found")}) << false << "" << "" << PasteTone::fg;
    QTest::addRow(".env leading space") << reportWith(u".env"_s, {h("Secrets", " 2")}) << false << "" << "" << PasteTone::fg;
    QTest::addRow("logs warnings") << reportWith(u"Logs"_s, {h("Errors", "0"), h("Warnings", "2")})
                                   << true << "Warnings" << "2 warnings" << PasteTone::fg;
    // Unlike zero secrets, zero errors with zero warnings is worth saying, so the headline reports
    // it with an ok tone.
    QTest::addRow("logs clean") << reportWith(u"Logs"_s, {h("Errors", "0"), h("Warnings", "0")})
                                << true << "Errors" << "no errors" << PasteTone::ok;
    QTest::addRow("url http") << reportWith(u"URL"_s, {h("Protocol", "http")}) << true << "Protocol" << "insecure http" << PasteTone::warn;
    QTest::addRow("url https") << reportWith(u"URL"_s, {h("Protocol", "https")}) << false << "" << "" << PasteTone::fg;
    // The protocol is compared with its letter case, so only lowercase "http" raises the warning.
    QTest::addRow("url HTTP") << reportWith(u"URL"_s, {h("Protocol", "HTTP")}) << false << "" << "" << PasteTone::fg;
    // Expired wins over Expires even though it comes later in the list, so the order of highlights
    // does not decide.
    QTest::addRow("jwt expired") << reportWith(u"JWT"_s, {h("Expires", "x"), h("Expired", "2d ago")})
                                 << true << "Expired" << "expired 2d ago" << PasteTone::bad;
    QTest::addRow("jwt never") << reportWith(u"JWT"_s, {h("Expires", "never", PasteTone::ok)})
                               << true << "Expires" << "never expires" << PasteTone::ok;
    QTest::addRow("curl token") << reportWith(u"curl"_s, {h("Method", "GET"), h("Token", "abc", PasteTone::warn)})
                                << true << "Token" << "token abc" << PasteTone::warn;
    QTest::addRow("cron next") << reportWith(u"Cron"_s, {h("Next run", "in 5m", PasteTone::info)})
                               << true << "Next run" << "next in 5m" << PasteTone::info;
    QTest::addRow("openapi") << reportWith(u"OpenAPI"_s, {h("Endpoints", "12")}) << true << "Endpoints" << "12 endpoints" << PasteTone::info;
    // The tone is replaced here: the highlight says info, yet a word count is shown dim.
    QTest::addRow("text words dim") << reportWith(u"Text"_s, {h("Words", "1", PasteTone::info)})
                                    << true << "Words" << "1 word" << PasteTone::dim;
    QTest::addRow("markdown bad shows status")
        << reportWith(u"Markdown"_s, {h("Status", "Unreadable", PasteTone::bad)}, PasteTone::bad)
        << true << "Status" << "Unreadable" << PasteTone::bad;
    // A markdown report whose status is not bad shows no headline, even though a Status highlight
    // is there.
    QTest::addRow("markdown fine shows none")
        << reportWith(u"Markdown"_s, {h("Status", "Fine")}) << false << "" << "" << PasteTone::fg;
}

void tst_PasteReport::headline()
{
    QFETCH(PasteReport, report);
    QFETCH(bool, present);
    const auto headline = report.headlineHighlight();
    QCOMPARE(headline.has_value(), present);
    // Leaves before the dereferences below, which need a headline to be present.
    if (!present)
        return;
    QTEST(headline->label, "label");
    QTEST(headline->value, "value");
    QTEST(headline->tone, "tone");
}

void tst_PasteReport::minimalKeepsTheLayout()
{
    // Token and Auth are both candidates for the single highlight that is kept, and Token wins
    // although Auth comes first.
    PasteReport curl = reportWith(u"curl"_s, {{u"Auth"_s, u"Bearer"_s}, {u"Token"_s, u"t"_s}, {u"Verbose"_s, u"on"_s}});
    curl.sections = {rowsOf(u"Headers"_s + dot + u"3"_s, 3), rowsOf(u"Flags"_s, 1), rowsOf(u"Body"_s, 1)};
    const PasteReport minimalCurl = curl.minimal();
    QCOMPARE(minimalCurl.highlights.size(), 1);
    QCOMPARE(minimalCurl.highlights.first().label, u"Token"_s);
    QCOMPARE(minimalCurl.sections.size(), 2);
    QCOMPARE(minimalCurl.sections[0].title, u"Headers"_s);
    QCOMPARE(minimalCurl.sections[1].title, u"Body"_s);

    // Index 1 is Token; once it is gone, Auth takes the place.
    curl.highlights.removeAt(1);
    QCOMPARE(curl.minimal().highlights.first().label, u"Auth"_s);

    // A URL's card shows where it points beside its query.
    PasteReport url = reportWith(u"URL"_s, {{u"Host"_s, u"api.example.com"_s}});
    url.sections = {rowsOf(u"Query params"_s, 2), rowsOf(u"Path segments"_s, 2), rowsOf(u"Parts"_s, 3)};
    QCOMPARE(url.minimal().sections.size(), 2);
    QCOMPARE(url.minimal().sections[0].title, u"Query params"_s);
    QCOMPARE(url.minimal().sections[1].title, u"Parts"_s);

    PasteReport unknown = reportWith(u"HTTP Request"_s, {{u"Method"_s, u"GET"_s}});
    unknown.sections = {rowsOf(u"Query"_s + dot + u"2"_s, 2)};
    QCOMPARE(unknown.minimal(), unknown);

    PasteReport cron = reportWith(u"Cron"_s, {{u"Schedule"_s, u"x"_s}});
    // Next runs is cut from 8 rows to 5, and it keeps its place after Fields.
    cron.sections = {rowsOf(u"Fields"_s, 5), rowsOf(u"Next runs"_s, 8)};
    QCOMPARE(std::get<PasteSection::Rows>(cron.minimal().sections[1].content).rows.size(), 5);
    cron.sections = {rowsOf(u"Next runs"_s + dot + u"Europe/Paris"_s, 8)};
    // Copied by value, because minimal() returns a temporary report that is gone after this
    // statement. The time zone in the title neither hides the section from the cap nor survives in
    // the result.
    const PasteSection capped = cron.minimal().sections.first();
    QCOMPARE(capped.title, u"Next runs"_s);
    QCOMPARE(std::get<PasteSection::Rows>(capped.content).rows.size(), 5);
    // Exactly five rows is the boundary: nothing is cut.
    cron.sections = {rowsOf(u"Next runs"_s, 5)};
    QCOMPARE(std::get<PasteSection::Rows>(cron.minimal().sections[0].content).rows.size(), 5);
}

void tst_PasteReport::minimalSectionTitles()
{
    // A title that starts with the separator has nothing before it, so the result is empty.
    QCOMPARE(rowsOf(dot + u"x"_s, 1).minimal().title, QString());
    QCOMPARE(rowsOf(u"Fields"_s, 1).minimal().title, u"Fields"_s);
}

void tst_PasteReport::regexCache()
{
    // An invalid pattern gives no regex, and asking for it again must fail in the same way.
    QVERIFY(!PasteFormat::regex(u"(unclosed"_s, false));
    QVERIFY(!PasteFormat::regex(u"(unclosed"_s, false));
    // The same pattern is requested with both case flags. If the cache were keyed by pattern text
    // alone, the second request would get the first one's case-sensitive regex.
    const auto sensitive = PasteFormat::regex(u"abc"_s, false);
    const auto insensitive = PasteFormat::regex(u"abc"_s, true);
    QVERIFY(sensitive && insensitive);
    QVERIFY(!sensitive->containsMatch(u"ABC"));
    QVERIFY(insensitive->containsMatch(u"ABC"));

    // Fill the cache to its limit with patterns of our own, then one more.
    for (int i = 0; PasteFormat::regexCacheCount() < 512; ++i)
        QVERIFY(PasteFormat::regex(QStringLiteral("fill%1").arg(i), false));
    // The loop runs until the count reaches the limit, not 512 times, because patterns from
    // earlier calls already take up entries.
    QCOMPARE(PasteFormat::regexCacheCount(), 512);
    QVERIFY(PasteFormat::regex(u"one more"_s, false));
    // A new pattern at the limit empties the cache first and is then stored alone, so the count
    // drops from 512 to 1 instead of staying full.
    QCOMPARE(PasteFormat::regexCacheCount(), 1);
    // Asking again for a cached pattern adds no entry.
    QVERIFY(PasteFormat::regex(u"one more"_s, false));
    QCOMPARE(PasteFormat::regexCacheCount(), 1);
}

void tst_PasteReport::reindentJSON_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("indent");
    QTest::addColumn<QString>("expected");
    // An empty array or object stays on one line; only a member with content opens a deeper level.
    QTest::addRow("empty members stay together")
        << u"{\"a\":[],\"b\":{}}"_s << u"\t"_s << u"{\n\t\"a\": [],\n\t\"b\": {}\n}"_s;
    // Spaces, escapes, commas and braces inside a string are kept, while spaces outside it are
    // dropped. The escaped quote must not end the string, or the brace after it would be taken as
    // structure.
    QTest::addRow("strings kept verbatim")
        << u"{ \"k\" : \"a b\\n \\\" ,{\" }"_s << u"  "_s << u"{\n  \"k\": \"a b\\n \\\" ,{\"\n}"_s;
    // Each closer starts a new line, and the depth stops at zero, so surplus closers are written
    // without indentation.
    QTest::addRow("unbalanced closers") << u"]]}"_s << u"  "_s << u"\n]\n]\n}"_s;
    QTest::addRow("nested") << u"[1,[2]]"_s << u"  "_s << u"[\n  1,\n  [\n    2\n  ]\n]"_s;
    // The input is not checked to be JSON. Whitespace outside strings is dropped whatever the text
    // is, which joins the two words.
    QTest::addRow("not json") << u"hello world"_s << u"  "_s << u"helloworld"_s;
}

void tst_PasteReport::reindentJSON()
{
    QFETCH(QString, input);
    QFETCH(QString, indent);
    QTEST(PasteFormat::reindentJSON(input, indent), "expected");
}

void tst_PasteReport::compactAndOrderedJSON()
{
    using HostPlatform::JsonValue;
    // Quotes are escaped but the slash is not.
    QCOMPARE(PasteFormat::compactJSON(JsonValue(u"a/b \"c\""_s)), u"\"a/b \\\"c\\\"\""_s);
    QCOMPARE(PasteFormat::compactJSON(JsonValue(0.1)), u"0.1"_s);
    QCOMPARE(PasteFormat::compactJSON(JsonValue(1e-101)), u"1e-101"_s);
    QCOMPARE(PasteFormat::compactJSON(JsonValue(42)), u"42"_s);
    QCOMPARE(PasteFormat::compactJSON(JsonValue(JsonValue::Array{1, true, nullptr})), u"[1,true,null]"_s);
    // JSON has no way to write NaN, so the result is an empty string.
    QCOMPARE(PasteFormat::compactJSON(JsonValue(std::nan(""))), QString());
    QCOMPARE(PasteFormat::orderedJSON(JsonValue(JsonValue::Object{}), {}), u"{}"_s);
    const JsonValue object(JsonValue::Object{{u"c"_s, u"x"_s}, {u"a"_s, 1}, {u"b"_s, JsonValue(JsonValue::Array{})}});
    // Keys with a rank come first, lowest rank first: b has 1 and a has 2. The unranked c follows
    // them.
    QCOMPARE(PasteFormat::orderedJSON(object, {{u"a"_s, 2}, {u"b"_s, 1}}),
             u"{\n  \"b\": [],\n  \"a\": 1,\n  \"c\": \"x\"\n}"_s);
    // With no ranks the keys come out alphabetically, although the object was written as c, a, b.
    QCOMPARE(PasteFormat::orderedJSON(object, {}), u"{\n  \"a\": 1,\n  \"b\": [],\n  \"c\": \"x\"\n}"_s);
    const JsonValue list(JsonValue::Array{JsonValue(JsonValue::Object{{u"k"_s, 1}})});
    QCOMPARE(PasteFormat::orderedJSON(list, {}), u"[\n  {\n    \"k\": 1\n  }\n]"_s);
}

void tst_PasteReport::relativeTime_data()
{
    QTest::addColumn<qint64>("offsetMs");
    QTest::addColumn<QString>("expected");
    // A zero offset counts as the future, while half a second back already reads as the past with
    // its fraction cut to 0s.
    QTest::addRow("now") << qint64(0) << u"in 0s"_s;
    QTest::addRow("half a second ago") << qint64(-500) << u"0s ago"_s;
    QTest::addRow("an hour ahead") << qint64(3600000) << u"in 1h"_s;
    // At most two units are shown: 3661 seconds are 1h 1m 1s, and the last second is left out.
    QTest::addRow("remaining second dropped") << qint64(3661000) << u"in 1h 1m"_s;
    QTest::addRow("a day ago") << qint64(-90061000) << u"1d 1h ago"_s;
    QTest::addRow("59 seconds") << qint64(59000) << u"in 59s"_s;
    // From 14 November 2023, 400 days lead to 18 December 2024, as 2024 has a leap day: one year,
    // one month and four days, of which the days are dropped.
    QTest::addRow("400 days") << qint64(400) * 86400000 << u"in 1y 1mo"_s;
    // Years and months as dateutil's relativedelta counts them on the calendar.
    QTest::addRow("a few days short of two years") << qint64(-727) * 86400000 << u"1y 11mo ago"_s;
    // The earlier date is 30 September. One month on is 30 October, which leaves 15 days to 14
    // November.
    QTest::addRow("a month and days, on the calendar") << qint64(-45) * 86400000 << u"1mo 15d ago"_s;
}

void tst_PasteReport::relativeTime()
{
    QFETCH(qint64, offsetMs);
    // A fixed present of 14 November 2023, 22:13:20 UTC. The calendar rows depend on it, since
    // month lengths and leap days would shift their results with the real date.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    QTEST(PasteFormat::relativeTime(now.addMSecs(offsetMs), now), "expected");
    // Dates beyond the supported years get a fixed phrase instead of a count. These two checks do
    // not use the row, so they simply repeat with each one.
    QCOMPARE(PasteFormat::relativeTime(QDateTime(QDate(10000, 1, 2), QTime(0, 0), Qt::UTC), now), u"in the far future"_s);
    // Year 0 is not a year of the Gregorian calendar: the year before 1 is -1.
    QCOMPARE(PasteFormat::relativeTime(QDateTime(QDate(-1, 6, 1), QTime(0, 0), Qt::UTC), now), u"long ago"_s);
}

void tst_PasteReport::byteSize_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("expected");
    QTest::addRow("1023") << qint64(1023) << u"1023 B"_s;
    QTest::addRow("1024") << qint64(1024) << u"1.0 KB"_s;
    // The unit is chosen from the raw count before rounding: one byte short of a megabyte is still
    // KB, and 1023.999 rounds to 1024.0.
    QTest::addRow("1048575") << qint64(1048575) << u"1024.0 KB"_s;
    QTest::addRow("1048576") << qint64(1048576) << u"1.00 MB"_s;
    // A negative count is below the first threshold, so it is written in plain bytes.
    QTest::addRow("negative") << qint64(-5) << u"-5 B"_s;
}

void tst_PasteReport::byteSize()
{
    QFETCH(qint64, count);
    QTEST(PasteFormat::byteSize(count), "expected");
}

void tst_PasteReport::counted_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("expected");
    QTest::addRow("none") << qint64(0) << u"0 entries"_s;
    QTest::addRow("one") << qint64(1) << u"1 entry"_s;
    QTest::addRow("two") << qint64(2) << u"2 entries"_s;
    // The singular is for exactly 1; minus one takes the plural.
    QTest::addRow("minus one") << qint64(-1) << u"-1 entries"_s;
}

void tst_PasteReport::counted()
{
    QFETCH(qint64, count);
    QTEST(PasteFormat::counted(count, u"entry", u"entries"), "expected");
}

// Runs without an application object, so nothing tested here may depend on one or on an event
// loop.
QTEST_APPLESS_MAIN(tst_PasteReport)
#include "tst_PasteReport.moc"
