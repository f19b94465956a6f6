#include "ScreenKit/QelCodeLine.h"

#include "Engines/Text/QelHighlighting.h"
#include "ScreenKit/QelColors.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace DesktopWorkspace {

namespace {

// A piece of `text` that shares its storage, given a reference on it already taken. A
// formatted document of millions of lines then costs one line record each, not one
// allocation and copy each. The piece keeps the whole text alive and, unlike a copied
// string, is not followed by a NUL in memory.
QString sharedPiece(QTypedArrayData<char16_t> *header, const char16_t *data, qsizetype from, qsizetype length)
{
    if (length == 0)
        return QString();
    if (!header)
        return QString(reinterpret_cast<const QChar *>(data + from), length);
    return QString(QString::DataPointer(header, const_cast<char16_t *>(data) + from, length));
}

// The lines of one stretch of the text, starting at line index `first`; a stretch other than
// the last ends just after a line feed, and the line after it belongs to the next stretch.
// Returns how many pieces share the text.
qsizetype fillLines(QelCodeLine *lines, qsizetype first, QStringView text, qsizetype from, qsizetype to, bool last,
                    QTypedArrayData<char16_t> *header, const QelCodeLine::Kind &kind)
{
    const char16_t *data = text.utf16();
    const QStringView stretch = text.first(to);
    qsizetype index = first;
    qsizetype shared = 0;
    for (qsizetype start = from;;) {
        const qsizetype newline = stretch.indexOf(u'\n', start);
        if (newline < 0 && !last)
            return shared;
        const qsizetype end = newline < 0 ? to : newline;
        new (lines + index) QelCodeLine{int(index + 1), sharedPiece(header, data, start, end - start), kind};
        ++index;
        shared += end > start ? 1 : 0;
        if (newline < 0)
            return shared;
        start = end + 1;
    }
}

} // namespace

QList<QelCodeLine> QelCodeLine::lines(const QString &text, const Kind &kind)
{
    // Large texts are cut in stretches that start after a line feed, counted and filled on a
    // few threads; the shared text's reference count is raised once for all its pieces.
    const qsizetype size = text.size();
    const unsigned threads = size >= (1 << 20) ? std::clamp(std::thread::hardware_concurrency(), 1u, 8u) : 1u;
    std::vector<qsizetype> bounds{0};
    for (unsigned t = 1; t < threads; ++t) {
        const qsizetype at = text.indexOf(u'\n', std::max(bounds.back(), size * t / threads));
        if (at < 0)
            break;
        bounds.push_back(at + 1);
    }
    bounds.push_back(size);
    const size_t parts = bounds.size() - 1;

    std::vector<qsizetype> breaks(parts), shared(parts);
    const auto count = [&](size_t part) {
        breaks[part] = QStringView(text).sliced(bounds[part], bounds[part + 1] - bounds[part]).count(u'\n');
    };
    std::vector<std::thread> workers;
    for (size_t part = 1; part < parts; ++part)
        workers.emplace_back(count, part);
    count(0);
    for (std::thread &worker : workers)
        worker.join();
    workers.clear();

    std::vector<qsizetype> first(parts, 0);
    qsizetype total = 1;
    for (size_t part = 0; part < parts; ++part) {
        first[part] = total - 1;
        total += breaks[part];
    }
    // Raw storage, each line built in place by the worker of its stretch.
    QArrayDataPointer<QelCodeLine> storage(QTypedArrayData<QelCodeLine>::allocate(total));
    QString::DataPointer &source = const_cast<QString &>(text).data_ptr();
    QTypedArrayData<char16_t> *header = source.d_ptr();
    QelCodeLine *lines = storage.data();
    const auto fill = [&](size_t part) {
        shared[part] = fillLines(lines, first[part], text, bounds[part], bounds[part + 1], part + 1 == parts, header, kind);
    };
    for (size_t part = 1; part < parts; ++part)
        workers.emplace_back(fill, part);
    fill(0);
    for (std::thread &worker : workers)
        worker.join();
    // The pieces were made without taking their references; nothing released one meanwhile.
    qsizetype pieces = 0;
    for (qsizetype n : shared)
        pieces += n;
    if (header && pieces > 0)
        header->ref_.fetchAndAddRelaxed(int(pieces));
    storage.size = total;
    return QList<QelCodeLine>(std::move(storage));
}

QList<QelToken> QelCodeLine::tokens(const QelCodeLine &line)
{
    struct Visitor
    {
        const QString &text;
        QList<QelToken> operator()(Json) const { return jsonHighlightTokens(text); }
        QList<QelToken> operator()(Code) const { return codeHighlightTokens(text); }
        QList<QelToken> operator()(const Plain &plain) const { return {{text, plain.tone}}; }
        QList<QelToken> operator()(ExampleJson) const
        {
            if (text.startsWith(u"//"))
                return {{text, QelTone::Dim3}};
            return jsonHighlightTokens(text);
        }
        QList<QelToken> operator()(const Tokens &stored) const { return *stored.tokens; }
        QList<QelToken> operator()(const Tinted &tinted) const
        {
            return tinted.tokenize ? tinted.tokenize(text, tinted.language) : QList<QelToken>{{text, QelTone::Ink}};
        }
    };
    return std::visit(Visitor{line.text}, line.kind);
}

size_t qHash(const QelCodeLine::Kind &kind, size_t seed) noexcept
{
    seed = qHashMulti(seed, kind.index());
    if (const auto *plain = std::get_if<QelCodeLine::Plain>(&kind))
        return qHash(plain->tone, seed);
    if (const auto *stored = std::get_if<QelCodeLine::Tokens>(&kind)) {
        for (const QelToken &token : *stored->tokens)
            seed = qHash(token, seed);
    }
    if (const auto *tinted = std::get_if<QelCodeLine::Tinted>(&kind))
        seed = qHashMulti(seed, reinterpret_cast<quintptr>(tinted->tokenize), tinted->language);
    return seed;
}

size_t qHash(const QelCodeLine &line, size_t seed) noexcept
{
    return qHash(line.kind, qHashMulti(seed, line.id, line.text));
}

QelStyledText attributedTokens(const QList<QelToken> &tokens)
{
    QelStyledText styled;
    for (const QelToken &token : tokens) {
        if (token.text.isEmpty())
            continue;
        QTextLayout::FormatRange range;
        range.start = int(styled.text.size());
        range.length = int(token.text.size());
        range.format.setForeground(cachedToneColor(token.color).resolve());
        styled.formats.append(range);
        styled.text.append(token.text);
    }
    return styled;
}

} // namespace DesktopWorkspace
