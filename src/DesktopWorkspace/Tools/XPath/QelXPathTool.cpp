/*
 * Runs one XPath expression against one XML text and turns the outcome into plain data: an error,
 * a list of matches, a single value or example queries. evaluate() drives this in a fixed order:
 * load the text, deal with an empty query, look over the called names, evaluate, then branch on
 * the value's type. Node sets go through a LineIndex, which has to be prepared with the kept nodes
 * before it is asked for lines. Single values go through scalarOf(), which may evaluate the outer
 * call's argument as well. examples() walks the document to suggest queries, sometimes on a second
 * thread that shares the document.
 */
#include "DesktopWorkspace/Tools/XPath/QelXPathTool.h"

#include "Engines/Text/QelCLocaleNumber.h"

#include "Engines/JSON/QelJSON.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QThreadPool>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <future>
#include <limits>
#include <vector>
#include <locale.h>

namespace DesktopWorkspace::QelXPathTool {

namespace {

// Climbs from an attribute, text or comment to the nearest enclosing element and returns an
// element unchanged. The result is a null node when no ancestor is an element, as for a comment
// beside the root, so callers have to test it.
QelXMLNode elementOf(QelXMLNode node)
{
    while (node && node.kind() != QelXMLNode::Kind::element)
        node = node.parent();
    return node;
}

// Whether the parenthesis opened at `open` closes at the expression's last ")", so that the
// call spans its whole argument; quoted text is skipped.
bool closesAtEnd(const QString &expression, qsizetype open)
{
    // In "count(//a) + count(//b)" the parenthesis opened at index 5 closes at 9 while the last
    // one is at 22, so the answer is false; in "count((//a)[1])" the two are the same and it is
    // true.
    const qsizetype last = expression.lastIndexOf(u')');
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < expression.size(); ++i) {
        const QChar c = expression[i];
        // Inside a literal only the quote character that opened it ends it, so the parenthesis in
        // count(//a[. = ')']) leaves the depth alone.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return i == last;
        }
    }
    return false;
}

QString nodesText(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" node") : QStringLiteral(" nodes"));
}

// Calls that give a single value, as an expression most often starts when it has one.
bool startsScalarFunction(const QString &expression)
{
    // This is only a guess from the first name. It decides whether the examples are started early,
    // so a wrong guess costs time but does not change the result.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(count|sum|string|number|boolean|concat|contains|starts-with|substring|substring-before|"
                       "substring-after|string-length|normalize-space|translate|not|true|false|floor|ceiling|round|"
                       "name|local-name|namespace-uri|lang)\\s*\\("),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(expression).hasMatch();
}

Match matchOf(QelXMLNode node, int id, LineIndex &index)
{
    return Match{id, index.nodePath(node), snippet(node), index.line(node)};
}

// The sum of node texts that are all plain decimals ("12.5", " -3 ", "7.10"), added exactly
// and written as XPath's string() writes a number (no point for a whole number, no trailing
// zeros): what the double sum shows with noise after many terms. None when a text is anything
// else (an exponent, NaN, empty) or the sum needs more digits than it can hold.
std::optional<QString> exactDecimalSum(const QList<QelXMLNode> &nodes)
{
    __extension__ typedef __int128 Wide;
    constexpr int widestFraction = 18;
    struct Term
    {
        bool negative = false;
        QString digits; // integer and fraction digits together
        int fraction = 0;
    };
    // Terms are parsed first and added afterwards because the common scale, the longest fraction
    // among them, is known only at the end. For "12.5", "-3" and "7.10" the scale is 2, the scaled
    // terms are 1250, -300 and 710, and their sum 1660 is written as "16.6".
    std::vector<Term> terms;
    terms.reserve(size_t(nodes.size()));
    int scale = 0;
    for (const QelXMLNode &node : nodes) {
        const QString text = node.stringValue().value_or(QString()).trimmed();
        Term term;
        qsizetype i = 0;
        if (i < text.size() && text[i] == u'-') {
            term.negative = true;
            ++i;
        }
        qsizetype integerDigits = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++integerDigits)
            term.digits.append(text[i]);
        if (i < text.size() && text[i] == u'.') {
            for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++term.fraction)
                term.digits.append(text[i]);
        }
        // Leftover characters mean the text is not a plain decimal, which also turns away a
        // leading "+". With at most 18 digits on each side of the point, a scaled term stays below
        // 10^36, which the 128-bit type holds with room to spare.
        if (i != text.size() || term.digits.isEmpty() || integerDigits > 18 || term.fraction > widestFraction)
            return std::nullopt;
        scale = std::max(scale, term.fraction);
        terms.push_back(std::move(term));
    }
    Wide sum = 0;
    // A partial sum of at most 2^120 plus one more term below 10^36 still fits in the signed
    // 128-bit type, so checking after each addition is early enough to prevent overflow.
    const Wide limit = Wide(1) << 120;
    for (const Term &term : terms) {
        Wide value = 0;
        for (QChar d : term.digits)
            value = value * 10 + (d.unicode() - u'0');
        // Brings the term to the common scale: "12.5" has one fraction digit, so at scale 2 its
        // 125 becomes 1250.
        for (int k = term.fraction; k < scale; ++k)
            value *= 10;
        sum += term.negative ? -value : value;
        if (sum > limit || sum < -limit)
            return std::nullopt;
    }
    const bool negative = sum < 0;
    Wide magnitude = negative ? -sum : sum;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    // Pads until at least one digit stands before the point: a sum of 5 at scale 2 becomes "005",
    // which splits into "0" and "05" and reads 0.05. Without it, first() below could be given a
    // negative length.
    while (digits.size() <= scale)
        digits.prepend(u'0');
    QString integer = digits.first(digits.size() - scale);
    QString fraction = digits.sliced(digits.size() - scale);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString written = integer + (fraction.isEmpty() ? QString() : u'.' + fraction);
    if (negative && written != u"0")
        written.prepend(u'-');
    return written;
}

// Sets kind and value from the evaluated value, then tries to explain the value through the
// outermost call. When the expression is not one call around a node set, detail and nodesRead stay
// unset and the value stands alone.
Scalar scalarOf(const QelXPathValue &value, const QString &expression, const QelXMLDocument &document)
{
    Scalar scalar;
    switch (value.type) {
    case QelXPathValue::Type::boolean:
        scalar.kind = QStringLiteral("boolean");
        scalar.value = value.boolean ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case QelXPathValue::Type::number:
        scalar.kind = QStringLiteral("number");
        scalar.value = QelXPathValue::numberText(value.number);
        break;
    default:
        scalar.kind = QStringLiteral("string");
        scalar.value = value.string;
        break;
    }
    // The greedy group runs to the last parenthesis, so "count(//a) + count(//b)" yields the
    // argument "//a) + count(//b", which does not evaluate and so gets no detail. The dot has to
    // match line breaks too, since an expression may span lines.
    static const QRegularExpression call(QStringLiteral("^\\s*([a-z-]+)\\s*\\((.*)\\)\\s*$"),
                                         QRegularExpression::UseUnicodePropertiesOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch parts = call.match(expression);
    if (!parts.hasMatch())
        return scalar;
    const QString function = parts.captured(1);
    // count() of its whole argument is that argument's number of nodes: no second pass over
    // what may be a very large node set.
    if (function == u"count" && value.type == QelXPathValue::Type::number && closesAtEnd(expression, parts.capturedStart(2) - 1)) {
        // A count of zero leaves detail and nodesRead unset, the same outcome as the empty node
        // set further down.
        if (value.number >= 1) {
            scalar.detail = nodesText(int(value.number));
            scalar.nodesRead = int(value.number);
        }
        return scalar;
    }
    // The value does not carry the nodes it was computed from, so the argument is evaluated on its
    // own to get them.
    const auto argument = document.evaluate(parts.captured(2));
    if (!argument || argument->type != QelXPathValue::Type::nodeSet || argument->nodes.isEmpty())
        return scalar;
    const QList<QelXMLNode> &nodes = argument->nodes;
    const int count = int(nodes.size());
    if (function == u"sum") {
        // The sum of the whole expression is the exact sum of its decimals, as the user added them.
        if (value.type == QelXPathValue::Type::number && closesAtEnd(expression, parts.capturedStart(2) - 1)) {
            // When the texts are not all plain decimals, or the sum grows too large, the value
            // written from the double above stays in place.
            if (const std::optional<QString> exact = exactDecimalSum(nodes))
                scalar.value = *exact;
        }
        QStringList terms;
        // Eight terms at most are spelled out, and a ninth or later one shows as a single
        // ellipsis: ten nodes give eight texts, then " + …".
        for (qsizetype i = 0; i < std::min<qsizetype>(8, nodes.size()); ++i)
            terms.append(nodes[i].stringValue().value_or(QString()).trimmed());
        scalar.detail = terms.join(QStringLiteral(" + ")) + (count >= 9 ? QStringLiteral(" + \u2026") : QString());
    } else if (function == u"count") {
        scalar.detail = nodesText(count);
    }
    scalar.nodesRead = count;
    return scalar;
}

// Reads the root's own declarations in their written form: xmlns="urn:x" loses the prefix up to
// the equals sign, then the closing and the opening quote, leaving urn:x. A declaration such as
// xmlns:p= does not match, because its colon comes before the equals sign.
std::optional<QString> defaultNamespace(const QelXMLDocument &document)
{
    static const QString declaration = QStringLiteral("xmlns=");
    for (const QString &written : document.rootElement().namespaceDeclarations()) {
        if (written.startsWith(declaration))
            return written.sliced(declaration.size()).chopped(1).sliced(1);
    }
    return std::nullopt;
}

} // namespace

QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(start, end - start);
}

QelSourceError sourceError(const QelXMLDocument::LoadError &error)
{
    // Refusals are told apart by the start of their message, so rewording that message means
    // changing this test with it.
    if (error.message.startsWith(u"DTD"))
        return QelSourceError{1, std::nullopt, error.message};
    // Lines count from 1, so a reported line of 0 or less is raised to 1, and an empty message is
    // replaced by the general one.
    return QelSourceError{std::max(1, error.line), error.column,
                          error.message.isEmpty() ? QelXMLDocument::notWellFormedMessage() : error.message};
}

Result evaluate(const Input &input)
{
    Result result;
    // No text is not an error: the result stays in its default state, and the query is not looked
    // at.
    if (input.text.isEmpty())
        return result;
    auto loaded = QelXMLDocument::load(input.text);
    if (!loaded) {
        result.xmlError = sourceError(loaded.error());
        result.xmlRefused = loaded.error().refusal;
        return result;
    }
    // A large document takes a while to free; the answer does not wait for it.
    auto owned = std::make_shared<QelXMLDocument>(std::move(*loaded));
    const QelXMLDocument &document = *owned;
    // The guard takes the pointer by reference and moves it only on leaving, as the document is in
    // use until then. It is declared before the future and the LineIndex, so both are destroyed
    // before it runs. Ownership is shared because the examples thread may hold the document too.
    const auto release = qScopeGuard([&owned] {
        QThreadPool::globalInstance()->start([document = std::move(owned)] { Q_UNUSED(document) });
    });
    const QString expression = input.query.trimmed();
    if (expression.isEmpty()) {
        result.examples = examples(document);
        return result;
    }
    for (const QString &name : functionNames(expression)) {
        if (!xpathFunctions().contains(name)) {
            result.queryError = QStringLiteral("\u201c") + name + QStringLiteral("()\u201d isn\u2019t an XPath 1.0 function.");
            return result;
        }
    }
    // An expression that starts like a value most likely has one, whose examples take a walk
    // over the whole document: that walk runs beside the evaluation, on a thread of its own
    // (it only reads the document, which it keeps alive).
    std::future<QList<QelTryExample>> valueExamples;
    // Destroying a future obtained from std::async waits for its thread, so even a return on a
    // failed evaluation does not leave the walk running behind it.
    if (startsScalarFunction(expression))
        valueExamples = std::async(std::launch::async, [owned] { return examples(*owned); });
    // One evaluation answers both questions, whether the expression selects nodes and which
    // value it has otherwise, so no expression is tried twice.
    const auto value = document.evaluate(expression);
    if (!value) {
        if (value.error().overBudget) {
            result.queryError = value.error().message;
            return result;
        }
        result.queryError = syntaxMessage(expression);
        // This relies on the wording of syntaxMessage(). The column is one past the trimmed
        // expression, where the bracket would go: "count(//a" has 9 characters, so it is 10.
        if (result.queryError->startsWith(u"Missing"))
            result.queryColumn = int(expression.size()) + 1;
        return result;
    }
    if (value->type == QelXPathValue::Type::nodeSet) {
        // Only the first maximumMatches nodes get a path, snippet and line, while matchCount keeps
        // the full number, so 5000 selected nodes give 2000 matches and a count of 5000.
        const QList<QelXMLNode> kept = value->nodes.first(std::min<qsizetype>(maximumMatches, value->nodes.size()));
        result.matchCount = value->nodes.size();
        if (kept.isEmpty()) {
            result.defaultNamespace = defaultNamespace(document);
            return result;
        }
        LineIndex index(document, input.text);
        // Has to come before matchOf(): without it no line would be found, and each position in a
        // path would be counted by walking the siblings.
        index.prepare(kept);
        result.matches.reserve(kept.size());
        for (qsizetype i = 0; i < kept.size(); ++i)
            result.matches.append(matchOf(kept[i], int(i), index));
        return result;
    }
    result.scalar = scalarOf(*value, expression, document);
    const QString typed = trimmedBlanks(input.query);
    // get() waits for the examples thread if it is still busy. An expression that gives a value
    // without starting with a listed function, such as "1 + 2", has its examples worked out here
    // instead.
    for (const QelTryExample &example : valueExamples.valid() ? valueExamples.get() : examples(document)) {
        if (example.query != typed)
            result.scalarExamples.append(example);
    }
    return result;
}

const QSet<QString> &xpathFunctions()
{
    // The node tests belong in the set because functionNames() picks them up like calls; without
    // them //a/text() would be turned down as using an unknown function.
    static const QSet<QString> names{
        // node set
        QStringLiteral("last"), QStringLiteral("position"), QStringLiteral("count"), QStringLiteral("id"),
        QStringLiteral("local-name"), QStringLiteral("namespace-uri"), QStringLiteral("name"),
        // string
        QStringLiteral("string"), QStringLiteral("concat"), QStringLiteral("starts-with"), QStringLiteral("contains"),
        QStringLiteral("substring-before"), QStringLiteral("substring-after"), QStringLiteral("substring"),
        QStringLiteral("string-length"), QStringLiteral("normalize-space"), QStringLiteral("translate"),
        // boolean
        QStringLiteral("boolean"), QStringLiteral("not"), QStringLiteral("true"), QStringLiteral("false"),
        QStringLiteral("lang"),
        // number
        QStringLiteral("number"), QStringLiteral("sum"), QStringLiteral("floor"), QStringLiteral("ceiling"),
        QStringLiteral("round"),
        // node tests
        QStringLiteral("text"), QStringLiteral("node"), QStringLiteral("comment"),
        QStringLiteral("processing-instruction"),
    };
    return names;
}

QStringList functionNames(QStringView expression)
{
    // Literals are overwritten with spaces, quotes included, so contains(., 'f(x)') yields only
    // "contains". An unclosed quote blanks everything after it.
    QString blanked = expression.toString();
    QChar quote;
    for (QChar &c : blanked) {
        if (quote.isNull()) {
            if (c == u'\'' || c == u'"') {
                quote = c;
                c = u' ';
            }
        } else {
            if (c == quote)
                quote = QChar();
            c = u' ';
        }
    }
    static const QRegularExpression call(QStringLiteral("([A-Za-z_][\\w.\\-]*(?::[A-Za-z_][\\w.\\-]*)?)\\s*\\("),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QStringList names;
    for (auto it = call.globalMatch(blanked); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

QString syntaxMessage(QStringView expression)
{
    // Square brackets are checked first, so "count(//a[1", which lacks both, reports the inner "]"
    // that has to be typed first.
    if (expression.count(u']') < expression.count(u'['))
        return QStringLiteral("Missing \u201c]\u201d at the end.");
    if (expression.count(u')') < expression.count(u'('))
        return QStringLiteral("Missing \u201c)\u201d at the end.");
    if (expression.count(u'\'') % 2 != 0 || expression.count(u'"') % 2 != 0)
        return QStringLiteral("A quote is not closed.");
    return QStringLiteral("Check the expression. XPath 1.0 syntax is expected.");
}

std::optional<double> numberValue(const QString &text)
{
    return cLocaleNumber(text);
}

QList<QelTryExample> examples(const QelXMLDocument &document)
{
    using NameKey = QelXMLNode::NameKey;
    QHash<NameKey, int> counts;
    document.forEachElement([&](QelXMLNode element) {
        ++counts[element.nameKey()];
        return true;
    });
    QelXMLNode first; // the first element of the chosen name
    int kept = 0;
    // The comparison is strict, so on a tie the name met first in document order wins: with one
    // catalog, three book and three title elements, the first book is chosen.
    document.forEachElement([&](QelXMLNode element) {
        const int count = counts.value(element.nameKey());
        if (count >= 2 && count > kept) {
            first = element;
            kept = count;
        }
        return true;
    });
    // No name occurs twice, so the root serves as the subject of the examples.
    if (!first)
        first = document.rootElement();
    if (!first || !first.name() || first.name()->isEmpty())
        return {};
    const QString name = *first.name();
    const NameKey key = first.nameKey();
    QList<QelTryExample> result{
        {QStringLiteral("count(//") + name + u')', QStringLiteral("How many ") + name + QStringLiteral(" elements")}};

    QList<QelXMLNode> children;
    for (const QelXMLNode &child : first.children()) {
        if (child.kind() == QelXMLNode::Kind::element)
            children.append(child);
    }

    // Looks for the first child of the chosen element whose text is a number. The loop ends after
    // that child, whether or not its threshold could be used, which keeps the list to four
    // examples.
    for (const QelXMLNode &child : children) {
        if (!numberValue(trimmedBlanks(child.stringValue().value_or(QString()))))
            continue;
        const QString childName = child.name().value_or(QString());
        const NameKey childKey = child.nameKey();
        double sum = 0;
        int values = 0;
        document.forEachElement([&](QelXMLNode element) {
            if (!(element.nameKey() == key))
                return true;
            for (QelXMLNode inner = element.firstChild(); inner; inner = inner.nextSibling()) {
                if (inner.kind() != QelXMLNode::Kind::element || !(inner.nameKey() == childKey))
                    continue;
                if (const auto number = numberValue(trimmedBlanks(inner.stringValue().value_or(QString())))) {
                    sum += *number;
                    ++values;
                }
                // Each element contributes at most its first child of this name, and one that is
                // not a number adds to neither the sum nor the number of values.
                break;
            }
            return true;
        });
        const double average = values ? sum / values : 0;
        // Rounds the average down to its leading digit: 37.5 has magnitude 10 and floor(3.75) is
        // 3, so the limit is 30. Averages below 1, negative ones included, give 1, which also
        // keeps log10 away from zero and negative input.
        const double magnitude = std::pow(10.0, std::max(0.0, std::floor(std::log10(std::max(1.0, average)))));
        const double threshold = std::max(1.0, std::floor(average / magnitude)) * magnitude;
        // An average of inf or nan, or one past the 64-bit range, has no threshold to offer.
        if (std::isfinite(threshold) && threshold < 9.2e18) {
            const QString limit = QString::number(qint64(threshold));
            QString query = QStringLiteral("//") + name + u'[' + childName + QStringLiteral(" > ") + limit + u']';
            // With a first attribute named id, the query becomes //book[price > 30]/@id and
            // selects the attributes rather than whole elements.
            const QList<QelXMLNode> attributes = first.attributes();
            if (!attributes.isEmpty())
                query += QStringLiteral("/@") + attributes.front().name().value_or(QString());
            // A first character outside the basic plane takes two UTF-16 units, and cutting
            // between them would break it.
            const qsizetype head = name.size() > 1 && name.front().isHighSurrogate() ? 2 : 1;
            const QString upper = name.first(head).toUpper() + name.sliced(head);
            result.append({query, upper + QStringLiteral(" over ") + limit});
            result.append({QStringLiteral("sum(//") + name + u'/' + childName + u')',
                           QStringLiteral("Total of every ") + childName});
        }
        break;
    }

    for (const QelXMLNode &child : children) {
        if (numberValue(child.stringValue().value_or(QString())))
            continue;
        const QList<QelXMLNode> inner = child.children();
        // Requires a child that holds nothing but text. An empty child passes as well, since
        // all_of is true for an empty list.
        if (!std::all_of(inner.begin(), inner.end(), [](QelXMLNode n) { return n.kind() == QelXMLNode::Kind::text; }))
            continue;
        const QString textName = child.name().value_or(QString());
        result.append({QStringLiteral("string(//") + name + QStringLiteral("[1]/") + textName + u')',
                       QStringLiteral("The first ") + textName});
        break;
    }
    return result;
}

QString snippet(QelXMLNode node)
{
    switch (node.kind()) {
    case QelXMLNode::Kind::text:
        return node.stringValue().value_or(QString()).trimmed();
    case QelXMLNode::Kind::attribute:
        return node.name().value_or(QString()) + QStringLiteral("=\"") + node.stringValue().value_or(QString()) + u'"';
    default:
        break;
    }
    constexpr int shownLines = 12;
    QStringList lines = node.xmlText(true, shownLines).split(u'\n');
    if (lines.size() <= shownLines)
        return lines.join(u'\n');
    // The ellipsis is added after the cut, so a shortened snippet has 13 lines.
    lines.resize(shownLines);
    lines.append(QStringLiteral("\u2026"));
    return lines.join(u'\n');
}

// --- LineIndex ------------------------------------------------------------------------

LineIndex::LineIndex(const QelXMLDocument &document, QStringView text)
    : m_document(document)
    , m_text(text)
{
}

void LineIndex::prepare(const QList<QelXMLNode> &nodes)
{
    // The n-th element of a name in document order is the one of the n-th start tag of that
    // name in the text. Only the names and elements of these nodes are counted, and each pass
    // stops once everything asked for is found.
    QSet<const void *> wanted;
    QHash<QelXMLNode::NameKey, QString> names;
    for (const QelXMLNode &node : nodes) {
        const QelXMLNode element = elementOf(node);
        if (!element || wanted.contains(element.identity()))
            continue;
        const QelXMLNode::NameKey key = element.nameKey();
        if (!names.contains(key)) {
            const QString name = element.name().value_or(QString());
            if (name.isEmpty())
                continue;
            names.insert(key, name);
        }
        wanted.insert(element.identity());
        // Whenever an element is added its ancestors are added too, so meeting one already present
        // means the rest of the way up is done. Matches that share ancestors therefore climb the
        // shared part once.
        for (QelXMLNode at = element; at && at.kind() == QelXMLNode::Kind::element; at = at.parent()) {
            if (m_onPaths.contains(at.identity()))
                break;
            m_onPaths.insert(at.identity());
        }
    }
    if (wanted.isEmpty())
        return;

    QHash<QString, QHash<int, const void *>> ordinals; // name -> ordinal -> element
    QHash<QelXMLNode::NameKey, int> seen;
    qsizetype found = 0;
    m_document.forEachElement([&](QelXMLNode element) {
        const auto name = names.constFind(element.nameKey());
        if (name == names.cend())
            return true;
        // Every element of a requested name advances the ordinal, wanted or not, because the text
        // scan counts all start tags of that name.
        const int ordinal = ++seen[name.key()];
        if (wanted.contains(element.identity())) {
            ordinals[*name].insert(ordinal, element.identity());
            ++found;
        }
        return found < wanted.size();
    });

    QHash<QString, int> tags;
    qsizetype placed = 0;
    int line = 1;
    qsizetype at = 0;
    const qsizetype size = m_text.size();
    // Returns the position after the closing mark, or the end of the text if there is none, and
    // adds the line breaks passed over so that later lines stay right.
    const auto skipTo = [&](qsizetype from, QStringView close) {
        qsizetype end = m_text.indexOf(close, from);
        end = end < 0 ? size : end + close.size();
        line += int(m_text.sliced(from, end - from).count(u'\n'));
        return end;
    };
    while (placed < found) {
        const qsizetype open = m_text.indexOf(u'<', at);
        if (open < 0)
            break;
        line += int(m_text.sliced(at, open - at).count(u'\n'));
        const QStringView rest = m_text.sliced(open);
        // Comments and CDATA sections may contain text that looks like a start tag. Counting one
        // would shift the ordinals of the elements after it.
        if (rest.startsWith(u"<!--")) {
            at = skipTo(open, u"-->");
            continue;
        }
        if (rest.startsWith(u"<![CDATA[")) {
            at = skipTo(open, u"]]>");
            continue;
        }
        at = open + 1;
        // Closing tags, with a slash here, are passed over. Moving just past the "<" is enough,
        // since the next search adds the line breaks inside the tag.
        if (at >= size || !(m_text[at].isLetter() || m_text[at] == u'_'))
            continue;
        qsizetype end = at;
        while (end < size && !m_text[end].isSpace() && m_text[end] != u'>' && m_text[end] != u'/')
            ++end;
        const QStringView name = m_text.sliced(at, end - at);
        const auto counted = ordinals.constFind(name.toString());
        if (counted == ordinals.cend())
            continue;
        const int ordinal = ++tags[counted.key()];
        if (const void *element = counted->value(ordinal)) {
            m_lines.insert(element, line);
            ++placed;
        }
    }
}

std::optional<int> LineIndex::line(QelXMLNode node) const
{
    const QelXMLNode element = elementOf(node);
    const auto found = m_lines.constFind(element.identity());
    if (!element || found == m_lines.cend())
        return std::nullopt;
    return *found;
}

// Walks a parent's children once and caches the outcome by the parent's identity. The reference
// points into the hash, where a later insertion may move it, so use it before calling this for
// another parent.
const LineIndex::Siblings &LineIndex::siblingsOf(QelXMLNode parent)
{
    const auto found = m_siblings.constFind(parent.identity());
    if (found != m_siblings.cend())
        return *found;
    Siblings siblings;
    // Children mostly share a few names, often one after another: the count of the last
    // name is kept at hand rather than looked up per child.
    QelXMLNode::NameKey lastKey;
    int lastCount = 0;
    bool haveLast = false;
    for (QelXMLNode child = parent.firstChild(); child; child = child.nextSibling()) {
        if (child.kind() != QelXMLNode::Kind::element)
            continue;
        const QelXMLNode::NameKey key = child.nameKey();
        // On a change of name the running count is stored and the new name's earlier count is
        // taken up again. For b, b, c, b the count of b is stored as 2, c reaches 1, and b resumes
        // at 2 and reaches 3.
        if (!haveLast || !(key == lastKey)) {
            if (haveLast)
                siblings.count.insert(lastKey, lastCount);
            lastKey = key;
            lastCount = siblings.count.value(key);
            haveLast = true;
        }
        ++lastCount;
        if (m_onPaths.contains(child.identity()))
            siblings.position.insert(child.identity(), lastCount);
    }
    // The last run of names has no change of name after it to store its count. Without this,
    // repeated children at the end could lose their position in paths.
    if (haveLast)
        siblings.count.insert(lastKey, lastCount);
    return *m_siblings.insert(parent.identity(), std::move(siblings));
}

int LineIndex::positionOf(QelXMLNode element, const Siblings &siblings) const
{
    const auto found = siblings.position.constFind(element.identity());
    if (found != siblings.position.cend())
        return *found;
    // Not on a prepared path: counted on the spot.
    int position = 0;
    const QelXMLNode::NameKey key = element.nameKey();
    for (QelXMLNode child = element.parent().firstChild(); child; child = child.nextSibling()) {
        if (child.kind() == QelXMLNode::Kind::element && child.nameKey() == key)
            ++position;
        if (child == element)
            break;
    }
    return position;
}

QString LineIndex::nodePath(QelXMLNode node)
{
    QStringList steps;
    // Steps are collected from the node upwards, leaving out the document node, and reversed at
    // the end. The document node itself gives just "/".
    for (QelXMLNode at = node; at && at.kind() != QelXMLNode::Kind::document; at = at.parent()) {
        switch (at.kind()) {
        case QelXMLNode::Kind::text:
            steps.append(QStringLiteral("text()"));
            break;
        case QelXMLNode::Kind::comment:
            steps.append(QStringLiteral("comment()"));
            break;
        case QelXMLNode::Kind::attribute:
            steps.append(u'@' + at.name().value_or(QString()));
            break;
        default: {
            const QString name = at.name().value_or(QString());
            QString step = name.isEmpty() ? QStringLiteral("node") : name;
            const QelXMLNode parent = at.parent();
            if (parent && at.kind() == QelXMLNode::Kind::element) {
                const Siblings &siblings = siblingsOf(parent);
                // A position is written only when the parent has at least two element children of
                // this name, so a lone book is /catalog/book and the second of several is
                // /catalog/book[2].
                if (siblings.count.value(at.nameKey()) >= 2)
                    step += u'[' + QString::number(positionOf(at, siblings)) + u']';
            }
            steps.append(step);
            break;
        }
        }
    }
    std::reverse(steps.begin(), steps.end());
    return u'/' + steps.join(u'/');
}

} // namespace DesktopWorkspace::QelXPathTool
