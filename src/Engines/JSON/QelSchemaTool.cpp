/*
 * Runs a schema check from two texts to one result. The data is parsed first, then the schema,
 * which is rewritten to the newest keywords when an older draft is chosen and handed to the
 * validator. Each early return leaves one reason in the result. Findings become rows, and their
 * paths are turned into lines by scanning the data text again.
 */
#include "Engines/JSON/QelSchemaTool.h"

#include "Engines/JSON/QelPathLines.h"
#include "Engines/JSON/QelSchemaValidator.h"

namespace DesktopWorkspace {

namespace {

QelSourceError sourceError(const QString &description)
{
    if (auto located = QelSourceError::fromReaderMessage(description))
        return *located;
    return QelSourceError{1, std::nullopt, description};
}

// Climbs to the nearest ancestor that has a line, so a finding on a value nested deeper than the
// scan records still leads somewhere close. The path shrinks on each round, and the climb ends
// below two characters.
std::optional<int> lineOf(const QelPathLines &lines, QString path)
{
    for (;;) {
        if (const auto line = lines.line(path))
            return line;
        if (path.size() < 2)
            return std::nullopt;
        path = QelSchemaTool::parentPath(path);
    }
}

} // namespace

const QStringList &QelSchemaTool::draftLabels()
{
    static const QStringList labels{u"2020-12"_qs, u"2019-09"_qs, u"Draft 7"_qs, u"Draft 6"_qs, u"Draft 4"_qs};
    return labels;
}

QString QelSchemaTool::draftTitle(int draft)
{
    const QString &label = draftLabels().at(QelSchemaValidator::clampDraft(draft));
    return label.startsWith(u"Draft") ? label : QStringLiteral("Draft ") + label;
}

int QelSchemaTool::requiredKeyCount(const QelJSON &value)
{
    int count = 0;
    if (value.isObject()) {
        for (const QelJSON::Member &m : value.members()) {
            // A "required" that is no array adds nothing and is not searched further. Two names at
            // the top and one in a nested object give 3.
            if (m.key == QStringView(u"required"))
                count += m.value.isArray() ? int(m.value.size()) : 0;
            else
                count += requiredKeyCount(m.value);
        }
    } else if (value.isArray()) {
        for (const QelJSON &item : value.items())
            count += requiredKeyCount(item);
    }
    return count;
}

QString QelSchemaTool::parentPath(const QString &path)
{
    // Paths are ASCII punctuation around names; walking UTF-16 units finds the same
    // separators as walking characters, since none of them is part of a surrogate pair.
    const qsizetype n = path.size();
    if (n < 2)
        return {};
    // Brackets and dots inside a quoted key are not separators, so quotes are tracked while
    // walking back: $.a["x.y"] gives $.a.
    if (path.back() == u']') {
        bool quoted = false;
        for (qsizetype i = n - 2; i >= 1; --i) {
            const QChar c = path.at(i);
            if (c == u'"' && path.at(i - 1) != u'\\')
                quoted = !quoted;
            else if (c == u'[' && !quoted)
                return path.left(i);
        }
        return {};
    }
    for (qsizetype i = n - 1; i >= 1; --i) {
        if (path.at(i) == u'.')
            return path.left(i);
        if (path.at(i) == u']')
            return path.left(i + 1);
    }
    return {};
}

QelSchemaTool::Result QelSchemaTool::run(const Input &input)
{
    Result result;
    const auto data = QelJSON::parse(input.data);
    if (!data) {
        result.dataError = sourceError(data.error().message);
        return result;
    }
    if (input.schema.trimmed().isEmpty()) {
        result.missingSchema = true;
        return result;
    }
    auto schema = QelJSON::parse(input.schema);
    if (!schema) {
        result.schemaError = sourceError(schema.error().message);
        return result;
    }
    const int draft = QelSchemaValidator::clampDraft(input.draft);
    // Draft 0 is the form the validator reads, so it needs no rewriting.
    if (draft != 0)
        *schema = QelSchemaValidator::normalize(*schema, draft);
    QelSchemaValidator::Report report;
    try {
        report = QelSchemaValidator::validate(*data, *schema, {draft, input.formats});
    } catch (const QelSchemaValidator::Error &error) {
        result.failure = error.message;
        return result;
    }
    // When the list is cut to one row, stoppedAtLimit stays false: the caller asked for the cut.
    if (input.stopAtFirst && report.findings.size() > 1)
        report.findings.resize(1);
    else
        result.stoppedAtLimit = report.stoppedAtFindingLimit;
    result.warnings = report.sortedWarnings();
    if (report.findings.isEmpty())
        return result;
    // The text is scanned for lines after a finding exists; valid data returns before this cost.
    const QelPathLines lines = scanJSONPathLines(input.data);
    for (qsizetype i = 0; i < report.findings.size(); ++i) {
        const auto &finding = report.findings.at(i);
        result.rows.append({int(i), finding.path, finding.message, lineOf(lines, finding.path)});
    }
    return result;
}

} // namespace DesktopWorkspace
