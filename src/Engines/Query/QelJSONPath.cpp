#include "Engines/Query/QelJSONPath.h"

#include "Engines/Diff/QelStructuredDiff.h"

#include "HostPlatform/Regex.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <memory>
#include <variant>

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;
using Match = QelJSONPath::Match;
using Failure = QelJSONPath::Failure;

struct Step;

struct KeyStep
{
    QString key;
};
struct IndexStep
{
    QList<qint64> indices;
};
struct SliceStep
{
    std::optional<qint64> start;
    std::optional<qint64> end;
};
struct RecursiveStep
{
    std::shared_ptr<Step> inner;
};
struct FilterStep
{
    QStringList keyPath;
    std::optional<QString> op;
    std::optional<QelJSON> value;
};
struct WildcardStep
{
};

struct Step
{
    std::variant<KeyStep, IndexStep, SliceStep, RecursiveStep, FilterStep, WildcardStep> kind;
};

struct QueryFailure
{
    QString message;
};

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimHorizontal(QStringView text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && isHorizontalSpace(text[start]))
        ++start;
    while (end > start && isHorizontalSpace(text[end - 1]))
        --end;
    return text.sliced(start, end - start).toString();
}

// Optional sign and decimal digits; anything else (or an overflow) is no integer.
std::optional<qint64> readInteger(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

QStringList graphemes(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype previous = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype position = finder.position();
        if (position > previous)
            out.append(text.mid(previous, position - previous));
        previous = position;
    }
    return out;
}

class QueryReader
{
public:
    explicit QueryReader(const QString &query)
        : m_chars(graphemes(query))
    {
    }

    QList<Step> read()
    {
        QList<Step> steps;
        qsizetype i = 1;
        while (i < m_chars.size()) {
            const QString &c = m_chars[i];
            if (c == u".") {
                bool recursive = false;
                ++i;
                if (i < m_chars.size() && m_chars[i] == u".") {
                    recursive = true;
                    ++i;
                }
                Step step;
                if (i < m_chars.size() && m_chars[i] == u"*") {
                    step.kind = WildcardStep{};
                    ++i;
                } else if (i < m_chars.size() && m_chars[i] == u"[") {
                    step = bracketStep(i);
                } else {
                    QString key;
                    while (i < m_chars.size() && m_chars[i] != u"." && m_chars[i] != u"[")
                        key += m_chars[i++];
                    if (key.isEmpty())
                        throw QueryFailure{QStringLiteral("Expected a key after \u201C.\u201D")};
                    step.kind = KeyStep{key};
                }
                if (recursive)
                    step = Step{RecursiveStep{std::make_shared<Step>(std::move(step))}};
                steps.append(std::move(step));
            } else if (c == u"[") {
                steps.append(bracketStep(i));
            } else {
                throw QueryFailure{u"Unexpected \u201C"_qs + c + u"\u201D at position "_qs
                                   + QString::number(i + 1)};
            }
        }
        return steps;
    }

private:
    // At a left bracket; leaves `i` after the matching right bracket.
    Step bracketStep(qsizetype &i)
    {
        ++i;
        QString content;
        int level = 1;
        QString quote;
        bool closed = false;
        while (i < m_chars.size()) {
            const QString &c = m_chars[i++];
            if (!quote.isEmpty()) {
                if (c == quote)
                    quote.clear();
            } else if (c == u"'" || c == u"\"") {
                quote = c;
            } else if (c == u"[") {
                ++level;
            } else if (c == u"]") {
                if (--level == 0) {
                    closed = true;
                    break;
                }
            }
            content += c;
        }
        if (!closed)
            throw QueryFailure{QStringLiteral("Missing \u201C]\u201D")};
        content = trimHorizontal(content);

        if (content == u"*")
            return Step{WildcardStep{}};
        if (content.startsWith(u'?'))
            return filterStep(content);
        if (content.startsWith(u'\'') || content.startsWith(u'"'))
            return Step{KeyStep{content.size() >= 2 ? content.mid(1, content.size() - 2) : QString()}};
        if (content.contains(u':')) {
            const QStringList pieces = content.split(u':');
            SliceStep slice;
            slice.start = readInteger(trimHorizontal(pieces.value(0)));
            if (pieces.size() > 1)
                slice.end = readInteger(trimHorizontal(pieces.value(1)));
            return Step{slice};
        }
        IndexStep index;
        for (const QString &piece : content.split(u',', Qt::SkipEmptyParts)) {
            if (auto value = readInteger(trimHorizontal(piece)))
                index.indices.append(*value);
        }
        if (index.indices.isEmpty())
            throw QueryFailure{u"Can\u2019t read \u201C["_qs + content + u"]\u201D"_qs};
        return Step{index};
    }

    Step filterStep(const QString &content)
    {
        QString text = trimHorizontal(QStringView(content).sliced(1));
        if (text.size() >= 2 && text.startsWith(u'(') && text.endsWith(u')'))
            text = text.mid(1, text.size() - 2);
        static const Regex pattern(uR"(^@((?:\.[A-Za-z0-9_$-]+)*)\s*(==|!=|<=|>=|<|>)?\s*(.*)$)");
        const auto match = pattern.firstMatch(text);
        if (!match || match->whole.start != 0 || match->whole.end != text.size())
            throw QueryFailure{QStringLiteral("Filters look like [?(@.price > 50)]")};
        FilterStep filter;
        filter.keyPath = match->captured(text, 1).toString().split(u'.', Qt::SkipEmptyParts);
        if (match->hasGroup(2)) {
            filter.op = match->captured(text, 2).toString();
            QString valueText = match->captured(text, 3).toString().trimmed();
            if (valueText.size() >= 2 && valueText.startsWith(u'\'') && valueText.endsWith(u'\'')) {
                valueText[0] = u'"';
                valueText[valueText.size() - 1] = u'"';
            }
            auto value = QelJSON::parse(valueText);
            if (!value)
                throw QueryFailure{u"Can\u2019t read the value \u201C"_qs + valueText + u"\u201D"_qs};
            filter.value = std::move(*value);
        }
        return Step{filter};
    }

    QStringList m_chars;
};

bool passesFilter(const FilterStep &filter, const QelJSON &child)
{
    const QelJSON *current = &child;
    for (const QString &key : filter.keyPath) {
        if (!current->isObject())
            return false;
        current = current->find(key);
        if (!current)
            return false;
    }
    if (!filter.op || !filter.value)
        return !(current->isNull() || (current->isBool() && !current->toBool()));
    const QString &op = *filter.op;
    const QelJSON &value = *filter.value;
    if (op == u"==")
        return *current == value;
    if (op == u"!=")
        return !(*current == value);
    int order;
    if (current->isNumber() && value.isNumber()) {
        const double a = current->toNumber(), b = value.toNumber();
        if (op == u"<")
            return a < b;
        if (op == u"<=")
            return a <= b;
        if (op == u">")
            return a > b;
        return a >= b;
    }
    if (current->isString() && value.isString())
        order = QAnyStringView::compare(current->stringView(), value.stringView());
    else
        return false;
    if (op == u"<")
        return order < 0;
    if (op == u"<=")
        return order <= 0;
    if (op == u">")
        return order > 0;
    return order >= 0;
}

// A value reached by the query, with the way to it kept as a link to its parent's: the
// path is written only for the values the query ends on, and not at all when only the
// values are asked for (a recursive descent reaches every value of the document).
struct Reached
{
    const QelJSON *value;
    qint32 link; // -1 for the root
};

struct Link
{
    qint32 parent;
    QStringView key;       // a member's, valid while the document and the query live
    qsizetype index = -1;  // an element's
};

class Evaluation
{
public:
    explicit Evaluation(const QelJSON &root) : m_current{Reached{&root, -1}} {}

    void run(const QList<Step> &steps)
    {
        for (const Step &step : steps) {
            QList<Reached> next;
            for (const Reached &reached : std::as_const(m_current))
                apply(step, reached, next);
            m_current = std::move(next);
            if (m_current.isEmpty())
                break;
        }
    }

    QList<Match> matches() const
    {
        QList<Match> out;
        out.reserve(m_current.size());
        for (const Reached &reached : m_current)
            out.append(Match{path(reached.link), *reached.value});
        return out;
    }

    QList<QelJSON> values() const
    {
        QList<QelJSON> out;
        out.reserve(m_current.size());
        for (const Reached &reached : m_current)
            out.append(*reached.value);
        return out;
    }

private:
    Reached member(const Reached &parent, QStringView key, const QelJSON &value)
    {
        m_links.push_back(Link{parent.link, key});
        return Reached{&value, qint32(m_links.size() - 1)};
    }

    Reached element(const Reached &parent, qsizetype index, const QelJSON &value)
    {
        m_links.push_back(Link{parent.link, {}, index});
        return Reached{&value, qint32(m_links.size() - 1)};
    }

    // Canonical, from "$": ".key" for a plain key, "[\"key\"]" for any other, "[3]".
    QString path(qint32 link) const
    {
        QList<qint32> way;
        for (; link >= 0; link = m_links[size_t(link)].parent)
            way.append(link);
        QString text = QStringLiteral("$");
        for (auto step = way.crbegin(); step != way.crend(); ++step) {
            const Link &each = m_links[size_t(*step)];
            if (each.index >= 0)
                text.append(u'[').append(QString::number(each.index)).append(u']');
            else if (QelStructuredDiff::isPlainPathKey(each.key))
                text.append(u'.').append(each.key);
            else
                text.append(u'[').append(QelJSON::quote(each.key)).append(u']');
        }
        return text;
    }

    void children(const Reached &reached, QList<Reached> &out)
    {
        const QelJSON &value = *reached.value;
        if (value.isObject()) {
            for (const QelJSON::Member &each : value.members())
                out.append(member(reached, each.key.view(), each.value));
        } else if (value.isArray()) {
            const auto items = value.items();
            for (size_t i = 0; i < items.size(); ++i)
                out.append(element(reached, qsizetype(i), items[i]));
        }
    }

    // The value itself, then everything under it, in document order.
    void descendants(const Reached &reached, QList<Reached> &out)
    {
        out.append(reached);
        QList<Reached> direct;
        children(reached, direct);
        for (const Reached &child : std::as_const(direct))
            descendants(child, out);
    }

    void apply(const Step &step, const Reached &reached, QList<Reached> &out)
    {
        const QelJSON &value = *reached.value;
        std::visit(
            [&](const auto &kind) {
                using T = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<T, KeyStep>) {
                    if (const QelJSON *found = value.isObject() ? value.find(kind.key) : nullptr)
                        out.append(member(reached, kind.key, *found));
                } else if constexpr (std::is_same_v<T, IndexStep>) {
                    if (!value.isArray())
                        return;
                    const qint64 count = value.size();
                    for (qint64 index : kind.indices) {
                        if (index < 0)
                            index += count;
                        if (index < 0 || index >= count)
                            continue;
                        out.append(element(reached, index, value.items()[size_t(index)]));
                    }
                } else if constexpr (std::is_same_v<T, SliceStep>) {
                    if (!value.isArray())
                        return;
                    const qint64 count = value.size();
                    qint64 start = kind.start.value_or(0);
                    if (start < 0)
                        start += count;
                    start = std::clamp<qint64>(start, 0, count);
                    qint64 end = count;
                    if (kind.end) {
                        end = *kind.end < 0 ? *kind.end + count : *kind.end;
                        if (end <= 0)
                            return;
                        end = std::min(end, count);
                    }
                    for (qint64 i = start; i < end; ++i)
                        out.append(element(reached, i, value.items()[size_t(i)]));
                } else if constexpr (std::is_same_v<T, RecursiveStep>) {
                    QList<Reached> all;
                    descendants(reached, all);
                    for (const Reached &each : std::as_const(all))
                        apply(*kind.inner, each, out);
                } else if constexpr (std::is_same_v<T, FilterStep>) {
                    QList<Reached> direct;
                    children(reached, direct);
                    for (const Reached &child : std::as_const(direct)) {
                        if (passesFilter(kind, *child.value))
                            out.append(child);
                    }
                } else {
                    children(reached, out);
                }
            },
            step.kind);
    }

    QList<Reached> m_current;
    std::vector<Link> m_links;
};

std::expected<QList<Step>, Failure> readQuery(QStringView query)
{
    QString text = trimHorizontal(query);
    if (text.startsWith(u'.') || text.startsWith(u'['))
        text.prepend(u'$');
    else if (!text.startsWith(u'$'))
        text.prepend(u"$.");
    text.replace(u"[]"_qs, u"[*]"_qs);
    try {
        return QueryReader(text).read();
    } catch (QueryFailure &failure) {
        return std::unexpected(Failure{std::move(failure.message)});
    }
}

} // namespace

std::expected<QList<QelJSONPath::Match>, QelJSONPath::Failure>
QelJSONPath::matches(QStringView query, const QelJSON &root)
{
    const auto steps = readQuery(query);
    if (!steps)
        return std::unexpected(steps.error());
    Evaluation evaluation(root);
    evaluation.run(*steps);
    return evaluation.matches();
}

std::expected<QList<QelJSON>, QelJSONPath::Failure> QelJSONPath::values(QStringView query,
                                                                        const QelJSON &root)
{
    const auto steps = readQuery(query);
    if (!steps)
        return std::unexpected(steps.error());
    Evaluation evaluation(root);
    evaluation.run(*steps);
    return evaluation.values();
}

} // namespace DesktopWorkspace
