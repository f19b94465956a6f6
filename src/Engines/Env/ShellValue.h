#pragma once

#include "CoreTypes/InputLimits.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The right-hand side of NAME=value as bash reads it, and the way back: a value split into
// literal text and the variable references a shell would expand, so that a value shown
// and a value exported mean the same to bash. Pure; any thread.
namespace StructuredData::ShellValue {

struct Piece
{
    QString text;           // literal text, or the reference as written ("$PATH", "${APP_HOME}")
    bool reference = false;
    friend bool operator==(const Piece &, const Piece &) = default;
};
using Pieces = QList<Piece>;

// One shell word with its quotes removed: backslash escapes outside quotes, '...' literal,
// "..." with \$ \` \" \\ and a backslash before a line break, and (with `lineFeedEscape`,
// as .env readers do) \n as a line feed. $NAME and ${...} outside single quotes are
// references, and so is a "~" that starts the value or follows a ":" outside quotes
// (the home folder, written back as ${HOME}). After the word only white space or a "#" comment may follow. None when bash
// would not read the text as one word: an unclosed quote, a second word, a substitution.
std::optional<Pieces> read(QStringView raw, bool lineFeedEscape);

// The references in a text that a shell would expand as it stands (unquoted or between
// double quotes, escapes already removed but for "\$", which stays a literal "$").
Pieces references(QStringView text);

// The name a reference stands for; none for ${...} with an operator (${A:-x}, ${#A}).
std::optional<QString> referenceName(QStringView reference);

// The variables a shell has set by some line of a file, as it expands the next line's
// references. A file whose every line names the one before twice doubles what expansion
// makes with each line, so a scope makes at most `limit` characters, its lines together.
class Scope
{
public:
    static constexpr qsizetype limit = CoreTypes::ExpansionLimits::expandedCharacters;

    // References to names set so far replaced by their pieces, as bash does for variables
    // set earlier in the same file; any other reference stays as written. None, and nothing
    // made, when the characters put in would take the scope past the limit.
    std::optional<Pieces> expanded(const Pieces &pieces);
    void set(const QString &name, Pieces pieces) { m_set.insert(name, std::move(pieces)); }
    bool isSet(const QString &name) const { return m_set.contains(name); }
    // The names set so far and their pieces.
    const QHash<QString, Pieces> &variables() const { return m_set; }

private:
    QHash<QString, Pieces> m_set;
    qsizetype m_made = 0; // characters the references have put in so far
};

// The text the pieces show: literals and references as written, one after the other.
QString text(const Pieces &pieces);

bool hasReference(const Pieces &pieces);

// The reference as a shell word writes it before `next`: $NAME in braces where a name
// character follows, which would otherwise lengthen the name ($HOME then "x": ${HOME}x).
QString referenceBefore(const Piece &reference, QChar next);

// A shell word that gives the pieces back: between apostrophes when there is no reference
// (an apostrophe written as '\''), else between double quotes with ", \, ` and every literal
// $ escaped, so that only the references expand.
QString quoted(const Pieces &pieces);

} // namespace StructuredData::ShellValue
