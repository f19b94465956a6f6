/*
 * Holds one fixed set of option spellings and hands it out by reference, so a caller can test
 * whether a word is one of these value-taking options.
 */
#include "Engines/Curl/CurlOptions.h"

using namespace Qt::StringLiterals;

namespace CurlFeature {

const QSet<QString> &curlValueOptions()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. Lookups are exact and case-sensitive: "-E" is in the set and "-e" is not. Short
    // and long spellings are separate entries.
    static const QSet<QString> options = {
        u"-o"_s, u"--output"_s, u"-m"_s, u"--max-time"_s, u"--connect-timeout"_s,
        u"-w"_s, u"--write-out"_s, u"-x"_s, u"--proxy"_s, u"-U"_s, u"--proxy-user"_s, u"--retry"_s,
        u"--retry-delay"_s, u"--retry-max-time"_s, u"--cacert"_s, u"--capath"_s, u"-E"_s, u"--cert"_s,
        u"--cert-type"_s, u"--key"_s, u"--key-type"_s, u"--pass"_s, u"-c"_s, u"--cookie-jar"_s, u"-T"_s,
        u"--upload-file"_s, u"--resolve"_s, u"--connect-to"_s, u"-K"_s, u"--config"_s, u"--limit-rate"_s,
        u"-r"_s, u"--range"_s, u"--max-redirs"_s, u"--interface"_s, u"--dns-servers"_s, u"-y"_s,
        u"--speed-time"_s, u"-Y"_s, u"--speed-limit"_s, u"--keepalive-time"_s, u"--expect100-timeout"_s,
        u"--ciphers"_s, u"--tls-max"_s, u"--local-port"_s, u"--unix-socket"_s, u"--abstract-unix-socket"_s,
        u"-D"_s, u"--dump-header"_s, u"--trace"_s, u"--trace-ascii"_s, u"--stderr"_s, u"-z"_s,
        u"--time-cond"_s, u"-P"_s, u"--ftp-port"_s, u"-Q"_s, u"--quote"_s, u"--happy-eyeballs-timeout-ms"_s,
        u"--noproxy"_s, u"--preproxy"_s, u"--proxy-header"_s, u"--aws-sigv4"_s, u"--request-target"_s,
        u"--variable"_s,
    };
    return options;
}

} // namespace CurlFeature
