/*
 * Builds a tree and a table from a report and wraps either one as a report to display. make()
 * takes a tree section that is already there, or else parses the JSON or XML text, and derives the
 * table from the tree. JSON text is gone through more than once: the reader supplies the values,
 * while the byte scanners here recover the key order and the written form of numbers. Those
 * scanners do not validate, so jsonTree() runs them only on text the reader has accepted.
 */
#include "Engines/Paste/PasteStructuredData.h"

#include "Engines/Paste/PasteXML.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/JsonSerialization.h"

#include <QSet>

using namespace Qt::StringLiterals;
using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;

namespace WorkspaceFeature {

namespace {

// Cancellation is asked about once per this many keys, which keeps its cost out of the scanning
// loops.
constexpr qsizetype kCancellationStride = 4096;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The offset of the quote closing the string that opens at `open`, or -1.
qsizetype closingQuote(QByteArrayView bytes, qsizetype open, bool &escaped)
{
    // Reset here, so a caller's earlier value does not leak in; it turns true as soon as one
    // backslash is met.
    escaped = false;
    for (qsizetype i = open + 1; i < bytes.size(); ++i) {
        // The byte after a backslash is skipped, so an escaped quote does not close the string.
        // Working on bytes is sound in UTF-8, where the bytes of a multi-byte character are all
        // 0x80 or above and cannot look like a quote or backslash.
        if (bytes[i] == '\\') {
            escaped = true;
            ++i;
        } else if (bytes[i] == '"') {
            return i;
        }
    }
    return -1;
}

// A quoted key's name: escapes are read by the JSON reader, plain bytes decoded.
std::optional<QString> keyName(QByteArrayView bytes, qsizetype open, qsizetype close, bool escaped)
{
    if (!escaped)
        return QString::fromUtf8(bytes.sliced(open + 1, close - open - 1));
    // The slice includes both quotes, which makes it a JSON string by itself; a bare string needs
    // fragmentsAllowed.
    auto read = JsonSerialization::read(bytes.sliced(open, close - open + 1), JsonReadingOption::fragmentsAllowed);
    if (!read || !read->isString())
        return std::nullopt;
    return read->toString();
}

bool isKey(QByteArrayView bytes, qsizetype close)
{
    // In JSON only a key is followed by a colon, with blanks allowed between; a string value is
    // followed by a comma, a closing bracket or the end.
    qsizetype i = close + 1;
    while (i < bytes.size() && isBlank(bytes[i]))
        ++i;
    return i < bytes.size() && bytes[i] == ':';
}

bool isNumberPart(char c)
{
    // Accepts these characters in any order, which is enough because the text is already known to
    // be valid JSON.
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The number tokens of valid JSON text in the order they stand; strings are skipped whole.
QList<QByteArrayView> numberTokens(QByteArrayView bytes)
{
    QList<QByteArrayView> tokens;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '"') {
            bool escaped = false;
            // Moves to the closing quote, so digits inside strings give no tokens; the loop's own
            // step then leaves the string.
            i = closingQuote(bytes, i, escaped);
            if (i < 0)
                return {};
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const qsizetype start = i;
            // Stops on the token's last byte, not after it. In "[1e3,-0.0]" the first token starts
            // at 1 and i ends at 3, giving the length 3.
            while (i + 1 < bytes.size() && isNumberPart(bytes[i + 1]))
                ++i;
            tokens.append(bytes.sliced(start, i - start + 1));
        }
    }
    return tokens;
}

// A number shows and copies as it was written (1440.50, 1e3, -0.0, a 20-digit ID), as the
// JSON Formatter keeps it; the reader's double would spell it anew or round it. The rows of
// a tree built in source order meet the numbers in the order the text holds them.
void keepWrittenNumbers(PasteValueTree &tree, QByteArrayView utf8)
{
    const QList<QByteArrayView> tokens = numberTokens(utf8);
    QList<qsizetype> numberRows;
    for (const PasteValueTree::Row &row : std::as_const(tree.rows))
        if (!row.container && row.tone == PasteTone::number)
            numberRows.append(row.id);
    // With unequal counts the pairing by position could put a number in the wrong row, so all rows
    // keep the reader's spelling.
    if (numberRows.size() != tokens.size())
        return;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // A row's id is used as its index in tree.rows.
        QString &text = tree.rows[numberRows.at(i)].value;
        if (text != QLatin1StringView(tokens.at(i)))
            text = QString::fromLatin1(tokens.at(i));
    }
}

std::optional<PasteValueTree> jsonTree(const QString &formatted)
{
    // The number tokens are views into this array, so it has to live until keepWrittenNumbers() is
    // done.
    const QByteArray utf8 = formatted.toUtf8();
    auto value = JsonSerialization::read(QByteArrayView(utf8), JsonReadingOption::fragmentsAllowed);
    if (!value)
        return std::nullopt;
    // The preferred way: one key list per object gives the exact source order, which the pairing
    // of numbers with rows depends on.
    if (auto lists = PasteStructuredData::objectKeys(utf8)) {
        PasteValueTree tree(*value, {}, std::move(lists));
        keepWrittenNumbers(tree, utf8);
        return tree;
    }
    // objectKeys() gives none for a cancelled task as well as for a repeated key; only the latter
    // should go on to the fallback.
    if (HostPlatform::isCancelled())
        return std::nullopt;
    // The fallback orders keys by one rank per name for the whole document. Rows may then stand in
    // another order than the text, so written numbers are not restored.
    auto ranks = PasteStructuredData::keyRanks(utf8);
    if (!ranks)
        return std::nullopt;
    return PasteValueTree(*value, *ranks);
}

std::optional<PasteValueTree> xmlTree(const PasteReport &report)
{
    if (report.sections.isEmpty())
        return std::nullopt;
    const QString text = report.sections.first().resolvedCopyText();
    // A value from the precheck means the text is refused, before any conversion is tried.
    if (PasteXML::precheck(text.toUtf8()))
        return std::nullopt;
    auto converted = PasteXML::converted(text);
    if (!converted)
        return std::nullopt;
    return PasteValueTree(converted->value, converted->keyRanks);
}

PasteSection soleSection(const PasteReport &report, PasteSection::Content content, std::optional<QString> copyText)
{
    return PasteSection{report.label, std::move(content), std::move(copyText), false, std::nullopt};
}

} // namespace

std::optional<PasteStructuredData> PasteStructuredData::make(const PasteReport &report)
{
    std::optional<PasteValueTree> tree;
    // The first tree section wins and spares a second parse, whatever the report's label.
    for (const PasteSection &section : report.sections) {
        if (const auto *found = std::get_if<PasteSection::Tree>(&section.content)) {
            tree = found->tree;
            break;
        }
    }
    if (!tree && report.label == u"JSON"_s && report.formattedJSON)
        tree = jsonTree(*report.formattedJSON);
    else if (!tree && report.label == u"XML"_s)
        tree = xmlTree(report);
    if (!tree || HostPlatform::isCancelled())
        return std::nullopt;
    // Built before the tree is moved into the result on the next line.
    PasteValueTable table(*tree);
    return PasteStructuredData{std::move(*tree), std::move(table)};
}

std::optional<QList<QStringList>> PasteStructuredData::objectKeys(QByteArrayView bytes)
{
    // One open bracket. The set of names stays empty until the object has 16 keys.
    struct Open
    {
        qsizetype object = -1; // index into the key lists; -1 for an array
        QSet<QString> names;
    };
    QList<Open> stack;
    QList<QStringList> lists;
    qsizetype keyCount = 0;
    // For {"b":1,"a":{"c":2}} the outer object gets list 0 and the inner one list 1, giving {b, a}
    // and {c}. Popping the inner bracket makes list 0 current again.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '{') {
            // The size before the append is the index of the list added next, so these two lines
            // must keep their order.
            stack.append(Open{lists.size(), {}});
            lists.append(QStringList());
        } else if (c == '[') {
            stack.append(Open{});
        } else if (c == ']' || c == '}') {
            if (stack.isEmpty())
                return std::nullopt;
            stack.removeLast();
        } else if (c == '"') {
            bool escaped = false;
            const qsizetype close = closingQuote(bytes, i, escaped);
            if (close < 0)
                return std::nullopt;
            if (!stack.isEmpty() && stack.last().object >= 0 && isKey(bytes, close)) {
                if (++keyCount % kCancellationStride == 0 && HostPlatform::isCancelled())
                    return std::nullopt;
                auto name = keyName(bytes, i, close, escaped);
                if (!name)
                    return std::nullopt;
                Open &top = stack.last();
                QStringList &keys = lists[top.object];
                // Most objects have a few keys: a look along them beats a set.
                const bool many = keys.size() >= 16;
                // Reached first at the 17th key: the set is seeded with the 16 names gathered so
                // far and then grows along with the list.
                if (many && top.names.isEmpty())
                    top.names = QSet<QString>(keys.cbegin(), keys.cend());
                if (many ? top.names.contains(*name) : keys.contains(*name))
                    return std::nullopt;
                if (many)
                    top.names.insert(*name);
                keys.append(std::move(*name));
            }
            // Jumps over the string, so brackets inside it do not touch the stack.
            i = close;
        }
    }
    if (!stack.isEmpty())
        return std::nullopt;
    return lists;
}

std::optional<QHash<QString, int>> PasteStructuredData::keyRanks(QByteArrayView bytes)
{
    // For {"b":1,"a":{"b":2}} the ranks are b = 0 and a = 1; the inner b keeps its first rank.
    QHash<QString, int> ranks;
    QHash<QByteArray, QString> decoded; // a key seen again is not read again
    qsizetype keyCount = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '"')
            continue;
        bool escaped = false;
        const qsizetype close = closingQuote(bytes, i, escaped);
        // Unlike objectKeys(), an unclosed string only ends the scan, and the ranks found so far
        // are returned.
        if (close < 0)
            break;
        if (isKey(bytes, close)) {
            if (++keyCount % kCancellationStride == 0 && HostPlatform::isCancelled())
                return std::nullopt;
            const QByteArray quoted = bytes.sliced(i, close - i + 1).toByteArray();
            // The cache is keyed by the quoted bytes. Two spellings of one name are decoded
            // separately, and the check on ranks below still keeps them to one rank.
            auto known = decoded.constFind(quoted);
            std::optional<QString> name;
            if (known != decoded.constEnd())
                name = *known;
            else if ((name = keyName(bytes, i, close, escaped)))
                decoded.insert(quoted, *name);
            if (name && !ranks.contains(*name))
                ranks.insert(*name, int(ranks.size()));
        }
        i = close;
    }
    // Text with fewer than 4096 keys never meets the check inside the loop.
    if (HostPlatform::isCancelled())
        return std::nullopt;
    return ranks;
}

PasteReport PasteStructuredData::presentation(const PasteReport &report, PasteDataView view) const
{
    if (view == PasteDataView::code)
        return codePresentation(report);
    PasteReport presented = report;
    if (view == PasteDataView::tree) {
        // The tree's copy text is the formatted JSON, or the first section's text for reports
        // without it.
        std::optional<QString> copy = report.formattedJSON;
        if (!copy && !report.sections.isEmpty())
            copy = report.sections.first().resolvedCopyText();
        presented.sections = {soleSection(report, PasteSection::Tree{tree}, std::move(copy))};
    } else {
        presented.sections = {soleSection(report, PasteSection::Table{table}, std::nullopt)};
    }
    return presented;
}

PasteReport PasteStructuredData::codePresentation(const PasteReport &report)
{
    PasteReport presented = report;
    presented.sections.clear();
    if (report.label == u"JSON"_s || report.label == u"XML"_s) {
        // Without a section titled "Formatted" the presented report has no sections.
        for (const PasteSection &section : report.sections)
            if (section.title == u"Formatted"_s)
                presented.sections.append(section);
        return presented;
    }
    // A report without sections still gets one YAML section, with empty text.
    const QString text = report.sections.isEmpty() ? QString() : report.sections.first().resolvedCopyText();
    presented.sections = {PasteSection{u"YAML"_s, PasteSection::Text{text, true}, std::nullopt, false, std::nullopt}};
    return presented;
}

} // namespace WorkspaceFeature
