#pragma once

#include <QString>

#include <expected>
#include <optional>

namespace HostPlatform {

// What the app reads of a GGUF model file itself, before any runtime is involved.
struct GgufFile
{
    QString architecture;             // general.architecture, such as "qwen2"
    std::optional<int> contextLength; // <architecture>.context_length: the training context

    // Reads the header and the metadata up to the context length. Fails with a short reason
    // when the file is not GGUF (magic, version, or metadata that runs past the file).
    static std::expected<GgufFile, QString> read(const QString &path);
    // Only the magic and version: cheap enough to check on every call.
    static bool looksLikeGguf(const QString &path);
};

} // namespace HostPlatform
