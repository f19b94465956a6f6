/*
 * Finds the block of record lines in a text and puts records that were broken over several lines
 * back onto one line each. cropToRecords cuts away stray lines around the block, while
 * rejoinBrokenRecords feeds line after line through a RecordScan, which tells when brackets and
 * strings are closed. joinSeparator uses the string state of that scan to decide whether a join
 * gets a space. Both text functions answer none when they have nothing to do or the text does not
 * look like records.
 */
#include "Engines/Paste/OCRRepair.h"

#include "Engines/Text/InspectionText.h"

#include "HostPlatform/Text.h"

#include <algorithm>

using namespace Qt::StringLiterals;
namespace Text = HostPlatform::Text;

namespace WorkspaceFeature::OCRRepair {

namespace {

// Expects a line already trimmed. The quote is part of the test, so a lone "{" as in an indented
// document does not count as a record.
bool startsRecord(QStringView trimmedLine)
{
    return trimmedLine.startsWith(u"{\"");
}

bool isLowercaseLetter(QChar c)
{
    return c.isLetter() && c.isLower();
}

// The string and bracket state of the record text built so far.
struct RecordScan
{
    // Can drop below zero when an opening bracket was not read, which is why the caller tests for
    // zero or less.
    int depth = 0;
    InspectionText::JSONStringScan strings;
    // True when the last string opened came after a colon, which tells a value from a key. It
    // relies on lastOutside, which skips white space and carries over from line to line.
    bool stringIsValue = false;
    QChar lastOutside = u' ';

    bool inString() const { return strings.inString; }

    void scan(QStringView line)
    {
        for (QChar c : line) {
            // Must be taken before takeOutside, which moves the string state on; afterwards an
            // opening quote could not be told from a closing one.
            const bool opens = !strings.inString && c == u'"';
            if (!strings.takeOutside(c) && !opens)
                continue;
            if (opens) {
                stringIsValue = lastOutside == u':';
            } else if (c == u'{' || c == u'[') {
                ++depth;
            } else if (c == u'}' || c == u']') {
                --depth;
            }
            if (!c.isSpace())
                lastOutside = c;
        }
    }
};

} // namespace

std::optional<QString> cropToRecords(const QString &text)
{
    const QList<QStringView> raw = Text::splitAtEachNewline(text);
    QList<QStringView> trimmed;
    trimmed.reserve(raw.size());
    for (QStringView line : raw)
        trimmed.append(Text::trimmedSpacesAndTabs(line));

    const auto firstRecord = std::find_if(trimmed.cbegin(), trimmed.cend(), startsRecord);
    if (firstRecord == trimmed.cend())
        return std::nullopt;
    const qsizetype first = firstRecord - trimmed.cbegin();
    const qsizetype last = trimmed.crend() - std::find_if(trimmed.crbegin(), trimmed.crend(), startsRecord) - 1;
    qsizetype end = last;
    // Extends the block to the first line, from the last record start on, that ends in a closing
    // bracket, so a last record broken over lines stays whole. If none does, the block ends at the
    // record start.
    for (qsizetype i = last; i < trimmed.size(); ++i) {
        if (trimmed.at(i).endsWith(u'}') || trimmed.at(i).endsWith(u']')) {
            end = i;
            break;
        }
    }
    if (std::count_if(trimmed.cbegin() + first, trimmed.cbegin() + end + 1, startsRecord) < 2)
        return std::nullopt;

    bool outside = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if ((i >= first && i <= end) || trimmed.at(i).isEmpty())
            continue;
        const QChar lead = trimmed.at(i).front();
        // Such a line may itself be a piece of a record, so nothing is cropped rather than losing
        // data.
        if (lead == u'{' || lead == u'"' || lead == u'}')
            return std::nullopt;
        outside = true;
    }
    if (!outside)
        return std::nullopt;

    QString block;
    for (qsizetype i = first; i <= end; ++i) {
        if (i > first)
            block += u'\n';
        // The untrimmed line is copied, keeping its indentation.
        block += raw.at(i);
    }
    return block;
}

std::optional<QString> rejoinBrokenRecords(const QString &text)
{
    QList<QStringView> lines;
    for (QStringView raw : Text::splitAtEachNewline(text)) {
        const QStringView line = Text::trimmedSpacesAndTabs(raw);
        if (!line.isEmpty())
            lines.append(line);
    }
    // A title or prompt above the records, when the records are most of the text.
    if (const auto firstRecord = std::find_if(lines.cbegin(), lines.cend(), startsRecord);
        firstRecord != lines.cend()) {
        const qsizetype junk = firstRecord - lines.cbegin();
        // The division rounds down: of 5 lines only 1 may be a title, of 10 lines up to 4.
        if (junk != 0 && std::count_if(lines.cbegin(), lines.cend(), startsRecord) >= 2 && junk < lines.size() / 2)
            lines.remove(0, junk);
    }
    if (lines.size() < 2 || !lines.front().startsWith(u'{') || lines.front().size() < 2)
        return std::nullopt;
    // A valid document spread over lines is not broken, and joining would only destroy its layout.
    if (isValidJSON(text))
        return std::nullopt;

    QStringList records;
    QString current;
    RecordScan state;
    bool joined = false;
    auto finish = [&] {
        records.append(current);
        current.clear();
        state = RecordScan();
    };
    for (QStringView line : lines) {
        // A new record start ends the current one even if its brackets are still open, so one lost
        // brace does not swallow the records after it.
        if (!current.isEmpty() && startsRecord(line))
            finish();
        if (!current.isEmpty()) {
            // The separator depends on the state before this line, so it is asked for before the
            // line is appended and scanned.
            current += joinSeparator(current, line, state.inString(), state.stringIsValue);
            current += line;
            joined = true;
        } else {
            current = line.toString();
        }
        state.scan(line);
        if (state.depth <= 0 && !state.inString())
            finish();
    }
    // The last record may never have closed; it is kept as it stands.
    if (!current.isEmpty())
        records.append(current);

    const bool allRecords = std::all_of(records.cbegin(), records.cend(), [](const QString &record) {
        return record.startsWith(u'{') || record.startsWith(u'[');
    });
    if (!joined || !allRecords)
        return std::nullopt;
    return records.join(u'\n');
}

// A space is added only between two words inside a string value: "failed to" and "connect" get
// one. Keys, digits and punctuation are joined directly, as a space there could split an
// identifier.
QString joinSeparator(QStringView recordSoFar, QStringView nextLine, bool insideString, bool stringIsValue)
{
    if (!insideString || !stringIsValue || recordSoFar.isEmpty() || nextLine.isEmpty())
        return {};
    if (!isLowercaseLetter(recordSoFar.back()) || !isLowercaseLetter(nextLine.front()))
        return {};
    qsizetype tail = 0;
    while (tail < recordSoFar.size() && recordSoFar.at(recordSoFar.size() - 1 - tail).isLetter())
        ++tail;
    qsizetype head = 0;
    while (head < nextLine.size() && nextLine.at(head).isLetter())
        ++head;
    // A single letter at either side is more likely a piece of a word or identifier than a word.
    if (tail < 2 || head < 2)
        return {};
    if (std::any_of(nextLine.begin(), nextLine.begin() + head, [](QChar c) { return c.isUpper(); }))
        return {};
    // A digit or underscore after the first word marks an identifier, so "user" and "name_id" are
    // joined without a space.
    if (head < nextLine.size()) {
        const QChar after = nextLine.at(head);
        if (after.isUpper() || after.isDigit() || after == u'_')
            return {};
    }
    return u" "_s;
}

} // namespace WorkspaceFeature::OCRRepair
