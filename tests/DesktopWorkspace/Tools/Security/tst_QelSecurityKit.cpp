#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/Security/QelSecurityText.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace DesktopWorkspace;
using DesignSystem::CraftelColor;
using Kind = DesignSystem::CraftelStatusGlyph::Kind;

namespace {

const QDateTime now(QDate(2024, 3, 5), QTime(14, 7), QTimeZone::utc());

QString absolute(double seconds)
{
    return posixDateFormatter(u"EEE, MMM d, yyyy, h:mm a")
        .format(QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), QTimeZone::utc()));
}

QelJSON payload(const QString &text)
{
    return *QelJSON::parse(text);
}

double nowSeconds()
{
    return double(now.toSecsSinceEpoch());
}

} // namespace

class TestQelSecurityKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        tzset();
    }

    void sectionWithoutDotIsItsTitle()
    {
        QelSecSection plain(u"Checks"_qs);
        QVERIFY(!plain.hasDot());
        QCOMPARE(plain.titleText()->text(), u"Checks"_qs);
        QCOMPARE(plain.minimumHeight(), 26);
        QelSecSection dotted(u"Header"_qs, CraftelColor::accent);
        QVERIFY(dotted.hasDot());
    }

    void headerCardShowsOnlyWhatItIsGiven()
    {
        QelSecHeaderCard bare(std::nullopt, u"018f3a4c-…"_qs);
        QVERIFY(!bare.icon() && !bare.subtitleText() && !bare.badge());
        QCOMPARE(bare.titleText()->font(), DesignSystem::CraftelFont::system(14, QFont::DemiBold));

        QelSecHeaderCard full(u"uuid"_qs, u"id"_qs, u"subtitle"_qs, true, QelSecHeaderCard::Badge{u"UUID v7"_qs, QelBadge::Kind::info});
        QVERIFY(full.icon() && full.subtitleText() && full.badge());
        QCOMPARE(full.titleText()->font(), DesignSystem::CraftelFont::monospaced(13.5, QFont::DemiBold));
        QCOMPARE(full.badge()->text(), u"UUID v7"_qs);
        QCOMPARE(full.badge()->kind(), QelBadge::Kind::info);
    }

    void resultCardSpeaksItsVerdict_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Kind>("glyph");
        QTest::addColumn<QColor>("textColor");
        QTest::addColumn<QColor>("fill");
        QTest::addRow("ok") << true << Kind::ok << QColor(CraftelColor::successText)
                            << CraftelColor::successTint.withOpacity(0.6);
        QTest::addRow("failed") << false << Kind::error << QColor(CraftelColor::dangerText)
                                << CraftelColor::dangerTint.withOpacity(0.6);
    }
    void resultCardSpeaksItsVerdict()
    {
        QFETCH(bool, ok);
        QFETCH(Kind, glyph);
        QFETCH(QColor, textColor);
        QFETCH(QColor, fill);
        QelResultCard card(u"Verified"_qs, ok);
        QCOMPARE(card.height(), 46);
        QCOMPARE(card.findChild<DesignSystem::CraftelStatusGlyph *>()->kind(), glyph);
        QCOMPARE(QColor(card.textItem()->color()), textColor);
        QCOMPARE(card.fill(), fill);
    }

    // A long check is wrapped over lines at the row's width, never cut short.
    void checkRowWrapsItsText()
    {
        const QString text = u"id_token is a JWT: iss https://login.example.com/tenants/3f1c9a2e-payments · aud payments-api. "
                             u"Signature not checked."_qs;
        QelCheckRow row(Kind::info, text);
        row.resize(320, row.heightForWidth(320));
        QCOMPARE(row.textItem()->text(), text);
        QVERIFY(row.textItem()->hasHeightForWidth());
        const int oneLine = QFontMetrics(row.textItem()->font()).height();
        QVERIFY(row.textItem()->heightForWidth(280) >= 2 * oneLine);
        QVERIFY(row.textItem()->heightForWidth(4000) < 2 * oneLine);
    }

    void tintedBorderNeedsATint()
    {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QVERIFY(!paintTintedCardBorder(painter, QRectF(0, 0, 40, 40), std::nullopt));
        painter.end();
        QCOMPARE(image.pixel(20, 0), QColor(Qt::transparent).rgba());
        QPainter tinted(&image);
        QVERIFY(paintTintedCardBorder(tinted, QRectF(0, 0, 40, 40), CraftelColor::danger));
        tinted.end();
        QVERIFY(qAlpha(image.pixel(20, 0)) > 0);
    }

    void annotatedLinesOfAPayload()
    {
        const double exp = nowSeconds() + 600;
        const auto lines = annotatedJSONLines(payload(QStringLiteral(R"({"sub":"ada","exp":%1})").arg(exp, 0, 'f', 0)), now);
        QCOMPARE(lines.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(lines[i].id, i);
        QCOMPARE(lines[0].text, u"{"_qs);
        QCOMPARE(lines[1].text, u"  \"sub\": \"ada\","_qs);
        QVERIFY(!lines[1].note);
        QCOMPARE(lines[2].note, absolute(exp) + u" \u00b7 in 10 min"_qs);
        QVERIFY(!lines[2].tint);
        QCOMPARE(lines[3].text, u"}"_qs);
    }

    void expiryNotes_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("tinted");
        QTest::addRow("29 s ago") << -29.0 << u"now"_qs << true;
        QTest::addRow("30 s ago") << -30.0 << u"1 min ago"_qs << true;
        QTest::addRow("exactly now") << 0.0 << u"now"_qs << false;
    }
    void expiryNotes()
    {
        QFETCH(double, offset);
        QFETCH(QString, relative);
        QFETCH(bool, tinted);
        const double exp = nowSeconds() + offset;
        const auto line = annotatedJSONLine(1, u"  \"exp\": 1,"_qs, payload(QStringLiteral(R"({"exp":%1})").arg(exp, 0, 'f', 0)), now);
        QCOMPARE(line.note, absolute(exp) + u" \u00b7 "_qs + relative);
        QCOMPARE(line.tint.has_value(), tinted);
        if (tinted)
            QCOMPARE(*line.tint, CraftelColor::warningTint);
    }

    // A "nbf" still ahead says how far, tinted as a warning: the token can't be used yet.
    void notBeforeAheadIsAWarning()
    {
        const double nbf = nowSeconds() + 2 * 86400;
        const auto line = annotatedJSONLine(1, u"  \"nbf\": 1,"_qs, payload(QStringLiteral(R"({"nbf":%1})").arg(nbf, 0, 'f', 0)), now);
        QCOMPARE(line.note, absolute(nbf) + u" \u00b7 in 2 days"_qs);
        QCOMPARE(line.tint, std::optional(CraftelColor::warningTint));
    }

    void linesWithoutNotes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("noted");
        const QString past = QString::number(nowSeconds() - 86400, 'f', 0);
        QTest::addRow("exp as a string") << u"  \"exp\": \"soon\""_qs << u"{\"exp\":\"soon\"}"_qs << false;
        QTest::addRow("nested exp") << u"    \"exp\": 1"_qs << QStringLiteral(R"({"a":{"exp":%1}})").arg(past) << false;
        QTest::addRow("iat in the past") << u"  \"iat\": 1"_qs << QStringLiteral(R"({"iat":%1})").arg(past) << true;
        QTest::addRow("nbf") << u"  \"nbf\": 1"_qs << QStringLiteral(R"({"nbf":%1})").arg(past) << true;
        QTest::addRow("auth_time") << u"  \"auth_time\": 1"_qs << QStringLiteral(R"({"auth_time":%1})").arg(past) << true;
        QTest::addRow("not an object") << u"  \"exp\""_qs << u"[1]"_qs << false;
        QTest::addRow("no closing quote") << u"  \"exp"_qs << QStringLiteral(R"({"exp":%1})").arg(past) << false;
        QTest::addRow("huge exp") << u"  \"exp\": 1e300"_qs << u"{\"exp\":1e300}"_qs << true;
    }
    void linesWithoutNotes()
    {
        QFETCH(QString, line);
        QFETCH(QString, json);
        QFETCH(bool, noted);
        const auto annotated = annotatedJSONLine(0, line, payload(json), now);
        QCOMPARE(annotated.note.has_value(), noted);
        if (!line.contains(u"exp"))
            QVERIFY(!annotated.tint); // only an expiry is ever tinted, even long past; a passed nbf isn't
        if (noted && !line.contains(u"exp"))
            QVERIFY(!annotated.note->contains(u'\u00b7'));
    }
};

QTEST_MAIN(TestQelSecurityKit)
#include "tst_QelSecurityKit.moc"
