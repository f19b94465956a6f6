#pragma once

#include "Engines/Log/LogSummaryRow.h"
#include "Engines/OpenAPI/OpenAPISpec.h"
#include "Engines/Color/CSSColorValue.h"
#include "Engines/Log/LogFilter.h"
#include "Engines/Markdown/MarkdownDocument.h"
#include "Engines/Paste/PasteTone.h"
#include "Engines/Paste/PasteValueTable.h"
#include "Engines/Paste/PasteValueTree.h"
#include "Engines/Paste/TextDetection.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace WorkspaceFeature {

// One toned line; builders end every text with a line feed.
struct PasteLine
{
    QString text;
    PasteTone tone = PasteTone::fg;

    bool operator==(const PasteLine &) const = default;
};

// One chip of the report header.
struct PasteHighlight
{
    QString label; // such as "Status" or "Line"; readers find highlights by it
    QString value;
    PasteTone tone = PasteTone::fg;

    bool operator==(const PasteHighlight &) const = default;
};

// One key/value row of a rows section.
struct PasteRow
{
    QString key;
    QString value;
    QString sub; // secondary text, empty for none
    PasteTone tone = PasteTone::fg;
    PasteTone keyTone = PasteTone::dim;
    bool keyBold = false;
    std::optional<QString> action; // text the card can open from this row

    bool operator==(const PasteRow &) const = default;
};

// A note beside one line of an annotated JSON text.
struct PasteAnnotation
{
    int line = 0;
    QString note;
    QString action;

    bool operator==(const PasteAnnotation &) const = default;
};

// One titled block of a report. The title is its identity within the report.
struct PasteSection
{
    struct Table
    {
        PasteValueTable table;
        bool operator==(const Table &) const = default;
    };
    struct Tree
    {
        PasteValueTree tree;
        bool operator==(const Tree &) const = default;
    };
    struct Xml
    {
        QString text;
        bool operator==(const Xml &) const = default;
    };
    struct Markdown
    {
        MarkdownDocument document;
        bool operator==(const Markdown &) const = default;
    };
    struct Color
    {
        CSSColorValue color;
        bool operator==(const Color &) const = default;
    };
    struct Rows
    {
        QList<PasteRow> rows;
        bool operator==(const Rows &) const = default;
    };
    struct Json
    {
        QString text;
        bool operator==(const Json &) const = default;
    };
    struct Text
    {
        QString text;
        bool wraps = false;
        bool operator==(const Text &) const = default;
    };
    struct Lines
    {
        QList<PasteLine> lines;
        bool wraps = false;
        // Each line starts with its number in the text it quotes, so the view numbers none.
        bool numbered = false;
        bool operator==(const Lines &) const = default;
    };
    struct Logs
    {
        QList<LogFeature::LogSummaryRow> entries;
        // The entries' classes, when whoever made the list classified them as it went;
        // they follow from the entries, so they take no part in comparing.
        std::optional<LogClassification> classes;
        bool operator==(const Logs &other) const { return entries == other.entries; }
    };
    struct AnnotatedJson
    {
        QString text;
        QList<PasteAnnotation> annotations;
        bool operator==(const AnnotatedJson &) const = default;
    };
    struct Endpoints
    {
        QList<OpenAPIFeature::OpenAPISpec::Endpoint> endpoints;
        std::optional<QString> server;
        // Lazy texts compare by what they hold, so equal documents give equal sections.
        bool operator==(const Endpoints &other) const;
    };
    using Content = std::variant<Table, Tree, Xml, Markdown, Color, Rows, Json, Text, Lines, Logs,
                                 AnnotatedJson, Endpoints>;

    QString title;
    Content content;
    std::optional<QString> copyText; // when present, exactly what the section copies
    bool initiallyCollapsed = false;
    std::optional<QString> rawJSONBody; // the JSON as written, shown on request

    // The text the section copies: copyText, or text derived from the content.
    QString resolvedCopyText() const;
    // The section as the minimal card shows it.
    PasteSection minimal() const;

    bool operator==(const PasteSection &) const = default;
};

// The result of inspecting one text.
struct PasteReport
{
    // The kind's title, then qualifiers each after " · " ("JSON · invalid").
    QString label;
    PasteTone tone = PasteTone::fg;
    // An invalid report of a text that may be as its writer meant it, which the reader refuses
    // (nested or expanding past its limits, declaring entities): no fix is offered for it.
    bool refusal = false;
    QString summary;
    QList<PasteHighlight> highlights;
    QList<PasteSection> sections;
    std::optional<QString> formattedJSON;
    std::optional<QString> conversion;
    // What the text detection made of the text, when the analysis chose the kind itself:
    // handing the text over to the main window opens that kind's tool. None for a kind
    // the user chose.
    std::optional<TextDetection::Verdict> detected;

    std::optional<PasteHighlight> highlight(const QString &label) const;
    // The named highlight re-worded as a positive count ("3 secrets").
    std::optional<PasteHighlight> countHighlight(const QString &label, const QString &noun) const;
    // The one highlight the card header shows.
    std::optional<PasteHighlight> headlineHighlight() const;
    // The report trimmed to what the minimal card shows.
    PasteReport minimal() const;

    bool operator==(const PasteReport &) const = default;
};

inline size_t qHash(const PasteLine &line, size_t seed = 0) noexcept
{
    return qHashMulti(seed, line.text, line.tone);
}

inline size_t qHash(const PasteHighlight &highlight, size_t seed = 0) noexcept
{
    return qHashMulti(seed, highlight.label, highlight.value, highlight.tone);
}

inline size_t qHash(const PasteRow &row, size_t seed = 0) noexcept
{
    return qHashMulti(seed, row.key, row.value, row.sub, row.tone, row.keyTone, row.keyBold,
                      row.action.value_or(QString()), row.action.has_value());
}

inline size_t qHash(const PasteAnnotation &annotation, size_t seed = 0) noexcept
{
    return qHashMulti(seed, annotation.line, annotation.note, annotation.action);
}

// A section of rows; the inspectors' common case.
PasteSection rowsSection(const QString &title, QList<PasteRow> rows);
// A row as the inspectors build them: value in fg, key in dim, not bold, no action.
PasteRow plainRow(const QString &key, const QString &value);

} // namespace WorkspaceFeature
