#pragma once

#include "AppContracts/HTTPRequestDraft.h"
#include "AppContracts/HTTPRequestPolicy.h"
#include "Engines/Curl/CurlParseError.h"

#include <QString>
#include <QStringList>

#include <expected>

namespace CurlFeature {

// One pasted curl command read as the request it would make. Nothing is ever sent.
struct ParsedCurl
{
    AppContracts::HTTPRequestDraft request;
    AppContracts::HTTPRequestPolicy policy;
    QStringList warnings; // in the order they arose
};

namespace CurlParser {

// Splits a command into words as a POSIX shell splits one simple command and removes
// the quoting; anything that would need a shell to run is refused.
std::expected<QStringList, CurlParseError> tokenize(const QString &command);

std::expected<ParsedCurl, CurlParseError> parse(const QString &command);

bool hasNonTokenCharacter(QStringView text);
bool hasForbiddenHeaderCharacter(QStringView text);

} // namespace CurlParser

} // namespace CurlFeature
