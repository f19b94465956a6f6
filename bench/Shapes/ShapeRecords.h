#pragma once

// The loop every record-by-record shape is written with.

#include <QByteArray>
#include <QRandomGenerator>

namespace QuillboxShapes {

// Appends records made by `record(text, i, random)` to `text` until it holds `bytes` bytes.
template <typename Record>
QByteArray records(QByteArray text, qsizetype bytes, quint32 seed, const Record &record)
{
    QRandomGenerator random(seed);
    text.reserve(bytes + 4096);
    for (int i = 0; text.size() < bytes; ++i)
        record(text, i, random);
    return text;
}

inline QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

} // namespace QuillboxShapes
