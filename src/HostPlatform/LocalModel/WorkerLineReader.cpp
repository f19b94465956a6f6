/*
 * Reassembles newline-delimited JSON from chunks cut at arbitrary points: feed() keeps an
 * unfinished line in m_line between calls, so a message split over two reads comes out of the
 * second.
 */
#include "HostPlatform/LocalModel/WorkerLineReader.h"

namespace HostPlatform {

QList<JsonValue> WorkerLineReader::feed(QByteArrayView bytes)
{
    QList<JsonValue> messages;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView piece = end < 0 ? bytes : bytes.first(end);
        bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
        if (!m_skipping) {
            m_line.append(piece);
            if (m_line.size() > maximumLineBytes) {
                m_line.clear();
                m_skipping = true;
                ++m_garbage;
            }
        }
        // The partial line, or the skipping state, carries over to the next call.
        if (end < 0)
            break;
        // This newline ends an oversized line already counted when it overflowed.
        if (m_skipping) {
            m_skipping = false;
            continue;
        }
        auto message = JsonSerialization::read(QByteArrayView(m_line));
        m_line.clear();
        if (message && message->isObject())
            messages.append(std::move(*message));
        else
            ++m_garbage;
    }
    return messages;
}

} // namespace HostPlatform
