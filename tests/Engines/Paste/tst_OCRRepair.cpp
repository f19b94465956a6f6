/*
 * Feeds misread text through the OCR repair and compares both the repaired text and the notes
 * about it. repairAsRecognised chains the steps and collects their notes in one list, which
 * already holds an entry of the caller. Each table row therefore also checks that this entry stays
 * in front. A last test calls the record repair by itself to pin down that notes passed in are
 * kept and new ones follow.
 */
#include "Engines/Paste/OCRRepair.h"

#include <QtTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;
using Kind = OCRNote::Kind;

// Needed for a list of notes to be a column type in the test table. The macro specialises a Qt
// template, so it has to stand outside the namespaces and give the full type name.
Q_DECLARE_METATYPE(WorkspaceFeature::OCRNote)

namespace {

struct Repaired
{
    QString text;
    QList<OCRNote> notes;
};

// Put in the list before any repair runs. It names no field, unlike the notes expected from the
// JSON Lines row.
const OCRNote earlier{Kind::uncertain, std::nullopt, u"kept"_s, u"A note of the caller."_s};

// The order every recognition path follows: unclosed values of the text as read, the record
// repair, then the comparison across records, whose notes come after the repair's.
Repaired repairAsRecognised(const QString &text)
{
    QList<OCRNote> notes{earlier};
    // Has to read the original text: the repair closes open quotes, after which these values could
    // no longer be told apart.
    const QSet<QString> unclosed = OCRRepair::unclosedQuoteValues(text);
    const QString repaired = OCRRepair::repair(text, notes);
    OCRRepair::AcrossRecords across = OCRRepair::repairAcrossRecords(repaired, unclosed, {});
    notes += across.notes;
    return {across.text, notes};
}

QString lines(const QStringList &list)
{
    return list.join(u'\n');
}

} // namespace

class TestOCRRepair : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endToEnd_data();
    void endToEnd();
    void notesAreOnlyAppended();
};

// Notes are expected where a reader should know of a change or check a value. "*502" becomes 502
// with an uncertain note, and 2000 is left as it is but flagged. Straightened quotes, mended
// brackets and restored commas leave no note.
void TestOCRRepair::endToEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("repaired");
    QTest::addColumn<QList<OCRNote>>("notes"); // after the caller's own

    QTest::addRow("empty") << QString() << QString() << QList<OCRNote>{};
    QTest::addRow("prose with typographic quotes")
        << u"He said “hello” and ‘bye’."_s << u"He said \"hello\" and 'bye'."_s << QList<OCRNote>{};
    QTest::addRow("two records on one line")
        << u"{\"a\":1} {\"b\":2}"_s << u"{\"a\":1}\n{\"b\":2}"_s << QList<OCRNote>{};

    // A log viewer's title and status line around JSON Lines as Tesseract reads them: a curly
    // opening quote, a field name split at its underscore, names and levels cut short, stray
    // marks, a lost comma and an impossible status.
    QTest::addRow("JSON Lines")
        << lines({u"app.log — Viewer"_s,
                  u"{“ts”:\"2024-01-05T10:22:01Z\",\"level\":\"info\",\"msg\":\"request done\",\"duration_ms\":12,\"status\":200}"_s,
                  u"{\"ts\":\"2024-01-05T10:22:02Z\",\"lev\":\"warni\",\"msg\":\"slow request\",\"duration _ms\":950,\"status\":200}"_s,
                  u"{\"ts\":\"2024-01-05T10:22:03Z\",\"level\":\"ERR\",\"msg\":\"upstream failed\",\"duration_ms\":31,\"status\":\"*502\"}"_s,
                  u"{\"ts\":\"2024-01-05T10:22:04Z\",\"level\":\"info\",\"msg\":\"request done\" \"duration_ms\":8,\"status\":2000}"_s,
                  u"4 records"_s})
        << lines({u"{\"ts\":\"2024-01-05T10:22:01Z\",\"level\":\"info\",\"msg\":\"request done\",\"duration_ms\":12,\"status\":200}"_s,
                  u"{\"ts\":\"2024-01-05T10:22:02Z\",\"level\":\"warning\",\"msg\":\"slow request\",\"duration_ms\":950,\"status\":200}"_s,
                  u"{\"ts\":\"2024-01-05T10:22:03Z\",\"level\":\"ERROR\",\"msg\":\"upstream failed\",\"duration_ms\":31,\"status\":502}"_s,
                  u"{\"ts\":\"2024-01-05T10:22:04Z\",\"level\":\"info\",\"msg\":\"request done\",\"duration_ms\":8,\"status\":2000}"_s})
        << QList<OCRNote>{
               {Kind::corrected, u"level"_s, u"level"_s, u"Field name read cut short; completed to “level”."_s},
               {Kind::corrected, u"level"_s, u"ERROR"_s, u"Level read as “ERR”; completed to “ERROR”."_s},
               {Kind::corrected, u"duration_ms"_s, u"duration_ms"_s,
                u"Field name read as “duration _ms”; corrected to “duration_ms” as in the other records."_s},
               {Kind::uncertain, u"status"_s, u"502"_s, u"Stray marks around the value were removed; check it."_s},
               {Kind::uncertain, u"status"_s, u"2000"_s, u"An HTTP status has three digits; “2000” may be misread."_s}};

    // Line numbers at the margin are dropped, even one misread as "l3". Round brackets around a
    // record become braces, and the wrong closing bracket on the last line is replaced to match
    // its opening brace.
    QTest::addRow("numbered editor lines")
        << lines({u"1  {\"id\": 1, \"name\": \"alpha\"}"_s, u"2  {\"id\": 2, \"name\": \"beta\"}"_s,
                  u"l3  (\"id\": 3, \"name\": \"gamma\")"_s, u"4  {\"id\": 4, \"name\": \"delta\"]"_s})
        << lines({u"{\"id\": 1, \"name\": \"alpha\"}"_s, u"{\"id\": 2, \"name\": \"beta\"}"_s,
                  u"{\"id\": 3, \"name\": \"gamma\"}"_s, u"{\"id\": 4, \"name\": \"delta\"}"_s})
        << QList<OCRNote>{};

    // A value with blanks runs up to the next name with an equals sign, so "server started" ends
    // before port=. The quote left open in the last line is closed at the same kind of place,
    // before host=.
    QTest::addRow("logfmt")
        << lines({u"level=info msg=server started port=8080"_s, u"level=warn msg='disk almost full' host=db1"_s,
                  u"level=error msg=\"connection lost host=db2"_s})
        << lines({u"level=info msg=\"server started\" port=8080"_s, u"level=warn msg=\"disk almost full\" host=db1"_s,
                  u"level=error msg=\"connection lost\" host=db2"_s})
        << QList<OCRNote>{};

    // What follows decides how a round bracket is mended: plain values make it a list, name and
    // value pairs an object. The lone "l" stands where the opening brace belongs, and commas are
    // added after 60 and after the inner closing brace.
    QTest::addRow("broken pretty JSON document")
        << lines({u"l"_s, u"  \"user\": \"ada\","_s, u"  \"roles\": (\"admin\", \"dev\"l,"_s, u"  \"limits\": ("_s,
                  u"    \"rpm\": 60"_s, u"    \"burst\": 10"_s, u"  }"_s, u"  \"active\": true"_s, u"}"_s})
        << lines({u"{"_s, u"  \"user\": \"ada\","_s, u"  \"roles\": [\"admin\", \"dev\"],"_s, u"  \"limits\": {"_s,
                  u"    \"rpm\": 60,"_s, u"    \"burst\": 10"_s, u"  },"_s, u"  \"active\": true"_s, u"}"_s})
        << QList<OCRNote>{};

    // The names are put in lower case, while the values HS256 and JWT keep theirs.
    QTest::addRow("JWT header")
        << lines({u"{"_s, u"  “Alg”: “HS256”,"_s, u"  “TYP”: “JWT”"_s, u"}"_s})
        << lines({u"{"_s, u"  \"alg\": \"HS256\","_s, u"  \"typ\": \"JWT\""_s, u"}"_s}) << QList<OCRNote>{};
}

void TestOCRRepair::endToEnd()
{
    QFETCH(QString, text);
    QFETCH(QString, repaired);
    QFETCH(QList<OCRNote>, notes);
    const Repaired result = repairAsRecognised(text);
    QCOMPARE(result.text, repaired);
    // Lists are compared element by element, so the order of the notes counts as much as their
    // content.
    QCOMPARE(result.notes, QList<OCRNote>{earlier} + notes);
}

void TestOCRRepair::notesAreOnlyAppended()
{
    const QList<OCRNote> given{earlier, {Kind::corrected, u"f"_s, u"v"_s, u"Second."_s}};
    QList<OCRNote> notes = given;
    // The returned text is ignored, since the notes are the subject here. Each of the two records
    // has "lev" cut short and adds one note, which makes four with the two given.
    OCRRepair::repair(u"{\"lev\": \"info\", \"msg\": \"a\"}\n{\"lev\": \"warn\", \"msg\": \"b\"}"_s, notes);
    QCOMPARE(notes.size(), 4);
    // first(2) requires at least two entries, which the size check before it ensures.
    QCOMPARE(notes.first(2), given);
}

QTEST_GUILESS_MAIN(TestOCRRepair)
#include "tst_OCRRepair.moc"
