/*
 * Builds well-formed XML samples of a requested size. Each generator hands document() its root
 * tags and a function that writes one record; document() owns the random generator and lends it to
 * that function, so all records draw from one seeded stream. xmlShapes() pairs the generators with
 * the names they are listed under.
 */
#include "QelShapes.h"

#include <QRandomGenerator>

#include <functional>

namespace QuillboxShapes {

namespace {

// word() draws an index below 8, the number of entries here, so list and bound must change
// together. The words hold no markup characters and fit unescaped into attributes and text.
const char *const words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};

QByteArray word(QRandomGenerator &random)
{
    return words[random.bounded(8)];
}

// Words with the five predefined entities and a character reference among them.
QByteArray escapedWords(QRandomGenerator &random, int count)
{
    // The spaces at both ends of a mark replace the single space that otherwise joins two words.
    // Markup characters appear only as references, so the marks are valid in attribute values as
    // well as in text.
    static const char *marks[] = {" &amp; ", " &lt;b&gt; ", " &quot;q&quot; ", " &apos; ", " caf&#233; "};
    // Marks come only between words: a count of 1 gives a bare word, while 80 words have 79 joins,
    // about 13 of them marked.
    QByteArray text = word(random);
    for (int i = 1; i < count; ++i)
        text += random.bounded(6) == 0 ? QByteArray(marks[random.bounded(5)]) + word(random) : ' ' + word(random);
    return text;
}

// A document of one root holding records written by `record` until about `bytes` bytes.
QByteArray document(qsizetype bytes, quint32 seed, const QByteArray &open, const QByteArray &close,
                    const std::function<QByteArray(QRandomGenerator &, int)> &record)
{
    QRandomGenerator random(seed);
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + open + '\n';
    text.reserve(bytes + 8192);
    // Counting the closing tag in the test keeps the overshoot within one record's length. A
    // record must therefore stay below the 20,000 bytes that kShapeBytes leaves under the paste
    // limit.
    for (int index = 1; text.size() + close.size() < bytes; ++index)
        text += record(random, index);
    return text + close + '\n';
}

QByteArray records(qsizetype bytes, quint32 seed)
{
    return document(bytes, seed, "<orders>", "</orders>", [](QRandomGenerator &random, int index) {
        const QByteArray id = QByteArray::number(index);
        // Dividing by 100.0 keeps the cents: a draw of 4205 prints as 42.05, and totals run from
        // 0.00 to 999.99.
        return "  <order id=\"" + id + "\" status=\"" + word(random) + "\">\n    <customer>" + escapedWords(random, 2)
            + "</customer>\n    <total currency=\"EUR\">" + QByteArray::number(random.bounded(100000) / 100.0, 'f', 2)
            + "</total>\n    <note>" + escapedWords(random, 6) + "</note>\n  </order>\n";
    });
}

QByteArray attributes(qsizetype bytes, quint32 seed)
{
    return document(bytes, seed, "<rows>", "</rows>", [](QRandomGenerator &random, int index) {
        QByteArray row = "  <row id=\"" + QByteArray::number(index) + '"';
        // a0, a3, a6 and a9 get numbers, the other six get words; with id that makes eleven
        // attributes.
        for (int a = 0; a < 10; ++a)
            row += " a" + QByteArray::number(a) + "=\"" + (a % 3 == 0 ? QByteArray::number(random.bounded(10000))
                                                                        : escapedWords(random, 1)) + '"';
        return row + "/>\n";
    });
}

QByteArray textHeavy(qsizetype bytes, quint32 seed)
{
    return document(bytes, seed, "<book>", "</book>", [](QRandomGenerator &random, int index) {
        QByteArray chapter = "  <chapter n=\"" + QByteArray::number(index) + "\">\n    <title>" + escapedWords(random, 3)
            + "</title>\n";
        for (int p = 0; p < 4; ++p)
            chapter += "    <para>" + escapedWords(random, 80) + "</para>\n";
        return chapter + "  </chapter>\n";
    });
}

// Branches 100 elements deep, well within the 256 levels xmllint reads without --huge.
QByteArray deep(qsizetype bytes, quint32 seed)
{
    return document(bytes, seed, "<tree>", "</tree>", [](QRandomGenerator &random, int index) {
        // Both loops must run to the same depth, or the tags would not balance. One branch has
        // 1,390 bytes of tags: 990 opening, 400 closing.
        constexpr int depth = 100;
        QByteArray branch;
        for (int level = 0; level < depth; ++level)
            branch += "<n d=\"" + QByteArray::number(level) + "\">";
        branch += "leaf " + QByteArray::number(index) + ' ' + word(random);
        for (int level = 0; level < depth; ++level)
            branch += "</n>";
        return branch + '\n';
    });
}

QByteArray namespaced(qsizetype bytes, quint32 seed)
{
    // The root declares the default namespace, dc and geo once for all entries; xml:lang needs no
    // declaration because XML itself binds that prefix.
    return document(bytes, seed,
                    "<feed xmlns=\"http://www.w3.org/2005/Atom\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                    "xmlns:geo=\"http://www.w3.org/2003/01/geo/wgs84_pos#\">",
                    "</feed>", [](QRandomGenerator &random, int index) {
        const QByteArray id = QByteArray::number(index);
        // Subtracting 90 and 180 centres the draws: 13550 becomes latitude 45.50, and longitudes
        // run from -180.00 to 179.99.
        return "  <entry xml:lang=\"en\" geo:ref=\"" + id + "\">\n    <id>urn:uuid:" + id
            + "</id>\n    <dc:creator>" + escapedWords(random, 2) + "</dc:creator>\n    <geo:point geo:lat=\""
            + QByteArray::number(random.bounded(18000) / 100.0 - 90, 'f', 2) + "\" geo:long=\""
            + QByteArray::number(random.bounded(36000) / 100.0 - 180, 'f', 2) + "\"/>\n    <summary>"
            + escapedWords(random, 8) + "</summary>\n  </entry>\n";
    });
}

Shape xmlShape(const char *name, const char *description, QByteArray (*generate)(qsizetype, quint32))
{
    // QStringLiteral accepts only a literal, so the parameters go through fromLatin1, which suits
    // ASCII names.
    return Shape{QStringLiteral("xml"), QString::fromLatin1(name), QString::fromLatin1(description), generate};
}

} // namespace

QList<Shape> xmlShapes()
{
    // Names must be unique within the reader, since runShape() caches samples by reader and name;
    // a duplicate would measure the first shape's text.
    return {
        xmlShape("records", "an element per order with attributes, child elements and entities", records),
        xmlShape("attribute-heavy", "empty elements of eleven attributes each, entities in the values", attributes),
        xmlShape("text-heavy", "chapters of long paragraphs with entities and character references", textHeavy),
        xmlShape("deep", "branches one hundred elements deep, one per line", deep),
        xmlShape("namespaced", "an Atom feed with a default namespace and two prefixed ones", namespaced),
    };
}

} // namespace QuillboxShapes
