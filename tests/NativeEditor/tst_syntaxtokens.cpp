/*
 * Table-driven checks of how JSON, JWT and shell text is split into coloured runs, and of the
 * colour given to each role. A row holds an input and the expected runs as one string, and
 * describe puts the actual runs into that same form, so a wrong role, order, start or length shows
 * as a text difference. Characters without a run are left out of it, so an empty expectation means
 * nothing was coloured.
 */
#include "NativeEditor/SyntaxColors.h"
#include "NativeEditor/SyntaxTokens.h"

#include <QTest>

using namespace NativeEditor;

namespace {

// The text of every run with its role, in order: "key:\"a\" number:1".
QString describe(QStringView text, const QList<TokenRun>& runs)
{
    // Indexed by the integer value of TokenRole, so the order must follow the enum; a new role
    // needs its name here or the lookup reads past the end.
    static const char* const names[] = {"key", "string", "keyword", "number", "third", "base", "command", "method",
                                        "payload", "quoted"};
    QStringList parts;
    // sliced requires start and length to lie inside text, so pass the same text the runs were
    // made from.
    for (const TokenRun& run : runs)
        parts.append(QString::fromLatin1(names[int(run.role)]) + u':' + text.sliced(run.start, run.length).toString());
    return parts.join(u' ');
}

} // namespace

class SyntaxTokensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void json_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("key before spaced colon") << "{\"a\"   : 1}" << "key:\"a\" number:1";
        QTest::addRow("key before colon on the next line") << "{\"a\"\n\t: true}" << "key:\"a\" keyword:true";
        QTest::addRow("string before comma") << "[\"a\", \"b\"]" << "string:\"a\" string:\"b\"";
        QTest::addRow("string at the end") << "\"a\"" << "string:\"a\"";
        QTest::addRow("escaped quote") << "\"a\\\"b\": null" << "key:\"a\\\"b\" keyword:null";
        QTest::addRow("one number") << "-0.5e+3" << "number:-0.5e+3";
        // A number may not go on after a leading zero, so 0 ends one run and 123 starts the next.
        QTest::addRow("leading zero splits") << "0123" << "number:0 number:123";
        QTest::addRow("word truex") << "truex" << "";
        QTest::addRow("keywords") << "[true,false,null]" << "keyword:true keyword:false keyword:null";
        QTest::addRow("no-break space before colon") << "{\"k\"\u00A0:2}" << "key:\"k\" number:2";
        // A UTF-16 literal is used because the lone surrogate is not a valid character; it is
        // skipped like a space, so "k" stays a key.
        QTest::addRow("lone surrogate before colon") << QStringView(u"{\"k\"\xD800:2}").toString() << "key:\"k\" number:2";
        QTest::addRow("emoji before colon is not space") << QStringView(u"{\"k\"\U0001F600:2}").toString() << "string:\"k\" number:2";
    }
    void json()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(text, SyntaxTokens::json(text, 0, text.size())), expected);
    }

    // The key test looks past the coloured range, into the whole text.
    void jsonKeyLooksBeyondTheRange()
    {
        // The colon sits at index 5, just outside the range 0 to 5, yet it still decides that "a"
        // is a key.
        const QString text = "{\"a\"\n: 1}";
        const QList<TokenRun> runs = SyntaxTokens::json(text, 0, 5);
        QCOMPARE(describe(text, runs), "key:\"a\"");
    }

    void jwt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("four segments") << "aaa.bbb.ccc.ddd" << "key:aaa number:bbb third:ccc";
        // The empty segment yields no run but still counts, so ccc keeps the third role.
        QTest::addRow("empty second segment") << "aaa..ccc" << "key:aaa third:ccc";
        QTest::addRow("one segment") << "abc" << "key:abc";
        QTest::addRow("empty") << "" << "";
        QTest::addRow("trailing dot") << "a.b." << "key:a number:b";
    }
    void jwt()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(text, SyntaxTokens::jwt(text)), expected);
    }

    void shell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("command") << "curl -X POST --data '{}' -H 'Accept: x'"
                                 << "command:curl method:POST base:--data payload:'{}' quoted:'Accept: x'";
        QTest::addRow("not words") << "get Curl curls GETS" << "";
        // Only a single space may stand between --data and its payload; with two, the text is
        // merely quoted.
        QTest::addRow("two spaces after --data") << "--data  'x'" << "base:--data quoted:'x'";
        QTest::addRow("methods") << "GET PUT DELETE PATCH" << "method:GET method:PUT method:DELETE method:PATCH";
    }
    void shell()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(text, SyntaxTokens::shell(text, 0, text.size())), expected);
    }

    // The values are repeated as literals so that changing a colour has to be done in both places.
    void colorsAreFixed()
    {
        QCOMPARE(SyntaxColors::of(TokenRole::key), QColor(0xD6, 0x3A, 0x4A));
        QCOMPARE(SyntaxColors::of(TokenRole::string), QColor(0x2F, 0x56, 0xD6));
        QCOMPARE(SyntaxColors::of(TokenRole::keyword), QColor(0xC9, 0x70, 0x1F));
        QCOMPARE(SyntaxColors::of(TokenRole::number), QColor(0x7A, 0x3F, 0xD0));
        QCOMPARE(SyntaxColors::of(TokenRole::thirdSegment), QColor(0x2F, 0x7F, 0xC8));
        QCOMPARE(SyntaxColors::of(TokenRole::shellBase), QColor(0xE6, 0xE8, 0xF0));
        QCOMPARE(SyntaxColors::of(TokenRole::command), QColor(0x7E, 0xD0, 0xE4));
        QCOMPARE(SyntaxColors::of(TokenRole::method), QColor(0xF2, 0xB7, 0x68));
        QCOMPARE(SyntaxColors::of(TokenRole::payload), QColor(0xCA, 0x9E, 0xEE));
        QCOMPARE(SyntaxColors::of(TokenRole::quoted), QColor(0x92, 0xD3, 0xA1));
    }
};

QTEST_GUILESS_MAIN(SyntaxTokensTest)
#include "tst_syntaxtokens.moc"
