/*
 * Checks the tones, the colours they resolve to in light and dark, and the chrome colours in
 * current use. Its main rule is that a tone's identity is separate from its look: two tones may
 * draw the same colour and still differ in equality and hash, which tokens inherit. The chrome
 * colours are shared state, so the test that replaces them puts the defaults back.
 */
#include "ScreenKit/QelColors.h"

#include <QSet>
#include <QTest>

using namespace DesktopWorkspace;
using DesignSystem::CraftelAppearanceName;

namespace {
// The mask drops the alpha byte that rgb() sets to 0xFF, so results compare directly with
// six-digit values.
QRgb lightOf(const DesignSystem::CraftelDynamicColor &color)
{
    return color.resolve(CraftelAppearanceName::light).rgb() & 0xFFFFFF;
}
QRgb darkOf(const DesignSystem::CraftelDynamicColor &color)
{
    return color.resolve(CraftelAppearanceName::dark).rgb() & 0xFFFFFF;
}
} // namespace

class TestQelColors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameColourDistinctTones_data();
    void sameColourDistinctTones();
    void customTonesCompareByValue();
    void customToneDrawsItsLow24Bits();
    void palette_data();
    void palette();
    void cachedColourIsOneObject();
    void tokensCompareTextThenTone();
    void chromeCurrentRoundTrips();
};

void TestQelColors::sameColourDistinctTones_data()
{
    QTest::addColumn<QelTone>("a");
    QTest::addColumn<QelTone>("b");
    QTest::addRow("custom 0x0B5CAD and key") << QelTone::custom(0x0B5CAD) << QelTone(QelTone::Key);
    QTest::addRow("dim2 and dim3") << QelTone(QelTone::Dim2) << QelTone(QelTone::Dim3);
    QTest::addRow("key and sigBlue") << QelTone(QelTone::Key) << QelTone(QelTone::SigBlue);
    QTest::addRow("keyword and purple") << QelTone(QelTone::Keyword) << QelTone(QelTone::Purple);
    // Unlike the other pairs, these two do not look alike: ink is 0x1D1D1F in light, custom 0 is
    // pure black. The row makes sure that a zero value is not taken for a named tone.
    QTest::addRow("custom 0 and ink") << QelTone::custom(0) << QelTone(QelTone::Ink);
}

void TestQelColors::sameColourDistinctTones()
{
    QFETCH(QelTone, a);
    QFETCH(QelTone, b);
    // A custom tone is compared in light only, since its partner has another colour in dark.
    // Custom 0 is compared with black, not with its partner.
    if (a.kind == QelTone::Custom) // a custom tone is one colour in both appearances
        QCOMPARE(lightOf(toneColor(a)), a.rgb == 0 ? QRgb(0) : lightOf(toneColor(b)));
    else
        QCOMPARE(toneColor(a), toneColor(b));
    QVERIFY(a != b);
    // The set needs only the inequality to keep both; distinct hashes are a stricter demand on
    // top.
    QVERIFY(qHash(a) != qHash(b));
    QCOMPARE(QSet<QelTone>({a, b}).size(), 2);
}

void TestQelColors::customTonesCompareByValue()
{
    QCOMPARE(QelTone::custom(0x123456), QelTone::custom(0x123456));
    // Equal tones must hash alike under the same seed, here 7, or a lookup in a hashed container
    // would miss them.
    QCOMPARE(qHash(QelTone::custom(0x123456), 7), qHash(QelTone::custom(0x123456), 7));
    QVERIFY(QelTone::custom(0x123456) != QelTone::custom(0x123457));
    // Named tones hash their case index, custom ones 17 and the value: no overlap.
    QVERIFY(qHash(QelTone::custom(16)) != qHash(QelTone(QelTone::SigBlue)));
}

void TestQelColors::customToneDrawsItsLow24Bits()
{
    // The leading 0xFF is more than the 24 bits that are drawn, leaving 0x0B5CAD in both
    // appearances.
    const QelTone tone = QelTone::custom(0xFF0B5CAD);
    QCOMPARE(lightOf(toneColor(tone)), QRgb(0x0B5CAD));
    QCOMPARE(darkOf(toneColor(tone)), QRgb(0x0B5CAD));
    QCOMPARE(toneColor(tone).resolve(CraftelAppearanceName::dark).alphaF(), 1.0f);
    // The top byte is not drawn, but it still tells two custom tones apart.
    QVERIFY(tone != QelTone::custom(0x0B5CAD));
    QVERIFY(qHash(tone) != qHash(QelTone::custom(0x0B5CAD)));
}

void TestQelColors::palette_data()
{
    QTest::addColumn<QelTone>("tone");
    QTest::addColumn<uint>("light");
    QTest::addColumn<uint>("dark");
    QTest::addRow("ink") << QelTone(QelTone::Ink) << 0x1D1D1Fu << 0xF2F2F5u;
    QTest::addRow("string") << QelTone(QelTone::String) << 0x1F7A3Du << 0x5FD38Au;
    QTest::addRow("punctuation") << QelTone(QelTone::Punctuation) << 0x8E8E93u << 0x8E8E96u;
    QTest::addRow("redDeep") << QelTone(QelTone::RedDeep) << 0xD70015u << 0xFB9890u;
    QTest::addRow("rust") << QelTone(QelTone::Rust) << 0xA16100u << 0xEBB25Fu;
    QTest::addRow("pink") << QelTone(QelTone::Pink) << 0xAD3DA4u << 0xFC5FA3u;
    // The light value is the one that the custom tone in the key row above uses, as key and
    // sigBlue share their colour.
    QTest::addRow("sigBlue") << QelTone(QelTone::SigBlue) << 0x0B5CADu << 0x6CB0FFu;
}

void TestQelColors::palette()
{
    QFETCH(QelTone, tone);
    QFETCH(uint, light);
    QFETCH(uint, dark);
    QCOMPARE(lightOf(toneColor(tone)), QRgb(light));
    QCOMPARE(darkOf(toneColor(tone)), QRgb(dark));
}

void TestQelColors::cachedColourIsOneObject()
{
    // Addresses are compared, not values: a repeated lookup must return the stored object instead
    // of building an equal one.
    QCOMPARE(&cachedToneColor(QelTone::Key), &cachedToneColor(QelTone::Key));
    // This reference is held across the lookups below, so the cache must leave the object in
    // place.
    const auto &custom = cachedToneColor(QelTone::custom(0xABCDEF));
    QCOMPARE(&custom, &cachedToneColor(QelTone::custom(0xABCDEF)));
    QCOMPARE(lightOf(custom), QRgb(0xABCDEF));
    QVERIFY(&custom != &cachedToneColor(QelTone::custom(0xABCDEE)));
}

void TestQelColors::tokensCompareTextThenTone()
{
    // Keyword and purple draw the same colour, so these tokens look identical on screen and differ
    // by tone alone.
    const QelToken a{QStringLiteral("true"), QelTone::Keyword};
    const QelToken b{QStringLiteral("true"), QelTone::Purple};
    QVERIFY(a != b);
    QVERIFY(qHash(a) != qHash(b));
    QCOMPARE(a, (QelToken{QStringLiteral("true"), QelTone::Keyword}));
    QCOMPARE(qHash(a, 3), qHash(QelToken{QStringLiteral("true"), QelTone::Keyword}, 3));
}

void TestQelColors::chromeCurrentRoundTrips()
{
    // This relies on nothing having stored other colours earlier in the process.
    QCOMPARE(QelChromeColors::current(), QelChromeColors{});
    QCOMPARE(lightOf(QelChromeColors::currentAccent()), QRgb(0x0A7AFF));
    QCOMPARE(darkOf(QelChromeColors::current().canvas), QRgb(0x1E1E1E));
    QCOMPARE(QelChromeColors::current().accentSoft, QelChromeColors::current().accentTint);
    QelChromeColors changed;
    changed.accent = dynamicColor(0x112233, 0x445566);
    // The accent is read back through its own accessor, which has to follow the stored set.
    QelChromeColors::storeCurrent(changed);
    QCOMPARE(lightOf(QelChromeColors::currentAccent()), QRgb(0x112233));
    QelChromeColors::storeCurrent(QelChromeColors{});
    QCOMPARE(QelChromeColors::current(), QelChromeColors{});
}

QTEST_GUILESS_MAIN(TestQelColors)
#include "tst_qelcolors.moc"
