#include "OpenAPIFeature/Engine/OpenAPIYAML.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"
#include "OpenAPIFeature/Engine/YAMLText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <utility>
#include <vector>

namespace OpenAPIFeature::OpenAPIYAML {

using HostPlatform::JsonMember;
using HostPlatform::JsonValue;
using namespace YAMLText;

namespace {

const QString importAdvice = QStringLiteral(" Import an equivalent JSON specification.");

// The reader refuses its input by throwing this internally; parse() turns it into
// the error value. Every throw site is one of the messages the reader documents.
struct Refusal
{
    QString message;
};

[[noreturn]] void refuse(QString message)
{
    throw Refusal{std::move(message)};
}

[[noreturn]] void refuseNesting(qsizetype lineNumber)
{
    refuse(QStringLiteral("YAML nests more than %1 levels deep near line %2.")
               .arg(maximumDepth)
               .arg(std::max<qsizetype>(lineNumber, 1)));
}

// Builds one mapping; later equal keys replace earlier ones in place. A short mapping,
// as most are, finds its keys by looking through them; past that a key index keeps
// building linear in the number of members.
class ObjectBuilder
{
public:
    void set(const QString &key, JsonValue value)
    {
        if (const qsizetype at = find(key); at >= 0) {
            m_members[at].value = std::move(value);
            return;
        }
        m_members.append(JsonMember{key, std::move(value)});
        if (!m_index.isEmpty()) {
            m_index.insert(key, m_members.size() - 1);
        } else if (m_members.size() > kMembersWithoutIndex) {
            m_index.reserve(m_members.capacity());
            for (qsizetype i = 0; i < m_members.size(); ++i)
                m_index.insert(m_members[i].key, i);
        }
    }
    void setIfAbsent(const QString &key, const JsonValue &value)
    {
        if (find(key) < 0)
            set(key, value);
    }
    // Room for `count` more members, so a long mapping's index is not rebuilt as it grows.
    void reserve(qsizetype count)
    {
        m_members.reserve(m_members.size() + count);
        if (m_members.size() + count > kMembersWithoutIndex)
            m_index.reserve(m_members.size() + count);
    }
    JsonValue take() { return JsonValue(std::move(m_members)); }

private:
    static constexpr qsizetype kMembersWithoutIndex = 16;

    qsizetype find(const QString &key) const
    {
        if (m_index.isEmpty()) {
            for (qsizetype i = 0; i < m_members.size(); ++i) {
                if (m_members[i].key == key)
                    return i;
            }
            return -1;
        }
        const auto found = m_index.constFind(key);
        return found == m_index.constEnd() ? -1 : *found;
    }

    JsonValue::Object m_members;
    QHash<QString, qsizetype> m_index; // empty until the mapping is long
};

// Greatest number of nested containers, counting the value itself as one level, and
// the number of nodes, both without recursion; counting stops once past `budget`.
struct Extent
{
    qint64 nodes = 0;
    qsizetype height = 0;
};

Extent extentOf(const JsonValue &root, qint64 budget)
{
    Extent extent;
    std::vector<std::pair<const JsonValue *, qsizetype>> pending{{&root, 1}};
    while (!pending.empty() && extent.nodes <= budget) {
        const auto [value, level] = pending.back();
        pending.pop_back();
        ++extent.nodes;
        extent.height = std::max(extent.height, level);
        if (value->isArray()) {
            for (const JsonValue &element : value->toArray())
                pending.emplace_back(&element, level + 1);
        } else if (value->isObject()) {
            for (const JsonMember &member : value->toObject())
                pending.emplace_back(&member.value, level + 1);
        }
    }
    return extent;
}

struct Line
{
    qsizetype indent = 0;
    QStringView text; // trimmed
    QStringView raw;
};

bool isIgnorable(const Line &line)
{
    return line.text.isEmpty() || line.text.startsWith(u'#') || line.text == u"---" || line.text == u"...";
}

bool startsSequenceItem(QStringView text)
{
    return text.startsWith(u"- ") || text == u"-";
}

std::optional<double> readDouble(QStringView text)
{
    // Decimal notation with an optional sign, fraction and exponent.
    qsizetype i = 0;
    const qsizetype size = text.size();
    if (i < size && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < size && text[i].isDigit() && text[i].unicode() < 0x80) {
        ++i;
        ++digits;
    }
    if (i < size && text[i] == u'.') {
        ++i;
        while (i < size && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < size && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < size && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < size && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != size)
        return std::nullopt;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray latin = text.toLatin1();
    // Too large a value reads as an infinity, which writing as JSON later refuses.
    return strtod_l(latin.constData(), nullptr, cLocale);
}

// Whether a scalar starts as a number does, so that only those are read as one.
bool mayBeNumber(QStringView text)
{
    const char16_t first = text.isEmpty() ? 0 : text.front().unicode();
    return (first >= u'0' && first <= u'9') || first == u'+' || first == u'-' || first == u'.';
}

// Whether a flow collection opens as JSON does, with a string key or a JSON value first:
// most YAML flow collections do not ("{a: 1}", "[a, b]"), and the JSON reader's error
// for them, worded for nobody, is spared.
bool mayBeJSON(QStringView text)
{
    qsizetype i = 1;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    if (i == text.size())
        return false;
    const char16_t next = text[i].unicode();
    if (text.front() == u'{')
        return next == u'"' || next == u'}';
    return QStringView(u"\"[{]-0123456789tfn").contains(QChar(next));
}

std::optional<qint64> readInteger(QStringView text)
{
    return HostPlatform::Text::readDecimalInteger(text);
}

// The lines of a document with, for a long one, its long mappings: runs of lines at one
// indent with only deeper lines between them, found in one pass.
struct Document
{
    std::vector<Line> lines;
    // For each line, the run of same-indent lines it belongs to (-1: none recorded).
    std::vector<qsizetype> runOfLine;
    struct Run
    {
        qsizetype indent = 0;
        std::vector<qsizetype> starts; // its lines at that indent
        qsizetype end = 0;             // the first later line less indented
    };
    std::vector<Run> runs;
};

// From this many lines a document's long mappings are read in pieces on several threads.
constexpr qsizetype kPiecesFromLines = 65'536;
// A piece holds at least this many lines.
constexpr qsizetype kLinesPerPiece = 16'384;

// From this many lines a document's keys are made once each and shared.
constexpr qsizetype kSharedKeysFromLines = 256;

// From this many units a document's lines are cut on several threads.
constexpr qsizetype kUnitsPerLinePiece = 1'000'000;

// Appends the lines of `text` as splitYAMLLines cuts them, the last one included
// only with `last`: a piece that is not last ends right after a line break.
void appendLines(QStringView text, bool last, std::vector<Line> &lines)
{
    const auto addLine = [&](QStringView raw) {
        qsizetype indent = 0;
        while (indent < raw.size() && raw[indent] == u' ')
            ++indent;
        lines.push_back(Line{indent, trimmed(raw), raw});
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (HostPlatform::Text::isNewline(text[i])) {
            addLine(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    if (last)
        addLine(text.sliced(start));
}

// The lines of `text`, a long one read in pieces that each begin after a line feed.
std::vector<Line> linesOf(QStringView text)
{
    const std::vector<qsizetype> cuts =
        HostPlatform::lineAlignedPieces(text, HostPlatform::pieceCount(text.size(), kUnitsPerLinePiece));
    const qsizetype pieces = qsizetype(cuts.size()) - 1;
    if (pieces == 1) {
        std::vector<Line> lines;
        lines.reserve(size_t(std::count_if(text.begin(), text.end(), HostPlatform::Text::isNewline)) + 1);
        appendLines(text, true, lines);
        return lines;
    }
    std::vector<std::vector<Line>> pieceLines(static_cast<size_t>(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        const QStringView piece = text.sliced(cuts[size_t(k)], cuts[size_t(k) + 1] - cuts[size_t(k)]);
        appendLines(piece, k + 1 == pieces, pieceLines[size_t(k)]);
    });
    size_t total = 0;
    for (const std::vector<Line> &piece : pieceLines)
        total += piece.size();
    std::vector<Line> lines;
    lines.reserve(total);
    for (const std::vector<Line> &piece : pieceLines)
        lines.insert(lines.end(), piece.begin(), piece.end());
    return lines;
}

Document documentOf(QStringView text)
{
    Document document;
    document.lines = linesOf(text);
    const qsizetype count = qsizetype(document.lines.size());
    if (count < kPiecesFromLines)
        return document;
    document.runOfLine.assign(size_t(count), -1);
    std::vector<qsizetype> open; // runs, each more indented than the one below it
    const auto close = [&](qsizetype indent, qsizetype at) {
        while (!open.empty() && document.runs[size_t(open.back())].indent > indent) {
            document.runs[size_t(open.back())].end = at;
            open.pop_back();
        }
    };
    for (qsizetype i = 0; i < count; ++i) {
        const Line &line = document.lines[size_t(i)];
        if (isIgnorable(line))
            continue;
        close(line.indent, i);
        if (open.empty() || document.runs[size_t(open.back())].indent < line.indent) {
            open.push_back(qsizetype(document.runs.size()));
            document.runs.push_back(Document::Run{line.indent, {}, 0});
        }
        document.runs[size_t(open.back())].starts.push_back(i);
        document.runOfLine[size_t(i)] = open.back();
    }
    close(-1, count);
    return document;
}

// What the reader of one piece of a long collection met of anchors, item by item, so that
// the pieces can be joined as the one reader would have read them. An alias the piece
// does not know reads as null and is marked unsure; when the pieces are joined, a use is
// wrong when it is unsure, names an anchor given to the piece that an earlier piece
// defines again, or names an anchor of the piece's own whose value held a wrong use. An
// item with a wrong use is read again then, with the anchors the items before it leave.
struct PieceLog
{
    struct Event
    {
        qsizetype item = 0;
        QString name;
        bool defines = false;
        bool given = false;  // a use of an anchor the piece was given, not one it defined
        bool unsure = false; // a use of an anchor the piece did not know
        JsonValue value;     // what a definition names
        size_t firstUse = 0; // a definition's value holds the events from here to its own
        qint64 nodes = 0;    // what a use copies, counted against the alias budget
    };
    std::vector<Event> events;     // in the order met
    std::vector<qsizetype> starts; // each item's first line
    QSet<QString> defined;         // anchors the piece defined so far

    qsizetype item() const { return qsizetype(starts.size()); }
    void define(const QString &name, const JsonValue &value, size_t firstUse)
    {
        events.push_back(Event{item(), name, true, false, false, value, firstUse, 0});
        defined.insert(name);
    }
    void use(const QString &name, qint64 nodes, bool unsure)
    {
        events.push_back(Event{item(), name, false, !defined.contains(name), unsure, JsonValue(), 0, nodes});
    }
};

class Reader
{
public:
    explicit Reader(const Document &document)
        : m_document(document)
        , m_lines(document.lines)
        , m_end(qsizetype(document.lines.size()))
    {
    }

    JsonValue parseDocument()
    {
        skipIgnorable();
        if (atEnd())
            refuse(QStringLiteral("The YAML root must be an object."));
        JsonValue root = parseNode(current().indent);
        if (!root.isObject())
            refuse(QStringLiteral("The YAML root must be an object."));
        skipIgnorable();
        if (!atEnd())
            refuse(QStringLiteral("Unsupported YAML structure near line %1.").arg(m_index + 1) + importAdvice);
        return root;
    }

private:
    bool atEnd() const { return m_index >= m_end; }
    const Line &current() const { return m_lines[m_index]; }

    void skipIgnorable()
    {
        while (!atEnd() && isIgnorable(current()))
            ++m_index;
    }

    JsonValue parseNode(qsizetype indent)
    {
        skipIgnorable();
        if (!atEnd() && startsSequenceItem(current().text))
            return parseSequence(indent);
        return parseMapping(indent);
    }

    struct Entry
    {
        bool merges = false; // a "<<" key
        QString key;
        JsonValue value;
    };

    void add(ObjectBuilder &object, Entry &&entry)
    {
        if (entry.merges)
            merge(object, entry.value);
        else
            object.set(entry.key, std::move(entry.value));
    }

    // Reads the entries of the mapping at `indent` from the current line on, in order.
    template <typename Take>
    void readEntries(qsizetype indent, const Take &take)
    {
        for (;;) {
            skipIgnorable();
            if (atEnd())
                break;
            const Line &line = current();
            if (line.indent != indent || line.text.startsWith(u"- "))
                break;
            const auto split = splitKey(line.text);
            if (!split)
                refuse(QStringLiteral("Invalid YAML mapping near line %1.").arg(m_index + 1));
            const qsizetype start = m_index++;
            JsonValue value = parseValue(split->value, indent);
            const bool merges = split->key == u"<<";
            take(Entry{merges, merges ? QString() : keyOf(split->key), std::move(value)}, start);
        }
    }

    JsonValue parseMapping(qsizetype indent)
    {
        ObjectBuilder object;
        if (!readInPieces(indent, object))
            readEntries(indent, [&](Entry &&entry, qsizetype) { add(object, std::move(entry)); });
        return object.take();
    }

    // A long mapping's entries, read in pieces on several threads, each piece by a reader
    // of its own that starts at the same depth. The pieces are cut only before lines at
    // the mapping's indent, where the one reader would start an entry too; the entries
    // are then added in order, so repeated and merge keys come out as they would. A
    // piece that does not end exactly where it was cut, or that fails, sends the whole
    // mapping back to the one reader, which also words any error. Returns whether the
    // mapping was read.
    bool readInPieces(qsizetype indent, ObjectBuilder &object)
    {
        const Document::Run *run = runHere(indent);
        if (!run)
            return false;
        const std::vector<qsizetype> cuts = cutsOf(*run, run->end, [](QStringView text) { return !text.startsWith(u"- "); });
        std::vector<std::vector<Entry>> entries;
        const auto read = [indent](Reader &reader, const auto &take) { reader.readEntries(indent, take); };
        if (!readPieces(cuts, entries, read))
            return false;
        joinPieces(entries, [&](qsizetype total) { object.reserve(total); },
                   [&](Entry &&entry) { add(object, std::move(entry)); });
        return true;
    }

    // A long sequence's items, read in pieces as a long mapping's entries are, each piece
    // cut before an item at the sequence's indent.
    bool readItemsInPieces(qsizetype indent, JsonValue::Array &array)
    {
        const Document::Run *run = runHere(indent);
        if (!run)
            return false;
        // The sequence ends at the first line of its indent that is not an item.
        const auto first = std::lower_bound(run->starts.begin(), run->starts.end(), m_index);
        const auto last = std::find_if(first, run->starts.end(), [&](qsizetype line) {
            return !startsSequenceItem(m_lines[size_t(line)].text);
        });
        const qsizetype end = last == run->starts.end() ? run->end : *last;
        std::vector<std::vector<JsonValue>> items;
        const auto read = [indent](Reader &reader, const auto &take) { reader.readItems(indent, take); };
        if (!readPieces(cutsOf(*run, end, startsSequenceItem), items, read))
            return false;
        joinPieces(items, [&](qsizetype total) { array.reserve(total); },
                   [&](JsonValue &&item) { array.append(std::move(item)); });
        return true;
    }

    // Hands the items of all pieces to `add` in order, once `reserve` has made room for them.
    template <typename Item, typename Reserve, typename Add>
    static void joinPieces(std::vector<std::vector<Item>> &pieces, const Reserve &reserve, const Add &add)
    {
        qsizetype total = 0;
        for (const std::vector<Item> &piece : pieces)
            total += qsizetype(piece.size());
        reserve(total);
        for (std::vector<Item> &piece : pieces) {
            for (Item &item : piece)
                add(std::move(item));
        }
    }

    // The run of lines at `indent` that starts at the current line, when it is long enough
    // to be read in pieces by this reader.
    const Document::Run *runHere(qsizetype indent)
    {
        if (m_inPiece || m_document.runOfLine.empty())
            return nullptr;
        skipIgnorable();
        if (atEnd() || current().indent != indent)
            return nullptr;
        const qsizetype runIndex = m_document.runOfLine[size_t(m_index)];
        if (runIndex < 0)
            return nullptr;
        const Document::Run &run = m_document.runs[size_t(runIndex)];
        if (HostPlatform::pieceCount(run.end - m_index, kLinesPerPiece) < 2)
            return nullptr;
        return &run;
    }

    // Where the lines from the current one to `end` are cut, before lines of `run` that
    // `cutsBefore` allows, each piece holding its share of the lines; followed by `end`.
    // Fewer than two pieces when the lines are too few.
    template <typename CutsBefore>
    std::vector<qsizetype> cutsOf(const Document::Run &run, qsizetype end, const CutsBefore &cutsBefore) const
    {
        const qsizetype pieces = HostPlatform::pieceCount(end - m_index, kLinesPerPiece);
        const auto first = std::lower_bound(run.starts.begin(), run.starts.end(), m_index);
        if (pieces < 2 || first == run.starts.end() || *first != m_index)
            return {};
        std::vector<qsizetype> cuts{m_index};
        for (auto at = first; at != run.starts.end() && *at < end; ++at) {
            const qsizetype share = m_index + (end - m_index) * qsizetype(cuts.size()) / pieces;
            if (*at >= share && *at > cuts.back() && cutsBefore(m_lines[size_t(*at)].text))
                cuts.push_back(*at);
            if (qsizetype(cuts.size()) == pieces)
                break;
        }
        if (cuts.size() < 2)
            return {};
        cuts.push_back(end);
        return cuts;
    }

    // Reads the pieces between `cuts` side by side, each with `read(reader, take)` on a
    // reader of its own given this one's anchors, then joins them in order: an item the
    // piece could not read as the one reader would have (see PieceLog) is read again
    // here, with the anchors the items before it leave. On success the reader stands at
    // the last cut with the anchors and alias budget the one reader would have.
    template <typename Item, typename Read>
    bool readPieces(const std::vector<qsizetype> &cuts, std::vector<std::vector<Item>> &items, const Read &read)
    {
        if (cuts.size() < 3)
            return false;
        const size_t count = cuts.size() - 1;
        items.assign(count, {});
        std::vector<PieceLog> logs(count);
        std::vector<char> finished(count, 0);
        HostPlatform::runPieces(qsizetype(count), [&](qsizetype k) {
            Reader piece = pieceReader(cuts[size_t(k)], cuts[size_t(k) + 1], m_anchors, m_aliasBudget);
            piece.m_log = &logs[size_t(k)];
            try {
                read(piece, [&](Item &&item, qsizetype start) {
                    items[size_t(k)].push_back(std::move(item));
                    piece.m_log->starts.push_back(start);
                });
                piece.skipIgnorable();
                finished[size_t(k)] = piece.atEnd();
            } catch (const Refusal &) {
            }
        });
        if (std::find(finished.begin(), finished.end(), 0) != finished.end())
            return false;
        QHash<QString, JsonValue> anchors = m_anchors;
        qint64 budget = m_aliasBudget;
        QSet<QString> definedBefore; // by the pieces before this one
        for (size_t k = 0; k < count; ++k) {
            const PieceLog &log = logs[k];
            std::vector<char> right(log.events.size(), 1);
            QSet<QString> wrongAnchors; // the piece's own, as it last defined them
            size_t event = 0;
            for (size_t i = 0; i < items[k].size(); ++i) {
                const size_t itemEvents = event;
                bool again = false;
                for (; event < log.events.size() && log.events[event].item == qsizetype(i); ++event) {
                    const PieceLog::Event &e = log.events[event];
                    if (e.defines) {
                        const bool holdsWrong = std::find(right.begin() + qsizetype(e.firstUse), right.begin() + qsizetype(event), 0)
                                                != right.begin() + qsizetype(event);
                        if (holdsWrong)
                            wrongAnchors.insert(e.name);
                        else
                            wrongAnchors.remove(e.name);
                    } else {
                        right[event] = !e.unsure && !(e.given ? definedBefore.contains(e.name) : wrongAnchors.contains(e.name));
                        again = again || !right[event];
                    }
                }
                if (again) {
                    const qsizetype end = i + 1 < items[k].size() ? log.starts[i + 1] : cuts[k + 1];
                    Reader reader = pieceReader(log.starts[i], end, {}, budget);
                    reader.m_anchors = std::move(anchors);
                    std::optional<Item> item;
                    bool one = true;
                    try {
                        read(reader, [&](Item &&again, qsizetype) {
                            one = !item;
                            item = std::move(again);
                        });
                        reader.skipIgnorable();
                    } catch (const Refusal &) {
                        return false;
                    }
                    if (!item || !one || !reader.atEnd())
                        return false;
                    items[k][i] = std::move(*item);
                    anchors = std::move(reader.m_anchors);
                    budget = reader.m_aliasBudget;
                    continue;
                }
                for (size_t e = itemEvents; e < event; ++e) {
                    if (log.events[e].defines)
                        anchors.insert(log.events[e].name, log.events[e].value);
                    else
                        budget -= log.events[e].nodes;
                }
                if (budget < 0)
                    return false;
            }
            definedBefore.unite(log.defined);
        }
        m_anchors = std::move(anchors);
        m_aliasBudget = budget;
        m_index = cuts.back();
        return true;
    }

    // A reader of the lines from `begin` to `end` at this reader's depth.
    Reader pieceReader(qsizetype begin, qsizetype end, const QHash<QString, JsonValue> &anchors, qint64 budget) const
    {
        Reader piece(m_document);
        piece.m_inPiece = true;
        piece.m_index = begin;
        piece.m_end = end;
        piece.m_depth = m_depth;
        piece.m_anchors = anchors;
        piece.m_aliasBudget = budget;
        return piece;
    }

    JsonValue parseSequence(qsizetype indent)
    {
        JsonValue::Array array;
        if (!readItemsInPieces(indent, array))
            readItems(indent, [&](JsonValue &&item, qsizetype) { array.append(std::move(item)); });
        return JsonValue(std::move(array));
    }

    // Reads the items of the sequence at `indent` from the current line on, in order.
    template <typename Take>
    void readItems(qsizetype indent, const Take &take)
    {
        for (;;) {
            skipIgnorable();
            if (atEnd())
                break;
            const Line &line = current();
            if (line.indent != indent || !startsSequenceItem(line.text))
                break;
            const QStringView item = trimmed(line.text.sliced(1));
            const qsizetype start = m_index++;
            if (const auto split = splitKey(item)) {
                ObjectBuilder object;
                JsonValue value = parseValue(split->value, indent + 2);
                // A merge key as the first key of an item merges like anywhere else.
                if (split->key == u"<<")
                    merge(object, value);
                else
                    object.set(keyOf(split->key), std::move(value));
                skipIgnorable();
                if (!atEnd() && current().indent > indent) {
                    const JsonValue rest = parseMapping(current().indent);
                    for (const JsonMember &member : rest.toObject())
                        object.set(member.key, member.value);
                }
                take(object.take(), start);
            } else if (item.isEmpty()) {
                // "-" alone holds null or a deeper node; a following "- " line at the
                // same indent is the next item, not a nested sequence.
                take(parseValue(item, indent, false), start);
            } else {
                take(parseValue(item, indent), start);
            }
        }
    }

    // The key written as `written`. The same keys recur in the entries of a long document:
    // each is made once and shared, which spares as many strings in the value and in
    // whatever copies its keys. A short document, as a stream holds thousands of, repeats
    // too few for that to pay.
    QString keyOf(QStringView written)
    {
        if (m_end < kSharedKeysFromLines)
            return unquote(written);
        const auto found = m_keys.constFind(QString::fromRawData(written.data(), written.size()));
        if (found != m_keys.constEnd())
            return found.value();
        QString key = unquote(written);
        m_keys.insert(key == written ? key : written.toString(), key);
        return key;
    }

    void merge(ObjectBuilder &object, const JsonValue &value)
    {
        const JsonValue::Array sources = value.isArray() ? value.toArray() : JsonValue::Array{value};
        for (const JsonValue &source : sources) {
            for (const JsonMember &member : source.toObject())
                object.setIfAbsent(member.key, member.value);
        }
    }

    struct DepthScope
    {
        explicit DepthScope(qsizetype &depth) : depth(depth) { ++depth; }
        ~DepthScope() { --depth; }
        qsizetype &depth;
    };

    JsonValue parseValue(QStringView valueText, qsizetype parentIndent, bool sameIndentSequence = true)
    {
        if (m_depth > maximumDepth - 1)
            refuseNesting(m_index);
        DepthScope scope(m_depth);

        const QStringView text = trimmed(stripComment(valueText));
        if (text.startsWith(u'&')) {
            qsizetype end = 1;
            while (end < text.size() && !text[end].isSpace())
                ++end;
            const QString name = text.sliced(1, end - 1).toString();
            const size_t firstUse = m_log ? m_log->events.size() : 0;
            JsonValue value = parseValue(trimmed(text.sliced(end)), parentIndent);
            m_anchors.insert(name, value);
            if (m_log)
                m_log->define(name, value, firstUse);
            return value;
        }
        if (text.startsWith(u'*'))
            return resolveAlias(text.sliced(1).toString());
        if (text.startsWith(u'|') || text.startsWith(u'>'))
            return JsonValue(parseBlockScalar(text, parentIndent));
        if (!text.isEmpty()) {
            QString continued;
            const QStringView joined = joinContinuation(text, parentIndent, continued);
            if ((joined.startsWith(u'[') || joined.startsWith(u'{')) && flowDepth(joined) + m_depth > maximumDepth)
                refuseNesting(m_index);
            return parseInline(joined, m_depth);
        }
        skipIgnorable();
        if (!atEnd()) {
            const Line &line = current();
            if (line.indent > parentIndent)
                return parseNode(line.indent);
            if (sameIndentSequence && line.indent == parentIndent && line.text.startsWith(u"- "))
                return parseSequence(parentIndent);
        }
        return JsonValue();
    }

    JsonValue resolveAlias(const QString &name)
    {
        const auto found = m_anchors.constFind(name);
        // A piece may not know the anchor yet: its item is read again once the pieces
        // before it are joined.
        if (m_log && found == m_anchors.constEnd()) {
            m_log->use(name, 0, true);
            return JsonValue();
        }
        if (found == m_anchors.constEnd())
            refuse(QStringLiteral("Unknown YAML alias *%1 near line %2.").arg(name).arg(m_index));
        const Extent extent = extentOf(*found, m_aliasBudget);
        m_aliasBudget -= extent.nodes;
        if (m_aliasBudget < 0)
            refuse(QStringLiteral("YAML aliases expand to too many nodes."));
        // Aliases of aliases could otherwise build a tree deeper than anything can walk
        // or write back; the JSON writer stops at the same depth.
        if (m_depth + extent.height > HostPlatform::JsonSerialization::maximumDepth)
            refuseNesting(m_index);
        if (m_log)
            m_log->use(name, extent.nodes, false);
        return *found;
    }

    // The value with the deeper lines that continue it, joined in `joined` only when there
    // are any: most values are one line, and need no copy of their own.
    QStringView joinContinuation(QStringView value, qsizetype parentIndent, QString &joined)
    {
        if (value.startsWith(u'[') || value.startsWith(u'{'))
            return value;
        const bool quoted = value.startsWith(u'"') || value.startsWith(u'\'');
        bool continued = false;
        qsizetype pendingBlank = 0;
        for (qsizetype i = m_index; i < m_end; ++i) {
            const Line &line = m_lines[i];
            if (line.text.isEmpty()) {
                ++pendingBlank;
                continue;
            }
            if (line.indent <= parentIndent || line.text.startsWith(u'#'))
                break;
            if (!std::exchange(continued, true))
                joined = value.toString();
            if (pendingBlank == 0)
                joined += u' ';
            else
                joined += QString(pendingBlank, u'\n');
            joined += quoted ? line.text : stripComment(line.text);
            pendingBlank = 0;
            m_index = i + 1;
        }
        return continued ? QStringView(joined) : value;
    }

    QString parseBlockScalar(QStringView header, qsizetype parentIndent)
    {
        const qsizetype start = m_index;
        qsizetype end = start;
        while (end < m_end
               && (m_lines[end].text.isEmpty() || m_lines[end].indent > parentIndent))
            ++end;
        m_index = end;

        qsizetype blockIndent = -1;
        for (qsizetype i = start; i < end; ++i) {
            if (!m_lines[i].text.isEmpty())
                blockIndent = blockIndent < 0 ? m_lines[i].indent : std::min(blockIndent, m_lines[i].indent);
        }
        if (blockIndent < 0)
            blockIndent = parentIndent + 2;

        std::vector<QStringView> pieces;
        for (qsizetype i = start; i < end; ++i) {
            const QStringView raw = m_lines[i].raw;
            pieces.push_back(raw.sliced(std::min(blockIndent, raw.size())));
        }
        while (!pieces.empty() && pieces.back().isEmpty())
            pieces.pop_back();

        const bool folded = header.startsWith(u'>');
        QString result;
        for (size_t i = 0; i < pieces.size(); ++i) {
            result += pieces[i];
            if (i + 1 == pieces.size())
                break;
            const QStringView next = pieces[i + 1];
            if (folded && !pieces[i].isEmpty() && !next.isEmpty() && !pieces[i].startsWith(u' ')
                && !next.startsWith(u' '))
                result += u' ';
            else
                result += u'\n';
        }
        if (!header.contains(u'-'))
            result += u'\n';
        return result;
    }

    static JsonValue parseInline(QStringView text, qsizetype depth)
    {
        if (text.startsWith(u'&') || text.startsWith(u'*') || text.startsWith(u'!'))
            refuse(QStringLiteral("Inline YAML anchors, aliases and custom tags are unsupported.") + importAdvice);
        if (text.startsWith(u'[') || text.startsWith(u'{'))
            return parseFlow(text, depth);
        if (text == u"null" || text == u"Null" || text == u"NULL" || text == u"~")
            return JsonValue();
        if (text == u"true")
            return JsonValue(true);
        if (text == u"false")
            return JsonValue(false);
        if (const auto integer = readInteger(text))
            return JsonValue(*integer);
        if (mayBeNumber(text) && text.contains(u'.')) {
            if (const auto real = readDouble(text))
                return JsonValue(*real);
        }
        return JsonValue(unquote(text));
    }

    static JsonValue parseFlow(QStringView text, qsizetype depth)
    {
        if (depth > maximumDepth - 1)
            refuse(QStringLiteral("YAML nests more than %1 levels deep.").arg(maximumDepth));
        if (mayBeJSON(text)) {
            if (auto json = HostPlatform::JsonSerialization::read(text, HostPlatform::JsonReadingOption::fragmentsAllowed))
                return std::move(*json);
        }
        if (text.startsWith(u'[') && text.endsWith(u']')) {
            JsonValue::Array array;
            for (const QStringView item : splitFlowItems(text.sliced(1, text.size() - 2)))
                array.append(parseInline(item, depth + 1));
            return JsonValue(std::move(array));
        }
        if (text.startsWith(u'{') && text.endsWith(u'}')) {
            ObjectBuilder object;
            for (const QStringView item : splitFlowItems(text.sliced(1, text.size() - 2))) {
                if (const auto split = splitKey(item))
                    object.set(unquote(split->key), parseInline(split->value, depth + 1));
                else
                    object.set(unquote(item), JsonValue());
            }
            return object.take();
        }
        refuse(QStringLiteral("Invalid or multiline YAML flow collection.") + importAdvice);
    }

    const Document &m_document;
    const std::vector<Line> &m_lines;
    qsizetype m_end;
    qsizetype m_index = 0;
    bool m_inPiece = false; // a piece's reader reads no pieces of its own
    PieceLog *m_log = nullptr; // set on the reader of a piece, not on one reading an item again
    QHash<QString, JsonValue> m_anchors;
    QHash<QString, QString> m_keys; // keys as written, and as read
    qint64 m_aliasBudget = aliasNodeBudget;
    qsizetype m_depth = 0;
};

} // namespace

std::expected<JsonValue, OpenAPIParseError> parse(QStringView text)
{
    try {
        const Document document = documentOf(text);
        Reader reader(document);
        return reader.parseDocument();
    } catch (const Refusal &refusal) {
        return std::unexpected(OpenAPIParseError::invalidDocument(refusal.message));
    }
}

} // namespace OpenAPIFeature::OpenAPIYAML
