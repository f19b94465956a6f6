/*
 * Cuts a GraphQL document into tokens, then goes over them once to check bracket balance, write an
 * indented layout and gather the names of variables and declarations. The tokens are views into
 * the caller's text, so that text must outlive the token list; the layout and the names are
 * copies. A draft in mode 2 skips all this and is read as a JSON response. A failure in
 * tokenizing, in the walk or in reading the variables ends the inspection with that error and no
 * partial output.
 */
#include "DesktopWorkspace/Tools/Workbench/QelGraphQLInspector.h"

#include "Engines/Query/QelJMESPath.h"
#include "Engines/JSON/QelJSON.h"

#include <QChar>

#include <algorithm>
#include <optional>

namespace DesktopWorkspace {

namespace {

std::unexpected<QelWorkbenchError> fail(QString message)
{
    return std::unexpected(QelWorkbenchError{std::move(message)});
}

// Reads one code point and reports through `width` how many UTF-16 units it took. A lone surrogate
// comes back as itself with width 1, so a scan that adds `width` keeps moving forward. `i` must
// lie inside the text.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype &width)
{
    if (QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        width = 2;
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    }
    width = 1;
    return text[i].unicode();
}

// What "\s" and "\d" of the tokenizer's expression take: tab, line feed, form feed, carriage
// return and the Unicode separators; the Unicode decimal digits.
bool isSpace(char32_t c)
{
    if (c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r')
        return true;
    const auto category = QChar::category(c);
    return category == QChar::Separator_Space || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

bool isLineEnd(char16_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isNameStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}

// The end of a run of Unicode decimal digits starting at `i` (`i` when there is none).
qsizetype digitsEnd(QStringView text, qsizetype i)
{
    while (i < text.size()) {
        qsizetype width = 1;
        if (!QChar::isDigit(codePointAt(text, i, width)))
            break;
        // Digits outside the Basic Multilingual Plane take two units, hence the step by `width`
        // and not by one.
        i += width;
    }
    return i;
}

// Without a closing triple quote this gives none, and tokenEnd then tries the same place as an
// ordinary string. In `"""abc` the first two quotes read as an empty string, so the error names
// offset 2.
std::optional<qsizetype> blockStringEnd(QStringView text, qsizetype i)
{
    if (!text.sliced(i).startsWith(u"\"\"\""))
        return std::nullopt;
    // The search starts behind the opening quotes so that they cannot count as part of the closing
    // ones; five quotes in a row are no block string.
    const qsizetype close = text.indexOf(u"\"\"\"", i + 3);
    return close < 0 ? std::nullopt : std::optional(close + 3);
}

// A double quote, escaped characters (a backslash and anything but a line end) or anything
// but a quote or a backslash, and the closing quote.
std::optional<qsizetype> stringEnd(QStringView text, qsizetype i)
{
    if (text[i] != u'"')
        return std::nullopt;
    for (qsizetype j = i + 1; j < text.size(); ++j) {
        if (text[j] == u'"')
            return j + 1;
        // The escaped unit is skipped together with the backslash, so in `"a\"b"` the middle quote
        // does not close the string.
        if (text[j] == u'\\') {
            if (j + 1 >= text.size() || isLineEnd(text[j + 1].unicode()))
                return std::nullopt;
            ++j;
        }
    }
    return std::nullopt;
}

// Needs at least one digit after an optional minus. A fraction or exponent is taken only when a
// digit follows its mark: in `1.5e` the match ends after `1.5` and leaves `e` to be read as a
// name.
std::optional<qsizetype> numberEnd(QStringView text, qsizetype i)
{
    qsizetype j = i;
    if (text[j] == u'-')
        ++j;
    // `j` may now equal the text's size. digitsEnd then returns it unchanged, so a lone minus
    // yields none.
    const qsizetype integer = digitsEnd(text, j);
    if (integer == j)
        return std::nullopt;
    j = integer;
    if (j < text.size() && text[j] == u'.') {
        const qsizetype fraction = digitsEnd(text, j + 1);
        if (fraction > j + 1)
            j = fraction;
    }
    if (j < text.size() && (text[j] == u'e' || text[j] == u'E')) {
        qsizetype k = j + 1;
        if (k < text.size() && (text[k] == u'+' || text[k] == u'-'))
            ++k;
        const qsizetype exponent = digitsEnd(text, k);
        if (exponent > k)
            j = exponent;
    }
    return j;
}

// The token alternatives in their order; the first that matches at `i` decides.
std::optional<qsizetype> tokenEnd(QStringView text, qsizetype i)
{
    // Has to come before the plain string, which would take the first two of three quotes as a
    // complete empty string.
    if (const auto end = blockStringEnd(text, i))
        return end;
    if (const auto end = stringEnd(text, i))
        return end;
    const QChar c = text[i];
    // The comment stops short of the line feed, which is then read as white space. Without a line
    // feed it runs to the end of the text.
    if (c == u'#') {
        const qsizetype lineEnd = text.indexOf(u'\n', i);
        return lineEnd < 0 ? text.size() : lineEnd;
    }
    if (text.sliced(i).startsWith(u"..."))
        return i + 3;
    if (isNameStart(c)) {
        qsizetype j = i + 1;
        while (j < text.size() && isNamePart(text[j]))
            ++j;
        return j;
    }
    if (const auto end = numberEnd(text, i))
        return end;
    // `$` is a token of its own, so `$id` becomes `$` and `id`; walk relies on this to find
    // variable names.
    if (QStringView(u"!$():=@[]{|}&,").contains(c))
        return i + 1;
    // White space is matched as a whole run. What is left after that, such as a single dot or `%`,
    // gives none and becomes the offset in the error.
    qsizetype j = i;
    while (j < text.size()) {
        qsizetype width = 1;
        if (!isSpace(codePointAt(text, j, width)))
            break;
        j += width;
    }
    return j > i ? std::optional(j) : std::nullopt;
}

// The caller must pass one of the three closers, since any other text is answered with an opening
// parenthesis too.
QChar openerOf(QStringView closer)
{
    return closer == u"}" ? u'{' : closer == u"]" ? u'[' : u'(';
}

// Looks at the token alone and not at its place in the document, so a field called `type` counts
// as well.
bool isSDLKeyword(QStringView token)
{
    return token == u"type" || token == u"interface" || token == u"enum" || token == u"input" || token == u"scalar"
        || token == u"union";
}

// The result of one pass over the tokens. Its members own their text and do not depend on the
// document's views.
struct Walk
{
    QString layout;
    QStringList variables; // sorted, each once
    QStringList declared;  // in order, repeats kept
};

// `stack` holds openers of all three kinds for the balance check, while `level` counts braces only
// and sets the indentation. The first mismatch ends the walk: `( ]` fails at the bracket.
std::expected<Walk, QelWorkbenchError> walk(const QList<QStringView> &tokens)
{
    Walk result;
    QList<QChar> stack;
    int level = 0;
    const auto indent = [&] { result.layout += QString(2 * level, u' '); };
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        const QStringView token = tokens[t];
        const bool hasNext = t + 1 < tokens.size();
        if (token == u"{" || token == u"[" || token == u"(") {
            stack.append(token.front());
        } else if (token == u"}" || token == u"]" || token == u")") {
            // The test for an empty stack must come first, because takeLast may not be called on
            // an empty list.
            if (stack.isEmpty() || stack.takeLast() != openerOf(token))
                return fail(QStringLiteral("Unbalanced GraphQL delimiters."));
        } else if (token == u"$" && hasNext) {
            // The name is the token after `$`. It is only looked at here and is still checked and
            // laid out in its own turn; a `$` at the very end names nothing.
            result.variables.append(tokens[t + 1].toString());
        } else if (isSDLKeyword(token) && hasNext) {
            result.declared.append(tokens[t + 1].toString());
        }

        // Tested before anything is appended, against the most the token can add. At level 3 an
        // opening brace adds a space, the brace, a line feed and 8 spaces, 11 units in all, which
        // is just 6 + 1 + 4.
        if (result.layout.size() + 2 * qsizetype(level) + token.size() + 4 > graphQLLayoutLimit)
            return fail(QStringLiteral("The GraphQL document is too large or too deeply nested to lay out."));
        if (token == u"}") {
            // The level drops before the indent is written, so the closing brace lines up with the
            // line that opened it.
            level = std::max(0, level - 1);
            result.layout += u'\n';
            indent();
            result.layout += u'}';
        } else if (token == u"{") {
            result.layout += QStringLiteral(" {\n");
            ++level;
            indent();
        } else if (token == u",") {
            result.layout += QStringLiteral(", ");
        } else {
            result.layout += token;
            result.layout += u' ';
        }
    }
    if (!stack.isEmpty())
        return fail(QStringLiteral("Unclosed GraphQL delimiter."));
    // std::unique removes only neighbouring repeats, so the sort has to come first: `b, a, b` ends
    // as `a, b`.
    std::sort(result.variables.begin(), result.variables.end());
    result.variables.erase(std::unique(result.variables.begin(), result.variables.end()), result.variables.end());
    return result;
}

std::expected<QelJSON, QelWorkbenchError> parseJSON(QStringView text)
{
    auto value = QelJSON::parse(text);
    if (!value)
        return fail(value.error().message);
    return std::move(*value);
}

// A missing member and one that is not a string both give "?", so that a row keeps its two cells.
QString memberText(const QelJSON &value, QStringView key)
{
    const QelJSON *member = value.find(key);
    return member && member->isString() ? member->toString() : QStringLiteral("?");
}

// The rows of an introspection result's types: the schema under "data", at the top, or the
// whole value.
QList<QStringList> introspectionRows(const QelJSON &value)
{
    // Points into `value` without copying. A "data" member without a schema falls through to the
    // top level, and then to the value itself, so a bare object with "types" is read too.
    const QelJSON *schema = nullptr;
    if (const QelJSON *data = value.find(u"data"))
        schema = data->find(u"__schema");
    if (!schema)
        schema = value.find(u"__schema");
    if (!schema)
        schema = &value;
    QList<QStringList> rows;
    const QelJSON *types = schema->find(u"types");
    if (!types || !types->isArray())
        return rows;
    for (const QelJSON &type : types->items())
        rows.append({memberText(type, u"name"), memberText(type, u"kind")});
    return rows;
}

QelWorkbenchResult inspectResponse(const QelWorkbenchDraft &draft)
{
    // The main text serves as the response when the extra field is empty.
    const auto response = parseJSON(draft.extra.isEmpty() ? draft.text : draft.extra);
    if (!response)
        return std::unexpected(response.error());
    if (!response->isObject())
        return fail(QStringLiteral("A GraphQL response must be an object."));
    QelWorkbenchOutput output;
    // A response may carry null data beside its errors; that adds no rows and is no failure.
    if (const QelJSON *data = response->find(u"data"); data && data->isObject()) {
        for (const QelJSON::Member &member : data->members())
            output.rows.append({member.key.toString(), jsonKindName(member.value)});
    }
    if (const QelJSON *errors = response->find(u"errors"); errors && errors->isArray()) {
        for (const QelJSON &error : errors->items()) {
            const QelJSON *message = error.find(u"message");
            // An error without a text message is shown whole as JSON, so that no entry is lost
            // from the table.
            output.rows.append({QStringLiteral("Error"),
                                message && message->isString() ? message->toString() : error.toJSONText()});
        }
    }
    output.text = response->toJSONText(QStringView(u"  "));
    output.status = QStringLiteral("GraphQL response inspected");
    output.columns = {QStringLiteral("Field"), QStringLiteral("Type / error")};
    return output;
}

} // namespace

// Each match takes at least one unit, so the loop ends, and a unit that belongs to no match stops
// it with an error.
std::expected<QList<QStringView>, QelWorkbenchError> graphQLTokens(QStringView text)
{
    QList<QStringView> tokens;
    qsizetype position = 0;
    while (position < text.size()) {
        const auto end = tokenEnd(text, position);
        if (!end)
            return fail(QStringLiteral("Unrecognized GraphQL token at ") + QString::number(position) + u'.');
        const QStringView token = text.sliced(position, *end - position);
        qsizetype width = 1;
        // The first code point settles the kind, since white space and comments are matches of
        // their own. A `#` inside a string is kept, because that token begins with a quote.
        if (!token.startsWith(u'#') && !isSpace(codePointAt(token, 0, width)))
            tokens.append(token);
        position = *end;
    }
    return tokens;
}

QelWorkbenchResult inspectGraphQL(const QelWorkbenchDraft &draft)
{
    if (draft.mode == 2)
        return inspectResponse(draft);

    const auto tokens = graphQLTokens(draft.text);
    if (!tokens)
        return std::unexpected(tokens.error());
    auto walked = walk(*tokens);
    if (!walked)
        return std::unexpected(walked.error());

    // An empty object stands for variables left blank, so that each name is then listed as not
    // supplied.
    QelJSON supplied = QelJSON::Object{};
    if (!draft.secondary.trimmed().isEmpty()) {
        auto variables = parseJSON(draft.secondary);
        if (!variables)
            return std::unexpected(variables.error());
        if (!variables->isObject())
            return fail(QStringLiteral("Variables must be a JSON object."));
        supplied = std::move(*variables);
    }

    QelWorkbenchOutput output;
    for (const QString &name : walked->variables) {
        const QelJSON *value = supplied.find(name);
        output.rows.append({u'$' + name, value ? value->toJSONText() : QStringLiteral("not supplied")});
    }
    // The document has already passed the tokenizer and the balance check here, which JSON text
    // can do as well. If it parses, its types replace the variable rows; if not, that is no
    // failure, and the declared names are added after the variables.
    if (draft.mode == 1) {
        if (const auto schema = QelJSON::parse(draft.extra.isEmpty() ? draft.text : draft.extra)) {
            output.rows = introspectionRows(*schema);
        } else {
            for (const QString &name : walked->declared)
                output.rows.append({name, QStringLiteral("SDL declaration")});
        }
    }
    // Ordinary tokens leave a space behind them, hence the trim.
    output.text = walked->layout.trimmed();
    output.status = QStringLiteral("GraphQL inspected");
    output.columns = {QStringLiteral("Variable / type"), QStringLiteral("Value / kind")};
    output.notes = {QStringLiteral("Lexical and delimiter checks; fields are not validated against an executable schema.")};
    return output;
}

} // namespace DesktopWorkspace
