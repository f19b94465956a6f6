#pragma once

#include <QString>

namespace CurlFeature {

// The one refusal of the curl tokenizer and parser; `message` is the complete
// user-facing sentence and is shown unchanged.
struct CurlParseError
{
    enum class Kind { invalid };

    Kind kind = Kind::invalid;
    QString message;

    static CurlParseError invalid(QString message) { return {Kind::invalid, std::move(message)}; }
    QString description() const { return message; }
    bool operator==(const CurlParseError &) const = default;
};

} // namespace CurlFeature
