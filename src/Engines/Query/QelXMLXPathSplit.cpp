#include "Engines/Query/QelXMLXPathSplit.h"

#include <QRegularExpression>

namespace DesktopWorkspace {

namespace {

bool startsName(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool continuesName(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c.isMark();
}

// Reads "NCName" or "NCName:NCName" from `at`; empty when there is none.
QStringView readQName(QStringView text, qsizetype &at)
{
    const qsizetype start = at;
    const auto ncName = [&] {
        if (at >= text.size() || !startsName(text[at]))
            return false;
        while (++at < text.size() && continuesName(text[at])) {
        }
        return true;
    };
    if (!ncName())
        return {};
    if (at + 1 < text.size() && text[at] == u':' && startsName(text[at + 1])) {
        ++at;
        ncName();
    }
    return text.sliced(start, at - start);
}

// Reads "[…]" from `at` (which holds "["), quotes and nested brackets and parentheses
// included; its content, or none when it does not close.
std::optional<QStringView> readPredicate(QStringView text, qsizetype &at)
{
    const qsizetype open = at;
    int depth = 0;
    QChar quote;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'[' || c == u'(') {
            ++depth;
        } else if (c == u']' || c == u')') {
            if (--depth == 0) {
                if (c != u']')
                    return std::nullopt;
                ++at;
                return text.sliced(open + 1, at - open - 2);
            }
            if (depth < 0)
                return std::nullopt;
        }
    }
    return std::nullopt;
}

// The text with every quoted literal's content blanked (its quotes kept), so that nothing
// inside a literal reads as an operator or a bracket; none when a quote does not close.
std::optional<QString> blankedLiterals(QStringView text)
{
    QString blanked = text.toString();
    QChar quote;
    for (QChar &c : blanked) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                c = u' ';
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        }
    }
    if (!quote.isNull())
        return std::nullopt;
    return blanked;
}

// Whether the parenthesis at `open` closes at the text's last character.
bool closesAtEnd(QStringView text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text[i] == u'(' || text[i] == u'[')
            ++depth;
        else if ((text[i] == u')' || text[i] == u']') && --depth == 0)
            return i == text.size() - 1;
    }
    return false;
}

// At depth 0, an "and" or "or" that the grammar can only read as the operator: right after
// an operand (a name, a number, a literal, a closed bracket or ".") and a blank, and before
// a blank or "(". A name before it that is itself an operator word makes it a name.
bool hasLogicalOperator(const QString &text, const std::vector<int> &depths)
{
    qsizetype at = 0;
    QStringView previousWord;
    qsizetype previousWordEnd = -1;
    while (at < text.size()) {
        if (depths[size_t(at)] != 0 || !startsName(text[at])) {
            ++at;
            continue;
        }
        const qsizetype start = at;
        while (at < text.size() && (continuesName(text[at]) || text[at] == u':'))
            ++at;
        const QStringView word = QStringView(text).sliced(start, at - start);
        if ((word == u"and" || word == u"or") && start > 0 && text[start - 1].isSpace()
            && (at == text.size() || text[at].isSpace() || text[at] == u'(')) {
            qsizetype before = start - 1;
            while (before >= 0 && text[before].isSpace())
                --before;
            const bool operatorWordBefore = previousWordEnd == before + 1
                && (previousWord == u"and" || previousWord == u"or" || previousWord == u"div" || previousWord == u"mod");
            if (before >= 0 && !operatorWordBefore) {
                const QChar c = text[before];
                if (c.isLetterOrNumber() || c == u'_' || c == u')' || c == u']' || c == u'\'' || c == u'"' || c == u'.')
                    return true;
            }
        }
        previousWord = word;
        previousWordEnd = at;
    }
    return false;
}

// A relative location path and nothing else: names, "/", "@", "::", ".", node tests and
// name tests "*", with predicates of any kind; no blank, number, operator or call at depth 0.
bool isPlainPath(const QString &text, const std::vector<int> &depths)
{
    if (text.isEmpty() || text[0].isDigit() || text[0] == u'-' || (text[0] == u'.' && text.size() > 1 && text[1].isDigit()))
        return false;
    static const QRegularExpression nodeTest(QStringLiteral("(?:^|[/:@])(?:text|node|comment)\\(\\)$"));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (depths[size_t(i)] != 0)
            continue;
        const QChar c = text[i];
        if (continuesName(c) || c == u'/' || c == u'@' || c == u':' || c == u'[' || c == u']')
            continue;
        if (c == u'*') {
            if (i == 0 || text[i - 1] == u'/' || text[i - 1] == u'@' || text[i - 1] == u':')
                continue;
            return false;
        }
        if (c == u'(') {
            // Only an empty node test: "text()", "node()", "comment()".
            if (i + 1 < text.size() && text[i + 1] == u')') {
                qsizetype start = i;
                while (start > 0 && continuesName(text[start - 1]))
                    --start;
                const QStringView test = QStringView(text).sliced(start, i - start);
                if (test == u"text" || test == u"node" || test == u"comment")
                    continue;
            }
            return false;
        }
        if (c == u')' && i > 0 && text[i - 1] == u'(')
            continue;
        return false;
    }
    return true;
}

} // namespace

bool QelXMLXPathSplit::isPlainCondition(QStringView predicate)
{
    const std::optional<QString> blankedText = blankedLiterals(predicate);
    if (!blankedText)
        return false;
    const QString text = blankedText->trimmed();
    if (text.isEmpty())
        return false;
    // position() and last() read where the node stands among those tested with it, which
    // a run of the root's children does not know: anywhere in the predicate, they rule it out.
    static const QRegularExpression positional(QStringLiteral("(?:position|last)\\s*\\("));
    if (positional.match(text).hasMatch())
        return false;
    std::vector<int> depths(size_t(text.size()), 0);
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'[') {
            depths[size_t(i)] = depth++;
            continue;
        }
        if (c == u')' || c == u']') {
            if (--depth < 0)
                return false;
        }
        depths[size_t(i)] = depth;
    }
    if (depth != 0)
        return false;
    // A comparison at depth 0 makes the whole predicate one (or an "and" or "or" of them):
    // every other operator binds more tightly.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (depths[size_t(i)] == 0 && (text[i] == u'=' || text[i] == u'<' || text[i] == u'>'))
            return true;
    }
    if (hasLogicalOperator(text, depths))
        return true;
    static const QRegularExpression truthCall(QStringLiteral("^(?:not|contains|starts-with|boolean|true|false|lang)\\s*(\\()"));
    if (const QRegularExpressionMatch call = truthCall.match(text); call.hasMatch())
        return closesAtEnd(text, call.capturedStart(1));
    return isPlainPath(text, depths);
}

std::optional<QelXMLXPathSplit> QelXMLXPathSplit::of(QStringView expression)
{
    const QStringView text = expression.trimmed();
    // A variable is never bound here, and "$chunk" is the runs' own.
    if (!text.startsWith(u"//") || text.contains(u'$'))
        return std::nullopt;
    qsizetype at = 2;
    const QStringView name = readQName(text, at);
    if (name.isEmpty() || (at < text.size() && (text[at] == u'(' || text[at] == u':')))
        return std::nullopt;
    const qsizetype predicatesStart = at;
    while (at < text.size() && text[at] == u'[') {
        const auto predicate = readPredicate(text, at);
        if (!predicate || !isPlainCondition(*predicate))
            return std::nullopt;
    }
    const qsizetype restStart = at;
    // Child and attribute steps only, each with any predicates: they stay inside the subtree
    // of the node they start from.
    while (at < text.size()) {
        if (text[at] != u'/' || ++at >= text.size())
            return std::nullopt;
        if (text[at] == u'@')
            ++at;
        if (at < text.size() && text[at] == u'*') {
            ++at;
        } else {
            const QStringView step = readQName(text, at);
            if (step.isEmpty())
                return std::nullopt;
            if (at < text.size() && text[at] == u'(') {
                if (!(step == u"text" || step == u"node" || step == u"comment") || at + 1 >= text.size()
                    || text[at + 1] != u')')
                    return std::nullopt;
                at += 2;
            } else if (at < text.size() && text[at] == u':') {
                return std::nullopt; // an axis
            }
        }
        while (at < text.size() && text[at] == u'[') {
            if (!readPredicate(text, at))
                return std::nullopt;
        }
    }
    const QStringView predicates = text.sliced(predicatesStart, restStart - predicatesStart);
    const QStringView rest = text.sliced(restStart);
    QelXMLXPathSplit split;
    split.name = name.toString();
    const qsizetype colon = name.indexOf(u':');
    split.local = colon < 0 ? split.name : name.sliced(colon + 1).toString();
    split.overRun = QStringLiteral("$chunk[self::") + split.name + u']' + predicates.toString() + rest.toString();
    split.fromChild = QStringLiteral("descendant-or-self::") + split.name + predicates.toString() + rest.toString();
    return split;
}

} // namespace DesktopWorkspace
