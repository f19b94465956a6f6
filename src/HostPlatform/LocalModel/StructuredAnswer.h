#pragma once

#include "HostPlatform/LocalModel/LocalModelError.h"
#include "HostPlatform/LocalModel/LocalModelSchema.h"

#include <expected>

namespace HostPlatform {

// Closes a JSON answer that stopped at the response limit where it stands: an open string
// ends, open lists and objects close, a half-written number, literal or key is dropped, and
// every required property not yet written gets the schema's empty value. Whatever the text,
// the result has the schema's shape wherever the text had not said otherwise.
JsonValue closeCutAnswer(QStringView text, const LocalModelSchema &schema);

// The structured answer in `text`: JSON of the schema's shape. One cut at the limit is
// closed first; any other text that does not read as the schema fails with `decoding`.
std::expected<JsonValue, LocalModelError> readStructuredAnswer(QStringView text, const LocalModelSchema &schema,
                                                               bool stoppedAtLimit);

} // namespace HostPlatform
