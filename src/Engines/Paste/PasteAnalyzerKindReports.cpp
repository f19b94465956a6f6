// First versions of the report builders of the other paste kinds. Each already
// refuses exactly what its kind refuses (the classification depends on that), gives
// its kind's label, tone and summary, and shows the text; the full reports replace
// these one by one (logs, timestamp, cron, UUID, Base64, curl, JWT, URL, OAuth
// callback and .env now live in files of their own).
#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/Cron/CronSchedule.h"
#include "Engines/Env/EnvDocument.h"
#include "Engines/Paste/OpenAPIPasteReport.h"
#include "Engines/Paste/PasteFormat.h"

#include "Engines/Curl/CurlParser.h"
#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogSummaryRow.h"
#include "Engines/YAML/YAMLParser.h"
#include "Engines/Paste/PasteValueTree.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QLocale>
#include <QSet>
#include <QTimeZone>

#include <array>
#include <atomic>
#include <numeric>
#include <vector>

#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;
using HostPlatform::JsonValue;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

// From this size a YAML report reads and writes on two threads.
constexpr qsizetype kParallelYAMLReport = 1'000'000;

PasteSection inputSection(const QString &title, const QString &text, bool wraps = true)
{
    return PasteSection{title, PasteSection::Text{text, wraps}, std::nullopt, false, std::nullopt};
}

PasteReport makeReport(const QString &label, PasteTone tone, const QString &summary)
{
    PasteReport report;
    report.label = label;
    report.tone = tone;
    report.summary = summary;
    return report;
}

QStringView trimmedBlanks(QStringView text)
{
    auto blank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r' && c != u'\v' && c != u'\f'
                                      && c.unicode() != 0x85 && c.unicode() != 0x2028 && c.unicode() != 0x2029; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

// Calls `visit` with each piece between line breaks, empty ones too, until it returns false.
template <typename Visit>
void forEachLineBreakPiece(QStringView text, Visit visit)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !HostPlatform::Text::isNewline(text.at(i)))
            continue;
        if (!visit(text.sliced(start, i - start)))
            return;
        start = i + 1;
    }
}

// The reader's value handed to the pool to free, freed in shares side by side: the elements
// of its longest collection near the root, each share by a thread of its own.
struct FreedReading
{
    explicit FreedReading(DesktopWorkspace::QelJSON freed)
        : value(std::move(freed))
    {
    }
    FreedReading(FreedReading &&) = default;
    FreedReading &operator=(FreedReading &&) = delete;
    ~FreedReading()
    {
        using DesktopWorkspace::QelJSON;
        std::vector<QelJSON> held;
        for (int level = 0; level < 2 && held.size() < 2; ++level) {
            held.clear();
            for (const QelJSON &item : value.items())
                held.push_back(item);
            for (const QelJSON::Member &member : value.members())
                held.push_back(member.value);
            if (held.size() == 1) {
                QelJSON only = held.front();
                value = std::move(only);
            }
        }
        value = QelJSON();
        const qsizetype shares = HostPlatform::pieceCount(qsizetype(held.size()), 1);
        HostPlatform::runPieces(shares, [&](qsizetype k) {
            for (size_t i = held.size() * size_t(k) / size_t(shares); i < held.size() * size_t(k + 1) / size_t(shares); ++i)
                held[i] = QelJSON();
        });
    }

    DesktopWorkspace::QelJSON value;
};

} // namespace

std::expected<PasteReport, PasteError> yamlReport(const QString &text)
{
    // The document separators are counted beside the parse, a long text in pieces.
    const bool large = text.size() >= kParallelYAMLReport;
    std::atomic<qint64> separators = 0;
    const auto countSeparators = [&] {
        const std::vector<qsizetype> starts = HostPlatform::lineAlignedPieces(
            text, large ? HostPlatform::pieceCount(text.size(), kParallelYAMLReport) : 1);
        HostPlatform::runPieces(qsizetype(starts.size()) - 1, [&](qsizetype k) {
            const QStringView part = QStringView(text).sliced(starts[size_t(k)], starts[size_t(k) + 1] - starts[size_t(k)]);
            qint64 found = 0;
            forEachLineBreakPiece(part, [&](QStringView line) {
                // A separator line's first blank-trimmed unit is a dash.
                qsizetype lead = 0;
                while (lead < line.size() && line[lead].isSpace())
                    ++lead;
                if (lead < line.size() && line[lead] == u'-') {
                    const QStringView blankTrimmed = trimmedBlanks(line);
                    if (blankTrimmed == u"---" || blankTrimmed.startsWith(u"--- "))
                        ++found;
                }
                return true;
            });
            separators += found;
        });
    };
    std::expected<DesktopWorkspace::QelJSON, OpenAPIFeature::YAMLParser::Failure> read =
        std::unexpected(OpenAPIFeature::YAMLParser::Failure{});
    if (large) {
        HostPlatform::BackgroundPiece counting(countSeparators);
        read = OpenAPIFeature::YAMLParser::readDocuments(text);
        counting.wait();
    } else {
        read = OpenAPIFeature::YAMLParser::readDocuments(text);
        if (read)
            countSeparators();
    }
    if (!read) {
        const QString message = read.error().description();
        PasteReport report = makeReport(u"YAML · invalid"_s, PasteTone::bad, message);
        report.refusal = read.error().refusal;
        report.highlights = {PasteHighlight{u"Status"_s, u"Invalid"_s, PasteTone::bad},
                             PasteHighlight{u"Reason"_s, message, PasteTone::warn}};
        PasteRow row;
        row.key = u"message"_s;
        row.value = message;
        row.tone = PasteTone::warn;
        report.sections = {PasteSection{u"Error"_s, PasteSection::Rows{{row}}, std::nullopt, false, std::nullopt},
                           inputSection(u"Input"_s, text, false)};
        return report;
    }
    if (!read->isObject() && !read->isArray())
        return std::unexpected(PasteError{u"not a YAML mapping or list"_s});
    // The tree is made straight from the reader's value: every mapping's keys come as
    // written, and every number shows as written. The counts read the value beside the
    // tree, and the JSON conversion is written from the tree's rows in pieces side by side.
    const DesktopWorkspace::QelJSON &value = *read;
    KeyDepthCounts counts;
    HostPlatform::BackgroundPiece counting([&] { countKeysAndDepth(value, 0, counts); }, large);
    PasteValueTree tree = PasteValueTree::inReadOrder(value);
    counting.wait();
    const bool rootIsArray = value.isArray();
    const qsizetype rootSize = value.size();
    const QString root = rootIsArray ? u"array["_s + QString::number(rootSize) + u"]"_s
                                     : u"object{"_s + QString::number(rootSize) + u"}"_s;
    // The report holds what it shows of the value; a large value is freed off the way to it.
    if (large)
        HostPlatform::releaseInBackground(FreedReading(std::move(*read)));
    std::optional<QString> conversion = tree.orderedJSON();

    QString summary = root + u" · "_s + PasteFormat::counted(counts.keys, u"key", u"keys") + u" · depth "_s + QString::number(counts.maxDepth);
    PasteReport report = makeReport(u"YAML"_s, PasteTone::info, summary);
    report.highlights = {
        PasteHighlight{u"Status"_s, u"Valid"_s, PasteTone::ok},
        PasteHighlight{u"Root"_s, root, PasteTone::fg},
        PasteHighlight{u"Keys"_s, QLocale().toString(counts.keys), PasteTone::fg},
        PasteHighlight{u"Depth"_s, QString::number(counts.maxDepth), PasteTone::fg},
    };
    if (separators > 0 && rootIsArray) {
        const QString documents = QString::number(rootSize);
        report.highlights.append(PasteHighlight{u"Documents"_s, documents, PasteTone::fg});
        report.summary = PasteFormat::counted(rootSize, u"document", u"documents") + u" · "_s + summary;
    }
    report.sections.append(PasteSection{u"YAML"_s, PasteSection::Tree{tree}, text, false, std::nullopt});
    report.conversion = std::move(conversion);
    return report;
}

std::expected<PasteReport, PasteError> openAPIReport(const QString &text)
{
    return openAPIPasteReport(text);
}

} // namespace WorkspaceFeature::PasteAnalyzer
