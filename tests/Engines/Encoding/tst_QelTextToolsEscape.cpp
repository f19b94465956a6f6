/*
 * Checks the text escaping engine in both directions: fixed tables pin the exact output of escape
 * and unescape, and a cross product of formats and texts checks that decoding undoes encoding.
 * QTest runs a slot ending in _data first, then calls its partner once per row, and QFETCH reads
 * the columns by name and type. The shared lists feed the label, empty-input and round-trip tests,
 * so a format added there reaches these three but still needs its own rows in the escape and
 * unescape tables.
 */
#include "Engines/Text/QelTextTools.h"

#include <QTest>

using namespace DesktopWorkspace;
using QelTextTools::EscapeFormat;

// Data table cells are held by meta-type, so the enum is declared to that system; the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(EscapeFormat)

namespace {

// The order matters: labels() compares the labels with a fixed list in this same order.
const QList<EscapeFormat> allFormats{EscapeFormat::jsonString, EscapeFormat::htmlEntities,
                                     EscapeFormat::unicodeEscapes, EscapeFormat::javaScript,
                                     EscapeFormat::swift, EscapeFormat::backslashes};

// Texts that every format must carry through escape and unescape unchanged.
const QList<std::pair<const char *, QString>> roundTripTexts{
    {"empty", QString()},
    {"controls", QString(QChar(0)) + u"\u0001\u0008\t\n\u000B\u000C\r\u001F\u007F"_qs},
    {"quotes and slashes", u"\"it's\" `x` / \\ \\\\n"_qs},
    {"markup", u"<a href=\"x?a=1&b=2\">&amp;</a>"_qs},
    {"non-ASCII", u"a b&c=d/é \u2028 \u00A0 😀 e\u0301"_qs},
    {"percent and plus", u"%20 + %"_qs},
    {"CRLF", u"one\r\ntwo\r\n"_qs},
    // A mark after an escaped character must not join the escape's last letter or digit.
    {"marks after escapes", u"\n\u0301 \u0001\u0308 \"\u200D\t\u093F"_qs},
    // A prepended mark joins what follows it: here the backslash of the quote's escape.
    {"prepended mark before an escape", u"\u0602'\"\u0600\n"_qs},
};

} // namespace

class TestQelTextToolsEscape : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels()
    {
        QStringList labels;
        for (const EscapeFormat format : allFormats)
            labels.append(QelTextTools::escapeFormatLabel(format));
        QCOMPARE(labels, (QStringList{"JSON string", "HTML entities", "Unicode \\u", "JavaScript", "Swift",
                                      "Backslashes"}));
    }

    void escape_data()
    {
        QTest::addColumn<EscapeFormat>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString sample = QString(QChar(0)) + u"\t\n\r\"'\\\u0001\u007Fé😀"_qs;
        QTest::addRow("json") << EscapeFormat::jsonString << sample
                              << u"\"\\u0000\\t\\n\\r\\\"'\\\\\\u0001\u007Fé😀\""_qs;
        QTest::addRow("html") << EscapeFormat::htmlEntities << u"<a href=\"x\">&'</a>"_qs
                              << "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;";
        QTest::addRow("unicode") << EscapeFormat::unicodeEscapes << u"a \n~é😀\\"_qs
                                 << "a \\u000A~\\u00E9\\uD83D\\uDE00\\";
        QTest::addRow("javascript") << EscapeFormat::javaScript << sample
                                    << u"\"\\u0000\\t\\n\\r\\\"\\'\\\\\\u0001\u007Fé😀\""_qs;
        QTest::addRow("swift") << EscapeFormat::swift << sample
                               << u"\"\\0\\t\\n\\r\\\"'\\\\\\u{1}\u007Fé😀\""_qs;
        QTest::addRow("backslashes") << EscapeFormat::backslashes << sample
                                     << u"\\u0000\\t\\n\\r\"'\\\\\\u0001\u007Fé😀"_qs;
        // Formats that write a whole literal give two quotes for empty text; the others give
        // nothing.
        QTest::addRow("json empty") << EscapeFormat::jsonString << "" << "\"\"";
        QTest::addRow("html empty") << EscapeFormat::htmlEntities << "" << "";
        QTest::addRow("unicode empty") << EscapeFormat::unicodeEscapes << "" << "";
        QTest::addRow("javascript empty") << EscapeFormat::javaScript << "" << "\"\"";
        QTest::addRow("swift empty") << EscapeFormat::swift << "" << "\"\"";
        QTest::addRow("backslashes empty") << EscapeFormat::backslashes << "" << "";
    }

    void escape()
    {
        QFETCH(EscapeFormat, format);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(QelTextTools::escape(text, format), expected);
    }

    void unescape_data()
    {
        QTest::addColumn<EscapeFormat>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // the decoded text, or the failure message after "!"
        // Text without quotes is accepted as the inside of a literal, blanks around it are
        // trimmed, and hex digits may be lower case.
        QTest::addRow("json bare") << EscapeFormat::jsonString << " a\\n\\u00e9 " << u"a\né"_qs;
        QTest::addRow("json literal") << EscapeFormat::jsonString << "\n\"a\\\"b\"\n" << "a\"b";
        // The position counts from 0 and the column from 1: the stray 1 is the fifth character.
        QTest::addRow("json trailing text") << EscapeFormat::jsonString << "\"a\" 1"
                                            << "!Unexpected non-whitespace character after JSON in JSON at position 4 "
                                               "(line 1 column 5)";
        // The break is at index 1 of the input, but the message says 2: positions in bare text
        // count an opening quote put in front.
        QTest::addRow("json raw line break") << EscapeFormat::jsonString << "a\nb"
                                             << "!Bad control character in string literal in JSON at position 2 "
                                                "(line 1 column 3)";
        // The semicolon is optional. In &#1F; the decimal digits end at the F, giving U+0001 and
        // then "F;" as text. A surrogate or a number past U+10FFFF becomes U+FFFD.
        QTest::addRow("html numeric") << EscapeFormat::htmlEntities << "&#65;&#x41;&#X41;&#1F;&#xD800;&#x110000;"
                                      << u"AAA\u0001F;\uFFFD\uFFFD"_qs;
        QTest::addRow("html named") << EscapeFormat::htmlEntities << "&lt;&gt;&quot;&#39;&apos;&nbsp;&hellip;"
                                    << u"<>\"''\u00A0\u2026"_qs;
        // Decoding is a single pass: the "&" that comes out of &amp; does not start a new entity.
        QTest::addRow("html escaped entity") << EscapeFormat::htmlEntities << "&amp;lt; &amp;amp;" << "&lt; &amp;";
        QTest::addRow("lone backslash") << EscapeFormat::backslashes << "a\\" << "a\\";
        // An unknown escape loses only its backslash. In this format that includes \x and \b, so
        // \b gives the letter b and no backspace.
        QTest::addRow("unknown escapes") << EscapeFormat::backslashes << "\\q\\x41\\/\\b" << "qx41/b";
        QTest::addRow("braced and paired") << EscapeFormat::backslashes << "\\u{1F600}\\uD83D\\uDE00"
                                           << u"😀😀"_qs;
        // A high surrogate is held while plain text and a braced escape pass, then joins the later
        // low one, so the emoji appears where the low half stood.
        QTest::addRow("held surrogate") << EscapeFormat::unicodeEscapes << "\\uD83Dab\\u{41}\\uDE00"
                                        << u"abA😀"_qs;
        // Halves without a partner vanish: a low one with nothing held, a high one followed by a
        // four-digit escape that is no low half, and a high one still held at the end.
        QTest::addRow("dropped surrogates") << EscapeFormat::backslashes << "\\uDE00x\\uD83D\\u0041\\uD83D"
                                            << "xA";
        // A closed brace with a bad, too large, surrogate or empty number is dropped without an
        // error, unlike the short and unclosed forms below.
        QTest::addRow("bad braced") << EscapeFormat::backslashes << "\\u{zz}\\u{110000}\\u{D800}\\u{}." << ".";
        QTest::addRow("short \\u") << EscapeFormat::backslashes << "ab\\u12" << u"!Bad \\u escape near “\\u12”"_qs;
        QTest::addRow("non-hex \\u") << EscapeFormat::swift << "\\u12G4" << u"!Bad \\u escape near “\\u12G4”"_qs;
        QTest::addRow("\\u at the end") << EscapeFormat::javaScript << "x\\u" << u"!Bad \\u escape near “\\u”"_qs;
        // An unclosed brace used to swallow the rest and report success.
        QTest::addRow("unclosed brace") << EscapeFormat::backslashes << "ok \\u{41 and more"
                                        << u"!Bad \\u escape near “\\u{41 and more”"_qs;
        // The message quotes at most 20 characters: this 22-character tail is cut to 19 plus the
        // ellipsis.
        QTest::addRow("unclosed brace, long tail") << EscapeFormat::unicodeEscapes << "\\u{0123456789abcdefXYZ"
                                                   << u"!Bad \\u escape near “\\u{0123456789abcdef…”"_qs;
        QTest::addRow("javascript quotes") << EscapeFormat::javaScript << "'a\\'b'" << "a'b";
        QTest::addRow("javascript mixed quotes") << EscapeFormat::javaScript << "\"a'" << "\"a'";
        // A single quote mark cannot both open and close a literal, so it stays as text.
        QTest::addRow("javascript one quote") << EscapeFormat::javaScript << "\"" << "\"";
        QTest::addRow("javascript \\x") << EscapeFormat::javaScript << "\\x41\\x7f\\xG1\\x4" << u"A\u007FxG1x4"_qs;
        QTest::addRow("swift keeps \\x") << EscapeFormat::swift << "\"\\x41\"" << "x41";
        // The outer blanks keep the quotes from being first and last, so they are not stripped.
        QTest::addRow("swift does not trim") << EscapeFormat::swift << " \"a\" " << " \"a\" ";
    }

    void unescape()
    {
        QFETCH(EscapeFormat, format);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto decoded = QelTextTools::unescape(text, format);
        // Success and failure share one column. This works as long as no row expects decoded text
        // that itself begins with "!".
        QCOMPARE(decoded ? *decoded : u'!' + decoded.error().message, expected);
    }

    void emptyUnescapes()
    {
        // The fallback word keeps a failure from passing as the empty result. JSON is the case to
        // watch, since empty text is not valid JSON.
        for (const EscapeFormat format : allFormats)
            QCOMPARE(QelTextTools::unescape(u"", format).value_or(QStringLiteral("failed")), QString());
    }

    void roundTrip_data()
    {
        QTest::addColumn<EscapeFormat>("format");
        QTest::addColumn<QString>("text");
        // Six formats by nine texts make 54 pairs; one is skipped below, which leaves 53 rows.
        for (const EscapeFormat format : allFormats) {
            for (const auto &[name, text] : roundTripTexts) {
                // \u escaping leaves a backslash as it is, so decoding reads it as an escape.
                if (format == EscapeFormat::unicodeEscapes && text.contains(u'\\'))
                    continue;
                QTest::addRow("%s %s", qPrintable(QelTextTools::escapeFormatLabel(format)), name) << format << text;
            }
        }
    }

    void roundTrip()
    {
        QFETCH(EscapeFormat, format);
        QFETCH(QString, text);
        const auto back = QelTextTools::unescape(QelTextTools::escape(text, format), format);
        // QVERIFY leaves the slot on failure, so the result is not dereferenced when it holds an
        // error.
        QVERIFY(back);
        QCOMPARE(*back, text);
    }

    void utf16Escapes()
    {
        // Every UTF-16 unit is escaped here, even the plain "a" that the Unicode format would
        // leave, so four characters give five entries.
        QCOMPARE(QelTextTools::utf16Escapes(u"a\né😀"),
                 (QStringList{"\\u0061", "\\u000A", "\\u00E9", "\\uD83D", "\\uDE00"}));
    }
};

QTEST_GUILESS_MAIN(TestQelTextToolsEscape)
#include "tst_QelTextToolsEscape.moc"
