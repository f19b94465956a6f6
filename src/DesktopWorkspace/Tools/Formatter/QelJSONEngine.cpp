/*
 * Turns one input text into what the formatter shows: coloured text, status, facts, tree, table
 * and XPath matches. derive() is the entry and works in layers: parse() fills the value and, for
 * XML, the document; format() writes the text; project() adds the tree, the table and the XPath
 * matches to a copy of it. Parse and format results are cached under their own keys, so a new
 * table sort costs neither. The layers share the parse state under the mutex that derive() holds,
 * and a cancelled run gives up its key so that half-made results are not reused.
 */
#include "DesktopWorkspace/Tools/Formatter/QelJSONEngine.h"

#include "Engines/Query/QelJSONPath.h"
#include "Engines/Diff/QelStructuredDiff.h"
#include "Engines/JSON/QelTypeGenerator.h"
#include "Engines/XML/QelXML.h"
#include "Engines/YAML/QelYAML.h"
#include "Engines/InputRepair/QelJSONRepair.h"
#include "ScreenKit/QelPerformance.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterSyntax.h"
#include "DesktopWorkspace/Tools/Formatter/QelTableOrder.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <thread>

namespace DesktopWorkspace {

namespace {

using Output = QelJSONModel::Output;
using Input = QelJSONModel::Input;

// Entry in the table's source list that shows the members of a top-level object as rows. It is not
// a real path, so valueAtPath() and table() compare against it by name.
const QString keysSource = QStringLiteral("$ (keys)");

// Counts UTF-8 bytes without encoding the text. The first loop has no branch on the character, and
// its result is final for text without surrogates. For "aé€" n is 3 and extra is 0 + 1 + 2, which
// gives 6 bytes.
qsizetype utf8Length(QStringView text)
{
    // Each unit is one byte, plus one from U+0080 and one more from U+0800; a surrogate pair
    // makes four bytes (3 + 3 - 2), and a lone surrogate is written as U+FFFD (three).
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    qsizetype extra = 0;
    qsizetype surrogates = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i];
        extra += qsizetype(c >= 0x80) + qsizetype(c >= 0x800);
        // The mask keeps the top five bits, so U+D800 to U+DFFF, high and low surrogates alike,
        // compare equal to 0xD800.
        surrogates += qsizetype((c & 0xF800) == 0xD800);
    }
    qsizetype bytes = n + extra - surrogates;
    if (surrogates == 0)
        return bytes;
    // So far each surrogate counts as two bytes: right for a pair (2 + 2), one short for a lone
    // one. Pairs are stepped over and a lone surrogate gets its third byte.
    for (qsizetype i = 0; i < n; ++i) {
        if (QChar::isHighSurrogate(data[i]) && i + 1 < n && QChar::isLowSurrogate(data[i + 1]))
            ++i;
        else if (QChar::isSurrogate(data[i]))
            ++bytes;
    }
    return bytes;
}

// The singular is for exactly 1, so 0 takes the plural.
QString plural(qint64 count, const char16_t *one, const char16_t *many)
{
    return QelFormatterTarget::groupedCount(count) + u' ' + QString::fromUtf16(count == 1 ? one : many);
}

QString kindName(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::Bool:
        return QStringLiteral("boolean");
    case QelJSON::Kind::Number:
        return QStringLiteral("number");
    case QelJSON::Kind::String:
        return QStringLiteral("string");
    case QelJSON::Kind::Array:
        return QStringLiteral("array");
    case QelJSON::Kind::Object:
        return QStringLiteral("object");
    case QelJSON::Kind::Null:
        return QStringLiteral("null");
    }
    return QStringLiteral("null");
}

// One-line JSON spelling. The callers in this file pass scalars, so the last line serves as the
// fallback for containers.
QString compactText(const QelJSON &value)
{
    if (value.isString())
        return QelJSON::quote(value.stringView());
    if (value.isNumber())
        return value.numberText();
    if (value.isBool())
        return value.toBool() ? u"true"_qs : u"false"_qs;
    if (value.isNull())
        return u"null"_qs;
    return value.toJSONText();
}

bool isContainer(const QelJSON &value)
{
    return value.isArray() || value.isObject();
}

// Joins items until the text would pass 60 characters, then puts an ellipsis in place of the rest.
// The ellipsis and its separator come on top of the limit, so the result can reach 63. A first
// item longer than 60 leaves just the ellipsis.
QString joinPreviewItems(const QStringList &items)
{
    QString text;
    for (const QString &item : items) {
        const QString candidate = text.isEmpty() ? item : text + u", "_qs + item;
        if (candidate.size() > 60)
            return text.isEmpty() ? QStringLiteral("\u2026") : text + u", \u2026"_qs;
        text = candidate;
    }
    return text;
}

bool sameFormat(QelDataFormat source, QelFormatterTarget target)
{
    return (source == QelDataFormat::json && target == QelFormatterTarget::json)
        || (source == QelDataFormat::yaml && target == QelFormatterTarget::yaml)
        || (source == QelDataFormat::xml && target == QelFormatterTarget::xml)
        || (source == QelDataFormat::toml && target == QelFormatterTarget::toml);
}

// The rows and branches a tree will have, so their lists are allocated once.
void countTree(const QelJSON &value, const QString &path, const QSet<QString> &collapsed, qsizetype &rows,
               qsizetype &branches)
{
    // Walks as TreeBuilder::visit() does: a collapsed branch counts as one row and one branch, and
    // nothing below it counts. For {"a":[1,2]} with nothing collapsed this gives 4 rows and 2
    // branches. The counts only size the reservations, so a mismatch would cost reallocations, not
    // rows.
    ++rows;
    if (!isContainer(value))
        return;
    ++branches;
    if (!collapsed.isEmpty() && collapsed.contains(path))
        return;
    // Paths matter only for finding collapsed branches; without any, none is built.
    if (value.isArray()) {
        qsizetype index = 0;
        for (const QelJSON &item : value.items())
            countTree(item, collapsed.isEmpty() ? path : path + u'[' + QString::number(index++) + u']', collapsed,
                      rows, branches);
    } else {
        for (const QelJSON::Member &member : value.members())
            countTree(member.value, collapsed.isEmpty() ? path : QelJSONEngine::appendPathKey(path, member.key),
                      collapsed, rows, branches);
    }
}

// Same names as kindName(), but returned by reference so that a large tree does not build a string
// per row. The kind's number is the index, so the list must keep the order of QelJSON::Kind.
const QString &kindText(const QelJSON &value)
{
    static const QString names[] = {u"boolean"_qs, u"number"_qs, u"string"_qs, u"array"_qs, u"object"_qs, u"null"_qs};
    return names[int(value.kind())];
}

// Appends rows depth first, a parent before its children, so the list reads from top to bottom as
// the tree is drawn and depth alone carries the nesting. The branches list gets the path of each
// container reached, collapsed ones included.
struct TreeBuilder
{
    const QSet<QString> &collapsed;
    Output &output;

    // A null key marks the root. For array items the key is the index and element is true, which
    // just dims the key's colour.
    void visit(const QelJSON &value, const QString *key, bool element, const QString &path, int depth)
    {
        if (HostPlatform::isCancelled())
            return;
        QelJSONModel::TreeRow row;
        // The id is the row's position in the list, so it is taken before the append, and it
        // shifts when a branch further up is folded.
        row.id = int(output.tree.size());
        row.path = path;
        row.depth = depth;
        row.key = key ? *key : QStringLiteral("root");
        row.keyColor = element ? QelTone::Dim2 : QelTone::Key;
        row.isBranch = isContainer(value);
        if (row.isBranch) {
            // Paths are compared as text: the set must spell them as the recursive calls below do,
            // with [index] for items and appendPathKey() for members.
            row.isCollapsed = collapsed.contains(path);
            output.branches.append(path);
            row.type = (value.isArray() ? u"array \u00b7 "_qs : u"object \u00b7 "_qs) + QString::number(value.size());
            row.value = row.isCollapsed ? QelJSONEngine::collapsedPreview(value) : QString();
            row.valueColor = QelTone::Dim3;
        } else {
            row.type = kindText(value);
            row.value = compactText(value);
            row.valueColor = value.isString() ? QelTone::String
                : value.isNumber()            ? QelTone::Number
                                              : QelTone::Keyword;
        }
        // Worked out before the append, because the row is moved into the list and must not be
        // read afterwards.
        const bool descend = row.isBranch && !row.isCollapsed;
        output.tree.append(std::move(row));
        if (!descend)
            return;
        if (value.isArray()) {
            qsizetype index = 0;
            for (const QelJSON &item : value.items()) {
                const QString name = QString::number(index++);
                visit(item, &name, true, path + u'[' + name + u']', depth + 1);
            }
        } else {
            for (const QelJSON::Member &member : value.members()) {
                const QString name = member.key.toString();
                visit(member.value, &name, false, QelJSONEngine::appendPathKey(path, name), depth + 1);
            }
        }
    }
};

void collectTableSources(const QelJSON &value, const QString &path, int depth, QStringList &sources)
{
    // The root has depth 0 and each object member adds one, so arrays more than four members down
    // are not offered.
    if (depth > 4)
        return;
    if (value.isArray()) {
        // An array qualifies once one of its elements is an object or an array. Empty arrays and
        // lists of plain values are left out.
        if (std::ranges::any_of(value.items(), isContainer))
            sources.append(path);
        // Only the first element is searched for nested arrays, and it stands for its siblings. In
        // {"a":[{"b":[{"c":1}]},{"d":[{}]}]} the arrays under a and b are found, the one under d
        // is not.
        if (value.size() > 0 && value.items().front().isObject()) {
            for (const QelJSON::Member &member : value.items().front().members())
                collectTableSources(member.value, QelJSONEngine::appendPathKey(path + u"[0]"_qs, member.key), depth + 1,
                                    sources);
        }
    } else if (value.isObject()) {
        for (const QelJSON::Member &member : value.members())
            collectTableSources(member.value, QelJSONEngine::appendPathKey(path, member.key), depth + 1, sources);
    }
}

// A null pointer means the record lacks this column and gives an empty faint cell, while a JSON
// null is a value and shows as null. Containers show just their size: an object with three members
// reads {3}, an array of two [2].
QelJSONModel::TableCell valueCell(const QelJSON *value, QString path)
{
    if (!value)
        return {QString(), QelTone::Faint, std::move(path)};
    if (value->isObject())
        return {u'{' + QString::number(value->size()) + u'}', QelTone::Dim, std::move(path)};
    if (value->isArray())
        return {u'[' + QString::number(value->size()) + u']', QelTone::Dim, std::move(path)};
    if (value->isString())
        return {QelJSON::quote(value->stringView()), QelTone::String, std::move(path)};
    if (value->isNumber())
        return {value->numberText(), QelTone::Number, std::move(path)};
    return {compactText(*value), QelTone::Keyword, std::move(path)};
}

} // namespace

QelJSONEngine::QelJSONEngine() = default;
QelJSONEngine::~QelJSONEngine() = default;

// 0 is two spaces, 1 is four and 2 is a tab. Other numbers are clamped first, so -1 gives two
// spaces and 7 a tab.
QString QelJSONEngine::indentUnit(int indent)
{
    switch (std::clamp(indent, 0, 2)) {
    case 0:
        return QStringLiteral("  ");
    case 1:
        return QStringLiteral("    ");
    default:
        return QStringLiteral("\t");
    }
}

// Without a line there is no location to put in front, so the message opens the title and is
// capitalised.
QString QelJSONEngine::issueTitle(const QelFormatterIssue &issue)
{
    if (!issue.line)
        return QelFormatterIssue::capitalized(issue.message);
    return QelFormatterIssue::locationTitle(issue) + u": "_qs + issue.message;
}

// Clears what one parse produced, along with the formatted output made from it: with the old
// format key left in place, derive() could serve text from the previous parse. m_parsedKey is left
// to derive().
void QelJSONEngine::resetParse()
{
    m_parsed.reset();
    m_sorted.reset();
    m_parseError.reset();
    m_issue.reset();
    m_repaired.reset();
    m_xml.reset();
    m_valueDeferred = false;
    m_documentCount = 0;
    m_documents.clear();
    m_entitiesRefused = false;
    m_refused = false;
    m_yamlNotes.clear();
    m_yamlNotesAsYAML.clear();
    m_xmlComments = false;
    m_formattedKey.reset();
    m_formatted = Output();
}

QelJSONEngine::Output QelJSONEngine::derive(const Input &input)
{
    const std::lock_guard lock(m_mutex);
    if (HostPlatform::isCancelled())
        return {};
    // Only YAML has a document choice. Using 0 for other sources keeps a leftover index in the
    // input from forcing a new parse.
    const int document = input.source == QelDataFormat::yaml ? input.document : 0;
    const ParseKey parseKey{input.revision, document};
    // The key is set before parsing and also stands after a failed parse, so the same invalid text
    // is not read again at the next call. Only cancellation takes it back, below.
    if (m_parsedKey != parseKey) {
        m_parsedKey = parseKey;
        try {
            parse(input);
        } catch (const HostPlatform::Cancelled &) {
            resetParse();
        }
    }
    // A cancelled parse may have stopped anywhere, even with what looks like an error. Dropping
    // the key makes the next call parse afresh.
    if (HostPlatform::isCancelled()) {
        m_parsedKey.reset();
        return {};
    }
    // The text was read as an XML document alone, and this input now needs the value too, for
    // instance because the user went from the text to the tree. The parse key still matches, so
    // the value is added here.
    if (m_valueDeferred && needsValue(input)) {
        try {
            makeDeferredValue(input);
        } catch (const HostPlatform::Cancelled &) {
            m_parsedKey.reset();
            return {};
        }
    }
    // Neither a value nor a promise of one: the text is invalid or blank, and invalidOutput()
    // tells the two apart.
    if (!m_parsed && !m_valueDeferred)
        return invalidOutput(input);

    // Sorted once per parse and kept beside the original, so switching the option back and forth
    // does not sort again. m_parsed is set here, since needsValue() is true for sorted input.
    if (input.sortKeys && !m_sorted)
        m_sorted = QelJSON::sortedKeys(*m_parsed);
    // While the value is deferred, the XML text is written from the document and this empty value
    // is passed along unread for the text.
    static const QelJSON noValue;
    const QelJSON &value = input.sortKeys ? *m_sorted : m_parsed ? *m_parsed : noValue;

    // Holds just what changes the written text. View, collapsed branches, table source, sort and
    // queries are missing on purpose: project() and queryOutput() apply them without formatting
    // again.
    const FormatKey formatKey{input.revision, document, input.indent, input.sortKeys, input.minify, input.target};
    if (m_formattedKey != formatKey) {
        ++m_formatCount;
        try {
            m_formatted = withSignpostInterval("JSON format", [&] { return format(value, input); });
            // format() may find the deferred XML too deep for a value. It has then cleared both
            // the value and the deferral, and its empty result is replaced by the error.
            if (!m_parsed && !m_valueDeferred)
                return invalidOutput(input);
            // Set after format() has succeeded, so the key does not vouch for a partial text.
            m_formattedKey = formatKey;
        } catch (const HostPlatform::Cancelled &) {
            m_formattedKey.reset();
            return {};
        }
    }
    if (HostPlatform::isCancelled())
        return {};

    // A blank query, "$" and "." mean the whole document and take the normal path. Queries run for
    // JSON to JSON only, and on the sorted value when sorting is on.
    const QString query = HostPlatform::Text::trimmedSpacesAndTabs(input.query).toString();
    if (input.source == QelDataFormat::json && input.target == QelFormatterTarget::json && !query.isEmpty()
        && query != u"$" && query != u".")
        return queryOutput(value, query, input);
    return withSignpostInterval("JSON projection", [&] { return project(value, input); });
}

void QelJSONEngine::parse(const Input &input)
{
    // Must come first: the readers below set only the fields they have a result for and rely on
    // the others being empty.
    resetParse();
    ++m_parseCount;
    if (input.source == QelDataFormat::xml)
        parseXML(input);
    else if (input.source == QelDataFormat::yaml)
        parseYAML(input);
    else
        parseJSON(input);
}

void QelJSONEngine::parseXML(const Input &input)
{
    // Checked on the raw text before the document is loaded, so a text that declares entities is
    // refused without being read further. The issue has no line or column.
    if (QelXMLDocument::declaresEntity(input.text)) {
        const QString message = QelXMLDocument::entityRefusalMessage();
        m_issue = QelFormatterIssue{std::nullopt, std::nullopt, message, QelFormatterIssue::capitalized(message)};
        m_parseError = message;
        m_entitiesRefused = true;
        m_refused = true;
        return;
    }
    // For plain XML to XML the document is enough, and building the value would be wasted work.
    // derive() or format() makes it later if it turns out to be needed.
    if (!needsValue(input)) {
        auto document = QelXMLDocument::load(input.text, QelXMLDocument::DocumentType::kept);
        if (!document) {
            m_issue = QelFormatterIssue::forXML(input.text);
            m_parseError = m_issue->message;
            return;
        }
        m_xml = std::make_unique<QelXMLDocument>(std::move(*document));
        // The keys are counted beside the formatting; a document too deep for the value
        // gets the value's refusal then.
        m_valueDeferred = true;
        return;
    }
    // The document (for XML output and XPath) and the value (for everything else) are read
    // side by side.
    std::optional<std::expected<QelJSON, QelDataFormat::Failure>> value;
    // An exception must not leave a thread's function, as that would end the program. It becomes
    // an empty value, which the check after the join treats as a failure. Until that join, value
    // and m_xmlComments belong to this thread.
    std::thread reader([&] {
        try {
            value = QelXML::parse(input.text, &m_xmlComments);
        } catch (...) {
            value.reset();
        }
    });
    // If loading throws, the reader is joined before the exception goes on: destroying a thread
    // that can still be joined terminates the program, and the reader writes to locals of this
    // method.
    auto document = [&] {
        try {
            return QelXMLDocument::load(input.text, QelXMLDocument::DocumentType::kept);
        } catch (...) {
            reader.join();
            throw;
        }
    }();
    reader.join();
    // Three failures end alike: the document did not load, the reader threw, or the value was
    // refused. The first two tests must come before the value is dereferenced.
    if (!document || !value || !*value) {
        m_issue = QelFormatterIssue::forXML(input.text);
        m_parseError = m_issue->message;
        return;
    }
    // Both are stored together, so a successful read on this path leaves document and value from
    // the same text.
    m_xml = std::make_unique<QelXMLDocument>(std::move(*document));
    m_parsed = std::move(**value);
}

// False for a single case: XML to XML, unsorted, in the text view. Sorting, the tree, the table
// and other targets all work on the value.
bool QelJSONEngine::needsValue(const Input &input)
{
    return !(input.source == QelDataFormat::xml && input.target == QelFormatterTarget::xml && !input.sortKeys
             && input.view == 0);
}

// Makes the value that parseXML() put off. It runs from derive() when the input needs it, and from
// format() when the document is too deep to be counted.
bool QelJSONEngine::makeDeferredValue(const Input &input)
{
    auto value = QelXML::parse(input.text, &m_xmlComments);
    m_valueDeferred = false;
    if (!value) {
        // With the document dropped and the deferral cleared, no result is left, and derive()
        // falls through to invalidOutput().
        m_xml.reset();
        m_issue = QelFormatterIssue::forXML(input.text);
        m_parseError = m_issue->message;
        return false;
    }
    m_parsed = std::move(*value);
    return true;
}

void QelJSONEngine::parseYAML(const Input &input)
{
    if (auto tab = QelFormatterIssue::yamlTabIssue(QStringView(input.text).split(u'\n'))) {
        tab->line = tab->line.value_or(1);
        m_issue = *tab;
        m_parseError = tab->message;
        return;
    }
    auto result = withSignpostInterval("YAML parse", [&] { return QelYAML::documents(input.text); });
    if (!result) {
        m_issue = QelFormatterIssue::forYAML(result.error().message, input.text);
        m_parseError = m_issue->message;
        m_refused = result.error().refusal;
        return;
    }
    m_documentCount = int(result->size());
    // A blank text leaves m_parsed unset without an issue, and invalidOutput() answers that with
    // an empty output instead of an error.
    if (result->isEmpty()) {
        // Comments alone read as one empty document, as the converter reads them.
        if (!QStringView(input.text).trimmed().isEmpty()) {
            m_documentCount = 1;
            m_parsed = QelJSON();
            m_yamlNotes = m_yamlNotesAsYAML = QelYAML::Document{QelJSON(), true, false}.notes();
        }
        return;
    }
    // An index left from a longer stream is clamped: 9 in a stream of 3 picks the last document,
    // at index 2. This is a reference into the result, so the value may be moved out just once.
    QelYAML::Document &chosen = (*result)[std::clamp(input.document, 0, m_documentCount - 1)];
    if (m_documentCount > 1) {
        // Keeps the other documents for the stream output. The chosen one gets an empty slot, as
        // its value goes to m_parsed below, and the slot keeps position and document number equal.
        m_documents.reserve(size_t(m_documentCount));
        for (QelYAML::Document &each : *result)
            m_documents.push_back(&each == &chosen ? QelJSON() : std::move(each.value));
    }
    m_parsed = std::move(chosen.value);
    // The notes are taken for both kinds of target, because YAML output keeps things that other
    // targets lose. format() picks the list that fits.
    m_yamlNotes = chosen.notes();
    m_yamlNotesAsYAML = chosen.notes(QelYAML::Document::Output::yaml);
}

void QelJSONEngine::parseJSON(const Input &input)
{
    auto result = withSignpostInterval("JSON parse", [&] { return QelJSON::parse(input.text); });
    if (result) {
        m_parsed = std::move(*result);
        return;
    }
    m_parseError = result.error().message;
    m_refused = result.error().refusal;
    // The located issue comes from a separate pass over the UTF-8 bytes and may find nothing. The
    // parser's own message, or a general one if that is empty, then serves as an issue without a
    // position.
    m_issue = QelFormatterIssue::forJSON(input.text.toUtf8());
    if (!m_issue) {
        const QString message = m_parseError->isEmpty() ? QStringLiteral("invalid JSON") : *m_parseError;
        m_issue = QelFormatterIssue{std::nullopt, std::nullopt, message, QelFormatterIssue::capitalized(message)};
    }
    // The repair's own size gate refuses larger texts, so it is asked about every text; its
    // result parses whenever it succeeds.
    if (m_refused)
        return;
    // A repair equal to the input would offer the user no change, so it is dropped.
    if (auto repair = QelJSONRepair::repair(input.text); repair && repair->text != input.text)
        m_repaired = std::move(repair->text);
}

QelJSONEngine::Output QelJSONEngine::invalidOutput(const Input &input) const
{
    // Blank text is not an error: the output stays empty, with no red line and no status.
    if (input.text.trimmed().isEmpty())
        return {};
    const QString title = input.source.title();
    Output output;
    output.lines = {QelCodeLine{1, m_parseError.value_or(u"Invalid "_qs + title), QelCodeLine::Plain{QelTone::Red}}};
    // Refused for its entity declarations, the document may well be well-formed: the status
    // says why it is not shown rather than call it invalid.
    output.status = m_entitiesRefused ? QStringLiteral("XML not formatted: it declares entities") : u"Invalid "_qs + title;
    output.statusIsError = true;
    output.refusal = m_refused;
    output.issue = m_issue;
    output.repaired = m_repaired;
    if (m_entitiesRefused) {
        output.title = output.status;
    } else if (input.source != QelDataFormat::json) {
        // YAML and XML titles carry just the location, since the message is in the issue. The JSON
        // title holds location and message together through issueTitle().
        output.title = u"Invalid "_qs + title;
        if (m_issue && m_issue->line)
            output.title += u" \u00b7 "_qs + QelFormatterIssue::locationTitle(*m_issue);
    } else {
        output.title = m_issue ? issueTitle(*m_issue) : QStringLiteral("Invalid JSON");
    }
    return output;
}

QelJSONEngine::Output QelJSONEngine::queryOutput(const QelJSON &value, const QString &query, const Input &input) const
{
    Output output;
    auto results = QelJSONPath::values(query, value);
    if (!results) {
        output.lines = {QelCodeLine{1, results.error().message, QelCodeLine::Plain{QelTone::Red}}};
        output.status = output.title = QStringLiteral("Query error");
        output.statusIsError = true;
        return output;
    }
    // The matches become one array, so the tree and table paths below start from the match list
    // and not from the document: $[0] is the first match. A query without matches gives an empty
    // array and "0 matches".
    const QelJSON matches(std::move(*results));
    if (input.minify)
        QelJSON::write(matches, output.text);
    else
        QelJSON::write(matches, output.text, QStringView(indentUnit(input.indent)));
    output.lines = QelCodeLine::lines(output.text, QelCodeLine::Json{});
    output.lineCount = int(output.lines.size());
    const qsizetype count = matches.size();
    output.status = output.title
        = QString::number(count) + (count == 1 ? u" match"_qs : u" matches"_qs) + u" for "_qs + query;
    if (input.view == 1)
        treeRows(matches, input.collapsed, output);
    // Runs before table(), which reads the source chosen here. The user's choice holds only if the
    // match list offers the same path.
    tableSources(matches, input.tableSource, output);
    if (input.view == 2)
        table(matches, input.tableSort, output);
    return output;
}

QelJSONEngine::Output QelJSONEngine::format(const QelJSON &value, const Input &input)
{
    Output output;
    const QString unit = indentUnit(input.indent);
    const QelFormatterTarget target = input.target;
    const QString sourceTitle = input.source.title();
    // The counts of the summary need only the value and the input: they are taken beside the
    // formatting.
    qsizetype members = 0;
    int depth = 0;
    qsizetype inputSize = 0;
    int elements = 0;
    int deepestElement = 0;
    bool tooDeep = false;
    // Null unless the source is XML, and the statistics thread relies on it: a deferred value
    // implies a loaded document, as parseXML() sets both together.
    const QelXMLDocument *document = input.source == QelDataFormat::xml ? m_xml.get() : nullptr;
    bool droppedDocumentType = false;
    // The thread writes the counters above, so this method must not read them before the join
    // further down.
    std::thread statistics([&] {
        if (m_valueDeferred) {
            // No value exists yet, so the keys are counted on the document. An empty answer means
            // it is too deep, which is settled after the join.
            const std::optional<qsizetype> counted = QelXML::memberCount(*document);
            members = counted.value_or(0);
            tooDeep = !counted;
        } else {
            members = QelJSON::memberCount(value);
        }
        // For a deferred value this measures the empty one. That does no harm, as XML shows the
        // element depth instead.
        depth = QelFormatterTarget::jsonDepth(value);
        inputSize = utf8Length(input.text);
        // Only reads the loaded document, as the writing of XML output does meanwhile.
        if (document) {
            if (const QelXMLNode root = document->rootElement())
                deepestElement = QelFormatterTarget::xmlElementStats(root, 1, elements);
        }
    });
    // Joins the thread on early exits and exceptions too, cancellation among them. It is declared
    // after the counters, so it is destroyed first and the thread cannot outlive what it writes
    // to.
    struct Joiner
    {
        std::thread &thread;
        ~Joiner()
        {
            if (thread.joinable())
                thread.join();
        }
    } joiner{statistics};
    // XML written back unsorted comes from the document, which keeps its comments.
    const bool writesTheXMLDocument = input.source == QelDataFormat::xml && target == QelFormatterTarget::xml
        && !input.sortKeys && m_xml;
    if (input.source == QelDataFormat::json && target == QelFormatterTarget::json) {
        if (input.minify)
            QelJSON::write(value, output.text);
        else
            QelJSON::write(value, output.text, QStringView(unit));
        // The writer grows in large steps; the lines share this text, so its spare room goes
        // before they are made.
        if (output.text.capacity() > output.text.size() + 4096)
            output.text.squeeze();
        output.lines = QelCodeLine::lines(output.text, QelCodeLine::Json{});
    } else if (writesTheXMLDocument) {
        const std::optional<QString> declaration = QelFormatterTarget::xmlDeclaration(input.text);
        std::optional<QelXMLDocument> copy;
        // Minifying changes the nodes, while the statistics thread is reading m_xml and XPath
        // queries will use it later. A second document is therefore loaded for it. If that load
        // fails, the indented form is written instead.
        if (input.minify) {
            if (auto loaded = QelXMLDocument::load(input.text, QelXMLDocument::DocumentType::kept))
                copy.emplace(std::move(*loaded));
        }
        if (copy) {
            minifyXMLWhitespace(copy->documentNode());
            output.text = QelFormatterTarget::prettyXML(*copy, std::nullopt, declaration);
        } else {
            output.text = QelFormatterTarget::prettyXML(*m_xml, unit, declaration);
        }
        output.lines = QelFormatterSyntax::codeLines(output.text, QelFormatterSyntax::Language::xml);
    } else {
        // The minify option is ignored for targets that have no compact form, so leaving it on
        // does no harm when the target changes.
        const bool compact = input.minify && target.supportsMinify();
        auto converted = QelFormatterTarget::convert(value, unit, compact, target);
        if (converted) {
            output.text = std::move(*converted);
            // For targets other than JSON the raw value doubles as the syntax language, so the two
            // sets of names must stay in step.
            output.lines = target == QelFormatterTarget::json
                ? QelCodeLine::lines(output.text, QelCodeLine::Json{})
                : QelFormatterSyntax::codeLines(output.text, QelFormatterSyntax::Language(target.rawValue()));
            // Written from the value, which has no place for it.
            droppedDocumentType = document && document->hasDocumentType();
        } else {
            // The input is still valid, so the status says so with 0 bytes of output. The text and
            // the lines stay empty, and the reason is in convertError.
            output.convertError = converted.error().message;
        }
    }
    output.lineCount = int(output.lines.size());

    const qsizetype outputSize = utf8Length(output.text);
    // From here on the counters are complete and may be read.
    statistics.join();
    // Too deep for the value: its refusal (the output is then invalid, see derive()).
    if (tooDeep) {
        // The value is tried after all. Failure records the issue and returns an empty output,
        // which derive() replaces with the error; success supplies the count that the document
        // could not.
        if (!makeDeferredValue(input))
            return {};
        members = QelJSON::memberCount(*m_parsed);
    }
    // The keys are counted in the input, the bytes in the output.
    output.status = u"Valid \u00b7 "_qs + HostPlatform::Text::counted(members, u"key", u"keys") + u" \u00b7 "_qs
        + HostPlatform::Text::counted(outputSize, u"byte", u"bytes");
    output.title = u"Valid "_qs + sourceTitle;
    output.documents = m_documentCount;

    const bool manyDocuments = input.source == QelDataFormat::yaml && m_documentCount > 1;
    // A stream is written whole for Copy and Save, as yq writes it: YAML documents after
    // "---" lines, JSON values one after another. Other targets hold one document.
    if (manyDocuments && !output.convertError && (target == QelFormatterTarget::yaml || target == QelFormatterTarget::json)
        && m_documents.size() == size_t(m_documentCount)) {
        // Clamped as in parseYAML(), so this is the slot that was left empty there.
        const int chosen = std::clamp(input.document, 0, m_documentCount - 1);
        const bool compact = input.minify && target.supportsMinify();
        QString stream;
        for (int i = 0; i < m_documentCount; ++i) {
            QString text;
            if (i == chosen) {
                // The chosen document is already written, and its slot holds no value to convert.
                text = output.text;
            } else {
                const QelJSON &each = m_documents[size_t(i)];
                // The stored documents are as they were read, so sorting is applied here, to match
                // the chosen one.
                auto converted = QelFormatterTarget::convert(input.sortKeys ? QelJSON::sortedKeys(each) : each, unit,
                                                             compact, target);
                if (!converted) {
                    // One document that cannot be converted spoils the whole stream: streamText
                    // stays unset and the error names the document, counted from 1. The chosen
                    // document's own text remains.
                    output.convertError = QStringLiteral("Document %1: ").arg(i + 1) + converted.error().message;
                    break;
                }
                text = std::move(*converted);
            }
            // The separator goes between documents, so three YAML documents a, b and c get two
            // "---" lines and none at the end.
            if (i > 0)
                stream += target == QelFormatterTarget::yaml ? u"\n---\n"_qs : u"\n"_qs;
            stream += text;
        }
        if (!output.convertError)
            output.streamText = std::move(stream);
    }
    // The key count covers the chosen document alone, so its number, counted from 1, is named
    // beside it: index 1 reads as document 2.
    if (manyDocuments) {
        output.facts << QelFormatterTarget::groupedCount(m_documentCount) + u" documents"_qs
                     << plural(members, u"key", u"keys") + u" in document "_qs
                            + QString::number(std::clamp(input.document, 0, m_documentCount - 1) + 1);
    } else if (document) {
        output.facts << plural(elements, u"element", u"elements")
                     << u"depth "_qs + QString::number(deepestElement);
    } else {
        output.facts << plural(members, u"key", u"keys") << u"depth "_qs + QString::number(depth);
    }

    const QString sizes = QelFormatterTarget::sizeText(inputSize) + u" \u2192 "_qs + QelFormatterTarget::sizeText(outputSize);
    const QString conversion = sourceTitle + u" \u2192 "_qs + target.title();
    // Sizes would mean nothing for a failed conversion, so just the direction is shown.
    if (output.convertError) {
        output.facts << conversion;
    } else if (target.isCodeTarget()) {
        // The types are inferred here merely to count them, under the root name "Root".
        QList<QelTypeGenerator::TypeDef> types;
        QelTypeGenerator::inferShape({value}, QStringLiteral("Root"), types);
        output.facts << conversion + u" \u00b7 "_qs + plural(types.size(), u"type", u"types");
    } else if (const auto csv = target == QelFormatterTarget::csv ? QelFormatterTarget::csvTable(value).value_or(
                                       QelFormatterTarget::CSVTable{})
                                                                    : QelFormatterTarget::CSVTable{};
               !csv.recordsPath.isEmpty()) {
        // Names the array the rows came from. A CSV without a records path falls through to the
        // branches below.
        output.facts << sourceTitle + u" \u2192 CSV \u00b7 "_qs + csv.recordsPath + u" \u00b7 "_qs
                + plural(csv.recordCount, u"row", u"rows") + u" \u00b7 "_qs + sizes;
    } else if (sameFormat(input.source, target)) {
        // With several documents the input size covers the whole stream and the output size just
        // the chosen document, so the pair is not shown.
        if (!manyDocuments)
            output.facts << sizes;
    } else {
        output.facts << conversion + u" \u00b7 "_qs + sizes;
    }
    if (droppedDocumentType)
        output.facts << QStringLiteral("The DOCTYPE isn\u2019t kept in the output");
    // The output is written from the value, which keeps neither; YAML keeps the numbers'
    // spelling.
    output.facts << (target == QelFormatterTarget::yaml ? m_yamlNotesAsYAML : m_yamlNotes);
    // Text written from the loaded document keeps its comments, so the note is for the other
    // routes.
    if (m_xmlComments && !writesTheXMLDocument)
        output.facts << QelDataFormat::commentsNotKeptNote();
    return output;
}

QelJSONEngine::Output QelJSONEngine::project(const QelJSON &value, const Input &input) const
{
    // Works on a copy, so the cached text stays free of the tree, table and XPath results of one
    // particular view.
    Output output = m_formatted;
    if (input.view == 1)
        treeRows(value, input.collapsed, output);
    // Must precede table(), which takes its source from the output. In the XML text view the value
    // may be deferred and the list empty; the table view makes needsValue() true, so the value is
    // there by then.
    tableSources(value, input.tableSource, output);
    if (input.view == 2)
        table(value, input.tableSort, output);
    // XPath runs on the loaded document whatever the target is, so the matches refer to the source
    // and not to the converted text.
    if (input.source == QelDataFormat::xml && !HostPlatform::Text::trimmedSpacesAndTabs(input.xpath).isEmpty() && m_xml)
        applyXPath(input.xpath, *m_xml, output);
    return output;
}

// --- Tree -------------------------------------------------------------------------------

void QelJSONEngine::treeRows(const QelJSON &value, const QSet<QString> &collapsed, Output &output)
{
    // The lists are emptied first, because the row ids are positions counted from 0.
    output.tree.clear();
    output.branches.clear();
    qsizetype rows = 0;
    qsizetype branches = 0;
    countTree(value, QStringLiteral("$"), collapsed, rows, branches);
    output.tree.reserve(rows);
    output.branches.reserve(branches);
    TreeBuilder{collapsed, output}.visit(value, nullptr, false, QStringLiteral("$"), 0);
}

// Arrays show their items, with strings unquoted and nested containers as sizes: [1,"a",{"b":2}]
// gives "[ 1, a, {1} ]". Objects show their keys alone: {"id":1,"name":"x"} gives "{ id, name }".
// Values that are not arrays are taken as objects, so callers must pass a container.
QString QelJSONEngine::collapsedPreview(const QelJSON &value)
{
    if (value.isArray()) {
        if (value.size() == 0)
            return QStringLiteral("[ ]");
        QStringList items;
        for (const QelJSON &item : value.items()) {
            if (item.isObject())
                items.append(u'{' + QString::number(item.size()) + u'}');
            else if (item.isArray())
                items.append(u'[' + QString::number(item.size()) + u']');
            else if (item.isString())
                items.append(item.toString());
            else
                items.append(compactText(item));
        }
        return u"[ "_qs + joinPreviewItems(items) + u" ]"_qs;
    }
    if (value.size() == 0)
        return QStringLiteral("{ }");
    QStringList keys;
    for (const QelJSON::Member &member : value.members())
        keys.append(member.key.toString());
    return u"{ "_qs + joinPreviewItems(keys) + u" }"_qs;
}

// --- Table ------------------------------------------------------------------------------

void QelJSONEngine::tableSources(const QelJSON &value, const std::optional<QString> &chosen, Output &output)
{
    // Lists the arrays that can be shown as a table, with the keys entry in front when the root is
    // an object.
    QStringList sources;
    collectTableSources(value, QStringLiteral("$"), 0, sources);
    if (value.isObject())
        sources.prepend(keysSource);
    output.sources = sources;
    output.source.reset();
    // A choice that the new value no longer offers is passed over, and the default below takes its
    // place.
    if (chosen && sources.contains(*chosen)) {
        output.source = chosen;
        return;
    }
    // A real array is preferred to the keys entry, though that one is listed first. {"a":1} has
    // nothing else and shows its keys; {"rows":[{"id":1}]} opens on the rows.
    for (const QString &source : std::as_const(sources)) {
        if (source != keysSource) {
            output.source = source;
            return;
        }
    }
    if (!sources.isEmpty())
        output.source = sources.front();
}

void QelJSONEngine::table(const QelJSON &value, const std::optional<QelJSONModel::Sort> &sort, Output &output)
{
    output.columns.clear();
    output.rows.clear();
    // A plain value such as 5 has no source, and the table stays empty.
    if (!output.source)
        return;
    const std::optional<QelJSON> found = valueAtPath(*output.source, value);
    if (!found)
        return;
    const bool keys = *output.source == keysSource;

    QStringList columns;
    QList<QelTableOrder::Record> records;
    if (keys) {
        columns = {QStringLiteral("key"), QStringLiteral("value"), QStringLiteral("type")};
        // Each member becomes a record with the three fixed columns, so sorting and cell lookup
        // below work as for arrays of objects.
        for (const QelJSON::Member &member : found->members()) {
            records.append(QelJSON(QelJSON::Object{{QStringLiteral("key"), QelJSON(member.key)},
                                                   {QStringLiteral("value"), member.value},
                                                   {QStringLiteral("type"), QelJSON(kindName(member.value))}}));
        }
    } else {
        // The columns are the union of the members' keys in the order they first appear:
        // [{"a":1},{"b":2,"a":3}] gives a, then b. The set makes the test quick, the list keeps
        // the order.
        QSet<QString> seen;
        const QString valueColumn = QStringLiteral("value");
        for (const QelJSON &element : found->items()) {
            if (HostPlatform::isCancelled())
                return;
            if (element.isObject()) {
                records.append(element);
                for (const QelJSON::Member &member : element.members()) {
                    const QString key = member.key.toString();
                    if (!seen.contains(key)) {
                        seen.insert(key);
                        columns.append(key);
                    }
                }
            } else {
                // An element that is not an object is wrapped as a record with one member, value.
                // It shares that column with objects that have a member of the same name.
                records.append(QelJSON(QelJSON::Object{{valueColumn, element}}));
                if (!seen.contains(valueColumn)) {
                    seen.insert(valueColumn);
                    columns.append(valueColumn);
                }
            }
        }
    }

    // A sort on a column that this table lacks is ignored, and the rows keep the document's order.
    const bool sorted = sort && columns.contains(sort->column);
    QList<qsizetype> order;
    // Sorting orders the indexes and leaves the records in place, so each index still points to
    // the element's position in the source.
    if (sorted) {
        order = QelTableOrder::sortedOrder(records, sort->column, sort->ascending);
    } else {
        order.resize(records.size());
        std::iota(order.begin(), order.end(), 0);
    }

    for (const QString &column : std::as_const(columns)) {
        const bool isSorted = sorted && column == sort->column;
        output.columns.append({column, isSorted, isSorted ? (sort->ascending ? u"\u2191"_qs : u"\u2193"_qs) : QString()});
    }
    output.rows.reserve(order.size());
    // Each column's step after a record's path, written once.
    QStringList steps;
    for (const QString &column : std::as_const(columns))
        steps.append(appendPathKey(QString(), column));
    const QList<QelJSON> elements = keys ? QList<QelJSON>() : found->toArray();
    for (const qsizetype index : std::as_const(order)) {
        if (HostPlatform::isCancelled()) {
            // A cancelled table is emptied, so a partly filled one does not look complete.
            output.columns.clear();
            output.rows.clear();
            return;
        }
        const QelTableOrder::Record &record = records[index];
        QelJSONModel::TableRow row;
        // The id is the index in the source, not the place on screen, so a row keeps it under
        // another sort.
        row.id = int(index);
        row.cells.reserve(columns.size());
        if (keys) {
            // All three cells of a row carry the path of the member itself, since key and type
            // have no path of their own.
            const QString path = appendPathKey(QStringLiteral("$"), QelTableOrder::member(record, u"key")->toString());
            for (const QString &column : std::as_const(columns)) {
                const QelJSON *cell = QelTableOrder::member(record, column);
                if (column == u"type")
                    row.cells.append({cell->toString(), QelTone::Dim3, path});
                else
                    row.cells.append(valueCell(cell, path));
            }
        } else {
            // Uses the source index too: if sorting puts element 4 first, its path still ends in
            // [4].
            const QString base = *output.source + u'[' + QString::number(index) + u']';
            const bool plain = !isContainer(elements[index]);
            for (qsizetype c = 0; c < columns.size(); ++c) {
                const QString &column = columns[c];
                // For a plain element the value column shows the element itself, so the path stops
                // at the index: the 5 in [{"a":1},5] is $[1].
                const QString path = plain && column == u"value" ? base : base + steps[c];
                row.cells.append(valueCell(QelTableOrder::member(record, column), path));
            }
        }
        output.rows.append(std::move(row));
    }
}

// --- Paths ------------------------------------------------------------------------------

QString QelJSONEngine::appendPathKey(const QString &path, const QString &key)
{
    // The one place for the spelling of member steps. Tree rows, collapsed branches and table
    // sources are matched as text, and valueAtPath() must be able to read the result.
    return QelStructuredDiff::memberPath(path, key);
}

// Follows a path from the root and gives nothing as soon as a step does not fit the value. The
// pattern knows three steps: .name, [number] and ["quoted key"]. In $.rows[2]["a b"] they are
// found in that order, and the leading $ is no step.
std::optional<QelJSON> QelJSONEngine::valueAtPath(QStringView path, const QelJSON &root)
{
    if (path == u"$" || path == keysSource)
        return root;
    static const auto step = HostPlatform::Regex::compile(u"\\.([A-Za-z_$][\\w$]*)|\\[(\\d+)\\]|\\[\"((?:[^\"\\\\]|\\\\.)*)\"\\]");
    if (!step)
        return std::nullopt;
    std::optional<QelJSON> current = root;
    for (const HostPlatform::RegexMatch &match : step->allMatches(path)) {
        if (!current)
            break;
        if (match.hasGroup(1)) {
            const QelJSON *member = current->isObject() ? current->find(match.captured(path, 1)) : nullptr;
            current = member ? std::optional<QelJSON>(*member) : std::nullopt;
        } else if (match.hasGroup(2)) {
            bool ok = false;
            qint64 index = match.captured(path, 2).toLongLong(&ok);
            if (!ok)
                index = 0;
            // An index at or past the end gives nothing: [2] fails on an array of two.
            if (current->isArray() && index < current->size())
                current = current->items()[size_t(index)];
            else
                current.reset();
        } else {
            // The captured key still has its escapes. Put back in quotes and parsed as a JSON
            // string, a\"b becomes a"b, and a bad escape ends the search.
            const auto key = QelJSON::parse(u'"' + match.captured(path, 3).toString() + u'"');
            if (!key || !key->isString()) {
                current.reset();
            } else {
                current = QelJSON::valueForKey(*current, key->toString());
            }
        }
    }
    return current;
}

// Builds a path such as /list/item[2]/@id by climbing from the node to the document and reversing
// the steps.
QString QelJSONEngine::xmlNodePath(const QelXMLNode &node)
{
    QStringList steps;
    for (QelXMLNode at = node; at && at.kind() != QelXMLNode::Kind::document; at = at.parent()) {
        switch (at.kind()) {
        case QelXMLNode::Kind::text:
            steps.append(QStringLiteral("text()"));
            break;
        case QelXMLNode::Kind::attribute:
            steps.append(u'@' + at.name().value_or(QString()));
            break;
        case QelXMLNode::Kind::element: {
            const QString name = at.name().value_or(QString());
            QString step = name.isEmpty() ? QStringLiteral("*") : name;
            if (const QelXMLNode parent = at.parent()) {
                // A number is added only if the parent has at least two child elements of that
                // name. It counts from 1, as XPath does, so the second of three items gets [2] and
                // a lone one gets none.
                const QList<QelXMLNode> same = parent.childElements(name);
                if (same.size() >= 2)
                    step += u'[' + QString::number(same.indexOf(at) + 1) + u']';
            }
            steps.append(step);
            break;
        }
        // Other kinds of node, such as comments, add no step, so their path is that of the element
        // around them.
        default:
            break;
        }
    }
    std::reverse(steps.begin(), steps.end());
    return u'/' + steps.join(u'/');
}

void QelJSONEngine::applyXPath(QStringView query, const QelXMLDocument &document, Output &output)
{
    // Evaluation can fail by a bad expression or by its cost. Either way just xpathError is set,
    // and the formatted text stays as it is.
    const auto result = document.evaluate(query);
    if (!result) {
        // Past the document's work bound the expression is not wrong, only too costly.
        output.xpathError = result.error().overBudget ? QelXMLDocument::overBudgetMessage()
                                                      : QStringLiteral("Not a valid XPath expression");
        return;
    }
    switch (result->type) {
    case QelXPathValue::Type::nodeSet: {
        // At most 500 nodes are listed, and further ones are left out without a mark. The cap
        // bounds the work of writing each node and its path.
        const qsizetype count = std::min<qsizetype>(result->nodes.size(), 500);
        for (qsizetype i = 0; i < count; ++i) {
            const QelXMLNode &node = result->nodes[i];
            QString xml;
            // Elements show their markup. Attributes, text and the like show their string value,
            // with the markup as the fallback where there is none.
            if (node.kind() == QelXMLNode::Kind::element)
                xml = node.xmlText(false);
            else
                xml = node.stringValue().value_or(node.xmlText(false));
            output.xpathMatches.append({int(i), xmlNodePath(node), xml});
        }
        return;
    }
    case QelXPathValue::Type::boolean:
        // A result that is not a node set, such as that of count(//item), has no node to point to,
        // so the single match carries the query in place of a path.
        output.xpathMatches.append({0, query.toString(), result->boolean ? u"true"_qs : u"false"_qs});
        return;
    case QelXPathValue::Type::number:
        output.xpathMatches.append({0, query.toString(), QelXPathValue::numberText(result->number)});
        return;
    case QelXPathValue::Type::string:
        output.xpathMatches.append({0, query.toString(), result->string});
        return;
    }
}

} // namespace DesktopWorkspace
