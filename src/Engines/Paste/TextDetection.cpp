// The recognition of a text: an ordered list of cheap rules, each a pure function of the
// trimmed text. The first rule that matches wins, so a specific kind comes before the
// general one it is a case of. Where the paste inspection or the log engine already answers
// a question, the rule asks them, so that Home, the inspection and the Logs tool agree on
// what a text is.

#include "Engines/Paste/TextDetection.h"

#include "Engines/Security/JWTVerdict.h"
#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogStackTrace.h"
#include "Engines/Log/QelLogParsing.h"

#include "Engines/CSV/CSVInspector.h"
#include "Engines/Cron/CronSchedule.h"
#include "Engines/Network/IPCIDRInspector.h"
#include "Engines/Markdown/MarkdownDocument.h"
#include "Engines/Paste/OCRRepair.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Paste/RegexPasteReport.h"
#include "Engines/SQL/SQLPasteReport.h"
#include "Engines/Env/QelEnvCompute.h"
#include "Engines/SQL/SQLStatements.h"
#include "Engines/Time/QelDates.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/JsonErrorPlace.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Signposter.h"
#include "HostPlatform/TextPieces.h"
#include "HostPlatform/URLComponents.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

namespace WorkspaceFeature::TextDetection {

namespace {

using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::Regex;
namespace Inspection = WorkspaceFeature::PasteAnalyzer;

// Longest text the rules for one short value (an address, a colour, a mode) look at.
constexpr qsizetype kShortValueLimit = 64;
// Longest text the token rule looks at: servers refuse headers long before this.
constexpr qsizetype kTokenLimit = 65'536;
// How much of a text the rules that look for cues (Markdown marks, stack frames, a
// top-level key, a patch header, a statement) read, so that a large paste is decided by
// its beginning.
constexpr qsizetype kHeadLimit = 65'536;

// The lines of a text that hold more than white space, without their line ends.
QList<QStringView> nonBlankLines(QStringView text)
{
    QList<QStringView> lines;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView line = text.sliced(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.append(line);
        start = end + 1;
    }
    return lines;
}

// The trimmed text with what several rules need, each worked out once on first use.
class Paste
{
public:
    explicit Paste(QStringView trimmed) : text(trimmed) {}

    const QStringView text;

    const QList<QStringView> &lines() const
    {
        if (!m_lines)
            m_lines = nonBlankLines(text);
        return *m_lines;
    }

    // The first kHeadLimit characters, back to the last line break within them.
    QStringView head() const
    {
        if (text.size() <= kHeadLimit)
            return text;
        const QStringView cut = text.first(kHeadLimit);
        const qsizetype lineEnd = cut.lastIndexOf(u'\n');
        return lineEnd > 0 ? cut.first(lineEnd) : cut;
    }

    // The value when the text is a JSON object or array. Read from UTF-8 made in pieces side
    // by side, as the paste analysis reads it: a long document is read once, for both.
    const std::optional<JsonValue> &json() const
    {
        if (!m_json) {
            m_json.emplace();
            if ((text.startsWith(u'{') || text.startsWith(u'[')) && !refusedByHead()) {
                const QByteArray utf8 = HostPlatform::TextPieces::toUtf8(text);
                if (auto value = JsonSerialization::read(QByteArrayView(utf8)))
                    *m_json = std::move(*value);
                else
                    m_jsonErrorPlace = HostPlatform::JsonErrorPlace::of(value.error(), utf8);
            }
        }
        return *m_json;
    }

    // Whether a long text's head already breaks off as JSON before its end, as JSON Lines and
    // bracketed log lines do: the reader, which reads no further than a fault, refuses the
    // whole text there too, in the same words. The head ends with a line break, which no
    // string, number or literal spans, so only a fault at its very end can be the cut's own.
    bool refusedByHead() const
    {
        if (text.size() <= kHeadLimit)
            return false;
        const qsizetype lastBreak = text.first(kHeadLimit).lastIndexOf(u'\n');
        if (lastBreak < 0)
            return false;
        const QByteArray utf8 = HostPlatform::TextPieces::toUtf8(text.first(lastBreak + 1));
        const auto value = JsonSerialization::read(QByteArrayView(utf8));
        if (value || value.error().offset >= utf8.size())
            return false;
        m_jsonErrorPlace = HostPlatform::JsonErrorPlace::of(value.error(), utf8);
        return true;
    }

    // Where the text stops being JSON, once json() has refused it.
    const std::optional<HostPlatform::JsonErrorPlace> &jsonErrorPlace() const { return m_jsonErrorPlace; }

    // The text read as one run of Base64, for the rules that ask whether it decodes to text or bytes.
    const std::optional<Inspection::Base64Run> &base64() const
    {
        if (!m_base64)
            m_base64 = Inspection::base64Run(text);
        return *m_base64;
    }

    // The value json() read, moved out; none when no rule asked for it.
    std::optional<JsonValue> takeJSON() { return m_json ? std::move(*m_json) : std::nullopt; }

    // Whether the text is YAML keys and items, worked out once for the rules that ask. A long
    // text is decided by its head, as the other cue rules decide it.
    bool yaml() const
    {
        if (!m_yaml)
            m_yaml = readsAsYAML();
        return *m_yaml;
    }

    // A copy for the inspection's tests that take a string; only short texts need one.
    const QString &string() const
    {
        if (!m_string)
            m_string = text.toString();
        return *m_string;
    }

private:
    bool readsAsYAML() const;

    mutable std::optional<QList<QStringView>> m_lines;
    mutable std::optional<std::optional<JsonValue>> m_json;
    mutable std::optional<HostPlatform::JsonErrorPlace> m_jsonErrorPlace;
    mutable std::optional<QString> m_string;
    mutable std::optional<bool> m_yaml;
    mutable std::optional<std::optional<Inspection::Base64Run>> m_base64;
};

// The first `limit` characters of a line, which is all a rule reading the name that opens it
// (a key, a variable, a scheme) needs: a line of megabytes of Base64 letters would be read to
// its end.
QStringView lineOpening(QStringView line, qsizetype limit = kHeadLimit)
{
    return line.first(std::min(line.size(), limit));
}

QStringView firstLine(QStringView text)
{
    const qsizetype end = text.indexOf(u'\n');
    QStringView line = end < 0 ? text : text.first(end);
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

// The token without the "Bearer " (or "Authorization: Bearer ") the JWT tool strips on opening.
QStringView withoutBearer(QStringView text)
{
    const qsizetype prefix = JWTFeature::bearerPrefixLength(text);
    return prefix > 0 ? text.sliced(prefix).trimmed() : text;
}

bool isJWT(const Paste &paste)
{
    static const Regex piece(u"^[A-Za-z0-9_.-]+$");
    static const Regex shape(u"^[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]*$");
    if (paste.text.size() > kTokenLimit)
        return false;
    const QStringView candidate = withoutBearer(paste.text);
    // Only a text whose first line could start a token is worth joining.
    if (!piece.matchesWhole(firstLine(candidate).trimmed()))
        return false;
    QString token = candidate.toString();
    if (auto joined = WorkspaceFeature::OCRRepair::joinWrappedToken(candidate))
        token = std::move(*joined);
    if (!shape.matchesWhole(token))
        return false;
    return WorkspaceFeature::OCRRepair::decodeJWTSegment(QStringView(token).first(token.indexOf(u'.'))).has_value();
}

bool isCurl(const Paste &paste)
{
    static const Regex command(u"^(\\$\\s+)?(/\\S*/)?curl(\\s|$)");
    return command.containsMatch(paste.text);
}

bool isPEMCertificate(const Paste &paste)
{
    return paste.head().contains(u"-----BEGIN CERTIFICATE-----") && paste.text.contains(u"-----END CERTIFICATE-----");
}

bool isPEMBlock(const Paste &paste)
{
    static const Regex block(u"-----BEGIN ([A-Z0-9 ]+)-----[\\s\\S]*?-----END \\1-----");
    return paste.head().contains(u"-----BEGIN ") && block.containsMatch(paste.text);
}

bool isYAML(const Paste &paste);

bool isOpenAPI(const Paste &paste)
{
    if (const auto &value = paste.json())
        return value->isObject() && (value->contains(u"openapi") || value->contains(u"swagger"));
    static const Regex topLevelKey(u"^(openapi|swagger)\\s*:", Regex::MultiLine);
    return isYAML(paste) && topLevelKey.containsMatch(paste.head());
}

// A schema says so with "$schema", or describes an object by its typed properties.
bool isJSONSchema(const Paste &paste)
{
    const auto &value = paste.json();
    if (!value || !value->isObject())
        return false;
    if (const JsonValue *schema = value->find(u"$schema"); schema && schema->isString())
        return true;
    const JsonValue *type = value->find(u"type");
    const JsonValue *properties = value->find(u"properties");
    return type && type->isString() && type->toString() == u"object" && properties && properties->isObject();
}

bool isJSON(const Paste &paste)
{
    return paste.json().has_value();
}

bool isJSONLines(const Paste &paste)
{
    return Inspection::isJSONLines(paste.text);
}

bool isHTML(const Paste &paste)
{
    static const Regex element(
        u"^(<!--[\\s\\S]*?-->\\s*)*<(!doctype\\s+html|html|head|body|div|span|p|a|ul|ol|li|table|form|section|"
        u"article|nav|header|footer|main|h[1-6]|img|br|hr|script|style|link|meta|button|input|template|label|"
        u"select|textarea|iframe|strong|em|pre|code|blockquote)[\\s>/]",
        Regex::CaseInsensitive);
    return paste.text.startsWith(u'<') && element.containsMatch(paste.text);
}

bool isXML(const Paste &paste)
{
    static const Regex element(u"^(<\\?xml[^>]*\\?>\\s*)?(<!--[\\s\\S]*?-->\\s*)*<([A-Za-z_][\\w:.-]*)[\\s\\S]*>$");
    return paste.text.startsWith(u'<') && element.matchesWhole(paste.text);
}

bool isHTTPMessage(const Paste &paste)
{
    static const Regex startLine(
        u"^((GET|POST|PUT|DELETE|PATCH|HEAD|OPTIONS|TRACE|CONNECT) \\S+ HTTP/\\d(\\.\\d)?|HTTP/\\d(\\.\\d)? \\d{3}\\b.*)$");
    return startLine.matchesWhole(firstLine(paste.text));
}

bool isGitPatch(const Paste &paste)
{
    static const Regex mailHeader(u"^From [0-9a-f]{40} ");
    static const Regex gitHeader(u"^diff --git \\S", Regex::MultiLine);
    static const Regex unifiedHunk(u"^--- [^\\n]*\\n\\+\\+\\+ [^\\n]*\\n@@ -\\d", Regex::MultiLine);
    const QStringView head = paste.head();
    return mailHeader.containsMatch(head) || (head.contains(u"diff --git ") && gitHeader.containsMatch(head))
           || (head.contains(u"\n+++ ") && unifiedHunk.containsMatch(head));
}

// Two versions of a text between merge-conflict markers: a comparison to make.
bool hasConflictMarkers(const Paste &paste)
{
    static const Regex conflict(u"^<<<<<<<[^\\n]*\\n[\\s\\S]*?^=======\\r?$[\\s\\S]*?^>>>>>>>", Regex::MultiLine);
    return paste.head().contains(u"<<<<<<<") && conflict.containsMatch(paste.text);
}

// The Logs tool's own reading of a line decides: access logs, syslog, ISO and
// comma-millisecond timestamps with a level, and logfmt with a level and a time or message.
bool isLogLine(QStringView line)
{
    if (LogFeature::LogParser::looksLikeLogLine(line))
        return true;
    // A plain layout of the log engine's that dates the line (logback's "[thread] LEVEL").
    if (const DesktopWorkspace::QelLogLine read = DesktopWorkspace::parseLogLine(line.trimmed(), 0);
        read.recognized && !read.isJSON && !read.timestamp.isEmpty())
        return true;
    // log4j and Python write the milliseconds after a comma ("10:00:00,123 WARN"); the
    // engine's leading timestamp stops at the comma, so it is asked again with a point.
    static const Regex commaFraction(u"^\\[?\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}:\\d{2},\\d");
    const auto match = commaFraction.firstMatch(line);
    if (!match)
        return false;
    QString pointed = line.toString();
    pointed[match->whole.end - 2] = u'.';
    return LogFeature::LogParser::looksLikeLogLine(pointed);
}

bool isLog(const Paste &paste)
{
    // A line is judged by its opening, as a long text is by its head: the log engine's
    // reading of a line of megabytes would search all of it.
    const auto isLogLineOpening = [](QStringView line) {
        return isLogLine(line.first(std::min(line.size(), kHeadLimit)));
    };
    const QList<QStringView> lines = Inspection::classificationLines(paste.text);
    if (lines.isEmpty() || !isLogLineOpening(lines.first()))
        return false;
    // A stack trace a program logged belongs to its entry: the log still reads as a log.
    const auto entryLines = std::count_if(lines.begin(), lines.end(), [&](QStringView line) {
        return isLogLineOpening(line) || LogFeature::LogStackTrace::isTraceLine(line.first(std::min(line.size(), kHeadLimit)));
    });
    return entryLines * 2 >= lines.size();
}

// Lines the Logs tool reads as entries, at least two and half of the lines, wherever the
// first is: log lines, logfmt with a log key ("status=200 duration=4ms"), JSON objects
// with a level or message, and lines that open with their level ("[ERROR] ...", "WARN x").
// After the structured kinds, whose keys may be level words ("info:" in YAML).
bool hasLogEntries(const Paste &paste)
{
    static const Regex levelWord(u"^\\s*\\[?(FATAL|CRITICAL|ERROR|ERR|WARN|WARNING|INFO|DEBUG|TRACE)\\]?[\\s:|\\-]+",
                                 Regex::CaseInsensitive);
    const auto isEntry = [](QStringView line) {
        line = line.first(std::min(line.size(), kHeadLimit));
        return levelWord.containsMatch(line) || Inspection::isLogfmtLine(line) || isLogLine(line)
               || Inspection::isJSONLogLine(line);
    };
    const QList<QStringView> lines = Inspection::classificationLines(paste.text);
    const auto entries = std::count_if(lines.begin(), lines.end(), isEntry);
    return entries >= 2 && entries * 2 >= lines.size();
}

bool isStackTrace(const Paste &paste)
{
    // Indents are spaces and tabs: a \s there would run on through every blank line.
    // One anchor before the alternatives, which the matcher then tries at line starts only.
    static const Regex frames(u"^(?:[ \\t]+at \\S+ ?\\(|Traceback \\(most recent call last\\):|goroutine \\d+ \\[|"
                              // a Python exception group's tracebacks, in the margin Python draws,
                              // and Rust's panic line
                              u"[ \\t]*\\+ Exception Group Traceback \\(most recent call last\\):|"
                              u"thread '[^'\\n]*'(?: \\(\\d+\\))? panicked at |"
                              u"Exception in thread |[ \\t]*File \"[^\"]+\", line \\d+|\\d+[ \\t]+\\S+[ \\t]+0x[0-9a-f]+ |"
                              // Firefox's and Safari's "function@location:line:column"
                              u"[^@\\s]*@(?:[a-z][\\w+.-]*://|/)\\S+:\\d+:\\d+$)",
                              Regex::MultiLine);
    return frames.containsMatch(paste.head());
}

bool isSQL(const Paste &paste)
{
    return WorkspaceFeature::looksLikeSQL(paste.head());
}

// A migration or a dump is several statements; Home says so rather than "An SQL statement".
QString sqlReason(const Paste &paste)
{
    return WorkspaceFeature::sqlStatementRanges(paste.head()).size() >= 2 ? QStringLiteral("SQL statements")
                                                                          : QStringLiteral("An SQL statement");
}

// Where the first definition of a document starts: past blank lines, "#" comments and the
// descriptions ("..." or """...""") that SDL writes above a definition.
QStringView pastCommentsAndDescriptions(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at].isSpace()) {
            ++at;
        } else if (text[at] == u'#') {
            const qsizetype end = text.indexOf(u'\n', at);
            at = end < 0 ? text.size() : end + 1;
        } else if (text.sliced(at).startsWith(u"\"\"\"")) {
            const qsizetype end = text.indexOf(u"\"\"\"", at + 3);
            if (end < 0)
                return {};
            at = end + 3;
        } else if (text[at] == u'"') {
            const qsizetype end = text.indexOf(u'"', at + 1);
            const qsizetype lineEnd = text.indexOf(u'\n', at);
            if (end < 0 || (lineEnd >= 0 && lineEnd < end))
                return {};
            at = end + 1;
        } else {
            break;
        }
    }
    return text.sliced(at);
}

bool isGraphQL(const Paste &paste)
{
    static const Regex operation(
        u"^((query|mutation|subscription)(\\s+[A-Za-z_]\\w*)?\\s*(\\([^)]*\\))?\\s*\\{|fragment\\s+[A-Za-z_]\\w*\\s+on\\s+"
        u"[A-Za-z_]\\w*\\s*\\{|\\{\\s*[A-Za-z_]\\w*\\s*(\\(|\\{))");
    // A schema's first definition: a type with its fields, or a definition only SDL writes.
    static const Regex schemaDefinition(
        u"^((type|input|interface|enum)[ \\t]+[A-Z]\\w*([ \\t]+implements[^{\\n]*)?([ \\t]*@[^{\\n]*)?\\s*\\{|"
        u"schema\\s*(@[^{\\n]*)?\\{|scalar[ \\t]+[A-Z]\\w*(?=[ \\t]*(@|\\r?\\n|$))|directive[ \\t]+@[A-Za-z_]\\w*|"
        u"union[ \\t]+[A-Z]\\w*[ \\t]*(@[^=\\n]*)?=|extend[ \\t]+(schema|type|input|interface|enum|union|scalar)\\b)");
    return operation.containsMatch(paste.head()) || schemaDefinition.containsMatch(pastCommentsAndDescriptions(paste.head()));
}

bool isYAML(const Paste &paste)
{
    return paste.yaml();
}

bool Paste::readsAsYAML() const
{
    static const Regex mappingLine(u"^[A-Za-z_][\\w.-]*+\\s*:(\\s|$)");
    static const Regex sequenceLine(u"^-\\s+\\S");
    const QList<QStringView> &lines = head().size() == text.size() ? this->lines() : nonBlankLines(head());
    int structural = 0;
    for (QStringView line : lines) {
        if (line.trimmed().startsWith(u'#') || line.trimmed() == u"---")
            continue;
        if (mappingLine.containsMatch(line) || sequenceLine.containsMatch(line))
            ++structural;
        else if (!line.startsWith(u' ') && !line.startsWith(u'\t'))
            return false; // a top-level line that is neither a key nor an item
    }
    return structural >= 1 && (lines.size() >= 2 || text.contains(u": "));
}

// Whether a line of the text opens with `key`, blanks and a colon, with `after` true of the
// text after the colon: a top-level key anywhere in a long document, found by searching for
// the key itself rather than trying a pattern at every line of megabytes.
template <typename After>
bool hasTopLevelKey(QStringView text, QStringView key, After after)
{
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + 1)) {
        if (at > 0 && text[at - 1] != u'\n' && text[at - 1] != u'\r')
            continue;
        qsizetype colon = at + key.size();
        while (colon < text.size() && text[colon].isSpace())
            ++colon;
        if (colon < text.size() && text[colon] == u':' && after(text.sliced(colon + 1)))
            return true;
    }
    return false;
}

bool restOfLineIsBlank(QStringView rest)
{
    const qsizetype end = rest.indexOf(u'\n');
    const QStringView line = end < 0 ? rest : rest.first(end);
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
}

bool valueFollows(QStringView rest)
{
    return std::any_of(rest.begin(), rest.end(), [](QChar c) { return !c.isSpace(); });
}

bool isComposeDocument(const Paste &paste)
{
    return isYAML(paste) && hasTopLevelKey(paste.text, u"services", restOfLineIsBlank);
}

bool isKubernetesManifest(const Paste &paste)
{
    return isYAML(paste) && hasTopLevelKey(paste.text, u"apiVersion", valueFollows)
        && hasTopLevelKey(paste.text, u"kind", valueFollows);
}

bool isTOML(const Paste &paste)
{
    // A header names a dotted path of bare or quoted keys; a bare key holds no space, so
    // "[1 2]" is an array that lost its comma, not a table.
    static const Regex table(
        u"^\\[{1,2}[ \\t]*([\\w-]++|\"[^\"]*+\"|'[^']*+')([ \\t]*\\.[ \\t]*([\\w-]++|\"[^\"]*+\"|'[^']*+'))*[ \\t]*\\]{1,2}$");
    static const Regex keyValue(u"^[A-Za-z0-9_.\"-]++ = \\S");
    bool sawTable = false;
    bool sawSpacedKey = false;
    for (QStringView line : paste.lines()) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u'#'))
            continue;
        if (table.matchesWhole(trimmed))
            sawTable = true;
        else if (keyValue.containsMatch(lineOpening(trimmed)))
            sawSpacedKey = true;
        else if (!line.startsWith(u' ') && !line.startsWith(u'\t') && !trimmed.startsWith(u']'))
            return false;
    }
    return sawTable || sawSpacedKey;
}

bool isDelimitedTable(const Paste &paste)
{
    if (paste.lines().size() < 2)
        return false;
    const QStringView head = paste.head();
    for (QChar delimiter : {u',', u'\t', u';'}) {
        if (!head.contains(delimiter))
            continue;
        if (head.size() == paste.text.size()) {
            if (isCSVTable(head, delimiter))
                return true;
            continue;
        }
        // A large text whose beginning is no table is none, unless the cut may fall inside
        // a quoted field: then the whole text decides.
        if ((isCSVTable(head, delimiter) || head.contains(u'"')) && isCSVTable(paste.text, delimiter))
            return true;
    }
    // Rows of differing widths, which the CSV tool reads and flags, are a table too.
    return isRaggedCSVTable(head, csvDelimiter(head));
}

bool isReadableBase64(const Paste &paste);
bool isBinaryBase64(const Paste &paste);

// A line that assigns a variable, as .env files and shell exports write one.
bool isAssignmentLine(QStringView trimmed)
{
    static const Regex assignment(u"^(export\\s+)?[A-Za-z_][A-Za-z0-9_.]*+=(?!=)");
    return assignment.containsMatch(lineOpening(trimmed));
}

QStringView firstStatementLine(const Paste &paste)
{
    for (QStringView line : paste.lines()) {
        if (!line.trimmed().startsWith(u'#'))
            return line.trimmed();
    }
    return {};
}

bool isEnvFile(const Paste &paste)
{
    // Base64 padded with one "=" reads as a name with an empty value; a line of nothing
    // else is the encoded data.
    if (paste.lines().size() == 1 && paste.text.endsWith(u'=') && (isReadableBase64(paste) || isBinaryBase64(paste)))
        return false;
    if (!isAssignmentLine(firstStatementLine(paste)))
        return false;
    // The names are bash's: lines the .env reader refuses all ("a.b=1", "my-key=2") make no .env;
    // among variables it reads, such a line is one the tool flags.
    const DesktopWorkspace::QelEnvCompute::Parsed read = DesktopWorkspace::QelEnvCompute::readLines(paste.text);
    if (read.variables.isEmpty())
        return false;
    // A quoted value may run on over lines (a key, a certificate): those lines are the value's.
    QSet<int> valueLines;
    for (const DesktopWorkspace::QelEnvCompute::Variable &variable : read.variables) {
        const int last = variable.line + int(variable.written.count(u'\n'));
        for (int line = variable.line + 1; line <= last; ++line)
            valueLines.insert(line);
    }
    int number = 0;
    for (qsizetype start = 0; start <= paste.text.size(); ++number) {
        qsizetype end = paste.text.indexOf(u'\n', start);
        if (end < 0)
            end = paste.text.size();
        const QStringView trimmed = paste.text.sliced(start, end - start).trimmed();
        start = end + 1;
        if (trimmed.isEmpty() || trimmed.startsWith(u'#') || valueLines.contains(number + 1))
            continue;
        if (!isAssignmentLine(trimmed))
            return false;
    }
    return true;
}

// A .env file whose value is a key or a certificate, a PEM block quoted over lines: its
// variables are what it is, so it is read before the PEM rules would take it for its block.
bool isEnvFileHoldingPEM(const Paste &paste)
{
    return paste.head().contains(u"-----BEGIN ") && isEnvFile(paste);
}

bool isMarkdown(const Paste &paste)
{
    return Inspection::isMarkdownDocument(paste.head());
}

// A cron schedule is what the one cron reader takes, so Home calls Cron just what the Cron tool
// reads: five fields, names only in the month and weekday fields, or an "@" macro.
bool isCronExpression(QStringView text)
{
    // Five fields, each at most every value of its range listed: a long paste is no schedule.
    constexpr qsizetype longestSchedule = 1024;
    if (text.size() > longestSchedule)
        return false;
    return CronSchedule::parse(text.toString()).has_value();
}

// The schedule of a crontab line, the five fields or the "@" macro before its command (and
// before the user a system crontab names first: "0 3 * * * root /usr/bin/x"); empty for
// any other text. Digits alone followed by words are more often prose than a schedule, so
// the fields or the command must show a cron mark or a path.
QStringView crontabSchedule(const Paste &paste)
{
    static const Regex line(u"^(@[A-Za-z]+|\\S+(?:[ \\t]+\\S+){4})[ \\t]+\\S");
    static const Regex mark(u"[*/]");
    if (paste.text.size() > kTokenLimit || paste.text.contains(u'\n'))
        return {};
    const auto match = line.firstMatch(paste.text);
    if (!match)
        return {};
    const QStringView schedule = paste.text.first(match->captured(paste.text, 1).size());
    if (!isCronExpression(schedule) || !mark.containsMatch(paste.text))
        return {};
    return schedule;
}

bool isCron(const Paste &paste)
{
    return isCronExpression(paste.text) || !crontabSchedule(paste).isEmpty();
}

QString cronInput(const Paste &paste)
{
    return isCronExpression(paste.text) ? QString() : crontabSchedule(paste).toString();
}

bool isURL(const Paste &paste)
{
    static const Regex url(u"^[A-Za-z][A-Za-z0-9+.-]*+://[^\\s/?#]+[^\\s]*$");
    // A scheme is a short word: a line of Base64 letters would be read to its end for one.
    return lineOpening(paste.text, 256).contains(u"://") && url.matchesWhole(paste.text);
}

// A callback the inspection recognises, or the authorization request that leads to one.
bool isOAuthURL(const Paste &paste)
{
    if (!isURL(paste))
        return false;
    if (WorkspaceFeature::isOAuthCallbackURL(paste.string()))
        return true;
    const auto url = HostPlatform::URLComponents::parse(paste.text);
    const auto items = url ? url->queryItems() : std::nullopt;
    if (!items)
        return false;
    QSet<QString> names;
    for (const auto &item : *items)
        names.insert(item.name.toLower());
    return names.contains(u"client_id"_qs) && (names.contains(u"response_type"_qs) || names.contains(u"redirect_uri"_qs));
}

bool isAddress(const Paste &paste)
{
    return paste.text.size() <= kShortValueLimit && (paste.text.contains(u'.') || paste.text.contains(u':'))
           && WorkspaceFeature::ipCIDRReport(paste.string()).has_value();
}

bool isIdentifier(const Paste &paste)
{
    static const Regex uuid(u"^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$");
    static const Regex ulid(u"^[0-7][0-9A-HJKMNP-TV-Za-hjkmnp-tv-z]{25}$");
    return uuid.matchesWhole(paste.text) || ulid.matchesWhole(paste.text);
}

bool isTimestamp(const Paste &paste)
{
    static const Regex epoch(u"^-?(\\d{10}|\\d{13}|\\d{16})(\\.\\d+)?$");
    static const Regex iso(
        u"^\\d{4}-\\d{2}-\\d{2}([T ]\\d{2}:\\d{2}(:\\d{2}([.,]\\d+)?)?\\s*(Z|[+-]\\d{2}(:?\\d{2})?)?)?$");
    if (epoch.matchesWhole(paste.text) || iso.matchesWhole(paste.text) || Inspection::isUnixTimestamp(paste.text))
        return true;
    // A date the Date & Time tool reads in a form of words or slashes ("Fri, 14 Mar 2025
    // 10:12:33 +0100", "Mar 14, 2025", "03/14/2025"); digits alone ("2025") are no date.
    static const Regex wordsOrSlashes(u"[A-Za-z/]");
    return paste.text.size() <= kShortValueLimit && !paste.text.contains(u'\n')
           && wordsOrSlashes.containsMatch(paste.text) && DesktopWorkspace::parseDate(paste.text).has_value();
}

// An octal mode ("755", "0644") or the symbolic one that ls prints ("-rw-r--r--").
bool isPermissionMode(const Paste &paste)
{
    static const Regex mode(u"^([0-7]{3,4}|[-dlcbps]?([r-][w-][xsS-]){2}[r-][w-][xtT-][.+@]?)$");
    return mode.matchesWhole(paste.text);
}

bool isColor(const Paste &paste)
{
    return paste.text.size() <= kShortValueLimit && Inspection::cssColor(paste.string()).has_value();
}

// The hex lengths of MD5, SHA-1, SHA-224, SHA-256, SHA-384 and SHA-512.
bool isHexDigest(const Paste &paste)
{
    static const Regex hex(u"^[0-9a-fA-F]+$");
    static constexpr qsizetype lengths[] = {32, 40, 56, 64, 96, 128};
    return std::find(std::begin(lengths), std::end(lengths), paste.text.size()) != std::end(lengths)
           && hex.matchesWhole(paste.text);
}

bool isRegularExpression(const Paste &paste)
{
    if (!WorkspaceFeature::looksLikeRegex(paste.text))
        return false;
    return Regex::compile(WorkspaceFeature::splitRegexLiteral(paste.string()).pattern).has_value();
}

bool isReadableBase64(const Paste &paste)
{
    const auto &run = paste.base64();
    return run && run->text;
}

// Base64 of bytes that are no text (an image, an archive, a key), or a data URL: what
// the inspector is for. Short runs of letters and digits are more often names than data.
bool isBinaryBase64(const Paste &paste)
{
    static const Regex dataURLHeader(u"^data:[\\w.+-]+/[\\w.+-]+(;[\\w-]+=[^;,]*)*;base64,");
    if (paste.text.startsWith(u"data:")) {
        const auto header = dataURLHeader.firstMatch(paste.text.first(std::min<qsizetype>(paste.text.size(), 1024)));
        if (!header)
            return false;
        const QStringView payload = paste.text.sliced(header->whole.end);
        return !payload.isEmpty() && std::all_of(payload.begin(), payload.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+'
                || u == u'/' || u == u'=' || c.isSpace();
        });
    }
    const auto &run = paste.base64();
    return run && run->length >= 32 && !run->text;
}

// A text that opens as a JSON document does (an object with a key, quoted or not, an array
// with a value) and fails to read: JSON to whoever pasted it, which the JSON tool reads and
// places the fault of. A bracketed word or note ("[TODO] ...") is no such opening.
bool isBrokenJSON(const Paste &paste)
{
    static const Regex opening(
        u"^(\\{\\s*([\"}]|[A-Za-z_$][\\w$]*+\\s*:)|\\[\\s*([\\[{\"\\]0-9-]|(true|false|null)(?![A-Za-z0-9_])))");
    return !paste.json() && opening.containsMatch(paste.head());
}

// Named with the place the card and the JSON tool give.
QString brokenJSONReason(const Paste &paste)
{
    const auto place = paste.jsonErrorPlace().value_or(HostPlatform::JsonErrorPlace{});
    return QStringLiteral("JSON with a syntax error at line %1, column %2").arg(place.line).arg(place.column);
}

// Markdown cues anywhere in the head (a link, bold words, a fence), once no other kind reads
// the text: under front matter that never closes, or after a link in brackets.
bool hasMarkdownCues(const Paste &paste)
{
    return WorkspaceFeature::looksLikeMarkdown(paste.head());
}

struct Rule
{
    Kind kind;
    bool (*matches)(const Paste &);
    QStringView reason;
    QString (*input)(const Paste &) = nullptr;
    QString (*reasonOf)(const Paste &) = nullptr; // in place of `reason`, where the text decides it
};

const Rule rules[] = {
    {Kind::jwt, isJWT, u"Three Base64URL segments with a JSON header"},
    {Kind::curl, isCurl, u"Starts with a curl command"},
    {Kind::environment, isEnvFileHoldingPEM, u"NAME=value lines"},
    {Kind::certificate, isPEMCertificate, u"A PEM certificate"},
    {Kind::pem, isPEMBlock, u"A PEM key or block"},
    {Kind::openAPI, isOpenAPI, u"An OpenAPI or Swagger document"},
    {Kind::jsonSchema, isJSONSchema, u"A JSON Schema document"},
    {Kind::json, isJSON, u"Valid JSON"},
    {Kind::jsonLogs, isJSONLines, u"One JSON object per line"},
    {Kind::html, isHTML, u"HTML markup"},
    {Kind::xml, isXML, u"Markup with a root element"},
    {Kind::http, isHTTPMessage, u"An HTTP request or response"},
    {Kind::gitPatch, isGitPatch, u"A git diff or patch"},
    {Kind::diff, hasConflictMarkers, u"Two versions between conflict markers"},
    {Kind::logs, isLog, u"Log lines"},
    {Kind::stackTrace, isStackTrace, u"A stack trace"},
    {Kind::sql, isSQL, {}, nullptr, sqlReason},
    {Kind::graphql, isGraphQL, u"A GraphQL operation or type"},
    {Kind::markdown, isMarkdown, u"Markdown headings, lists or links"},
    {Kind::compose, isComposeDocument, u"YAML with top-level services"},
    {Kind::kubernetes, isKubernetesManifest, u"YAML with apiVersion and kind"},
    {Kind::yaml, isYAML, u"Keys and values in YAML"},
    {Kind::toml, isTOML, u"TOML tables or keys"},
    {Kind::csv, isDelimitedTable, u"Rows of delimited fields"},
    {Kind::logs, hasLogEntries, u"Log lines"},
    {Kind::environment, isEnvFile, u"NAME=value lines"},
    {Kind::cron, isCron, u"A cron schedule", cronInput},
    {Kind::oauth, isOAuthURL, u"An OAuth authorization or callback URL"},
    {Kind::url, isURL, u"A URL"},
    {Kind::cidr, isAddress, u"An IP address or CIDR range"},
    {Kind::identifiers, isIdentifier, u"A UUID or ULID"},
    {Kind::timestamp, isTimestamp, u"A date or epoch timestamp"},
    {Kind::permissions, isPermissionMode, u"A Unix permission mode"},
    {Kind::color, isColor, u"A CSS color"},
    {Kind::hash, isHexDigest, u"A hex digest"},
    {Kind::regex, isRegularExpression, u"A regular expression"},
    {Kind::base64Inspector, isBinaryBase64, u"Base64 of binary data"},
    {Kind::base64, isReadableBase64, u"Base64 text"},
    {Kind::json, isBrokenJSON, {}, nullptr, brokenJSONReason},
    {Kind::markdown, hasMarkdownCues, u"Markdown links, emphasis or blocks"},
};

// The identifiers of the Home targets, in the order of the kinds.
constexpr QStringView rawValues[] = {
    u"jwt", u"curl", u"certificate", u"pem", u"openapi", u"jsonSchema", u"json", u"jsonLogs", u"html", u"xml",
    u"http", u"gitPatch", u"diff", u"log", u"stackTrace", u"sql", u"graphql", u"markdown", u"compose",
    u"kubernetes", u"yaml", u"toml", u"csv", u"environment", u"cron", u"oauth", u"url", u"cidr", u"identifiers",
    u"ts", u"permissions", u"color", u"hash", u"regex", u"base64Inspector", u"b64", u"text",
};
static_assert(std::size(rawValues) == size_t(Kind::text) + 1);

} // namespace

std::optional<Verdict> detect(QStringView text)
{
    std::optional<JsonValue> json;
    return detect(text, json);
}

std::optional<Verdict> detect(QStringView text, std::optional<JsonValue> &json)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const auto interval = HostPlatform::Signposter::shared().beginInterval(QStringLiteral("Paste detect"));
    Paste paste(trimmed);
    for (const Rule &rule : rules) {
        if (HostPlatform::isCancelled())
            return std::nullopt;
        if (rule.matches(paste)) {
            json = paste.takeJSON();
            return Verdict{rule.kind, rule.reasonOf ? rule.reasonOf(paste) : rule.reason.toString(),
                           rule.input ? rule.input(paste) : QString()};
        }
    }
    if (HostPlatform::isCancelled())
        return std::nullopt;
    return Verdict{Kind::text, QStringLiteral("Plain text"), {}};
}

QStringView rawValue(Kind kind)
{
    return rawValues[size_t(kind)];
}

} // namespace WorkspaceFeature::TextDetection
