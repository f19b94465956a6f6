#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/Text/InspectionText.h"
#include "Engines/Paste/PasteFormat.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/TextPieces.h"

#include <QLocale>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

constexpr qsizetype kValueCut = 400;

bool isNewlineCharacter(char16_t unit)
{
    return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

QString cutValue(const QString &text)
{
    if (text.size() <= kValueCut)
        return text;
    const QStringView head = HostPlatform::Text::graphemeSlice(text, 0, kValueCut);
    if (head.size() == text.size())
        return text;
    return head.toString() + u"…"_s;
}

// The cut value of `encode(text)`. Each encoding here writes a character as one or more
// characters and reads nothing ahead, so the first characters of a long text decide
// the value's first 400 graphemes: only a head of the text is encoded, and the whole
// text only when that head's encoding comes out too short to tell.
template <typename Encode>
QString cutEncoding(const QString &text, Encode encode)
{
    constexpr qsizetype kHeadGraphemes = 4 * kValueCut;
    if (text.size() > 2 * kHeadGraphemes) {
        const QStringView head = HostPlatform::Text::graphemeSlice(text, 0, kHeadGraphemes);
        if (head.size() < text.size()) {
            const QString encoded = encode(head);
            // A margin past the cut, where the head's encoding may end otherwise than
            // the whole text's (a closing quote, Base64 padding).
            if (HostPlatform::Text::graphemeSlice(encoded, 0, kValueCut + 8).size() < encoded.size())
                return cutValue(encoded);
        }
    }
    return cutValue(encode(QStringView(text)));
}

QString base64OfUtf8(QStringView text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// The identifier hint's test: at least eight of A-Z, a-z, 0-9, "_", "-" and ".".
bool isIdentifierLine(QStringView line)
{
    if (line.size() < 8)
        return false;
    return std::all_of(line.begin(), line.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
            || u == u'-' || u == u'.';
    });
}

// Letters, marks and digits of any script stay; everything else becomes %XX of its
// UTF-8 bytes.
QString percentEncodedAlphanumerics(QStringView text)
{
    QString out;
    out.reserve(text.size());
    static constexpr char hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < text.size();) {
        char32_t code = text.at(i).unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        const QStringView unit = text.sliced(i, width);
        if (QChar::isLetterOrNumber(code) || QChar::isMark(code)) {
            out.append(unit);
        } else {
            for (char byte : unit.toUtf8()) {
                out.append(u'%');
                out.append(QLatin1Char(hex[(uchar(byte) >> 4) & 0xF]));
                out.append(QLatin1Char(hex[uchar(byte) & 0xF]));
            }
        }
        i += width;
    }
    return out;
}

struct TextCounts
{
    qint64 characters = 0;
    qint64 words = 0;
    qint64 lines = 1;
};

// Where `count` pieces of `text` begin, followed by text.size(): each piece but the first
// starts between two ASCII characters that are not a CR LF pair, where a character always
// ends, so that one long line is cut too. Fewer pieces when there is no such place.
std::vector<qsizetype> characterAlignedPieces(QStringView text, qsizetype count)
{
    const auto splits = [&](qsizetype at) {
        const char16_t before = text[at - 1].unicode();
        const char16_t after = text[at].unicode();
        return before < 0x80 && after < 0x80 && !(before == u'\r' && after == u'\n');
    };
    std::vector<qsizetype> starts{0};
    for (qsizetype k = 1; k < count; ++k) {
        qsizetype at = std::max(starts.back() + 1, text.size() * k / count);
        while (at < text.size() && !splits(at))
            ++at;
        if (at >= text.size())
            break;
        starts.push_back(at);
    }
    starts.push_back(text.size());
    return starts;
}

// A long text is counted in pieces side by side; a word that a cut goes through is
// counted in the piece it starts in.
TextCounts countsOf(QStringView text)
{
    const std::vector<qsizetype> starts =
        characterAlignedPieces(text, HostPlatform::pieceCount(text.size(), qsizetype(1) << 20));
    std::vector<TextCounts> pieces(starts.size() - 1, TextCounts{0, 0, 0});
    HostPlatform::runPieces(qsizetype(pieces.size()), [&](qsizetype k) {
        const qsizetype start = starts[size_t(k)];
        const QStringView piece = text.sliced(start, starts[size_t(k) + 1] - start);
        TextCounts &counts = pieces[size_t(k)];
        counts.characters = HostPlatform::Text::graphemeCount(piece);
        bool inWord = start > 0 && !text[start - 1].isSpace();
        for (QChar c : piece) {
            if (isNewlineCharacter(c.unicode()))
                ++counts.lines;
            const bool space = c.isSpace();
            if (!space && !inWord)
                ++counts.words;
            inWord = !space;
        }
    });
    TextCounts total;
    for (const TextCounts &piece : pieces) {
        total.characters += piece.characters;
        total.words += piece.words;
        total.lines += piece.lines;
    }
    return total;
}

PasteRow encodedRow(const QString &key, const QString &value)
{
    PasteRow row;
    row.key = key;
    row.value = value;
    return row;
}

} // namespace

PasteReport textReport(const QString &text)
{
    const QLocale locale;
    const TextCounts counts = countsOf(text);
    const qint64 characters = counts.characters;
    const qint64 words = counts.words;
    const qint64 lines = counts.lines;
    // As the text is saved: an unpaired surrogate is written as one byte.
    const qsizetype bytes = HostPlatform::TextPieces::toUtf8(text).size();

    const QString base64 = cutEncoding(text, base64OfUtf8);
    const QString url = cutEncoding(text, percentEncodedAlphanumerics);
    const QString escaped = cutEncoding(text, InspectionText::jsonStringLiteral);

    PasteReport report;
    report.label = u"Text"_s;
    report.tone = PasteTone::dim;
    report.summary = u"no known format — showing basics"_s;
    report.highlights = {
        PasteHighlight{u"Characters"_s, locale.toString(characters), PasteTone::fg},
        PasteHighlight{u"Words"_s, locale.toString(words), PasteTone::fg},
        PasteHighlight{u"Lines"_s, QString::number(lines), PasteTone::fg},
        PasteHighlight{u"Bytes"_s, PasteFormat::byteSize(bytes), PasteTone::fg},
    };
    report.sections = {
        PasteSection{u"Text"_s, PasteSection::Text{text, true}, text, false, std::nullopt},
        PasteSection{u"Encoded"_s,
                     PasteSection::Rows{{encodedRow(u"base64"_s, base64), encodedRow(u"url"_s, url),
                                         encodedRow(u"escaped"_s, escaped)}},
                     std::nullopt, false, std::nullopt},
    };
    report.sections += identifierHints(text);
    return report;
}

QList<PasteSection> identifierHints(const QString &text)
{
    // Runs of identifier lines, as the lines themselves: only a run that may be a token,
    // opening with "ey" and holding two dots, is joined.
    QList<QList<QStringView>> groups{{}};
    qsizetype start = 0;
    auto visit = [&](QStringView line) {
        while (!line.isEmpty() && (line.front() == u' ' || line.front() == u'\t'))
            line = line.sliced(1);
        while (!line.isEmpty() && (line.back() == u' ' || line.back() == u'\t'))
            line.chop(1);
        if (isIdentifierLine(line))
            groups.last().append(line);
        else if (!groups.last().isEmpty())
            groups.append(QList<QStringView>());
    };
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isNewlineCharacter(text.at(i).unicode()))
            continue;
        visit(QStringView(text).sliced(start, i - start));
        start = i + 1;
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<PasteRow> rows;
    for (const QList<QStringView> &group : std::as_const(groups)) {
        if (group.isEmpty() || !group.first().startsWith(u"ey"))
            continue;
        qsizetype dots = 0;
        for (QStringView line : group)
            dots += line.count(u'.');
        if (dots != 2)
            continue;
        QString joined;
        for (QStringView line : group)
            joined += line;
        if (!jwtParts(joined))
            continue;
        PasteRow row;
        row.key = u"JWT"_s;
        row.value = joined;
        row.sub = jwtSummary(joined, now);
        row.action = joined;
        rows.append(row);
    }
    if (rows.isEmpty())
        return {};
    return {PasteSection{u"Detected"_s, PasteSection::Rows{rows}, std::nullopt, false, std::nullopt}};
}

} // namespace WorkspaceFeature::PasteAnalyzer
