#include "HostPlatform/Text.h"
#include "HostPlatform/TextPieces.h"

#include <QTest>

using namespace HostPlatform;

// Long texts are converted in pieces on several threads; the result must be the
// one-thread conversion's, also where a cut falls on a surrogate pair or next to an
// unpaired surrogate.
class TestTextPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesTheOneThreadConversions_data();
    void matchesTheOneThreadConversions();
};

void TestTextPieces::matchesTheOneThreadConversions_data()
{
    QTest::addColumn<QString>("unit"); // repeated to a text of several megabytes
    QTest::addRow("ascii") << QStringLiteral("abcdefg");
    QTest::addRow("two and three bytes") << QStringLiteral(u"\u00e9\u20ac\uFEFFx");
    QTest::addRow("surrogate pairs") << QStringLiteral(u"\U0001F600");
    QTest::addRow("pairs at odd offsets") << QStringLiteral(u"a\U0001F600");
    const char16_t unpaired[] = {0xD800, u'a', 0xDC00, 0xDBFF};
    QTest::addRow("unpaired surrogates") << QString(reinterpret_cast<const QChar *>(unpaired), 4);
}

void TestTextPieces::matchesTheOneThreadConversions()
{
    QFETCH(QString, unit);
    for (const qsizetype size : {qsizetype(100), qsizetype(9 * 1024 * 1024 + 1)}) {
        QString text;
        text.reserve(size + unit.size());
        while (text.size() < size)
            text += unit;
        QCOMPARE(TextPieces::utf8Length(text), Text::utf8Length(text));
        QCOMPARE(TextPieces::toUtf8(text), text.toUtf8());
        QCOMPARE(TextPieces::copy(QStringView(text).sliced(1)), text.sliced(1));
    }
}

QTEST_APPLESS_MAIN(TestTextPieces)
#include "tst_textpieces.moc"
