#include "QelShapes.h"

#include <QRandomGenerator>

#include <cstdio>

namespace QuillboxShapes {

namespace {

// What a JSON shape varies: where its bulk sits (the containers around the long run of
// small values) and what those values hold.
struct JSONLayout
{
    QByteArray before; // the text that opens the containers around the bulk
    QByteArray after;  // the text that closes them
    bool keyed = false; // the bulk is an object's members rather than an array's elements
    enum class Element { record, lockEntry, numbers, plainString, escapedRecord, nested, group } element = Element::record;
    bool pretty = false; // laid out as `jq .` writes it, a line a value, rather than on one line
};

const char *const words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};

void appendRecord(QByteArray &out, QRandomGenerator &random, int i)
{
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer,
                                R"({"id":%d,"name":"%s %s","email":"user%d@example.com","active":%s,"score":%.2f,)"
                                R"("tags":["%s","%s"],"address":{"city":"%s","zip":"%05u"},"note":null})",
                                i, words[random.bounded(8)], words[random.bounded(8)], i,
                                random.bounded(2) ? "true" : "false", random.bounded(1000000) / 100.0,
                                words[random.bounded(8)], words[random.bounded(8)], words[random.bounded(8)],
                                random.bounded(100000u));
    out.append(buffer, n);
}

// A package-lock entry: version, where it came from, a checksum and a few requirements.
void appendLockEntry(QByteArray &out, QRandomGenerator &random, int i)
{
    char buffer[600];
    const unsigned major = random.bounded(20u), minor = random.bounded(40u), patch = random.bounded(100u);
    int n = std::snprintf(buffer, sizeof buffer,
                          R"({"version":"%u.%u.%u","resolved":"https://registry.example.org/pkg-%d/-/pkg-%d-%u.%u.%u.tgz",)"
                          R"("integrity":"sha512-%08x%08x%08x%08x%08x%08x","dev":%s)",
                          major, minor, patch, i, i, major, minor, patch, random.generate(), random.generate(),
                          random.generate(), random.generate(), random.generate(), random.generate(),
                          random.bounded(4) ? "false" : "true");
    out.append(buffer, n);
    if (random.bounded(2)) {
        out.append(R"(,"dependencies":{)");
        const int count = 1 + int(random.bounded(3u));
        for (int d = 0; d < count; ++d) {
            n = std::snprintf(buffer, sizeof buffer, R"(%s"pkg-%u":"^%u.%u.0")", d ? "," : "", random.bounded(100000u),
                              random.bounded(20u), random.bounded(40u));
            out.append(buffer, n);
        }
        out.append("}");
    }
    out.append("}");
}

void appendNumbers(QByteArray &out, QRandomGenerator &random)
{
    char buffer[200];
    const int n = std::snprintf(buffer, sizeof buffer, "[%.6f,%.6f,%u,%d,%.3e,%u]", random.bounded(360.0) - 180.0,
                                random.bounded(180.0) - 90.0, random.bounded(100000u), -int(random.bounded(1000u)),
                                random.bounded(1e9), random.bounded(2u));
    out.append(buffer, n);
}

void appendPlainString(QByteArray &out, QRandomGenerator &random)
{
    out.append('"');
    const int count = 3 + int(random.bounded(6u));
    for (int w = 0; w < count; ++w) {
        if (w)
            out.append(' ');
        out.append(words[random.bounded(8)]);
    }
    out.append('"');
}

// Text that needs escapes or is not ASCII: quotes, backslashes, control characters,
// \u escapes of accented letters and of an emoji's surrogate pair, and raw UTF-8.
void appendEscapedText(QByteArray &out, QRandomGenerator &random, int pieces)
{
    static const char *const parts[] = {R"(said \"hi\")", R"(C:\\path\\to)", R"(line\nbreak)", R"(tab\there)",
                                        R"(caf\u00e9)", R"(\ud83d\ude00)", "na\xC3\xAFve", "\xE6\x9D\xB1\xE4\xBA\xAC",
                                        "plain words", R"(\/slash)"};
    for (int p = 0; p < pieces; ++p) {
        if (p)
            out.append(' ');
        out.append(parts[random.bounded(10)]);
    }
}

void appendEscapedRecord(QByteArray &out, QRandomGenerator &random, int i)
{
    out.append(R"({"id":)").append(QByteArray::number(i)).append(R"(,"title":")");
    appendEscapedText(out, random, 3);
    out.append(R"(","body":")");
    appendEscapedText(out, random, 8);
    out.append(R"("})");
}

// A small value nested twenty levels deep, objects and arrays in turn.
void appendNested(QByteArray &out, QRandomGenerator &random, int i)
{
    constexpr int levels = 20;
    for (int level = 0; level < levels; ++level)
        out.append(level % 2 ? "[" : R"({"n":)");
    out.append(QByteArray::number(i)).append(',');
    appendPlainString(out, random);
    for (int level = levels - 1; level >= 0; --level)
        out.append(level % 2 ? "]" : "}");
}

// An object of a few hundred small records under their ids: one group of an index by group
// and id, whose members look like the members of the object around it.
void appendGroup(QByteArray &out, QRandomGenerator &random, int i)
{
    constexpr int records = 400;
    out.append('{');
    for (int r = 0; r < records; ++r) {
        if (r)
            out.append(',');
        out.append("\"id-").append(QByteArray::number(i * records + r)).append("\":");
        appendRecord(out, random, i * records + r);
    }
    out.append('}');
}

// `jq .`'s layout of compact JSON text: a line for every element and member, indented two
// spaces a level, ": " after a key, empty containers kept on their line.
QByteArray prettyPrinted(const QByteArray &compact)
{
    QByteArray out;
    out.reserve(compact.size() * 2);
    qsizetype level = 0;
    const auto newline = [&] { out.append('\n').append(QByteArray(2 * level, ' ')); };
    for (qsizetype i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        switch (c) {
        case '"': {
            const qsizetype from = i;
            for (++i; compact[i] != '"'; ++i) {
                if (compact[i] == '\\')
                    ++i;
            }
            out.append(compact.constData() + from, i - from + 1);
            break;
        }
        case '{':
        case '[':
            out.append(c);
            if (compact[i + 1] == (c == '{' ? '}' : ']')) {
                out.append(compact[++i]);
                break;
            }
            ++level;
            newline();
            break;
        case '}':
        case ']':
            --level;
            newline();
            out.append(c);
            break;
        case ',':
            out.append(c);
            newline();
            break;
        case ':':
            out.append(": ");
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

QByteArray generateCompact(const JSONLayout &layout, qsizetype bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray out;
    out.reserve(bytes + 4096);
    out.append(layout.before);
    const qsizetype bulkEnd = bytes - layout.after.size();
    for (int i = 0; i == 0 || out.size() < bulkEnd; ++i) {
        if (i)
            out.append(',');
        if (layout.keyed) {
            out.append(layout.element == JSONLayout::Element::lockEntry ? "\"node_modules/pkg-"
                       : layout.element == JSONLayout::Element::group   ? "\"group-"
                                                                         : "\"key-");
            out.append(QByteArray::number(i)).append("\":");
        }
        switch (layout.element) {
        case JSONLayout::Element::record:
            appendRecord(out, random, i);
            break;
        case JSONLayout::Element::lockEntry:
            appendLockEntry(out, random, i);
            break;
        case JSONLayout::Element::numbers:
            appendNumbers(out, random);
            break;
        case JSONLayout::Element::plainString:
            appendPlainString(out, random);
            break;
        case JSONLayout::Element::escapedRecord:
            appendEscapedRecord(out, random, i);
            break;
        case JSONLayout::Element::nested:
            appendNested(out, random, i);
            break;
        case JSONLayout::Element::group:
            appendGroup(out, random, i);
            break;
        }
    }
    out.append(layout.after);
    return out;
}

QByteArray generate(const JSONLayout &layout, qsizetype bytes, quint32 seed)
{
    if (!layout.pretty)
        return generateCompact(layout, bytes, seed);
    // The layout's share of the text is alike all through: one trial tells how much compact
    // text makes `bytes`.
    const QByteArray trial = prettyPrinted(generateCompact(layout, std::min<qsizetype>(bytes, 1 << 20), seed));
    const double growth = double(trial.size()) / double(std::min<qsizetype>(bytes, 1 << 20));
    return prettyPrinted(generateCompact(layout, qsizetype(double(bytes) / growth), seed));
}

// One string value holding nearly all the text, escapes and UTF-8 among plain words.
QByteArray hugeString(qsizetype bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray out = R"({"name":"blob.txt","encoding":"utf-8","content":")";
    const QByteArray after = R"(","size":0})";
    out.reserve(bytes + 4096);
    while (out.size() < bytes - after.size()) {
        for (int w = 0; w < 12; ++w)
            out.append(words[random.bounded(8)]).append(' ');
        appendEscapedText(out, random, 1);
        out.append(' ');
    }
    out.append(after);
    return out;
}

// The containers around a bulk `depth` levels down, objects with one key each: an array of
// values nested twenty deep, or (`keyed`) an object of small records (a package index inside
// an envelope).
JSONLayout deepLayout(int depth, bool keyed, bool pretty = false)
{
    JSONLayout layout;
    for (int level = 0; level < depth; ++level)
        layout.before.append(R"({"level":)");
    layout.before.append(keyed ? '{' : '[');
    layout.after.append(keyed ? '}' : ']');
    for (int level = 0; level < depth; ++level)
        layout.after.append('}');
    layout.keyed = keyed;
    layout.element = keyed ? JSONLayout::Element::record : JSONLayout::Element::nested;
    layout.pretty = pretty;
    return layout;
}

Shape jsonShape(const char *name, const char *description, JSONLayout layout)
{
    return Shape{QStringLiteral("json"), QString::fromLatin1(name), QString::fromLatin1(description),
                 [layout](qsizetype bytes, quint32 seed) { return generate(layout, bytes, seed); }};
}

} // namespace

QList<Shape> jsonShapes()
{
    using Element = JSONLayout::Element;
    return {
        jsonShape("top-level-array", "an array of small records (an API dump)", {"[", "]", false, Element::record}),
        jsonShape("array-in-objects", "records in an array two objects down (a paged API envelope)",
                  {R"({"meta":{"status":"ok","count":0},"result":{"page":1,"items":[)", "]}}", false,
                   Element::record}),
        jsonShape("object-of-objects", "one object of many small records under their ids (a package index)",
                  {"{", "}", true, Element::record}),
        jsonShape("lockfile", "an object of many small objects inside the root object (a package lockfile)",
                  {R"({"name":"app","version":"1.0.0","lockfileVersion":3,"requires":true,"packages":{)", "}}", true,
                   Element::lockEntry}),
        jsonShape("object-of-objects-pretty", "the package index laid out a line a value, as jq prints it",
                  {"{", "}", true, Element::record, true}),
        jsonShape("lockfile-pretty", "the package lockfile laid out a line a value, as npm writes it",
                  {R"({"name":"app","version":"1.0.0","lockfileVersion":3,"requires":true,"packages":{)", "}}", true,
                   Element::lockEntry, true}),
        jsonShape("object-deep", "the package index eight objects down, on one line", deepLayout(8, true)),
        jsonShape("object-deep-pretty", "the package index eight objects down, a line a value",
                  deepLayout(8, true, true)),
        jsonShape("object-in-objects", "the package index two objects down, on one line", deepLayout(2, true)),
        jsonShape("object-in-objects-pretty", "the package index two objects down, a line a value",
                  deepLayout(2, true, true)),
        jsonShape("object-of-groups", "an object of groups, each an object of a few hundred records under their ids",
                  {"{", "}", true, Element::group}),
        jsonShape("object-of-groups-pretty", "the index by group and id laid out a line a value",
                  {"{", "}", true, Element::group, true}),
        jsonShape("numbers", "an array of short arrays of numbers (coordinates, measurements)",
                  {R"({"type":"series","points":[)", "]}", false, Element::numbers}),
        jsonShape("strings", "an array of plain ASCII strings", {"[", "]", false, Element::plainString}),
        jsonShape("escapes", "records whose strings hold escapes, surrogate pairs and UTF-8",
                  {"[", "]", false, Element::escapedRecord}),
        Shape{QStringLiteral("json"), QStringLiteral("huge-string"),
              QStringLiteral("one string holding nearly the whole text (an embedded file)"), hugeString},
        jsonShape("deep-nesting", "values nested 20 deep in an array 100 objects down", deepLayout(100, false)),
    };
}

} // namespace QuillboxShapes
