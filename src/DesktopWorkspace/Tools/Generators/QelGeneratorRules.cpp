/*
 * Turns plain option values and a random source into passwords, identifiers, keys, filler text and
 * invented people, and formats the latter as text. QelRandomDraw carries the randomness and a
 * failure flag: once a draw fails, its methods stop asking the source and return zeros or empty
 * strings. The functions can therefore run to the end without checks, but a caller must test
 * `failed()` before using what they return. The word lists are built on first use and then shared.
 */
#include "DesktopWorkspace/Tools/Generators/QelGeneratorRules.h"

#include "Engines/Security/QelIdentifiers.h"
#include "HostPlatform/Text.h"

#include <QtEndian>

#include <cmath>

namespace DesktopWorkspace {

// The result serves as a list index here, and the 0 returned after a failure is a valid index for
// any list that is not empty.
quint64 QelRandomDraw::below(quint64 bound)
{
    if (m_failed)
        return 0;
    const std::optional<quint64> value = randomBelow(bound, m_source);
    m_failed = !value;
    return value.value_or(0);
}

QByteArray QelRandomDraw::bytes(qsizetype count)
{
    std::optional<QByteArray> drawn = m_failed ? std::nullopt : randomBytes(count, m_source);
    m_failed = m_failed || !drawn;
    // A failed draw still has the requested length, filled with zeros, because drawInRange reads
    // eight bytes through the pointer. A negative count becomes an empty array.
    return drawn ? *drawn : QByteArray(qMax<qsizetype>(count, 0), '\0');
}

// Adapts this object for code that wants a bare source, so that a failure in there sets the same
// flag. The function captures `this` and must not outlive the draw.
QelRandomSource QelRandomDraw::source()
{
    return [this](unsigned char *out, qsizetype count) {
        if (!m_failed)
            m_failed = !m_source(out, count);
        return !m_failed;
    };
}

QString QelRandomDraw::string(const QStringList &alphabet, qsizetype length)
{
    std::optional<QString> drawn = m_failed ? std::nullopt : randomString(alphabet, length, m_source);
    m_failed = m_failed || !drawn;
    return drawn.value_or(QString());
}

namespace QelGenerators {

namespace {

// Splits by UTF-16 unit, which suits the ASCII sets used here; distinctCharacters splits by
// grapheme instead.
QStringList characterList(QStringView text)
{
    QStringList list;
    for (QChar c : text)
        list.append(QString(c));
    return list;
}

QStringList withoutLookAlikes(QStringView set, bool drop)
{
    QStringList list = characterList(set);
    if (drop)
        list.removeIf([](const QString &c) { return lookAlikes.contains(c); });
    return list;
}

const QStringList &nanoAlphabet()
{
    static const QStringList list = base62Alphabet() + QStringList{QStringLiteral("_"), QStringLiteral("-")};
    return list;
}

// Doubles single quotes, so O'Neil becomes 'O''Neil'. The copy is needed because replace changes
// the string in place.
QString quotedSQL(const QString &cell)
{
    QString text = cell;
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

const QStringList &base62Alphabet()
{
    static const QStringList list = characterList(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    return list;
}

// Keeps the first occurrence of each character, in order: "abca" gives a, b, c. Two neighbouring
// boundaries enclose one character, so "ab" has bounds 0, 1, 2 and the loop stops one short of the
// last.
QStringList distinctCharacters(QStringView text)
{
    QStringList characters;
    const QList<qsizetype> bounds = HostPlatform::Text::graphemeBoundaries(text);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QString character = text.sliced(bounds.at(i), bounds.at(i + 1) - bounds.at(i)).toString();
        if (!characters.contains(character))
            characters.append(character);
    }
    return characters;
}

QList<QStringList> passwordSets(bool upper, bool lower, bool digitsOn, bool symbolsOn, bool noLookAlikes)
{
    QList<QStringList> sets;
    if (upper)
        sets.append(withoutLookAlikes(upperCase, noLookAlikes));
    if (lower)
        sets.append(withoutLookAlikes(lowerCase, noLookAlikes));
    if (digitsOn)
        sets.append(withoutLookAlikes(digits, noLookAlikes));
    // The symbols are added whole; the look-alike option filters only letters and digits. With all
    // four sets off the result is an empty list.
    if (symbolsOn)
        sets.append(characterList(symbols));
    return sets;
}

// Draws from all sets joined and starts over when a set is not represented, instead of patching in
// a missing character at some position. After 30 tries the last attempt is returned as it is, so a
// length of 3 with four sets yields a password that lacks one. After a failed draw the result is
// empty.
QString drawPassword(const QList<QStringList> &sets, int length, QelRandomDraw &draw)
{
    QStringList pool;
    for (const QStringList &set : sets)
        pool += set;
    QString attempt;
    for (int tries = 0; tries < 30; ++tries) {
        attempt = draw.string(pool, length);
        const bool everySet = std::all_of(sets.begin(), sets.end(), [&attempt](const QStringList &set) {
            return std::any_of(set.begin(), set.end(), [&attempt](const QString &c) { return attempt.contains(c); });
        });
        if (everySet || draw.failed())
            break;
    }
    return attempt;
}

// Rounds to the nearest whole bit: 62 characters at length 16 give 5.954 × 16 = 95.27, so 95. The
// set must not be empty, since the logarithm of 0 is minus infinity.
int entropyBits(qsizetype setSize, qint64 length)
{
    return int(std::floor(std::log2(double(setSize)) * double(length) + 0.5));
}

// Sizes are added up, which assumes that no character is in two sets. With 62 characters, length 8
// gives 48 bits and Weak, 10 gives 60 and Fair, 16 gives 95 and Strong, 20 gives 119 and Very
// strong.
std::optional<Strength> passwordStrength(const QList<QStringList> &sets, int chars)
{
    qsizetype pool = 0;
    for (const QStringList &set : sets)
        pool += set.size();
    if (pool == 0)
        return std::nullopt;
    const int bits = entropyBits(pool, chars);
    if (bits < 50)
        return Strength{bits, 1, QStringLiteral("Weak")};
    if (bits < 80)
        return Strength{bits, 2, QStringLiteral("Fair")};
    if (bits < 110)
        return Strength{bits, 3, QStringLiteral("Strong")};
    return Strength{bits, 4, QStringLiteral("Very strong")};
}

std::optional<qint64> readBound(QStringView text)
{
    return HostPlatform::Text::readDecimalInteger(HostPlatform::Text::trimmedWhitespace(text));
}

// `minimum` must not exceed `maximum`: 5 and 4 would give a span of 0 and so the full 64-bit
// range. Both ends can be drawn.
qint64 drawInRange(qint64 minimum, qint64 maximum, QelRandomDraw &draw)
{
    // Computed unsigned, where wrapping is defined; a signed difference could overflow. For -5 to
    // 5 the span is 11, the offset 0 to 10, and adding it to the wrapped -5 lands back in range.
    const quint64 span = quint64(maximum) - quint64(minimum) + 1;
    // A span of 0 is the whole 64-bit range: every 64-bit draw is in it.
    const quint64 offset = span == 0 ? qFromUnaligned<quint64>(draw.bytes(8).constData()) : draw.below(span);
    return qint64(quint64(minimum) + offset);
}

QStringList makeUUIDs(int version, int count, bool hyphens, bool uppercase, const QDateTime &now, QelRandomDraw &draw)
{
    QStringList ids;
    // Version 2 is the all-zero identifier: it needs no random draw, and `uppercase` has no effect
    // on it. Hyphens overwrite positions 8, 13, 18 and 23 of 36, giving groups of 8, 4, 4, 4 and
    // 12.
    if (version == 2) {
        ids.fill(QString(hyphens ? 36 : 32, u'0'), count);
        for (QString &id : ids) {
            if (hyphens)
                id[8] = id[13] = id[18] = id[23] = u'-';
        }
        return ids;
    }
    const auto kind = version == 1 ? QelIdentifiers::Kind::v7 : QelIdentifiers::Kind::v4;
    // Version 1 selects v7 and any other value v4. If generation gives nothing, the list is empty
    // rather than `count` long.
    ids = QelIdentifiers::generate(kind, count, uppercase, now, draw.source()).value_or(QStringList());
    if (!hyphens) {
        for (QString &id : ids)
            id.remove(u'-');
    }
    return ids;
}

QString makeUUID(int version, bool hyphens, bool uppercase, const QDateTime &now, QelRandomDraw &draw)
{
    // value(0) yields an empty string when the list is empty, where at(0) would assert.
    return makeUUIDs(version, 1, hyphens, uppercase, now, draw).value(0);
}

QStringList makeULIDs(int count, const QDateTime &now, QelRandomDraw &draw)
{
    return QelIdentifiers::generate(QelIdentifiers::Kind::ulid, count, true, now, draw.source()).value_or(QStringList());
}

QString makeULID(const QDateTime &now, QelRandomDraw &draw)
{
    return makeULIDs(1, now, draw).value(0);
}

QString makeNanoID(int length, QelRandomDraw &draw)
{
    return draw.string(nanoAlphabet(), length);
}

// Formats 0 and 1 draw whole bytes, so `bits` should be a multiple of 8; 256 bits make 32 bytes,
// or 43 characters in unpadded base64url. The default format also needs 43, from 256 / 5.954 =
// 42.99 rounded up. After a failed draw it returns the prefix alone, which is not an empty string.
QString makeSecretKey(int bits, int format, QelRandomDraw &draw)
{
    switch (format) {
    case 0:
        return hexString(draw.bytes(bits / 8));
    case 1:
        return QString::fromLatin1(
            draw.bytes(bits / 8).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    default: {
        // log2 62: enough base62 characters to carry at least `bits` bits.
        const auto length = qsizetype(std::ceil(double(bits) / 5.954196310386875));
        return apiTokenPrefix.toString() + draw.string(base62Alphabet(), length);
    }
    }
}

const QStringList &loremWords()
{
    static const QStringList words = QStringLiteral(
        "lorem ipsum dolor sit amet consectetur adipiscing elit integer vitae tortor id nulla dignissim tincidunt sed "
        "porta magna at faucibus luctus nibh nunc fermentum risus ut pulvinar mi purus curabitur vel augue a justo "
        "commodo aliquet nam ornare erat lacus pretium non ultricies neque volutpat donec eget massa vivamus sagittis "
        "mauris quis tempor aenean blandit feugiat praesent semper morbi gravida arcu viverra suscipit etiam facilisis "
        "velit laoreet maecenas varius").split(u' ');
    return words;
}

// Draws 6 to 12 words. From 8 words on, one gets a comma, at an index from 2 to n - 3, so it stays
// clear of the first two and last two words: for n = 8 that is 2 to 5. It is attached before
// joining, so no space precedes it.
QString loremSentence(QelRandomDraw &draw)
{
    const qsizetype n = 6 + qsizetype(draw.below(7));
    QStringList words;
    for (qsizetype i = 0; i < n; ++i)
        words.append(loremWords().at(qsizetype(draw.below(quint64(loremWords().size())))));
    if (n >= 8)
        words[2 + qsizetype(draw.below(quint64(n - 4)))] += u',';
    QString sentence = words.join(u' ');
    sentence[0] = sentence[0].toUpper();
    return sentence + u'.';
}

QString loremParagraph(bool first, QelRandomDraw &draw)
{
    const qsizetype m = 3 + qsizetype(draw.below(3));
    QStringList sentences;
    for (qsizetype i = 0; i < m; ++i)
        sentences.append(loremSentence(draw));
    const QString body = sentences.join(u' ');
    // No separator is added, so `loremOpening` has to bring its own trailing space.
    return first ? loremOpening.toString() + body : body;
}

qsizetype wordTotal(const QStringList &paragraphs)
{
    qsizetype total = 0;
    for (const QString &paragraph : paragraphs)
        total += paragraph.split(u' ', Qt::SkipEmptyParts).size();
    return total;
}

// fakePersonRow and the INSERT statement in tableText follow this column order; change all three
// together.
const QStringList &fakeColumns()
{
    static const QStringList columns{QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("Phone"),
                                     QStringLiteral("City")};
    return columns;
}

const QStringList &fakeGivenNames()
{
    static const QStringList names = QStringLiteral("Ada Ben Cleo Dev Eli Fern Gus Hana Ivo Jun Kai Lena Milo Nora Otto Pia")
                                         .split(u' ');
    return names;
}

const QStringList &fakeFamilyNames()
{
    static const QStringList names = QStringLiteral(
        "Abbott Brennan Castillo Dufresne Ellison Fairfax Garza Holm Ito Jensen Kowalski Lindgren Moreau Novak Okafor "
        "Price").split(u' ');
    return names;
}

const QStringList &fakeCities()
{
    // Written as separate strings because names such as Cedar Falls contain a space and could not
    // be split on one.
    static const QStringList cities{QStringLiteral("Springfield"), QStringLiteral("Riverton"), QStringLiteral("Lakewood"),
                                    QStringLiteral("Fairview"), QStringLiteral("Cedar Falls"), QStringLiteral("Maple Grove"),
                                    QStringLiteral("Port Ellis"), QStringLiteral("Oak Harbor"), QStringLiteral("Silver Bay"),
                                    QStringLiteral("Northbrook"), QStringLiteral("East Haven"), QStringLiteral("Glenwood")};
    return cities;
}

// Draws given name, family name, phone digits and city in that order. Two digits are always
// printed: a draw of 7 gives +1 555-0107. With 16 names in each list there are 256 full names, so
// larger tables can repeat a person.
QStringList fakePersonRow(QelRandomDraw &draw)
{
    const auto pick = [&draw](const QStringList &list) { return list.at(qsizetype(draw.below(quint64(list.size())))); };
    const QString given = pick(fakeGivenNames());
    const QString family = pick(fakeFamilyNames());
    const QString email = (given + u'.' + family).toLower() + u'@' + fakeDomain.toString();
    const QString phone = QStringLiteral("+1 555-01%1").arg(qulonglong(draw.below(100)), 2, 10, QChar(u'0'));
    return {given + u' ' + family, email, phone, pick(fakeCities())};
}

QelJSON fakeRowJSON(const QStringList &columns, const QStringList &row)
{
    QelJSON::Object members;
    // Keys are the column names in lower case, in column order. A row that is too short gives
    // empty strings for its missing cells.
    for (qsizetype i = 0; i < columns.size(); ++i)
        members.append({QelJSON::Key(columns.at(i).toLower()), QelJSON(row.value(i))});
    return QelJSON(std::move(members));
}

// Format 2 writes one SQL statement per row, 1 an indented JSON array, and any other value
// comma-separated lines. With no rows the SQL text is empty, while the last form still has its
// header.
QString tableText(const QList<QStringList> &rows, int format)
{
    if (format == 2) {
        QStringList statements;
        for (const QStringList &row : rows) {
            QStringList cells;
            for (const QString &cell : row)
                cells.append(quotedSQL(cell));
            statements.append(u"INSERT INTO people (name, email, phone, city) VALUES ("_qs + cells.join(u", "_qs) + u");"_qs);
        }
        return statements.join(u'\n');
    }
    if (format == 1) {
        QelJSON::Array items;
        for (const QStringList &row : rows)
            items.append(fakeRowJSON(fakeColumns(), row));
        QString text;
        QelJSON::write(QelJSON(std::move(items)), text, u"  ");
        return text;
    }
    // Cells are joined without quoting, which relies on them holding no commas, quotes or line
    // breaks, as the built-in names and cities do not.
    QStringList lines{fakeColumns().join(u',')};
    for (const QStringList &row : rows)
        lines.append(row.join(u','));
    return lines.join(u'\n');
}

} // namespace QelGenerators

} // namespace DesktopWorkspace
