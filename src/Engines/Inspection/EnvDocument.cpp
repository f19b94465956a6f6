/*
 * Reads .env text into entries, classifies their values and writes them out as YAML or JSON. parse
 * keeps two lists: sourceEntries has an entry for each accepted line, while entries has one per
 * name, and render works from the latter. Lines it cannot use become warnings, so parsing always
 * yields a document. Parsed entries hold the real values; masking happens only on output, where a
 * sensitive name hides the whole value and a URL loses just its secret parts.
 */
#include "Engines/Inspection/EnvDocument.h"

#include "Engines/Secrets/QelSecretFinder.h"

#include "HostPlatform/Regex.h"
#include "Engines/StructuredData/ShellValue.h"
#include "Engines/StructuredData/YAMLPlainScalar.h"
#include "Engines/Inspection/InspectionText.h"
#include "HostPlatform/URLComponents.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature {

using InspectionText::trimmedHorizontal;

namespace {

// Both masks have a fixed length, so the output does not show how long the hidden text is. This
// one stands for a whole value, the next for a part inside a URL.
const QString kMask = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
const QString kURLMask = QStringLiteral("****");

// The position of the closing quote of a value opened by its first character.
qsizetype closingQuote(QStringView raw)
{
    // The text must not be empty. Returns -1 when the quote stays open. An escaped quote does not
    // close a double-quoted value: in "a\"b" the backslash at 2 skips the quote at 3, and the
    // result is 5.
    const QChar quote = raw.front();
    for (qsizetype i = 1; i < raw.size(); ++i) {
        if (quote == u'"' && raw[i] == u'\\') {
            ++i;
            continue;
        }
        if (raw[i] == quote)
            return i;
    }
    return -1;
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// The lenient reading, used when the value is not one shell word. Text after a closing quote is
// dropped, and an unclosed quote gives a warning and the rest of the text with its escapes
// unresolved.
QString unquote(const QString &raw, int lineNumber, QStringList &warnings)
{
    if (!raw.isEmpty() && isQuote(raw.front())) {
        const qsizetype close = closingQuote(raw);
        if (close < 0) {
            warnings.append(QStringLiteral("Line %1: unclosed quote.").arg(lineNumber));
            return raw.mid(1);
        }
        const QStringView inner = QStringView(raw).sliced(1, close - 1);
        return raw.front() == u'"' ? EnvDocument::unescape(inner) : inner.toString();
    }
    // In an unquoted value a # starts a comment only at the start or after white space: a#b # c is
    // cut at 4 and trimmed to a#b.
    qsizetype cut = raw.size();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'#' && (i == 0 || raw[i - 1].isSpace())) {
            cut = i;
            break;
        }
    }
    return trimmedHorizontal(QStringView(raw).first(cut)).toString();
}

bool isNumberText(const QString &value)
{
    // This is the number grammar of JSON, which lets render write a match without quotes. Forms
    // such as 007, +5 and .5 fail it and stay strings.
    static const HostPlatform::Regex number(u"^-?(?:0|[1-9]\\d*)(?:\\.\\d+)?(?:[eE][+-]?\\d+)?$");
    if (!number.matchesWhole(value))
        return false;
    // The pattern also accepts numbers too large for a double, such as 1e999; those are refused
    // here and end up as strings.
    bool ok = false;
    const double parsed = value.toDouble(&ok);
    return ok && std::isfinite(parsed);
}

// The value a rendered entry shows when secrets are hidden, or none to show it as is.
std::optional<QString> hiddenValue(const EnvEntry &entry, bool revealSecrets)
{
    if (revealSecrets)
        return std::nullopt;
    // The name is tested first and the value is not looked at, so even an empty value is masked
    // under a sensitive name.
    if (DesktopWorkspace::QelSecretFinder::isSensitiveName(entry.name))
        return kMask;
    return EnvDocument::maskedURL(entry.value);
}

} // namespace

// One pass from left to right, so an escaped backslash followed by n gives a backslash and an n,
// not a line break. An unknown escape such as \d keeps its backslash, and so does a backslash at
// the very end.
QString EnvDocument::unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out.append(text[i]);
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case u'n': out.append(u'\n'); break;
        case u'r': out.append(u'\r'); break;
        case u't': out.append(u'\t'); break;
        case u'"': out.append(u'"'); break;
        case u'\\': out.append(u'\\'); break;
        default:
            out.append(u'\\');
            out.append(next);
        }
    }
    return out;
}

EnvDocument EnvDocument::parse(const QString &text)
{
    static const HostPlatform::Regex validName(u"^[A-Za-z_][A-Za-z0-9_]*$");
    EnvDocument document;
    // The lines below are views into this string, so it has to outlive the loop.
    const QString normalized = InspectionText::normalizingCRLF(text);
    const QList<QStringView> lines = QStringView(normalized).split(u'\n');
    // Maps a name to its index in entries, so a repeated name can replace its first entry where it
    // stands.
    QHash<QString, qsizetype> positions;
    QHash<QString, StructuredData::ShellValue::Pieces> earlier;

    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNumber = int(index + 1);
        QStringView line = trimmedHorizontal(lines[index]);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Both prefixes are seven characters long, hence the slice; trimming again allows for more
        // blanks before the name.
        if (line.startsWith(u"export ") || line.startsWith(u"export\t"))
            line = trimmedHorizontal(line.sliced(7));
        // Only the first = separates, so A=b=c has the value b=c.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            document.warnings.append(QStringLiteral("Line %1: expected KEY=value.").arg(lineNumber));
            continue;
        }
        const QString name = trimmedHorizontal(line.first(equals)).toString();
        if (!validName.matchesWhole(name)) {
            document.warnings.append(QStringLiteral("Line %1: invalid variable name.").arg(lineNumber));
            continue;
        }
        QString raw = trimmedHorizontal(line.sliced(equals + 1)).toString();
        if (!raw.isEmpty() && isQuote(raw.front())) {
            // The search resumes where it stopped, so a quote left open near the top
            // of a long file costs one pass over it.
            const QChar quote = raw.front();
            // Kept outside the lambda so that each call goes on from the last position. When a
            // backslash ends the text so far, it stays on that backslash, and the next call skips
            // it together with the line break added after it.
            qsizetype scanned = 1;
            auto closed = [&] {
                for (; scanned < raw.size(); ++scanned) {
                    if (quote == u'"' && raw[scanned] == u'\\') {
                        if (scanned + 1 == raw.size())
                            return false; // the escaped character is on the next line
                        ++scanned;
                        continue;
                    }
                    if (raw[scanned] == quote)
                        return true;
                }
                return false;
            };
            // Joins lines until the quote closes. Moving index makes the outer loop go on after
            // the value, while lineNumber still names the line that opened it. Continuation lines
            // are added untrimmed, so their indentation is kept. A quote that never closes takes
            // in all the remaining lines.
            while (!closed() && index + 1 < lines.size()) {
                ++index;
                raw += u'\n';
                raw += lines[index];
            }
        }
        // A value a shell reads as one word is read as bash reads it, with the names set on
        // earlier lines expanded; any other keeps the lenient .env reading.
        QString value;
        if (auto pieces = StructuredData::ShellValue::read(raw, true)) {
            *pieces = StructuredData::ShellValue::expanded(*pieces, earlier);
            value = StructuredData::ShellValue::text(*pieces);
            // Stored only after the expansion above, which therefore sees the previous definition
            // of this same name. The pieces are moved from here, so value has to be taken first.
            earlier.insert(name, std::move(*pieces));
        } else {
            value = unquote(raw, lineNumber, document.warnings);
            // Leniently read values are recorded too, so later lines can refer to them.
            earlier.insert(name, {{value, false}});
        }
        const EnvEntry entry{name, value, lineNumber};
        document.sourceEntries.append(entry);
        const auto existing = positions.constFind(name);
        if (existing != positions.cend()) {
            document.entries[*existing] = entry;
            document.warnings.append(
                QStringLiteral("Line %1: %2 is defined twice. The last value wins.").arg(lineNumber).arg(name));
        } else {
            // The size before the append is the index the new entry will get, so this must come
            // first.
            positions.insert(name, document.entries.size());
            document.entries.append(entry);
        }
    }
    return document;
}

// Returns none both for text that is not a URL with a host and for a URL with nothing to hide;
// callers then fall back to the value as written.
std::optional<QString> EnvDocument::maskedURL(const QString &value)
{
    auto components = HostPlatform::URLComponents::parse(value);
    if (!components || !components->scheme || !components->host || components->host->isEmpty())
        return std::nullopt;
    bool replaced = false;
    if (components->password) {
        components->password = kURLMask;
        replaced = true;
    }
    // The query is rebuilt from the encoded names and values, so items that are not secret keep
    // their escapes, and one without a value gets no =. A sensitive item is given =**** even if it
    // had no value.
    if (const auto items = components->queryItems()) {
        QStringList pieces;
        for (const HostPlatform::URLComponents::QueryItem &item : *items) {
            if (DesktopWorkspace::QelSecretFinder::isSensitiveName(item.name)) {
                pieces.append(item.encodedName + u'=' + kURLMask);
                replaced = true;
            } else {
                pieces.append(item.encodedValue ? item.encodedName + u'=' + *item.encodedValue : item.encodedName);
            }
        }
        components->query = pieces.join(u'&');
    }
    // The query may have been reassembled without any masking, so this flag, not a comparison of
    // texts, decides whether there is a result.
    if (!replaced)
        return std::nullopt;
    return components->text();
}

int EnvDocument::secretCount(const QList<EnvEntry> &entries)
{
    // The same two tests as hiddenValue, so the count agrees with what render masks for the same
    // entries. An entry that meets both counts once.
    return int(std::count_if(entries.cbegin(), entries.cend(), [](const EnvEntry &entry) {
        return DesktopWorkspace::QelSecretFinder::isSensitiveName(entry.name) || maskedURL(entry.value).has_value();
    }));
}

// Only lower-case true and false are bool; True and the empty value are strings.
QString EnvDocument::valueType(const QString &value)
{
    if (value == u"true" || value == u"false")
        return QStringLiteral("bool");
    if (isNumberText(value))
        return QStringLiteral("number");
    return QStringLiteral("string");
}

QString EnvDocument::render(const EnvDocument &document, EnvRenderFormat format, bool revealSecrets)
{
    if (format == EnvRenderFormat::yaml) {
        QStringList lines;
        for (const EnvEntry &entry : document.entries) {
            QString value;
            // Hiding is decided before the type, so a masked number appears as a quoted string.
            if (const auto hidden = hiddenValue(entry, revealSecrets))
                value = InspectionText::jsonStringLiteral(*hidden);
            else if (valueType(entry.value) == u"number")
                value = StructuredData::YAMLPlainScalar::number(entry.value);
            else if (valueType(entry.value) != u"string")
                value = entry.value;
            else
                value = InspectionText::jsonStringLiteral(entry.value);
            // A name that YAML would not take as a plain string is quoted, so that it stays a
            // string key.
            const QString key = StructuredData::YAMLPlainScalar::isPlainString(entry.name)
                ? entry.name
                : InspectionText::jsonStringLiteral(entry.name);
            lines.append(key + QStringLiteral(": ") + value);
        }
        return lines.join(u'\n');
    }

    // Numbers are written with the digits of the file, so long ones lose nothing.
    QList<const EnvEntry *> sorted;
    // Pointers into document.entries, valid because the document is not changed while rendering.
    for (const EnvEntry &entry : document.entries)
        sorted.append(&entry);
    // JSON members are ordered by name, unlike the YAML lines, which keep the order of entries.
    // The comparison goes by character code: B, then _x, then a. Names from parse are unique, so
    // ties do not arise.
    std::sort(sorted.begin(), sorted.end(), [](const EnvEntry *a, const EnvEntry *b) { return a->name < b->name; });
    if (sorted.isEmpty())
        return QStringLiteral("{\n\n}");
    QStringList members;
    for (const EnvEntry *entry : std::as_const(sorted)) {
        QString value;
        if (const auto hidden = hiddenValue(*entry, revealSecrets))
            value = InspectionText::jsonStringLiteral(*hidden);
        else if (valueType(entry->value) != u"string")
            value = entry->value;
        else
            value = InspectionText::jsonStringLiteral(entry->value);
        members.append(QStringLiteral("  ") + InspectionText::jsonStringLiteral(entry->name) + QStringLiteral(" : ")
                       + value);
    }
    return QStringLiteral("{\n") + members.join(QStringLiteral(",\n")) + QStringLiteral("\n}");
}

} // namespace WorkspaceFeature
