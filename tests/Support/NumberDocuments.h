#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <memory>

// Generated documents whose numbers sit where a double goes wrong: integers about 2^53, 2^63
// and 2^64, decimals longer than a double holds, and one value in several spellings (100,
// 100.0, 1.00e2). A document is a tree written as JSON, YAML or TOML; a second document made
// from a first changes some of its numbers by one in the last digit, spells others anew and
// keeps the rest, so that a comparison has both real changes and mere respellings to tell apart.
namespace NumberDocuments {

enum class Syntax { json, yaml, toml };

struct Node
{
    enum class Kind { number, string, array, object };
    Kind kind = Kind::number;
    QString text;     // a number as a plain decimal ("-0.25", "18446744073709551615"), a string as it is
    int spelling = 0; // how a number is written: as it is, with a fraction, with an exponent
    QList<std::pair<QString, Node>> members; // of an object
    QList<Node> items;                       // of an array
};

inline const QStringList &values()
{
    static const QStringList all{
        u"9007199254740991"_qs,  u"9007199254740992"_qs,  u"9007199254740993"_qs,   u"-9007199254740993"_qs,
        u"1234567890123456789"_qs, u"1234567890123456788"_qs, u"9223372036854775807"_qs, u"-9223372036854775808"_qs,
        u"18446744073709551615"_qs, u"18446744073709551614"_qs, u"18446744073709551616"_qs, u"-18446744073709551615"_qs,
        u"12345678901234567890"_qs, u"0.1"_qs, u"0.1000000000000000001"_qs, u"0.30000000000000004"_qs,
        u"1"_qs, u"100"_qs, u"0"_qs, u"-1"_qs, u"3.14159265358979323846"_qs, u"2.5"_qs};
    return all;
}

inline bool isInteger(const QString &decimal)
{
    return !decimal.contains(u'.');
}

// Whether TOML holds the number as an integer: 64 bits.
inline bool fitsInteger64(const QString &decimal)
{
    bool fits = false;
    static_cast<void>(decimal.toLongLong(&fits));
    return fits;
}

// The number one unit of its last digit further from zero: 9007199254740993 -> ...994,
// 0.1 -> 0.2, 19 -> 20.
inline QString nextInLastDigit(QString decimal)
{
    qsizetype i = decimal.size() - 1;
    while (i >= 0) {
        const QChar c = decimal[i];
        if (c == u'.' || c == u'-') {
            --i;
            continue;
        }
        if (c != u'9') {
            decimal[i] = QChar(c.unicode() + 1);
            return decimal;
        }
        decimal[i] = u'0';
        --i;
    }
    return decimal.startsWith(u'-') ? u"-1"_qs + decimal.sliced(1) : u'1' + decimal;
}

// The decimal as written in `syntax` with `spelling`: 0 as it is, 1 with a fraction
// ("100.0", "0.10"), 2 with an exponent ("1.00e2", "1.0e-1"; YAML wants the point and the sign
// every reader of it takes for a number). TOML writes an integer past 64 bits with a fraction.
inline QString spelled(const QString &decimal, int spelling, Syntax syntax)
{
    if (syntax == Syntax::toml && spelling == 0 && isInteger(decimal) && !fitsInteger64(decimal))
        spelling = 1;
    if (spelling == 1)
        return isInteger(decimal) ? decimal + u".0"_qs : decimal + u'0';
    if (spelling == 2) {
        const bool negative = decimal.startsWith(u'-');
        QString digits = negative ? decimal.sliced(1) : decimal;
        const qsizetype point = digits.contains(u'.') ? digits.indexOf(u'.') : digits.size();
        digits.remove(u'.');
        // d.ddd × 10^(point - 1), with a zero kept after the point
        const QString mantissa = digits.first(1) + u'.' + (digits.size() > 1 ? digits.sliced(1) : u"0"_qs);
        const QString sign = syntax == Syntax::yaml && point - 1 >= 0 ? u"+"_qs : QString();
        return (negative ? u"-"_qs : QString()) + mantissa + u'e' + sign + QString::number(point - 1);
    }
    return decimal;
}

class Generator
{
public:
    explicit Generator(quint32 seed) : m_random(seed) {}

    Node document()
    {
        Node root;
        root.kind = Node::Kind::object;
        const int count = 2 + int(m_random.bounded(5));
        for (int i = 0; i < count; ++i)
            root.members.append({u"k"_qs + QString::number(i), value(0)});
        return root;
    }

    // A copy of `node` in which each number changes in its last digit, is spelled anew or
    // stays, by chance.
    Node changed(const Node &node)
    {
        Node copy = node;
        switch (node.kind) {
        case Node::Kind::number: {
            const quint32 roll = m_random.bounded(3);
            if (roll == 0)
                copy.text = nextInLastDigit(node.text);
            else if (roll == 1)
                copy.spelling = int((node.spelling + 1 + m_random.bounded(2)) % 3);
            break;
        }
        case Node::Kind::string:
            break;
        case Node::Kind::array:
            for (Node &item : copy.items)
                item = changed(item);
            break;
        case Node::Kind::object:
            for (auto &member : copy.members)
                member.second = changed(member.second);
            break;
        }
        return copy;
    }

private:
    Node number()
    {
        Node node;
        node.text = values()[qsizetype(m_random.bounded(quint32(values().size())))];
        node.spelling = int(m_random.bounded(3));
        return node;
    }

    Node value(int depth)
    {
        const quint32 roll = m_random.bounded(depth < 2 ? 10u : 8u);
        if (roll < 6)
            return number();
        if (roll == 6) {
            Node node;
            node.kind = Node::Kind::string;
            node.text = u"id-"_qs + QString::number(m_random.bounded(1000));
            return node;
        }
        if (roll == 7 || roll == 8) {
            Node node;
            node.kind = Node::Kind::array;
            const int count = 1 + int(m_random.bounded(3));
            for (int i = 0; i < count; ++i)
                node.items.append(number());
            return node;
        }
        Node node;
        node.kind = Node::Kind::object;
        const int count = 1 + int(m_random.bounded(3));
        for (int i = 0; i < count; ++i)
            node.members.append({u"n"_qs + QString::number(i), value(depth + 1)});
        return node;
    }

    QRandomGenerator m_random;
};

inline QString inlineText(const Node &node, Syntax syntax)
{
    switch (node.kind) {
    case Node::Kind::number:
        return spelled(node.text, node.spelling, syntax);
    case Node::Kind::string:
        return u'"' + node.text + u'"';
    case Node::Kind::array: {
        QStringList items;
        for (const Node &item : node.items)
            items.append(inlineText(item, syntax));
        return u'[' + items.join(u", ") + u']';
    }
    case Node::Kind::object: {
        QStringList members;
        for (const auto &[key, value] : node.members)
            members.append((syntax == Syntax::json ? u'"' + key + u"\": "_qs
                            : syntax == Syntax::toml ? key + u" = "_qs
                                                     : key + u": "_qs)
                           + inlineText(value, syntax));
        return syntax == Syntax::toml && members.isEmpty() ? u"{}"_qs : u'{' + members.join(u", ") + u'}';
    }
    }
    return {};
}

// The document's text: JSON on one line, YAML in block style, TOML with a key per line (nested
// objects as inline tables).
inline QString text(const Node &root, Syntax syntax)
{
    if (syntax == Syntax::json)
        return inlineText(root, syntax);
    QStringList lines;
    for (const auto &[key, value] : root.members)
        lines.append(key + (syntax == Syntax::toml ? u" = "_qs : u": "_qs) + inlineText(value, syntax));
    return lines.join(u'\n') + u'\n';
}

} // namespace NumberDocuments
