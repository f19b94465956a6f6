/*
 * Exercises a generator model that turns a kind and a set of options into one output: values as a
 * list, a table or labeled pairs, with a status line, tone, facts and controls. The tests change
 * the kind, options, input or key and then read the output again. Values are kept between reads
 * until a change that concerns them, while a mere format change restates the same values. Random
 * values are checked by count, shape and status, and HMAC digests by their exact text. Each test
 * has its own model, so their order does not matter.
 */
#include "DesktopWorkspace/Tools/Generators/QelGeneratorModel.h"

#include "ScreenKit/QelColors.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace DesktopWorkspace;

using Kind = QelGeneratorModel::Kind;
using Tone = QelGeneratorModel::Tone;
using O = QelGeneratorOptions;

// Options are written through pointers to members, so `model.set(&O::count, 2)` changes one field
// and lets the model notice the change. Several options, `count` among them, are indexes into
// lists of choices and not amounts.
class TestQelGeneratorModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshModel()
    {
        QelGeneratorModel model;
        QCOMPARE(model.type(), Kind::password);
        const auto &out = model.output();
        QCOMPARE(out.list->size(), 1);
        QCOMPARE(out.list->first().size(), 20);
        QCOMPARE(out.meta, u"Generated on this computer"_qs);
        QCOMPARE(out.tone, Tone::success);
        // The colour follows from the tone, so a success shows in green.
        QCOMPARE(out.metaColor(), toneColor(QelTone::Green));
        QCOMPARE(model.passwordStrength()->label, u"Very strong"_qs);
        model.setType(Kind::uuid);
        // The default count index stands for 5 values, but a password comes alone, as the size of
        // 1 above shows.
        QCOMPARE(model.output().list->size(), 5);
        QCOMPARE(model.input(), QString());
        // The raw value is a text of its own and not the enumerator's name: `fakeData` gives
        // "fake".
        QCOMPARE(QelGeneratorModel::rawValue(Kind::fakeData), u"fake"_qs);
    }

    void notifications()
    {
        QelGeneratorModel model;
        QSignalSpy spy(&model, &QelModel::changed);
        // Writing the kind or value the model already has must not notify.
        model.setType(Kind::password);
        model.set(&O::passwordChars, 20);
        QCOMPARE(spy.count(), 0);
        // `setInput` notifies on each call, even with an equal text, hence a count of 2.
        model.setInput(QString());
        model.setInput(QString());
        QCOMPARE(spy.count(), 2);
        model.set(&O::passwordChars, 21);
        QCOMPARE(spy.count(), 3);
        // An observer told of a change already reads the new output.
        model.output();
        QStringList seen;
        // The lambda runs inside `setType`, because sender and receiver share a thread. The model
        // must therefore have dropped its old output before it emits; otherwise the first entry
        // would still be the password's status line.
        connect(&model, &QelModel::changed, this, [&] { seen.append(model.output().meta); });
        model.setType(Kind::lorem);
        model.setType(Kind::hmac);
        QCOMPARE(seen, (QStringList{u"2 paragraphs"_qs, u"Empty key"_qs}));
    }

    // `renews` tells whether the change must produce new values or leave the present ones alone.
    void regenerationKeyKeepsValues_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("renews");
        QTest::addColumn<std::function<void(QelGeneratorModel &)>>("change");
        // The helper turns each lambda into the exact `std::function` type of the column, which
        // `<<` requires.
        const auto row = [](const char *name, Kind kind, bool renews, std::function<void(QelGeneratorModel &)> change) {
            // `addRow` takes a printf format, so the name goes in as an argument.
            QTest::addRow("%s", name) << int(kind) << renews << change;
        };
        row("nothing", Kind::uuid, false, [](QelGeneratorModel &) {});
        // The nonce asks for new values while all other options stay as they are.
        row("nonce", Kind::uuid, true, [](QelGeneratorModel &m) { m.set(&O::nonce, 1); });
        row("count", Kind::string, true, [](QelGeneratorModel &m) { m.set(&O::count, 2); });
        row("hyphens", Kind::uuid, true, [](QelGeneratorModel &m) { m.set(&O::uuidHyphens, false); });
        row("password length", Kind::password, true, [](QelGeneratorModel &m) { m.set(&O::passwordChars, 30); });
        row("number bound", Kind::numbers, true, [](QelGeneratorModel &m) { m.set(&O::numberMax, u"1000"_qs); });
        // The format shapes only the copied text, so the rows must survive it.
        row("fake format", Kind::fakeData, false, [](QelGeneratorModel &m) { m.set(&O::fakeFormat, 1); });
        // These options belong to the HMAC kind, so a secret on display must not change with them.
        row("hmac options", Kind::secret, false, [](QelGeneratorModel &m) {
            m.set(&O::hmacAlgorithm, 2);
            m.set(&O::hashFormat, 1);
            m.setHmacKey(u"k"_qs);
        });
        row("kind and back", Kind::ulid, true, [](QelGeneratorModel &m) {
            m.setType(Kind::secret);
            // Reading here makes the model generate for the other kind. The ULIDs read before are
            // not kept for the return, so new ones appear.
            m.output();
            m.setType(Kind::ulid);
        });
    }

    void regenerationKeyKeepsValues()
    {
        QFETCH(int, kind);
        QFETCH(bool, renews);
        QFETCH(std::function<void(QelGeneratorModel &)>, change);
        QelGeneratorModel model;
        model.setType(Kind(kind));
        // A copy holds the first values while the model moves on.
        const QelGeneratorModel::Output before = model.output();
        // Tables and lists both become a QVariant, so one comparison serves every kind; an absent
        // list counts as an empty one.
        const auto values = [](const QelGeneratorModel::Output &out) {
            return out.table ? QVariant::fromValue(*out.table) : QVariant(out.list.value_or(QStringList()));
        };
        // A second read without a change must give the same values.
        QCOMPARE(values(model.output()), values(before));
        change(model);
        // New values could equal the old ones only by a negligible chance: five numbers from 1 to
        // 1000 hit a given sequence once in 10^15 draws.
        QCOMPARE(values(model.output()) != values(before), renews);
    }

    void regenerationKeyParts()
    {
        QelGeneratorModel model;
        // The key joins the kind and the options in a fixed order, and equal keys mean that the
        // values are kept. An option that affects the values but is absent from the key would
        // leave old values on display.
        QCOMPARE(model.regenerationKey(),
                 u"pwd|0|1|0|true|0|1|0|2|ABCDEF0123456789|true|true|true|true|false|1|2|20|2|5|1|100|false|0"_qs);
    }

    void copyTexts()
    {
        QelGeneratorModel model;
        model.setType(Kind::lorem);
        const QStringList paragraphs = *model.output().list;
        QCOMPARE(paragraphs.size(), 2);
        // Paragraphs are joined with a blank line between them.
        QCOMPARE(model.copyText(), paragraphs.join(u"\n\n"_qs));
        QCOMPARE(model.copyTitle(), u"Copy all"_qs);

        model.setType(Kind::hmac);
        // A digest is made even though no key is set. SHA-256 gives 32 bytes, hence 64 hex digits
        // after the label.
        QVERIFY(QRegularExpression(u"^HMAC-SHA256: [0-9a-f]{64}$"_qs).match(model.copyText()).hasMatch());
        QCOMPARE(model.copyTitle(), u"Copy"_qs);

        model.setType(Kind::password);
        // With all four character sets off there is nothing to draw from: the output turns into an
        // error with no text to copy and no strength to rate.
        for (auto field : {&O::passwordUpper, &O::passwordLower, &O::passwordDigits, &O::passwordSymbols})
            model.set(field, false);
        QCOMPARE(model.output().meta, u"Pick at least one character set"_qs);
        QCOMPARE(model.output().tone, Tone::error);
        QCOMPARE(model.copyText(), QString());
        QCOMPARE(model.passwordStrength(), std::nullopt);
        // One set is enough to recover from the error.
        model.set(&O::passwordDigits, true);
        QCOMPARE(model.output().list->size(), 1);
    }

    void fakeData()
    {
        QelGeneratorModel model;
        model.setType(Kind::fakeData);
        // The row count is clamped to 1 to 100: 0 gives 1 row here and 1000 gives 100 below.
        model.set(&O::fakeRows, 0);
        QCOMPARE(model.output().table->size(), 1);
        QCOMPARE(model.output().meta, u"1 row"_qs);
        QVERIFY(!model.output().list);
        model.set(&O::fakeRows, 1000);
        QCOMPARE(model.output().table->size(), 100);
        // The rows are copied so that they can be compared after the format switch.
        const QList<QStringList> rows = *model.output().table;
        QCOMPARE(model.output().facts, QStringList{u"Copy as CSV"_qs});
        QCOMPARE(model.copyText().count(u'\n'), 100);
        model.set(&O::fakeFormat, 2);
        QCOMPARE(model.output().facts, QStringList{u"Copy as SQL"_qs});
        // The new format changes the facts and the copied text, but the rows stay the same.
        QCOMPARE(*model.output().table, rows);
        QCOMPARE(model.copyText(), QelGenerators::tableText(rows, 2));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("unique");
        // The count is an index: 0 stands for 1 number, 1 for 5, 2 for 10 and 4 for 100.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QStringList>("facts");
        QTest::addRow("inverted") << "10" << "1" << false << 1 << "Enter a minimum below the maximum" << QStringList();
        // A bound that is no whole number gets the same message as an inverted range.
        QTest::addRow("unreadable") << "7.5" << "10" << false << 1 << "Enter a minimum below the maximum" << QStringList();
        // Spaces around a bound are ignored, and equal bounds are a valid range of one number,
        // which is then drawn five times.
        QTest::addRow("five fives") << " 5 " << "5" << false << 1 << "5 numbers" << QStringList{u"5–5"_qs};
        // Index 1 asks for 5 different numbers, but 5–5 holds just one, so the request is refused.
        QTest::addRow("unique too few") << "5" << "5" << true << 1 << "Only 1 different numbers fit in 5–5" << QStringList();
        // Bounds are shown as parsed, so "007" becomes 7.
        QTest::addRow("one") << "007" << "9" << false << 0 << "1 number" << QStringList{u"7–9"_qs};
        // This range holds 2^64 numbers, one more than the largest unsigned 64-bit value. A size
        // computed as maximum minus minimum plus 1 would wrap to 0.
        QTest::addRow("whole range") << "-9223372036854775808" << "9223372036854775807" << true << 4 << "100 numbers"
                                     << QStringList{u"-9223372036854775808–9223372036854775807"_qs, u"Unique"_qs};
    }

    void numbers()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, unique);
        QFETCH(int, count);
        QFETCH(QString, meta);
        QFETCH(QStringList, facts);
        QelGeneratorModel model;
        model.setType(Kind::numbers);
        model.set(&O::numberMin, from);
        model.set(&O::numberMax, to);
        model.set(&O::numberUnique, unique);
        model.set(&O::count, count);
        const auto &out = model.output();
        QCOMPARE(out.meta, meta);
        QCOMPARE(out.facts, facts);
        const bool failed = out.tone == Tone::error;
        // An error and an empty list go together: a failed request shows no values, and a valid
        // one shows at least one.
        QCOMPARE(out.list->isEmpty(), failed);
        // Only the 5–5 row has values that are known in advance.
        if (meta == u"5 numbers")
            QCOMPARE(*out.list, QStringList(5, u"5"_qs));
    }

    void uniqueNumbersArePermutation()
    {
        QelGeneratorModel model;
        model.setType(Kind::numbers);
        model.set(&O::numberMax, u"10"_qs);
        model.set(&O::numberUnique, true);
        // Index 2 asks for 10 numbers, exactly as many as 1 to 10 holds, so a unique draw has to
        // take each one once.
        model.set(&O::count, 2);
        QStringList values = *model.output().list;
        // The values are texts; compared as such, "10" would come before "2".
        std::sort(values.begin(), values.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        QCOMPARE(values, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    }

    void statusLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<std::function<void(QelGeneratorModel &)>>("setup");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<int>("tone");
        const auto row = [](const char *name, Kind kind, std::function<void(QelGeneratorModel &)> setup,
                            const QString &meta, Tone tone) {
            QTest::addRow("%s", name) << int(kind) << setup << meta << int(tone);
        };
        const auto none = [](QelGeneratorModel &) {};
        // 32 characters out of 62 letters and digits give 32 × log2(62) ≈ 190.5 bits, shown as
        // 191.
        row("alphanumeric 32", Kind::string, none, u"≈ 191 bits of entropy"_qs, Tone::neutral);
        // A hex digit carries 4 bits, so 32 of them give 128.
        row("hex 32", Kind::string, [](QelGeneratorModel &m) { m.set(&O::stringSet, 1); }, u"≈ 128 bits of entropy"_qs,
            Tone::neutral);
        // Repeated characters count once: "aab" offers two choices, 1 bit each, so 32 bits.
        // Counting three would give about 51.
        row("custom aab", Kind::string, [](QelGeneratorModel &m) {
            m.set(&O::stringSet, 3);
            m.set(&O::stringCustom, u"aab"_qs);
        }, u"≈ 32 bits of entropy"_qs, Tone::neutral);
        row("custom empty", Kind::string, [](QelGeneratorModel &m) {
            m.set(&O::stringSet, 3);
            m.set(&O::stringCustom, QString());
        }, u"Add at least one character"_qs, Tone::error);
        // 256 bits are 32 bytes, at two hex digits each.
        row("secret hex", Kind::secret, [](QelGeneratorModel &m) { m.set(&O::secretFormat, 0); },
            u"256-bit · hex, 64 chars"_qs, Tone::neutral);
        row("secret token", Kind::secret, none, u"256-bit · prefixed, base62"_qs, Tone::neutral);
        row("uuid v7", Kind::uuid, [](QelGeneratorModel &m) { m.set(&O::uuidVersion, 1); }, u"UUID v7 · time-ordered"_qs,
            Tone::neutral);
        row("ulid", Kind::ulid, none, u"ULID · 48-bit time + 80-bit random"_qs, Tone::neutral);
        row("nanoid", Kind::ulid, [](QelGeneratorModel &m) { m.set(&O::idKind, 1); }, u"NanoID · URL-safe · 21 chars"_qs,
            Tone::neutral);
        // The paragraph count is capped at 20, so 50 is cut down.
        row("lorem", Kind::lorem, [](QelGeneratorModel &m) { m.set(&O::loremParagraphs, 50); }, u"20 paragraphs"_qs,
            Tone::success);
        // An empty key is a warning and not an error, because the digest is still computed.
        row("hmac empty key", Kind::hmac, none, u"Empty key"_qs, Tone::warning);
        row("hmac one byte", Kind::hmac, [](QelGeneratorModel &m) { m.setHmacKey(u"k"_qs); }, u"Key 1 bytes"_qs,
            Tone::neutral);
        // The length counts UTF-8 bytes and not characters: é is one character but two bytes.
        row("hmac utf-8 key", Kind::hmac, [](QelGeneratorModel &m) { m.setHmacKey(u"é"_qs); }, u"Key 2 bytes"_qs,
            Tone::neutral);
    }

    void statusLines()
    {
        QFETCH(int, kind);
        QFETCH(std::function<void(QelGeneratorModel &)>, setup);
        QFETCH(QString, meta);
        QFETCH(int, tone);
        QelGeneratorModel model;
        model.setType(Kind(kind));
        setup(model);
        QCOMPARE(model.output().meta, meta);
        QCOMPARE(int(model.output().tone), tone);
    }

    void controls()
    {
        QelGeneratorModel model;
        // Each call reads the output anew, so the labels follow the current kind and options.
        const auto labels = [&model] {
            QStringList list;
            for (const QelControl &control : model.output().controls)
                list.append(control.label());
            return list;
        };
        QVERIFY(labels().isEmpty());
        model.setType(Kind::uuid);
        QCOMPARE(labels(), (QStringList{"Version", "Count", "Case", "Hyphens"}));
        model.setType(Kind::ulid);
        QCOMPARE(labels(), (QStringList{"Type", "Count"}));
        // A NanoID has a length to choose, a ULID does not, so the Length control appears with
        // this switch.
        model.set(&O::idKind, 1);
        QCOMPARE(labels(), (QStringList{"Type", "Length", "Count"}));
        model.setType(Kind::string);
        // The custom character set brings in the Chars field.
        model.set(&O::stringSet, 3);
        QCOMPARE(labels(), (QStringList{"Charset", "Chars", "Length", "Count"}));
        model.setType(Kind::secret);
        // The order matters for the step below, which reaches Count by its position 2.
        QCOMPARE(labels(), (QStringList{"Strength", "Format", "Count"}));
        // A control's action writes through the model.
        std::get<QelControl::Segmented>(model.output().controls.at(2).value).select(4);
        // The control hands over an index, not an amount: 4 is stored and yields 100 values.
        QCOMPARE(model.options().count, 4);
        QCOMPARE(model.output().list->size(), 100);
    }

    void hmacDigests_data()
    {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        // RFC 4231 test case 2.
        QTest::addRow("sha256 hex") << 0 << 0
                                    << "HMAC-SHA256: 5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843";
        // These are the same 32 bytes as in the row above, in Base64: the first three, 5b dc c1,
        // become "W9zB".
        QTest::addRow("sha256 base64") << 0 << 1 << "HMAC-SHA256: W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=";
        // SHA-384 gives 48 bytes, so 96 hex digits, split over two literals that the compiler
        // joins.
        QTest::addRow("sha384 hex") << 1 << 0
                                    << "HMAC-SHA384: af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e"
                                       "8e2240ca5e69e2c78b3239ecfab21649";
    }

    void hmacDigests()
    {
        QFETCH(int, algorithm);
        QFETCH(int, format);
        QFETCH(QString, expected);
        QelGeneratorModel model;
        model.setType(Kind::hmac);
        model.setInput(u"what do ya want for nothing?"_qs);
        model.setHmacKey(u"Jefe"_qs);
        model.set(&O::hmacAlgorithm, algorithm);
        model.set(&O::hashFormat, format);
        QCOMPARE(model.copyText(), expected);
        // Digests are kept as labeled pairs, so the plain list stays unset.
        QVERIFY(!model.output().list);
        // The message belongs to the HMAC kind only.
        model.setType(Kind::password);
        QCOMPARE(model.input(), QString());
    }

    void hmacLengths()
    {
        QelGeneratorModel model;
        model.setType(Kind::hmac);
        QCOMPARE(model.output().labeled.first().second.size(), 64);
        model.set(&O::hashFormat, 1);
        // Base64 writes 4 characters for every 3 bytes: 32 bytes need 11 groups, so 44 characters,
        // and the last group holds 2 bytes and ends in one `=`.
        QCOMPARE(model.output().labeled.first().second.size(), 44);
        QVERIFY(model.output().labeled.first().second.endsWith(u'='));
        model.set(&O::hmacAlgorithm, 2);
        model.set(&O::hashFormat, 0);
        QCOMPARE(model.output().labeled.first().first, u"HMAC-SHA512"_qs);
        // SHA-512 gives 64 bytes, so 128 hex digits once the format is back to hex.
        QCOMPARE(model.output().labeled.first().second.size(), 128);
    }

    void failingSourceShowsNothing()
    {
        // The flag is shared because the model holds the source as a callable of its own while the
        // test still switches it.
        auto works = std::make_shared<bool>(false);
        // A source fills `count` bytes and returns whether it succeeded. With the flag off, `&&`
        // stops before the system source is called.
        QelGeneratorModel model(nullptr, [works](unsigned char *out, qsizetype count) {
            return *works && systemRandomSource()(out, count);
        });
        // Fake data has to come last: the model stays on that kind, and the table read after the
        // recovery depends on it.
        for (Kind kind : {Kind::password, Kind::uuid, Kind::lorem, Kind::fakeData}) {
            model.setType(kind);
            QCOMPARE(model.output().tone, Tone::error);
            QVERIFY(model.output().meta.contains(u"random source failed"));
            QVERIFY(model.copyText().isEmpty());
        }
        // Nothing was cached from the failure: the source back, values appear.
        *works = true;
        // The new nonce asks for another attempt, which gives the default 5 rows.
        model.set(&O::nonce, 1);
        QCOMPARE(model.output().table->size(), 5);
        // The NIL UUID needs no random bytes.
        *works = false;
        model.setType(Kind::uuid);
        model.set(&O::uuidVersion, 2);
        QCOMPARE(model.output().list->first(), u"00000000-0000-0000-0000-000000000000"_qs);
    }

    void outOfListIndexesFallBack()
    {
        QelGeneratorModel model;
        model.setType(Kind::secret);
        // Neither 9 nor -1 is in its list, and the model uses the default choice instead of the
        // nearest one: 256 bits and 5 values. Clamping -1 to index 0 would give a single value.
        model.set(&O::secretBits, 9);
        model.set(&O::count, -1);
        QCOMPARE(model.output().meta, u"256-bit · prefixed, base62"_qs);
        QCOMPARE(model.output().list->size(), 5);
    }
};

// The class is declared in a source file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestQelGeneratorModel)
#include "tst_qelgeneratormodel.moc"
