#pragma once

#include <QString>

// Small texts that a reader or writer would blow up: each level names the one before many
// times, or a long part is written again and again. The tests that feed them to an engine
// state the bound the engine keeps to.
namespace InflatingInputs {

// Block YAML whose anchor on each of `depth` levels is a list of `width` aliases of the level
// before: width^depth values from a few hundred bytes.
inline QString yamlAliasesOfAliases(int width, int depth)
{
    QString text = QStringLiteral("l0: &l0 lol\n");
    for (int level = 1; level <= depth; ++level) {
        text += QStringLiteral("l%1: &l%1\n").arg(level);
        for (int i = 0; i < width; ++i)
            text += QStringLiteral("  - *l%1\n").arg(level - 1);
    }
    return text;
}

// Block YAML that aliases one long string `copies` times.
inline QString yamlLongStringAliased(qsizetype length, int copies)
{
    QString text = QStringLiteral("long: &long ") + QString(length, u'x') + QStringLiteral("\ncopies:\n");
    for (int i = 0; i < copies; ++i)
        text += QStringLiteral("  - *long\n");
    return text;
}

// The classic: ten levels of entities, each ten of the one before (10^9 "lol"s, 3 GB expanded).
inline QString xmlBillionLaughs()
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n");
    for (int level = 1; level <= 9; ++level) {
        text += QStringLiteral(" <!ENTITY lol%1 \"").arg(level);
        for (int i = 0; i < 10; ++i)
            text += QStringLiteral("&lol%1;").arg(level == 1 ? QString() : QString::number(level - 1));
        text += QStringLiteral("\">\n");
    }
    return text + QStringLiteral("]>\n<lolz>&lol9;</lolz>\n");
}

// A CSV whose header has `columns` names of `nameLength` characters over `rows` empty records:
// every target that writes the keys of each record writes the header again for every row.
inline QString csvLongHeader(int columns, int nameLength, int rows)
{
    QString text;
    for (int c = 0; c < columns; ++c)
        text += (c ? QStringLiteral(",") : QString()) + QStringLiteral("c%1_").arg(c) + QString(nameLength, u'n');
    text += u'\n';
    const QString empty = QString(columns - 1, u',') + u'\n';
    for (int r = 0; r < rows; ++r)
        text += empty;
    return text;
}

} // namespace InflatingInputs
