/*
 * Checks how UUIDs and ULIDs are written, read, inspected and generated. Conversions go from 16
 * bytes to text and back, and inspect turns pasted text into a canonical identifier with a badge,
 * a status and rows of details. Generated batches are fed back through inspect, so the two halves
 * check each other, while lists of expected text pin the exact bits. The moment and, where exact
 * output matters, the random source are passed in, which makes those batches repeatable. The time
 * zone is set before the first test because a row shows a formatted time.
 */
#include "Engines/Security/QelIdentifiers.h"

#include <QTest>

#include <ctime>

using namespace DesktopWorkspace;
namespace I = DesktopWorkspace::QelIdentifiers;
using Rows = QList<QPair<QString, QString>>;

// Lets the enum serve as a column type in the test tables. It has to stand outside the namespaces
// and before the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(I::Kind)

namespace {

// Both kinds of identifier are 128 bits, hence 16 bytes.
QByteArray filled(char byte)
{
    return QByteArray(16, byte);
}

// Keeps the rows' order, so a test that compares the keys also checks the order in which they are
// shown.
QStringList rowKeys(const I::Inspection &inspection)
{
    QStringList keys;
    for (const auto &row : inspection.rows)
        keys << row.first;
    return keys;
}

// Returns the first row with this key, or an empty string when there is none, so an absent row
// shows up as a failed comparison and not as a crash.
QString rowValue(const I::Inspection &inspection, const QString &key)
{
    for (const auto &row : inspection.rows) {
        if (row.first == key)
            return row.second;
    }
    return {};
}

// 14 November 2023, 22:13:20.123 UTC. The odd 123 milliseconds show up in the Unix ms row, so a
// time cut to whole seconds would be noticed.
const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, QTimeZone::utc());

// A repeatable stand-in for the random source: byte n of the stream is (37 n + 11) mod 256.
QelRandomSource steppedSource()
{
    // The position sits behind a shared pointer, so copies of the returned function go on with one
    // stream and don't start again. The first bytes are 11, 48, 85 and 122, or 0b 30 55 7a, which
    // open the first expected v4 identifier further down.
    auto next = std::make_shared<uint>(0);
    return [next](unsigned char *out, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            out[i] = uchar((37 * (*next)++ + 11) & 0xFF);
        return true;
    };
}

} // namespace

class TestQelIdentifiers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the other tests. Setting the zone to UTC keeps the text of
    // the Time row the same on machines in different zones.
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        // Makes the C library read the changed TZ variable now.
        tzset();
    }

    void ulidTextRoundTrips_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // A ULID's 26 characters carry five bits each, 130 in all, for 128 bits of data. The first
        // character therefore holds only three bits: all ones is a 7 followed by 25 Z.
        QTest::addRow("zeros") << filled(0) << QString(26, u'0');
        QTest::addRow("ones") << filled(char(0xFF)) << u"7"_qs + QString(25, u'Z');
    }
    void ulidTextRoundTrips()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(I::ulidText(bytes), text);
        QCOMPARE(I::ulidBytes(text), std::optional(bytes));
        // Reading accepts lower case, although writing gives upper case.
        QCOMPARE(I::ulidBytes(text.toLower()), std::optional(bytes));
    }

    void ulidRejects_data()
    {
        QTest::addColumn<QString>("text");
        // A leading 8 would need a 129th bit, so the text must be turned down and not wrapped
        // round.
        QTest::addRow("starts with 8") << u"8"_qs + QString(25, u'0');
        // These four letters are left out of the ULID alphabet. They are refused outright here,
        // not read as the digits they resemble.
        for (const QChar c : QStringLiteral("ILOU"))
            QTest::addRow("has %c", c.toLatin1()) << QString(25, u'0') + c;
        QTest::addRow("25 characters") << QString(25, u'0');
        QTest::addRow("27 characters") << QString(27, u'0');
        // The hyphen takes one of the 26 places, so the length is right and only the alphabet
        // check can refuse this text.
        QTest::addRow("hyphenated") << u"01ARZ3NDEK-TSV4RRFFQ69G5FA"_qs;
        QTest::addRow("empty") << QString();
    }
    void ulidRejects()
    {
        QFETCH(QString, text);
        QVERIFY(!I::ulidBytes(text));
        // inspect has to agree with the reader: text that is no ULID must not come back as some
        // other identifier either.
        QVERIFY(!I::inspect(text));
    }

    // Text is written in lower case with hyphens, whatever the case of the input. Reading takes
    // both cases but insists on hyphens at their places and hex digits everywhere else, as the
    // three refused texts show.
    void uuidText()
    {
        const QByteArray bytes = QByteArray::fromHex("0123456789abcdefFEDCBA9876543210");
        QCOMPARE(I::uuidText(bytes), u"01234567-89ab-cdef-fedc-ba9876543210"_qs);
        QCOMPARE(I::uuidBytes(u"01234567-89AB-CDEF-FEDC-BA9876543210"), std::optional(bytes));
        QVERIFY(!I::uuidBytes(u"0123456789abcdeffedcba9876543210"));
        QVERIFY(!I::uuidBytes(u"01234567-89ab-cdef-fedc+ba9876543210"));
        QVERIFY(!I::uuidBytes(u"0123456g-89ab-cdef-fedc-ba9876543210"));
    }

    // The id column is the canonical form: lower case without wrapping for a UUID, upper case for
    // a ULID. The keys column lists the detail rows in order, so it also states which details a
    // version doesn't have.
    void inspects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QStringList>("keys");
        const QString v4 = u"f47ac10b-58cc-4372-a567-0e02b2c3d479"_qs;
        const QStringList v4Keys{u"Version"_qs, u"Variant"_qs, u"Random"_qs, u"As ULID"_qs};
        QTest::addRow("bare v4") << v4 << v4 << u"UUID v4"_qs << v4Keys;
        QTest::addRow("braces") << u"{F47AC10B-58CC-4372-A567-0E02B2C3D479}"_qs << v4 << u"UUID v4"_qs << v4Keys;
        QTest::addRow("urn prefix any case") << u"URN:UUID:"_qs + v4 << v4 << u"UUID v4"_qs << v4Keys;
        // Braces come off first and the prefix after them. The opposite nesting, a prefix before
        // the braces, is among the texts that aren't recognised.
        QTest::addRow("prefix inside braces") << u"{urn:uuid:"_qs + v4 + u"}"_qs << v4 << u"UUID v4"_qs << v4Keys;
        QTest::addRow("prefix repeated") << u"urn:uuid:Urn:Uuid:"_qs + v4 << v4 << u"UUID v4"_qs << v4Keys;
        // The prefix is removed wherever it stands, even between two groups, and what remains must
        // be a well-formed UUID.
        QTest::addRow("prefix between the groups") << u"f47ac10b-urn:uuid:58cc-4372-a567-0e02b2c3d479"_qs << v4
                                                   << u"UUID v4"_qs << v4Keys;
        QTest::addRow("surrounding white space") << u"  "_qs + v4 + u"\n"_qs << v4 << u"UUID v4"_qs << v4Keys;
        // Nil and Max are known by their whole value, so they get a badge of their own and no
        // variant, time or random rows.
        QTest::addRow("nil") << u"00000000-0000-0000-0000-000000000000"_qs << u"00000000-0000-0000-0000-000000000000"_qs
                             << u"Nil UUID"_qs << QStringList{u"Version"_qs};
        QTest::addRow("max") << u"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"_qs << u"ffffffff-ffff-ffff-ffff-ffffffffffff"_qs
                             << u"Max UUID"_qs << QStringList{u"Version"_qs};
        // The fourth group starts with 0, which isn't the variant that 8, 9, a or b would mark.
        // The version digit is read all the same, so the time and random rows are still there.
        QTest::addRow("v7 with another variant") << u"018bcfe5-6800-7000-0000-000000000001"_qs
                                                 << u"018bcfe5-6800-7000-0000-000000000001"_qs << u"UUID v7"_qs
                                                 << QStringList{u"Version"_qs, u"Variant"_qs, u"Time"_qs, u"Unix ms"_qs,
                                                                u"Random"_qs, u"As ULID"_qs};
        // A version 1 clock counts from October 1582, so a clock of 0 lies before 1970 and gets no
        // Time or Unix ms row. The next row has a later clock and shows both.
        QTest::addRow("v1 clock 0") << u"00000000-0000-1000-8000-000000000000"_qs
                                    << u"00000000-0000-1000-8000-000000000000"_qs << u"UUID v1"_qs
                                    << QStringList{u"Version"_qs, u"Variant"_qs};
        QTest::addRow("v1 after 1970") << u"c232ab00-9414-11ec-b3c8-9f6bdeced846"_qs
                                       << u"c232ab00-9414-11ec-b3c8-9f6bdeced846"_qs << u"UUID v1"_qs
                                       << QStringList{u"Version"_qs, u"Variant"_qs, u"Time"_qs, u"Unix ms"_qs};
        QTest::addRow("braced v5") << u"{886313e1-3b8a-5372-9b90-0c9aee199e5d}"_qs << u"886313e1-3b8a-5372-9b90-0c9aee199e5d"_qs
                                   << u"UUID v5"_qs << QStringList{u"Version"_qs, u"Variant"_qs};
        // The final 1 keeps this from being the nil UUID, so it shows that a version digit of 0 is
        // reported as it stands.
        QTest::addRow("v0") << u"00000000-0000-0000-8000-000000000001"_qs << u"00000000-0000-0000-8000-000000000001"_qs
                            << u"UUID v0"_qs << QStringList{u"Version"_qs, u"Variant"_qs};
        QTest::addRow("ULID in lower case") << u"01arz3ndektsv4rrffq69g5fav"_qs << u"01ARZ3NDEKTSV4RRFFQ69G5FAV"_qs
                                            << u"ULID"_qs
                                            << QStringList{u"Time"_qs, u"Unix ms"_qs, u"Random"_qs, u"As UUID"_qs};
    }
    void inspects()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QFETCH(QString, badge);
        QFETCH(QStringList, keys);
        const auto inspection = I::inspect(text);
        // The optional must hold a value before the lines below look into it.
        QVERIFY(inspection);
        QCOMPARE(inspection->id, id);
        QCOMPARE(inspection->badge, badge);
        QCOMPARE(rowKeys(*inspection), keys);
    }

    void notRecognised_data()
    {
        QTest::addColumn<QString>("text");
        const QString v4 = u"f47ac10b-58cc-4372-a567-0e02b2c3d479"_qs;
        QTest::addRow("urn then braces") << u"urn:uuid:{"_qs + v4 + u"}"_qs;
        // Without hyphens the digits are not taken for a UUID, the same rule uuidBytes keeps.
        QTest::addRow("32 hex digits") << u"f47ac10b58cc4372a5670e02b2c3d479"_qs;
        QTest::addRow("space inside braces") << u"{ "_qs + v4 + u"}"_qs;
        QTest::addRow("text") << u"hello"_qs;
        // The prefix is taken out once, leftmost first: what closes around a removed one stays.
        QTest::addRow("prefix around a prefix") << u"urn:urn:uuid:uuid:"_qs + v4;
        QTest::addRow("identifier and more") << v4 + u"0"_qs;
        // A hundred thousand identifiers of 37 characters with their newline, 3.7 million
        // characters in all. Text of this size has to be refused like the short rows.
        QTest::addRow("lines of identifiers") << (v4 + u'\n').repeated(100'000);
    }
    void notRecognised()
    {
        QFETCH(QString, text);
        QVERIFY(!I::inspect(text));
    }

    void rowValues()
    {
        // The first twelve hex digits, 018bcfe56800, are the 48-bit time. The random part follows
        // in two pieces: abc after the version digit, then 9def0123456789ab without its two
        // variant bits, which turns the leading 9, binary 1001, into a 1.
        const auto v7 = I::inspect(u"018bcfe5-6800-7abc-9def-0123456789ab");
        QVERIFY(v7);
        QCOMPARE(rowValue(*v7, u"Version"_qs), u"7 \u00b7 time-ordered"_qs);
        QCOMPARE(rowValue(*v7, u"Variant"_qs), u"RFC 9562"_qs);
        QCOMPARE(rowValue(*v7, u"Unix ms"_qs), QString::number(0x018bcfe56800LL));
        QCOMPARE(rowValue(*v7, u"Time"_qs), u"Tue, Nov 14, 2023 10:13:20.000 PM"_qs);
        // python3: u.int >> 64 & 0xfff and u.int & (1 << 62) - 1, without the version and variant.
        QCOMPARE(rowValue(*v7, u"Random"_qs), u"abc \u00b7 1def0123456789ab"_qs);
        // Leading zeros are kept, so the two pieces stay 3 and 16 digits wide even when they are
        // nearly empty.
        QCOMPARE(rowValue(*I::inspect(u"018bcfe5-6800-7000-0000-000000000001"), u"Random"_qs),
                 u"000 \u00b7 0000000000000001"_qs);
        QCOMPARE(v7->status, u"Valid UUID"_qs);
        QCOMPARE(v7->facts, (QStringList{u"v7"_qs, u"RFC 9562"_qs}));
        const auto ulid = I::inspect(u"01ARZ3NDEKTSV4RRFFQ69G5FAV");
        QCOMPARE(ulid->status, u"Valid ULID"_qs);
        QCOMPARE(ulid->facts, (QStringList{u"48-bit time"_qs, u"80-bit random"_qs}));
        // 80 random bits are ten bytes, written as 20 hex digits.
        QCOMPARE(rowValue(*ulid, u"Random"_qs).size(), 20);
        // Version 6 holds the clock of version 1 with its high digits first. Here 1ec, 9414 and
        // c232ab00 from the version 1 text become 1ec9414c, 232a and b00 behind the 6, so both
        // must show the same milliseconds.
        const auto v6 = I::inspect(u"1ec9414c-232a-6b00-b3c8-9f6bdeced846");
        QCOMPARE(rowValue(*v6, u"Unix ms"_qs), rowValue(*I::inspect(u"c232ab00-9414-11ec-b3c8-9f6bdeced846"), u"Unix ms"_qs));
    }

    // Each form's other-form row inspects back to the same identifier.
    void crossFormRoundTrips_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addRow("v4") << u"f47ac10b-58cc-4372-a567-0e02b2c3d479"_qs;
        QTest::addRow("v7") << u"018bcfe5-6800-7abc-9def-0123456789ab"_qs;
        QTest::addRow("v7 with another variant") << u"018bcfe5-6800-7000-0000-000000000001"_qs;
        // With the top bits set the ULID begins with 7, its highest possible first character, so
        // no bit may be lost at that end.
        QTest::addRow("top bit set") << u"ffffffff-ffff-4fff-bfff-fffffffffffe"_qs;
    }
    void crossFormRoundTrips()
    {
        QFETCH(QString, uuid);
        const auto asUUID = I::inspect(uuid);
        const QString ulid = rowValue(*asUUID, u"As ULID"_qs);
        const auto asULID = I::inspect(ulid);
        QVERIFY(asULID);
        QCOMPARE(asULID->badge, u"ULID"_qs);
        QCOMPARE(rowValue(*asULID, u"As UUID"_qs), uuid);
        // Goes round once more, from the UUID back to the ULID, so a slip in one direction can't
        // hide behind the same slip in the other.
        QCOMPARE(rowValue(*I::inspect(rowValue(*asULID, u"As UUID"_qs)), u"As ULID"_qs), ulid);
    }

    void batches_data()
    {
        QTest::addColumn<I::Kind>("kind");
        QTest::addColumn<bool>("uppercase");
        QTest::addRow("v7") << I::Kind::v7 << false;
        QTest::addRow("v7 upper") << I::Kind::v7 << true;
        // The flag is false here, yet the test expects upper case, since a ULID is written that
        // way whatever the flag says.
        QTest::addRow("ulid") << I::Kind::ulid << false;
        QTest::addRow("v4") << I::Kind::v4 << false;
    }
    void batches()
    {
        QFETCH(I::Kind, kind);
        QFETCH(bool, uppercase);
        const QStringList ids = *I::generate(kind, 50, uppercase, moment);
        QCOMPARE(ids.size(), 50);
        for (const QString &id : ids) {
            QCOMPARE(id, (kind == I::Kind::ulid || uppercase) ? id.toUpper() : id.toLower());
            const auto inspection = I::inspect(id);
            QVERIFY(inspection);
            if (kind == I::Kind::ulid) {
                // Ten characters hold 50 bits, enough for the two leading zero bits and the 48-bit
                // time, so this prefix is the same throughout a batch made at one moment.
                QCOMPARE(id.left(10), ids.constFirst().left(10));
                QCOMPARE(rowValue(*inspection, u"Unix ms"_qs), u"1700000000123"_qs);
                // What follows looks at places in a UUID's text, which a ULID doesn't have.
                continue;
            }
            // The version digit opens the third group, after 8 digits, a hyphen, 4 digits and a
            // hyphen, at index 14. The variant digit opens the fourth group at index 19 and must
            // be 8, 9, a or b.
            QCOMPARE(id.at(14).toLower(), kind == I::Kind::v7 ? u'7' : u'4');
            QVERIFY(QStringLiteral("89ab").contains(id.at(19).toLower()));
            if (kind == I::Kind::v7) {
                // Thirteen characters are twelve hex digits and a hyphen, which is the whole
                // 48-bit time.
                QCOMPARE(id.left(13), ids.constFirst().left(13));
                QCOMPARE(rowValue(*inspection, u"Unix ms"_qs), u"1700000000123"_qs);
            }
        }
        // Version 4 is random throughout and promises no order. For the others, text of one length
        // and one case sorts as the numbers do, because digits come before letters.
        if (kind != I::Kind::v4) {
            QStringList sorted = ids;
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(ids, sorted);
        }
    }

    // The counts the Generators screen offers and the inspector's largest batch: every batch is
    // well formed, of one millisecond and strictly increasing as made, without sorting.
    void batchesIncreaseWithinTheMillisecond_data()
    {
        QTest::addColumn<I::Kind>("kind");
        QTest::addColumn<int>("count");
        for (int count : {10, 25, 100, 1000}) {
            QTest::addRow("v7 %d", count) << I::Kind::v7 << count;
            QTest::addRow("ulid %d", count) << I::Kind::ulid << count;
        }
    }
    void batchesIncreaseWithinTheMillisecond()
    {
        QFETCH(I::Kind, kind);
        QFETCH(int, count);
        // No random source is passed, so the start of a batch may differ from round to round.
        // Twenty rounds give a carry or a repeat more chances to show.
        for (int round = 0; round < 20; ++round) {
            const QStringList ids = *I::generate(kind, count, false, moment);
            QCOMPARE(ids.size(), count);
            for (qsizetype i = 0; i < ids.size(); ++i) {
                const QString &id = ids.at(i);
                const auto inspection = I::inspect(id);
                QVERIFY2(inspection, qPrintable(id));
                QCOMPARE(rowValue(*inspection, u"Unix ms"_qs), u"1700000000123"_qs);
                if (kind == I::Kind::v7) {
                    QCOMPARE(id.size(), 36);
                    QCOMPARE(id.at(14), u'7');
                    QVERIFY2(QStringLiteral("89ab").contains(id.at(19)), qPrintable(id));
                } else {
                    QCOMPARE(id.size(), 26);
                }
                // Strictly smaller also rules out two equal neighbours, which a comparison with a
                // sorted copy would let through.
                if (i > 0)
                    QVERIFY2(ids.at(i - 1) < id, qPrintable(ids.at(i - 1) + u" then "_qs + id));
            }
        }
    }

    // What Python's uuid module reads from the same UUIDs (uuid.UUID(s).version, .variant and
    // .int >> 80 as the time), made from a repeatable source.
    void peerReadsTheVersionAndVariant_data()
    {
        QTest::addColumn<I::Kind>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("version");
        // The last eight digits match those of the v4 rows, so they are fresh bytes from the
        // source, while the digits before them count up: 7da2, 7da3, 7da4. That step is what keeps
        // the batch in order.
        QTest::addRow("v7") << I::Kind::v7
                            << QStringList{u"018bcfe5-687b-710e-b358-7da2c7ec1136"_qs,
                                           u"018bcfe5-687b-710e-b358-7da3173c6186"_qs,
                                           u"018bcfe5-687b-710e-b358-7da4678cb1d6"_qs}
                            << 7;
        QTest::addRow("v4") << I::Kind::v4
                            << QStringList{u"0b30557a-9fc4-490e-b358-7da2c7ec1136"_qs,
                                           u"5b80a5ca-ef14-495e-83a8-cdf2173c6186"_qs,
                                           u"abd0f51a-3f64-49ae-93f8-1d42678cb1d6"_qs}
                            << 4;
    }
    void peerReadsTheVersionAndVariant()
    {
        QFETCH(I::Kind, kind);
        QFETCH(QStringList, expected);
        QFETCH(int, version);
        const QStringList ids = *I::generate(kind, 3, false, moment, steppedSource());
        // The comparison is exact, so drawing another number of bytes, or drawing them in another
        // order, breaks it even if the identifiers stay well formed.
        QCOMPARE(ids, expected);
        for (const QString &id : ids) {
            const auto inspection = I::inspect(id);
            QVERIFY(inspection);
            // The row reads like "7 · time-ordered", and the part before the first space is the
            // number.
            QCOMPARE(rowValue(*inspection, u"Version"_qs).section(u' ', 0, 0), QString::number(version));
            // Python: uuid.RFC_4122, "specified in RFC 4122".
            QCOMPARE(rowValue(*inspection, u"Variant"_qs), u"RFC 9562"_qs);
        }
    }

    // A ULID whose random part is all ones has no successor in its millisecond: the batch goes
    // on in the next one, still in order.
    void ulidRunningOverMovesToTheNextMillisecond()
    {
        const QelRandomSource ones = [](unsigned char *out, qsizetype count) {
            std::fill(out, out + count, uchar(0xFF));
            return true;
        };
        // The random part is full from the first identifier on, so each further one has to move to
        // a new millisecond: 123, 124 and 125.
        const QStringList ids = *I::generate(I::Kind::ulid, 3, false, moment, ones);
        QStringList times;
        for (const QString &id : ids)
            times << rowValue(*I::inspect(id), u"Unix ms"_qs);
        QCOMPARE(times, (QStringList{u"1700000000123"_qs, u"1700000000124"_qs, u"1700000000125"_qs}));
        QVERIFY(ids.at(0) < ids.at(1) && ids.at(1) < ids.at(2));
    }

    // The 48-bit time has no sign, so five seconds before 1970 is taken as 0 and the ten time
    // characters are zeros.
    void clockBefore1970CountsAs1970()
    {
        const QStringList ids = *I::generate(I::Kind::ulid, 1, false, QDateTime::fromMSecsSinceEpoch(-5000, QTimeZone::utc()));
        QVERIFY(ids.constFirst().startsWith(u"0000000000"));
    }

    // When the source reports failure there is no list at all, not a short one and not identifiers
    // made from unfilled bytes.
    void failingRandomSourceGivesNothing()
    {
        const QelRandomSource broken = [](unsigned char *, qsizetype) { return false; };
        QVERIFY(!I::generate(I::Kind::v4, 3, false, moment, broken));
    }
};

// Supplies a main without a graphical application. The moc include has to follow because the test
// class with Q_OBJECT lives in this source file.
QTEST_GUILESS_MAIN(TestQelIdentifiers)
#include "tst_QelIdentifiers.moc"
