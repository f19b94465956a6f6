// The strict JSON parser on bytes and on text, plus a write/read round trip: whatever
// parses must write, read back and write again to the same text; and the one-pass layout
// of the text against the writer's, and against the other strict reader when it calls the
// text plain, with the pieces it says it was written in.

#include "Engines/JSON/QelJSON.h"

#include "HostPlatform/JsonSerialization.h"

#include <QString>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto fromBytes = QelJSON::parseUtf8(bytes);
    const QString text = QString::fromUtf8(bytes);
    const auto fromText = QelJSON::parse(text);
    // The one-pass layout of a text is the writer's layout of its value, and tells JSON
    // from the rest as the parser does.
    QString expected;
    if (fromText)
        QelJSON::write(*fromText, expected, u"  ", u" ");
    QString laidOut;
    std::vector<QelJSON::TextPiece> pieces;
    const QelJSON::Reindented how = QelJSON::writeReindented(text, laidOut, u"  ", u" ", &pieces);
    if ((how != QelJSON::Reindented::notJSON) != fromText.has_value() || laidOut != expected)
        std::abort();
    // The pieces it reports cut the layout whole, each with its own line feeds.
    if (how == QelJSON::Reindented::fromText || how == QelJSON::Reindented::asWritten) {
        qsizetype at = 0;
        for (const QelJSON::TextPiece &piece : pieces) {
            const QStringView units = QStringView(laidOut).sliced(at, std::min(piece.size, laidOut.size() - at));
            if (piece.size != units.size() || piece.lineFeeds != units.count(u'\n'))
                std::abort();
            at += piece.size;
        }
        if (pieces.empty() || at != laidOut.size())
            std::abort();
    }
    // Plain JSON is JSON to the other strict reader too.
    if ((how == QelJSON::Reindented::fromText || how == QelJSON::Reindented::asWritten)
        && !HostPlatform::JsonSerialization::isValid(text, HostPlatform::JsonReadingOption::fragmentsAllowed))
        std::abort();
    if (!fromBytes)
        return 0;
    QByteArray compact;
    QelJSON::writeUtf8(*fromBytes, compact);
    const auto again = QelJSON::parseUtf8(compact);
    if (!again)
        std::abort();
    QByteArray compactAgain;
    QelJSON::writeUtf8(*again, compactAgain);
    if (compact != compactAgain)
        std::abort();
    QString pretty;
    QelJSON::write(*fromBytes, pretty, u"  ");
    const auto sorted = QelJSON::sortedKeys(*fromBytes);
    (void)QelJSON::memberCount(sorted);
    return 0;
}
