/*
 * Generates delimiter-separated text of roughly a requested size, with the layout deciding
 * columns, separators, quoting and cell content. Each shape carries a function that takes a size
 * and a seed; calling it writes a header, then whole records until the size is reached. Every cell
 * is first made as raw text and then passed through the quoting step, so content never has to care
 * about escaping. One generator, seeded per call, is threaded through all the cells, so the same
 * layout, size and seed give the same bytes, and an added or reordered draw changes everything
 * after it.
 */
#include "QelShapes.h"

#include <QRandomGenerator>

namespace QuillboxShapes {

namespace {

// What a CSV shape varies: how fields are quoted, what quoted fields hold, how many columns
// a record has and whether every record has them all.
struct CSVLayout
{
    // The shape list sets these fields by designated initializers, which must follow the
    // declaration order here.
    int columns = 8;
    char separator = ',';
    const char *lineBreak = "\n";
    enum class Quoting { none, every, needed } quoting = Quoting::none;
    // Needs a quoting mode other than none, or the separators and breaks would split the field,
    // and at least four columns, as only every fourth one gets such content.
    bool embedded = false;     // quoted fields hold separators, doubled quotes and line breaks
    bool ragged = false;       // records have one to `columns` fields
    bool wideCharacters = false; // accented, CJK and emoji text with combining marks
};

// The column's remainder by 4 picks the content: 0 the row number, 1 a number with two decimals, 2
// and 3 a pair of words. A two-column layout therefore holds numbers only.
QByteArray cellText(const CSVLayout &layout, QRandomGenerator &random, int row, int column)
{
    static const char *words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
    static const char *wide[] = {"caf\xC3\xA9", "na\xC3\xAFve", "\xE6\x9D\xB1\xE4\xBA\xAC", "e\xCC\x81t\xC3\xA9",
                                 "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"};
    switch (column % 4) {
    case 0:
        return QByteArray::number(row);
    case 1:
        return QByteArray::number(random.bounded(100000) / 100.0, 'f', 2);
    default:
        break;
    }
    QByteArray text = layout.wideCharacters ? wide[random.bounded(6)] : words[random.bounded(8)];
    text += ' ';
    text += words[random.bounded(8)];
    if (layout.embedded && column % 4 == 3) {
        // One field in four of these columns holds what only quoting keeps in one field.
        switch (random.bounded(4)) {
        case 0:
            // The separator is a char, and adding it straight to a literal would move the pointer
            // instead of joining text.
            text += QByteArray(1, layout.separator) + " then more";
            break;
        case 1:
            text += " said \"hi\"";
            break;
        case 2:
            text += layout.lineBreak + QByteArray("second line") + layout.separator + " with a separator";
            break;
        default:
            break;
        }
    }
    return text;
}

QByteArray field(const CSVLayout &layout, const QByteArray &text)
{
    // Tests the layout's own separator, so a comma in a tab-separated field does not force quotes.
    const bool needsQuotes = text.contains(layout.separator) || text.contains('"') || text.contains('\n')
        || text.contains('\r');
    if (layout.quoting == CSVLayout::Quoting::none || (layout.quoting == CSVLayout::Quoting::needed && !needsQuotes))
        return text;
    QByteArray quoted = text;
    // Inner quotes are doubled before the outer pair goes on: golf echo said "hi" becomes "golf
    // echo said ""hi""".
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

QByteArray csvText(const CSVLayout &layout, qsizetype bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray text;
    text.reserve(bytes + 4096);
    for (int column = 0; column < layout.columns; ++column) {
        if (column)
            text += layout.separator;
        text += field(layout, "column_" + QByteArray::number(column));
    }
    text += layout.lineBreak;
    // Size is checked only between records, so the text ends on a complete one and may run past
    // the target.
    for (int row = 1; text.size() < bytes; ++row) {
        // With 8 columns the draw is 0 to 7, giving 1 to 8 fields; the header keeps all 8.
        const int columns = layout.ragged ? 1 + int(random.bounded(layout.columns)) : layout.columns;
        for (int column = 0; column < columns; ++column) {
            if (column)
                text += layout.separator;
            text += field(layout, cellText(layout, random, row, column));
        }
        text += layout.lineBreak;
    }
    return text;
}

Shape csvShape(const char *name, const char *description, CSVLayout layout)
{
    // The layout is captured by value because the function outlives this call.
    return Shape{QStringLiteral("csv"), QString::fromLatin1(name), QString::fromLatin1(description),
                 [layout](qsizetype bytes, quint32 seed) { return csvText(layout, bytes, seed); }};
}

} // namespace

QList<Shape> csvShapes()
{
    using Quoting = CSVLayout::Quoting;
    return {
        csvShape("plain", "8 columns of numbers and words, no quotes", {}),
        csvShape("quoted-all", "8 columns, every field quoted, nothing inside needs it", {.quoting = Quoting::every}),
        csvShape("embedded", "8 columns; quoted fields hold commas, doubled quotes and line breaks",
                 {.quoting = Quoting::needed, .embedded = true}),
        csvShape("embedded-crlf", "the embedded shape with CR LF line breaks, inside fields too",
                 {.lineBreak = "\r\n", .quoting = Quoting::needed, .embedded = true}),
        csvShape("tabs-embedded", "tab-separated; quoted fields hold tabs, quotes and line breaks",
                 {.separator = '\t', .quoting = Quoting::needed, .embedded = true}),
        csvShape("narrow", "2 columns, no quotes", {.columns = 2}),
        csvShape("wide", "64 columns; quoted fields hold commas, quotes and line breaks",
                 {.columns = 64, .quoting = Quoting::needed, .embedded = true}),
        csvShape("wide-characters", "8 columns of accented, CJK and emoji words with combining marks, quoted where needed",
                 {.quoting = Quoting::needed, .embedded = true, .wideCharacters = true}),
        csvShape("ragged", "records of 1 to 8 fields: no table, another reading of the text",
                 {.ragged = true}),
    };
}

} // namespace QuillboxShapes
