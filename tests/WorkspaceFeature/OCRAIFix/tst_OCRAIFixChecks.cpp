/*
 * Checks the steps that turn a model's raw answer into a result, calling them directly with
 * strings, so no model or event loop takes part. An answer is unwrapped, compared with the
 * original and either accepted with a short list of changes or refused with a message.
 * resultFromAnswer joins these steps, and its last argument selects repair mode, which is stricter
 * about unchanged answers and added values. The other tests take the helpers for change entries,
 * value tokens, Markdown tables and validity one at a time.
 */
#include "WorkspaceFeature/OCRAIFix/OCRAIFix.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

class TestOCRAIFixChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fence lines are recognised with a language tag and behind spaces or tabs, and marker lines
    // go the same way. What remains is trimmed at its outer ends only: "  line one" loses its
    // indent, while "  b  " between two other lines keeps its spaces.
    void stripAnswerWrapping_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("fenced") << u"```json\n{\"a\": 1}\n```"_s << u"{\"a\": 1}"_s;
        QTest::newRow("indented fences") << u"  ```json\n{\"a\": 1}\n\t```\n"_s << u"{\"a\": 1}"_s;
        QTest::newRow("markers") << u"BEGIN OCR\n  line one\nEND OCR"_s << u"line one"_s;
        QTest::newRow("inner lines untrimmed") << u"a\n  b  \nc"_s << u"a\n  b  \nc"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void stripAnswerWrapping()
    {
        QFETCH(QString, answer);
        QFETCH(QString, text);
        QCOMPARE(OCRAIFix::stripAnswerWrapping(answer), text);
    }

    // A row fills either text or failure; an empty failure means that the answer must be accepted.
    void repairModeAnswers_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");    // the result's text, or
        QTest::addColumn<QString>("failure"); // the message it fails with
        // "unknown" does not occur in the input, so the invented value is replaced by null and the
        // rest of the repair is kept.
        QTest::newRow("filled value becomes null")
            << u"{\"id\": 7, \"name\": }"_s << u"{\"id\": 7, \"name\": \"unknown\"}"_s << u"{\"id\": 7, \"name\": null}"_s
            << QString();
        // true is not in the input either, but it is accepted as a neutral word.
        QTest::newRow("neutral words allowed") << u"{\"on\": }"_s << u"{\"on\": true}"_s << u"{\"on\": true}"_s << QString();
        // Here the keys themselves are new, so the whole answer is refused. The message names the
        // first three added words in order: owner_name, alice, team. "id" is left out because the
        // input has it, and "core" because it would be the fourth.
        QTest::newRow("added key named, three words")
            << u"{\"id\": 7,}"_s << u"{\"id\": 7, \"owner_name\": \"id alice\", \"team\": \"id core\"}"_s << QString()
            << u"AI added values that weren't in the input (owner_name, alice, team), so the fix wasn't applied. Fix it by hand or try again."_s;
        // Whitespace at the ends does not count as a difference, so this answer repaired nothing.
        QTest::newRow("nothing fixed") << u"  {\"a\": 1}\n"_s << u"{\"a\": 1}"_s << QString()
                                       << u"AI couldn't find a fix for this input."_s;
    }
    void repairModeAnswers()
    {
        QFETCH(QString, original);
        QFETCH(QString, answer);
        QFETCH(QString, text);
        QFETCH(QString, failure);
        const auto result = OCRAIFix::resultFromAnswer(original, answer, {}, false, true);
        if (failure.isEmpty()) {
            QVERIFY(result.has_value());
            QCOMPARE(result->text, text);
        } else {
            QVERIFY(!result);
            QCOMPARE(result.error().description(), failure);
        }
    }

    // Unlike repair mode, correction mode accepts an answer that changes nothing. The model's "a →
    // b" is dropped, since no correction was made, and the two leading spaces of the original do
    // not come back.
    void correctionModeTakesAnUnchangedAnswerWithNoChanges()
    {
        const auto result = OCRAIFix::resultFromAnswer(u"  {\"a\": 1}\n"_s, u"{\"a\": 1}"_s, {u"a → b"_s}, true, false);
        QVERIFY(result.has_value());
        // The answer ends as the text did, with its line break.
        QCOMPARE(*result, (OCRAIFix::Result{u"{\"a\": 1}\n"_s, {}, true}));
    }

    // The comma and the closing brace alter no value, so the list stays empty although the model
    // sent an entry; the words "missing comma" do not occur in the original.
    void punctuationOnlyFixesListNoChanges()
    {
        const auto result = OCRAIFix::resultFromAnswer(u"{\"id\": 12 \"ok\": true"_s,
                                                       u"{\"id\": 12, \"ok\": true}"_s, {u"missing comma → ,"_s}, false,
                                                       false);
        QVERIFY(result.has_value());
        QVERIFY(result->changes.isEmpty());
    }

    // An entry holds up when its left side is found in the original and its right side in the
    // fixed text. "l → 1" passes and the ord_x entry goes. When no entry is left, as in the second
    // call, the list is worked out from the texts and shows whole tokens: ord_l2a → ord_12a.
    void modelEntriesArePreferredWhenTheyHoldUp()
    {
        const auto result = OCRAIFix::resultFromAnswer(u"{\"ord\": \"ord_l2a\"}"_s, u"{\"ord\": \"ord_12a\"}"_s,
                                                       {u"l → 1"_s, u"\"ord_x\" → \"ord_y\""_s}, false, false);
        QVERIFY(result.has_value());
        QCOMPARE(result->changes, (QStringList{u"l → 1"_s}));
        const auto implied = OCRAIFix::resultFromAnswer(u"{\"ord\": \"ord_l2a\"}"_s, u"{\"ord\": \"ord_12a\"}"_s,
                                                        {u"x → y"_s}, false, false);
        QCOMPARE(implied->changes, (QStringList{u"ord_l2a → ord_12a"_s}));
    }

    void acceptedChange_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("accepted"); // empty: rejected
        QTest::newRow("l to 1") << u"l → 1"_s << u"l → 1"_s;
        // Quotes and backticks around each side are removed before the sides are compared and
        // returned.
        QTest::newRow("quotes trimmed") << u"`\"l\"` → '1'"_s << u"l → 1"_s;
        QTest::newRow("two arrows") << u"l → 1 → 2"_s << QString();
        QTest::newRow("same sides") << u"l → l"_s << QString();
        // The side is empty once its quotes are gone, so the entry is rejected.
        QTest::newRow("empty side") << u"l → \"\""_s << QString();
        QTest::newRow("less-than") << u"l<b → 1"_s << QString();
        QTest::newRow("not in the original") << u"q → 1"_s << QString();
        // 1 letter + 75 spaces + the 4 characters of " → 1" make 80, the longest entry accepted.
        // The length is taken before trimming: the next row has one more space and fails, though
        // it would trim to the same text.
        QTest::newRow("80 characters") << u"l"_s + QString(75, u' ') + u" → 1"_s << u"l → 1"_s;
        QTest::newRow("81 characters") << u"l"_s + QString(76, u' ') + u" → 1"_s << QString();
    }
    void acceptedChange()
    {
        QFETCH(QString, entry);
        QFETCH(QString, accepted);
        const std::optional<QString> change = OCRAIFix::acceptedChange(entry, u"id=l2 name=bob"_s, u"id=12 name=bob"_s);
        QCOMPARE(change.value_or(QString()), accepted);
    }

    // Ten tokens differ, but the list stops after eight, in text order: v0x to v7x.
    void tokenChangesPairTheFirstEight()
    {
        QStringList wrong, right;
        for (int index = 0; index < 10; ++index) {
            wrong.append(u"v%1x"_s.arg(index));
            right.append(u"v%1y"_s.arg(index));
        }
        const QStringList changes = OCRAIFix::tokenChanges(wrong.join(u' ') + u" same"_s, right.join(u' ') + u" same"_s);
        QCOMPARE(changes.size(), 8);
        QCOMPARE(changes.first(), u"v0x → v0y"_s);
        QCOMPARE(changes.last(), u"v7x → v7y"_s);
        // The model's entry matches neither text, so resultFromAnswer falls back to the same token
        // pairs, with the same limit.
        const auto result = OCRAIFix::resultFromAnswer(wrong.join(u' '), right.join(u' '), {u"zz → yy"_s}, false, false);
        QCOMPARE(result->changes, changes);
    }

    // Colons and commas are trimmed from a token's ends, and a token made of nothing else, such as
    // ",,", disappears. Characters inside stay, so the mail address remains whole.
    void valueTokensTrimSeparators()
    {
        QCOMPARE(OCRAIFix::valueTokens(u"a: 1, b:: ,, x@y.com"_s), (QStringList{u"a"_s, u"1"_s, u"b"_s, u"x@y.com"_s}));
    }

    // When the reference is a table, a non-empty candidate is written back as one with outer pipes
    // and a "---" separator. The rows settle which header is used and whether the candidate's
    // first line is a header or data.
    void keepMarkdownTable_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("table");
        const QString original = u"| id | name |\n| --- | --- |\n| 1 | bob |"_s;
        QTest::newRow("header repeated without pipes")
            << original << u"id | name\n1 | bob"_s << u"| id | name |\n| --- | --- |\n| 1 | bob |"_s;
        // One header cell cannot stand for the reference's two columns, so the reference header
        // replaces it. In the next row the counts match, and the candidate's own header stays with
        // its new spelling.
        QTest::newRow("own separator, other header count")
            << original << u"| id |\n| --- |\n| 1 | bob |"_s << u"| id | name |\n| --- | --- |\n| 1 | bob |"_s;
        QTest::newRow("own separator, same count")
            << original << u"| ID | Name |\n|---|---|\n| 1 | bob |"_s << u"| ID | Name |\n| --- | --- |\n| 1 | bob |"_s;
        // Without a separator the first line counts as a header only if it repeats the reference's
        // cells; "1 | bob" does not, so it is kept as data below the reference header.
        QTest::newRow("first line stays a row") << original << u"1 | bob\n2 | amy"_s
                                                << u"| id | name |\n| --- | --- |\n| 1 | bob |\n| 2 | amy |"_s;
        // Without pipes the line is a single cell, "ID NAME", which does not match the two header
        // cells and so stays as a row. With a pipe, as in the next case, it matches regardless of
        // case and is removed.
        QTest::newRow("no pipes") << original << u"ID NAME\n1 bob"_s
                                  << u"| id | name |\n| --- | --- |\n| ID NAME |\n| 1 bob |"_s;
        QTest::newRow("header line removed case-blind") << original << u"ID | NAME\n1 bob"_s
                                                        << u"| id | name |\n| --- | --- |\n| 1 bob |"_s;
        QTest::newRow("not a table") << u"id name\n1 bob"_s << u"x | y"_s << u"x | y"_s;
        // An empty answer stays empty instead of turning into a table with just a header.
        QTest::newRow("empty answer") << original << QString() << QString();
    }
    void keepMarkdownTable()
    {
        QFETCH(QString, reference);
        QFETCH(QString, candidate);
        QFETCH(QString, table);
        QCOMPARE(OCRAIFix::keepMarkdownTable(reference, candidate), table);
    }

    // The outer pipes delimit and add no cells, but two pipes side by side enclose an empty one;
    // dropping it would shift later values into the wrong column. A separator row may carry
    // alignment colons but needs dashes, so blank cells do not make one.
    void tableCellsKeepEmptyCells()
    {
        QCOMPARE(OCRAIFix::tableCells(u"| a || b |"), (QStringList{u"a"_s, QString(), u"b"_s}));
        QCOMPARE(OCRAIFix::tableCells(u"|"), (QStringList{QString()}));
        QVERIFY(OCRAIFix::isTableSeparatorRow(u"| :--- | ---: |"));
        QVERIFY(!OCRAIFix::isTableSeparatorRow(u"| | |"));
    }

    // True needs an original that parses and a fixed text that does not. An original that is
    // already invalid, or empty, has nothing to break, whereas a valid one replaced by blanks
    // counts as broken.
    void breaksValidInput_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<bool>("breaks");
        QTest::newRow("valid to invalid") << u"{\"a\": 1}"_s << u"{\"a\": 1"_s << true;
        QTest::newRow("valid to valid") << u"{\"a\": 1}"_s << u"{\"a\": 2}"_s << false;
        QTest::newRow("invalid to anything") << u"{\"a\": 1"_s << u"{\"a\": "_s << false;
        QTest::newRow("empty original") << QString() << u"{"_s << false;
        QTest::newRow("valid to empty") << u"{\"a\": 1}"_s << u"  "_s << true;
    }
    void breaksValidInput()
    {
        QFETCH(QString, original);
        QFETCH(QString, fixed);
        QFETCH(bool, breaks);
        QCOMPARE(OCRAIFix::breaksValidInput(original, fixed), breaks);
    }
};

QTEST_GUILESS_MAIN(TestOCRAIFixChecks)
#include "tst_OCRAIFixChecks.moc"
