#pragma once

#include <QByteArray>
#include <QList>

namespace HostPlatform {

// Reads a server-sent event stream as a chat-completions server writes it: the data of each
// event (its "data:" lines joined by line feeds), in order. Comments, other fields and
// empty events are skipped; LF, CR LF and CR end lines. An event that grows past
// `maximumEventBytes` is dropped whole.
class ServerEventReader
{
public:
    static constexpr qsizetype maximumEventBytes = 8 * 1024 * 1024;

    QList<QByteArray> feed(QByteArrayView bytes);

private:
    void endLine(QList<QByteArray> &events);

    QByteArray m_line;
    QByteArray m_data;
    bool m_hasData = false;
    bool m_afterCR = false;
    bool m_oversized = false;
};

} // namespace HostPlatform
