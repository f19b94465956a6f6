/*
 * Gives a finished report its derived views: the text a section copies, the short version of the
 * report, and the single highlight that leads it. The methods find highlights and sections by
 * their labels and titles, so those strings are a contract with the code that fills the report.
 * They work on copies and leave the report itself unchanged. Take the headline from the full
 * report, because minimal() drops some highlights it reads, such as "Protocol" of a URL report.
 */
#include "Engines/Paste/PasteReport.h"

#include "Engines/Text/InspectionText.h"

#include <QHash>
#include <QStringList>

namespace WorkspaceFeature {

using namespace Qt::StringLiterals;

namespace {

// PasteKinds::fromReportLabel() searches for the same three characters, so both places have to
// change together.
const QString kQualifierSeparator = QStringLiteral(" \u00B7 ");

// Joins several lambdas into one callable for std::visit, which picks the one that takes the held
// alternative. A content type without a lambda stops the build instead of failing at run time.
template<class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};

// Highlights are matched by their whole label, sections by how their title begins.
struct MinimalLayoutRow
{
    QStringList highlights;
    QStringList sectionPrefixes;
};

// Keys are whole labels with their qualifier: "JSON · invalid" has a row of its own, while a label
// without a row makes minimal() return the full report. An empty list keeps nothing, so
// "Timestamp" loses all its sections and "CSV" all its highlights. The table is built once, at the
// first call.
const QHash<QString, MinimalLayoutRow> &minimalLayout()
{
    static const QHash<QString, MinimalLayoutRow> layout = [] {
        const QString dot = kQualifierSeparator;
        return QHash<QString, MinimalLayoutRow>{
            {u"JWT"_s, {{u"Status"_s, u"Expires"_s, u"Expired"_s, u"Corrected"_s, u"Signature"_s, u"Lifetime"_s},
                         {u"Header"_s, u"Payload"_s}}},
            {u"curl"_s, {{u"Method"_s, u"Host"_s, u"Path"_s, u"Token"_s, u"Auth"_s},
                          {u"Headers"_s, u"Cookies"_s, u"Query"_s, u"Body"_s}}},
            // A tree or table view's one section is titled with the label.
            {u"JSON"_s, {{u"Status"_s, u"Correction"_s, u"Root"_s, u"Size"_s},
                          {u"Detected inside"_s, u"Formatted"_s, u"JSON"_s}}},
            {u"XML"_s, {{u"Status"_s, u"Root"_s, u"Elements"_s, u"Size"_s}, {u"Formatted"_s, u"XML"_s, u"JSON conversion"_s}}},
            {u"XML"_s + dot + u"invalid"_s,
             {{u"Status"_s, u"Line"_s, u"Column"_s, u"Reason"_s}, {u"Around"_s, u"Error"_s}}},
            {u"JSON"_s + dot + u"invalid"_s, {{u"Line"_s, u"Column"_s, u"Likely cause"_s}, {u"Line "_s}}},
            // The card draws sections, not these highlights: "Parts" gives it the host, port and path.
            {u"URL"_s, {{u"Host"_s, u"Path"_s, u"Port"_s},
                         {u"Query params"_s, u"OAuth params"_s, u"Callback URL"_s, u"OAuth checks"_s, u"Parts"_s}}},
            {u"OpenAPI"_s, {{u"Title"_s, u"Version"_s, u"Endpoints"_s}, {u"Endpoints"_s}}},
            {u".env"_s, {{u"Variables"_s, u"Secrets"_s, u"Empty"_s, u"Duplicates"_s}, {u"Variables"_s}}},
            {u"Logs"_s, {{u"Errors"_s, u"Warnings"_s, u"Time span"_s}, {u"Entries"_s, u"Repeated"_s}}},
            {u"Cron"_s, {{u"Schedule"_s, u"Next run"_s}, {u"Fields"_s, u"Next runs"_s}}},
            {u"CSV"_s, {{}, {u"Table"_s}}},
            {u"Timestamp"_s, {{u"Relative"_s, u"Local"_s, u"UTC"_s}, {}}},
            {u"UUID"_s, {{u"Version"_s, u"Created"_s, u"At"_s}, {u"UUID"_s}}},
            {u"Base64"_s, {{u"Encoding"_s, u"Content"_s}, {u"Decoded"_s}}},
            {u"Text"_s, {{u"Characters"_s, u"Words"_s, u"Lines"_s}, {u"Detected"_s, u"Text"_s}}},
            {u"YAML"_s, {{u"Status"_s, u"Root"_s, u"Documents"_s}, {u"YAML"_s}}},
            {u"YAML"_s + dot + u"invalid"_s, {{u"Status"_s, u"Reason"_s}, {u"Error"_s, u"Input"_s}}},
        };
    }();
    return layout;
}

QString joinedLines(const QStringList &lines)
{
    return lines.join(u'\n');
}

} // namespace

QString PasteSection::resolvedCopyText() const
{
    // A set copy text wins even when it is empty; only an unset one lets the content decide.
    if (copyText)
        return *copyText;
    return std::visit(
        Overloaded{
            [](const Table &c) { return PasteValueTable::tabSeparatedText(c.table.columns, c.table.rows); },
            [](const Tree &c) {
                // Rows come out flat as "key: value", with no indentation to show their depth in
                // the tree.
                QStringList lines;
                for (const PasteValueTree::Row &row : c.tree.rows)
                    lines.append(row.key + QStringLiteral(": ") + row.value);
                return joinedLines(lines);
            },
            [](const Xml &c) { return c.text; },
            [](const Markdown &c) { return c.document.source; },
            [](const Color &c) { return c.color.hexText(); },
            [](const Rows &c) {
                QStringList lines;
                for (const PasteRow &row : c.rows)
                    lines.append(row.key + u'\t' + row.value);
                return joinedLines(lines);
            },
            [](const Json &c) { return c.text; },
            [](const Text &c) { return c.text; },
            [](const Lines &c) {
                // The pieces are joined with nothing between them, so line breaks appear only
                // where a line's own text has them.
                QString text;
                for (const PasteLine &line : c.lines)
                    text += line.text;
                return text;
            },
            [](const Logs &c) {
                QStringList lines;
                for (const LogFeature::LogSummaryRow &entry : c.entries) {
                    // Empty parts are left out so that no stray spaces appear: no time, level
                    // "ERROR" and message "disk full" give "ERROR disk full".
                    QStringList parts;
                    for (const QString &part : {entry.time, entry.level, entry.message}) {
                        if (!part.isEmpty())
                            parts.append(part);
                    }
                    lines.append(parts.join(u' '));
                }
                return joinedLines(lines);
            },
            [](const AnnotatedJson &c) { return c.text; },
            [](const Endpoints &c) {
                QStringList lines;
                for (const auto &endpoint : c.endpoints)
                    lines.append(endpoint.id());
                return joinedLines(lines);
            },
        },
        content);
}

namespace {

// Two copies that share one lazy value are equal without making it. Only unrelated ones have their
// values made and compared, which can be costly.
template <typename T>
bool sameLazy(const OpenAPIFeature::Lazy<T> &a, const OpenAPIFeature::Lazy<T> &b)
{
    return a.isSharedWith(b) || a.value() == b.value();
}

bool sameResponses(const QList<OpenAPIFeature::OpenAPISpec::Response> &a,
                   const QList<OpenAPIFeature::OpenAPISpec::Response> &b)
{
    // The form with both end iterators also compares the lengths, so a list that is merely the
    // start of the other is not equal. The lazy media comes last, after the cheap fields.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) {
        return x.status == y.status && x.description == y.description && x.contentType == y.contentType
               && sameLazy(x.media, y.media);
    });
}

} // namespace

// Fields are listed by hand because the lazy ones need sameLazy(). A field added to an endpoint
// has to be added here too, or a change in it goes unnoticed.
bool PasteSection::Endpoints::operator==(const Endpoints &other) const
{
    return server == other.server
           && std::equal(endpoints.begin(), endpoints.end(), other.endpoints.begin(), other.endpoints.end(),
                         [](const auto &x, const auto &y) {
                             return x.method == y.method && x.path == y.path && x.summary == y.summary
                                    && x.tags == y.tags && x.parameters == y.parameters
                                    && x.requestBody == y.requestBody && x.description == y.description
                                    && x.bodyRequired == y.bodyRequired && x.operationID == y.operationID
                                    && x.deprecated == y.deprecated && sameResponses(x.responses, y.responses)
                                    && sameLazy(x.body, y.body) && sameLazy(x.securityText, y.securityText);
                         });
}

PasteSection PasteSection::minimal() const
{
    PasteSection section = *this;
    // "Headers · 4" becomes "Headers". The cut comes before the "Next runs" test, so that a
    // qualified title is recognised there as well.
    const qsizetype separator = title.indexOf(kQualifierSeparator);
    if (separator >= 0)
        section.title = title.left(separator);
    if (section.title == u"Next runs") {
        // Only the rows are shortened. A copy text set on the section stays whole, while one
        // derived from the content shrinks to the five rows.
        if (auto *rows = std::get_if<Rows>(&section.content); rows && rows->rows.size() > 5)
            rows->rows.resize(5);
    }
    return section;
}

std::optional<PasteHighlight> PasteReport::highlight(const QString &name) const
{
    // The label has to match exactly, and the first of several equal ones wins. The result is a
    // copy, so changing it leaves the report as it was.
    for (const PasteHighlight &candidate : highlights) {
        if (candidate.label == name)
            return candidate;
    }
    return std::nullopt;
}

// Turns a bare number into a phrase: "3" with the noun "error" gives "3 errors", and "1" gives "1
// error". Zero, a negative number or text that is not a number gives none, which lets callers fall
// through to their next choice. The plural is a plain "s", so the noun has to suit that.
std::optional<PasteHighlight> PasteReport::countHighlight(const QString &name, const QString &noun) const
{
    const auto found = highlight(name);
    if (!found)
        return std::nullopt;
    const auto number = InspectionText::parseDecimalInteger(found->value);
    if (!number || *number <= 0)
        return std::nullopt;
    QString value = QString::number(*number) + u' ' + noun;
    if (*number != 1)
        value += u's';
    return PasteHighlight{name, value, found->tone};
}

// Each branch tests the whole label, so "JSON · 3 keys" matches none of them and ends at the
// general rule at the bottom. Most branches return in every case, which keeps a known label from
// ever reaching that rule.
std::optional<PasteHighlight> PasteReport::headlineHighlight() const
{
    const QString dot = kQualifierSeparator;
    if (label == QStringLiteral("JSON") + dot + u"invalid"_s) {
        const auto line = highlight(QStringLiteral("Line"));
        const auto column = highlight(QStringLiteral("Column"));
        if (!line || !column)
            return highlight(QStringLiteral("Status"));
        const auto cause = highlight(QStringLiteral("Likely cause"));
        const QString lead = cause ? cause->value + dot : QStringLiteral("Invalid") + dot;
        return PasteHighlight{QStringLiteral("Status"),
                              lead + QStringLiteral("line ") + line->value + QStringLiteral(", col ") + column->value,
                              PasteTone::bad};
    }
    if (label == u"JSON") {
        // A correction tells more than the status, so it comes first when there is one.
        if (auto correction = highlight(QStringLiteral("Correction")))
            return correction;
        return highlight(QStringLiteral("Status"));
    }
    if (label == u"XML" || label == QStringLiteral("XML") + dot + u"invalid"_s || label == u"YAML"
        || label == QStringLiteral("YAML") + dot + u"invalid"_s || label == u"SQL")
        return highlight(QStringLiteral("Status"));
    if (label == u"JWT") {
        // An unsigned, early or unreadable token leads with the JWT tool's verdict, never
        // with a green expiry.
        if (auto status = highlight(QStringLiteral("Status")); status && status->tone != PasteTone::ok
            && status->value != u"Expired")
            return status;
        // A status of "Expired" is let through to here on purpose, because this highlight also
        // says when the token expired.
        if (auto expired = highlight(QStringLiteral("Expired")))
            return PasteHighlight{QStringLiteral("Expired"), QStringLiteral("expired ") + expired->value, PasteTone::bad};
        if (auto expires = highlight(QStringLiteral("Expires"))) {
            // "never" is turned round to read "never expires" instead of "expires never".
            const QString value = expires->value == u"never" ? QStringLiteral("never expires")
                                                             : QStringLiteral("expires ") + expires->value;
            return PasteHighlight{QStringLiteral("Expires"), value, expires->tone};
        }
        return std::nullopt;
    }
    if (label == u"curl") {
        if (auto token = highlight(QStringLiteral("Token")))
            return PasteHighlight{QStringLiteral("Token"), QStringLiteral("token ") + token->value, token->tone};
        return highlight(QStringLiteral("Method"));
    }
    if (label == u"URL") {
        // Only a plain http address earns a headline; any other protocol, or none, gives nothing.
        const auto protocol = highlight(QStringLiteral("Protocol"));
        if (protocol && protocol->value == u"http")
            return PasteHighlight{QStringLiteral("Protocol"), QStringLiteral("insecure http"), PasteTone::warn};
        return std::nullopt;
    }
    if (label == u"OpenAPI") {
        if (auto endpoints = highlight(QStringLiteral("Endpoints")))
            return PasteHighlight{QStringLiteral("Endpoints"), endpoints->value + QStringLiteral(" endpoints"),
                                  PasteTone::info};
        return std::nullopt;
    }
    if (label == u".env") {
        const auto duplicates = highlight(QStringLiteral("Duplicates"));
        // The value is compared and appended as text, so anything but "0" counts as a finding and
        // hides the count of secrets.
        if (duplicates && duplicates->value != u"0")
            return PasteHighlight{QStringLiteral("Duplicates"), QStringLiteral("duplicate ") + duplicates->value,
                                  PasteTone::bad};
        return countHighlight(QStringLiteral("Secrets"), QStringLiteral("secret"));
    }
    if (label == u"Logs") {
        // Errors outrank warnings. When neither has a positive count the headline is made up on
        // the spot, so a log report always has one.
        if (auto errors = countHighlight(QStringLiteral("Errors"), QStringLiteral("error")))
            return errors;
        if (auto warnings = countHighlight(QStringLiteral("Warnings"), QStringLiteral("warning")))
            return warnings;
        return PasteHighlight{QStringLiteral("Errors"), QStringLiteral("no errors"), PasteTone::ok};
    }
    if (label == u"Cron") {
        if (auto next = highlight(QStringLiteral("Next run")))
            return PasteHighlight{QStringLiteral("Next run"), QStringLiteral("next ") + next->value, next->tone};
        return std::nullopt;
    }
    if (label == u"Timestamp")
        return highlight(QStringLiteral("Relative"));
    if (label == u"UUID")
        return highlight(QStringLiteral("Version"));
    if (label == u"Base64")
        return highlight(QStringLiteral("Content"));
    if (label == u"Text") {
        // The count keeps the highlight's own tone, so it is set to dim here to stay in the
        // background.
        auto words = countHighlight(QStringLiteral("Words"), QStringLiteral("word"));
        if (words)
            words->tone = PasteTone::dim;
        return words;
    }
    // Labels without a rule above get a headline only when the report as a whole is bad.
    if (tone == PasteTone::bad)
        return highlight(QStringLiteral("Status"));
    return std::nullopt;
}

// Filters highlights and sections through the table row for the label and copies the rest of the
// report as it is. What remains keeps the report's order, not the table's.
PasteReport PasteReport::minimal() const
{
    const auto &layout = minimalLayout();
    const auto found = layout.constFind(label);
    if (found == layout.cend())
        return *this;
    // Asked of the full report, before its highlights are cleared. When a token is shown, the
    // "Auth" highlight is left out beside it.
    const bool hasToken = highlight(QStringLiteral("Token")).has_value();
    PasteReport report = *this;
    report.highlights.clear();
    for (const PasteHighlight &candidate : highlights) {
        if (!found->highlights.contains(candidate.label))
            continue;
        if (hasToken && candidate.label == u"Auth")
            continue;
        report.highlights.append(candidate);
    }
    report.sections.clear();
    for (const PasteSection &section : sections) {
        // Tested on the full title, before section.minimal() cuts the qualifier. A prefix also
        // takes longer titles: "Detected" keeps every section whose title begins with that word.
        const bool kept = std::any_of(found->sectionPrefixes.cbegin(), found->sectionPrefixes.cend(),
                                      [&](const QString &prefix) { return section.title.startsWith(prefix); });
        if (kept)
            report.sections.append(section.minimal());
    }
    return report;
}

// Sets the key and value alone; the row's other fields keep their defaults.
PasteRow plainRow(const QString &key, const QString &value)
{
    PasteRow row;
    row.key = key;
    row.value = value;
    return row;
}

// Takes the list by value and moves it, so a caller that passes a temporary pays for no copy. No
// copy text is set here, which leaves resolvedCopyText() to write the rows as key, tab and value.
PasteSection rowsSection(const QString &title, QList<PasteRow> rows)
{
    PasteSection section;
    section.title = title;
    section.content = PasteSection::Rows{std::move(rows)};
    return section;
}

} // namespace WorkspaceFeature
