#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// An XPath expression rewritten so that it can be evaluated over the root element's children
// one run at a time, the runs' answers joined in order giving the whole evaluation's answer.
//
// Only one shape qualifies: "//name" with predicates that can only be true or false and never
// ask for a position (no number, no position() or last()), followed by child and attribute
// steps with any predicates. Every node the first step selects is then chosen on its own
// merits, and every node the expression gives lies in the subtree of the root's child that
// holds the node it came from, so runs of the root's children give disjoint answers in
// document order. Any other expression (unions, functions around the path, other axes,
// variables, a first step that could be the root or the document) is evaluated whole.
struct QelXMLXPathSplit
{
    // The first step's name as written ("p:item") and its local part ("item").
    QString name;
    QString local;
    // Over a run of the root's children that hold no element of that local name, bound to
    // the variable "chunk": "$chunk[self::name]<predicates><rest>".
    QString overRun;
    // From one root child that holds such an element, as the context node:
    // "descendant-or-self::name<predicates><rest>".
    QString fromChild;

    // None when the expression does not have the shape above.
    static std::optional<QelXMLXPathSplit> of(QStringView expression);
    // Whether a predicate of the first step is true or false by its form alone and never
    // reads the context position or size.
    static bool isPlainCondition(QStringView predicate);
};

} // namespace DesktopWorkspace
