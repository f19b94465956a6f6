/*
 * Splits raw bytes into event data one character at a time; the open line, the data so far and the
 * flags stay in members, so a chunk may end anywhere.
 */
#include "HostPlatform/LocalModel/ServerEventReader.h"

namespace HostPlatform {

QList<QByteArray> ServerEventReader::feed(QByteArrayView bytes)
{
    QList<QByteArray> events;
    for (const char c : bytes) {
        // The CR has already ended the line; without this skip, CR LF would read as a blank line
        // and end the event early.
        if (m_afterCR) {
            m_afterCR = false;
            if (c == '\n')
                continue;
        }
        if (c == '\n' || c == '\r') {
            m_afterCR = c == '\r';
            endLine(events);
            continue;
        }
        // The cap counts finished data and the open line together; the flag lasts until the blank
        // line that ends the event.
        if (m_line.size() + m_data.size() >= maximumEventBytes)
            m_oversized = true;
        else
            m_line.append(c);
    }
    return events;
}

void ServerEventReader::endLine(QList<QByteArray> &events)
{
    const QByteArray line = std::exchange(m_line, {});
    if (line.isEmpty()) {
        if (m_hasData && !m_oversized)
            events.append(m_data);
        m_data.clear();
        m_hasData = false;
        m_oversized = false;
        return;
    }
    if (line.startsWith(':'))
        return;
    const qsizetype colon = line.indexOf(':');
    const QByteArray field = colon < 0 ? line : line.first(colon);
    if (field != "data")
        return;
    QByteArray value = colon < 0 ? QByteArray() : line.sliced(colon + 1);
    if (value.startsWith(' '))
        value.remove(0, 1);
    if (m_hasData)
        m_data.append('\n');
    m_data.append(value);
    m_hasData = true;
}

} // namespace HostPlatform
