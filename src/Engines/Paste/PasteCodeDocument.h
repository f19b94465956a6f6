#pragma once

#include "Engines/Paste/PasteReport.h"
#include "Engines/Paste/PasteStyledText.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace WorkspaceFeature {

// The colouring of lines that carry no tone of their own; the raw value is part of
// the line-cache key.
enum class PasteSyntax { plain = 0, json = 1, sql = 2, xml = 3 };

namespace PasteSyntaxes {
inline int rawValue(PasteSyntax syntax) { return int(syntax); }
std::optional<PasteSyntax> fromRawValue(int raw);
} // namespace PasteSyntaxes

// One report block prepared once for the card's code view: a UTF-8 line table for
// cheap line access, styled renderings and a search, each cached in the document.
// Documents are immutable apart from their caches and safe to share between threads;
// a small process-wide store hands the same document back for the same block.
class PasteCodeDocument
{
public:
    struct Search
    {
        QString query;
        QList<qint64> occurrenceLines; // the line of every occurrence, in text order
        bool operator==(const Search &) const = default;
    };
    struct Rendering
    {
        QString text;
        std::optional<PasteStyledText> styled; // absent when no styled form was made
        bool operator==(const Rendering &) const = default;
    };
    struct RenderKey
    {
        qint64 shown = 0;
        PasteSyntax syntax = PasteSyntax::plain;
        bool prose = false;
        QList<qint64> annotationLines;
        bool operator==(const RenderKey &) const = default;
    };

    static constexpr qsizetype storeLimit = 8;
    static constexpr qint64 storeWeightLimit = 32'000'000;
    static constexpr qsizetype lineCacheLimit = 4'000;
    static constexpr qsizetype styledLineLimit = 4'000;
    static constexpr qsizetype styledLengthLimit = 200'000;
    static constexpr qsizetype occurrenceLimit = 10'000;

    // The one caseless search of the card: the code document's occurrences, the selectable
    // text's marks and the result search's match test all come from it, so the occurrence the
    // card visits is the one the text view scrolls to. Case folds, and letters match whatever
    // accents they carry; with an ASCII text and query it compares ASCII letter case only.
    struct Range
    {
        qsizetype start = 0; // UTF-16 units into the searched text
        qsizetype length = 0;
        bool operator==(const Range &) const = default;
    };
    // Non-overlapping occurrences in text order, each search going on from the end of the
    // previous one; at most `limit`. An empty query has none.
    static QList<Range> caselessOccurrences(QStringView text, QStringView query, qsizetype limit);
    static bool caselessContains(QStringView text, QStringView query);

    static std::shared_ptr<PasteCodeDocument> shared(const QList<PasteLine> &lines);
    static std::shared_ptr<PasteCodeDocument> shared(const QString &text);
    // Forgets every stored document, so that nothing of the previous content is reused.
    static void clearStore();

    PasteCodeDocument(QString text, std::optional<QList<PasteLine>> pasteLines);
    PasteCodeDocument(const PasteCodeDocument &) = delete;
    PasteCodeDocument &operator=(const PasteCodeDocument &) = delete;

    const QString &text() const { return m_text; }
    const std::optional<QList<PasteLine>> &pasteLines() const { return m_pasteLines; }
    qint64 lineCount() const { return m_starts.size() - 1; }
    bool isASCII() const { return m_isASCII; }
    qint64 byteCount() const { return m_bytes.size(); }

    QString lineText(qint64 line) const;
    PasteStyledText styledLine(qint64 line, PasteSyntax syntax) const;
    Rendering render(qint64 shown, PasteSyntax syntax, bool prose, const QList<qint64> &annotationLines) const;
    Search search(const QString &query) const;

private:
    static void remember(const std::shared_ptr<PasteCodeDocument> &document);
    qint64 weight() const { return m_bytes.size() + 8 * m_starts.size(); }

    QString m_text;
    std::optional<QList<PasteLine>> m_pasteLines;
    QByteArray m_bytes;
    QList<qint64> m_starts;
    bool m_isASCII = true;

    struct Cache
    {
        QHash<qint64, PasteStyledText> highlighted;
        std::optional<Search> search;
        std::optional<std::pair<RenderKey, Rendering>> rendering;
    };
    mutable QMutex m_lock; // guards m_cache only, and never while work is done
    mutable Cache m_cache;
};

} // namespace WorkspaceFeature
