#pragma once

#include "Engines/Env/ShellValue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

// The environment variables tool's engine: shell exports, .env lines or a JSON object read
// into variables with a kind each, exported in five formats, and a PATH-like value broken
// into folders. Pure and stateless; safe on any thread.
namespace DesktopWorkspace::QelEnvCompute {

namespace ShellValue = StructuredData::ShellValue;

enum class Kind { url, secret, number, boolean, list, text, empty };
// "URL", "SECRET", "NUMBER", "BOOL", "LIST", "TEXT", "EMPTY".
QString rawValue(Kind kind);
std::optional<Kind> kindFromRawValue(QStringView raw);

struct Variable
{
    int id = 0; // position in parse order
    QString key;
    QString value; // after quotes and comments, earlier variables' references expanded
    int line = 1;  // 1-based; 1 for every member of a JSON object
    Kind kind = Kind::text;
    bool duplicate = false; // another variable has the same key
    // The value as literal text and the references left for a shell to expand ($PATH),
    // also of a value a shell would not read as one word (the text a .env reader takes).
    ShellValue::Pieces pieces;
    QString written; // the value as the text writes it, its quotes and a comment after them kept

    friend bool operator==(const Variable &, const Variable &) = default;
};

struct Folder
{
    int id = 0;
    QString path;   // as written, may be empty
    QString status; // "OK", "DUPLICATE" or "EMPTY"

    friend bool operator==(const Folder &, const Folder &) = default;
};

struct InvalidLine
{
    int line = 0;
    QString text; // trimmed

    friend bool operator==(const InvalidLine &, const InvalidLine &) = default;
};

struct Parsed
{
    QList<Variable> variables;
    QList<InvalidLine> invalid;
    QList<int> unclosedQuotes; // lines whose value opens a quote that nothing after closes
    QString sourceKind; // "JSON", "Shell" or ".env"
    std::optional<QString> jsonError;
    // The line whose references would take what expansion makes past its limit: nothing
    // from it on is read.
    std::optional<int> expansionStopped;
};

struct Result
{
    QList<Variable> variables;
    QList<InvalidLine> invalid;
    QString sourceKind;
    std::optional<QString> jsonError;
    std::optional<int> expansionStopped; // then no variables, and the status says why
    QString output;                // export mode only
    QList<Folder> folders;         // folder mode only
    std::optional<int> listLine;   // folder mode only: the listed variable's line
    QString status;
    QStringList facts;
    bool warning = false;
    QString copyText;

    friend bool operator==(const Result &, const Result &) = default;
};

// The export formats in menu order: code and name. Code 0 is the table.
const QList<std::pair<int, QString>> &exportFormats();
QString formatName(int format);

Result compute(QStringView input, int format, bool mask, const std::optional<QString> &list);
Parsed parse(QStringView input);
// The one reader of .env and shell lines, for this tool and the paste analysis alike:
// NAME=value with bash's names, "export", "set" and "declare -x" before it, "#" comments,
// quotes and escapes as bash reads them (and \n between double quotes as a line feed, as
// .env readers take it), a quote that runs on over lines, and earlier names expanded. A
// line that is no assignment is invalid; a quote that never closes keeps its line as
// written.
Parsed readLines(QStringView input);
// The names the value refers to that the text has not set above it, in order, each once:
// bash takes them from its environment, and they are empty where it sets none.
QStringList unsetNames(const Variable &variable);
Kind classify(QStringView key, QStringView value);
bool isPathList(QStringView value);
QList<Variable> markDuplicates(QList<Variable> variables);
QStringList folderPaths(QStringView value);
// The variables in an export format, meaning in its target what the shell export means to
// bash: Compose's literal "$" doubled, Kubernetes' $(NAME) for a variable above. What the
// target cannot carry (a reference Kubernetes or JSON does not expand) is said in
// exportNotes(), and at the top of a YAML export as comments.
QString exportText(const QList<Variable> &variables, int format, bool mask);
QStringList exportNotes(const QList<Variable> &variables, int format, bool mask);
// The shown form of a secret: bullets, with a little of each end of a long value.
QString mask(QStringView value);
// The value with a trailing " # comment" removed; linear in the value's length.
QStringView withoutComment(QStringView value);

} // namespace DesktopWorkspace::QelEnvCompute
