#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <optional>

namespace DesktopWorkspace {

// The YAML reader (block style by indentation, block scalars, quoted and flow values
// on one line) and the block-style YAML writer.
class QelYAML
{
public:
    struct Failure
    {
        QString message;
        // The text reads as meant, but nests or copies past the reader's limits: no repair
        // of its syntax applies.
        bool refusal = false;

        friend bool operator==(const Failure &, const Failure &) = default;
    };

    // --- Reading -------------------------------------------------------------------

    // The value of the text, or no value when it holds only blank and comment lines. The
    // text may open with "---" and end with "..."; a second document is refused.
    static std::expected<std::optional<QelJSON>, Failure> parse(QStringView text);
    // The values of the documents of a stream in order: a "---" line at the margin starts
    // one, a "..." line ends one. A document that "---" opens and that holds no content
    // line is null; where no marker opens one, blank and comment lines make none.
    struct Document
    {
        QelJSON value;
        bool comments = false;   // it held comments, which no value keeps
        bool references = false; // anchors, aliases or merge keys: the value holds copies
        // The first number whose spelling JSON cannot keep ("0755 as 755", "0x1F as 31"): a
        // text written from the value in another format than YAML spells it otherwise (the
        // YAML writer writes it as it stood). Empty when every number can be.
        QString respelledNumber;

        // What a text written from the value loses, as the status line says it, the value
        // being written as YAML or in another format.
        enum class Output { yaml, other };
        QStringList notes(Output output = Output::other) const;
    };
    // `blockNesting`: the most blocks nested in one another, the outermost included. A
    // mapping's keys come in JavaScript's order (array-index keys first, as the JSON reader
    // gives them) or as written.
    static constexpr int defaultBlockNesting = 64;
    enum class KeyOrder { javaScript, asWritten };
    static std::expected<QList<Document>, Failure> documents(QStringView text, int blockNesting = defaultBlockNesting,
                                                             KeyOrder order = KeyOrder::javaScript);
    // parse() with what its value cannot keep; a text of blank and comment lines is a null
    // document.
    static std::expected<Document, Failure> parseDocument(QStringView text);
    // One value written on one line: plain, quoted or a flow collection.
    static std::expected<QelJSON, Failure> inlineValue(QStringView text);

    // --- Writing -------------------------------------------------------------------

    // The block-style lines of `value` indented by `level` spaces and `step` more for each
    // level below, without line feeds. A multi-line string is a literal block where that
    // reads back exactly; when the last line ends one that keeps its final line break, an
    // empty line follows, so the joined text ends with the break.
    static QStringList lines(const QelJSON &value, int level = 0, int step = 2);
    // The whole document: lines(value, 0) joined with line feeds.
    static QString render(const QelJSON &value);
    // The value on one line: its JSON text, but for the scalars read with their plain text
    // (QelJSON::plainText), which stand as they were written.
    static QString flow(const QelJSON &value);
    // One scalar or empty container; a scalar read with its plain text is that text.
    static QString scalar(const QelJSON &value);
    // The string plain when no YAML reader could take it for something else, else quoted.
    static QString string(QStringView text);
    // A number as YAML 1.1 and 1.2 readers both read it: the JSON token, with a point
    // and an exponent sign added where 1.1 would take the token for text (1e5 is 1.0e+5);
    // a number read with its plain text is that text.
    static QString number(const QelJSON &value);

    QelYAML() = delete;
};

} // namespace DesktopWorkspace
