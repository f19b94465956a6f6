/*
 * Turns an error's byte offset into a line and column by counting the line feeds before it and the
 * graphemes since the last one.
 */
#include "HostPlatform/JsonErrorPlace.h"

#include "HostPlatform/Text.h"

#include <QString>

#include <algorithm>

namespace HostPlatform {

JsonErrorPlace JsonErrorPlace::of(const JsonError &error, QByteArrayView utf8)
{
    const QByteArrayView before = utf8.first(std::clamp<qsizetype>(error.offset, 0, utf8.size()));
    // Without a line feed lastIndexOf gives -1, so the line starts at 0.
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    return {before.count('\n') + 1, Text::graphemeCount(QString::fromUtf8(before.sliced(lineStart))) + 1};
}

} // namespace HostPlatform
