#pragma once

#include "Engines/Text/QelSourceError.h"
#include "Engines/Query/QelTryExample.h"
#include "Engines/XML/QelXMLDocument.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// The XPath tester's core: one XML text and one XPath 1.0 expression in, what the expression
// selects out (matched nodes with their path, snippet and line, or one value with how it came
// about, or examples, or a located error). Pure; any thread.
namespace QelXPathTool {

struct Input
{
    QString text;
    QString query;

    friend bool operator==(const Input &, const Input &) = default;
};

struct Match
{
    int id = 0;                // position in the result, from 0
    QString path;              // such as /catalog/book[2]/@id
    QString snippet;           // short text of the node
    std::optional<int> line;   // line of the start tag of the node's element, from 1

    friend bool operator==(const Match &, const Match &) = default;
};

struct Scalar
{
    QString kind;   // "boolean", "number" or "string"
    QString value;
    QString detail; // how the answer came about; empty when there is nothing to say
    std::optional<int> nodesRead; // nodes the outer function's argument selects

    friend bool operator==(const Scalar &, const Scalar &) = default;
};

struct Result
{
    std::optional<QelSourceError> xmlError; // when set, nothing else is
    bool xmlRefused = false;                // the error is a refusal (QelXMLDocument::LoadError::refusal)
    std::optional<QString> queryError;
    std::optional<int> queryColumn;
    QList<Match> matches;                   // at most maximumMatches
    qsizetype matchCount = 0;               // every node the expression selects
    // The root element's default namespace when nothing matched: names without a prefix
    // never match elements in it.
    std::optional<QString> defaultNamespace;
    std::optional<Scalar> scalar;
    QList<QelTryExample> examples;          // only for an empty expression
    // The examples offered under a single value: the document's examples without the current
    // expression. Worked out with the evaluation, so drawing the value never reloads the text.
    QList<QelTryExample> scalarExamples;

    friend bool operator==(const Result &, const Result &) = default;
};

constexpr int maximumMatches = 2000;

Result evaluate(const Input &input);

// An XML load failure as the screen shows it: the refusal on line 1 without a column, the
// parser's message with its position otherwise.
QelSourceError sourceError(const QelXMLDocument::LoadError &error);

// The 27 functions of XPath 1.0 and the four node tests written like calls.
const QSet<QString> &xpathFunctions();
// The names of the functions called, in order, repeats kept; quoted text is never read.
QStringList functionNames(QStringView expression);
// Why an expression that failed to evaluate failed, as far as counting characters tells.
QString syntaxMessage(QStringView expression);
// Up to four queries to try on the document, from its most frequent repeated element.
QList<QelTryExample> examples(const QelXMLDocument &document);
// Spaces and tabs off both ends; line breaks stay (the screen's trimming, and the examples').
QString trimmedBlanks(const QString &text);
// Whether the whole text reads as one C-locale floating-point number, as strtod reads it.
std::optional<double> numberValue(const QString &text);

// The snippet of a node: a text trimmed, an attribute as name="value" with the value as
// stored, anything else as pretty XML cut to 12 lines and a line "…".
QString snippet(QelXMLNode node);

// Paths and lines of matched nodes, worked out once per evaluation from indexes of the
// document and its text, so that thousands of matches cost one pass and not one per match.
class LineIndex
{
public:
    LineIndex(const QelXMLDocument &document, QStringView text);

    // Gets the indexes ready for these nodes; line() of any other node gives none.
    void prepare(const QList<QelXMLNode> &nodes);
    std::optional<int> line(QelXMLNode node) const;
    // The absolute location path of any node.
    QString nodePath(QelXMLNode node);

private:
    struct Siblings
    {
        // Among the same-named element children, from 1; kept only for the elements on the
        // prepared nodes' paths, so a parent of many children costs a walk and no more.
        QHash<const void *, int> position;
        QHash<QelXMLNode::NameKey, int> count;
    };
    const Siblings &siblingsOf(QelXMLNode parent);
    int positionOf(QelXMLNode element, const Siblings &siblings) const;

    const QelXMLDocument &m_document;
    QStringView m_text;
    QHash<const void *, int> m_lines;
    QHash<const void *, Siblings> m_siblings;
    QSet<const void *> m_onPaths; // the prepared nodes' elements and their ancestors
};

} // namespace QelXPathTool

} // namespace DesktopWorkspace
