/*
 * Checks a JSON value against a schema and collects findings, each with a path and a message.
 * validate() sets up one evaluator, which recurses through schema and instance together:
 * evaluate() applies the limits, evaluateObject() runs the keywords of one schema object, and the
 * array and object checks come back to evaluate() for their children. Keywords, patterns and
 * references are read once and cached for the run as pointers into the schema, so the schema must
 * outlive it. Schemas of older drafts are rewritten by normalize() beforehand. Two exceptions end
 * a run early: one keeps the findings gathered so far, the other reports a failure.
 */
#include "Engines/JSON/QelSchemaValidator.h"

#include "Engines/Text/QelNumberText_p.h"
#include "Engines/Diff/QelStructuredDiff.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"

#include <QByteArray>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <type_traits>
#include <unordered_map>

namespace DesktopWorkspace {

namespace {

using Regex = HostPlatform::Regex;
using Kind = QelJSON::Kind;

// Sorted, for a lookup without building a string per member.
constexpr QStringView evaluatedKeywords[] = {
    u"$anchor", u"$comment", u"$defs", u"$id", u"$ref", u"$schema", u"additionalProperties", u"allOf",
    u"anyOf", u"const", u"default", u"definitions", u"dependentRequired", u"deprecated", u"description",
    u"else", u"enum", u"examples", u"exclusiveMaximum", u"exclusiveMinimum", u"format", u"if", u"items",
    u"maxItems", u"maxLength", u"maxProperties", u"maximum", u"minItems", u"minLength", u"minProperties",
    u"minimum", u"multipleOf", u"not", u"oneOf", u"pattern", u"prefixItems", u"properties", u"readOnly",
    u"required", u"then", u"title", u"type", u"uniqueItems", u"writeOnly",
};

// Positions in evaluatedKeywords.
enum Keyword : qsizetype {
    // These names must stand in the same order as the strings above, and both must stay sorted by
    // UTF-16 unit, where capitals come before small letters: "maxProperties" precedes "maximum". A
    // keyword added to one list goes to the same place in the other, or lookups return the wrong
    // value.
    k_dollar_anchor, k_dollar_comment, k_dollar_defs, k_dollar_id, k_dollar_ref, k_dollar_schema, k_additionalProperties, k_allOf, k_anyOf, k_const, k_default, k_definitions, k_dependentRequired, k_deprecated, k_description, k_else, k_enum, k_examples, k_exclusiveMaximum, k_exclusiveMinimum, k_format, k_if, k_items, k_maxItems, k_maxLength, k_maxProperties, k_maximum, k_minItems, k_minLength, k_minProperties, k_minimum, k_multipleOf, k_not, k_oneOf, k_pattern, k_prefixItems, k_properties, k_readOnly, k_required, k_then, k_title, k_type, k_uniqueItems, k_writeOnly
};


constexpr qsizetype keywordCount = std::size(evaluatedKeywords);

// The keyword's position in evaluatedKeywords, or -1.
qsizetype keywordIndex(QStringView name)
{
    // Binary search gives the first name not less than the one asked for, which still has to be
    // compared. "patternProperties" lands on "prefixItems", differs, and gives -1.
    const auto *end = std::end(evaluatedKeywords);
    const auto *found = std::lower_bound(std::begin(evaluatedKeywords), end, name,
                                         [](QStringView a, QStringView b) { return a.compare(b) < 0; });
    return found != end && *found == name ? found - std::begin(evaluatedKeywords) : -1;
}

// A format the validator checks, and the names that ask for it.
struct Format
{
    QStringList names;
    Regex regex;
    QString message;
};
const QList<Format> &formatTable()
{
    // Built on first use and constant from then on, so the pointers that formatNamed() hands out
    // stay valid and evaluators on several threads can share the table.
    static const QList<Format> formats{
    {{u"email"_qs, u"idn-email"_qs}, Regex(u"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"), u"Must be a valid email address."_qs},
    {{u"date-time"_qs},
     Regex(u"^\\d{4}-\\d{2}-\\d{2}[Tt ]\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?([Zz]|[+-]\\d{2}:\\d{2})$"),
     u"Must be a valid date-time (RFC 3339)."_qs},
    {{u"date"_qs}, Regex(u"^\\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\\d|3[01])$"), u"Must be a valid date (YYYY-MM-DD)."_qs},
    {{u"time"_qs}, Regex(u"^\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?([Zz]|[+-]\\d{2}:\\d{2})?$"), u"Must be a valid time."_qs},
    {{u"uuid"_qs}, Regex(u"^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"),
     u"Must be a valid UUID."_qs},
    {{u"ipv4"_qs}, Regex(u"^((25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\.){3}(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)$"),
     u"Must be a valid IPv4 address."_qs},
    {{u"ipv6"_qs}, Regex(u"^[0-9a-fA-F:.]+$"), u"Must be a valid IPv6 address."_qs},
    {{u"uri"_qs, u"iri"_qs}, Regex(u"^[A-Za-z][A-Za-z0-9+.-]*:[^\\s]*$"), u"Must be a valid URI."_qs},
    {{u"hostname"_qs, u"idn-hostname"_qs},
     Regex(u"^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"),
     u"Must be a valid hostname."_qs},
};
    return formats;
}

const Format *formatNamed(const QString &name)
{
    for (const Format &format : formatTable())
        if (format.names.contains(name))
            return &format;
    return nullptr;
}

bool formatAccepts(const Format &format, QStringView name, QStringView value)
{
    const bool valid = format.regex.containsMatch(value);
    return name == u"ipv6" ? valid && value.contains(u':') : valid;
}

// A schema object's keywords read once per validation: a record schema is applied to every
// record, and reading its members afresh each time would dominate the work.
struct Keywords
{
    // Pointers into the schema document, null for a keyword the schema does not have. A keyword
    // whose value is JSON null still has a pointer, so "const": null is checked.
    std::array<const QelJSON *, keywordCount> values{};
    QStringList unknown; // the warnings of the names that are not evaluated
    bool hasPatternProperties = false;

    const QelJSON *at(Keyword keyword) const { return values[size_t(keyword)]; }

    // What the keywords ask for, worked out when first needed: a record schema meets every
    // record, and reading its names and patterns afresh each time would dominate the work.
    bool typeRead = false;
    // Set when "type" names nothing or names something unknown. The failure is raised by
    // checkType() when an instance meets the schema.
    bool typeInvalid = false;
    quint8 typeMask = 0; // bits of typeNames in the order of typeBits
    QStringList typeNames;
    bool requiredRead = false;
    QStringList requiredNames;
    const QelJSON *refTarget = nullptr; // inside the schema document
    bool patternRead = false;
    QString patternText;
    // Still empty after patternRead is set when the expression does not compile.
    std::optional<Regex> pattern;
    bool formatRead = false;
    QString formatName;
    // Null after formatRead is set when the table has no such name.
    const Format *format = nullptr;
    // The subschema of "properties" for an instance member, by the member name's buffer: the
    // parser shares one buffer among equal names, and equal buffers hold equal names.
    std::unordered_map<const QChar *, const QelJSON *> propertyOf;
    // The same for the required names each member name is (bits of requiredNames).
    std::unordered_map<const QChar *, quint64> requiredOf;
};

// The type names in the order of Keywords::typeMask's bits.
constexpr QStringView typeBits[] = {u"null", u"boolean", u"number", u"integer", u"string", u"array", u"object"};

// Gives the bit of the value's own kind. "integer", bit 3, is never returned, because whether a
// number is whole depends on its value; checkType() handles that case.
int typeBit(Kind kind)
{
    switch (kind) {
    case Kind::Null: return 0;
    case Kind::Bool: return 1;
    case Kind::Number: return 2;
    case Kind::String: return 4;
    case Kind::Array: return 5;
    case Kind::Object: return 6;
    }
    return 0;
}

struct DraftRow
{
    QStringView token;
    QStringView label;
};

// Indexed by draft number, 0 to 4, so the order matters. The token is searched for inside the
// schema's "$schema" text, and the label is what the warning shows.
constexpr DraftRow drafts[] = {
    {u"2020-12", u"2020-12"}, {u"2019-09", u"2019-09"}, {u"draft-07", u"Draft 7"},
    {u"draft-06", u"Draft 6"}, {u"draft-04", u"Draft 4"},
};

// Thrown when the findings reach their limit: what was found up to there is still reported.
struct FindingLimitReached
{
};

// Ends the whole validation, not just the current branch. validate() does not catch this error, so
// findings gathered until then do not reach the caller.
[[noreturn]] void fail(const QString &message)
{
    throw QelSchemaValidator::Error{message};
}

// An instance path built only when a finding needs it: one link per step on the stack.
struct PathLink
{
    // Links live in the stack frames of the recursion, and the key is a view of the instance's
    // member name. A path must therefore be turned into text while those frames exist, which is
    // why findings store a string.
    const PathLink *parent = nullptr;
    QStringView key; // a member name, when index < 0
    qsizetype index = -1;

    QString text() const
    {
        // The link without a parent is the root. An index link 3 below a key link "items" gives
        // "$.items[3]".
        if (!parent)
            return QStringLiteral("$");
        const QString base = parent->text();
        if (index >= 0)
            return base + u'[' + QString::number(index) + u']';
        return QelStructuredDiff::memberPath(base, key.toString());
    }
};

// Whole numbers are reported as "number" too, whatever the schema asked for.
QString kindName(const QelJSON &value)
{
    switch (value.kind()) {
    case Kind::Bool: return QStringLiteral("boolean");
    case Kind::Number: return QStringLiteral("number");
    case Kind::String: return QStringLiteral("string");
    case Kind::Array: return QStringLiteral("array");
    case Kind::Object: return QStringLiteral("object");
    case Kind::Null: return QStringLiteral("null");
    }
    return {};
}

QString compact(const QelJSON &value)
{
    return value.toJSONText();
}

// A value as a message shows it: strings in curly quotes, anything else as compact JSON.
QString shown(const QelJSON &value)
{
    if (value.isString())
        return u'\u201c' + value.toString() + u'\u201d';
    return compact(value);
}

// Declared ahead because the overload for JSON strings calls it.
qsizetype scalarCount(QStringView text);

// Latin-1 strings hold no surrogates.
qsizetype scalarCount(const QelJSON &string)
{
    // Works on whichever view the string holds. Latin-1 needs no counting, since a unit is a
    // character there; any view that is neither Latin-1 nor UTF-16 is converted first.
    return string.stringView().visit([](auto view) -> qsizetype {
        if constexpr (std::is_same_v<decltype(view), QStringView>)
            return scalarCount(view);
        else if constexpr (std::is_same_v<decltype(view), QLatin1StringView>)
            return view.size();
        else
            return scalarCount(QStringView(view.toString()));
    });
}

qsizetype scalarCount(QStringView text)
{
    qsizetype count = 0;
    // A surrogate pair counts as one character, because its low half is skipped. An emoji stored
    // as two units therefore has length 1 for minLength and maxLength.
    for (const QChar c : text)
        if (!c.isLowSurrogate())
            ++count;
    return count;
}

bool stringEqual(const QelJSON &a, const QelJSON &b)
{
    return a.stringView() == b.stringView();
}

// Hash consistent with jsonEqual for values whose objects have no repeated member names
// (there jsonEqual is symmetric); none when a repeated name is met.
std::optional<size_t> deepHash(const QelJSON &value)
{
    switch (value.kind()) {
    case Kind::Null: return 0x9e37u;
    case Kind::Bool: return value.toBool() ? 0x51u : 0x52u;
    case Kind::Number: {
        // Zero and negative zero compare equal, so they must hash alike. Long numbers that round
        // to one double share a hash as well, which is harmless because hasRepeat() confirms each
        // hit with jsonEqual().
        const double d = value.toNumber();
        return qHash(d == 0 ? 0.0 : d) ^ 0x1234u;
    }
    // Hashed from the QString form, so equal strings hash alike however they are stored.
    case Kind::String: return qHash(value.toString()) ^ 0x777u;
    case Kind::Array: {
        size_t h = 0xa11u;
        for (const QelJSON &item : value.items()) {
            const auto inner = deepHash(item);
            if (!inner)
                return std::nullopt;
            // Multiplying before mixing makes the position count: [1,2] and [2,1] get different
            // hashes in general, as they are different arrays.
            h = h * 1000003u ^ *inner;
        }
        return h;
    }
    case Kind::Object: {
        size_t h = 0x0b1u + size_t(value.size());
        QSet<QStringView> seen;
        for (const QelJSON::Member &m : value.members()) {
            const QStringView key(m.key);
            // Names are tracked because a repeated one makes the comparison depend on which side
            // comes first, and no hash can follow that.
            if (seen.contains(key))
                return std::nullopt;
            seen.insert(key);
            const auto inner = deepHash(m.value);
            if (!inner)
                return std::nullopt;
            h += qHash(key) * 31u ^ *inner; // order-independent
        }
        return h;
    }
    }
    return 0;
}

QString countMessage(QStringView keyword, double bound, qsizetype count)
{
    // The wording follows from the keyword's spelling: the prefix picks "least" or "most", the
    // suffix the noun. minItems with bound 1 and count 0 gives "Must have at least 1 item. Got 0."
    const bool isMin = keyword.startsWith(u"min");
    const bool single = bound == 1;
    QString noun;
    if (keyword.endsWith(u"Items"))
        noun = single ? QStringLiteral("item") : QStringLiteral("items");
    else if (keyword.endsWith(u"Properties"))
        noun = single ? QStringLiteral("property") : QStringLiteral("properties");
    else
        noun = single ? QStringLiteral("character") : QStringLiteral("characters");
    return QStringLiteral("Must have at ") + (isMin ? QStringLiteral("least") : QStringLiteral("most")) + u' ' + QelJSON::formatNumber(bound) + u' '
        + noun + QStringLiteral(". Got ") + QString::number(count) + u'.';
}

// Holds the state of one validation: the caches, the warnings and the evaluation count. None of it
// is locked, so each thread needs an evaluator of its own. Schema and instance are referenced and
// must outlive it.
class Evaluator
{
public:
    Evaluator(const QelJSON &root, QelSchemaValidator::Options options)
        : m_root(root)
        , m_options(options)
    {
    }

    void evaluate(const QelJSON &instance, const QelJSON &schema, const PathLink &path, int depth,
                  QList<QelSchemaValidator::Finding> &findings)
    {
        // The depth limit stops a schema that refers to itself, such as "$ref": "#", since each
        // reference goes one level deeper on the same value. The budget bounds the total work of
        // schemas that branch widely without going deep.
        if (depth > QelSchemaValidator::depthLimit || ++m_evaluations > QelSchemaValidator::evaluationBudget)
            fail(QelSchemaValidator::limitMessage());
        // Tested on entry, so a list that reaches the limit inside one schema object is noticed
        // when the next subschema is entered.
        if (findings.size() >= QelSchemaValidator::findingLimit)
            throw FindingLimitReached{};
        // true accepts anything and false rejects anything; the latter is how
        // "additionalProperties": false reports a surplus member.
        if (schema.isBool()) {
            if (!schema.toBool())
                findings.append({path.text(), QStringLiteral("Not allowed by the schema.")});
            return;
        }
        if (!schema.isObject())
            fail(QStringLiteral("A schema must be an object or boolean."));
        evaluateObject(instance, schema, path, depth, findings);
    }

    // A set, because a schema applied to many records raises the same warning each time.
    QSet<QString> warnings;

private:
    void add(QList<QelSchemaValidator::Finding> &findings, const PathLink &path, QString message)
    {
        findings.append({path.text(), std::move(message)});
    }

    // The order of the checks is the order of the findings, and QelSchemaTool keeps the first one
    // when asked to stop there. Moving a check therefore changes which problem the user sees.
    void evaluateObject(const QelJSON &instance, const QelJSON &schema, const PathLink &path, int depth,
                        QList<QelSchemaValidator::Finding> &findings)
    {
        // The reference stays good while nested schemas add entries of their own, because an
        // unordered_map does not move its elements when it grows.
        Keywords &kw = keywords(schema);
        for (const QString &warning : kw.unknown)
            warnings.insert(warning);
        // A declared draft that differs from the chosen one brings a warning and nothing more; the
        // check goes on under the chosen draft.
        if (const QelJSON *declared = kw.at(k_dollar_schema); declared && declared->isString()) {
            const DraftRow &row = drafts[QelSchemaValidator::clampDraft(m_options.draft)];
            const QString value = declared->toString();
            if (!value.contains(row.token))
                warnings.insert(QStringLiteral("Schema declares ") + value + QStringLiteral("; it is checked as ") + row.label.toString() + u'.');
        }
        if (const QelJSON *format = kw.at(k_format); format && format->isString())
            checkFormatKeyword(instance, *format, kw, path, findings);
        if (const QelJSON *pattern = kw.at(k_pattern); pattern && pattern->isString() && instance.isString())
            checkPattern(instance, *pattern, kw, path, findings);
        // The target is applied to the same value at the same path, one level deeper, and the
        // keywords beside "$ref" are still evaluated. The target is looked up once per schema
        // object.
        if (const QelJSON *ref = kw.at(k_dollar_ref); ref && ref->isString()) {
            if (!kw.refTarget)
                kw.refTarget = &resolve(ref->toString());
            evaluate(instance, *kw.refTarget, path, depth + 1, findings);
        }
        if (const QelJSON *type = kw.at(k_type))
            checkType(instance, *type, kw, path, findings);
        if (const QelJSON *options = kw.at(k_enum); options && options->isArray()) {
            const auto items = options->items();
            // An empty list matches nothing, so it rejects each value. Choices are compared with
            // jsonEqual(), which makes 1 and 1.0 the same.
            if (std::none_of(items.begin(), items.end(), [&](const QelJSON &o) { return QelSchemaValidator::jsonEqual(o, instance); })) {
                QStringList parts;
                for (const QelJSON &o : items)
                    parts.append(o.isString() ? o.toString() : compact(o));
                add(findings, path, QStringLiteral("Must be one of ") + parts.join(QStringLiteral(", ")) + QStringLiteral(". Got ") + shown(instance) + u'.');
            }
        }
        if (const QelJSON *constant = kw.at(k_const); constant && !QelSchemaValidator::jsonEqual(*constant, instance))
            add(findings, path, QStringLiteral("Must be ") + shown(*constant) + QStringLiteral(". Got ") + shown(instance) + u'.');
        applicators(instance, kw, path, depth, findings);

        switch (instance.kind()) {
        case Kind::String:
            // Counting walks the string, so it is done when a length bound exists.
            if (kw.at(k_minLength) || kw.at(k_maxLength))
                countBounds(kw, k_minLength, k_maxLength, scalarCount(instance), path, findings);
            break;
        case Kind::Array:
            checkArray(instance, kw, path, depth, findings);
            break;
        case Kind::Object:
            checkObject(instance, kw, path, depth, findings);
            break;
        case Kind::Number:
            checkNumber(instance, kw, path, findings);
            break;
        default:
            break;
        }
    }

    // Answers yes or no by collecting into a list of its own that is then dropped. The work still
    // counts against the budget, and warnings raised inside are kept, since both belong to the
    // evaluator.
    bool passes(const QelJSON &instance, const QelJSON &schema, const PathLink &path, int depth)
    {
        QList<QelSchemaValidator::Finding> own;
        evaluate(instance, schema, path, depth, own);
        return own.isEmpty();
    }

    void applicators(const QelJSON &instance, const Keywords &kw, const PathLink &path, int depth,
                     QList<QelSchemaValidator::Finding> &findings)
    {
        for (const auto &[keyword, index] : {std::pair{QStringView(u"allOf"), k_allOf}, std::pair{QStringView(u"anyOf"), k_anyOf},
                                             std::pair{QStringView(u"oneOf"), k_oneOf}}) {
            const QelJSON *list = kw.at(index);
            if (!list || !list->isArray())
                continue;
            qsizetype passed = 0;
            // Each alternative is evaluated even when the outcome is already settled, and a
            // failure gives one finding for the keyword without the findings inside it.
            for (const QelJSON &element : list->items())
                passed += passes(instance, element, path, depth + 1) ? 1 : 0;
            const qsizetype count = list->size();
            // With three alternatives of which two pass, anyOf holds while allOf and oneOf fail.
            // An empty list satisfies allOf, as 0 equals 0, and fails the other two.
            const bool ok = keyword == u"allOf" ? passed == count : keyword == u"anyOf" ? passed > 0 : passed == 1;
            if (!ok)
                add(findings, path, QStringLiteral("Does not satisfy ") + keyword.toString() + u'.');
        }
        if (const QelJSON *negated = kw.at(k_not); negated && passes(instance, *negated, path, depth + 1))
            add(findings, path, QStringLiteral("Matches a disallowed not schema."));
        if (const QelJSON *condition = kw.at(k_if)) {
            // The condition merely picks the branch, and its own findings are dropped. The
            // branch's findings are reported. A "then" or "else" without "if" has no effect.
            const bool held = passes(instance, *condition, path, depth + 1);
            if (const QelJSON *branch = kw.at(held ? k_then : k_else))
                evaluate(instance, *branch, path, depth + 1, findings);
        }
    }

    void checkFormatKeyword(const QelJSON &instance, const QelJSON &format, Keywords &kw, const PathLink &path,
                            QList<QelSchemaValidator::Finding> &findings)
    {
        // With assertion switched off the keyword leaves a warning and no finding, whatever the
        // value is.
        if (!m_options.assertsFormats) {
            warnings.insert(QStringLiteral("format is treated as an annotation, not an assertion."));
            return;
        }
        if (!kw.formatRead) {
            kw.formatRead = true;
            kw.formatName = format.toString();
            kw.format = formatNamed(kw.formatName);
        }
        // An unknown name is no error in the data: it is reported as unchecked and the value
        // passes.
        if (!kw.format) {
            warnings.insert(QStringLiteral("format '") + kw.formatName + QStringLiteral("' is not checked."));
            return;
        }
        // Values that are not strings pass, since a format restricts strings alone; "type" is the
        // keyword that rejects the others.
        if (instance.isString() && !formatAccepts(*kw.format, kw.formatName, utf16Of(instance)))
            add(findings, path, kw.format->message);
    }

    void checkPattern(const QelJSON &instance, const QelJSON &pattern, Keywords &kw, const PathLink &path,
                      QList<QelSchemaValidator::Finding> &findings)
    {
        // Two caches work together: the keywords remember the pattern for this schema object, and
        // m_patterns shares one compiled expression among schema objects with the same text. An
        // expression that does not compile is stored as empty.
        if (!kw.patternRead) {
            // One compile per pattern text and validation: the verdict is the same as compiling afresh.
            kw.patternRead = true;
            kw.patternText = pattern.toString();
            auto found = m_patterns.find(kw.patternText);
            if (found == m_patterns.end()) {
                auto compiled = Regex::compile(kw.patternText);
                found = m_patterns.insert(kw.patternText, compiled ? std::optional<Regex>(*compiled) : std::nullopt);
            }
            kw.pattern = *found;
        }
        // Reached for string values alone, so a broken pattern goes unreported while no string
        // meets it.
        if (!kw.pattern)
            fail(QStringLiteral("Invalid pattern at ") + path.text() + u'.');
        // The result has two levels: the outer one is empty when matching did not finish within
        // the time limit, the inner one when it finished without a match. The first ends the
        // validation, the second is an ordinary finding.
        const auto match = kw.pattern->firstMatch(utf16Of(instance), 0, QelSchemaValidator::patternTimeLimitMs);
        if (!match)
            fail(QelSchemaValidator::limitMessage()); // a pattern that does not finish is runaway work
        if (!*match)
            add(findings, path, QStringLiteral("Must match the pattern ") + kw.patternText + u'.');
    }

    void checkType(const QelJSON &instance, const QelJSON &type, Keywords &kw, const PathLink &path,
                   QList<QelSchemaValidator::Finding> &findings)
    {
        if (!kw.typeRead) {
            kw.typeRead = true;
            // Accepts a single name or an array of names; entries that are not strings are passed
            // over, and a list left empty counts as invalid.
            if (type.isString()) {
                kw.typeNames.append(type.toString());
            } else if (type.isArray()) {
                for (const QelJSON &item : type.items())
                    if (item.isString())
                        kw.typeNames.append(item.toString());
            }
            kw.typeInvalid = kw.typeNames.isEmpty();
            // Each name sets the bit of its position in typeBits: "string" is at 4 and sets 16.
            // One unknown name makes the whole keyword invalid, even beside known ones.
            for (const QString &name : kw.typeNames) {
                const auto *bit = std::find(std::begin(typeBits), std::end(typeBits), QStringView(name));
                if (bit == std::end(typeBits))
                    kw.typeInvalid = true;
                else
                    kw.typeMask |= quint8(1u << (bit - std::begin(typeBits)));
            }
        }
        if (kw.typeInvalid)
            fail(QStringLiteral("Invalid schema type at ") + path.text() + u'.');
        if (kw.typeMask & (1u << typeBit(instance.kind())))
            return;
        constexpr quint8 integerBit = 1u << 3;
        // A number also passes as "integer" when rounding does not change it, so 2.0 is accepted
        // and 2.5 is not.
        if ((kw.typeMask & integerBit) && instance.isNumber() && instance.toNumber() == std::round(instance.toNumber()))
            return;
        // Names are listed in the schema's order with their article, as in "Must be a string or an
        // integer. Got boolean."
        QStringList written;
        for (const QString &name : kw.typeNames) {
            const bool an = name == u"array" || name == u"object" || name == u"integer";
            written.append((an ? QStringLiteral("an ") : QStringLiteral("a ")) + name);
        }
        add(findings, path, QStringLiteral("Must be ") + written.join(QStringLiteral(" or ")) + QStringLiteral(". Got ")
                                + kindName(instance) + u'.');
    }

    // Shared by string lengths, array sizes and member counts. A bound that is not a number is
    // ignored. The bounds themselves are allowed values, and both are tested, so contradictory
    // bounds can give two findings.
    void countBounds(const Keywords &kw, Keyword minKeyword, Keyword maxKeyword, qsizetype count,
                     const PathLink &path, QList<QelSchemaValidator::Finding> &findings)
    {
        const QStringView minName = evaluatedKeywords[minKeyword], maxName = evaluatedKeywords[maxKeyword];
        if (const QelJSON *bound = kw.at(minKeyword); bound && bound->isNumber() && double(count) < bound->toNumber())
            add(findings, path, countMessage(minName, bound->toNumber(), count));
        if (const QelJSON *bound = kw.at(maxKeyword); bound && bound->isNumber() && double(count) > bound->toNumber())
            add(findings, path, countMessage(maxName, bound->toNumber(), count));
    }

    void checkArray(const QelJSON &instance, const Keywords &kw, const PathLink &path, int depth,
                    QList<QelSchemaValidator::Finding> &findings)
    {
        countBounds(kw, k_minItems, k_maxItems, instance.size(), path, findings);
        if (const QelJSON *unique = kw.at(k_uniqueItems); unique && unique->isBool() && unique->toBool()
            && hasRepeat(instance))
            add(findings, path, QStringLiteral("Array items must be unique."));
        const QelJSON *prefix = kw.at(k_prefixItems);
        // A "prefixItems" that is no array is treated as absent.
        if (prefix && !prefix->isArray())
            prefix = nullptr;
        const QelJSON *items = kw.at(k_items);
        const auto elements = instance.items();
        // Splitting is tried for the document's top array under the root schema itself; a schema
        // reached through "$ref" is already at depth 1 and takes the single pass. Without a prefix
        // the elements share one subschema, so the pieces need no special cases.
        if (depth == 0 && !prefix && items && evaluateInPieces(elements, *items, path, depth, findings))
            return;
        for (qsizetype i = 0; i < qsizetype(elements.size()); ++i) {
            // With two prefix schemas, elements 0 and 1 use those and element 2 onwards uses
            // "items". Where neither applies, the element goes unchecked.
            const QelJSON *sub = prefix && prefix->size() > i ? &prefix->items()[i] : items;
            if (!sub)
                continue;
            const PathLink link{&path, {}, i};
            evaluate(elements[i], *sub, link, depth + 1, findings);
        }
    }

    // The elements of a long top-level array, in pieces on a few threads, each with an
    // evaluator of its own; the findings join in element order, so the report is the one a
    // single pass gives. Only a clean run is kept: when a piece fails, or the pieces together
    // reach the finding limit or the budget, false leaves the array to the single pass, which
    // stops where the single pass always stops.
    bool evaluateInPieces(std::span<const QelJSON> elements, const QelJSON &schema, const PathLink &path, int depth,
                          QList<QelSchemaValidator::Finding> &findings)
    {
        const qsizetype size = qsizetype(elements.size());
        // Fewer than two pieces would gain nothing, so the caller's loop does the work.
        const qsizetype count = HostPlatform::pieceCount(size, 4096);
        if (count < 2)
            return false;
        struct Piece
        {
            QList<QelSchemaValidator::Finding> findings;
            QSet<QString> warnings;
            qint64 evaluations = 0;
            bool failed = false;
        };
        std::vector<Piece> pieces(static_cast<size_t>(count));
        // Shared by the pieces: once one fails, the others stop at their next element, since their
        // results will be discarded anyway.
        std::atomic<bool> failed = false;
        HostPlatform::runPieces(count, [&](qsizetype k) {
            Piece &piece = pieces[size_t(k)];
            Evaluator evaluator(m_root, m_options);
            try {
                // The bounds divide the array without gaps or overlaps: 10 elements in 3 pieces
                // give 0 to 3, 3 to 6 and 6 to 10, with the end excluded. The index in the link is
                // the one in the whole array, so paths come out right.
                for (qsizetype i = size * k / count, end = size * (k + 1) / count; i < end && !failed; ++i) {
                    const PathLink link{&path, {}, i};
                    evaluator.evaluate(elements[size_t(i)], schema, link, depth + 1, piece.findings);
                }
            } catch (const QelSchemaValidator::Error &) {
                // Both exceptions become flags here, so none leaves the worker; the single pass
                // raises the error again in its proper place.
                piece.failed = true;
                failed = true;
            } catch (const FindingLimitReached &) {
                piece.failed = true;
                failed = true;
            }
            piece.evaluations = evaluator.m_evaluations;
            piece.warnings = std::move(evaluator.warnings);
        });
        if (failed)
            return false;
        // The totals start from what this evaluator has already counted and found, because the
        // limits hold for the validation as a whole and not per piece.
        qint64 evaluations = m_evaluations;
        qsizetype found = findings.size();
        for (const Piece &piece : pieces) {
            evaluations += piece.evaluations;
            found += piece.findings.size();
        }
        // Reaching the finding limit exactly also goes back to the single pass, which stops as
        // soon as the list is that long. Nothing has been merged yet, so the second pass starts
        // from unchanged findings, warnings and count.
        if (evaluations > QelSchemaValidator::evaluationBudget || found >= QelSchemaValidator::findingLimit)
            return false;
        for (Piece &piece : pieces) {
            findings.append(piece.findings);
            warnings.unite(piece.warnings);
        }
        m_evaluations = evaluations;
        return true;
    }

    // Compares an element just with earlier ones of the same hash, so a long array without repeats
    // costs about one hash per element. jsonEqual() has the last word, as different values can
    // share a hash.
    bool hasRepeat(const QelJSON &array)
    {
        const auto elements = array.items();
        std::unordered_multimap<size_t, qsizetype> seen;
        seen.reserve(elements.size());
        for (qsizetype i = 0; i < qsizetype(elements.size()); ++i) {
            const auto hash = deepHash(elements[i]);
            // One element without a hash sends the whole array to the pairwise comparison, which
            // starts over from the first element.
            if (!hash)
                return hasRepeatPairwise(array);
            const auto [first, last] = seen.equal_range(*hash);
            for (auto it = first; it != last; ++it)
                if (QelSchemaValidator::jsonEqual(elements[i], elements[it->second]))
                    return true;
            seen.emplace(*hash, i);
        }
        return false;
    }

    // Repeated member names make equality one-sided, so no hash fits it: compare every pair,
    // each comparison counted against the budget.
    bool hasRepeatPairwise(const QelJSON &array)
    {
        const auto elements = array.items();
        // Each element is compared with those before it, so 4 elements need up to 6 comparisons.
        // The cost grows with the square of the length, which is why the budget is charged here.
        for (qsizetype i = 1; i < qsizetype(elements.size()); ++i)
            for (qsizetype j = 0; j < i; ++j) {
                if (++m_evaluations > QelSchemaValidator::evaluationBudget)
                    fail(QelSchemaValidator::limitMessage());
                if (QelSchemaValidator::jsonEqual(elements[i], elements[j]))
                    return true;
            }
        return false;
    }

    void checkObject(const QelJSON &instance, Keywords &kw, const PathLink &path, int depth,
                     QList<QelSchemaValidator::Finding> &findings)
    {
        // The flag, not the list, says that the names were read: a schema without "required"
        // leaves the list empty and must not be read again for each record.
        if (!kw.requiredRead) {
            kw.requiredRead = true;
            if (const QelJSON *required = kw.at(k_required); required && required->isArray())
                for (const QelJSON &name : required->items())
                    if (name.isString())
                        kw.requiredNames.append(name.toString());
        }
        const quint64 present = requiredPresent(kw, instance);
        // The first 64 names are answered from the bit mask; a name past that has no bit and is
        // searched for in the instance.
        for (qsizetype i = 0; i < kw.requiredNames.size(); ++i)
            if (!(i < 64 ? present & (quint64(1) << i) : instance.find(kw.requiredNames[i]) != nullptr))
                add(findings, path, QStringLiteral("Missing required property \u201c") + kw.requiredNames[i] + QStringLiteral("\u201d."));
        countBounds(kw, k_minProperties, k_maxProperties, instance.size(), path, findings);
        const QelJSON *properties = kw.at(k_properties);
        const bool hasPatternProperties = kw.hasPatternProperties;
        const QelJSON *additional = kw.at(k_additionalProperties);
        for (const QelJSON::Member &m : instance.members()) {
            const QStringView key(m.key);
            const QelJSON *sub = properties ? property(kw, *properties, key) : nullptr;
            // "additionalProperties" covers the members that "properties" does not name. When the
            // schema also has "patternProperties" it is skipped, because those patterns are not
            // evaluated and a member they cover could be rejected by mistake.
            if (!sub && !hasPatternProperties)
                sub = additional;
            if (!sub)
                continue;
            // The link refers to this frame's key and the caller's path, both of which outlast the
            // nested call.
            const PathLink link{&path, key, -1};
            evaluate(m.value, *sub, link, depth + 1, findings);
        }
        if (const QelJSON *dependent = kw.at(k_dependentRequired); dependent && dependent->isObject())
            for (const QelJSON::Member &entry : dependent->members()) {
                // An entry takes effect when its own name is present in the instance; then each
                // listed name that is missing gives a finding. Entries whose value is no array are
                // passed over.
                if (!instance.find(entry.key.view()) || !entry.value.isArray())
                    continue;
                for (const QelJSON &needed : entry.value.items())
                    if (needed.isString() && !instance.find(needed.toString()))
                        add(findings, path, u'\'' + entry.key.view().toString() + QStringLiteral("' requires '")
                                                + needed.toString() + QStringLiteral("'."));
            }
    }

    void checkNumber(const QelJSON &instance, const Keywords &kw, const PathLink &path,
                     QList<QelSchemaValidator::Finding> &findings)
    {
        const double value = instance.toNumber();
        struct Bound
        {
            Keyword index;
            // Receives the sign of the comparison. A value of 5 against a bound of 5 gives 0,
            // which passes minimum and fails exclusiveMinimum.
            bool (*fails)(int); // from the order of the value against the bound
            QStringView before;
            QStringView after;
        };
        static constexpr Bound bounds[] = {
            {k_minimum, [](int order) { return order < 0; }, u"", u" or more"},
            {k_maximum, [](int order) { return order > 0; }, u"", u" or less"},
            {k_exclusiveMinimum, [](int order) { return order <= 0; }, u"more than ", u""},
            {k_exclusiveMaximum, [](int order) { return order >= 0; }, u"less than ", u""},
        };
        for (const Bound &b : bounds) {
            const QelJSON *bound = kw.at(b.index);
            // Bound and value are compared and printed through their number text, so a long id is
            // neither rounded in the test nor in the message.
            if (bound && bound->isNumber() && b.fails(QelSchemaValidator::compareNumbers(instance, *bound)))
                add(findings, path, QStringLiteral("Must be ") + b.before.toString() + bound->numberText() + b.after.toString()
                                        + QStringLiteral(". Got ") + instance.numberText() + u'.');
        }
        if (const QelJSON *multiple = kw.at(k_multipleOf)) {
            // Written as a negated comparison so that a NaN would be refused along with zero and
            // negative numbers. It also keeps the division below from dividing by zero.
            if (!multiple->isNumber() || !(multiple->toNumber() > 0))
                fail(QStringLiteral("multipleOf must be positive."));
            const double q = value / multiple->toNumber();
            // The quotient may miss a whole number by a rounding error: 0.3 / 0.1 gives
            // 2.9999999999999996, which has to count as 3. The tolerance is absolute, on the
            // quotient.
            if (std::abs(q - std::round(q)) > 1e-9)
                add(findings, path, QStringLiteral("Must be a multiple of ") + QelJSON::formatNumber(multiple->toNumber()) + u'.');
        }
    }

    // Bit i says that the instance has a member named as the i-th of the first 64 required
    // names: one lookup per member rather than a search of the members per name.
    quint64 requiredPresent(Keywords &kw, const QelJSON &instance)
    {
        quint64 present = 0;
        if (kw.requiredNames.isEmpty())
            return present;
        for (const QelJSON::Member &m : instance.members()) {
            const QStringView key(m.key);
            // The cache key is the address of the name's characters, so records that share their
            // name buffers compare each name once. try_emplace() tells a new name from one whose
            // mask is known to be zero.
            const auto [found, added] = kw.requiredOf.try_emplace(key.data(), 0);
            if (added) {
                // Stops at 64 because a wider shift is undefined. With required names id and name,
                // the member "name" sets bit 1 and gets the mask 2.
                for (qsizetype i = 0; i < std::min<qsizetype>(kw.requiredNames.size(), 64); ++i)
                    if (QelJSON::canonicallyEqual(key, kw.requiredNames[i]))
                        found->second |= quint64(1) << i;
            }
            present |= found->second;
        }
        return present;
    }

    const QelJSON *property(Keywords &kw, const QelJSON &properties, QStringView key)
    {
        // An empty name goes round the cache, whose keys are buffer addresses, and is searched for
        // each time.
        if (key.isEmpty())
            return properties.find(key);
        const auto [found, added] = kw.propertyOf.try_emplace(key.data(), nullptr);
        // A null result is stored as well, so a member the schema does not name is searched for
        // once and then known to be absent.
        if (added)
            found->second = properties.find(key);
        return found->second;
    }

    // A string's UTF-16 for the regular-expression engine; a Latin-1 string is widened into
    // one reused buffer, so the view lasts until the next call.
    QStringView utf16Of(const QelJSON &string)
    {
        return string.stringView().visit([this](auto view) -> QStringView {
            if constexpr (std::is_same_v<decltype(view), QStringView>) {
                return view;
            } else {
                if constexpr (std::is_same_v<decltype(view), QLatin1StringView>)
                    m_scratch = view;
                else
                    m_scratch = view.toString();
                // The view points into m_scratch, which the next call overwrites. Both callers use
                // it for one match at once.
                return m_scratch;
            }
        });
    }

    const QelJSON &resolve(const QString &reference)
    {
        if (const auto cached = m_references.constFind(reference); cached != m_references.constEnd())
            return **cached;
        // References are local: "#" is the whole schema, "#/..." a pointer into it, and anything
        // else ends the validation with a message.
        if (!reference.startsWith(u'#'))
            fail(QStringLiteral("External schema references are not fetched. Supply local $defs and JSON Pointer references."));
        if (reference.size() == 1)
            return m_root;
        if (!reference.startsWith(u"#/"))
            fail(QStringLiteral("Only local JSON Pointer $ref values are supported."));
        const QelJSON *current = &m_root;
        // Follows the pointer one token at a time from the root: "#/$defs/a~1b" goes to the member
        // "$defs" and from there to "a/b".
        for (const QStringView raw : QStringView(reference).sliced(2).tokenize(u'/')) {
            QString token = raw.toString();
            if (token.contains(u'%')) {
                QStringDecoder utf8(QStringDecoder::Utf8);
                const QString decoded = utf8(QByteArray::fromPercentEncoding(token.toUtf8()));
                // When the decoded bytes are not valid UTF-8, the token is used as it was written.
                if (!utf8.hasError())
                    token = decoded;
            }
            // The order matters: "~01" stands for "~1". Replacing "~0" first would turn it into
            // "~1" and then wrongly into a slash.
            token.replace(QStringLiteral("~1"), QStringLiteral("/")).replace(QStringLiteral("~0"), QStringLiteral("~"));
            const QelJSON *next = nullptr;
            if (current->isArray()) {
                bool ok = false;
                const qlonglong index = token.toLongLong(&ok);
                // toLongLong() also accepts a sign, as in "+1", so the token must consist of ASCII
                // digits to count as an index.
                const bool decimal = ok && !token.isEmpty()
                    && std::all_of(token.begin(), token.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
                if (decimal && index >= 0 && index < current->size())
                    next = &current->items()[index];
            }
            if (!next && current->isObject())
                next = current->find(token);
            if (!next)
                fail(QStringLiteral("Unresolved local reference: ") + reference);
            current = next;
        }
        // Stored after the whole pointer has resolved; a failed one leaves by exception and is
        // never cached.
        m_references.insert(reference, current);
        return *current;
    }

    Keywords &keywords(const QelJSON &schema)
    {
        // The member storage identifies the object while the schema document lives.
        const void *key = schema.members().data();
        // m_last is tested first because an empty schema object may have a null storage address,
        // the same value m_lastKey starts with.
        if (m_last && key == m_lastKey) // the keywords of one schema are read in a row
            return *m_last;
        m_lastKey = key;
        if (const auto found = m_keywords.find(key); found != m_keywords.end())
            return *(m_last = &found->second);
        // The element is created in place and filled below. m_last and the callers keep pointers
        // and references to it, which later insertions do not invalidate.
        Keywords &read = m_keywords[key];
        m_last = &read;
        for (const QelJSON::Member &m : schema.members()) {
            const QStringView name = m.key.view();
            const qsizetype index = keywordIndex(name);
            if (index < 0) {
                // Collected here and passed to the evaluator's warnings each time the schema is
                // applied, so a subschema no value reaches does not warn.
                read.unknown.append(QStringLiteral("Constraint '") + name.toString() + QStringLiteral("' is not evaluated by this core validator."));
                read.hasPatternProperties = read.hasPatternProperties || name == u"patternProperties";
            } else if (!read.values[size_t(index)]) {
                read.values[size_t(index)] = &m.value;
            }
        }
        return read;
    }

    // The target of "#" and the start of each pointer.
    const QelJSON &m_root;
    QelSchemaValidator::Options m_options;
    std::unordered_map<const void *, Keywords> m_keywords;
    const void *m_lastKey = nullptr;
    Keywords *m_last = nullptr;
    // Counts calls of evaluate() and pairwise comparisons, and takes over the pieces' counts once
    // their results are merged.
    qint64 m_evaluations = 0;
    QHash<QString, std::optional<Regex>> m_patterns;
    // Targets inside the schema document, which outlives the validation.
    QHash<QString, const QelJSON *> m_references;
    QString m_scratch;
};

// Copies the value with older keywords replaced by their newer forms. Children are rewritten
// before their parent, so the renaming below works on finished members; scalars come back
// unchanged.
QelJSON rewrite(const QelJSON &value, int draft)
{
    if (value.isArray()) {
        QelJSON::Array items;
        items.reserve(value.size());
        for (const QelJSON &item : value.items())
            items.append(rewrite(item, draft));
        return QelJSON(std::move(items));
    }
    if (!value.isObject())
        return value;
    QelJSON::Object rewritten;
    for (const QelJSON::Member &m : value.members())
        rewritten.append({m.key, rewrite(m.value, draft)});
    // Looks in the rewritten members, which stay unchanged from here on, so the result does not
    // depend on the order in which related keywords are written. The first of repeated names is
    // taken.
    const auto sibling = [&](QStringView name) -> const QelJSON * {
        for (const QelJSON::Member &m : rewritten)
            if (m.key.view() == name)
                return &m.value;
        return nullptr;
    };
    const auto isTrue = [](const QelJSON *v) { return v && v->isBool() && v->toBool(); };
    QelJSON::Object out;
    for (const QelJSON::Member &m : rewritten) {
        const QStringView name(m.key);
        // The array form of "items" becomes "prefixItems", and "additionalItems" takes the name
        // "items": {"items":[A,B],"additionalItems":C} gives {"prefixItems":[A,B],"items":C}.
        if (name == u"items" && m.value.isArray()) {
            out.append({QelJSON::Key(QStringLiteral("prefixItems")), m.value});
            if (const QelJSON *additional = sibling(u"additionalItems"))
                out.append({QelJSON::Key(QStringLiteral("items")), *additional});
        } else if (name == u"additionalItems") {
            // Dropped here because the "items" branch has already carried it over; beside an
            // "items" that is no array it has no effect.
            continue;
        } else if (name == u"dependencies" && draft >= 2) {
            // From Draft 7 back, one keyword holds two kinds of entry. Arrays of names go to
            // "dependentRequired", anything else to "dependentSchemas", and an empty group is left
            // out.
            QelJSON::Object required, schemas;
            for (const QelJSON::Member &d : m.value.members())
                (d.value.isArray() ? required : schemas).append(d);
            if (!required.isEmpty())
                out.append({QelJSON::Key(QStringLiteral("dependentRequired")), QelJSON(std::move(required))});
            if (!schemas.isEmpty())
                out.append({QelJSON::Key(QStringLiteral("dependentSchemas")), QelJSON(std::move(schemas))});
        } else if (name == u"id" && draft == 4) {
            out.append({QelJSON::Key(QStringLiteral("$id")), m.value});
        } else if ((name == u"exclusiveMinimum" || name == u"exclusiveMaximum") && draft == 4) {
            // In Draft 4 the exclusive keyword is a flag beside the bound, and here it takes over
            // the bound: {"minimum":5,"exclusiveMinimum":true} becomes {"exclusiveMinimum":5}. A
            // false flag, or one without a bound, disappears.
            const QelJSON *bound = sibling(name == u"exclusiveMinimum" ? u"minimum" : u"maximum");
            if (isTrue(&m.value) && bound)
                out.append({m.key, *bound});
        } else if ((name == u"minimum" || name == u"maximum") && draft == 4) {
            // The plain bound is kept unless the flag is true; otherwise the value would be tested
            // against both forms.
            if (!isTrue(sibling(name == u"minimum" ? u"exclusiveMinimum" : u"exclusiveMaximum")))
                out.append(m);
        } else {
            out.append(m);
        }
    }
    return QelJSON(std::move(out));
}

} // namespace

// One text for the depth limit, the evaluation budget and a pattern that runs out of time, so the
// user sees the same message for each.
const QString &QelSchemaValidator::limitMessage()
{
    static const QString message = QStringLiteral("Schema evaluation limit reached; validation is incomplete.");
    return message;
}

QStringList QelSchemaValidator::Report::sortedWarnings() const
{
    // The set has no fixed order, so sorting is what makes equal runs give equal lists.
    QStringList list(warnings.begin(), warnings.end());
    std::sort(list.begin(), list.end());
    return list;
}

// Returns a new document and leaves the given one as it was. The evaluator keeps pointers into the
// schema it receives, so the returned value has to live until validate() is done.
QelJSON QelSchemaValidator::normalize(const QelJSON &schema, int draft)
{
    return rewrite(schema, clampDraft(draft));
}

QelSchemaValidator::Report QelSchemaValidator::validate(const QelJSON &instance, const QelJSON &schema, Options options)
{
    Evaluator evaluator(schema, options);
    Report report;
    try {
        // Findings go straight into the report, so those made before FindingLimitReached survive
        // the exception. An Error is not caught here and passes to the caller without a report.
        evaluator.evaluate(instance, schema, PathLink{}, 0, report.findings);
    } catch (const FindingLimitReached &) {
        report.stoppedAtFindingLimit = true;
    }
    report.warnings = std::move(evaluator.warnings);
    return report;
}

// Empty when the name is unknown. Otherwise the flag tells whether the value fits, and the message
// comes along in both cases, so the flag must be read first.
std::optional<std::pair<bool, QString>> QelSchemaValidator::checkFormat(const QString &name, const QString &value)
{
    const Format *format = formatNamed(name);
    if (!format)
        return std::nullopt;
    return std::pair{formatAccepts(*format, name, value), format->message};
}

int QelSchemaValidator::compareNumbers(const QelJSON &a, const QelJSON &b)
{
    // A number read from text the double would change (a 19-digit id, 1e400) keeps the
    // text: compared by its digits, not by the double both may round to.
    if (a.numberSource().isEmpty() && b.numberSource().isEmpty()) {
        const double x = a.toNumber();
        const double y = b.toNumber();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return QelNumberText::compareNumberTexts(a.numberText(), b.numberText());
}

bool QelSchemaValidator::jsonEqual(const QelJSON &a, const QelJSON &b)
{
    // The kind is compared first, so 1 and true, or "1" and 1, are never equal.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return a.toBool() == b.toBool();
    case Kind::Number: return compareNumbers(a, b) == 0;
    case Kind::String: return stringEqual(a, b);
    case Kind::Array: {
        if (a.size() != b.size())
            return false;
        const auto x = a.items(), y = b.items();
        for (size_t i = 0; i < x.size(); ++i)
            if (!jsonEqual(x[i], y[i]))
                return false;
        return true;
    }
    case Kind::Object: {
        // Members may stand in any order: the counts must match and each member of the first
        // object must be found in the second with an equal value. With repeated names this depends
        // on the side: {"a":1,"a":1} against {"a":1,"b":2} holds, while the reverse fails at "b".
        // deepHash() therefore gives no hash for such objects.
        if (a.size() != b.size())
            return false;
        for (const QelJSON::Member &m : a.members()) {
            const QelJSON *other = b.find(m.key.view());
            if (!other || !jsonEqual(m.value, *other))
                return false;
        }
        return true;
    }
    }
    return false;
}

} // namespace DesktopWorkspace
