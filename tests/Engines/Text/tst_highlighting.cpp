/*
 * Cuts JSON and code snippets into runs of text with a tone and compares them with lists written
 * out by hand. The data methods fill the rows, and json and code pass each text to its own
 * tokenizer. The lists must match run for run, so the place of each cut and the merging of
 * neighbours matter as well as the tones. A last test joins the runs again and checks that no
 * character was lost, added or moved.
 */
#include "Engines/Text/QelHighlighting.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

using Tokens = QList<QelToken>;

QelToken t(const char *text, QelTone tone)
{
    return QelToken{QString::fromUtf8(text), tone};
}

// Drops the tones and keeps the order of the runs, so the result equals the input only if the runs
// cover it without gap or overlap.
QString joined(const Tokens &tokens)
{
    QString out;
    for (const QelToken &token : tokens)
        out += token.text;
    return out;
}

} // namespace

class TestHighlighting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void json_data();
    void json();
    void code_data();
    void code();
    void runsGiveTheTextBack();
};

void TestHighlighting::json_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Tokens>("tokens");
    using T = QelTone;
    QTest::addRow("empty") << "" << Tokens{};
    QTest::addRow("member line") << "  \"id\": 7,"
        << Tokens{t("  ", T::Ink), t("\"id\"", T::Key), t(":", T::Punctuation), t(" ", T::Ink),
                  t("7", T::Number), t(",", T::Punctuation)};
    QTest::addRow("keyword value") << "\"on\": true"
        << Tokens{t("\"on\"", T::Key), t(":", T::Punctuation), t(" ", T::Ink), t("true", T::Keyword)};
    // White space before a colon belongs to the punctuation run, while a space after it is an Ink
    // run of its own, as in the rows above.
    QTest::addRow("space before colon") << "\"a\" :"
        << Tokens{t("\"a\"", T::Key), t(" :", T::Punctuation)};
    // A quoted string is a Key when a colon follows and a String otherwise: "name" against "x".
    // The sign, fraction and exponent of -1.5e3 stay in one Number run.
    QTest::addRow("several members") << "  \"name\": \"x\", \"n\": -1.5e3, \"ok\": true"
        << Tokens{t("  ", T::Ink), t("\"name\"", T::Key), t(":", T::Punctuation), t(" ", T::Ink),
                  t("\"x\"", T::String), t(",", T::Punctuation), t(" ", T::Ink), t("\"n\"", T::Key),
                  t(":", T::Punctuation), t(" ", T::Ink), t("-1.5e3", T::Number), t(",", T::Punctuation),
                  t(" ", T::Ink), t("\"ok\"", T::Key), t(":", T::Punctuation), t(" ", T::Ink),
                  t("true", T::Keyword)};
    // The text is "a \" b" with a real backslash. The escaped quote doesn't close the string, and
    // with no colon after it the whole is a String.
    QTest::addRow("escaped quote") << "\"a \\\" b\"" << Tokens{t("\"a \\\" b\"", T::String)};
    QTest::addRow("whole words only") << "nullable" << Tokens{t("nullable", T::Ink)};
    // Digits are toned even inside a word, whereas a keyword must stand alone: "nullable" in the
    // row above stays Ink although it starts with null.
    QTest::addRow("number inside a word") << "abc123" << Tokens{t("abc", T::Ink), t("123", T::Number)};
    QTest::addRow("string left open") << "[\"a\", \"b \\\" c"
        << Tokens{t("[", T::Punctuation), t("\"a\"", T::String), t(",", T::Punctuation), t(" ", T::Ink),
                  t("\"b \\\" c", T::String)};
    // Neighbouring brackets aren't merged: four characters give four runs of the same tone.
    QTest::addRow("brackets") << "[{}]"
        << Tokens{t("[", T::Punctuation), t("{", T::Punctuation), t("}", T::Punctuation), t("]", T::Punctuation)};
}

void TestHighlighting::json()
{
    QFETCH(QString, text);
    QFETCH(Tokens, tokens);
    QCOMPARE(jsonHighlightTokens(text), tokens);
}

void TestHighlighting::code_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Tokens>("tokens");
    using T = QelTone;
    // Plain text between toned parts is one run with its spaces. Brackets get no tone of their own
    // here, so " fetch(url) " is a single Ink run, unlike in JSON.
    QTest::addRow("fetch line") << "const r = await fetch(url) // send"
        << Tokens{t("const", T::Keyword), t(" r = ", T::Ink), t("await", T::Keyword),
                  t(" fetch(url) ", T::Ink), t("// send", T::Dim3)};
    QTest::addRow("hash comment") << "# fetch the token" << Tokens{t("# fetch the token", T::Dim3)};
    // The first # stands inside quotes and belongs to the string; only the second, outside them,
    // starts a comment.
    QTest::addRow("hash in string") << "x = '#no' # yes"
        << Tokens{t("x = ", T::Ink), t("'#no'", T::String), t(" ", T::Ink), t("# yes", T::Dim3)};
    // Keywords are matched with their case: None is one, none isn't and joins the space before it
    // in an Ink run.
    QTest::addRow("python words") << "None True False none"
        << Tokens{t("None", T::Keyword), t(" ", T::Ink), t("True", T::Keyword), t(" ", T::Ink),
                  t("False", T::Keyword), t(" none", T::Ink)};
    QTest::addRow("not a keyword") << "headersX" << Tokens{t("headersX", T::Ink)};
    // A comment must reach the end of the text. Here a line feed and "c" follow, so nothing is
    // toned and the whole is one Ink run.
    QTest::addRow("comment only at the end") << "a // b\nc"
        << Tokens{t("a // b\nc", T::Ink)};
    // The shown part of a long line can stop inside a string, which then runs to its end.
    QTest::addRow("string left open") << "data=\"{\\\"a\\\": 1, 'x'"
        << Tokens{t("data=", T::Ink), t("\"{\\\"a\\\": 1, 'x'", T::String)};
    // The text ends on a backslash with nothing after it to escape. The open string must still
    // take that character in.
    QTest::addRow("string left open after an escape") << "x = 'ab\\"
        << Tokens{t("x = ", T::Ink), t("'ab\\", T::String)};
}

void TestHighlighting::code()
{
    QFETCH(QString, text);
    QFETCH(Tokens, tokens);
    QCOMPARE(codeHighlightTokens(text), tokens);
}

void TestHighlighting::runsGiveTheTextBack()
{
    // Mixes an accent, an emoji outside the basic plane, an escaped quote, a tab before a colon
    // and a comment that isn't JSON. Both tokenizers must pass on what they don't recognise
    // instead of skipping it.
    const QString text = QString::fromUtf8("{\"é😀\": [1, -2.5e-3, null, \"\\\"x\"], \"k\"\t: false} // tail");
    QCOMPARE(joined(jsonHighlightTokens(text)), text);
    QCOMPARE(joined(codeHighlightTokens(text)), text);
    QVERIFY(QelHighlightPatterns::json());
    QVERIFY(QelHighlightPatterns::snippet());
}

QTEST_GUILESS_MAIN(TestHighlighting)
#include "tst_highlighting.moc"
