/*
 * Checks how one line of YAML is split into toned tokens, and how a whole spec becomes highlight
 * ranges. The token table is compared as "tone:text" strings, so a failed row prints readable
 * lists, while the whole-document checks compare start and length directly. Spaces toned as ink
 * appear as tokens but get no range of their own.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPISpecHighlight.h"

#include "ScreenKit/QelCodeView.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

// "ink:  |dim3:- |key:name" and so on.
QStringList spelled(const QList<QelToken> &tokens)
{
    // A kind outside these four is spelled "?", so an unexpected tone fails the comparison. A
    // colon token toned Dim3 therefore reads "dim3::".
    static const QHash<int, QString> names{{QelTone::Ink, u"ink"_qs}, {QelTone::Dim3, u"dim3"_qs},
                                           {QelTone::Key, u"key"_qs}, {QelTone::String, u"string"_qs}};
    QStringList out;
    for (const QelToken &t : tokens)
        out.append(names.value(t.color.kind, u"?"_qs) + u':' + t.text);
    return out;
}

} // namespace

class tst_QelAPISpecHighlight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void yamlLineTokens_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("tokens");
        // A # after value text does not start a comment here: "Pets # tag" stays one string. It
        // does when it is the first thing on the line or after the key.
        QTest::addRow("worked example") << u"  - name: Pets # tag"_qs
                                        << QStringList{u"ink:  "_qs, u"dim3:- "_qs, u"key:name"_qs, u"dim3::"_qs,
                                                       u"ink: "_qs, u"string:Pets # tag"_qs};
        QTest::addRow("comment") << u"  # note: x"_qs << QStringList{u"ink:  "_qs, u"dim3:# note: x"_qs};
        // A dash is a list marker only with a space after it; alone it is a plain value.
        QTest::addRow("dash only") << u"-"_qs << QStringList{u"string:-"_qs};
        QTest::addRow("dash and space") << u"- "_qs << QStringList{u"dim3:- "_qs};
        // A colon ends a key only before a space, a tab or the end of the line, so "a:b" is one
        // value.
        QTest::addRow("no space after colon") << u"a:b"_qs << QStringList{u"string:a:b"_qs};
        QTest::addRow("colon at end") << u"paths:"_qs << QStringList{u"key:paths"_qs, u"dim3::"_qs};
        QTest::addRow("first colon ends key") << u"a: b: c"_qs
                                              << QStringList{u"key:a"_qs, u"dim3::"_qs, u"ink: "_qs, u"string:b: c"_qs};
        QTest::addRow("tab belongs to value") << u"a:\tb"_qs << QStringList{u"key:a"_qs, u"dim3::"_qs, u"string:\tb"_qs};
        QTest::addRow("comment after key") << u"a: # c"_qs << QStringList{u"key:a"_qs, u"dim3::"_qs, u"ink: "_qs, u"dim3:# c"_qs};
        // Without the check for a flow bracket, the ": " inside would make "[a" a key.
        QTest::addRow("flow") << u"[a: b]"_qs << QStringList{u"string:[a: b]"_qs};
        // An empty key still yields a key token, with no text.
        QTest::addRow("empty key") << u": x"_qs << QStringList{u"key:"_qs, u"dim3::"_qs, u"ink: "_qs, u"string:x"_qs};
    }
    void yamlLineTokens()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, tokens);
        QCOMPARE(spelled(QelAPISpecHighlight::yamlLineTokens(line)), tokens);
    }

    void specHighlights()
    {
        QVERIFY(QelAPISpecHighlight::specHighlights(QString()).isEmpty());
        QVERIFY(QelAPISpecHighlight::specHighlights(u"\n \n"_qs).isEmpty());
        // Blank space before the brace must not hide the JSON, and the ranges still count it: the
        // brace is at position 2.
        const QString json = u" \n{\"a\": 1}"_qs;
        QCOMPARE(QelAPISpecHighlight::specHighlights(json), toneRanges(json, QelCodeLine::Json{}));
        // A JSON array is read as YAML lines: one string value.
        QCOMPARE(QelAPISpecHighlight::specHighlights(u"[1]"_qs),
                 (QList<QelHighlight>{{0, 3, QelTone(QelTone::String), std::nullopt, 1.0}}));
        // Positions in UTF-16 units: the emoji counts twice.
        QCOMPARE(QelAPISpecHighlight::specHighlights(u"\U0001F600: v\r\nb: w"_qs),
                 (QList<QelHighlight>{{0, 2, QelTone(QelTone::Key), std::nullopt, 1.0},
                                      {2, 1, QelTone(QelTone::Dim3), std::nullopt, 1.0},
                                      {4, 2, QelTone(QelTone::String), std::nullopt, 1.0},
                                      {7, 1, QelTone(QelTone::Key), std::nullopt, 1.0},
                                      {8, 1, QelTone(QelTone::Dim3), std::nullopt, 1.0},
                                      {10, 1, QelTone(QelTone::String), std::nullopt, 1.0}}));
        // The limit is inclusive: 200,000 units are still coloured, and a single line of letters
        // is one string value, hence one range. One unit more gives no ranges at all.
        QVERIFY(QelAPISpecHighlight::specHighlights(QString(200'001, u'a')).isEmpty());
        QCOMPARE(QelAPISpecHighlight::specHighlights(QString(200'000, u'a')).size(), 1);
    }
};

// The test class is declared in a .cpp, so the moc output has to be included after it.
QTEST_MAIN(tst_QelAPISpecHighlight)
#include "tst_QelAPISpecHighlight.moc"
