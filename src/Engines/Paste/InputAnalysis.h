#pragma once

#include <QtGlobal>

namespace StructuredData {

// Byte and line counts of a text.
struct InputAnalysis
{
    qint64 byteCount = 0; // UTF-8 bytes
    qint64 lineCount = 0; // 0 for the empty text, else one more than its line feeds
    bool ranOnMainThread = false;

    friend bool operator==(const InputAnalysis &, const InputAnalysis &) = default;
};

} // namespace StructuredData
