/*
 * Checks the decoding of HTML character references against a hand-written table of edge cases and
 * against Python. The table fixes both the decoded text and the number of references replaced. The
 * peer test builds one list of texts, sends it to Python in a single batch and compares the
 * answers by position; it is skipped where python3 with html5lib is not found.
 */
#include "Engines/HTML/QelHTMLCharacterReferences.h"

#include "Support/PythonPeer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// What html5lib, which reads HTML as the standard does, makes of each text in a paragraph's
// text, and what Python's html.unescape makes of it: the two agree but where a reference names
// a control character or a non-character, which the standard keeps and unescape drops.
const QString pythonReadings = uR"py(
import html, html.entities, json, sys
import html5lib
answers = []
for text in json.load(sys.stdin):
    paragraph = html5lib.parseFragment('<p>' + text + '</p>', namespaceHTMLElements=False)[0]
    answers.append({'html5': paragraph.text or '', 'unescape': html.unescape(text)})
print(json.dumps(answers))
)py"_qs;

} // namespace

class TestQelHTMLCharacterReferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The count is of references replaced, not of characters produced: one name may give two
    // characters, and a reference left as written counts as none.
    void decode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        QTest::addRow("names of the issue") << u"&eacute; &copy; &mdash; &hellip; &euro; &uuml; &szlig; &rarr; &trade; &times;"_qs
                                           << u"\u00e9 \u00a9 \u2014 \u2026 \u20ac \u00fc \u00df \u2192 \u2122 \u00d7"_qs << 10;
        QTest::addRow("two characters") << u"&NotEqualTilde;"_qs << u"\u2242\u0338"_qs << 1;
        // The older names end where the match ends, so "&copy2" gives the sign followed by "2",
        // and "&ampx" gives "&x".
        QTest::addRow("HTML 4 name without semicolon") << u"&copy2 &amp;&ampx"_qs << u"\u00a92 &&x"_qs << 3;
        QTest::addRow("newer name needs its semicolon") << u"&hellip &hellip;"_qs << u"&hellip \u2026"_qs << 1;
        // The longest listed name wins: "&notin;" matches whole, while "&notit;" falls back to
        // "not" and leaves "it;" as text.
        QTest::addRow("longest name") << u"&notin; &notit; &noti"_qs << u"\u2209 \u00acit; \u00aci"_qs << 3;
        QTest::addRow("zero") << u"&#0;"_qs << u"\ufffd"_qs << 1;
        // The second number is larger than 32 bits can hold, so this row also covers a value that
        // would wrap round into the valid range.
        QTest::addRow("past U+10FFFF") << u"&#x110000;&#99999999999;"_qs << u"\ufffd\ufffd"_qs << 2;
        QTest::addRow("surrogate") << u"&#xDC00;"_qs << u"\ufffd"_qs << 1;
        // 128 and 0x99 are read as Windows-1252 bytes and become the euro and trade mark signs.
        // 0x81 has no character there and stays U+0081.
        QTest::addRow("Windows-1252 numbers") << u"&#128;&#x99;&#x81;"_qs << u"\u20ac\u2122\u0081"_qs << 3;
        // The first character that is not a digit of the base ends the number: "B" ends decimal
        // 65, and "g" ends hexadecimal 41.
        QTest::addRow("numeric without semicolon") << u"&#65B &#x41g"_qs << u"AB Ag"_qs << 2;
        QTest::addRow("no digits") << u"&#; &#x; &;"_qs << u"&#; &#x; &;"_qs << 0;
        // Both characters lie beyond U+FFFF and take two UTF-16 units each, yet the count is 2.
        QTest::addRow("astral") << u"&#x1F600;&Afr;"_qs << u"\U0001F600\U0001D504"_qs << 2;
        QTest::addRow("case matters") << u"&Eacute;&EACUTE;"_qs << u"\u00c9&EACUTE;"_qs << 1;
    }

    void decode()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, count);
        const QelHTMLCharacterReferences::Decoded decoded = QelHTMLCharacterReferences::decode(text);
        QCOMPARE(decoded.text, expected);
        QCOMPARE(decoded.count, count);
    }

    // Every name of the standard's list, each with and without its semicolon, and numeric
    // references of every range (controls, the Windows-1252 block, surrogates, non-characters,
    // past U+10FFFF), set among letters, digits, semicolons and ampersands by a seeded
    // generator: each text decodes as html5lib reads it, and as html.unescape does where the
    // two agree.
    void decodesAsHTMLReadsIt()
    {
        const std::optional<QString> python = pythonWith({u"html5lib"_qs});
        if (!python)
            QSKIP("python3 with html5lib is not installed");
        QStringList names;
        // Sorting gives the names a fixed order, which the seeded picks below need in order to
        // build the same texts on each run.
        const auto listed = peerOutput(*python, {u"-c"_qs, u"import html.entities, json; print(json.dumps(sorted(html.entities.html5)))"_qs});
        QVERIFY(listed);
        for (const QJsonValue &name : QJsonDocument::fromJson(listed->toUtf8()).array())
            names.append(name.toString());
        // Guards against a short or unparsed list, which would quietly reduce what is tested and
        // leave pick with nothing to choose from.
        QCOMPARE(names.size(), 2231);
        QStringList texts;
        // Each name is tried alone first, so that none depends on being drawn at random.
        for (const QString &name : std::as_const(names))
            texts.append(u'&' + name);
        QRandomGenerator random(5);
        // The list must not be empty, as even index 0 would then be out of range.
        const auto pick = [&](const QStringList &from) { return from[qsizetype(random.bounded(quint32(from.size())))]; };
        const QStringList numbers{u"0"_qs, u"9"_qs, u"65"_qs, u"127"_qs, u"128"_qs, u"129"_qs, u"150"_qs, u"159"_qs,
                                  u"x80"_qs, u"X9F"_qs, u"x8d"_qs, u"xD800"_qs, u"xdfff"_qs, u"xFFFE"_qs, u"xFDD0"_qs,
                                  u"x10FFFF"_qs, u"x110000"_qs, u"1114112"_qs, u"99999999999999999999"_qs, u"x1F600"_qs,
                                  u"xE9"_qs, u"233"_qs, u"13"_qs, u"x1"_qs};
        // These can close a reference, lengthen its number or name, or start another one. None is
        // "<", which the peer would read as markup inside its paragraph.
        const QStringList fillers{u"a"_qs, u"Z"_qs, u"9"_qs, u";"_qs, u"&"_qs, u" "_qs, u"#"_qs, u"x"_qs, u"="_qs};
        for (int i = 0; i < 2000; ++i) {
            QString text;
            // A text has one to four parts, each ending in a filler. A roll of 2 adds the filler
            // alone, so fillers can also follow one another.
            for (int n = 1 + int(random.bounded(4)); n > 0; --n) {
                const quint32 roll = random.bounded(3);
                if (roll == 0)
                    text += u"&#"_qs + pick(numbers) + (random.bounded(2) ? u";"_qs : QString());
                else if (roll == 1)
                    text += u'&' + pick(names);
                text += pick(fillers);
            }
            texts.append(text);
        }
        QJsonArray cases;
        for (const QString &text : std::as_const(texts))
            cases.append(text);
        const QJsonArray answers = pythonAnswers(*python, pythonReadings, cases);
        // Answers are matched to texts by index, so a missing one would shift the pairs or leave
        // texts unchecked.
        QCOMPARE(answers.size(), cases.size());
        for (qsizetype i = 0; i < answers.size(); ++i) {
            const QJsonObject answer = answers[i].toObject();
            const QString ours = QelHTMLCharacterReferences::decode(texts[i]).text;
            QVERIFY2(ours == answer[u"html5"_qs].toString(), qPrintable(texts[i] + u" -> "_qs + ours));
            const QString unescaped = answer[u"unescape"_qs].toString();
            // Equal length is the test for whether the two peers agree. For "&#x1;a" html5lib
            // keeps the control character and gives two characters, while unescape drops it and
            // gives one, so only html5lib's reading is compared.
            if (unescaped.size() == ours.size())
                QCOMPARE(ours, unescaped);
        }
    }
};

QTEST_APPLESS_MAIN(TestQelHTMLCharacterReferences)
#include "tst_QelHTMLCharacterReferences.moc"
