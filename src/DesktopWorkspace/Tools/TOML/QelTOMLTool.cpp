/*
 * Converts a TOML or JSON draft to TOML, JSON, YAML or XML. The run reads the text, gathers facts
 * about its source, sorts if asked, then counts and renders the value. TOML output goes through a
 * recursive writer that looks up those facts by path key or by location to keep headers, number
 * spellings, dates and comments. The facts must be complete before writing starts, because
 * counting and writing may read them from several threads at once.
 */
#include "DesktopWorkspace/Tools/TOML/QelTOMLTool.h"

#include "Engines/TOML/QelTOML.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLTool_p.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <span>

namespace DesktopWorkspace {

namespace QelTOMLTool {

namespace {

using Failure = QelDataFormat::Failure;

// Small enough to sit on one line: at most four members, none of them an array or table.
bool isInlineCandidate(const QelJSON &value)
{
    if (value.size() > 4)
        return false;
    const auto members = value.members();
    // An empty table passes as well, since no member breaks the rule.
    return std::none_of(members.begin(), members.end(), [](const QelJSON::Member &member) {
        return member.value.isArray() || member.value.isObject();
    });
}

// Needed because each section header begins with a line break: a document that opens with a
// section would otherwise start with an empty line. Spaces are left alone.
QString trimmedNewlines(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == u'\n')
        ++start;
    while (end > start && text[end - 1] == u'\n')
        --end;
    return text.mid(start, end - start);
}

} // namespace

// A flag missing from the draft takes the default given here, so inlining is on until it is turned
// off.
Options writerOptions(const QelWorkbenchDraft &draft)
{
    Options options;
    options.sort = draft.flags.value(QStringLiteral("toml.sort"), false);
    options.align = draft.flags.value(QStringLiteral("toml.align"), false);
    options.inlineSmall = draft.flags.value(QStringLiteral("toml.inline"), true);
    return options;
}

// The draft's choice is an index into this list, so changing the order changes what a given choice
// means.
const QList<QelDataFormat> &targets()
{
    static const QList<QelDataFormat> all{QelDataFormat::toml, QelDataFormat::json, QelDataFormat::yaml,
                                          QelDataFormat::xml};
    return all;
}

// Mode 1 gives JSON whatever the choice is. In other modes a choice outside the list falls back to
// TOML.
QelDataFormat target(const QelWorkbenchDraft &draft)
{
    if (draft.mode == 1)
        return QelDataFormat::json;
    if (draft.choice >= 0 && draft.choice < targets().size())
        return targets()[draft.choice];
    return QelDataFormat::toml;
}

// With wholeFloat set, the text must still read as a float, so .0 is added when the digits show
// neither a dot nor an exponent.
QString numberText(double value, bool wholeFloat)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    if (wholeFloat) {
        // Negative zero equals zero in a comparison, so its sign has to be asked for separately.
        if (value == 0)
            return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
        QString text = QelJSON::formatNumber(value);
        if (!text.contains(u'.') && !text.contains(u'e'))
            text += u".0"_qs;
        return text;
    }
    // Below 9e15 a double holds every whole number exactly and the cast to 64 bits cannot
    // overflow. Larger values and fractions go to the general formatter.
    if (value == std::round(value) && std::fabs(value) < 9e15)
        return QString::number(qint64(value)); // negative zero reads 0 too
    return QelJSON::formatNumber(value);
}

// Each segment is written as a key on its own before plain dots join them. This is the form for
// output; lookups use pathKey instead.
QString headerText(const QStringList &path)
{
    QStringList segments;
    segments.reserve(path.size());
    for (const QString &segment : path)
        segments.append(QelTOMLWriter::key(segment));
    return segments.join(u'.');
}

// 1023 gives "1023 B" and 1536 gives "1.5 KB".
QString byteCountText(qsizetype bytes)
{
    if (bytes > 1023)
        return QString::asprintf("%.1f KB", double(bytes) / 1024.0);
    return QString::number(bytes) + u" B"_qs;
}

namespace {

// One writing pass. The key path, its path key and the value's location grow and shrink as
// the walk goes down and up, so no member costs a list or string of its own.
class Writer
{
public:
    // The location is kept up to date only when some fact is looked up by it. Headers go by path
    // key and dates by their text, so they do not need it. A new fact keyed by location must be
    // added to this condition, or its lookups would use a stale location.
    Writer(const Options &options, const SourceInfo &info, const QStringList &path, const QString &location)
        : m_options(options)
        , m_info(info)
        , m_path(path)
        , m_pathKey(pathKey(path))
        , m_location(location)
        , m_track(!info.wholeFloats.isEmpty() || !info.inlineTables.isEmpty() || !info.comments.isEmpty()
                  || !info.numberTexts.isEmpty() || !info.multiLineArrays.isEmpty())
    {
    }

    // Set before value, or a table holding it, returns false. The output then holds a partial text
    // that must be discarded.
    QString failure;
    qsizetype placedComments = 0;

    // Writes plain keys first and sections after them, because a key that follows a header would
    // belong to that header's table. Within each group the members keep their order.
    bool table(std::span<const QelJSON::Member> members, QString &out)
    {
        QVarLengthArray<char, 16> kinds(members.size());
        qsizetype width = 0;
        for (qsizetype i = 0; i < qsizetype(members.size()); ++i) {
            const QelJSON::Member &member = members[i];
            // Kinds are settled before any push, since kindOf takes the current path as the
            // parent's.
            kinds[i] = kindOf(member);
            if (kinds[i] == plain && m_options.align)
                width = std::max(width, keyWidth(member.key));
        }
        for (qsizetype i = 0; i < qsizetype(members.size()); ++i) {
            if (kinds[i] != plain)
                continue;
            const QelJSON::Member &member = members[i];
            // The location must already include the key when its comments are looked up.
            const Mark mark = push(member.key);
            const QelTOMLReader::Facts::Comments *comments = commentsHere();
            if (comments)
                above(*comments, out);
            const qsizetype start = out.size();
            QelTOMLWriter::appendKey(member.key, out);
            // With keys a and name aligned, the width is 4 and a gets three spaces. With alignment
            // off the width stays 0 and nothing is added.
            if (const qsizetype written = out.size() - start; written < width)
                out += QString(width - written, u' ');
            out += u" = "_qs;
            const bool ok = value(member.value, out);
            // Popped before the result is checked, so the path is restored on failure too.
            pop(mark);
            if (!ok)
                return false;
            if (comments)
                after(*comments, out);
            out += u'\n';
        }
        for (qsizetype i = 0; i < qsizetype(members.size()); ++i) {
            if (kinds[i] == plain)
                continue;
            const QelJSON::Member &member = members[i];
            const Mark mark = push(member.key);
            bool ok = true;
            if (kinds[i] == arrayOfTables) {
                ok = arrayOfTablesSections(member.value.items(), out);
            } else {
                // Asked while the path is the section's own, which both the test and the header
                // text rely on.
                if (needsHeader(member.value.members()))
                    header(u"["_qs + headerText(m_path) + u"]"_qs, out);
                ok = table(member.value.members(), out);
            }
            pop(mark);
            if (!ok)
                return false;
        }
        return true;
    }

    // Writes a value in the form that stands after an equals sign or inside an array. Sections are
    // never opened from here, so nested objects come out between braces.
    bool value(const QelJSON &value, QString &out)
    {
        switch (value.kind()) {
        case QelJSON::Kind::Bool:
            out += value.toBool() ? u"true"_qs : u"false"_qs;
            return true;
        case QelJSON::Kind::Number:
            if (!m_info.numberTexts.isEmpty()) {
                // The spelling recorded for this location wins over any formatting of the parsed
                // number.
                if (const auto written = m_info.numberTexts.constFind(m_location); written != m_info.numberTexts.cend()) {
                    out += *written;
                    return true;
                }
            }
            // A number keeps its token (a 20-digit ID exactly, or refused), except that a
            // whole number read from JSON is written as an integer.
            if (const QLatin1StringView source = value.numberSource(); !source.isEmpty()
                && (!m_info.fromJSON || !(source.contains(u'.') || source.contains(u'e') || source.contains(u'E'))
                    || value.toNumber() != std::trunc(value.toNumber()))) {
                auto text = QelTOMLWriter::number(value, m_path);
                if (!text) {
                    failure = text.error().message;
                    return false;
                }
                out += *text;
                return true;
            }
            // Reached by numbers without a token and by whole JSON numbers written with a dot or
            // exponent: 1e3 comes out as 1000, while 12 and 2.5 have kept their tokens above.
            out += numberText(value.toNumber(), m_track && m_info.wholeFloats.contains(m_location));
            return true;
        case QelJSON::Kind::String:
            // Dates are held as strings, so one whose text was found as a bare literal in the
            // source goes out without quotes. No dates are gathered from JSON, so its strings stay
            // quoted.
            if (!m_info.datetimes.isEmpty()) {
                const QString text = value.toString();
                if (m_info.datetimes.contains(text)) {
                    out += text;
                    return true;
                }
            }
            QelTOMLWriter::appendQuoted(value.stringView(), out);
            return true;
        case QelJSON::Kind::Array: {
            if (!m_info.multiLineArrays.isEmpty() && m_info.multiLineArrays.contains(m_location))
                return multiLineArray(value, out);
            out += u'[';
            qsizetype index = 0;
            for (const QelJSON &item : value.items()) {
                if (index > 0)
                    out += u", "_qs;
                // The index extends only the location, not the path, and cutting back to the old
                // length undoes it.
                const qsizetype location = pushIndex(index++);
                const bool ok = this->value(item, out);
                m_location.truncate(location);
                if (!ok)
                    return false;
            }
            out += u']';
            return true;
        }
        case QelJSON::Kind::Object: {
            out += u"{ "_qs;
            bool first = true;
            for (const QelJSON::Member &member : value.members()) {
                if (!first)
                    out += u", "_qs;
                first = false;
                QelTOMLWriter::appendKey(member.key, out);
                out += u" = "_qs;
                const Mark mark = push(member.key);
                const bool ok = this->value(member.value, out);
                pop(mark);
                if (!ok)
                    return false;
            }
            out += u" }"_qs;
            return true;
        }
        case QelJSON::Kind::Null:
            break;
        }
        // Array indexes are not in the path, so a null inside the array a.b is reported at a.b.
        failure = u"TOML has no null (at "_qs + m_path.join(u'.') + u')';
        return false;
    }

private:
    // One element a line, each indented a level deeper than the array and followed by a comma,
    // as TOML files keep their longer lists.
    bool multiLineArray(const QelJSON &array, QString &out)
    {
        ++m_arrayLevel;
        // Elements of the outer array are indented by 4 spaces and those of an array within it by
        // 8; each closing bracket goes one level back.
        const QString indent(4 * m_arrayLevel, u' ');
        out += u"[\n"_qs;
        qsizetype index = 0;
        for (const QelJSON &item : array.items()) {
            out += indent;
            const qsizetype location = pushIndex(index++);
            const bool ok = value(item, out);
            m_location.truncate(location);
            if (!ok)
                return false;
            // The last element gets its comma too, which TOML allows in arrays.
            out += u",\n"_qs;
        }
        --m_arrayLevel;
        out += QString(4 * m_arrayLevel, u' ') + u']';
        return true;
    }

    int m_arrayLevel = 0;
    enum Kind : char { plain, section, arrayOfTables };
    // Sorts a member into one of the three groups that table writes. The current path must still
    // be that of the enclosing table; an object that is not a section is plain and goes inline.
    Kind kindOf(const QelJSON::Member &member) const
    {
        if (isArrayOfTables(member))
            return arrayOfTables;
        if (member.value.isObject() && isSection(member))
            return section;
        return plain;
    }

    // A section's header; one that a TOML source left implicit ([profile] above
    // [profile.release]) is left out again when no key of its own needs it. The current
    // path is the section's.
    bool needsHeader(std::span<const QelJSON::Member> members) const
    {
        // An empty table needs its header, since no other line would show that it exists.
        if (m_info.fromJSON || members.empty() || m_info.tables.contains(m_pathKey))
            return true;
        return std::any_of(members.begin(), members.end(), [&](const QelJSON::Member &m) { return kindOf(m) == plain; });
    }

    // The sections of an array of tables; a long array is written in pieces on a few threads,
    // each piece by a writer of its own, and the pieces joined in order.
    bool arrayOfTablesSections(std::span<const QelJSON> elements, QString &out)
    {
        // One text serves all elements, as headers carry no index.
        const QString header = u"[["_qs + headerText(m_path) + u"]]"_qs;
        const qsizetype count = qsizetype(elements.size());
        const qsizetype pieces = HostPlatform::pieceCount(count, 4096);
        // Every piece writes to its own slot in these lists, so the threads need no lock.
        std::vector<QString> texts(static_cast<size_t>(pieces));
        std::vector<std::optional<QString>> failures(static_cast<size_t>(pieces));
        std::vector<qsizetype> placed(static_cast<size_t>(pieces), 0);
        HostPlatform::runPieces(pieces, [&](qsizetype k) {
            // Neighbouring ranges share their bound, so no element is skipped or repeated: 10
            // elements in 3 pieces give 0 to 3, 3 to 6 and 6 to 10, each end excluded.
            const qsizetype from = count * k / pieces, to = count * (k + 1) / pieces;
            // Starts at this writer's path and location, so failures and lookups read as if one
            // writer had done it all.
            Writer piece(m_options, m_info, m_path, m_location);
            QString &text = pieces == 1 ? out : texts[static_cast<size_t>(k)];
            for (qsizetype index = from; index < to; ++index) {
                // The index counts over the whole array, not the piece, so that the location
                // matches the source's.
                const qsizetype location = piece.pushIndex(index);
                piece.header(header, text);
                const bool ok = piece.table(elements[size_t(index)].members(), text);
                piece.m_location.truncate(location);
                if (!ok) {
                    failures[size_t(k)] = piece.failure;
                    return;
                }
            }
            placed[size_t(k)] = piece.placedComments;
        });
        // Going through the pieces in order keeps the output order and reports the earliest
        // failure, whichever thread finished first.
        for (qsizetype k = 0; k < pieces; ++k) {
            if (failures[size_t(k)]) {
                failure = *failures[size_t(k)];
                return false;
            }
            if (pieces > 1)
                out += texts[size_t(k)];
            placedComments += placed[size_t(k)];
        }
        return true;
    }

    // A section's header line after a blank line, with the comments that go with it.
    void header(const QString &text, QString &out)
    {
        // The blank line comes before the comments, which keeps them next to their header.
        out += u'\n';
        const QelTOMLReader::Facts::Comments *comments = commentsHere();
        if (comments)
            above(*comments, out);
        out += text;
        if (comments)
            after(*comments, out);
        out += u'\n';
    }

    // The source's comments for the key or header at the current location.
    const QelTOMLReader::Facts::Comments *commentsHere() const
    {
        if (m_info.comments.isEmpty())
            return nullptr;
        const auto found = m_info.comments.constFind(m_location);
        return found == m_info.comments.constEnd() ? nullptr : &*found;
    }
    void above(const QelTOMLReader::Facts::Comments &comments, QString &out)
    {
        for (const QString &line : comments.above)
            out += line + u'\n';
        // Each line above counts as one comment, the same way run adds up its total.
        placedComments += comments.above.size();
    }
    void after(const QelTOMLReader::Facts::Comments &comments, QString &out)
    {
        if (comments.after.isEmpty())
            return;
        out += u' ' + comments.after;
        ++placedComments;
    }

    // The lengths of both strings before a push; pop cuts them back to these.
    struct Mark
    {
        qsizetype pathKey;
        qsizetype location;
    };

    // Every push needs its pop. The path key gets a separator only between segments, as pathKey
    // does, while the location gets one before every key: after a and b they are a, U+0001, b and
    // U+0001, a, U+0001, b.
    Mark push(QStringView key)
    {
        const Mark mark{m_pathKey.size(), m_location.size()};
        if (!m_path.isEmpty())
            m_pathKey += u'\x01';
        m_pathKey += key;
        m_path.append(key.toString());
        if (m_track) {
            m_location += u'\x01'; // QelTOMLReader::keySegment, without a string of its own
            m_location += key;
        }
        return mark;
    }
    void pop(const Mark &mark)
    {
        m_path.removeLast();
        m_pathKey.truncate(mark.pathKey);
        m_location.truncate(mark.location);
    }
    // Returns the old length for the caller to truncate to. When locations are not tracked nothing
    // is added and the truncation changes nothing.
    qsizetype pushIndex(qsizetype index)
    {
        const qsizetype mark = m_location.size();
        if (m_track)
            m_location += QelTOMLReader::indexSegment(index);
        return mark;
    }

    // A key that has to be quoted is measured with its quotes and escapes, as it will be written.
    static qsizetype keyWidth(QStringView key)
    {
        return QelTOMLWriter::isBareKey(key) ? key.size() : QelTOMLWriter::quote(key).size();
    }

    // The path key that push would give for this member, worked out without entering it.
    QString childPathKey(const QelJSON::Member &member) const
    {
        QString key = m_pathKey;
        if (!m_path.isEmpty())
            key += u'\x01';
        key += member.key.view();
        return key;
    }

    // Where the source wrote the table between braces; the current location is the table's.
    bool isInlineInSource(const QelJSON::Member &member) const
    {
        if (m_info.inlineTables.isEmpty())
            return false;
        QString location = m_location;
        location += u'\x01'; // QelTOMLReader::keySegment
        location += member.key.view();
        return m_info.inlineTables.contains(location);
    }

    // The inline rule. With the option on, a TOML source keeps its layout: a table under a
    // header stays a section and one written between braces stays inline. Otherwise (JSON, a
    // table of dotted keys), below the top level a small table goes inline and a larger one
    // stays a section when the source declared it as one.
    bool isSection(const QelJSON::Member &member) const
    {
        if (!m_options.inlineSmall)
            return true;
        if (!m_info.fromJSON) {
            // A declared header is checked before the braces, and the two tests together settle
            // tables whose layout the source shows.
            if (isPathKeyTableInSource(childPathKey(member), m_info))
                return true;
            if (isInlineInSource(member))
                return false;
        }
        // From JSON, {"a": {"b": {"x": 1}}} makes a a section here, while b below it is small and
        // becomes b = { x = 1 }.
        if (m_path.isEmpty())
            return true;
        if (isInlineCandidate(member.value))
            return false;
        // For JSON this holds for every path, so larger tables become sections. A TOML table that
        // gets this far had no header and goes inline.
        return isPathKeyTableInSource(childPathKey(member), m_info);
    }

    // An array of objects is written as sections unless a TOML source wrote it inline: with
    // the inline option on, only the arrays of its double-bracket headers are.
    bool isArrayOfTables(const QelJSON::Member &member) const
    {
        if (!isArrayOfObjects(member.value))
            return false;
        return !m_options.inlineSmall || m_info.fromJSON || m_info.arrayTables.contains(childPathKey(member));
    }

    const Options &m_options;
    const SourceInfo &m_info;
    QStringList m_path;
    QString m_pathKey;
    QString m_location;
    bool m_track;
};

} // namespace

// Writes one value as it stands after an equals sign. The path names it in failures and the
// location finds its facts, so both should be the value's own.
std::expected<QString, Failure> writeValue(const QelJSON &value, const QStringList &path, const SourceInfo &info,
                                           const QString &location)
{
    Writer writer(Options{}, info, path, location);
    QString out;
    if (!writer.value(value, out))
        return std::unexpected(Failure{writer.failure});
    return out;
}

// Writes the members without a header for the table itself. The text is not trimmed, so it begins
// with a line break when a section comes first.
std::expected<QString, Failure> writeTable(const QelJSON::Object &members, const QStringList &path,
                                           const Options &options, const SourceInfo &info, const QString &location)
{
    Writer writer(options, info, path, location);
    QString out;
    if (!writer.table(members, out))
        return std::unexpected(Failure{writer.failure});
    return out;
}

Result run(const QelWorkbenchDraft &draft)
{
    Result result;
    // An empty draft is no error: it gives a result with no text and no counts.
    if (draft.text.isEmpty())
        return result;
    result.inputBytes = HostPlatform::Text::utf8Length(draft.text);
    const bool fromJSON = draft.mode == 2;
    const QelDataFormat format = target(draft);
    result.format = format;

    std::expected<QelJSON, QString> read;
    if (fromJSON) {
        result.info.fromJSON = true;
        auto value = QelDataFormat::parse(draft.text, QelDataFormat::json);
        read = value ? std::expected<QelJSON, QString>(std::move(*value)) : std::unexpected(value.error().message);
    } else {
        // The source facts are gathered beside the reading.
        QelTOMLReader::Facts facts;
        // From a million UTF-16 units on, reading and scanning run as two pieces. One writes the
        // value and the reader's facts, the other result.info, so they share no output.
        const qsizetype pieces = draft.text.size() >= 1'000'000 ? 2 : 1;
        HostPlatform::runPieces(pieces, [&](qsizetype k) {
            if (k == 0) {
                QString unixText = draft.text;
                // Turning CRLF into LF leaves the number of lines unchanged, so the reader's line
                // numbers still fit the draft's own text.
                if (unixText.contains(u'\r'))
                    unixText.replace(u"\r\n"_qs, u"\n"_qs);
                auto value = QelTOMLReader::read(unixText, &facts);
                read = value ? std::expected<QelJSON, QString>(std::move(*value)) : std::unexpected(value.error().message);
            }
            if (k == 1 || pieces == 1)
                result.info = sourceInfo(draft.text);
        });
        // Moved in only after both pieces are done, because the scan assigns result.info as a
        // whole and would wipe these out.
        result.info.wholeFloats = std::move(facts.wholeFloats);
        result.info.inlineTables = std::move(facts.inlineTables);
        result.info.comments = std::move(facts.comments);
        result.info.closingComments = std::move(facts.closingComments);
        result.info.commentsInValues = facts.commentsInValues;
        result.info.numberTexts = std::move(facts.numberTexts);
        result.info.multiLineArrays = std::move(facts.multiLineArrays);
    }
    if (!read) {
        rewriteError(read.error(), draft.text, fromJSON, result);
        return result;
    }
    const Options options = writerOptions(draft);
    // Sorting is done before counting and writing. Comments still find their keys afterwards,
    // since they are looked up by location and not by order.
    QelJSON value = options.sort ? QelJSON::sortedKeys(*read) : std::move(*read);
    result.value = value;

    // The counting reads the value as the writing does, so a long document does both at once.
    std::expected<QString, Failure> written;
    qsizetype placed = 0;
    const qsizetype pieces = draft.text.size() >= 1'000'000 ? 2 : 1;
    // Both pieces only read the value and the facts; one writes the counts, the other the text and
    // the number of placed comments.
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        if ((k == 1 || pieces == 1) && value.isObject())
            collectSourcePaths(value.toObject(), {}, result.info, result.tables, result.keys);
        if (k != 0)
            return;
        if (format != QelDataFormat::toml) {
            written = QelDataFormat::render(value, format);
        } else if (!value.isObject()) {
            // JSON allows an array or a bare value at the top, which TOML cannot express.
            written = std::unexpected(Failure{QStringLiteral("TOML needs a table (an object) at the top level")});
        } else {
            Writer writer(options, result.info, {}, {});
            QString out;
            if (writer.table(value.toObject(), out)) {
                out += result.info.closingComments.join(u'\n'); // the body ends with its line break
                written = trimmedNewlines(out);
                placed = writer.placedComments + result.info.closingComments.size();
            } else {
                written = std::unexpected(Failure{writer.failure});
            }
        }
    });
    if (!written) {
        result.error = QelSourceError{1, std::nullopt, written.error().message};
        result.errorTitle = u"Can\u2019t convert"_qs;
        result.hint = upperFirst(written.error().message);
        return result;
    }
    result.text = std::move(*written);
    // Only the TOML writer places any; every other target drops them all.
    qsizetype comments = result.info.closingComments.size() + result.info.commentsInValues;
    for (const QelTOMLReader::Facts::Comments &each : std::as_const(result.info.comments))
        comments += each.above.size() + (each.after.isEmpty() ? 0 : 1);
    // Two lines above a key and one after it count as 3. Written as JSON, none is placed and all 3
    // are dropped.
    result.droppedComments = comments - placed;
    result.keptComments = placed > 0;
    return result;
}

} // namespace QelTOMLTool

QelWorkbenchResult inspectTOML(const QelWorkbenchDraft &draft)
{
    QelTOMLTool::Result result = QelTOMLTool::run(draft);
    if (result.error)
        return std::unexpected(QelWorkbenchError{QStringLiteral("Line %1: ").arg(result.error->line) + result.error->message});
    QelWorkbenchOutput output;
    output.text = std::move(result.text);
    output.status = QStringLiteral("Valid TOML");
    return output;
}

} // namespace DesktopWorkspace
