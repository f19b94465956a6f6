/*
 * Checks the pages that QelUtilityModel builds for environment variables, colours, units, number
 * bases, format conversion, timestamps and cron schedules. The usual path is to make a fresh
 * model, push settings and input into it, ask content() for a page at a fixed instant and compare
 * its rows, status text and colour with written-out values. Number bases, number formatting and
 * failed conversions are tested by calling their functions directly, without a page. Table-driven
 * tests take their cases from a matching _data slot. A page is treated as a snapshot, so after a
 * setter or a control has changed the model, the tests ask for a new page before looking at the
 * result.
 */
#include "ScreenKit/QelColors.h"
#include "DesktopWorkspace/Tools/Utility/QelUnitNumbers.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include <QTest>
#include <QTimeZone>

using namespace DesktopWorkspace;

namespace {

// A fixed Sunday noon in UTC, passed to content() in place of the real clock. Expected texts such
// as "in 7 months" and "56 years ago", and the first cron runs, are counted from it, so moving it
// means working them out again.
const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());

// "label=value [tag]" per row.
QStringList described(const QelUtilityContent &page)
{
    // Flattening a page to strings lets one QCOMPARE check order, text and tags together. The raw
    // copy value, the row id and the swatch are left out, so a test that cares about those has to
    // look at the rows itself.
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
    // Qt Test runs a slot named with the suffix _data before the test of the same name and then
    // calls the test once per row. Values must be streamed in the order of the columns, and the
    // column names and types must match the QFETCH lines.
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
            // The environment engine's one reader: D="x" # c is x, as bash sources it, and a
            // dotted or dashed name is none, as bash names a variable.
            << QStringList{"FOO=1", "Q=a\nb \"c\"", "S=a\\nb", "H=a#b", "D=x", "E=(empty) [empty]",
                           "Line 3=export\tBAR.x-y = two # comment [invalid]", "Line 10=9X=1 [invalid]",
                           "Line 11=FOO [invalid]"}
            << u"6 vars · 0 secrets · 3 invalid"_qs;
        // The two longer values keep their last four characters readable, while the four-character
        // abcd is hidden completely. MONKEY contains KEY but is no secret, so a plain substring
        // match on the name would break this row. TOKEN is empty and tagged so, yet it still
        // counts: API_KEY, DB_PASSWORD, my_api_key and TOKEN make the 4 secrets.
        QTest::addRow("masks")
            << "API_KEY=abcdefghijklmnopqrst\nDB_PASSWORD=0123456789\nmy_api_key=abcd\nMONKEY=banana\nTOKEN="
            << true
            << QStringList{u"API_KEY=••••••••••••qrst [secret]"_qs, u"DB_PASSWORD=••••••6789 [secret]"_qs,
                           u"my_api_key=•••• [secret]"_qs, "MONKEY=banana", "TOKEN=(empty) [empty]"}
            << u"5 vars · 4 secrets"_qs;
        // Switching the mask off changes the value shown but not the secret tag. Duplicates count
        // names, not lines: both A rows are tagged, while the status says 2 vars and 1 duplicated.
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
        // A new model for every data row keeps one row's mask and input from reaching the next.
        QelUtilityModel model;
        model.setEnvMask(mask);
        model.setInput(ToolKind::environment, input);
        const QelUtilityContent page = model.content(ToolKind::environment, now);
        QCOMPARE(described(page), rows);
        QCOMPARE(page.meta, meta);
        // The expected colour is derived from the status text: a mention of invalid or duplicated
        // lines calls for the highlighted pair, anything else for the dim colour. A new kind of
        // warning in the status needs its own word here.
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

    // The four rows are different renderings of the one input set in envForms. A appears there
    // twice, and the later value it's wins but stays in the first position, ahead of SECRET. The
    // apostrophe is there to exercise the quoting of each format.
    void envForms_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addRow("JSON") << 1 << "JSON" << u"{\n  \"A\": \"it's\",\n  \"SECRET\": \"••••\"\n}"_qs;
        // A single-quoted shell string can't hold a single quote, so the text closes the quote,
        // adds an escaped one and opens a new quote: it's becomes 'it'\''s'. The secret s3 has two
        // characters but shows four dots, so the mask doesn't give away its length.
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
        // Three good lines and one bad one. The mask is never set here, so the dots expected in
        // the output also prove that a new model starts with masking on.
        model.setInput(ToolKind::environment, QStringLiteral("A=first\nSECRET=s3\nA=it's\nbad line"));
        model.setEnvFormat(format);
        QelUtilityContent page = model.content(ToolKind::environment, now);
        QVERIFY(page.single);
        // A failed QCOMPARE returns from the test function, so this size check also keeps rows[0]
        // below from being read on an empty list.
        QCOMPARE(page.rows.size(), 1);
        QCOMPARE(page.rows[0].label, label);
        QCOMPARE(page.rows[0].value, text);
        // The counts describe the input and not the chosen format: A and SECRET are the 2 vars,
        // SECRET the secret, A the duplicated name and the last line the invalid one.
        QCOMPARE(page.meta, u"2 vars · 1 secrets · 1 duplicated · 1 invalid"_qs);
        // Format 0 goes back to a row per input line. Both A lines return, so there are 4 rows
        // where the other formats held one row for the whole text.
        model.setEnvFormat(0);
        page = model.content(ToolKind::environment, now);
        QVERIFY(!page.single);
        QCOMPARE(page.rows.size(), 4);
    }

    void envMaskToggle()
    {
        // No input is needed, because the page offers its controls even when it has nothing to
        // show.
        QelUtilityModel model;
        const QelUtilityContent page = model.content(ToolKind::environment, now);
        // The controls are found by position, so putting another one ahead of the mask toggle
        // breaks this test: std::get throws when the variant holds a different kind of control.
        // The reference points into page, which must outlive it.
        const auto &toggle = std::get<QelControl::Toggle>(page.controls[1].value);
        QCOMPARE(toggle.label, QStringLiteral("Mask secrets"));
        QVERIFY(toggle.isOn);
        // The callback acts on the model and not on the page, which is const and was made earlier.
        // That is why the model is asked for the new state.
        toggle.toggle();
        QVERIFY(!model.envMask());
    }

    void color_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QStringList>("preview");
        // The space and line break around the input must be ignored. With luminance L, contrast on
        // white is 1.05 / (L + 0.05) and on black (L + 0.05) / 0.05; L = 0.1797 gives 4.57 and
        // 4.59. For CMYK, the largest channel 235 leaves 8% black, and cyan is 1 - 47/235 = 80%.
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
        // Alpha 0x80 is 128/255, shown as 0.5, and appears in the HEX, RGB and HSL rows but not in
        // the others. Contrast ignores it and is worked out for opaque red: 1.05 / 0.2626 is just
        // under 4, which passes AA for large text only.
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
        // Black has no largest channel to divide by, so saturation, hue and the three CMYK inks
        // must come out as 0 and not as a failed division. Its contrast on white is the maximum,
        // 1.05 / 0.05 = 21.
        QTest::addRow("black") << "black"
                               << QStringList{"HEX=#000000", "RGB=rgb(0 0 0)", "HSL=hsl(0 0% 0%)", "HSV=hsv(0 0% 0%)",
                                              "OKLCH=oklch(0.000 0.000 0.0)", "CMYK=cmyk(0% 0% 0% 100%)",
                                              "On white=21.00 : 1 [AAA]", "On black=1.00 : 1 [Fail]"}
                               << "Luminance 0.000" << QStringList{"21.0", "1.0"};
        // The ratio on white is about 3.949, shown as 3.95 in the row and 3.9 in the preview. The
        // preview therefore has to round the full ratio: rounding the row's 3.95 again could give
        // 4.0. The OKLCH hue is 89.9 although the chroma rounds to 0.000, since tiny remainders
        // still have an angle.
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
        // The preview is dereferenced right after this, so its presence has to be established
        // first.
        QVERIFY(page.preview);
        QCOMPARE((QStringList{page.preview->onWhite, page.preview->onBlack}), preview);
        // The HEX row's swatch and the preview must show the same colour, whatever form the input
        // was typed in.
        QCOMPARE(page.rows[0].swatch, page.preview->fill);
    }

    void units_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("meta");
        // Here from is a position in the category's unit list, and 4 is MiB. 1,536 MiB is 1536 ×
        // 1,048,576 = 1,610,612,736 bytes, from which the other rows follow.
        QTest::addRow("initial") << 0 << 4 << "1536"
                                 << QStringList{"B=1,610,612,736", "KB=1,610,612.736", "KiB=1,572,864",
                                                "MB=1,610.612736", "MiB=1,536 [from]", "GB=1.610613", "GiB=1.5",
                                                "TB=0.001611", "TiB=0.001465"}
                                 << "SI (KB = 1000) and binary (KiB = 1024)";
        // Only the number is taken from the typed text. The unit comes from the from setting, 0
        // for B, so the trailing MiB has no effect and 1,536 means bytes.
        QTest::addRow("commas and trailing text") << 0 << 0 << " 1,536 MiB" << QStringList{"B=1,536 [from]", "KB=1.536",
                                                                                        "KiB=1.5", "MB=0.001536",
                                                                                        "MiB=0.001465",
                                                                                        "GB=0.000002", "GiB=0.000001",
                                                                                        "TB=1.5360e-9",
                                                                                        "TiB=1.3970e-9"}
                                                  << "SI (KB = 1000) and binary (KiB = 1024)";
        // Temperatures need an offset as well as a factor: 100 × 9/5 + 32 = 212. The next row uses
        // -40, where both scales meet, to check the way back from °F.
        QTest::addRow("celsius") << 3 << 0 << "100" << QStringList{u"°C=100 [from]"_qs, u"°F=212"_qs, "K=373.15"} << "";
        QTest::addRow("fahrenheit") << 3 << 1 << "-40" << QStringList{u"°C=-40"_qs, u"°F=-40 [from]"_qs, "K=233.15"}
                                    << "";
        QTest::addRow("category 9 reads as the last table") << 9 << 0 << "0"
                                                            << QStringList{u"°C=0 [from]"_qs, u"°F=32"_qs, "K=273.15"} << "";
        // Small results change notation along this row: 0.000001 is still written out, while 1e-9
        // becomes 1.0000e-9.
        QTest::addRow("nanoseconds") << 1 << 0 << "1"
                                     << QStringList{"ns=1 [from]", u"µs=0.001"_qs, "ms=0.000001", "s=1.0000e-9",
                                                    "min=1.6667e-11", "h=2.7778e-13", "d=1.1574e-14", "wk=1.6534e-15"}
                                     << "";
        // CSS lengths hang on 96px to the inch and 16px to the rem, so one inch is 96/16 = 6rem,
        // 72pt and 6pc.
        QTest::addRow("inches") << 2 << 6 << "1"
                                << QStringList{"px=96", "rem=6", "pt=72", "pc=6", "mm=25.4", "cm=2.54", "in=1 [from]"}
                                << u"1rem = 16px · 96px = 1in"_qs;
        // Position 9 is past the end of the list and falls back to the last unit, in, which gets
        // the from tag. Infinity is accepted as a number, so the rows stay, but each value is a
        // dash; text that is no number, like the one below, leaves no rows.
        QTest::addRow("infinity") << 2 << 9 << "Infinity"
                                  << QStringList{u"px=—"_qs, u"rem=—"_qs, u"pt=—"_qs, u"pc=—"_qs, u"mm=—"_qs,
                                                 u"cm=—"_qs, u"in=— [from]"_qs}
                                  << u"1rem = 16px · 96px = 1in"_qs;
        QTest::addRow("not a number") << 0 << 4 << "." << QStringList{} << "Enter a number";
    }

    void units()
    {
        QFETCH(int, category);
        QFETCH(int, from);
        QFETCH(QString, value);
        QFETCH(QStringList, rows);
        QFETCH(QString, meta);
        QelUtilityModel model;
        model.setUnitCategory(category);
        // setUnitFrom replaces the whole map, so the current one is copied and changed in a single
        // entry. Passing a new map with just this entry would drop the choices for the other
        // categories.
        QMap<int, int> map = model.unitFrom();
        map.insert(category, from);
        model.setUnitFrom(map);
        model.setUnitValue(value);
        const QelUtilityContent page = model.content(ToolKind::units, now);
        // This page has no free text input: its value is typed into a field among its controls.
        QVERIFY(!page.hasInput);
        QCOMPARE(described(page), rows);
        QCOMPARE(page.meta, meta);
        // The message is expected in every row of the table, with or without results, so it can't
        // be used to tell whether the page is empty.
        QCOMPARE(page.emptyMessage, QStringLiteral("Nothing to show"));
        QCOMPARE(page.controls.size(), 3);
        QCOMPARE(page.controls[0].label(), QStringLiteral("Category"));
    }

    void unitControls()
    {
        // The controls of a page are live links to the model: using them must have the same effect
        // as calling the setters.
        QelUtilityModel model;
        QelUtilityContent page = model.content(ToolKind::units, now);
        std::get<QelControl::Field>(page.controls[1].value).text.set(QStringLiteral("2"));
        QCOMPARE(model.unitValue(), QStringLiteral("2"));
        std::get<QelControl::Segmented>(page.controls[2].value).select(1);
        // Key 0 is the category a new model starts with, so choosing a unit files it under the
        // category in force.
        QCOMPARE(model.unitFrom().value(0), 1);
        // Category 4 is the number base, which has a different set of controls. The page is built
        // again because the one in hand still carries the controls of the earlier category.
        std::get<QelControl::Segmented>(page.controls[0].value).select(4);
        page = model.content(ToolKind::units, now);
        QCOMPARE(page.controls[0].label(), QStringLiteral("Category"));
        QCOMPARE(page.controls[1].label(), QStringLiteral("Value"));
        QCOMPARE(page.controls[2].label(), QStringLiteral("Width"));
        QCOMPARE(page.outputLabel, QStringLiteral("Number base"));
    }

    void numberBase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("rows"); // value|raw [tag]
        QTest::addColumn<QString>("meta");
        // The rows run in a fixed order: unsigned, signed, hexadecimal, binary, octal, then the
        // bytes with the highest first and with the lowest first. After the bar comes the raw
        // text, which drops the commas and digit groups and gives binary its 0b prefix.
        QTest::addRow("255 at 32")
            << "255" << 32
            << QStringList{"255|255 [from]", "255|255", "0x000000FF|0x000000FF",
                           "0000 0000 0000 0000 0000 0000 1111 1111|0b00000000000000000000000011111111", "0o377|0o377",
                           "00 00 00 FF|00 00 00 FF", "FF 00 00 00|FF 00 00 00"}
            << u"Read as decimal · 8 of 32 bits set"_qs;
        // A negative number is stored as two's complement in the chosen width: 65,536 - 1 =
        // 65,535, with all 16 bits set. The from tag moves to the signed row because the typed
        // text had a minus sign.
        QTest::addRow("-1 at 16") << "-1" << 16
                                  << QStringList{"65,535|65535", "-1|-1 [from]", "0xFFFF|0xFFFF",
                                                 "1111 1111 1111 1111|0b1111111111111111", "0o177777|0o177777",
                                                 "FF FF|FF FF", "FF FF|FF FF"}
                                  << u"Read as decimal · 16 of 16 bits set"_qs;
        // The lowest value that 8 bits can hold: 256 - 128 = 128, or 0x80, a single set bit. One
        // less is refused further down.
        QTest::addRow("-128 at 8") << "-128" << 8
                                   << QStringList{"128|128", "-128|-128 [from]", "0x80|0x80", "1000 0000|0b10000000",
                                                  "0o200|0o200", "80|80", "80|80"}
                                   << u"Read as decimal · 1 of 8 bits set"_qs;
        // The prefix decides both the base that is read and the row tagged as the source.
        // Hexadecimal and binary are padded to the width, octal isn't.
        QTest::addRow("binary") << "0b1010" << 8
                                << QStringList{"10|10", "10|10", "0x0A|0x0A", "0000 1010|0b00001010 [from]", "0o12|0o12",
                                               "0A|0A", "0A|0A"}
                                << u"Read as binary · 2 of 8 bits set"_qs;
        // Underscores and commas may be mixed and are dropped wherever they stand. The bit count
        // can be checked by hand: 1,000,000 is 0xF4240, whose digits hold 4 + 1 + 1 + 1 + 0 = 7
        // set bits.
        QTest::addRow("grouped") << "1_000,000" << 64
                                 << QStringList{"1,000,000|1000000 [from]", "1,000,000|1000000",
                                                "0x00000000000F4240|0x00000000000F4240",
                                                "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 1111 0100 0010 "
                                                "0100 0000|0b0000000000000000000000000000000000000000000011110100001001000000",
                                                "0o3641100|0o3641100", "00 00 00 00 00 0F 42 40|00 00 00 00 00 0F 42 40",
                                                "40 42 0F 00 00 00 00 00|40 42 0F 00 00 00 00 00"}
                                 << u"Read as decimal · 7 of 64 bits set"_qs;
        // A width takes anything from the signed minimum to the unsigned maximum, so 8 bits accept
        // -128 to 255. These two rows stand one step outside either end.
        QTest::addRow("-129 at 8") << "-129" << 8 << QStringList{} << u"Doesn’t fit in 8 bits"_qs;
        QTest::addRow("256 at 8") << "256" << 8 << QStringList{} << u"Doesn’t fit in 8 bits"_qs;
        // Too large even for the widest setting, this must be reported as not fitting, and neither
        // wrap around nor be called no integer.
        QTest::addRow("beyond 64 bits") << "0x1FFFFFFFFFFFFFFFF" << 64 << QStringList{} << u"Doesn’t fit in 64 bits"_qs;
        QTest::addRow("0x alone") << "0x" << 32 << QStringList{} << "Not an integer";
        QTest::addRow("fraction") << "12.5" << 32 << QStringList{} << "Not an integer";
        QTest::addRow("empty") << " " << 32 << QStringList{} << "Enter an integer";
    }

    void numberBase()
    {
        QFETCH(QString, typed);
        QFETCH(int, width);
        QFETCH(QStringList, rows);
        QFETCH(QString, meta);
        const QelUtilityModel::Computed result = QelUtilityModel::numberBase(typed, width);
        QStringList shown;
        for (const QelOutputRow &row : result.rows)
            shown.append(row.value + u'|' + row.raw.value_or(QString())
                         + (row.tag ? QStringLiteral(" [") + row.tag->text + u']' : QString()));
        QCOMPARE(shown, rows);
        QCOMPARE(result.meta, meta);
        // Red goes with having no rows, whatever the reason, so even a blank field, which asks for
        // an integer, is expected in red.
        QCOMPARE(result.metaColor, toneColor(rows.isEmpty() ? QelTone::Red : QelTone::Dim));
    }

    void convertedNumbers_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("text");
        // Scientific notation has four decimals and an exponent without leading zeros, so e-7 and
        // not the e-07 that printf would write.
        QTest::addRow("small") << 1.5e-7 << "1.5000e-7";
        QTest::addRow("large") << 2.5e20 << "2.5000e+20";
        // Rounding 9.99996 to four decimals gives 10.0000, so the exponent has to move up by one
        // to keep a single digit before the point.
        QTest::addRow("rounds up a digit") << 9.99996e-8 << "1.0000e-7";
        QTest::addRow("negative large") << -1e15 << "-1.0000e+15";
        // Zero is smaller than any lower limit for plain notation and still must not be written
        // with an exponent.
        QTest::addRow("zero") << 0.0 << "0";
        QTest::addRow("grouped") << 1234567.891 << "1,234,567.891";
        // In binary floating point the sum is 0.30000000000000004. Rounding to ten digits before
        // formatting removes that tail.
        QTest::addRow("ten digits first") << 0.1 + 0.2 << "0.3";
        QTest::addRow("not finite") << std::nan("") << u"—"_qs;
    }

    void convertedNumbers()
    {
        QFETCH(double, x);
        QFETCH(QString, text);
        QCOMPARE(formatConvertedNumber(x), text);
    }

    void convert_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("outputLabel");
        // From and to are numbered differently: from 0 means detect, and the formats start at 1,
        // while targets start at 0. JSON is 1 as a source and 0 as a target. The status says
        // Detected only when the source was left at 0.
        QTest::addRow("initial") << 0 << 1 << "{\"a\":1}" << QStringList{"YAML=a: 1"}
                                 << u"Detected JSON → YAML · 1 line"_qs << "YAML";
        QTest::addRow("three lines") << 2 << 0 << "a: 1" << QStringList{"JSON={\n  \"a\": 1\n}"}
                                     << u"YAML → JSON · 3 lines"_qs << "JSON";
        // The line count is that of the output: a logfmt text becomes a list of records, so one
        // short line turns into five lines of JSON.
        QTest::addRow("choice past the list is logfmt") << 12 << 0 << "a=1" << QStringList{"JSON=[\n  {\n    \"a\": 1\n  }\n]"}
                                                        << u"logfmt → JSON · 5 lines"_qs << "JSON";
        // Blank input is no error: there are no rows and no status, but the output keeps the name
        // of its target. An unknown target, in the next row, falls back to the plain name Output.
        QTest::addRow("only white") << 0 << 1 << " \n " << QStringList{} << "" << "YAML";
        QTest::addRow("no such target") << 0 << 42 << "{}" << QStringList{} << "" << "Output";
    }

    void convert()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, input);
        QFETCH(QStringList, rows);
        QFETCH(QString, meta);
        QFETCH(QString, outputLabel);
        QelUtilityModel model;
        model.setConvertFromStored(from);
        model.setConvertTo(to);
        model.setInput(ToolKind::convert, input);
        const QelUtilityContent page = model.content(ToolKind::convert, now);
        QCOMPARE(described(page), rows);
        QCOMPARE(page.meta, meta);
        QCOMPARE(page.outputLabel, outputLabel);
        // Rows without a result skip these checks, since the green status belongs to a finished
        // conversion.
        if (!rows.isEmpty()) {
            QVERIFY(page.single);
            QCOMPARE(page.metaColor, toneColor(QelTone::Green));
        }
    }

    void convertFailures()
    {
        // The arguments are the text, the source and the target. With the source chosen by hand
        // the message must not open with "Read as", because the user already knows which format
        // was used.
        const QelUtilityModel::Computed chosen = QelUtilityModel::convertResult(QStringLiteral("{\"a\":"), 1, 1);
        QVERIFY(chosen.rows.isEmpty());
        QVERIFY(!chosen.meta.startsWith(QStringLiteral("Read as")));
        QVERIFY(!chosen.meta.isEmpty());
        QCOMPARE(chosen.metaColor, toneColor(QelTone::Red));
        const QString xml = QStringLiteral("<a><b></a>");
        // Taking the parser's message from the run with XML chosen, and expecting it again after
        // the prefix, tests the detection without fixing the parser's wording here.
        const QString message = QelUtilityModel::convertResult(xml, 4, 0).meta;
        QCOMPARE(QelUtilityModel::convertResult(xml, 0, 0).meta, QStringLiteral("Read as XML. ") + message);
        // JSON missing a comma is read as JSON and fails there, not as a YAML flow mapping
        // holding the string "1 2".
        const QelUtilityModel::Computed broken = QelUtilityModel::convertResult(QStringLiteral("{\"a\": [1 2]}"), 0, 1);
        QVERIFY(broken.rows.isEmpty());
        QVERIFY2(broken.meta.startsWith(QStringLiteral("Read as JSON. ")), qPrintable(broken.meta));
    }

    void timestamp_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("clock");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("meta");
        // Shared by two rows because 1792213522 seconds and 1792213522000 milliseconds are the
        // same instant, told apart by size alone. Day 290 is the 273 days up to the end of
        // September plus 17. London, New York and San Francisco are on summer time on this date.
        const QStringList placeholder{"Unix seconds=1792213522",
                                      "Unix ms=1792213522000",
                                      "ISO 8601=2026-10-17T05:05:22.000Z",
                                      "RFC 2822=Sat, 17 Oct 2026 05:05:22 GMT",
                                      "Relative=in 7 months",
                                      u"Day / week=Day 290 · ISO week 42"_qs,
                                      "UTC=Sat, 17 Oct 2026, 05:05:22 [zone]",
                                      "Ho Chi Minh=Sat, 17 Oct 2026, 12:05:22 [zone]",
                                      "Tokyo=Sat, 17 Oct 2026, 14:05:22 [zone]",
                                      "London=Sat, 17 Oct 2026, 06:05:22 [zone]",
                                      "New York=Sat, 17 Oct 2026, 01:05:22 [zone]",
                                      "San Francisco=Fri, 16 Oct 2026, 22:05:22 [zone]"};
        QTest::addRow("seconds") << "1792213522" << 0 << placeholder << "Converted from input";
        QTest::addRow("milliseconds") << " 1792213522000 " << 0 << placeholder << "Converted from input";
        // Half seconds show the rounding: -1500 ms is -2 in whole seconds, rounded down and not
        // towards zero. Clock 1 is the 12-hour form. Offsets must be those in force at the time:
        // London was an hour ahead of UTC that winter, and Ho Chi Minh eight hours. The Wednesday
        // is in ISO week 1 because its week holds Thursday 1 January 1970.
        QTest::addRow("before 1970") << "-1.5" << 1
                                     << QStringList{"Unix seconds=-2",
                                                    "Unix ms=-1500",
                                                    "ISO 8601=1969-12-31T23:59:58.500Z",
                                                    "RFC 2822=Wed, 31 Dec 1969 23:59:58 GMT",
                                                    "Relative=56 years ago",
                                                    u"Day / week=Day 365 · ISO week 1"_qs,
                                                    "UTC=Wed, 31 Dec 1969, 11:59:58 pm [zone]",
                                                    "Ho Chi Minh=Thu, 1 Jan 1970, 07:59:58 am [zone]",
                                                    "Tokyo=Thu, 1 Jan 1970, 08:59:58 am [zone]",
                                                    "London=Thu, 1 Jan 1970, 12:59:58 am [zone]",
                                                    "New York=Wed, 31 Dec 1969, 06:59:58 pm [zone]",
                                                    "San Francisco=Wed, 31 Dec 1969, 03:59:58 pm [zone]"}
                                     << "Converted from input";
        // The rows are left empty because the test looks at just one line for this input, day 366
        // in ISO week 1: the Thursday of that week is 2 January 2025.
        QTest::addRow("leap year end") << "2024-12-31T12:00:00Z" << 0 << QStringList{} << "Converted from input";
        QTest::addRow("unrecognized") << "next tuesday-ish" << 0 << QStringList{} << "Unrecognized date";
    }

    void timestamp()
    {
        QFETCH(QString, input);
        QFETCH(int, clock);
        QFETCH(QStringList, rows);
        QFETCH(QString, meta);
        QelUtilityModel model;
        model.setClock(clock);
        model.setInput(ToolKind::dateTime, input);
        const QelUtilityContent page = model.content(ToolKind::dateTime, now);
        QCOMPARE(page.meta, meta);
        QVERIFY(!page.live);
        QStringList shown = described(page);
        // The system's own zone differs between machines.
        shown.removeIf([](const QString &row) { return row.startsWith(QStringLiteral("Local=")); });
        // An input that starts with 2 is compared with this one fixed text, and its rows column
        // isn't read. A new case beginning with 2 needs a change here as well.
        if (input.startsWith(u'2'))
            QCOMPARE(shown[5], u"Day / week=Day 366 · ISO week 1"_qs);
        else
            QCOMPARE(shown, rows);
    }

    void timestampNow()
    {
        QelUtilityModel model;
        const QelUtilityContent page = model.content(ToolKind::dateTime, now);
        // Without input the page follows the clock, and that is what live stands for. Any input,
        // even one that can't be read, makes the page fixed, as timestamp() checks.
        QVERIFY(page.live);
        QCOMPARE(page.meta, u"● Live · updates every second"_qs);
        QCOMPARE(page.metaColor, toneColor(QelTone::Green));
        QCOMPARE(page.rows[0].value, QString::number(now.toSecsSinceEpoch()));
        QCOMPARE(page.rows[4].value, QStringLiteral("now"));
        model.setInput(ToolKind::dateTime, QStringLiteral("2027-01-01T00:00:00Z"));
        // 1 January 2027 is a Friday, so its ISO week still belongs to 2026. That year began on a
        // Thursday and therefore has 53 weeks.
        QCOMPARE(model.content(ToolKind::dateTime, now).rows[5].value, u"Day 1 · ISO week 53"_qs);
    }

    // Runs are compared in UTC, so the zone shows up as a shift: 14:30 in New York in February is
    // 19:30Z. The leap day case has six runs, 2028 to 2048, since the search ends early in 2050,
    // before the next one in 2052.
    void cron_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QStringList>("raws"); // of the run rows
        QTest::addColumn<QString>("fields");
        // The first run is Monday 2 March, the day after the fixed Sunday. The list jumps from the
        // 6th to the 9th, over the weekend.
        QTest::addRow("weekdays at nine, UTC") << "0 9 * * 1-5" << 1
                                               << QStringList{"2026-03-02T09:00:00Z", "2026-03-03T09:00:00Z",
                                                              "2026-03-04T09:00:00Z", "2026-03-05T09:00:00Z",
                                                              "2026-03-06T09:00:00Z", "2026-03-09T09:00:00Z",
                                                              "2026-03-10T09:00:00Z", "2026-03-11T09:00:00Z"}
                                               << u"Minute: 0 · Hour: 9 · Day: * · Month: * · Weekday: 1-5"_qs;
        // The shorthand is expanded into five fields, as the field text shows. Midnight in Tokyo
        // is 15:00 UTC on the day before, so the first run comes just three hours after the fixed
        // noon.
        QTest::addRow("daily, zone past the list is Tokyo")
            << "@daily" << 9
            << QStringList{"2026-03-01T15:00:00Z", "2026-03-02T15:00:00Z", "2026-03-03T15:00:00Z",
                           "2026-03-04T15:00:00Z", "2026-03-05T15:00:00Z", "2026-03-06T15:00:00Z",
                           "2026-03-07T15:00:00Z", "2026-03-08T15:00:00Z"}
            << u"Minute: 0 · Hour: 0 · Day: * · Month: * · Weekday: *"_qs;
        // Fewer than eight runs fall within the search's 8,784 days.
        QTest::addRow("rare, New York") << "30 14 29 2 *" << 2
                                        << QStringList{"2028-02-29T19:30:00Z", "2032-02-29T19:30:00Z",
                                                       "2036-02-29T19:30:00Z", "2040-02-29T19:30:00Z",
                                                       "2044-02-29T19:30:00Z", "2048-02-29T19:30:00Z"}
                                        << u"Minute: 30 · Hour: 14 · Day: 29 · Month: 2 · Weekday: *"_qs;
    }

    void cron()
    {
        QFETCH(QString, expression);
        QFETCH(int, zone);
        QFETCH(QStringList, raws);
        QFETCH(QString, fields);
        QelUtilityModel model;
        // Mode 1 turns the date page into the cron page. It is set before the input is written,
        // because in this mode the input binding feeds the cron expression, the text that
        // cronFailure sets directly.
        model.setTimeMode(1);
        model.setCronZone(zone);
        model.inputBinding(ToolKind::dateTime).set(u' ' + expression + u'\n');
        const QelUtilityContent page = model.content(ToolKind::dateTime, now);
        QCOMPARE(page.outputLabel, QStringLiteral("Schedule"));
        QVERIFY(page.live);
        QCOMPARE(page.metaColor, toneColor(QelTone::Green));
        QVERIFY(page.meta.startsWith(QStringLiteral("Next runs in ")));
        QCOMPARE(page.rows[0].label, QStringLiteral("Runs"));
        QCOMPARE(page.rows[1].value, fields);
        QStringList shown;
        // Row 0 describes the schedule and row 1 lists the fields, so the runs start at 2. Their
        // ids carry on with the row position and don't start again from 0.
        for (qsizetype i = 2; i < page.rows.size(); ++i) {
            QCOMPARE(page.rows[i].id, int(i));
            QCOMPARE(page.rows[i].label, i == 2 ? QStringLiteral("Next") : QStringLiteral("Then"));
            QVERIFY(page.rows[i].value.endsWith(u')'));
            // Reading the optional without a check relies on each run row having a raw value, the
            // bare UTC time that is copied.
            shown.append(*page.rows[i].raw);
        }
        QCOMPARE(shown, raws);
        // Copy Output in cron mode is this page's copy text.
        QCOMPARE(model.outputText(ToolKind::dateTime, now), page.copyText());
        QVERIFY(model.outputText(ToolKind::dateTime, now).contains(raws.first()));
    }

    void cronFailure()
    {
        QelUtilityModel model;
        model.setTimeMode(1);
        model.setCronText(QStringLiteral("* * *"));
        const QelUtilityContent page = model.content(ToolKind::dateTime, now);
        QVERIFY(page.rows.isEmpty());
        // The reason for the failure takes the place of the status line, and no runs are shown
        // from a half-read expression.
        QCOMPARE(page.meta, QStringLiteral("Use five fields: minute, hour, day, month, weekday."));
        QCOMPARE(page.metaColor, toneColor(QelTone::Red));
        // An empty expression is treated as nothing typed yet, so the page shows its invitation to
        // paste.
        model.setCronText(QString());
        QCOMPARE(model.content(ToolKind::dateTime, now).emptyMessage, QStringLiteral("Paste something on the left"));
    }

    void colorFailures()
    {
        QelUtilityModel model;
        model.setInput(ToolKind::color, QStringLiteral("nonsense"));
        QelUtilityContent page = model.content(ToolKind::color, now);
        QVERIFY(page.rows.isEmpty());
        QCOMPARE(page.meta, QStringLiteral("Not a CSS color"));
        QCOMPARE(page.metaColor, toneColor(QelTone::Red));
        // Spaces alone count as no input: the red error goes away and the status is empty.
        model.setInput(ToolKind::color, QStringLiteral("  "));
        page = model.content(ToolKind::color, now);
        QVERIFY(page.meta.isEmpty());
        QCOMPARE(page.emptyMessage, QStringLiteral("Paste something on the left"));
        // The same model is used throughout, so this also shows that an earlier failure leaves
        // nothing behind.
        model.setInput(ToolKind::color, QStringLiteral("blue"));
        QCOMPARE(model.content(ToolKind::color, now).rows[0].value, QStringLiteral("#0000FF"));
    }
};

// Supplies main() with an application object and runs the slots above. The moc file has to be
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestQelUtilityPages)
#include "tst_QelUtilityPages.moc"
