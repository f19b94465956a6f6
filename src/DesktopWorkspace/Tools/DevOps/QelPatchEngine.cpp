#include "DesktopWorkspace/Tools/DevOps/QelPatchEngine.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace DesktopWorkspace::QelPatchEngine {

namespace {

constexpr qint64 maxCount = std::numeric_limits<qint64>::max();
constexpr qint64 minCount = std::numeric_limits<qint64>::min();

// Line numbers and counts stop at the 64-bit limits: a header near the top of the range goes
// on reading instead of wrapping round.
qint64 up(qint64 value)
{
    return value == maxCount ? value : value + 1;
}

qint64 down(qint64 value)
{
    return value == minCount ? value : value - 1;
}

qint64 sum(qint64 a, qint64 b)
{
    qint64 total = 0;
    return __builtin_add_overflow(a, b, &total) ? maxCount : total;
}

const HostPlatform::Regex &hunkHeaderPattern()
{
    static const HostPlatform::Regex pattern(uR"(^@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@(.*)$)");
    return pattern;
}

// The four numbers of a hunk header; a count left out is 1 and a number too long for 64 bits
// reads as 0 for a start and 1 for a count.
struct HunkStart
{
    qint64 old = 0;
    qint64 oldCount = 1;
    qint64 new_ = 0;
    qint64 newCount = 1;
};

qint64 number(std::optional<QStringView> digits, qint64 fallback)
{
    if (!digits)
        return fallback;
    bool ok = false;
    const qint64 value = digits->toLongLong(&ok);
    return ok ? value : fallback;
}

bool isLineEnd(QChar c)
{
    const char16_t unit = c.unicode();
    return (unit >= u'\n' && unit <= u'\r') || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

// The pattern's reading of an ASCII line, without the engine, whose matcher costs more than
// the rest of a hunk header's reading: "\d" is [0-9] there, "." is anything but a line end,
// and "$" also holds before one line end (or CR LF) at the very end.
std::optional<HunkStart> asciiHunkStart(QStringView line)
{
    qsizetype at = 0;
    const auto literal = [&](QStringView text) {
        if (!line.sliced(at).startsWith(text))
            return false;
        at += text.size();
        return true;
    };
    const auto digits = [&]() -> std::optional<QStringView> {
        const qsizetype from = at;
        while (at < line.size() && line[at] >= u'0' && line[at] <= u'9')
            ++at;
        return at > from ? std::optional(line.sliced(from, at - from)) : std::nullopt;
    };
    // A number, then perhaps a comma and a count: nothing, or the count's digits.
    const auto count = [&]() -> std::optional<std::optional<QStringView>> {
        if (at == line.size() || line[at] != u',')
            return std::optional<QStringView>();
        ++at;
        if (auto read = digits())
            return read;
        return std::nullopt;
    };
    if (!literal(u"@@ -"))
        return std::nullopt;
    const auto old = digits();
    const auto oldCount = old ? count() : std::nullopt;
    if (!oldCount || !literal(u" +"))
        return std::nullopt;
    const auto new_ = digits();
    const auto newCount = new_ ? count() : std::nullopt;
    if (!newCount || !literal(u" @@"))
        return std::nullopt;
    QStringView rest = line.sliced(at);
    if (rest.endsWith(u"\r\n"))
        rest.chop(2);
    else if (!rest.isEmpty() && isLineEnd(rest.back()))
        rest.chop(1);
    if (std::any_of(rest.begin(), rest.end(), isLineEnd))
        return std::nullopt;
    return HunkStart{number(old, 0), number(*oldCount, 1), number(new_, 0), number(*newCount, 1)};
}

std::optional<HunkStart> hunkStart(QStringView line)
{
    if (std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return asciiHunkStart(line);
    const auto match = hunkHeaderPattern().firstMatch(line);
    if (!match)
        return std::nullopt;
    const auto group = [&](int index) {
        return match->hasGroup(index) ? std::optional(match->captured(line, index)) : std::nullopt;
    };
    return HunkStart{number(group(1), 0), number(group(2), 1), number(group(3), 0), number(group(4), 1)};
}

QelDevOpsProblem failure(const QString &status, const QString &detail, qint64 line, const QString &message)
{
    const QString number = QString::number(line);
    return {QStringLiteral("Can\u2019t read this patch"), detail.arg(number), status, int(std::min<qint64>(line, std::numeric_limits<int>::max())),
            QStringLiteral("Line %1: %2").arg(number, message)};
}

QelDevOpsProblem noChanges()
{
    return {QStringLiteral("No changes found"),
            QStringLiteral("Paste a unified diff from git diff, git format-patch or diff -u."), QStringLiteral("Not a patch"),
            std::nullopt, std::nullopt};
}

// About how many lines a hunk whose counts are `old` and `new_` takes from `after`, up to 4096:
// the room it needs, where the two counts summed would also count its context lines twice.
qsizetype hunkLength(QStringView after, qint64 old, qint64 new_)
{
    qsizetype lines = 0;
    for (qsizetype at = 0; (old > 0 || new_ > 0) && at < after.size() && lines < 4096;) {
        const char16_t first = after[at].unicode();
        if (first == u'+') {
            --new_;
        } else if (first == u'-') {
            --old;
        } else if (first == u' ' || first == u'\n' || first == u'\r') {
            --old;
            --new_;
        } else if (first != u'\\') {
            break;
        }
        lines += first != u'\\';
        at = after.indexOf(u'\n', at);
        if (at < 0)
            break;
        ++at;
    }
    return lines;
}

// The new path of a "diff --git a/x b/y" line: the last " b/" piece as written, or git's quoted
// form ("b/\303\274.txt") read back.
QString gitHeaderPath(QStringView rest)
{
    if (rest.endsWith(u'"')) {
        if (const qsizetype quoted = rest.lastIndexOf(u" \"b/"); quoted >= 0)
            return cleanPath(rest.sliced(quoted + 1));
    }
    const qsizetype split = rest.lastIndexOf(u" b/");
    return split < 0 ? cleanPath(rest) : rest.mid(split + 3).toString();
}

// A name in git's C quoting without its quotes: escapes read back, octal ones as UTF-8 bytes.
QString unquoted(QStringView quoted)
{
    QByteArray bytes;
    bytes.reserve(quoted.size());
    qsizetype plain = 0; // where the run of characters without escapes began
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        if (quoted[i] != u'\\' || i + 1 == quoted.size())
            continue;
        bytes += quoted.sliced(plain, i - plain).toUtf8();
        const char16_t next = quoted[++i].unicode();
        if (next >= u'0' && next <= u'7') {
            int value = 0;
            for (int digits = 0; digits < 3 && i < quoted.size() && quoted[i] >= u'0' && quoted[i] <= u'7'; ++digits, ++i)
                value = value * 8 + (quoted[i].unicode() - u'0');
            --i;
            bytes += char(value & 0xff);
        } else {
            static constexpr std::pair<char16_t, char> controls[] = {
                {u'a', '\a'}, {u'b', '\b'}, {u't', '\t'}, {u'n', '\n'}, {u'v', '\v'}, {u'f', '\f'}, {u'r', '\r'},
            };
            const auto *control = std::find_if(std::begin(controls), std::end(controls),
                                               [next](const auto &pair) { return pair.first == next; });
            bytes += control != std::end(controls) ? QByteArray(1, control->second) : QString(QChar(next)).toUtf8();
        }
        plain = i + 1;
    }
    bytes += quoted.sliced(plain).toUtf8();
    return QString::fromUtf8(bytes);
}

// "literal 16", "delta 40", an empty line between them, or a line of base-85 data: a length
// letter, then characters of git's base-85 alphabet, which has no space.
bool isBinaryDataLine(QStringView line)
{
    if (line.isEmpty() || line.startsWith(u"literal ") || line.startsWith(u"delta "))
        return true;
    const char16_t first = line.front().unicode();
    if (!((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z')))
        return false;
    static constexpr QStringView alphabet =
        u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!#$%&()*+-;<=>?@^_`{|}~";
    return std::all_of(line.begin(), line.end(), [](QChar c) { return alphabet.contains(c); });
}

class Reader
{
public:
    explicit Reader(const QString &source)
        : m_source(source)
    {
    }

    std::optional<QelDevOpsProblem> hunkLine(QStringView line, qint64 number)
    {
        Line read;
        switch (line.front().unicode()) {
        case u' ':
            read = {Kind::context, m_nextOld, m_nextNew, {}};
            m_nextOld = up(m_nextOld);
            m_nextNew = up(m_nextNew);
            m_remainingOld = down(m_remainingOld);
            m_remainingNew = down(m_remainingNew);
            break;
        case u'+':
            read = {Kind::added, std::nullopt, m_nextNew, {}};
            m_nextNew = up(m_nextNew);
            m_remainingNew = down(m_remainingNew);
            m_current->added = up(m_current->added);
            break;
        case u'-':
            read = {Kind::removed, m_nextOld, std::nullopt, {}};
            m_nextOld = up(m_nextOld);
            m_remainingOld = down(m_remainingOld);
            m_current->removed = up(m_current->removed);
            break;
        case u'\\':
            return std::nullopt;
        default:
            if (line.startsWith(u"@@") || line.startsWith(u"diff "))
                return failure(QStringLiteral("Hunk too short"), QStringLiteral("Fix line %1 to see the files."), number,
                               QStringLiteral("the hunk above has fewer lines than its header says."));
            return failure(QStringLiteral("Malformed hunk"), QStringLiteral("Fix line %1 to see the files."), number,
                           QStringLiteral("lines in a hunk must start with space, + or \u2212."));
        }
        read.text = line.mid(1);
        m_current->hunks.last().lines.append(std::move(read));
        return std::nullopt;
    }

    void emptyContextLine()
    {
        m_current->hunks.last().lines.append({Kind::context, m_nextOld, m_nextNew, {}});
        m_nextOld = up(m_nextOld);
        m_nextNew = up(m_nextNew);
        m_remainingOld = down(m_remainingOld);
        m_remainingNew = down(m_remainingNew);
    }

    // `after` is the text past the line's feed; the line runs from `at` to `end`, its line end
    // included.
    void headerLine(QStringView line, QStringView after, qsizetype at, qsizetype end)
    {
        if (line.startsWith(u'\\')) {
            // "\ No newline at end of file" belongs to the hunk line right above it.
            if (m_current && m_current->contentEnd == at)
                m_current->contentEnd = end;
            return;
        }
        if (line.startsWith(u"diff --git ")) {
            finishCurrent(at);
            m_current = File{};
            m_current->sectionStart = at;
            m_lastSectionOpen = at + 1;
            m_current->path = gitHeaderPath(line.mid(11));
            m_inHunk = m_hunkSeen = false;
            m_headerOpen = true;
            m_binaryData = false;
            m_current->contentEnd = end;
            return;
        }
        headerContent(line, at, end);
        const bool takesFileHeader = !m_hunkSeen || (m_remainingOld == 0 && m_remainingNew == 0);
        if (line.startsWith(u"--- ")) {
            if (takesFileHeader) {
                m_oldPath = cleanPath(line.mid(4));
                m_oldHeaderAt = at;
                m_inHunk = m_hunkSeen = false;
            }
            return;
        }
        if (line.startsWith(u"+++ ")) {
            if (takesFileHeader) {
                newPath(line.mid(4), at);
                m_current->contentEnd = end;
            }
            return;
        }
        if (line.startsWith(u"Binary files ") || line.startsWith(u"GIT binary patch")) {
            if (m_current)
                m_current->binary = true;
            return;
        }
        if (line.startsWith(u"@@ -")) {
            hunkHeader(line, after, at);
            if (m_current && m_inHunk)
                m_current->contentEnd = end;
            return;
        }
        if (m_current && m_current->hunks.isEmpty())
            extendedHeader(line);
    }

    bool readsHunkLine() const { return m_inHunk && (m_remainingOld > 0 || m_remainingNew > 0); }
    // A hunk line was read, ending at `end`.
    void hunkLineEnds(qsizetype end) { m_current->contentEnd = end; }
    // Whether a deletion wanted an old path this reader had not read: one from text before it.
    bool askedEarlierOldPath() const { return m_askedEarlierOldPath; }

    // The files read so far, without the end check: a piece of the text, ending at `end`, that
    // others follow.
    QList<File> takeFiles(qsizetype end)
    {
        finishCurrent(end);
        return std::move(m_files);
    }

    Result finish(qint64 lineCount)
    {
        if (readsHunkLine())
            return failure(QStringLiteral("Hunk too short"),
                           QStringLiteral("The last hunk ends early. Fix line %1 to see the files."), lineCount,
                           QStringLiteral("the hunk has fewer lines than its header says."));
        finishCurrent(m_source.size());
        if (m_files.isEmpty())
            return noChanges();
        return Report{std::move(m_files)};
    }

private:
    // A section without a hunk is kept where git counts it as a changed file: a new mode, a
    // rename or copy, an empty file added or deleted.
    void finishCurrent(qsizetype end)
    {
        if (m_current
            && (!m_current->hunks.isEmpty() || m_current->binary || m_current->change != Change::modified
                || m_current->modeChanged())) {
            m_current->source = m_source;
            m_current->sectionEnd = std::max(end, m_current->sectionStart);
            m_current->contentEnd = std::clamp(m_current->contentEnd, m_current->sectionStart, m_current->sectionEnd);
            m_files.append(std::move(*m_current));
        }
        m_current.reset();
    }

    // Where a section opened by its "--- " line begins: there, when that line came after the
    // section before it ended, else at `at`.
    qsizetype headerStart(qsizetype at) const
    {
        return m_oldHeaderAt && *m_oldHeaderAt >= m_lastSectionOpen ? *m_oldHeaderAt : at;
    }

    void newPath(QStringView header, qsizetype at)
    {
        QString path = cleanPath(header);
        const bool deleted = path == u"/dev/null";
        if (deleted) {
            if (m_oldPath)
                path = *m_oldPath; // a deleted file keeps its old name
            else
                m_askedEarlierOldPath = true;
        }
        if (m_current && m_current->hunks.isEmpty()) {
            m_current->path = std::move(path);
        } else {
            const qsizetype start = headerStart(at);
            finishCurrent(start);
            m_current = File{std::move(path)};
            m_current->sectionStart = start;
            m_lastSectionOpen = at + 1;
            m_headerOpen = true;
            m_binaryData = false;
        }
        if (m_current->change == Change::modified) {
            if (deleted)
                m_current->change = Change::deleted;
            else if (m_oldPath && *m_oldPath == u"/dev/null")
                m_current->change = Change::added;
        }
        m_inHunk = m_hunkSeen = false;
    }

    // Before its first hunk, a file's section holds git's header lines and the data of a binary
    // patch; the first other line (a mail's signature, the next commit's message) ends it.
    void headerContent(QStringView line, qsizetype at, qsizetype end)
    {
        if (!m_current || !m_current->hunks.isEmpty() || !m_headerOpen || m_current->contentEnd != at)
            return;
        if (m_binaryData) {
            if (!isBinaryDataLine(line)) {
                m_headerOpen = false;
                return;
            }
        } else if (line.startsWith(u"GIT binary patch")) {
            m_binaryData = true;
        } else if (!isGitHeaderLine(line)) {
            m_headerOpen = false;
            return;
        }
        m_current->contentEnd = end;
    }

    static bool isGitHeaderLine(QStringView line)
    {
        static constexpr QStringView prefixes[] = {
            u"old mode ", u"new mode ", u"deleted file mode ", u"new file mode ", u"copy from ", u"copy to ",
            u"rename from ", u"rename to ", u"similarity index ", u"dissimilarity index ", u"index ",
            u"--- ", u"+++ ", u"Binary files ",
        };
        return std::any_of(std::begin(prefixes), std::end(prefixes), [&](QStringView p) { return line.startsWith(p); });
    }

    // git's lines between "diff --git" and the first hunk that say what happens to the file.
    void extendedHeader(QStringView line)
    {
        File &file = *m_current;
        const auto value = [&](QStringView prefix) { return line.sliced(prefix.size()).trimmed().toString(); };
        if (line.startsWith(u"new file mode ")) {
            file.change = Change::added;
            file.newMode = value(u"new file mode ");
        } else if (line.startsWith(u"deleted file mode ")) {
            file.change = Change::deleted;
            file.oldMode = value(u"deleted file mode ");
        } else if (line.startsWith(u"old mode ")) {
            file.oldMode = value(u"old mode ");
        } else if (line.startsWith(u"new mode ")) {
            file.newMode = value(u"new mode ");
        } else if (line.startsWith(u"rename from ")) {
            file.change = Change::renamed;
            file.oldPath = cleanPath(line.sliced(12));
        } else if (line.startsWith(u"copy from ")) {
            file.change = Change::copied;
            file.oldPath = cleanPath(line.sliced(10));
        }
    }

    void hunkHeader(QStringView line, QStringView after, qsizetype at)
    {
        const auto start = hunkStart(line);
        if (!start)
            return;
        if (!m_current) {
            m_current = File{m_oldPath.value_or(QStringLiteral("patch"))};
            m_current->sectionStart = headerStart(at);
            m_lastSectionOpen = at + 1;
        }
        m_headerOpen = false;
        m_nextOld = start->old;
        m_remainingOld = start->oldCount;
        m_nextNew = start->new_;
        m_remainingNew = start->newCount;
        m_current->hunks.append({line.toString(), {}});
        m_current->hunks.last().lines.reserve(hunkLength(after, m_remainingOld, m_remainingNew));
        m_inHunk = m_hunkSeen = true;
    }

    QString m_source;
    QList<File> m_files;
    std::optional<File> m_current;
    std::optional<QString> m_oldPath; // never cleared, not even by a new "diff --git"
    std::optional<qsizetype> m_oldHeaderAt; // where the "--- " line of m_oldPath starts
    qsizetype m_lastSectionOpen = 0; // past the line that opened the last section
    bool m_inHunk = false;
    bool m_hunkSeen = false;
    bool m_headerOpen = false; // the lines read so far of a file without hunks are all its own
    bool m_binaryData = false; // within the data of a binary patch
    qint64 m_remainingOld = 0;
    qint64 m_remainingNew = 0;
    qint64 m_nextOld = 0;
    qint64 m_nextNew = 0;
    bool m_askedEarlierOldPath = false;
};

// Reads the lines from `start` to `end` (a piece that begins at a line), numbering them from
// `number` + 1: the problem met, or none, and the number of the last line read.
std::pair<std::optional<QelDevOpsProblem>, qint64> readLines(Reader &reader, QStringView all, qsizetype start,
                                                             qsizetype end, qint64 number)
{
    while (true) {
        const qsizetype feed = all.indexOf(u'\n', start);
        const bool last = feed < 0 || feed >= end;
        QStringView line = all.mid(start, (last ? end : feed) - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        number = up(number);
        if (reader.readsHunkLine()) {
            if (line.isEmpty()) {
                if (last)
                    break;
                reader.emptyContextLine();
            } else if (auto problem = reader.hunkLine(line, number)) {
                return {problem, number};
            }
            reader.hunkLineEnds(last ? end : feed + 1);
        } else {
            reader.headerLine(line, last ? QStringView() : all.sliced(feed + 1), start, last ? end : feed + 1);
        }
        if (last)
            break;
        start = feed + 1;
        // A piece ends after a line feed; its next line opens the next piece.
        if (start == end && end < all.size())
            break;
    }
    return {std::nullopt, number};
}

// A long patch is read in pieces on several threads, each piece starting at a "diff --git "
// line, which opens a file afresh. The pieces hold the reading of the whole text when every
// piece before a boundary ends outside a hunk and no piece needs an old path read before it;
// otherwise the text is read again in one go.
std::optional<Result> parseInPieces(const QString &text)
{
    const QStringView all(text);
    std::vector<qsizetype> starts{0};
    for (const qsizetype cut : HostPlatform::lineAlignedPieces(all, HostPlatform::pieceCount(all.size(), 2'000'000))) {
        if (cut == 0 || cut >= all.size())
            continue;
        const qsizetype opens = cut > 0 && all.mid(cut).startsWith(u"diff --git ") ? cut - 1 : all.indexOf(u"\ndiff --git ", cut);
        if (opens < 0)
            break;
        if (opens + 1 > starts.back())
            starts.push_back(opens + 1);
    }
    starts.push_back(all.size());
    const qsizetype pieces = qsizetype(starts.size()) - 1;
    if (pieces < 2)
        return std::nullopt;
    struct Piece
    {
        explicit Piece(const QString &source)
            : reader(source)
        {
        }

        Reader reader;
        std::optional<QelDevOpsProblem> problem;
        qint64 lines = 0;
        bool endsInHunk = false;
    };
    std::vector<Piece> read;
    read.reserve(size_t(pieces));
    for (qsizetype k = 0; k < pieces; ++k)
        read.emplace_back(text);
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        Piece &piece = read[size_t(k)];
        auto [problem, last] = readLines(piece.reader, all, starts[size_t(k)], starts[size_t(k) + 1], 0);
        piece.problem = std::move(problem);
        piece.lines = last;
        piece.endsInHunk = piece.reader.readsHunkLine();
    });
    qint64 before = 0;
    for (qsizetype k = 0; k < pieces; ++k) {
        const Piece &piece = read[size_t(k)];
        if (k > 0 && (read[size_t(k) - 1].endsInHunk || piece.reader.askedEarlierOldPath()))
            return std::nullopt;
        if (piece.problem) {
            // Line numbers of a problem are counted from its piece: shift them to the text's.
            QelDevOpsProblem problem = *piece.problem;
            const qint64 line = qint64(*problem.line) + before;
            const QString local = QString::number(*problem.line);
            const QString global = QString::number(line);
            problem.detail.replace(QStringLiteral("line ") + local + u' ', QStringLiteral("line ") + global + u' ');
            problem.line = int(std::min<qint64>(line, std::numeric_limits<int>::max()));
            if (problem.inlineFact)
                problem.inlineFact->replace(QStringLiteral("Line ") + local + u':', QStringLiteral("Line ") + global + u':');
            return Result{problem};
        }
        before += piece.lines;
    }
    Report report;
    for (qsizetype k = 0; k + 1 < pieces; ++k)
        report.files += read[size_t(k)].reader.takeFiles(starts[size_t(k) + 1]);
    Result last = read.back().reader.finish(before);
    if (auto *tail = std::get_if<Report>(&last)) {
        report.files += tail->files;
    } else if (report.files.isEmpty() || std::get<QelDevOpsProblem>(last).line) {
        return last; // the last hunk ends early, or nothing was found at all
    }
    return Result{std::move(report)};
}

} // namespace

qint64 Report::added() const
{
    qint64 total = 0;
    for (const File &file : files)
        total = sum(total, file.added);
    return total;
}

qint64 Report::removed() const
{
    qint64 total = 0;
    for (const File &file : files)
        total = sum(total, file.removed);
    return total;
}

qint64 Report::hunkCount() const
{
    qint64 total = 0;
    for (const File &file : files)
        total += file.hunks.size();
    return total;
}

Result parse(const QString &text)
{
    Result result = [&]() -> Result {
        if (auto pieces = parseInPieces(text))
            return std::move(*pieces);
        Reader reader(text);
        auto [problem, last] = readLines(reader, text, 0, text.size(), 0);
        if (problem)
            return *problem;
        return reader.finish(last);
    }();
    if (auto *report = std::get_if<Report>(&result))
        report->commit = QelMailHeader::commit(text);
    return result;
}

QString summaryText(const Report &report)
{
    const QString commit = report.commit ? QStringLiteral("Author\t%1\nSubject\t%2\n").arg(report.commit->author,
                                                                                             report.commit->subject)
                                         : QString();
    return commit
        + QStringLiteral("Files\t%1\nAdded\t+%2 lines\nRemoved\t\u2212%3 lines\nHunks\t%4")
        .arg(report.files.size())
        .arg(report.added())
        .arg(report.removed())
        .arg(report.hunkCount());
}

QString hunkText(const QList<Hunk> &hunks)
{
    QString out;
    for (const Hunk &hunk : hunks) {
        if (!out.isEmpty())
            out += u'\n';
        out += hunk.header;
        for (const Line &line : hunk.lines) {
            out += u'\n';
            out += line.kind == Kind::added ? u'+' : line.kind == Kind::removed ? u'-' : u' ';
            out += line.text;
        }
    }
    return out;
}

namespace {

// Whether the text ends within the data of a binary patch, on a line of data: git ends each of
// its hunks with an empty line, without which it skips the file and still reports success.
bool endsInBinaryData(QStringView text)
{
    const qsizetype opened = text.lastIndexOf(u"\nGIT binary patch");
    if (opened < 0)
        return false;
    QStringView data = text.sliced(opened + 1);
    data = data.sliced(std::min(data.size(), data.indexOf(u'\n') + 1));
    if (data.endsWith(u'\n'))
        data.chop(1);
    if (data.isEmpty() || data.endsWith(u'\n'))
        return false;
    for (const QStringView line : data.tokenize(u'\n')) {
        if (!isBinaryDataLine(line))
            return false;
    }
    return true;
}

// A text's last line ended as its other lines end, so that git reads that line too, and a binary
// patch's last hunk closed.
QString withFinalLineEnd(QString text)
{
    const bool closesBinaryData = endsInBinaryData(text);
    const bool ended = text.endsWith(u'\n');
    if (text.isEmpty() || (ended && !closesBinaryData))
        return text;
    const qsizetype feed = ended ? text.size() - 1 : text.lastIndexOf(u'\n');
    const QString lineEnd = feed > 0 && text[feed - 1] == u'\r' ? QStringLiteral("\r\n") : QStringLiteral("\n");
    if (!ended)
        text += lineEnd;
    if (closesBinaryData)
        text += lineEnd;
    return text;
}

} // namespace

QString patchText(const File &file)
{
    return withFinalLineEnd(file.source.mid(file.sectionStart, file.contentEnd - file.sectionStart));
}

QString outputText(const QString &text)
{
    return withFinalLineEnd(text);
}

QString changeText(const File &file)
{
    QStringList parts;
    switch (file.change) {
    case Change::modified: break;
    case Change::added: parts.append(QStringLiteral("new file")); break;
    case Change::deleted: parts.append(QStringLiteral("deleted")); break;
    case Change::renamed: parts.append(QStringLiteral("renamed from ") + file.oldPath); break;
    case Change::copied: parts.append(QStringLiteral("copied from ") + file.oldPath); break;
    }
    if (file.modeChanged())
        parts.append(QStringLiteral("mode %1 \u2192 %2").arg(file.oldMode, file.newMode));
    if (file.binary)
        parts.append(QStringLiteral("binary"));
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString cleanPath(QStringView header)
{
    QStringView path = header;
    if (const qsizetype tab = path.indexOf(u'\t'); tab >= 0)
        path.truncate(tab);
    QString read;
    if (path.size() > 1 && path.startsWith(u'"') && path.endsWith(u'"'))
        read = unquoted(path.mid(1, path.size() - 2));
    else
        read = path.toString();
    if (read.startsWith(u"a/") || read.startsWith(u"b/"))
        read.remove(0, 2);
    return read;
}

} // namespace DesktopWorkspace::QelPatchEngine
