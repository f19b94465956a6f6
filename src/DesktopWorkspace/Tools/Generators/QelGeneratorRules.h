#pragma once

#include "Engines/Encoding/QelBytes.h"
#include "Engines/JSON/QelJSON.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The generation rules of the Generators tool, apart from its model so they can be checked
// against a chosen random source. Every value is drawn from one QelRandomDraw.
namespace DesktopWorkspace {

// Draws from one random source and remembers whether it ever failed; after a failure every
// draw gives zeros and the caller shows nothing of what was drawn.
class QelRandomDraw
{
public:
    explicit QelRandomDraw(const QelRandomSource &source) : m_source(source) {}

    bool failed() const { return m_failed; }
    quint64 below(quint64 bound);
    QByteArray bytes(qsizetype count);
    QString string(const QStringList &alphabet, qsizetype length);
    // The source as the engines take it, with its failures remembered here. Valid while this
    // draw lives.
    QelRandomSource source();

private:
    const QelRandomSource &m_source;
    bool m_failed = false;
};

namespace QelGenerators {

inline constexpr QStringView upperCase = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr QStringView lowerCase = u"abcdefghijklmnopqrstuvwxyz";
inline constexpr QStringView digits = u"0123456789";
inline constexpr QStringView symbols = u"!@#$%^&*()-_=+[]{};:,.?/~";
inline constexpr QStringView lookAlikes = u"Il1O0o";
inline constexpr QStringView hexDigits = u"0123456789abcdef";

// The 62 letters and digits, one entry a character, built once.
const QStringList &base62Alphabet();
// The user-perceived characters of `text`, each kept at its first occurrence.
QStringList distinctCharacters(QStringView text);

// Passwords. The selected sets in the order upper, lower, digits, symbols; look-alikes taken
// out of the letters and digits only.
QList<QStringList> passwordSets(bool upper, bool lower, bool digitsOn, bool symbolsOn, bool noLookAlikes);
// Up to 30 attempts at `length` characters from the pooled sets; the first with a character
// of every set wins, else the 30th.
QString drawPassword(const QList<QStringList> &sets, int length, QelRandomDraw &draw);
struct Strength
{
    int bits = 0;
    int level = 0; // 1 weak to 4 very strong
    QString label;
    friend bool operator==(const Strength &, const Strength &) = default;
};
// For `chars` characters from the pooled sets; nothing for an empty pool.
std::optional<Strength> passwordStrength(const QList<QStringList> &sets, int chars);
// log2(size) * length, to the nearest whole number with halves going up.
int entropyBits(qsizetype setSize, qint64 length);

// Random numbers: a bound as typed, read as a signed 64-bit decimal after trimming
// horizontal white space; nothing for anything else.
std::optional<qint64> readBound(QStringView text);
// A uniform integer in minimum...maximum, the whole 64-bit range included.
qint64 drawInRange(qint64 minimum, qint64 maximum, QelRandomDraw &draw);

// Identifiers and keys. `version`: 0 v4, 1 v7, 2 NIL. A batch of v7 UUIDs or ULIDs is made in
// one millisecond and in increasing order, as the identifiers engine makes them.
QStringList makeUUIDs(int version, int count, bool hyphens, bool uppercase, const QDateTime &now, QelRandomDraw &draw);
QString makeUUID(int version, bool hyphens, bool uppercase, const QDateTime &now, QelRandomDraw &draw);
QStringList makeULIDs(int count, const QDateTime &now, QelRandomDraw &draw);
QString makeULID(const QDateTime &now, QelRandomDraw &draw);
QString makeNanoID(int length, QelRandomDraw &draw);
// `format`: 0 hex, 1 Base64URL without padding, 2 "qel_live_" and base62.
QString makeSecretKey(int bits, int format, QelRandomDraw &draw);
inline constexpr QStringView apiTokenPrefix = u"qel_live_";

// Placeholder text.
const QStringList &loremWords();
inline constexpr QStringView loremOpening = u"Lorem ipsum dolor sit amet, consectetur adipiscing elit. ";
QString loremSentence(QelRandomDraw &draw);
QString loremParagraph(bool first, QelRandomDraw &draw);
// The pieces between spaces of all the paragraphs, empty pieces not counted.
qsizetype wordTotal(const QStringList &paragraphs);

// Fake people: name, e-mail address, phone and city.
const QStringList &fakeColumns();
const QStringList &fakeGivenNames();
const QStringList &fakeFamilyNames();
const QStringList &fakeCities();
// The reserved example domain the addresses lie on.
inline constexpr QStringView fakeDomain = u"example.com";
QStringList fakePersonRow(QelRandomDraw &draw);
// `format`: 0 CSV, 1 JSON, 2 SQL.
QString tableText(const QList<QStringList> &rows, int format);
QelJSON fakeRowJSON(const QStringList &columns, const QStringList &row);

} // namespace QelGenerators

} // namespace DesktopWorkspace
