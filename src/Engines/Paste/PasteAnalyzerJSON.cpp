/*
 * Turns JSON text into a report of highlights and sections, and explains text that cannot be read.
 * jsonReport tries a syntax repair first unless it is given a parsed value, then reads the text,
 * offers API descriptions to openAPIReport, and otherwise builds its sections from several walks
 * over one value. A failed read goes to jsonErrorDiagnosis instead. The formatted text may be made
 * beside those walks, so the value must stay unchanged and the results untouched until that work
 * has been waited for. Fixed limits bound the walks and rows that could grow with the document.
 */
#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/Paste/PasteFormat.h"

#include "Engines/JSON/JSONSyntaxRepair.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/JsonErrorPlace.h"
#include "HostPlatform/JsonPrettyText.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/TextPieces.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonMember;
using HostPlatform::JsonValue;
using HostPlatform::JsonWritingOption;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

constexpr qint64 kCountVisitLimit = 200'000;
// Limits the rows only; the copy text of the Top-level section still holds all the names.
constexpr qsizetype kTopLevelRowLimit = 200;
constexpr qsizetype kTokenRowLimit = 50;
constexpr qint64 kTokenVisitLimit = 5'000;
constexpr qsizetype kTokenElementLimit = 50;
// Up to this size the pasted text itself is reindented; above it the parsed value is printed anew.
constexpr qsizetype kReindentByteLimit = 5'000'000;
constexpr qsizetype kAnnotationByteLimit = 2'000'000;
constexpr qsizetype kAnnotationLimit = 500;
constexpr qsizetype kPreviewLimit = 90;
constexpr qsizetype kFormatBesideByteLimit = 1'000'000;

// The two sets below build on this one, so an option added here reaches all three.
const HostPlatform::JsonWritingOptions kCompact = JsonWritingOption::fragmentsAllowed | JsonWritingOption::withoutEscapingSlashes;
const HostPlatform::JsonWritingOptions kPretty = kCompact | JsonWritingOption::prettyPrinted;
const HostPlatform::JsonWritingOptions kPrettySorted = kPretty | JsonWritingOption::sortedKeys;

// A value that cannot be written gives an empty string, so callers show nothing and measure a size
// of 0 instead of failing.
QString written(const JsonValue &value, HostPlatform::JsonWritingOptions options)
{
    auto text = JsonSerialization::writeText(value, options);
    return text ? *text : QString();
}

// A stable sort of many members on several threads: pieces sorted side by side, then
// merged pairwise in order, which keeps equal keys in their order as one sort does.
template <typename Less>
void stableSortInPieces(std::vector<const JsonMember *> &members, const Less &less)
{
    const qsizetype size = qsizetype(members.size());
    const qsizetype pieces = HostPlatform::pieceCount(size, qsizetype(1) << 14);
    if (pieces < 2) {
        std::stable_sort(members.begin(), members.end(), less);
        return;
    }
    // Start of piece k, with k clamped so that a boundary past the last piece is the end. With
    // 50,000 members in 3 pieces the boundaries are 0, 16,666, 33,333 and 50,000, and at(4) is
    // 50,000 too.
    const auto at = [&](qsizetype k) { return members.begin() + size * std::min(k, pieces) / pieces; };
    HostPlatform::runPieces(pieces, [&](qsizetype k) { std::stable_sort(at(k), at(k + 1), less); });
    // Each round merges neighbouring runs of `width` pieces and needs the round before to be
    // complete. With 3 pieces, width 1 merges pieces 0 and 1 and leaves piece 2 alone, as its
    // partner is empty; width 2 then merges that pair with piece 2.
    for (qsizetype width = 1; width < pieces; width *= 2) {
        HostPlatform::runPieces((pieces + 2 * width - 1) / (2 * width), [&](qsizetype m) {
            const qsizetype first = 2 * width * m;
            std::inplace_merge(at(first), at(first + width), at(first + 2 * width), less);
        });
    }
}

// The members in key order (the first `count` of them): an object of a hundred thousand
// members is walked once, not searched again by name for each of them.
std::vector<const JsonMember *> sortedMembers(const JsonValue::Object &object,
                                              qsizetype count = std::numeric_limits<qsizetype>::max())
{
    // The pointers lead into the object, which must stay alive and unchanged for as long as the
    // result is used.
    std::vector<const JsonMember *> members;
    members.reserve(size_t(object.size()));
    for (const JsonMember &member : object)
        members.push_back(&member);
    const auto byKey = [](const JsonMember *a, const JsonMember *b) { return a->key < b->key; };
    if (count < qsizetype(members.size())) {
        // The reader keeps one member a key, so the order has no ties.
        std::partial_sort(members.begin(), members.begin() + count, members.end(), byKey);
        // partial_sort leaves the members after `count` in no defined order, so they are dropped.
        members.resize(size_t(count));
    } else {
        stableSortInPieces(members, byKey);
    }
    return members;
}

QString rootText(const JsonValue &value)
{
    if (value.isArray())
        return u"array["_s + QString::number(value.toArray().size()) + u"]"_s;
    if (value.isObject())
        return u"object{"_s + QString::number(value.toObject().size()) + u"}"_s;
    return jsonTypeName(value);
}

// The first `limit` characters followed by "…" when the text is longer.
QString cutCharacters(const QString &text, qsizetype limit)
{
    // The size is in UTF-16 units and a character takes at least one, so a text this short cannot
    // exceed the limit and needs no character search.
    if (text.size() <= limit)
        return text;
    const QStringView head = HostPlatform::Text::graphemeSlice(text, 0, limit);
    // More units than the limit can still be few enough characters: 60 emoji of two units each
    // make 120 units but fit a limit of 90, so no "…" is added.
    if (head.size() == text.size())
        return text;
    return head.toString() + u"…"_s;
}

bool isTrimmable(QChar c)
{
    return c.isSpace();
}

// The result points into the caller's text, which has to outlive it.
QStringView trimmedView(QStringView text)
{
    while (!text.isEmpty() && isTrimmable(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isTrimmable(text.back()))
        text.chop(1);
    return text;
}

// The last and the first user-perceived character of a text, or empty.
QStringView lastCharacter(QStringView text)
{
    if (text.isEmpty())
        return {};
    // Looking at no more than 16 units keeps the cost the same for a prefix of any length.
    const QStringView tail = text.right(16);
    const QList<qsizetype> bounds = HostPlatform::Text::graphemeBoundaries(tail);
    // The final boundary is the end of the tail, so the one before it is where the last character
    // starts.
    const qsizetype start = bounds.size() >= 2 ? bounds.at(bounds.size() - 2) : 0;
    return tail.sliced(start);
}

QStringView firstCharacter(QStringView text)
{
    if (text.isEmpty())
        return {};
    return HostPlatform::Text::graphemeSlice(text.left(16), 0, 1);
}

// The type words in the order of jsonTypeName's cases.
enum TypeWord : quint8 { nullWord, arrayWord, objectWord, booleanWord, numberWord, stringWord, typeWordCount };

// Integers and reals share one word, so a field holding 1 and 2.5 is listed with a single type.
TypeWord typeWord(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::null:
        return nullWord;
    case JsonValue::Type::array:
        return arrayWord;
    case JsonValue::Type::object:
        return objectWord;
    case JsonValue::Type::boolean:
        return booleanWord;
    case JsonValue::Type::integer:
    case JsonValue::Type::real:
        return numberWord;
    case JsonValue::Type::string:
        break;
    }
    return stringWord;
}

QString typeWordText(TypeWord word)
{
    // Indexed by TypeWord, so the texts must stay in the order of the enum.
    static const QString words[typeWordCount] = {u"null"_s, u"array"_s, u"object"_s, u"boolean"_s, u"number"_s, u"string"_s};
    return words[word];
}

// The member names of a list of records in first-seen order, each with its distinct
// type words in first-seen order, as the object the Fields section shows.
JsonValue fieldTypes(const JsonValue::Array &records)
{
    // One entry per member name. `seen` answers quickly whether a type was met, while `order`
    // keeps the sequence that the bits cannot tell.
    struct Field
    {
        QString name;
        quint8 seen = 0; // bit per type word
        QVarLengthArray<TypeWord, typeWordCount> order;
    };
    QList<Field> fields;
    // Maps a name to its index in `fields`. An index stays valid when the list grows, where a
    // pointer might not.
    QHash<QString, qsizetype> slots;
    // Records mostly repeat the members of the one before in the same order: the slot
    // used at the same position last time is tried before the hash.
    QList<qsizetype> lastSlots;
    for (const JsonValue &record : records) {
        const JsonValue::Object &members = record.toObject();
        for (qsizetype j = 0; j < members.size(); ++j) {
            const JsonMember &member = members.at(j);
            // The remembered slot is only a guess and is used only if its name matches. After a
            // record {a, b} the slots are 0 and 1; a following {b} tries slot 0, finds "a" there,
            // takes 1 from the hash and remembers it for position 0.
            qsizetype slot = j < lastSlots.size() ? lastSlots.at(j) : -1;
            if (slot < 0 || fields.at(slot).name != member.key) {
                const auto found = slots.constFind(member.key);
                if (found != slots.constEnd()) {
                    slot = *found;
                } else {
                    slot = fields.size();
                    fields.append(Field{member.key, 0, {}});
                    slots.insert(member.key, slot);
                }
                // Positions are visited in order and a new one always comes through here, so the
                // append lands exactly at index j.
                if (j < lastSlots.size())
                    lastSlots[j] = slot;
                else
                    lastSlots.append(slot);
            }
            // Taken only after the possible append above, which may move the fields in memory.
            Field &field = fields[slot];
            const TypeWord word = typeWord(member.value);
            // Values 1, "x" and 2 set bit 4, then bit 5, then find bit 4 already set, which gives
            // "number | string".
            if (!(field.seen & (1u << word))) {
                field.seen |= quint8(1u << word);
                field.order.append(word);
            }
        }
    }
    JsonValue::Object object;
    object.reserve(fields.size());
    for (const Field &field : std::as_const(fields)) {
        QStringList words;
        for (TypeWord word : field.order)
            words.append(typeWordText(word));
        object.append(HostPlatform::JsonMember{field.name, JsonValue(words.join(u" | "_s))});
    }
    return JsonValue(std::move(object));
}

} // namespace

QString jsonTypeName(const JsonValue &value)
{
    return typeWordText(typeWord(value));
}

// The root has depth 0, so {"a":[1]} gives 1 key and depth 2. The limit stops the descent, not the
// loops already running: members of an open object are still counted as keys, but nothing below
// them is. For a larger document, or after cancellation, the figures are therefore partial.
void countKeysAndDepth(const JsonValue &value, qint64 depth, KeyDepthCounts &counts)
{
    if (++counts.visited > kCountVisitLimit || HostPlatform::isCancelled())
        return;
    counts.maxDepth = std::max(counts.maxDepth, depth);
    if (value.isArray()) {
        for (const JsonValue &element : value.toArray()) {
            if (HostPlatform::isCancelled())
                break;
            countKeysAndDepth(element, depth + 1, counts);
        }
    } else if (value.isObject()) {
        for (const auto &member : value.toObject()) {
            if (HostPlatform::isCancelled())
                break;
            ++counts.keys;
            countKeysAndDepth(member.value, depth + 1, counts);
        }
    }
}

// Uses the same limit and counters as the overload above. The type is not tested: items and
// members are both walked, and a value with neither adds only itself.
void countKeysAndDepth(const DesktopWorkspace::QelJSON &value, qint64 depth, KeyDepthCounts &counts)
{
    if (++counts.visited > kCountVisitLimit || HostPlatform::isCancelled())
        return;
    counts.maxDepth = std::max(counts.maxDepth, depth);
    for (const DesktopWorkspace::QelJSON &element : value.items()) {
        if (HostPlatform::isCancelled())
            break;
        countKeysAndDepth(element, depth + 1, counts);
    }
    for (const DesktopWorkspace::QelJSON::Member &member : value.members()) {
        if (HostPlatform::isCancelled())
            break;
        ++counts.keys;
        countKeysAndDepth(member.value, depth + 1, counts);
    }
}

QString jsonValuePreview(const JsonValue &value)
{
    if (value.isArray())
        return u"[ "_s + PasteFormat::counted(value.toArray().size(), u"item", u"items") + u" ]"_s;
    if (value.isObject()) {
        // Only the first names in key order show: a member of many is not sorted whole.
        QStringList names;
        for (const JsonMember *member : sortedMembers(value.toObject(), 4))
            names.append(member->key);
        // Four names are shown at most, so the "…" starts at the fifth member: five members a to e
        // give "{ a, b, c, d, … }".
        return u"{ "_s + names.join(u", "_s) + (value.toObject().size() >= 5 ? u", …"_s : QString()) + u" }"_s;
    }
    return cutCharacters(PasteFormat::compactJSON(value), kPreviewLimit);
}

// Empty arrays are turned away first because all_of is true for them, and they have no fields to
// list. One element that is not an object rules out the whole array.
std::optional<JsonValue::Array> recordArray(const JsonValue &value)
{
    if (!value.isArray() || value.toArray().isEmpty())
        return std::nullopt;
    const JsonValue::Array &elements = value.toArray();
    if (!std::all_of(elements.begin(), elements.end(), [](const JsonValue &e) { return e.isObject(); }))
        return std::nullopt;
    return elements;
}

// Looks at the root and at its direct members, no deeper. The path tells which one was taken, "$"
// or for example "$.items".
std::optional<RecordArray> findRecordArray(const JsonValue &value)
{
    if (auto records = recordArray(value))
        return RecordArray{u"$"_s, std::move(*records)};
    if (!value.isObject())
        return std::nullopt;
    // The first name that holds one, in key order.
    const JsonMember *first = nullptr;
    for (const JsonMember &member : value.toObject()) {
        // The name is compared first, so the scan of all elements is skipped for members that
        // could not win. With b, a and c all holding records, b is taken, a replaces it, and c is
        // not scanned.
        if ((!first || member.key < first->key) && recordArray(member.value))
            first = &member;
    }
    if (!first)
        return std::nullopt;
    return RecordArray{u"$."_s + first->key, *recordArray(first->value)};
}

// `visited` and `rows` are shared by the whole recursion, so the limits hold for the document and
// not per branch. The path grows on the way down, as in "$.users[0].token".
void collectEmbeddedTokens(const JsonValue &value, const QString &path, QList<PasteRow> &rows, qint64 &visited,
                           const QDateTime &now)
{
    ++visited;
    if (rows.size() >= kTokenRowLimit || visited > kTokenVisitLimit)
        return;
    if (value.isArray()) {
        const JsonValue::Array &elements = value.toArray();
        // Only the first 50 elements are looked into, which keeps one long list from using up all
        // the visits.
        for (qsizetype i = 0; i < std::min(elements.size(), kTokenElementLimit); ++i)
            collectEmbeddedTokens(elements.at(i), path + u"["_s + QString::number(i) + u"]"_s, rows, visited, now);
    } else if (value.isObject()) {
        // Past the visit limit no member is looked into: the first few in order are enough.
        for (const JsonMember *member : sortedMembers(value.toObject(), kTokenVisitLimit - visited + 1)) {
            // Either limit may have been reached inside the previous member, so the loop stops
            // instead of building paths for calls that would return at once.
            if (rows.size() >= kTokenRowLimit || visited > kTokenVisitLimit)
                break;
            collectEmbeddedTokens(member->value, path + u"."_s + member->key, rows, visited, now);
        }
    } else if (const auto token = embeddedJWT(value, now)) {
        PasteRow row;
        row.key = path;
        row.value = token->token;
        row.sub = token->summary;
        row.action = token->action;
        rows.append(row);
    }
}

// Works line by line and so depends on the formatted layout, with one value on a line. A text over
// the size limit gets no notes, and an annotation's line index starts at 0.
QList<PasteAnnotation> tokenAnnotations(const QString &formattedText, const QDateTime &now)
{
    QList<PasteAnnotation> notes;
    // Each UTF-16 unit is at least one UTF-8 byte: a long text needs no count.
    if (formattedText.size() > kAnnotationByteLimit || HostPlatform::Text::utf8Length(formattedText) > kAnnotationByteLimit)
        return notes;
    // Group 1 is the optional member name and group 2 the value, a string or a number. Lines that
    // open or close a container do not match.
    const auto line = PasteFormat::regex(
        uR"(^\s*(?:("(?:[^"\\]|\\.)*")\s*:\s*)?("(?:[^"\\]|\\.)*"|-?\d+(?:\.\d+)?)\s*,?\s*$)"_s, false);
    if (!line)
        return notes;
    qsizetype index = 0;
    for (QStringView text : QStringView(formattedText).split(u'\n')) {
        if (notes.size() >= kAnnotationLimit)
            break;
        // Counted before any `continue`, or the annotations after a skipped line would point to
        // the wrong place.
        const qsizetype at = index++;
        // A cheap test before the regex. A JWT starts with a base64url-encoded JSON object, where
        // {" becomes "ey" and a brace followed by a line break or tab becomes "ew".
        if (!text.contains(u"\"ey") && !text.contains(u"\"ew"))
            continue;
        const auto match = line->firstMatch(text);
        if (!match || !match->hasGroup(2))
            continue;
        // Reading the literal as JSON removes its quotes and resolves its escapes, so the token is
        // checked in its real form.
        const auto value = JsonSerialization::read(match->captured(text, 2), HostPlatform::JsonReadingOption::fragmentsAllowed);
        if (!value || !value->isString())
            continue;
        const QString token = value->toString();
        if (jwtParts(token))
            notes.append(PasteAnnotation{int(at), jwtSummary(token, now), token});
    }
    return notes;
}

PasteReport jsonReport(const QString &text, const QDateTime &now, std::optional<ParsedJSON> parsed)
{
    // A text that already parsed has no comment and no trailing comma to remove.
    if (!parsed) {
        // The repaired text goes through the whole function again, without a parsed value, and the
        // recursion ends once repair has nothing more to give. The highlight and the original
        // input are then added to whatever came back, which may also be an error diagnosis.
        if (const auto repaired = StructuredData::JSONSyntaxRepair::repair(text)) {
            PasteReport report = jsonReport(*repaired, now);
            report.highlights.append(PasteHighlight{u"Correction"_s, u"Removed comments or trailing commas"_s, PasteTone::warn});
            report.sections.append(PasteSection{u"Original input"_s, PasteSection::Text{text, true}, std::nullopt, true, std::nullopt});
            return report;
        }
    }

    JsonValue value;
    qsizetype textBytes = 0;
    if (parsed) {
        value = std::move(parsed->value);
        textBytes = parsed->utf8Size;
        parsed.reset();
    } else {
        // Read as UTF-8 so that the size, and the offset in a read error, are in bytes;
        // jsonErrorDiagnosis relies on this.
        const QByteArray utf8 = HostPlatform::TextPieces::toUtf8(text);
        auto read = JsonSerialization::read(QByteArrayView(utf8), HostPlatform::JsonReadingOption::fragmentsAllowed);
        if (!read)
            return jsonErrorDiagnosis(text, read.error());
        value = std::move(*read);
        textBytes = utf8.size();
    }

    // The keys only suggest an API description. If openAPIReport gives no result, the ordinary
    // report is built.
    if (value.isObject() && !value.toObject().isEmpty() && (value.contains(u"openapi") || value.contains(u"swagger"))
        && value.contains(u"paths")) {
        if (auto openAPI = openAPIReport(text))
            return std::move(*openAPI);
    }

    // For a long document the formatted text, the longest part, is made beside the
    // walks over the value.
    QString formatted;
    qsizetype minifiedBytes = 0;
    // Writes `formatted` and `minifiedBytes` by reference, so neither may be touched before wait()
    // below, and `value` may only be read until then. At 3,000,000 bytes this runs beside the
    // walks and reindents the text; at 6,000,000 it prints the value; at 500,000 it is not run
    // beside them.
    HostPlatform::BackgroundPiece formatting([&] {
        if (textBytes <= kReindentByteLimit) {
            formatted = PasteFormat::reindentJSON(text, u"  ");
            minifiedBytes = HostPlatform::Text::utf8Length(written(value, kCompact));
        } else {
            // Large documents are re-printed by the writer, which tells the minified size
            // as it goes.
            if (auto pretty = HostPlatform::JsonPrettyText::write(value, kPretty)) {
                formatted = std::move(pretty->text);
                minifiedBytes = pretty->compactUtf8Size;
            }
        }
    }, textBytes >= kFormatBesideByteLimit);

    KeyDepthCounts counts;
    countKeysAndDepth(value, 0, counts);

    const QString root = rootText(value);

    QList<PasteSection> sections;
    if (value.isObject()) {
        const std::vector<const JsonMember *> members = sortedMembers(value.toObject());
        QStringList names;
        // Names and members keep the same order, so one index serves both in the row loop.
        names.reserve(qsizetype(members.size()));
        for (const JsonMember *member : members)
            names.append(member->key);
        QList<PasteRow> rows;
        for (qsizetype i = 0; i < std::min(names.size(), kTopLevelRowLimit); ++i) {
            const JsonValue &member = members[size_t(i)]->value;
            PasteRow row;
            row.key = names.at(i);
            row.value = jsonValuePreview(member);
            row.sub = jsonTypeName(member);
            rows.append(row);
        }
        sections.append(PasteSection{u"Top-level"_s, PasteSection::Rows{rows}, names.join(u'\n'), false, std::nullopt});
    }

    QList<PasteRow> tokenRows;
    qint64 visited = 0;
    // Both the path and the visit count start fresh here; the rows come back in key order within
    // objects.
    collectEmbeddedTokens(value, u"$"_s, tokenRows, visited, now);
    if (!tokenRows.isEmpty())
        sections.append(PasteSection{u"Detected inside"_s, PasteSection::Rows{tokenRows}, std::nullopt, false, std::nullopt});

    if (const auto records = findRecordArray(value)) {
        // The field types are collected in first-seen order but written with sorted keys, so the
        // section lists them by name.
        sections.append(PasteSection{u"Fields · "_s + records->path + u" · "_s + PasteFormat::counted(records->records.size(), u"item", u"items"),
                                     PasteSection::Json{written(fieldTypes(records->records), kPrettySorted)},
                                     std::nullopt, true, std::nullopt});
    }

    // From here on the formatted text and the minified size are complete. The annotations need the
    // final text, since they refer to its lines.
    formatting.wait();
    const QList<PasteAnnotation> notes = tokenAnnotations(formatted, now);
    if (notes.isEmpty())
        sections.append(PasteSection{u"Formatted"_s, PasteSection::Json{formatted}, std::nullopt, false, std::nullopt});
    else
        sections.append(PasteSection{u"Formatted"_s, PasteSection::AnnotatedJson{formatted, notes}, std::nullopt, false,
                                     std::nullopt});

    PasteReport report;
    report.label = u"JSON"_s;
    report.tone = PasteTone::key;
    // For {"a":[1]} this reads "object{1} · 1 key · depth 2".
    report.summary = root + u" · "_s + PasteFormat::counted(counts.keys, u"key", u"keys") + u" · depth "_s + QString::number(counts.maxDepth);
    report.highlights = {
        PasteHighlight{u"Status"_s, u"Valid"_s, PasteTone::ok},
        PasteHighlight{u"Root"_s, root, PasteTone::fg},
        PasteHighlight{u"Keys"_s, QLocale().toString(counts.keys), PasteTone::fg},
        PasteHighlight{u"Depth"_s, QString::number(counts.maxDepth), PasteTone::fg},
        PasteHighlight{u"Size"_s,
                       PasteFormat::byteSize(textBytes) + u" → "_s
                           + PasteFormat::byteSize(minifiedBytes) + u" min"_s,
                       PasteTone::fg},
    };
    report.sections = std::move(sections);
    report.formattedJSON = formatted;
    // The value is given up only now, when the formatting and all walks that read it are done.
    JsonSerialization::release(std::move(value));
    return report;
}

// The error offset is a byte position in the UTF-8 form of exactly this text; with another text
// the context and the cause would not fit.
PasteReport jsonErrorDiagnosis(const QString &text, const HostPlatform::JsonError &error)
{
    const QString message = error.message();
    const QByteArray bytes = text.toUtf8();
    const qsizetype n = bytes.size();
    const qsizetype index = error.offset;
    // The offset may lie at or past the end, and clamping keeps both slices below inside the
    // bytes.
    const qsizetype p = std::clamp<qsizetype>(index, 0, n);
    // Both halves are kept in named strings because the views taken below point into them.
    const QString prefix = QString::fromUtf8(bytes.constData(), p);
    const QString rest = QString::fromUtf8(bytes.constData() + p, n - p);

    const auto [line, column] = HostPlatform::JsonErrorPlace::of(error, bytes);

    const QStringView last = lastCharacter(trimmedView(prefix));
    const QStringView after = trimmedView(rest);
    const QStringView next = firstCharacter(after);

    // The first match wins. Clues around the stopping point come before the patterns, which search
    // the whole text and can match far from the error. For [1, ] with the stop at the bracket, the
    // last character is "," and the next is "]", hence "Trailing comma".
    QString cause;
    if (error.code == HostPlatform::JsonError::Code::tooDeep)
        cause = error.reason; // it names the limit
    else if (last == u"," && (next == u"}" || next == u"]"))
        cause = u"Trailing comma"_s;
    else if (last == u":" && (next == u"}" || next == u"," || next == u"]"))
        cause = u"Missing value"_s;
    else if (matches(text, uR"([{,]\s*[A-Za-z_$][\w$]*\s*:)"_s))
        cause = u"Unquoted object key"_s;
    else if (matches(text, uR"('[^']*'\s*:)"_s) || matches(text, uR"(:\s*'[^']*')"_s))
        cause = u"Single quotes — JSON needs double quotes"_s;
    else if (index < n - 1)
        // Only a comment where the reading stopped: a "//" inside a URL says nothing about a stray "+".
        cause = after.startsWith(u"//") || after.startsWith(u"/*")
            ? u"Comments are not allowed in JSON"_s
            : u"Unexpected character"_s;
    else
        cause = u"Unexpected end — missing closing bracket or quote"_s;

    const QList<QStringView> textLines = QStringView(text).split(u'\n');
    const qsizetype first = std::max<qsizetype>(0, line - 4);
    const qsizetype end = std::min<qsizetype>(line + 3, textLines.size());
    QList<PasteLine> context;
    QStringList plain;
    for (qsizetype i = first; i < end; ++i) {
        const bool failing = i == line - 1;
        context.append(PasteLine{QString::number(i + 1).rightJustified(4, u' ') + u"  "_s + textLines.at(i).toString() + u"\n"_s,
                                 failing ? PasteTone::bad : PasteTone::dim});
        // The copy text leaves out the line numbers and the caret.
        plain.append(textLines.at(i).toString());
        if (failing)
            context.append(PasteLine{QString(column + 5, u' ') + u"^\n"_s, PasteTone::bad});
    }

    const QString where = u"Line "_s + QString::number(line) + u", column "_s + QString::number(column);
    PasteReport report;
    report.label = u"JSON · invalid"_s;
    report.tone = PasteTone::bad;
    // Separates text turned down for its nesting depth from text with a syntax error.
    report.refusal = error.code == HostPlatform::JsonError::Code::tooDeep;
    report.summary = where + u" · "_s + cause;
    report.highlights = {
        PasteHighlight{u"Status"_s, u"Invalid"_s, PasteTone::bad},
        PasteHighlight{u"Line"_s, QString::number(line), PasteTone::fg},
        PasteHighlight{u"Column"_s, QString::number(column), PasteTone::fg},
        PasteHighlight{u"Likely cause"_s, cause, PasteTone::warn},
    };
    // The reader's own message gets a section of its own, since the cause above is only a guess.
    PasteRow messageRow;
    messageRow.key = u"message"_s;
    messageRow.value = message;
    report.sections = {
        PasteSection{where + u" — "_s + cause, PasteSection::Lines{context, false, true}, plain.join(u'\n'), false, std::nullopt},
        PasteSection{u"Parser message"_s, PasteSection::Rows{{messageRow}}, std::nullopt, false, std::nullopt},
    };
    return report;
}

} // namespace WorkspaceFeature::PasteAnalyzer
