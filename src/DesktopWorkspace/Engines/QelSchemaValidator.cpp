/*
 * Checks a JSON value against a JSON Schema by recursion and collects findings with instance
 * paths, plus warnings about parts it does not evaluate. validate() makes one Evaluator per call;
 * its evaluate() charges the limits and passes object schemas to evaluateObject(), whose checks
 * come back to evaluate() for each subschema. The Evaluator caches keywords, compiled patterns and
 * resolved references, and points into the schema, which must outlive it. A broken schema or an
 * exhausted limit leaves as an exception through fail(), not as a finding. normalize() is a
 * separate step that rewrites older spellings; validate() does not call it.
 */
#include "DesktopWorkspace/Engines/QelSchemaValidator.h"

#include "DesktopWorkspace/Engines/QelStructuredDiff.h"
#include "HostPlatform/Regex.h"

#include <QByteArray>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>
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
    // The values come from the order alone, so a new keyword must be added at the same place here
    // and in evaluatedKeywords. One list shifted against the other would make Keywords::at()
    // return another keyword's value.
    k_dollar_anchor, k_dollar_comment, k_dollar_defs, k_dollar_id, k_dollar_ref, k_dollar_schema, k_additionalProperties, k_allOf, k_anyOf, k_const, k_default, k_definitions, k_dependentRequired, k_deprecated, k_description, k_else, k_enum, k_examples, k_exclusiveMaximum, k_exclusiveMinimum, k_format, k_if, k_items, k_maxItems, k_maxLength, k_maxProperties, k_maximum, k_minItems, k_minLength, k_minProperties, k_minimum, k_multipleOf, k_not, k_oneOf, k_pattern, k_prefixItems, k_properties, k_readOnly, k_required, k_then, k_title, k_type, k_uniqueItems, k_writeOnly
};


constexpr qsizetype keywordCount = std::size(evaluatedKeywords);

// The keyword's position in evaluatedKeywords, or -1.
qsizetype keywordIndex(QStringView name)
{
    const auto *end = std::end(evaluatedKeywords);
    // The search needs the table sorted by UTF-16 code unit, not alphabetically without regard to
    // case: "maxProperties" stands before "maximum" because 'P' is lower than 'i'.
    const auto *found = std::lower_bound(std::begin(evaluatedKeywords), end, name,
                                         [](QStringView a, QStringView b) { return a.compare(b) < 0; });
    // The search gives the first name not below the wanted one, which need not be equal: "maxFoo"
    // lands on "maxItems" and must still yield -1.
    return found != end && *found == name ? found - std::begin(evaluatedKeywords) : -1;
}

// A schema object's keywords read once per validation: a record schema is applied to every
// record, and reading its members afresh each time would dominate the work.
struct Keywords
{
    // Indexed by Keyword; null means the schema lacks that keyword. The pointers lead into the
    // schema's own members, so nothing is copied.
    std::array<const QelJSON *, keywordCount> values{};
    QStringList unknown; // the warnings of the names that are not evaluated
    // Patterns are not evaluated, but their presence matters to checkObject(), which then cannot
    // tell which members additionalProperties covers.
    bool hasPatternProperties = false;

    const QelJSON *at(Keyword keyword) const { return values[size_t(keyword)]; }
};

// The token is what a "$schema" value is searched for, and the label is how the warning names the
// draft.
struct DraftRow
{
    QStringView token;
    QStringView label;
};

// The row number is the draft number used by the options and by rewrite(), so the order is fixed:
// 0 is 2020-12, 2 is Draft 7 and 4 is Draft 4.
constexpr DraftRow drafts[] = {
    {u"2020-12", u"2020-12"}, {u"2019-09", u"2019-09"}, {u"draft-07", u"Draft 7"},
    {u"draft-06", u"Draft 6"}, {u"draft-04", u"Draft 4"},
};

// As this never returns, callers go on after a failed test without an else, for example
// dereferencing what they have just checked.
[[noreturn]] void fail(const QString &message)
{
    throw QelSchemaValidator::Error{message};
}

// An instance path built only when a finding needs it: one link per step on the stack.
struct PathLink
{
    // Null marks the root. Links live in the stack frames of the checks that descend, so a link
    // may be used during the nested call but not stored.
    const PathLink *parent = nullptr;
    QStringView key; // a member name, when index < 0
    qsizetype index = -1;

    // Builds the parent's text first and then adds its own step: root, key "items", index 2 gives
    // "$.items[2]". The cost falls on findings and errors, not on values that pass.
    QString text() const
    {
        if (!parent)
            return QStringLiteral("$");
        const QString base = parent->text();
        if (index >= 0)
            return base + u'[' + QString::number(index) + u']';
        return QelStructuredDiff::memberPath(base, key.toString());
    }
};

// These are the schema's own type names, and checkType() compares against them. "integer" is not
// among them, as it is a property of a number's value and not a kind.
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

// Counts characters rather than UTF-16 units by skipping the second half of a surrogate pair, so
// "a" followed by U+1F600 is 2 and not 3.
qsizetype scalarCount(QStringView text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        if (!c.isLowSurrogate())
            ++count;
    return count;
}

const QelJSON *member(const QelJSON &object, QStringView name)
{
    return object.isObject() ? object.find(name) : nullptr;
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
        const double d = value.toNumber();
        // 0.0 and -0.0 compare equal in jsonEqual(), so both must be hashed as the same zero.
        return qHash(d == 0 ? 0.0 : d) ^ 0x1234u;
    }
    case Kind::String: return qHash(value.toString()) ^ 0x777u;
    case Kind::Array: {
        size_t h = 0xa11u;
        for (const QelJSON &item : value.items()) {
            const auto inner = deepHash(item);
            if (!inner)
                return std::nullopt;
            // Multiplying before mixing in the next item makes the position count, in line with
            // jsonEqual(), which compares arrays item by item.
            h = h * 1000003u ^ *inner;
        }
        return h;
    }
    case Kind::Object: {
        size_t h = 0x0b1u + size_t(value.size());
        QSet<QStringView> seen;
        for (const QelJSON::Member &m : value.members()) {
            const QStringView key(m.key);
            // One repeated name anywhere inside the value gives up on hashing the whole of it,
            // since the empty result is passed up through every level.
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
    // The wording is drawn from the keyword's own name: the prefix picks least or most, the suffix
    // picks the noun. Singular or plural follows the bound and not the count, so minItems 1 on an
    // empty array reads "Must have at least 1 item. Got 0."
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

class Evaluator
{
public:
    Evaluator(const QelJSON &root, QelSchemaValidator::Options options)
        : m_root(root)
        , m_options(options)
    {
    }

    // Entry point for each schema applied to each value, and therefore the place where the limits
    // are charged. The depth and the evaluation count cover the whole run, but the finding limit
    // looks at the list passed in, which for a trial in passes() is a fresh one.
    void evaluate(const QelJSON &instance, const QelJSON &schema, const PathLink &path, int depth,
                  QList<QelSchemaValidator::Finding> &findings)
    {
        if (depth > QelSchemaValidator::depthLimit || findings.size() >= QelSchemaValidator::findingLimit
            || ++m_evaluations > QelSchemaValidator::evaluationBudget)
            fail(QelSchemaValidator::limitMessage());
        if (schema.isBool()) {
            // A true schema accepts anything and a false one rejects anything; this is how
            // "additionalProperties": false turns into a finding at the extra member.
            if (!schema.toBool())
                findings.append({path.text(), QStringLiteral("Not allowed by the schema.")});
            return;
        }
        if (!schema.isObject())
            fail(QStringLiteral("A schema must be an object or boolean."));
        evaluateObject(instance, schema, path, depth, findings);
    }

    // A set, so a schema applied to many records gives each warning once. Warnings from trial
    // evaluations stay as well, although the findings of those trials are dropped.
    QSet<QString> warnings;

private:
    void add(QList<QelSchemaValidator::Finding> &findings, const PathLink &path, QString message)
    {
        findings.append({path.text(), std::move(message)});
    }

    // Runs the checks that do not depend on the value's kind first, then those for its kind. The
    // order decides the order of the findings, and which error is thrown first when a schema has
    // several.
    void evaluateObject(const QelJSON &instance, const QelJSON &schema, const PathLink &path, int depth,
                        QList<QelSchemaValidator::Finding> &findings)
    {
        for (const QString &warning : keywords(schema).unknown)
            warnings.insert(warning);
        if (const QelJSON *declared = keywords(schema).at(k_dollar_schema); declared && declared->isString()) {
            const DraftRow &row = drafts[QelSchemaValidator::clampDraft(m_options.draft)];
            const QString value = declared->toString();
            // A mismatch changes nothing in the evaluation; it only adds a warning. With draft 0
            // chosen, a "$schema" that names draft-07 is reported as checked as 2020-12.
            if (!value.contains(row.token))
                warnings.insert(QStringLiteral("Schema declares ") + value + QStringLiteral("; it is checked as ") + row.label.toString() + u'.');
        }
        if (const QelJSON *format = keywords(schema).at(k_format); format && format->isString())
            checkFormatKeyword(instance, format->toString(), path, findings);
        if (const QelJSON *pattern = keywords(schema).at(k_pattern); pattern && pattern->isString() && instance.isString())
            checkPattern(instance, pattern->toString(), path, findings);
        // The target is applied in addition to the keywords beside the reference, at the same
        // instance path. The depth still rises, so a reference that leads back to itself, such as
        // "#" at the root, ends at the depth limit instead of recursing forever.
        if (const QelJSON *ref = keywords(schema).at(k_dollar_ref); ref && ref->isString())
            evaluate(instance, resolve(ref->toString()), path, depth + 1, findings);
        if (const QelJSON *type = keywords(schema).at(k_type))
            checkType(instance, *type, path, findings);
        if (const QelJSON *options = keywords(schema).at(k_enum); options && options->isArray()) {
            const auto items = options->items();
            // An empty list matches nothing, so any value fails it.
            if (std::none_of(items.begin(), items.end(), [&](const QelJSON &o) { return QelSchemaValidator::jsonEqual(o, instance); })) {
                QStringList parts;
                for (const QelJSON &o : items)
                    parts.append(o.isString() ? o.toString() : compact(o));
                add(findings, path, QStringLiteral("Must be one of ") + parts.join(QStringLiteral(", ")) + QStringLiteral(". Got ") + shown(instance) + u'.');
            }
        }
        if (const QelJSON *constant = keywords(schema).at(k_const); constant && !QelSchemaValidator::jsonEqual(*constant, instance))
            add(findings, path, QStringLiteral("Must be ") + shown(*constant) + QStringLiteral(". Got ") + shown(instance) + u'.');
        applicators(instance, schema, path, depth, findings);

        // Keywords meant for another kind have no effect: minLength says nothing about a number,
        // and minimum says nothing about a string. Booleans and null have no checks of their own
        // here.
        switch (instance.kind()) {
        case Kind::String:
            countBounds(schema, k_minLength, k_maxLength, scalarCount(instance.toString()), path, findings);
            break;
        case Kind::Array:
            checkArray(instance, schema, path, depth, findings);
            break;
        case Kind::Object:
            checkObject(instance, schema, path, depth, findings);
            break;
        case Kind::Number:
            checkNumber(instance.toNumber(), schema, path, findings);
            break;
        default:
            break;
        }
    }

    bool passes(const QelJSON &instance, const QelJSON &schema, const PathLink &path, int depth)
    {
        // Findings go to a list of its own, so a failed trial leaves no trace in the report.
        // Exceptions still pass through: a limit or a broken schema inside a trial ends the whole
        // validation.
        QList<QelSchemaValidator::Finding> own;
        evaluate(instance, schema, path, depth, own);
        return own.isEmpty();
    }

    void applicators(const QelJSON &instance, const QelJSON &schema, const PathLink &path, int depth,
                     QList<QelSchemaValidator::Finding> &findings)
    {
        for (const auto &[keyword, index] : {std::pair{QStringView(u"allOf"), k_allOf}, std::pair{QStringView(u"anyOf"), k_anyOf},
                                             std::pair{QStringView(u"oneOf"), k_oneOf}}) {
            const QelJSON *list = keywords(schema).at(index);
            if (!list || !list->isArray())
                continue;
            qsizetype passed = 0;
            // Runs through all elements even when the outcome is already settled, so warnings and
            // schema errors in later ones do not depend on what earlier ones gave.
            for (const QelJSON &element : list->items())
                passed += passes(instance, element, path, depth + 1) ? 1 : 0;
            const qsizetype count = list->size();
            // For an empty list allOf holds, since 0 equals 0, while anyOf and oneOf fail. Two
            // matching elements satisfy anyOf but not oneOf.
            const bool ok = keyword == u"allOf" ? passed == count : keyword == u"anyOf" ? passed > 0 : passed == 1;
            if (!ok)
                add(findings, path, QStringLiteral("Does not satisfy ") + keyword.toString() + u'.');
        }
        if (const QelJSON *negated = keywords(schema).at(k_not); negated && passes(instance, *negated, path, depth + 1))
            add(findings, path, QStringLiteral("Matches a disallowed not schema."));
        if (const QelJSON *condition = keywords(schema).at(k_if)) {
            // Failing the condition is no finding; it just selects the branch. The branch is
            // evaluated into the real list, so its findings are reported one by one, and a missing
            // branch means nothing more to check.
            const bool held = passes(instance, *condition, path, depth + 1);
            if (const QelJSON *branch = keywords(schema).at(held ? k_then : k_else))
                evaluate(instance, *branch, path, depth + 1, findings);
        }
    }

    void checkFormatKeyword(const QelJSON &instance, const QString &name, const PathLink &path,
                            QList<QelSchemaValidator::Finding> &findings)
    {
        // Without assertion the format cannot cause a finding, whatever the value is; one shared
        // warning stands for all such keywords.
        if (!m_options.assertsFormats) {
            warnings.insert(QStringLiteral("format is treated as an annotation, not an assertion."));
            return;
        }
        // Knowing the name does not depend on the value.
        const auto known = QelSchemaValidator::checkFormat(name, instance.isString() ? instance.toString() : QString());
        if (!known) {
            warnings.insert(QStringLiteral("format '") + name + QStringLiteral("' is not checked."));
            return;
        }
        // A format restricts strings alone. For another kind the verdict came from an empty
        // placeholder text and must be ignored.
        if (instance.isString() && !known->first)
            add(findings, path, known->second);
    }

    void checkPattern(const QelJSON &instance, const QString &pattern, const PathLink &path,
                      QList<QelSchemaValidator::Finding> &findings)
    {
        // One compile per pattern text and validation: the verdict is the same as compiling afresh.
        auto found = m_patterns.find(pattern);
        if (found == m_patterns.end()) {
            auto compiled = Regex::compile(pattern);
            found = m_patterns.insert(pattern, compiled ? std::optional<Regex>(*compiled) : std::nullopt);
        }
        if (!*found)
            fail(QStringLiteral("Invalid pattern at ") + path.text() + u'.');
        const QString text = instance.toString();
        // The result has two levels: an empty outer value means the search did not finish, an
        // empty inner one means that it finished without a match. The first ends the validation,
        // the second is an ordinary finding.
        const auto match = (*found)->firstMatch(text, 0, QelSchemaValidator::patternTimeLimitMs);
        if (!match)
            fail(QelSchemaValidator::limitMessage()); // a pattern that does not finish is runaway work
        if (!*match)
            add(findings, path, QStringLiteral("Must match the pattern ") + pattern + u'.');
    }

    void checkType(const QelJSON &instance, const QelJSON &type, const PathLink &path,
                   QList<QelSchemaValidator::Finding> &findings)
    {
        QStringList names;
        if (type.isString()) {
            names.append(type.toString());
        } else if (type.isArray()) {
            for (const QelJSON &item : type.items())
                if (item.isString())
                    names.append(item.toString());
        }
        static const QSet<QString> known{u"null"_qs, u"boolean"_qs, u"number"_qs, u"integer"_qs,
                                         u"string"_qs, u"array"_qs, u"object"_qs};
        // A missing or unknown name is an error of the schema and not of the value, so it throws.
        // "type": 3 and "type": [] both end here because they leave the list empty.
        if (names.isEmpty() || std::any_of(names.begin(), names.end(), [](const QString &n) { return !known.contains(n); }))
            fail(QStringLiteral("Invalid schema type at ") + path.text() + u'.');
        const auto matches = [&](const QString &name) {
            // An integer is judged by value and not by spelling, so 3.0 passes and 3.5 does not.
            if (name == u"integer")
                return instance.isNumber() && instance.toNumber() == std::round(instance.toNumber());
            return name == kindName(instance);
        };
        if (std::any_of(names.begin(), names.end(), matches))
            return;
        // Gives messages such as "Must be a string or an integer. Got boolean."
        QStringList written;
        for (const QString &name : names) {
            const bool an = name == u"array" || name == u"object" || name == u"integer";
            written.append((an ? QStringLiteral("an ") : QStringLiteral("a ")) + name);
        }
        add(findings, path, QStringLiteral("Must be ") + written.join(QStringLiteral(" or ")) + QStringLiteral(". Got ")
                                + kindName(instance) + u'.');
    }

    void countBounds(const QelJSON &schema, Keyword minKeyword, Keyword maxKeyword, qsizetype count,
                     const PathLink &path, QList<QelSchemaValidator::Finding> &findings)
    {
        const QStringView minName = evaluatedKeywords[minKeyword], maxName = evaluatedKeywords[maxKeyword];
        // Bounds that are not numbers are ignored. The count is compared as a double, so a
        // fractional bound works too: with 2.5 as the minimum, 2 fails and 3 passes.
        if (const QelJSON *bound = keywords(schema).at(minKeyword); bound && bound->isNumber() && double(count) < bound->toNumber())
            add(findings, path, countMessage(minName, bound->toNumber(), count));
        if (const QelJSON *bound = keywords(schema).at(maxKeyword); bound && bound->isNumber() && double(count) > bound->toNumber())
            add(findings, path, countMessage(maxName, bound->toNumber(), count));
    }

    void checkArray(const QelJSON &instance, const QelJSON &schema, const PathLink &path, int depth,
                    QList<QelSchemaValidator::Finding> &findings)
    {
        countBounds(schema, k_minItems, k_maxItems, instance.size(), path, findings);
        if (const QelJSON *unique = keywords(schema).at(k_uniqueItems); unique && unique->isBool() && unique->toBool()
            && hasRepeat(instance))
            add(findings, path, QStringLiteral("Array items must be unique."));
        const QelJSON *prefix = keywords(schema).at(k_prefixItems);
        // A prefixItems that is not an array counts as absent, which leaves every element to
        // items.
        if (prefix && !prefix->isArray())
            prefix = nullptr;
        const QelJSON *items = keywords(schema).at(k_items);
        const auto elements = instance.items();
        for (qsizetype i = 0; i < qsizetype(elements.size()); ++i) {
            // Elements are matched by position while prefixItems lasts, and the rest fall to
            // items. With two prefix schemas, elements 0 and 1 use those and element 2 onwards
            // uses items; without items they go unchecked.
            const QelJSON *sub = prefix && prefix->size() > i ? &prefix->items()[i] : items;
            if (!sub)
                continue;
            const PathLink link{&path, {}, i};
            evaluate(elements[i], *sub, link, depth + 1, findings);
        }
    }

    bool hasRepeat(const QelJSON &array)
    {
        const auto elements = array.items();
        // Maps a hash to the positions that have it. Different values can share a hash, so several
        // positions are kept and jsonEqual() has the last word.
        std::unordered_multimap<size_t, qsizetype> seen;
        seen.reserve(elements.size());
        for (qsizetype i = 0; i < qsizetype(elements.size()); ++i) {
            const auto hash = deepHash(elements[i]);
            // Starts again from the first pair, because the elements hashed so far were not
            // compared with the ones that cannot be hashed.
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
        for (qsizetype i = 1; i < qsizetype(elements.size()); ++i)
            for (qsizetype j = 0; j < i; ++j) {
                // An array of n elements without a repeat costs n(n-1)/2 evaluations, 4950 for 100
                // elements, so a long array can use up the budget of the whole run.
                if (++m_evaluations > QelSchemaValidator::evaluationBudget)
                    fail(QelSchemaValidator::limitMessage());
                if (QelSchemaValidator::jsonEqual(elements[i], elements[j]))
                    return true;
            }
        return false;
    }

    void checkObject(const QelJSON &instance, const QelJSON &schema, const PathLink &path, int depth,
                     QList<QelSchemaValidator::Finding> &findings)
    {
        if (const QelJSON *required = keywords(schema).at(k_required); required && required->isArray())
            for (const QelJSON &name : required->items())
                if (name.isString() && !instance.find(name.toString()))
                    add(findings, path, QStringLiteral("Missing required property \u201c") + name.toString() + QStringLiteral("\u201d."));
        countBounds(schema, k_minProperties, k_maxProperties, instance.size(), path, findings);
        const QelJSON *properties = member(schema, u"properties");
        const bool hasPatternProperties = keywords(schema).hasPatternProperties;
        const QelJSON *additional = keywords(schema).at(k_additionalProperties);
        for (const QelJSON::Member &m : instance.members()) {
            const QStringView key(m.key);
            const QelJSON *sub = properties ? properties->find(key) : nullptr;
            // additionalProperties applies to members that properties does not name. With
            // patternProperties present it is left out, as some of those members may be covered by
            // a pattern that is not evaluated here, and a finding could be false.
            if (!sub && !hasPatternProperties)
                sub = additional;
            if (!sub)
                continue;
            const PathLink link{&path, key, -1};
            evaluate(m.value, *sub, link, depth + 1, findings);
        }
        if (const QelJSON *dependent = keywords(schema).at(k_dependentRequired); dependent && dependent->isObject())
            for (const QelJSON::Member &entry : dependent->members()) {
                // The rule applies only when the instance has the triggering member. Entries that
                // are not arrays, and names in them that are not strings, are passed over.
                if (!instance.find(entry.key.view()) || !entry.value.isArray())
                    continue;
                for (const QelJSON &needed : entry.value.items())
                    if (needed.isString() && !instance.find(needed.toString()))
                        add(findings, path, u'\'' + entry.key.view().toString() + QStringLiteral("' requires '")
                                                + needed.toString() + QStringLiteral("'."));
            }
    }

    void checkNumber(double value, const QelJSON &schema, const PathLink &path,
                     QList<QelSchemaValidator::Finding> &findings)
    {
        struct Bound
        {
            Keyword index;
            // Tells whether the value breaks the bound, so the comparisons are the reverse of the
            // keywords: minimum fails on less than, exclusiveMinimum on less than or equal.
            bool (*fails)(double, double);
            QStringView before;
            QStringView after;
        };
        static constexpr Bound bounds[] = {
            {k_minimum, [](double v, double b) { return v < b; }, u"", u" or more"},
            {k_maximum, [](double v, double b) { return v > b; }, u"", u" or less"},
            {k_exclusiveMinimum, [](double v, double b) { return v <= b; }, u"more than ", u""},
            {k_exclusiveMaximum, [](double v, double b) { return v >= b; }, u"less than ", u""},
        };
        // The words around the bound make the message: 3 against minimum 5 reads "Must be 5 or
        // more. Got 3.", and 5 against exclusiveMinimum 5 reads "Must be more than 5. Got 5."
        for (const Bound &b : bounds) {
            const QelJSON *bound = keywords(schema).at(b.index);
            if (bound && bound->isNumber() && b.fails(value, bound->toNumber()))
                add(findings, path, QStringLiteral("Must be ") + b.before.toString() + QelJSON::formatNumber(bound->toNumber()) + b.after.toString()
                                        + QStringLiteral(". Got ") + QelJSON::formatNumber(value) + u'.');
        }
        if (const QelJSON *multiple = keywords(schema).at(k_multipleOf)) {
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // numbers, before anything is divided by it.
            if (!multiple->isNumber() || !(multiple->toNumber() > 0))
                fail(QStringLiteral("multipleOf must be positive."));
            const double q = value / multiple->toNumber();
            // Decimal fractions are inexact in binary, so the quotient may miss a whole number by
            // a little: 0.3 / 0.1 gives 2.9999999999999996 and must count as a multiple. 0.35 /
            // 0.1 is about 3.5, far outside the tolerance.
            if (std::abs(q - std::round(q)) > 1e-9)
                add(findings, path, QStringLiteral("Must be a multiple of ") + QelJSON::formatNumber(multiple->toNumber()) + u'.');
        }
    }

    const QelJSON &resolve(const QString &reference)
    {
        if (const auto cached = m_references.constFind(reference); cached != m_references.constEnd())
            return *cached;
        if (!reference.startsWith(u'#'))
            fail(QStringLiteral("External schema references are not fetched. Supply local $defs and JSON Pointer references."));
        // "#" alone refers to the whole schema document.
        if (reference.size() == 1)
            return m_root;
        if (!reference.startsWith(u"#/"))
            fail(QStringLiteral("Only local JSON Pointer $ref values are supported."));
        const QelJSON *current = &m_root;
        // Drops "#/" and walks down one step per token: "#/$defs/a" takes "$defs" from the root
        // and then "a" from that object.
        for (const QStringView raw : QStringView(reference).sliced(2).tokenize(u'/')) {
            QString token = raw.toString();
            if (token.contains(u'%')) {
                QStringDecoder utf8(QStringDecoder::Utf8);
                const QString decoded = utf8(QByteArray::fromPercentEncoding(token.toUtf8()));
                // Percent escapes that do not decode to valid UTF-8 leave the token as it was
                // written.
                if (!utf8.hasError())
                    token = decoded;
            }
            // "~1" must be replaced before "~0". The token "~01" stands for "~1"; in the other
            // order it would first become "~1" and then wrongly "/".
            token.replace(QStringLiteral("~1"), QStringLiteral("/")).replace(QStringLiteral("~0"), QStringLiteral("~"));
            const QelJSON *next = nullptr;
            if (current->isArray()) {
                bool ok = false;
                const qlonglong index = token.toLongLong(&ok);
                // toLongLong() also accepts a sign, so the digits are checked one by one and "+1"
                // is no index. A number too large for the type makes ok false.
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
        return *m_references.insert(reference, *current);
    }

    const Keywords &keywords(const QelJSON &schema)
    {
        // The member storage identifies the object while the schema document lives.
        const void *key = schema.members().data();
        // The m_last test is needed because m_lastKey starts as null: a null storage pointer on
        // the first call would otherwise match and dereference a null m_last.
        if (m_last && key == m_lastKey) // the keywords of one schema are read in a row
            return *m_last;
        m_lastKey = key;
        if (const auto found = m_keywords.find(key); found != m_keywords.end())
            return *(m_last = &found->second);
        // References to elements of an unordered_map stay valid when others are inserted, so
        // m_last and the results handed out survive the nested evaluations that read further
        // schemas.
        Keywords &read = m_keywords[key];
        m_last = &read;
        for (const QelJSON::Member &m : schema.members()) {
            const QStringView name = m.key.view();
            const qsizetype index = keywordIndex(name);
            if (index < 0) {
                read.unknown.append(QStringLiteral("Constraint '") + name.toString() + QStringLiteral("' is not evaluated by this core validator."));
                read.hasPatternProperties = read.hasPatternProperties || name == u"patternProperties";
            } else if (!read.values[size_t(index)]) {
                // When a name is repeated in the schema object, the first occurrence counts.
                read.values[size_t(index)] = &m.value;
            }
        }
        return read;
    }

    // The whole schema document, from which "#" references are resolved however deep the current
    // subschema lies.
    const QelJSON &m_root;
    QelSchemaValidator::Options m_options;
    std::unordered_map<const void *, Keywords> m_keywords;
    const void *m_lastKey = nullptr;
    const Keywords *m_last = nullptr;
    // Grows over the whole run, counting the evaluations of trials and the pairwise comparisons
    // too; it is not reset between subschemas.
    qint64 m_evaluations = 0;
    // An empty value records a pattern that did not compile.
    QHash<QString, std::optional<Regex>> m_patterns;
    QHash<QString, QelJSON> m_references;
};

// Works from the inside out: the members are rewritten first, then this object's own names are
// translated by looking at their neighbours. The input stays unchanged, and the members keep their
// order.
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
    // Searches the rewritten members, which no longer change from here on, so the returned pointer
    // stays valid through the loop below.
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
        if (name == u"items" && m.value.isArray()) {
            // The array form of items becomes the positional keyword, and additionalItems takes
            // over the name items: "items": [A, B] with "additionalItems": false turns into
            // "prefixItems": [A, B] with "items": false.
            out.append({QelJSON::Key(QStringLiteral("prefixItems")), m.value});
            if (const QelJSON *additional = sibling(u"additionalItems"))
                out.append({QelJSON::Key(QStringLiteral("items")), *additional});
        } else if (name == u"additionalItems") {
            // Its value was already moved by the branch above if items is an array; beside any
            // other items it is dropped.
            continue;
        } else if (name == u"dependencies" && draft >= 2) {
            // Splits the older keyword by value: an array of names goes to dependentRequired,
            // anything else to dependentSchemas. The latter is not in evaluatedKeywords, so it
            // later shows up as a warning.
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
            // In Draft 4 the exclusive keywords are flags on the plain bounds, while the evaluator
            // expects numbers. "minimum": 5 with "exclusiveMinimum": true becomes
            // "exclusiveMinimum": 5; with false the flag disappears and the minimum stays.
            const QelJSON *bound = sibling(name == u"exclusiveMinimum" ? u"minimum" : u"maximum");
            if (isTrue(&m.value) && bound)
                out.append({m.key, *bound});
        } else if ((name == u"minimum" || name == u"maximum") && draft == 4) {
            // The counterpart of the branch above: a bound that has moved to its exclusive form
            // must not remain as an inclusive one, or a single value could break both and be
            // reported twice.
            if (!isTrue(sibling(name == u"minimum" ? u"exclusiveMinimum" : u"exclusiveMaximum")))
                out.append(m);
        } else {
            out.append(m);
        }
    }
    return QelJSON(std::move(out));
}

} // namespace

// The same text serves the depth, finding and evaluation limits as well as a pattern that runs out
// of time.
const QString &QelSchemaValidator::limitMessage()
{
    static const QString message = QStringLiteral("Schema evaluation limit reached; validation is incomplete.");
    return message;
}

QStringList QelSchemaValidator::Report::sortedWarnings() const
{
    QStringList list(warnings.begin(), warnings.end());
    // A set has no dependable order, so sorting keeps the list the same from run to run.
    std::sort(list.begin(), list.end());
    return list;
}

QelJSON QelSchemaValidator::normalize(const QelJSON &schema, int draft)
{
    return rewrite(schema, clampDraft(draft));
}

QelSchemaValidator::Report QelSchemaValidator::validate(const QelJSON &instance, const QelJSON &schema, Options options)
{
    Evaluator evaluator(schema, options);
    Report report;
    // An error thrown in here leaves validate() without a report, so a returned report always
    // comes from a run that went to its end.
    evaluator.evaluate(instance, schema, PathLink{}, 0, report.findings);
    report.warnings = std::move(evaluator.warnings);
    return report;
}

// None means that the name is unknown, which the caller turns into a warning. Otherwise the first
// part is the verdict, and the message comes along even when the value is valid.
std::optional<std::pair<bool, QString>> QelSchemaValidator::checkFormat(const QString &name, const QString &value)
{
    struct Format
    {
        QStringList names;
        Regex regex;
        QString message;
    };
    // Static, so the expressions are built on the first call and shared by later ones. A name
    // should stand in one row, since the first row that holds it decides.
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
    for (const Format &format : formats) {
        if (!format.names.contains(name))
            continue;
        bool valid = format.regex.containsMatch(value);
        if (name == u"ipv6")
            valid = valid && value.contains(u':');
        return std::pair{valid, format.message};
    }
    return std::nullopt;
}

bool QelSchemaValidator::jsonEqual(const QelJSON &a, const QelJSON &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return a.toBool() == b.toBool();
    case Kind::Number: return a.toNumber() == b.toNumber();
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
        if (a.size() != b.size())
            return false;
        // With equal sizes and no repeated names, finding each member of one object in the other
        // is enough, whatever their order. A repeated name breaks the symmetry: {"a":1,"a":1}
        // finds all its members in {"a":1,"b":2}, but not the other way round.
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
