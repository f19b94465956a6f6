/*
 * Checks escaping and unescaping for six kinds of text, the guess at which kind a text uses, and
 * the errors for malformed input. Unescaping gives either the text with a count of decoded
 * escapes, or an error with a message and, where known, a column and a line. Tables pin the exact
 * output of each direction, and the round trip runs each sample through all kinds, since a reader
 * must accept what its writer produces.
 */
#include "Engines/Encoding/QelEscape.h"

#include <QTest>

using namespace DesktopWorkspace;
namespace E = DesktopWorkspace::QelEscape;

// Needed for the kind and the optional column to travel through the test tables.
Q_DECLARE_METATYPE(E::Kind)
Q_DECLARE_METATYPE(std::optional<int>)

class TestQelEscape : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows for empty text show which kinds write a complete literal: JSON, JavaScript and
    // shell output brings its own quotes, while HTML, URL and Unicode output is a bare fragment.
    void escapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<E::Kind>("kind");
        QTest::addColumn<QString>("expected");
        QTest::addRow("empty html") << QString() << E::Kind::html << QString();
        QTest::addRow("empty json") << QString() << E::Kind::json << u"\"\""_qs;
        QTest::addRow("empty js") << QString() << E::Kind::javaScript << u"''"_qs;
        QTest::addRow("empty url") << QString() << E::Kind::url << QString();
        QTest::addRow("empty unicode") << QString() << E::Kind::unicode << QString();
        QTest::addRow("empty shell") << QString() << E::Kind::shell << u"''"_qs;
        // Both kinds of quote are replaced, so the result also fits inside an attribute value.
        // Letters outside ASCII stay as they are.
        QTest::addRow("html") << u"<a href=\"x\">Tom & 'Jo' \u00e9</a>"_qs << E::Kind::html
                              << u"&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jo&#39; \u00e9&lt;/a&gt;"_qs;
        QTest::addRow("json") << u"a\"\\/\b\f\n\r\t\u0001\u007f\u00e9"_qs << E::Kind::json
                              << u"\"a\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\u007f\u00e9\""_qs;
        // The literal is wrapped in single quotes, so double quotes stay plain. U+2028 and U+2029
        // are escaped because JavaScript treats them as line ends.
        QTest::addRow("javaScript") << u"it's \"x\"\\\t\n\r\u0001\u007f\u2028\u2029\u00e9"_qs << E::Kind::javaScript
                                    << u"'it\\'s \"x\"\\\\\\t\\n\\r\\x01\\x7F\\u2028\\u2029\u00e9'"_qs;
        // A space becomes %20, never a plus, and a real plus becomes %2B, because unescaping reads
        // a plus as a space. Letters outside ASCII are escaped byte by byte as UTF-8.
        QTest::addRow("url") << u"a b'()*~!._-\u00e9+%"_qs << E::Kind::url << u"a%20b'()*~!._-%C3%A9%2B%25"_qs;
        // Characters beyond U+FFFF don't fit four hex digits, so the emoji is written as its two
        // surrogates.
        QTest::addRow("unicode") << u"a<>&\"'\\\n\u007f\U0001F600"_qs << E::Kind::unicode
                                 << u"a\\u003C\\u003E\\u0026\\u0022\\u0027\\u005C\\u000A\\u007F\\uD83D\\uDE00"_qs;
        // A combining mark joins the character before it. After an escape that would be the letter
        // n of \\n, so the mark is escaped too; after a plain a it can stay.
        QTest::addRow("javaScript mark after an escape") << u"\n\u0301a\u0301"_qs << E::Kind::javaScript
                                                         << u"'\\n\\u0301a\u0301'"_qs;
        // Nothing can be escaped inside single quotes in a shell. The quote is closed, an escaped
        // apostrophe is added, and the quote is opened again.
        QTest::addRow("shell") << u"it's"_qs << E::Kind::shell << u"'it'\\''s'"_qs;
    }
    void escapes()
    {
        QFETCH(QString, text);
        QFETCH(E::Kind, kind);
        QFETCH(QString, expected);
        QCOMPARE(E::escape(text, kind), expected);
    }

    // Every kind gives back what it escaped, the JavaScript "\xHH" form included.
    void roundTrips_data()
    {
        QTest::addColumn<QString>("text");
        // The NUL inside the text must survive. The literal suffix takes the length from the
        // array, so the string doesn't end there.
        QTest::addRow("control characters") << u"a\u0000\u0001\b\u001f\tz"_qs;
        QTest::addRow("DEL") << u"x\u007fy"_qs;
        QTest::addRow("line separators") << u"one\u2028two\u2029"_qs;
        QTest::addRow("emoji") << u"\U0001F469\u200D\U0001F4BB ok"_qs;
        QTest::addRow("apostrophes") << u"it's 'quoted' ''"_qs;
        // The %41 is plain text here. It must come back as three characters, not as A, which works
        // because the percent sign is escaped itself.
        QTest::addRow("percent and plus") << u"50% + 1 = %41"_qs;
        QTest::addRow("CRLF") << u"line\r\nnext\r\n"_qs;
        // The text already looks escaped, so each kind has to escape its own marker as well, or
        // unescaping would decode one level too many.
        QTest::addRow("backslashes and entities") << u"\\n &amp; &lt; \\x41 \\u0041"_qs;
        QTest::addRow("empty") << QString();
        // The bytes D9 9E form a combining mark, which here follows a NUL; the stray bytes after
        // it become replacement characters. The length is passed because of that NUL, and the
        // literal is split so that the hex escape doesn't swallow the letters a.
        QTest::addRow("combining mark after a control character")
            << QString::fromUtf8("'i\x0f\0\xd9\x9e\x9e\x9e\x9e\x9e\x98" "aaaa", 15);
    }
    void roundTripsOfPrependedSigns()
    {
        // U+06DD joins the character after it, which in the output would be the backslash of the
        // next escape. It is therefore escaped too, although it isn't a control character.
        const QString text = u"\u06dd\u001ca"_qs;
        QCOMPARE(E::escape(text, E::Kind::javaScript), u"'\\u06DD\\x1Ca'"_qs);
        QCOMPARE(E::unescape(E::escape(text, E::Kind::javaScript), E::Kind::javaScript)->text, text);
    }
    void roundTrips()
    {
        QFETCH(QString, text);
        // One row covers all kinds, so the messages carry the title of the kind; the row name
        // alone wouldn't tell which one failed.
        for (const E::Kind kind : E::allKinds) {
            const QString escaped = E::escape(text, kind);
            const auto back = E::unescape(escaped, kind);
            QVERIFY2(back.has_value(), qPrintable(E::title(kind) + u": "_qs + back.error().message));
            QVERIFY2(back->text == text, qPrintable(E::title(kind)));
        }
    }

    void detects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<E::Kind>("kind");
        QTest::addRow("empty") << QString() << E::Kind::url;
        QTest::addRow("percent escape") << u"a%20b"_qs << E::Kind::url;
        // A percent sign alone is enough for URL as long as there is no backslash; the next row
        // has one and goes to JavaScript.
        QTest::addRow("percent without backslash") << u"100%"_qs << E::Kind::url;
        QTest::addRow("percent with backslash") << u"100% \\n"_qs << E::Kind::javaScript;
        QTest::addRow("named entity") << u"Tom &amp; Jo"_qs << E::Kind::html;
        QTest::addRow("numeric entity") << u"&#x41;"_qs << E::Kind::html;
        // White space around the literal is ignored when the quotes at both ends are looked for.
        QTest::addRow("json literal") << u"  \"a\\nb\"  "_qs << E::Kind::json;
        // One character can't be both the opening and the closing quote, so this is no literal and
        // falls back to URL.
        QTest::addRow("lone quote") << u"\""_qs << E::Kind::url;
        QTest::addRow("shell join") << u"'it'\\''s'"_qs << E::Kind::shell;
        // Both shell and JavaScript use single quotes. A backslash escape inside decides for
        // JavaScript, while plain content, as in the next row, is taken as shell.
        QTest::addRow("js literal") << u"'a\\nb'"_qs << E::Kind::javaScript;
        QTest::addRow("plain single quotes") << u"'ab'"_qs << E::Kind::shell;
        QTest::addRow("unicode escape") << u"caf\\u00e9"_qs << E::Kind::unicode;
        QTest::addRow("backslash x") << u"a\\x41"_qs << E::Kind::javaScript;
        QTest::addRow("nothing") << u"hello"_qs << E::Kind::url;
    }
    void detects()
    {
        QFETCH(QString, text);
        QFETCH(E::Kind, kind);
        QCOMPARE(E::detect(text), kind);
    }

    void unescapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<E::Kind>("kind");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        QTest::addRow("empty") << QString() << E::Kind::url << QString() << 0;
        // The plus turns into a space but isn't counted, as it is no escape sequence; %2B is the
        // one that counts.
        QTest::addRow("url plus and escaped plus") << u"a+b%2B"_qs << E::Kind::url << u"a b+"_qs << 1;
        // The count is of decoded characters here: C3 A9 together make one, and 41 and 42 make one
        // each.
        QTest::addRow("url multi-byte counts once") << u"%C3%A9%41%42"_qs << E::Kind::url << u"\u00e9AB"_qs << 3;
        QTest::addRow("url without escapes") << u"a+b"_qs << E::Kind::url << u"a b"_qs << 0;
        // A lone surrogate is no character, so its reference becomes U+FFFD, and it still counts
        // as decoded.
        QTest::addRow("html named, numeric and a surrogate") << u"&lt;&copy;&#xD800;"_qs << E::Kind::html
                                                             << u"<\u00a9\ufffd"_qs << 3;
        // Without its semicolon &amp is still decoded, but &hellip is not. Both that and the
        // unknown name are left in the text unchanged.
        QTest::addRow("html unknown name not counted") << u"&hellip &nosuch; &amp"_qs << E::Kind::html
                                                       << u"&hellip &nosuch; &"_qs << 1;
        QTest::addRow("json") << u"\"a\\n\\u00e9\""_qs << E::Kind::json << u"a\n\u00e9"_qs << 2;
        QTest::addRow("json without quotes") << u"a\\tb"_qs << E::Kind::json << u"a\tb"_qs << 1;
        QTest::addRow("javaScript hex") << u"'\\x41\\x7F'"_qs << E::Kind::javaScript << u"A\u007f"_qs << 2;
        // The count is per escape, so a surrogate pair counts as two though it yields one
        // character.
        QTest::addRow("unicode pair") << u"\\uD83D\\uDE00"_qs << E::Kind::unicode << u"\U0001F600"_qs << 2;
        // The words are joined by single spaces and the outer blanks disappear. Inside double
        // quotes \\x keeps its backslash, because a shell doesn't treat it as an escape there. The
        // three counted are the two escaped quotes and the escaped space.
        QTest::addRow("shell words") << u"  echo 'a b' \"c \\\"d\\\" \\x\" e\\ f  "_qs << E::Kind::shell
                                     << u"echo a b c \"d\" \\x e f"_qs << 3;
        // A backslash with nothing after it is dropped and not counted, and the text is still
        // accepted.
        QTest::addRow("shell final backslash") << u"a\\"_qs << E::Kind::shell << u"a"_qs << 0;
    }
    void unescapes()
    {
        QFETCH(QString, text);
        QFETCH(E::Kind, kind);
        QFETCH(QString, expected);
        QFETCH(int, count);
        const auto result = E::unescape(text, kind);
        QVERIFY2(result.has_value(), qPrintable(result.error().message));
        QCOMPARE(result->text, expected);
        QCOMPARE(result->count, count);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<E::Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<int>>("column");
        const std::optional<int> none;
        // The column counts characters, not UTF-8 bytes: the accented letter is 1, the space 2 and
        // the percent sign 3. Counting bytes would give 4.
        QTest::addRow("url short escape") << u"\u00e9 %4"_qs << E::Kind::url
                                          << u"\u201c%4\u201d is not a valid escape. Use two hex digits after %."_qs
                                          << std::optional(3);
        QTest::addRow("url not hex") << u"%zz"_qs << E::Kind::url
                                     << u"\u201c%zz\u201d is not a valid escape. Use two hex digits after %."_qs
                                     << std::optional(1);
        // The escape itself is well formed, but C3 needs a second byte. The error concerns the
        // decoded bytes, so no column is given.
        QTest::addRow("url bad UTF-8") << u"%C3"_qs << E::Kind::url << u"The escapes don\u2019t form valid UTF-8 text."_qs << none;
        QTest::addRow("single quote") << u"echo 'a"_qs << E::Kind::shell << u"A single quote isn\u2019t closed."_qs << none;
        // The last quote is escaped and belongs to the content, so the opening one is never
        // closed.
        QTest::addRow("double quote") << u"\"a\\\""_qs << E::Kind::shell << u"A double quote isn\u2019t closed."_qs << none;
        QTest::addRow("bad \\u") << u"\\u12"_qs << E::Kind::unicode << u"Bad \\u escape near \u201c\\u12\u201d"_qs << none;
    }
    void failures()
    {
        QFETCH(QString, text);
        QFETCH(E::Kind, kind);
        QFETCH(QString, message);
        QFETCH(std::optional<int>, column);
        const auto result = E::unescape(text, kind);
        QVERIFY(!result.has_value());
        QCOMPARE(result.error().message, message);
        QCOMPARE(result.error().column, column);
    }

    void jsonFailureNamesTheColumn()
    {
        const auto result = E::unescape(u"\"a\\qb\"", E::Kind::json);
        QVERIFY(!result.has_value());
        QVERIFY2(result.error().message.startsWith(u"This isn\u2019t a valid JSON string: "), qPrintable(result.error().message));
        QVERIFY(result.error().message.endsWith(u'.'));
        QVERIFY(result.error().column.has_value());
        // The backslash is in column 3 and the q in column 4. Either is accepted as the place of
        // the error.
        QVERIFY(*result.error().column >= 3 && *result.error().column <= 4);
        QCOMPARE(result.error().line, std::optional(1));
        const auto later = E::unescape(u"\n\n \"a\\q\"", E::Kind::json);
        QCOMPARE(later.error().line, std::optional(3));
    }

    void urlFailureNamesItsLine()
    {
        const auto result = E::unescape(u"a\nb\n%g1", E::Kind::url);
        // The column counts from the start of the whole text, line feeds included: a, line feed,
        // b, line feed, then the percent sign as fifth. The line is given beside it and doesn't
        // restart the column.
        QCOMPARE(result.error().column, std::optional(5));
        QCOMPARE(result.error().line, std::optional(3));
    }

    void kindsAndNames()
    {
        // Raw values are checked before they become a kind: one past the last and a negative one
        // give no value, so a bad number can't turn into an invalid enum.
        QCOMPARE(E::kindFromRaw(6), std::optional<E::Kind>());
        QCOMPARE(E::kindFromRaw(-1), std::optional<E::Kind>());
        QCOMPARE(E::kindFromRaw(2), std::optional(E::Kind::javaScript));
        QStringList titles;
        for (const E::Kind kind : E::allKinds)
            titles << E::title(kind);
        // This fixes the order of allKinds as well as the titles. JavaScript is third, in line
        // with raw value 2 above.
        QCOMPARE(titles, (QStringList{u"HTML"_qs, u"JSON string"_qs, u"JavaScript"_qs, u"URL"_qs, u"Unicode"_qs, u"Shell"_qs}));
        QCOMPARE(E::label(E::Kind::javaScript), u"JavaScript string"_qs);
    }
};

// Runs without a GUI, on a QCoreApplication. The moc output follows because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestQelEscape)
#include "tst_QelEscape.moc"
