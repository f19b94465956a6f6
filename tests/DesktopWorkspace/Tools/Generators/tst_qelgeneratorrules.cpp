/*
 * Checks the generator rules as plain functions: password pools and strength, range bounds and
 * draws, UUIDs, ULIDs, Nano IDs, secret keys, filler text, fake people and their table text. Two
 * kinds of random source feed a QelRandomDraw. The system source is used where a result must fit a
 * pattern or a range, and hand-made sources are used where the exact result or the number of calls
 * matters. Slots whose names end in _data fill the rows that the slot of the same name then
 * fetches one by one.
 */
#include "DesktopWorkspace/Tools/Generators/QelGeneratorRules.h"

#include <QRegularExpression>
#include <QTest>

#include <cstring>
#include <memory>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelGenerators;

// Lets bounds_data() use an optional integer as a test column, so that a refused text can be told
// apart from a bound of 0.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Every 64-bit draw is 1, so every bounded draw gives 0 (index 0 of any set) at the first try.
// Counts the words it hands out.
QelRandomSource firstEntries(int *draws)
{
    // Clearing the buffer and setting its first byte gives a word of 1 on a little-endian machine.
    // The lambda keeps the caller's pointer, so the counter must outlive the source.
    return [draws](unsigned char *out, qsizetype count) {
        std::memset(out, 0, size_t(count));
        out[0] = 1;
        ++*draws;
        return true;
    };
}

QList<QStringList> allSets()
{
    // The first four flags pick upper case, lower case, digits and symbols. The last one drops
    // look-alike characters when it is true.
    return passwordSets(true, true, true, true, false);
}

} // namespace

class TestQelGeneratorRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void strength_data()
    {
        QTest::addColumn<QList<QStringList>>("sets");
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("label");
        // Bits are length times log2 of the pool size, rounded. The four sets hold 87 characters,
        // so 20 * 6.443 = 128.9, which gives 129.
        QTest::addRow("all four sets, 20") << allSets() << 20 << 129 << 4 << "Very strong";
        // Without look-alikes 8 digits are left, 3 bits each, so 20 characters give exactly 60
        // bits.
        QTest::addRow("digits without look-alikes") << passwordSets(false, false, true, false, true) << 20 << 60 << 2
                                                    << "Fair";
        // 26 letters give 4.70 bits each, so 10 characters come to 47. The rows between them reach
        // each level from 1 to 4.
        QTest::addRow("weak") << passwordSets(false, true, false, false, false) << 10 << 47 << 1 << "Weak";
        QTest::addRow("strong") << passwordSets(true, true, true, false, false) << 16 << 95 << 3 << "Strong";
        // The stored length counts, not the clamped one.
        QTest::addRow("unclamped 2") << allSets() << 2 << 13 << 1 << "Weak";
    }

    void strength()
    {
        QFETCH(QList<QStringList>, sets);
        QFETCH(int, chars);
        QFETCH(int, bits);
        QFETCH(int, level);
        QFETCH(QString, label);
        QCOMPARE(passwordStrength(sets, chars), std::optional<Strength>(Strength{bits, level, label}));
    }

    void passwordPools()
    {
        // Adds up the set sizes, which is the number of characters a draw can choose from.
        const auto poolSize = [](const QList<QStringList> &sets) {
            qsizetype size = 0;
            for (const QStringList &set : sets)
                size += set.size();
            return size;
        };
        // 26 + 26 + 10 + 25 = 87. With look-alikes dropped the pool falls by six to 81: two digits
        // and four letters go, while the 25 symbols stay.
        QCOMPARE(poolSize(allSets()), 87);
        QCOMPARE(poolSize(passwordSets(true, true, true, true, true)), 81);
        // Symbols are never filtered.
        QCOMPARE(poolSize(passwordSets(false, false, false, true, true)), 25);
        QVERIFY(passwordSets(false, false, false, false, false).isEmpty());
        // With no sets there is no pool to measure, so the result is no strength at all rather
        // than one of 0 bits.
        QCOMPARE(passwordStrength({}, 20), std::nullopt);
    }

    void passwordTakesEverySetWhenAnAttemptDoes()
    {
        // At 12 characters an attempt holds every set about three times in four, so all 30
        // failing is out of reach.
        for (int round = 0; round < 50; ++round) {
            // Digits are the set most often missed, being the smallest: 12 characters lack all ten
            // of them with a chance of (77/87)^12, about 23%. A single attempt would therefore
            // fail this test within a few rounds, and it is the retrying that is checked here.
            QelRandomDraw draw(systemRandomSource());
            const QString password = drawPassword(allSets(), 12, draw);
            QCOMPARE(password.size(), 12);
            for (const QStringList &set : allSets())
                QVERIFY2(std::any_of(set.begin(), set.end(), [&](const QString &c) { return password.contains(c); }),
                         qPrintable(password));
        }
    }

    void passwordGivesUpAfterThirtyAttempts()
    {
        int draws = 0;
        const QelRandomSource source = firstEntries(&draws);
        QelRandomDraw draw(source);
        // Every character is the pool's first, "A": no attempt has a digit, so the 30th is used.
        QCOMPARE(drawPassword(allSets(), 6, draw), QStringLiteral("AAAAAA"));
        // One word is drawn for each character, so 30 attempts at 6 characters take 180. A changed
        // attempt limit, or an early stop, shows up in this count even though the text would stay
        // the same.
        QCOMPARE(draws, 30 * 6);
    }

    void failingSourceStopsDrawing()
    {
        int calls = 0;
        // Fails at once and leaves the buffer untouched, so nothing read from it may be used.
        const QelRandomSource failing = [&calls](unsigned char *, qsizetype) { ++calls; return false; };
        QelRandomDraw draw(failing);
        drawPassword(allSets(), 20, draw);
        // The failure is reported through the draw and not through the returned password, so a
        // caller has to ask failed() before it uses the text.
        QVERIFY(draw.failed());
        // Twenty characters were wanted, yet the source is asked once: after a failure the draw
        // stays failed and does not call the source again.
        QCOMPARE(calls, 1);
    }

    void bounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::addRow("plain") << "100" << std::optional<qint64>(100);
        QTest::addRow("leading zeros") << "007" << std::optional<qint64>(7);
        QTest::addRow("spaces around") << "  5 \t" << std::optional<qint64>(5);
        // A no-break space is trimmed like an ordinary space or a tab. The line feed further down
        // is not, and makes the whole text invalid.
        QTest::addRow("no-break space") << u"\u00a05"_qs << std::optional<qint64>(5);
        QTest::addRow("signs") << "-42" << std::optional<qint64>(-42);
        QTest::addRow("plus") << "+3" << std::optional<qint64>(3);
        QTest::addRow("int64 max") << "9223372036854775807" << std::optional<qint64>(9223372036854775807LL);
        // A fraction or an exponent is refused outright. It is neither rounded nor cut, so 7.5
        // does not become 7.
        QTest::addRow("decimal") << "7.5" << std::optional<qint64>();
        QTest::addRow("exponent") << "1e3" << std::optional<qint64>();
        QTest::addRow("empty") << "" << std::optional<qint64>();
        QTest::addRow("sign only") << "-" << std::optional<qint64>();
        // One more than the largest qint64. It gives no value, where wrapping would turn it into a
        // negative bound and clamping would hide the mistake.
        QTest::addRow("overflow") << "9223372036854775808" << std::optional<qint64>();
        QTest::addRow("line break") << "5\n" << std::optional<qint64>();
        // This is a digit in Unicode's sense, but a bound is read from ASCII digits.
        QTest::addRow("arabic digit") << u"\u0663"_qs << std::optional<qint64>();
    }

    void bounds()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(readBound(text), expected);
    }

    void rangeDraws()
    {
        // Both ends belong to the range, so -3 to 3 means seven possible values. The full range
        // drawn afterwards has 2^64 values, a count that does not fit in 64 bits and needs its own
        // handling.
        QelRandomDraw draw(systemRandomSource());
        for (int i = 0; i < 200; ++i) {
            const qint64 value = drawInRange(-3, 3, draw);
            QVERIFY(value >= -3 && value <= 3);
        }
        // The whole 64-bit range does not overflow.
        drawInRange(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), draw);
        QVERIFY(!draw.failed());
    }

    void uuids_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("hyphens");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<QString>("pattern");
        // The version column is an index: 0 makes v4, 1 makes v7 and 2 makes the nil UUID. In the
        // patterns the third group starts with the version digit, and the fourth with 8, 9, a or
        // b, because the top two bits of that digit are fixed.
        QTest::addRow("v4") << 0 << true << false << "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$";
        QTest::addRow("v4 upper") << 0 << true << true << "^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$";
        // The same 32 digits without hyphens: 12, the version digit, 3, the variant digit and the
        // last 15.
        QTest::addRow("v4 bare") << 0 << false << false << "^[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}$";
        // A v7 UUID starts with the time as 48 bits, which is 12 hex digits. The fixed time
        // 0x0191d2b19a00 therefore shows up as 0191d2b1-9a00.
        QTest::addRow("v7") << 1 << true << false << "^0191d2b1-9a00-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$";
        QTest::addRow("nil") << 2 << true << false << "^00000000-0000-0000-0000-000000000000$";
        QTest::addRow("nil bare upper") << 2 << false << true << "^0{32}$";
    }

    void uuids()
    {
        QFETCH(int, version);
        QFETCH(bool, hyphens);
        QFETCH(bool, upper);
        QFETCH(QString, pattern);
        // 0x0191d2b19a00 milliseconds after the epoch.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(0x0191d2b19a00LL, Qt::UTC);
        QelRandomDraw draw(systemRandomSource());
        // Repeated because a variant digit that was left random would still match one time in
        // four. Twenty matches in a row by luck are then out of the question.
        for (int i = 0; i < 20; ++i) {
            const QString uuid = makeUUID(version, hyphens, upper, now, draw);
            QVERIFY2(QRegularExpression(pattern).match(uuid).hasMatch(), qPrintable(uuid));
        }
    }

    void ulids()
    {
        QelRandomDraw draw(systemRandomSource());
        const QString epoch = makeULID(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), draw);
        // Ten characters of time and sixteen of randomness, 5 bits each. At time 0 the first ten
        // are all zeros, which also shows that the time is padded to its full width.
        QCOMPARE(epoch.size(), 26);
        QVERIFY(epoch.startsWith(u"0000000000"));
        // The alphabet has 32 characters: the digits and the capitals without I, L, O and U.
        QVERIFY(QRegularExpression(u"^[0-9A-HJKMNP-TV-Z]{26}$"_qs).match(epoch).hasMatch());
        // 32^2 + 31 * 32 + 1 milliseconds.
        QCOMPARE(makeULID(QDateTime::fromMSecsSinceEpoch(2049, Qt::UTC), draw).left(10), u"0000000201"_qs);
        // 1023 is 31 * 32 + 31, and Z stands for 31, so the last two time digits are ZZ and the
        // rest stay 0.
        QCOMPARE(makeULID(QDateTime::fromMSecsSinceEpoch(1023, Qt::UTC), draw).left(10), u"00000000ZZ"_qs);
    }

    void nanoIDs()
    {
        QelRandomDraw draw(systemRandomSource());
        // All IDs are joined so that the alphabet is checked over 200 * 21 = 4200 characters at
        // once.
        QString all;
        for (int i = 0; i < 200; ++i) {
            const QString id = makeNanoID(21, draw);
            QCOMPARE(id.size(), 21);
            all += id;
        }
        QVERIFY(QRegularExpression(u"^[A-Za-z0-9_-]+$"_qs).match(all).hasMatch());
        // The two marks are 2 of 64 characters. If the draw is even, 4200 characters without
        // either have a chance of (62/64)^4200, which is practically zero, so a failure means the
        // marks are not in the alphabet.
        QVERIFY(all.contains(u'_') || all.contains(u'-'));
    }

    void secretKeys_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("pattern");
        // The format column is an index: 0 is hex, 1 is base64url and 2 is the prefixed token. Hex
        // takes 4 bits a digit, so 128 bits make 32 digits.
        QTest::addRow("hex 128") << 128 << 0 << "^[0-9a-f]{32}$";
        QTest::addRow("hex 256") << 256 << 0 << "^[0-9a-f]{64}$";
        QTest::addRow("hex 512") << 512 << 0 << "^[0-9a-f]{128}$";
        // Each character carries 6 bits and no padding is added: 128 / 6 = 21.3, which rounds up
        // to 22. In the same way 256 bits need 43 characters and 512 need 86.
        QTest::addRow("base64url 128") << 128 << 1 << "^[A-Za-z0-9_-]{22}$";
        QTest::addRow("base64url 256") << 256 << 1 << "^[A-Za-z0-9_-]{43}$";
        QTest::addRow("base64url 512") << 512 << 1 << "^[A-Za-z0-9_-]{86}$";
        // Letters and digits carry log2(62) = 5.954 bits each, so the lengths come out the same as
        // for base64url: 43 * 5.954 is just over 256. The prefix is not part of that count.
        QTest::addRow("token 128") << 128 << 2 << "^qel_live_[A-Za-z0-9]{22}$";
        QTest::addRow("token 256") << 256 << 2 << "^qel_live_[A-Za-z0-9]{43}$";
        QTest::addRow("token 512") << 512 << 2 << "^qel_live_[A-Za-z0-9]{86}$";
    }

    void secretKeys()
    {
        QFETCH(int, bits);
        QFETCH(int, format);
        QFETCH(QString, pattern);
        QelRandomDraw draw(systemRandomSource());
        const QString key = makeSecretKey(bits, format, draw);
        QVERIFY2(QRegularExpression(pattern).match(key).hasMatch(), qPrintable(key));
    }

    void loremCommaRule()
    {
        QelRandomDraw draw(systemRandomSource());
        QSet<qsizetype> lengths;
        for (int i = 0; i < 400; ++i) {
            const QString sentence = loremSentence(draw);
            QVERIFY(sentence.endsWith(u'.'));
            QVERIFY(sentence.at(0).isUpper());
            // A comma stays attached to the word before it, so splitting at spaces keeps it as
            // that word's last character.
            const QStringList words = sentence.split(u' ');
            lengths.insert(words.size());
            QVERIFY(words.size() >= 6 && words.size() <= 12);
            const qsizetype commas = sentence.count(u',');
            // Sentences of six or seven words have no comma, and longer ones have exactly one.
            // With eight words it may follow the words at index 2 to 5.
            QCOMPARE(commas, words.size() >= 8 ? 1 : 0);
            // Never after the first two words or the last two.
            for (qsizetype w = 0; w < words.size(); ++w) {
                if (words.at(w).endsWith(u','))
                    QVERIFY(w >= 2 && w <= words.size() - 3);
            }
        }
        // The lengths 6 to 12 are seven values, and each must have come up. With 400 sentences and
        // an even draw, missing one is about as likely as (6/7)^400.
        QCOMPARE(lengths.size(), 7);
    }

    void loremParagraphs()
    {
        int draws = 0;
        const QelRandomSource source = firstEntries(&draws);
        QelRandomDraw draw(source);
        // Three sentences of six words each after the opening sentence's eight.
        const QString first = loremParagraph(true, draw);
        QVERIFY(first.startsWith(loremOpening));
        // The opening counts 8 words and the three sentences 3 * 6 = 18, which makes 26. Drawing
        // index 0 everywhere picks the smallest sentence count, the shortest length and the first
        // word.
        QCOMPARE(wordTotal({first}), 26);
        QCOMPARE(loremParagraph(false, draw), u"Lorem lorem lorem lorem lorem lorem. Lorem lorem lorem lorem lorem lorem. "
                                              "Lorem lorem lorem lorem lorem lorem."_qs);
        QCOMPARE(loremWords().size(), 69);
        // A set drops repeats, so equal sizes prove that no word is listed twice. A repeated word
        // would be drawn more often than the others.
        QCOMPARE(QSet<QString>(loremWords().begin(), loremWords().end()).size(), 69);
    }

    void fakePeople()
    {
        QCOMPARE(fakeGivenNames().size(), 16);
        QCOMPARE(fakeFamilyNames().size(), 16);
        QCOMPARE(fakeCities().size(), 12);
        // Names are plain ASCII letters, so they can go straight into the mail address that is
        // built from them below.
        for (const QString &name : fakeGivenNames())
            QVERIFY(QRegularExpression(u"^[A-Z][a-z]{1,4}$"_qs).match(name).hasMatch());
        for (const QString &name : fakeFamilyNames())
            QVERIFY(QRegularExpression(u"^[A-Z][a-z]{1,7}$"_qs).match(name).hasMatch());
        for (const QString &city : fakeCities())
            QVERIFY(city.size() <= 16 && QRegularExpression(u"^[A-Za-z]+( [A-Za-z]+)*$"_qs).match(city).hasMatch());

        QelRandomDraw draw(systemRandomSource());
        for (int i = 0; i < 100; ++i) {
            const QStringList row = fakePersonRow(draw);
            QCOMPARE(row.size(), 4);
            const QStringList name = row.at(0).split(u' ');
            // The address is derived from the name in the same row, in lower case with a dot
            // between the two parts. It is not drawn separately.
            QCOMPARE(row.at(1), (name.at(0) + u'.' + name.at(1)).toLower() + u"@example.com"_qs);
            QVERIFY(QRegularExpression(u"^\\+1 555-01\\d\\d$"_qs).match(row.at(2)).hasMatch());
            // Needed besides the pattern, because $ also matches just before a final line feed.
            // "+1 555-01" and two digits make 11 characters.
            QCOMPARE(row.at(2).size(), 11);
            QVERIFY(fakeCities().contains(row.at(3)));
        }
    }

    void tableTexts_data()
    {
        // Cells are in the fixed order name, email, phone, city, which the three formats take over
        // for their headers and keys.
        const QStringList ada{u"Ada Holm"_qs, u"ada.holm@example.com"_qs, u"+1 555-0107"_qs, u"Oak Harbor"_qs};
        const QStringList ben{u"Ben O'Neil"_qs, u"ben.o'neil@example.com"_qs, u"+1 555-0199"_qs, u"Glenwood"_qs};
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        // The format column is an index: 0 is CSV, 1 is JSON and 2 is SQL. Lines are joined by a
        // line feed, with none after the last one.
        QTest::addRow("csv") << QList<QStringList>{ada} << 0
                             << u"Name,Email,Phone,City\nAda Holm,ada.holm@example.com,+1 555-0107,Oak Harbor"_qs;
        // An apostrophe ends an SQL string, so it is doubled in each cell that has one: O'Neil
        // becomes O''Neil in the name and in the address.
        QTest::addRow("sql") << QList<QStringList>{ada, ben} << 2
                             << u"INSERT INTO people (name, email, phone, city) VALUES ('Ada Holm', 'ada.holm@example.com', "
                                "'+1 555-0107', 'Oak Harbor');\nINSERT INTO people (name, email, phone, city) VALUES ('Ben "
                                "O''Neil', 'ben.o''neil@example.com', '+1 555-0199', 'Glenwood');"_qs;
        QTest::addRow("json") << QList<QStringList>{ada, ben} << 1
                              << u"[\n  {\n    \"name\": \"Ada Holm\",\n    \"email\": \"ada.holm@example.com\",\n    "
                                 "\"phone\": \"+1 555-0107\",\n    \"city\": \"Oak Harbor\"\n  },\n  {\n    \"name\": \"Ben "
                                 "O'Neil\",\n    \"email\": \"ben.o'neil@example.com\",\n    \"phone\": \"+1 555-0199\",\n    "
                                 "\"city\": \"Glenwood\"\n  }\n]"_qs;
    }

    void tableTexts()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(int, format);
        QFETCH(QString, expected);
        QCOMPARE(tableText(rows, format), expected);
    }

    void customCharacters()
    {
        // Repeats are dropped and the order of first appearance is kept.
        QCOMPARE(distinctCharacters(u"aab"), (QStringList{u"a"_qs, u"b"_qs}));
        // A letter with a combining mark is one character.
        QCOMPARE(distinctCharacters(u"e\u0301e"), (QStringList{u"e\u0301"_qs, u"e"_qs}));
        QVERIFY(distinctCharacters(u"").isEmpty());
    }
};

// Runs without an application object, so the tested functions must not come to depend on one.
QTEST_APPLESS_MAIN(TestQelGeneratorRules)
#include "tst_qelgeneratorrules.moc"
