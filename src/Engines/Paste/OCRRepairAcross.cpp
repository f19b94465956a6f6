/*
 * Compares the JSON records of one text with each other, corrects values and field names that
 * stand out, and notes what stays doubtful. repairAcrossRecords reads the lines into Record
 * objects and agreementOf condenses them into one Agreement. judgeRecord then holds a copy of each
 * record against that Agreement, which stays fixed from there on. Counts, unit shares and shapes
 * therefore describe the records as they were read, not as corrected. The steps in judgeRecord
 * build on one another: values are cleaned and names corrected before the later checks look at
 * them.
 */
#include "Engines/Paste/OCRRepair.h"

#include "Engines/Text/InspectionText.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;
using HostPlatform::JsonMember;
using HostPlatform::JsonValue;
namespace Text = HostPlatform::Text;
using WorkspaceFeature::InspectionText::trimmedOf;

namespace WorkspaceFeature::OCRRepair {

// Matched by exact spelling, case included. A field listed here gets the range check in
// judgeRecord and the digit rescue and integer conversion in stripStrayMarks.
const QStringList statusFields{u"status"_s, u"status_code"_s, u"http.status_code"_s, u"statusCode"_s,
                               u"http_status"_s};
// Drives both unit checks: the share of values with a unit in agreementOf, and the duration
// pattern in judgeRecord.
const QStringList durationFields{u"duration"_s, u"latency"_s, u"elapsed"_s, u"took"_s, u"response_time"_s};
// Left out of the shape comparison, since free text has no common form. agreementOf looks names up
// in lower case, so entries here must be lower case to match.
const QStringList freeTextFields{u"msg"_s,    u"message"_s, u"error"_s,       u"err"_s,
                                 u"reason"_s, u"detail"_s,  u"description"_s, u"event"_s};

namespace {

bool hasLetter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// Text of a number or boolean as a note shows it. The shortest floating-point form still reads
// back to the same double, so 1.5 appears as 1.5 without padding digits.
QString numberText(const JsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    if (value.isInteger())
        return QString::number(value.toInteger());
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

// Booleans count as numbers here, so a true in a duration field also gets the note about a missing
// unit; numberText has a branch for them for that reason.
bool isNumber(const JsonValue &value)
{
    return value.isNumber() || value.isBool();
}

// The shape that most string values of a field share, with the first value that showed it. The
// model is quoted in notes as an example of what the other records write.
struct Consensus
{
    QString shape;
    QString model;
};

// What the records of one text agree on.
struct Agreement
{
    qsizetype records = 0;
    QHash<QString, qsizetype> fieldCounts;
    QStringList common; // in the order the records first show them
    // For each duration field present, the share (0 to 1) of the records having it whose value is
    // a string with a letter. An absent entry is read as 0, which turns the check off.
    QHash<QString, double> unitShare;
    QHash<QString, Consensus> consensus;

    bool isCommon(const QString &name) const
    {
        // At least two records and at least half of them: 2 of 3 is common, 2 of 5 is not. An
        // unknown name counts 0 and so is never common.
        const qsizetype count = fieldCounts.value(name);
        return count >= 2 && count * 2 >= records;
    }
};

Agreement agreementOf(const QList<Record> &records)
{
    Agreement agreement;
    agreement.records = records.size();
    QStringList order;
    for (const Record &record : records) {
        for (const JsonMember &member : record.fields()) {
            // The old count is 0 only at the first sighting, which puts each name into the order
            // once. The hash itself has no stable order to walk.
            if (agreement.fieldCounts[member.key]++ == 0)
                order.append(member.key);
        }
    }
    for (const QString &name : order) {
        if (agreement.isCommon(name))
            agreement.common.append(name);
    }
    for (const QString &name : durationFields) {
        const qsizetype having = agreement.fieldCounts.value(name);
        if (having == 0)
            continue;
        qsizetype withUnit = 0;
        for (const Record &record : records) {
            const JsonValue *value = record.find(name);
            // "12ms" counts as having a unit; the number 12 and the string "12" do not, though
            // both stay in the divisor.
            withUnit += value && value->isString() && hasLetter(value->stringView()) ? 1 : 0;
        }
        agreement.unitShare.insert(name, double(withUnit) / double(having));
    }
    for (const QString &name : agreement.common) {
        if (freeTextFields.contains(name.toLower()))
            continue;
        QStringList values;
        for (const Record &record : records) {
            if (const JsonValue *value = record.find(name); value && value->isString())
                values.append(value->toString());
        }
        // A consensus needs three equal shapes, so fewer than three strings can't produce one.
        if (values.size() < 3)
            continue;
        QHash<QString, qsizetype> groupSizes;
        QHash<QString, QString> firstOfGroup;
        QString largest;
        for (const QString &value : values) {
            const QString shape = valueShape(value);
            if (groupSizes[shape]++ == 0)
                firstOfGroup.insert(shape, value);
            if (largest.isNull() || groupSizes.value(shape) > groupSizes.value(largest))
                largest = shape;
        }
        const qsizetype size = groupSizes.value(largest);
        // The leading shape needs three values and 60 percent of the strings: 3 of 5 passes (15 >=
        // 15), 3 of 6 does not (15 < 18). When all strings share it, no value as read differs and
        // no entry is made.
        if (size >= 3 && size * 5 >= values.size() * 3 && size != values.size())
            agreement.consensus.insert(name, {largest, firstOfGroup.value(largest)});
    }
    return agreement;
}

// The record's value notes and corrections, in rule order; true when the record changed.
bool judgeRecord(Record &record, qsizetype number, const Agreement &agreement, const QSet<QString> &unclosed,
                 const QSet<QString> &flagged, QList<OCRNote> &notes)
{
    using Kind = OCRNote::Kind;
    bool changed = false;

    // Walks a separate list of names because set() and, in the next loop, remove() and set()
    // change the record during the walk.
    for (const QString &name : record.names()) {
        const JsonValue *value = record.find(name);
        if (!value->isString())
            continue;
        const QString read = value->toString();
        StrayMarksCleaning cleaning = stripStrayMarks(read, name);
        const QString trimmed = Text::trimmedSpacesAndTabs(cleaning.text).toString();
        if (trimmed == read)
            continue;
        record.set(name, cleaning.value.isInteger() ? cleaning.value : JsonValue(trimmed));
        changed = true;
        // A note is added only if stripStrayMarks itself changed the text. Where just the trimming
        // of spaces and tabs did, the value is corrected silently.
        if (cleaning.text != read)
            notes.append({Kind::uncertain, name, trimmed, u"Stray marks around the value were removed; check it."_s});
    }

    // Renames an uncommon field to the common name it resembles. Once renamed, the record contains
    // that common name, and fieldNameMatches refuses it for later fields, so a second misread name
    // can't overwrite the value.
    for (const QString &name : record.names()) {
        if (agreement.isCommon(name))
            continue;
        const QString *match = nullptr;
        int matches = 0;
        for (const QString &common : agreement.common) {
            if (fieldNameMatches(name, common, record)) {
                match = &common;
                ++matches;
            }
        }
        // Two or more possible names leave the field as read, since nothing here could decide
        // between them.
        if (matches != 1)
            continue;
        // The value is copied out first, because find() points at the record's own field and
        // remove() takes that away.
        JsonValue value = *record.find(name);
        record.remove(name);
        record.set(*match, std::move(value));
        changed = true;
        notes.append({Kind::corrected, *match, *match,
                      u"Field name read as “"_s + name + u"”; corrected to “"_s + *match
                          + u"” as in the other records."_s});
    }

    // Completes a level word that was cut short. Full level words and single characters are passed
    // over, the latter being too short to identify a word.
    for (const QString &field : levelFields) {
        const JsonValue *value = record.find(field);
        if (!value || !value->isString())
            continue;
        const QString read = value->toString();
        const QString word = read.toLower();
        if (levelWords.contains(word) || Text::graphemeCount(word) < 2)
            continue;
        QStringList candidates;
        const QString *completion = nullptr;
        for (const QString &level : levelWords) {
            if (!level.startsWith(word))
                continue;
            candidates.append(level);
            if (!completion || level.size() < completion->size())
                completion = &level;
        }
        // The shortest candidate wins only if every other candidate extends it. If levelWords
        // holds both "warn" and "warning", "war" becomes "warn"; candidates that merely share the
        // beginning leave the value uncertain. Without a candidate the pointer is null and the
        // test stops before using it.
        const bool agreed = completion && std::all_of(candidates.cbegin(), candidates.cend(), [&](const QString &c) {
                                return c.startsWith(*completion);
                            });
        if (!agreed) {
            notes.append({Kind::uncertain, field, read, u"“"_s + read + u"” is not a log level; it may be misread."_s});
            continue;
        }
        // Keeps the case of an all-capitals reading: "WAR" would be completed to "WARN", while
        // "War" gives "warn".
        const QString stored = read == read.toUpper() ? completion->toUpper() : *completion;
        record.set(field, stored);
        changed = true;
        notes.append({Kind::corrected, field, stored,
                      u"Level read as “"_s + read + u"”; completed to “"_s + stored + u"”."_s});
    }

    // Adds notes without changing the value. 20 is noted, 200 is not, and a string that does not
    // read as a decimal integer is passed over here.
    for (const QString &field : statusFields) {
        const JsonValue *value = record.find(field);
        if (!value)
            continue;
        std::optional<qint64> status;
        if (value->isBool())
            status = value->toBool() ? 1 : 0;
        else if (value->isNumber())
            status = value->toInteger();
        else if (value->isString())
            status = Text::readDecimalInteger(value->stringView());
        if (status && (*status < 100 || *status > 599)) {
            const QString decimal = QString::number(*status);
            notes.append({Kind::uncertain, field, decimal,
                          u"An HTTP status has three digits; “"_s + decimal + u"” may be misread."_s});
        }
    }

    // Half of the values having a unit is enough. With "12ms", "8ms" and 15 the share is 2/3, so
    // 15 is noted.
    for (const JsonMember &member : record.fields()) {
        if (agreement.unitShare.value(member.key, 0) < 0.5)
            continue;
        const JsonValue &value = member.value;
        if (isNumber(value))
            notes.append({Kind::uncertain, member.key, numberText(value),
                          u"The other records have a unit here; this value may be cut short."_s});
        else if (value.isString() && !hasLetter(value.stringView()))
            notes.append({Kind::uncertain, member.key, value.toString(),
                          u"The other records have a unit here; this value may be cut short."_s});
    }

    // Asks for more than half, where isCommon accepts exactly half: a field in 2 of 4 records is
    // common, but its absence is not noted. Running after the renaming keeps a corrected name from
    // being reported as missing. The number counts records from 1, not lines of the text.
    for (const QString &common : agreement.common) {
        if (!record.contains(common) && agreement.fieldCounts.value(common) * 2 > agreement.records)
            notes.append({Kind::uncertain, common, QString(),
                          u"“"_s + common + u"” could not be read in record "_s + QString::number(number) + u"."_s});
    }

    // One number, an optional space and one unit, as in "12.5ms" or "3 s". Values without letters
    // are left to the unit share check above.
    static const HostPlatform::Regex duration(u"^\\d+(\\.\\d+)?\\s?(ns|us|\u00B5s|ms|s|m|h)$");
    for (const JsonMember &member : record.fields()) {
        if (!member.value.isString())
            continue;
        const QString value = member.value.toString();
        const bool levelValue = levelFields.contains(member.key) && levelWords.contains(value.toLower());
        // The branches exclude each other, so this loop adds at most one note per field, and the
        // order sets which reason wins. A complete level word in a level field is exempt from the
        // first two, as its end is known to be right.
        if (!levelValue && unclosed.contains(value)) {
            notes.append({Kind::uncertain, member.key, value,
                          u"The closing quote was not read; the character before it may be missing."_s});
        } else if (!levelValue && flagged.contains(value)) {
            notes.append({Kind::uncertain, member.key, value,
                          u"Another reading of the image has more letters at the end of this value."_s});
        } else if (durationFields.contains(member.key) && !duration.containsMatch(value) && hasLetter(value)) {
            notes.append({Kind::uncertain, member.key, value,
                          u"“"_s + value + u"” is not a duration unit; it may be misread."_s});
        } else if (const auto it = agreement.consensus.constFind(member.key);
                   it != agreement.consensus.cend() && valueShape(value) != it->shape) {
            notes.append({Kind::uncertain, member.key, value,
                          u"The other records write "_s + member.key + u" as "_s + it->model
                              + u"; this one differs."_s});
        }
    }
    return changed;
}

} // namespace

// Digits are kept one for one while a run of letters collapses: "req-7f3a" becomes "a-9a9a", and
// "req-12" becomes "a-99". Identifiers with words of different length thus still compare equal,
// but a lost digit shows. A space or more than 24 characters gives "text".
QString valueShape(QStringView value)
{
    if (value.contains(u' ') || Text::graphemeCount(value) > 24)
        return u"text"_s;
    QString shape;
    bool inLetters = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        char32_t code = value.at(i).unicode();
        qsizetype units = 1;
        // A surrogate pair is classified as one character, and a symbol is copied with both
        // halves. The index then skips the second half at the end of the loop body.
        if (QChar::isHighSurrogate(code) && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(value.at(i), value.at(i + 1));
            units = 2;
        }
        if (QChar::isLetter(code)) {
            if (!inLetters)
                shape += u'a';
            inLetters = true;
        } else {
            inLetters = false;
            if (QChar::isNumber(code))
                shape += u'9';
            else
                shape += value.sliced(i, units);
        }
        i += units - 1;
    }
    return shape;
}

StrayMarksCleaning stripStrayMarks(const QString &value, const QString &field)
{
    static const HostPlatform::Regex threeDigits(u"(\\d{3})$");
    constexpr QStringView marks = u"\"'*|`\u00BB\u00AB";
    constexpr QStringView plainMarks = u"\"'*|`";

    QStringView result = trimmedOf(value, marks);
    // A closing brace goes only while no opening one is in the value, so "{id}" stays whole. In
    // ok"} the brace goes first, which exposes the quote to the trimming. Each pass removes at
    // least one character, so the loop ends.
    while (result.endsWith(u'}') && !result.contains(u'{'))
        result = trimmedOf(result.chopped(1), plainMarks);
    while (result.startsWith(u'{') && !result.contains(u'}'))
        result = trimmedOf(result.sliced(1), plainMarks);
    QString text = result.toString();
    // A status that still holds a quote or colon has swallowed part of its key: from us":200 the
    // last three digits give 200.
    if (statusFields.contains(field) && (text.contains(u'"') || text.contains(u':'))) {
        if (const auto digits = threeDigits.firstMatch(text))
            text = digits->captured(text, 1).toString();
    }
    if (text.startsWith(u':'))
        text = trimmedOf(QStringView(text).sliced(1), u"\"' ").toString();

    // Only a value that was changed turns into an integer. An untouched string "200" stays a
    // string, so the record is not altered for its type alone.
    if (text != value && (statusFields.contains(field) || field.endsWith(u"_ms"))) {
        if (const auto integer = Text::readDecimalInteger(text))
            return {text, JsonValue(*integer)};
    }
    return {text, JsonValue(text)};
}

qsizetype editDistance(QStringView a, QStringView b)
{
    const QStringList left = Text::graphemes(a);
    const QStringList right = Text::graphemes(b);
    // One row is enough: before its update, row[j] still holds the distance for the previous
    // prefix of the left text. It starts as the cost of inserting j characters.
    QList<qsizetype> row(right.size() + 1);
    for (qsizetype j = 0; j <= right.size(); ++j)
        row[j] = j;
    for (qsizetype i = 1; i <= left.size(); ++i) {
        // Holds the upper-left cell, which the single row has already overwritten by the time it
        // is needed.
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= right.size(); ++j) {
            const qsizetype above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (left[i - 1] == right[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[right.size()];
}

// Accepts a cut-off name ("lev" for "level") or a slightly misread one. A record that already has
// the common name never matches, since a rename would replace that field.
bool fieldNameMatches(const QString &readName, const QString &commonName, const Record &record)
{
    if (record.contains(commonName))
        return false;
    const qsizetype length = Text::graphemeCount(readName);
    if (length >= 2 && commonName.startsWith(readName))
        return true;
    // A distance above 2 is never asked for, and names far apart in length never come within it.
    if (length <= 2 || std::abs(Text::graphemeCount(commonName) - length) > 2)
        return false;
    const qsizetype distance = editDistance(readName, commonName);
    if (distance == 1)
        return true;
    // At distance 2 the first character must agree as well: "mgs" matches "msg". One edit is
    // accepted wherever it falls.
    return distance == 2 && Text::graphemeSlice(readName, 0, 1) == Text::graphemeSlice(commonName, 0, 1);
}

// Lines that do not parse as JSON objects take no part and pass through unchanged. With fewer than
// two records there is nothing to compare, and the text comes back without notes.
AcrossRecords repairAcrossRecords(const QString &text, const QSet<QString> &unclosedValues,
                                  const QSet<QString> &flaggedValues)
{
    // The views point into the text, which therefore has to outlive them; they are used until the
    // output is built.
    QList<QStringView> lines = QStringView(text).split(u'\n');
    QList<qsizetype> recordLines;
    QList<Record> records;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!Text::trimmedSpacesAndTabs(lines.at(i)).startsWith(u'{'))
            continue;
        auto value = HostPlatform::JsonSerialization::read(QByteArrayView(lines.at(i).toUtf8()));
        if (!value || !value->isObject())
            continue;
        // The two lists run in parallel: record r came from line recordLines[r].
        recordLines.append(i);
        records.append(Record(value->toObject()));
    }
    if (records.size() < 2)
        return {text, {}};

    const Agreement agreement = agreementOf(records);
    QList<OCRNote> notes;
    QHash<qsizetype, QString> rewritten;
    for (qsizetype r = 0; r < records.size(); ++r) {
        Record working = records.at(r);
        const QStringView line = lines.at(recordLines.at(r));
        if (!judgeRecord(working, r + 1, agreement, unclosedValues, flaggedValues, notes))
            continue;
        // The field order is taken from the original line, because a renamed field was removed and
        // added again. Without a serialized form the line stays as read.
        if (auto written = serializeRecord(working, fieldOrder(working, line)))
            rewritten.insert(recordLines.at(r), *written);
    }
    if (rewritten.isEmpty())
        return {text, notes};

    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += u'\n';
        // Only changed records take on the compact form; other lines keep their spacing exactly.
        const auto it = rewritten.constFind(i);
        out += it == rewritten.cend() ? lines.at(i) : QStringView(*it);
    }
    return {out, notes};
}

} // namespace WorkspaceFeature::OCRRepair
