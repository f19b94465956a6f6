#pragma once

namespace AppContracts {

// The kinds of file an open panel may offer; the file service maps each to file types.
enum class FileTypeHint {
    json,
    yaml,
    text,
    log,
};

} // namespace AppContracts
