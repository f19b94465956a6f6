#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QByteArray>
#include <QList>

namespace HostPlatform {

// Splits the worker's stdout into its protocol messages: one JSON object per line. Lines
// that are not JSON objects are counted as garbage and dropped; a line that grows past
// `maximumLineBytes` without ending is garbage too, and its rest is skipped.
class WorkerLineReader
{
public:
    static constexpr qsizetype maximumLineBytes = 8 * 1024 * 1024;

    // The messages completed by `bytes`, in order.
    QList<JsonValue> feed(QByteArrayView bytes);

    int garbageLines() const { return m_garbage; }

private:
    QByteArray m_line;
    bool m_skipping = false;
    int m_garbage = 0;
};

} // namespace HostPlatform
