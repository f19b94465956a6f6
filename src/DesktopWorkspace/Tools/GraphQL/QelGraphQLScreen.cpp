/*
 * Works out what the GraphQL screen shows, as plain functions without shared state. outcome()
 * reads the text as an operation document or a schema and gives a variant, which statusLine()
 * turns into the status; modeReading() tells which of the two readings fits. The remaining
 * functions take the summary, the failure or the raw text and produce warnings, notes, the
 * variables' listing and placeholder, and the editor's height.
 */
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLScreen.h"

#include "DesignSystem/CraftelColor.h"
#include "Engines/JSON/QelJSON.h"
#include "HostPlatform/Text.h"

#include <QRegularExpression>

#include <algorithm>

namespace DesktopWorkspace::QelGraphQLScreen {

namespace {

using namespace QelGraphQLDocument;

// The plural is formed by adding “s”, so the noun must allow that: 0 gives “0 types”, 1 gives “1
// type”.
QString counted(qsizetype count, const QString &noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

// Blank text is Empty and not a failure, so an untouched editor shows no error. Otherwise the
// result is the chosen reader's value or its Failure.
Outcome outcome(const QString &text, bool asSchema)
{
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(text).isEmpty())
        return Empty{};
    if (asSchema) {
        auto rows = parseSchema(text);
        if (!rows)
            return rows.error();
        // Moved because the list sits inside the expected object and would otherwise be copied
        // into the variant.
        return std::move(*rows);
    }
    auto summary = summarize(text);
    if (!summary)
        return summary.error();
    return std::move(*summary);
}

// Gives 0 for an operation document, 1 for a schema, and nothing when the text is blank or neither
// reader accepts it. Each call may parse the text twice.
std::optional<int> modeReading(const QString &text)
{
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(text).isEmpty())
        return std::nullopt;
    // Operations are tried first: a query may start with a brace, which parseSchema() would take
    // for introspection JSON.
    if (summarize(text))
        return 0;
    if (parseSchema(text))
        return 1;
    return std::nullopt;
}

// Gives the label, its colour and the facts beside it for each alternative of the outcome.
Status statusLine(const Outcome &outcome)
{
    using DesignSystem::CraftelColor;
    if (const auto *summary = std::get_if<Summary>(&outcome)) {
        // Warnings extend the label but leave the colour at success: two of them give “Valid query
        // · 2 warnings”.
        const qsizetype warnings = summary->warnings.size();
        return {warnings == 0 ? QStringLiteral("Valid query")
                              : QStringLiteral("Valid query · ") + counted(warnings, QStringLiteral("warning")),
                CraftelColor::success,
                {counted(summary->operations.size(), QStringLiteral("operation")),
                 QStringLiteral("depth %1").arg(summary->depth), QStringLiteral("est. cost %1").arg(summary->cost)}};
    }
    if (const auto *rows = std::get_if<QList<TypeRow>>(&outcome)) {
        QStringList facts{counted(rows->size(), QStringLiteral("type"))};
        // Enums are included in the type count as well, so 5 types with 2 enums read “5 types” and
        // “2 enums”.
        const qsizetype enums = std::count_if(rows->begin(), rows->end(), [](const TypeRow &row) { return row.kind == u"ENUM"; });
        if (enums > 0)
            facts.append(counted(enums, QStringLiteral("enum")));
        return {QStringLiteral("Valid schema"), CraftelColor::success, facts};
    }
    if (const auto *failure = std::get_if<Failure>(&outcome))
        return {QStringLiteral("Syntax error"), CraftelColor::danger,
                {QStringLiteral("Line %1, column %2").arg(failure->line).arg(failure->column)}};
    // Only Empty is left here; it shows no text.
    return {QString(), CraftelColor::tertiaryText, {}};
}

QString inlineErrorText(const Failure &failure)
{
    QString message = failure.message;
    // An empty message has no first character to change, hence the check.
    if (!message.isEmpty())
        message[0] = message[0].toUpper();
    return QStringLiteral("Line %1: %2").arg(failure.line).arg(message);
}

// Compares the variables' JSON with what the operations declare. Blank input gives no warnings,
// even when variables are required. Input that cannot be used at all gives a single warning, as no
// variable can be looked up in it.
QStringList variableWarnings(const Summary &summary, const QString &variables)
{
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(variables);
    if (trimmed.isEmpty())
        return {};
    const auto value = QelJSON::parse(trimmed);
    if (!value)
        return {QStringLiteral("Variables aren’t valid JSON")};
    if (!value->isObject())
        return {QStringLiteral("Variables must be a JSON object")};
    QStringList warnings;
    for (const Summary::Variable &variable : summary.variables) {
        // A value is required only if the type ends in “!” and there is no default: “ID!” needs
        // one, “ID” and “Int! = 5” do not.
        if (!variable.type.endsWith(u'!') || variable.hasDefault)
            continue;
        const auto given = QelJSON::valueForKey(*value, variable.name);
        // An explicit null counts as missing, since a type ending in “!” does not accept it.
        if (!given || given->isNull())
            warnings.append(QStringLiteral("$%1 is required but has no value").arg(variable.name));
    }
    return warnings;
}

// Lists the declared variables, grouped by operation when there are several. The summary holds the
// variables of all operations in one list, and each operation holds only its count, so the groups
// are cut out by a running offset.
QString variablesText(const Summary &summary)
{
    const auto declared = [&](qsizetype from, qsizetype count) {
        QStringList shown;
        for (const Summary::Variable &variable : summary.variables.sliced(from, count))
            shown.append(QStringLiteral("$%1: %2").arg(variable.name, variable.type)
                         + (variable.defaultValue.isEmpty() ? QString() : QStringLiteral(" = ") + variable.defaultValue));
        return shown.join(u", ");
    };
    if (summary.variables.isEmpty())
        return QStringLiteral("None");
    // With a single operation there is nothing to tell apart, so its name is left out.
    if (summary.operations.size() < 2)
        return declared(0, summary.variables.size());
    QStringList perOperation;
    qsizetype from = 0;
    for (const Summary::Operation &operation : summary.operations) {
        // An operation without a name is shown by its type, such as “query”. Those without
        // variables are left out.
        if (operation.variables > 0)
            perOperation.append(operation.name.value_or(operation.type) + QStringLiteral(": ") + declared(from, operation.variables));
        // Two operations with 2 and 1 variables take the slices at 0 and at 2. This relies on both
        // lists being in the same order.
        from += operation.variables;
    }
    return perOperation.join(u" · ");
}

// The remarks on what the reading does not cover. The second one applies to every summary, so the
// list is never empty.
QStringList notes(const Summary &summary)
{
    QStringList notes;
    if (summary.spreads > 0)
        notes.append(QStringLiteral("Fragment spreads are not expanded: depth and cost count a fragment’s fields at "
                                    "its own levels, where it is defined."));
    notes.append(QStringLiteral("Only the syntax is checked: field, argument and type names are not checked against a "
                                "schema."));
    return notes;
}

// Finds a deprecation in either form of schema: the directive in definition text, or a true
// “isDeprecated” in introspection JSON. A false one does not count.
bool marksDeprecation(QStringView schema)
{
    static const QRegularExpression marked(QStringLiteral(R"(@deprecated\b|"isDeprecated"\s*:\s*true)"));
    // A quick search rules out most texts before the expression runs. It leaves out the first
    // letter because that is a small “d” in one form and a capital in the other.
    return schema.contains(u"eprecated") && marked.match(schema).hasMatch();
}

namespace {

// A value of the variable's type to fill in, or its default: a number for Int and Float, false
// for Boolean, a list for a list type, and a string for the rest (ID, String, enums, scalars).
QString placeholderValue(const Summary::Variable &variable)
{
    // The default as JSON is preferred. It can be empty although a default exists, so the
    // default's source text is tried next.
    if (!variable.defaultJSON.isEmpty())
        return variable.defaultJSON;
    if (!variable.defaultValue.isEmpty()) {
        const QString &value = variable.defaultValue;
        const bool jsonLiteral = value.startsWith(u'"') || value == u"true" || value == u"false" || value == u"null"
                                 || value.front().isDigit() || value.front() == u'-';
        return jsonLiteral ? value : u'"' + value + u'"'; // an enum value is sent as its name
    }
    // The outer “!” is removed so that “Int!” and “Int” compare alike. “[Int!]!” becomes “[Int!]”
    // and is still seen as a list by its bracket.
    QStringView type(variable.type);
    if (type.endsWith(u'!'))
        type.chop(1);
    if (type.startsWith(u'['))
        return QStringLiteral("[]");
    if (type == u"Int" || type == u"Float")
        return QStringLiteral("0");
    if (type == u"Boolean")
        return QStringLiteral("false");
    return QStringLiteral("\"\"");
}

} // namespace

// Builds a JSON object to start from: $id: ID! and $first: Int = 10 give { "id": "", "first": 10
// }. Without variables the braces enclose only spaces.
QString variablesPlaceholder(const Summary &summary)
{
    // The variables go with one operation: those of the first that declares any, each name once.
    qsizetype from = 0;
    // Stays at the full size if no operation declares a variable.
    qsizetype count = summary.variables.size();
    for (const Summary::Operation &operation : summary.operations) {
        if (operation.variables > 0) {
            count = operation.variables;
            break;
        }
        from += operation.variables;
    }
    QStringList names;
    QStringList entries;
    // Both bounds are limited to the list, because sliced() requires the range to lie within it.
    for (const Summary::Variable &variable : summary.variables.sliced(std::min(from, summary.variables.size()),
                                                                      std::min(count, summary.variables.size() - from))) {
        // A JSON object should hold a key once, so the first declaration of a name wins.
        if (names.contains(variable.name))
            continue;
        names.append(variable.name);
        entries.append(QStringLiteral("\"%1\": %2").arg(variable.name, placeholderValue(variable)));
    }
    return u"{ "_qs + entries.join(u", ") + u" }"_qs;
}

// Each line adds 20 to a base of 16, within fixed limits. One line, or empty text, comes to 36 and
// is raised to 40; two lines give 56.
int variablesEditorHeight(const QString &variables)
{
    const qsizetype lines = variables.count(u'\n') + 1;
    return int(std::clamp<qsizetype>(lines * 20 + 16, 40, variablesEditorMaxHeight));
}

} // namespace DesktopWorkspace::QelGraphQLScreen
