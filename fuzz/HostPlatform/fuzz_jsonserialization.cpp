// The reader and the check without building must agree on every input, and whatever
// was read must write and read back to the same text.

#include "HostPlatform/JsonSerialization.h"

#include <cstdint>
#include <cstdlib>

using namespace HostPlatform;

// Each input is read and validated with the same options. A value that was read is then written,
// reread and written again, and the two texts must match.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The length picks the options: "1" has one byte and may be a bare fragment, "12" has two and
    // is read with the defaults.
    const JsonReadingOptions options = (size % 2) ? JsonReadingOption::fragmentsAllowed : JsonReadingOptions();
    const auto value = JsonSerialization::read(bytes, options);
    const auto checked = JsonSerialization::validate(bytes, options);
    if (value.has_value() != checked.has_value())
        std::abort();
    if (!value) {
        // An offset equal to the size passes, so an error may point just past the last byte.
        if (value.error().offset != checked.error().offset || value.error().offset > qsizetype(size))
            std::abort();
        return 0;
    }
    for (int flags : {0x4, 0x7, 0xF}) {
        const auto written = JsonSerialization::write(*value, JsonWritingOptions::fromInt(flags));
        if (!written)
            std::abort();
        // The value can be a fragment here, so rereading allows one whatever the options were.
        const auto reread = JsonSerialization::read(*written, JsonReadingOption::fragmentsAllowed);
        if (!reread)
            std::abort();
        const auto rewritten = JsonSerialization::write(*reread, JsonWritingOptions::fromInt(flags));
        if (!rewritten || *rewritten != *written)
            std::abort();
    }
    return 0;
}
