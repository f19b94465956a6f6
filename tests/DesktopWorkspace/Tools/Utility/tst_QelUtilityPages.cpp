#include "DesktopWorkspace/Kit/QelColors.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include <QTest>
#include <QTimeZone>

using namespace DesktopWorkspace;

namespace {

const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());

// "label=value [tag]" per row.
QStringList described(const QelUtilityContent &page)
{
    QStringList out;
    for (const QelOutputRow &row : page.rows)
        out.append(row.label + u'=' + row.value + (row.tag ? QStringLiteral(" [") + row.tag->text + u']' : QString()));
    return out;
}

} // namespace

// The environment-variables and colour pages, as values.
class TestQelUtilityPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void envTable_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("mask");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("meta");
        QTest::addRow("empty") << "" << true << QStringList{} << u"0 vars · 0 secrets"_qs;
        QTest::addRow("forms of a line")
            << "# note\nexport FOO=1\nexport\tBAR.x-y = two # comment\nQ=\"a\\nb \\\"c\\\"\"\nS='a\\nb'\n"
               "H=a#b\nD=\"x\" # c\n\r\nE=\n9X=1\nFOO"
            << true
            << QStringList{"FOO=1", "BAR.x-y=two", "Q=a\nb \"c\"", "S=a\\nb", "H=a#b", "D=\"x\"",
                           "E=(empty) [empty]", "Line 10=9X=1 [invalid]", "Line 11=FOO [invalid]"}
            << u"7 vars · 0 secrets · 2 invalid"_qs;
        QTest::addRow("masks")
            << "API_KEY=abcdefghijklmnopqrst\nDB_PASSWORD=0123456789\nmy_api_key=abcd\nMONKEY=banana\nTOKEN="
            << true
            << QStringList{u"API_KEY=••••••••••••qrst [secret]"_qs, u"DB_PASSWORD=••••••6789 [secret]"_qs,
                           u"my_api_key=•••• [secret]"_qs, "MONKEY=banana", "TOKEN=(empty) [empty]"}
            << u"5 vars · 4 secrets"_qs;
        QTest::addRow("unmasked") << "API_KEY=abcd\nA=1\nA=2" << false
                                  << QStringList{"API_KEY=abcd [secret]", "A=1 [duplicate]", "A=2 [duplicate]"}
                                  << u"2 vars · 1 secrets · 1 duplicated"_qs;
    }

    void envTable()
    {
        QFETCH(QString, input);
        QFETCH(bool, mask);
        QFETCH(QStringList, rows);
        QFETCH(QString, meta);
        QelUtilityModel model;
        model.setEnvMask(mask);
        model.setInput(ToolKind::environment, input);
        const QelUtilityContent page = model.content(ToolKind::environment, now);
        QCOMPARE(described(page), rows);
        QCOMPARE(page.meta, meta);
        QCOMPARE(page.metaColor, meta.contains(QStringLiteral("invalid")) || meta.contains(QStringLiteral("dupl"))
                                     ? DesignSystem::craftelDynamic(0xF08A00, 0xFF9F0A)
                                     : QelUtilityContent::dimColor());
        QCOMPARE(page.inputLabel, QStringLiteral(".env"));
        QVERIFY(!page.single);
        // Copies keep the value unmasked.
        for (const QelOutputRow &row : page.rows)
            if (row.tag && row.tag->text == u"secret")
                QVERIFY(row.raw && !row.raw->contains(u'\u2022'));
    }

    void envForms_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addRow("JSON") << 1 << "JSON" << u"{\n  \"A\": \"it's\",\n  \"SECRET\": \"••••\"\n}"_qs;
        QTest::addRow("Shell") << 2 << "Shell" << u"export A='it'\\''s'\nexport SECRET='••••'"_qs;
        QTest::addRow("Docker") << 3 << "Docker" << u"-e A='it'\\''s' \\\n-e SECRET='••••'"_qs;
        QTest::addRow("K8s") << 4 << "K8s YAML"
                             << u"env:\n  - name: A\n    value: \"it's\"\n  - name: SECRET\n    value: \"••••\""_qs;
    }

    void envForms()
    {
        QFETCH(int, format);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QelUtilityModel model;
        model.setInput(ToolKind::environment, QStringLiteral("A=first\nSECRET=s3\nA=it's\nbad line"));
        model.setEnvFormat(format);
        QelUtilityContent page = model.content(ToolKind::environment, now);
        QVERIFY(page.single);
        QCOMPARE(page.rows.size(), 1);
        QCOMPARE(page.rows[0].label, label);
        QCOMPARE(page.rows[0].value, text);
        QCOMPARE(page.meta, u"2 vars · 1 secrets · 1 duplicated · 1 invalid"_qs);
        model.setEnvFormat(0);
        page = model.content(ToolKind::environment, now);
        QVERIFY(!page.single);
        QCOMPARE(page.rows.size(), 4);
    }

    void envMaskToggle()
    {
        QelUtilityModel model;
        const QelUtilityContent page = model.content(ToolKind::environment, now);
        const auto &toggle = std::get<QelControl::Toggle>(page.controls[1].value);
        QCOMPARE(toggle.label, QStringLiteral("Mask secrets"));
        QVERIFY(toggle.isOn);
        toggle.toggle();
        QVERIFY(!model.envMask());
    }

    void color_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QStringList>("preview");
        QTest::addRow("#2F6FEB") << " #2F6FEB\n"
                                 << QStringList{"HEX=#2F6FEB",
                                                "RGB=rgb(47 111 235)",
                                                "HSL=hsl(220 82% 55%)",
                                                "HSV=hsv(220 80% 92%)",
                                                "OKLCH=oklch(0.573 0.199 261.8)",
                                                "CMYK=cmyk(80% 53% 0% 8%)",
                                                "On white=4.57 : 1 [AA]",
                                                "On black=4.59 : 1 [AA]"}
                                 << "Luminance 0.180" << QStringList{"4.6", "4.6"};
        QTest::addRow("half alpha") << "#FF000080"
                                    << QStringList{"HEX=#FF000080",
                                                   "RGB=rgb(255 0 0 / 0.5)",
                                                   "HSL=hsl(0 100% 50% / 0.5)",
                                                   "HSV=hsv(0 100% 100%)",
                                                   "OKLCH=oklch(0.628 0.258 29.2)",
                                                   "CMYK=cmyk(0% 100% 100% 0%)",
                                                   "On white=4.00 : 1 [AA large]",
                                                   "On black=5.25 : 1 [AA]"}
                                    << "Luminance 0.213" << QStringList{"4.0", "5.3"};
        QTest::addRow("black") << "black"
                               << QStringList{"HEX=#000000", "RGB=rgb(0 0 0)", "HSL=hsl(0 0% 0%)", "HSV=hsv(0 0% 0%)",
                                              "OKLCH=oklch(0.000 0.000 0.0)", "CMYK=cmyk(0% 0% 0% 100%)",
                                              "On white=21.00 : 1 [AAA]", "On black=1.00 : 1 [Fail]"}
                               << "Luminance 0.000" << QStringList{"21.0", "1.0"};
        QTest::addRow("grey") << "rgb(128 128 128)"
                              << QStringList{"HEX=#808080", "RGB=rgb(128 128 128)", "HSL=hsl(0 0% 50%)",
                                             "HSV=hsv(0 0% 50%)", "OKLCH=oklch(0.600 0.000 89.9)",
                                             "CMYK=cmyk(0% 0% 0% 50%)", "On white=3.95 : 1 [AA large]",
                                             "On black=5.32 : 1 [AA]"}
                              << "Luminance 0.216" << QStringList{"3.9", "5.3"};
    }

    void color()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, rows);
        QFETCH(QString, meta);
        QFETCH(QStringList, preview);
        QelUtilityModel model;
        model.setInput(ToolKind::color, input);
        const QelUtilityContent page = model.content(ToolKind::color, now);
        QCOMPARE(described(page), rows);
        QCOMPARE(page.meta, meta);
        QVERIFY(page.preview);
        QCOMPARE((QStringList{page.preview->onWhite, page.preview->onBlack}), preview);
        QCOMPARE(page.rows[0].swatch, page.preview->fill);
    }

    void colorFailures()
    {
        QelUtilityModel model;
        model.setInput(ToolKind::color, QStringLiteral("nonsense"));
        QelUtilityContent page = model.content(ToolKind::color, now);
        QVERIFY(page.rows.isEmpty());
        QCOMPARE(page.meta, QStringLiteral("Not a CSS color"));
        QCOMPARE(page.metaColor, toneColor(QelTone::Red));
        model.setInput(ToolKind::color, QStringLiteral("  "));
        page = model.content(ToolKind::color, now);
        QVERIFY(page.meta.isEmpty());
        QCOMPARE(page.emptyMessage, QStringLiteral("Paste something on the left"));
        model.setInput(ToolKind::color, QStringLiteral("blue"));
        QCOMPARE(model.content(ToolKind::color, now).rows[0].value, QStringLiteral("#0000FF"));
    }
};

QTEST_MAIN(TestQelUtilityPages)
#include "tst_QelUtilityPages.moc"
