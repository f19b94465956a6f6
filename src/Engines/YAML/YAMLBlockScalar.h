#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <functional>
#include <optional>

namespace StructuredData::YAMLBlockScalar {

// A multi-line string as a literal block scalar ("|", "|-" or "|+" by its final line
// breaks, with an indentation indicator when its first line starts with a blank).
struct Literal
{
    QString header;    // what follows "key: " or "- "
    QStringList lines; // the content, without indentation; the empty ones stay empty
    // The last line's break is part of the string ("|" and "|+"): the text must go on with
    // a line feed after the last line, or a reader drops it.
    bool keepsFinalBreak = false;
};

// The literal that YAML 1.1 and 1.2 readers read back as exactly `text`, its lines
// indented `indentation` spaces deeper than the key or dash before it (1 to 9); none when
// `text` has no line break or a block cannot hold it exactly: a blank at the end of a
// line, a character that must be escaped (control characters, carriage returns, the
// other Unicode line breaks, a byte order mark) or no line with content at all.
std::optional<Literal> literal(QStringView text, int indentation);

// --- Reading: every YAML reader reads its block scalars so ---------------------------

struct Scalar
{
    QString text;
    qsizetype lines = 0; // of those given, how many belong to the scalar
};
struct ReadFailure
{
    QString message; // a sentence without its place, starting in lower case
    qsizetype line = 0; // of those given, the one at fault
};
// The block scalar that `header` ("|", ">-", "|2+", comment removed) opens, from the lines
// after it that `nextLine` gives one by one, without their line breaks (none once the
// document ends), under a key or dash indented `parentIndent` spaces. The scalar ends
// before the first line less indented than its content that holds more than spaces; a
// line of spaces only is empty, or content where it is more indented. Chomping and
// folding are YAML 1.2's.
std::expected<Scalar, ReadFailure> read(QStringView header, qsizetype parentIndent,
                                        const std::function<std::optional<QStringView>()> &nextLine);

} // namespace StructuredData::YAMLBlockScalar
