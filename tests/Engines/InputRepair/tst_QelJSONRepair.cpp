/*
 * Runs the local JSON repair over tables of texts: one pairs broken input with the exact repaired
 * text and the ordered notes, the other lists input that must be refused with the message shown
 * for it. A refusal is either a Failure or a QelJSONError from the strict parser, and the tables
 * say which of the two is expected. The note and message constants are shared by the rows, so a
 * changed wording in the engine fails every row that expects it. The size limit and the wording of
 * failures have tests of their own.
 */
#include "Engines/InputRepair/QelJSONRepair.h"

#include <QTest>

using namespace DesktopWorkspace;
using QelJSONRepair::Failure;

namespace {

const QString commentsNote = u"Removed comments."_qs;
const QString singleNote = u"Changed single-quoted strings to JSON strings."_qs;
const QString namesNote = u"Quoted object property names."_qs;
const QString booleansNote = u"Normalized boolean spelling to true/false."_qs;
const QString noneNote = u"Changed Python None to JSON null."_qs;
const QString colonNote = u"Inserted a missing property colon."_qs;
const QString commasNote = u"Inserted missing commas between values or properties."_qs;
const QString trailingNote = u"Removed trailing commas."_qs;
const QString manual = u"This input needs a manual correction. No values were changed."_qs;

// The atom is quoted as the input spells it, sign included, so each distinct atom yields its own
// note, while the fixed notes above appear once however often they apply.
QString nullNote(const QString &atom)
{
    return u"Changed "_qs + atom + u" to null because JSON cannot represent it."_qs;
}

// The strict parser's own message for a text, as the repair must pass it on.
QString parserMessage(const QString &text)
{
    const auto parsed = QelJSON::parse(text);
    // A text that parses gives an empty string; fails() rejects an empty expected message, so a
    // sample that turns out to be valid cannot pass unnoticed.
    return parsed ? QString() : parsed.error().message;
}

// The comma before the outermost closing bracket makes the text invalid JSON, so the repair has
// something to do. For example nested(2, "1") gives [[1],]. The count must be at least 1.
QString nested(int arrays, const QString &innermost)
{
    return u"["_qs.repeated(arrays) + innermost + u"]"_qs.repeated(arrays - 1) + u",]"_qs;
}

} // namespace

class tst_QelJSONRepair : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repairs_data();
    void repairs();
    void fails_data();
    void fails();
    void sizeGate();
    void messages_data();
    void messages();
};

void tst_QelJSONRepair::repairs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("repaired");
    QTest::addColumn<QStringList>("notes");

    // Valid input comes back character for character, outer spaces included: the repair does not
    // reformat.
    QTest::addRow("strict JSON as it is") << uR"( {"a": [1, 2.5e3, "x"]} )"_qs << uR"( {"a": [1, 2.5e3, "x"]} )"_qs
                                          << QStringList();
    QTest::addRow("{} and [] need nothing") << u"[{}, []]"_qs << u"[{}, []]"_qs << QStringList();
    // Three bare names beyond the first add no further note. The order of the notes is not the
    // order in the text: the name a stands first, yet the note on single quotes leads.
    QTest::addRow("almost-JSON") << u"{a: 'x', b: True, c: None, d: NaN,}"_qs
                                 << uR"({"a": "x", "b": true, "c": null, "d": null})"_qs
                                 << QStringList{singleNote, namesNote, booleansNote, noneNote, nullNote(u"NaN"_qs),
                                                trailingNote};
    // The comma goes directly after the earlier value and the existing space stays, so "1 2"
    // becomes "1, 2".
    QTest::addRow("missing commas") << u"[1 2 3]"_qs << u"[1, 2, 3]"_qs << QStringList{commasNote};
    QTest::addRow("missing comma between properties")
        << uR"({"a": 1 "b": 2})"_qs << uR"({"a": 1, "b": 2})"_qs << QStringList{commasNote};
    QTest::addRow("missing colon after a quoted key")
        << uR"({"a" 1})"_qs << uR"({"a": 1})"_qs << QStringList{colonNote};
    QTest::addRow("trailing comma") << u"[1,]"_qs << u"[1]"_qs << QStringList{trailingNote};
    // Just the comma is cut. The space before it and the one after it both stay, which leaves two.
    QTest::addRow("space before a trailing comma stays")
        << u"[1 , ]"_qs << u"[1  ]"_qs << QStringList{trailingNote};
    // The sign belongs to the atom, so Infinity and +Infinity get separate notes, listed in the
    // order they occur.
    QTest::addRow("False, -Infinity, undefined")
        << u"[False, -Infinity, undefined, Infinity, +Infinity]"_qs << u"[false, null, null, null, null]"_qs
        << QStringList{booleansNote, nullNote(u"-Infinity"_qs), nullNote(u"undefined"_qs),
                       nullNote(u"Infinity"_qs), nullNote(u"+Infinity"_qs)};
    // The line feed that ends the comment is not part of it and stays in the output.
    QTest::addRow("line comment before the object")
        << u"// settings\n{\"a\": 1}"_qs << u"\n{\"a\": 1}"_qs << QStringList{commentsNote};
    QTest::addRow("line comment at the very end") << u"[1] // done"_qs << u"[1] "_qs << QStringList{commentsNote};
    // A block comment is replaced by one space, which keeps the tokens on either side apart; the
    // next row shows two comments leaving two spaces.
    QTest::addRow("block comment between colon and value")
        << uR"({"a":/* one */1})"_qs << uR"({"a": 1})"_qs << QStringList{commentsNote};
    QTest::addRow("two block comments, two spaces")
        << u"[1,/*a*//*b*/2]"_qs << u"[1,  2]"_qs << QStringList{commentsNote};
    QTest::addRow("CRLF line comments end on their own line")
        << u"{\r\n  \"a\": 1, // one\r\n  \"b\": 2 // two\r\n}"_qs << u"{\r\n  \"a\": 1, \r\n  \"b\": 2 \r\n}"_qs
        << QStringList{commentsNote};
    QTest::addRow("CR line comment") << u"[1, // one\r2]"_qs << u"[1, \r2]"_qs << QStringList{commentsNote};
    // JSON has no escape for a single quote, so the backslash is dropped; the next row shows the
    // opposite case, a bare double quote that gains one.
    QTest::addRow("escaped single quote") << uR"(['it\'s'])"_qs << uR"(["it's"])"_qs << QStringList{singleNote};
    QTest::addRow("double quotes in a single-quoted string")
        << uR"(['say "hi"'])"_qs << uR"(["say \"hi\""])"_qs << QStringList{singleNote};
    QTest::addRow("other escapes kept") << uR"(['a\n\u00e9\\'])"_qs << uR"(["a\n\u00e9\\"])"_qs
                                        << QStringList{singleNote};
    // An apostrophe inside a double-quoted string must not open a string of its own, hence no note
    // on single quotes.
    QTest::addRow("single quote inside a double-quoted string")
        << uR"({"it's": 1,})"_qs << uR"({"it's": 1})"_qs << QStringList{trailingNote};
    QTest::addRow("bare names with $, _ and -")
        << u"{$id: 1, _a-b: 2, x9: 3}"_qs << uR"({"$id": 1, "_a-b": 2, "x9": 3})"_qs << QStringList{namesNote};
    // The tokenizer's notes come first, though the bare name stands before the comment.
    QTest::addRow("tokenizer's notes first, each once")
        << u"{a: 1, // c\n b: 'x', /* d */ c: 'y',}"_qs << u"{\"a\": 1, \n \"b\": \"x\",   \"c\": \"y\"}"_qs
        << QStringList{commentsNote, singleNote, namesNote, trailingNote};
    // Names and words compare canonically; the name is quoted as it was written.
    QTest::addRow("Kelvin sign as a bare name")
        << u"{\u212a: 1}"_qs << u"{\"\u212a\": 1}"_qs << QStringList{namesNote};
    // The letter and its mark stay two code units; the repair does not compose them into one
    // character.
    QTest::addRow("combining marks stay with their letters")
        << u"['a\u0301']"_qs << u"[\"a\u0301\"]"_qs << QStringList{singleNote};
    // The innermost array is empty, so no value sits inside 128 brackets and the text passes. The
    // table of failures puts a 1 in the same place and is refused.
    QTest::addRow("128 nested arrays, innermost empty")
        << nested(128, QString()) << u"["_qs.repeated(128) + u"]"_qs.repeated(128) << QStringList{trailingNote};
}

void tst_QelJSONRepair::repairs()
{
    QFETCH(QString, text);
    QFETCH(QString, repaired);
    QFETCH(QStringList, notes);
    const auto result = QelJSONRepair::repair(text);
    // The conditional reads error() only when the result holds no value; fails() guards the
    // opposite case the same way.
    QVERIFY2(result, qPrintable(result ? QString() : QelJSONRepair::message(result.error())));
    QCOMPARE(result->text, repaired);
    QCOMPARE(result->notes, notes);
    // Checked apart from the table, so an expected text that is itself invalid JSON cannot pass.
    QVERIFY(QelJSON::parse(result->text));
}

void tst_QelJSONRepair::fails_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("fromParser"); // the strict parser's error rather than a Failure

    // Each text is also its row name. A number is no bare name, a leading or doubled comma is not
    // a trailing one, and TRUE and NULL are not the spellings True and None. Neither missing
    // closing brackets nor missing values are made up, and text after the first complete value is
    // refused. The mark on the last sample makes it another word than True.
    for (const QString &text : {u"{1: 2}"_qs, u"[01]"_qs, u"[.5]"_qs, u"[,1]"_qs, u"[1,,2]"_qs, u"TRUE"_qs,
                                u"[NULL]"_qs, u"{} {}"_qs, u"[1] x"_qs, u"[1"_qs, u"{a 1"_qs, u"{a: }"_qs, u"{,}"_qs,
                                u"[1,"_qs, u"]"_qs, u""_qs, u"  "_qs, u"{caf\u00e9: 1}"_qs, u"[True\u0301]"_qs})
        QTest::addRow("%s", qPrintable(text)) << text << manual << false;
    QTest::addRow("unterminated block comment") << u"[1] /* open"_qs << manual << false;
    QTest::addRow("block comment closed by its own star") << u"[1] /*/"_qs << manual << false;
    QTest::addRow("unterminated string") << u"['abc]"_qs << manual << false;
    QTest::addRow("backslash at the end") << u"['abc\\"_qs << manual << false;
    QTest::addRow("line break in a single-quoted string") << u"['a\nb']"_qs << manual << false;
    QTest::addRow("line break in a double-quoted string") << u"[\"a\r\nb\",]"_qs << manual << false;
    QTest::addRow("U+2028 in a string") << u"['a\u2028b']"_qs << manual << false;
    // A combining mark on the closing quote makes another character: the string never ends.
    QTest::addRow("quote with a combining mark") << u"[\"a\"\u0301]"_qs << manual << false;
    // The detail appears in parentheses inside the usual message, so this row cannot use the
    // shared constant.
    QTest::addRow("a value at depth 128") << nested(128, u"1"_qs) << u"This input needs a manual correction (Nesting is deeper than 127 levels). No values were changed."_qs << false;

    // The expected message comes from parsing the string alone, not the whole text, so the row
    // holds only if the message does not depend on where the string stands.
    QTest::addRow("invalid escape in an otherwise repairable text")
        << uR"({a: "\x41", b: 1,})"_qs << parserMessage(uR"("\x41")"_qs) << true;
    // The expected message is that for the double-quoted form, because the string is converted
    // before the strict parser judges it.
    QTest::addRow("tab inside a string") << u"['a\tb',]"_qs << parserMessage(u"\"a\tb\""_qs) << true;
    // Dropping the backslash applies to single-quoted strings; in a double-quoted one the escape
    // reaches the strict parser and is refused.
    QTest::addRow("escaped quote in a double-quoted string")
        << uR"(["it\'s",])"_qs << parserMessage(uR"("it\'s")"_qs) << true;
    // U+2028 ends the comment and stays as whitespace, which strict JSON does not allow.
    QTest::addRow("U+2028 line comment") << u"[1, // one\u2028 2]"_qs << parserMessage(u"[1, \u2028 2]"_qs) << true;
}

void tst_QelJSONRepair::fails()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, fromParser);
    QVERIFY(!message.isEmpty());
    const auto result = QelJSONRepair::repair(text);
    QVERIFY2(!result, qPrintable(result ? result->text : QString()));
    // The kind of error is compared as well as its text, so a Failure that happened to carry the
    // parser's wording would still fail the row.
    QCOMPARE(std::holds_alternative<QelJSONError>(result.error()), fromParser);
    QCOMPARE(QelJSONRepair::message(result.error()), message);
}

void tst_QelJSONRepair::sizeGate()
{
    // A string of n bytes between its quotes: valid JSON of n + 2 bytes.
    const auto document = [](qsizetype bytes) { return u'"' + QString(bytes - 2, u'a') + u'"'; };
    // Exactly 1,000,000 bytes, both quotes counted, is still accepted: the limit is inclusive, and
    // one more byte gives tooLarge.
    const QString atLimit = document(1'000'000);
    const auto kept = QelJSONRepair::repair(atLimit);
    QVERIFY(kept);
    QCOMPARE(kept->text, atLimit);
    QVERIFY(kept->notes.isEmpty());

    const auto over = QelJSONRepair::repair(document(1'000'001));
    QVERIFY(!over);
    QCOMPARE(std::get<Failure>(over.error()), Failure::of(Failure::Case::tooLarge));
    // Bytes, not UTF-16 units: 500,001 two-byte letters are over the limit.
    const auto wide = QelJSONRepair::repair(u"['"_qs + QString(500'001, u'\u00e9') + u"']"_qs);
    // The letters take 1,000,002 bytes in UTF-8 and the four delimiters bring the text to
    // 1,000,006, though it has only 500,005 UTF-16 units.
    QVERIFY(!wide);
    QCOMPARE(QelJSONRepair::message(wide.error()), u"Automatic syntax repair supports inputs up to 1 MB."_qs);
}

void tst_QelJSONRepair::messages_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");

    QTest::addRow("noFix") << Failure::noFix()
                           << u"The AI did not return a fix for this input. No values were changed."_qs;
    // The detail brings its own full stop, and the closing sentence follows it directly.
    QTest::addRow("noFix with a detail")
        << Failure::noFix(u"The model is busy."_qs)
        << u"The AI did not return a fix: The model is busy. No values were changed."_qs;
    QTest::addRow("unsupported") << Failure::of(Failure::Case::unsupported) << manual;
    QTest::addRow("tooLarge") << Failure::of(Failure::Case::tooLarge)
                              << u"Automatic syntax repair supports inputs up to 1 MB."_qs;
    QTest::addRow("stillInvalid")
        << Failure::of(Failure::Case::stillInvalid)
        << u"The AI's fix is still not valid input, so it was not offered. No values were changed."_qs;
    QTest::addRow("removedContent")
        << Failure::of(Failure::Case::removedContent)
        << u"The AI's fix would have removed content from your input, so it was not applied. No values were changed."_qs;
    // Here the detail is a verb phrase that replaces "would have removed content from your input",
    // so it must read on from "The AI's fix".
    QTest::addRow("removedContent by adding")
        << Failure{Failure::Case::removedContent, u"adds words the input never held (owner, mallory)"_qs}
        << u"The AI's fix adds words the input never held (owner, mallory), so it was not applied. No values were changed."_qs;
}

void tst_QelJSONRepair::messages()
{
    QFETCH(Failure, failure);
    QFETCH(QString, message);
    // The same wording must come from the failure itself and from message(), which also accepts
    // the error of a repair result.
    QCOMPARE(failure.errorDescription(), message);
    QCOMPARE(QelJSONRepair::message(failure), message);
}

QTEST_APPLESS_MAIN(tst_QelJSONRepair)
#include "tst_QelJSONRepair.moc"
