#include "Engines/Tools/QelCSVRecords.h"

#include <QTextBoundaryFinder>

#include <optional>

namespace DesktopWorkspace {

namespace {

// Combining marks, joiners and the other characters that can extend or merge a cluster all
// lie at U+0300 and above; below it only CR LF joins two units.
constexpr char16_t firstJoining = 0x300;

bool isLineBreak(char16_t unit)
{
    return unit == 0x0A || unit == 0x0B || unit == 0x0C || unit == 0x0D || unit == 0x85 || unit == 0x2028
        || unit == 0x2029;
}

// The ends of the characters (extended grapheme clusters) of a text. Plain text takes a
// fast path; the boundary finder is built only once a unit that may join shows up.
class Characters
{
public:
    explicit Characters(QStringView text)
        : m_text(text)
    {
    }

    qsizetype end(qsizetype at)
    {
        const char16_t unit = m_text[at].unicode();
        const qsizetype next = at + 1;
        if (unit == u'\r')
            return next < m_text.size() && m_text[next] == u'\n' ? next + 1 : next;
        if (unit < firstJoining && (next == m_text.size() || m_text[next].unicode() < firstJoining || unit < 0x20))
            return next;
        if (!m_finder) {
            m_owned = m_text.toString();
            m_finder.emplace(QTextBoundaryFinder::Grapheme, m_owned);
        }
        m_finder->setPosition(at);
        const qsizetype boundary = m_finder->toNextBoundary();
        return boundary > at ? boundary : next;
    }

private:
    QStringView m_text;
    QString m_owned;
    std::optional<QTextBoundaryFinder> m_finder;
};

} // namespace

std::expected<QList<QStringList>, QelCSVFailure> splitCSVRecords(QStringView text, QChar delimiter)
{
    const qsizetype size = text.size();
    const QString delimiterForm = QString(delimiter).normalized(QString::NormalizationForm_C);
    Characters characters(text);
    const auto isDelimiter = [&](qsizetype at, qsizetype end) {
        if (end == at + 1 && text[at] == delimiter)
            return true;
        // Only a character at or above U+0300 can be canonically equivalent to another one.
        if (end == at + 1 && text[at].unicode() < firstJoining)
            return false;
        return text.sliced(at, end - at).toString().normalized(QString::NormalizationForm_C) == delimiterForm;
    };
    const auto isQuote = [&](qsizetype at, qsizetype end) { return end == at + 1 && text[at] == u'"'; };

    QList<QStringList> records;
    QStringList record;
    QString quotedField;
    bool quoted = false;       // the current field began with a quote
    bool inQuotes = false;
    bool atFieldStart = true;
    bool afterClosingQuote = false;
    bool lastWasLineBreak = false;
    qsizetype fieldStart = 0;  // unquoted fields are one slice of the text
    qsizetype runStart = 0;    // inside quotes, where the text not yet copied begins
    qsizetype position = 0;    // characters read, counted from 1

    const auto endField = [&](qsizetype at) {
        record.append(quoted ? std::move(quotedField) : text.sliced(fieldStart, at - fieldStart).toString());
        quotedField.clear();
        quoted = false;
        atFieldStart = true;
        afterClosingQuote = false;
    };

    qsizetype at = 0;
    while (at < size) {
        const qsizetype end = characters.end(at);
        ++position;
        lastWasLineBreak = false;
        if (inQuotes) {
            if (isQuote(at, end)) {
                quotedField.append(text.sliced(runStart, at - runStart));
                if (end < size && text[end] == u'"' && characters.end(end) == end + 1) {
                    quotedField.append(u'"');
                    ++position;
                    at = end + 1;
                    runStart = at;
                    continue;
                }
                inQuotes = false;
                afterClosingQuote = true;
            }
            at = end;
            continue;
        }
        if (atFieldStart && isQuote(at, end)) {
            inQuotes = true;
            quoted = true;
            atFieldStart = false;
            runStart = end;
        } else if (isDelimiter(at, end)) {
            endField(at);
            fieldStart = end;
        } else if (isLineBreak(text[at].unicode())) {
            endField(at);
            records.append(std::move(record));
            record.clear();
            fieldStart = end;
            lastWasLineBreak = true;
        } else if (afterClosingQuote || isQuote(at, end)) {
            return std::unexpected(QelCSVFailure{
                QStringLiteral("Unexpected text after a quoted field at character %1.").arg(position)});
        } else {
            atFieldStart = false;
        }
        at = end;
    }
    if (inQuotes)
        return std::unexpected(QelCSVFailure{QStringLiteral("Unclosed quoted field.")});
    if (lastWasLineBreak)
        return records;
    endField(size);
    records.append(std::move(record));
    return records;
}

QString csvQuotedField(const QString &field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\r') && !field.contains(u'\n'))
        return field;
    QString doubled = field;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

} // namespace DesktopWorkspace
