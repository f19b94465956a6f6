#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <expected>
#include <optional>

namespace DesktopWorkspace {

// An absolute URL read as browsers read it (the WHATWG URL standard, what JavaScript's URL
// gives): the host of http, https, ws, wss, ftp and file in ASCII (international names in
// punycode, IPv4 numbers in dotted form, IPv6 compressed), each component percent-encoded
// with its own set and never twice, dot segments resolved, a "#" ending the query. Pure; any
// thread.
struct QelWebURL
{
    QString scheme;   // lower case, without ":"
    QString username; // percent-encoded, as the URL carries it
    QString password;
    std::optional<QString> host; // none for a URL without authority ("mailto:x")
    std::optional<int> port;     // none when absent or the scheme's default
    QString path;                // as pathname gives it: "/a/b", or an opaque path ("x@y.test")
    std::optional<QString> query;    // without "?"
    std::optional<QString> fragment; // without "#"

    // Why a text is no URL, and the 0-based place in it (after the trim) that shows it.
    struct Failure
    {
        enum class Reason {
            noScheme,
            missingHost,
            zoneInHost,
            invalidIPv6,
            invalidIPv4,
            forbiddenHostCharacter,
            invalidDomain,
            invalidPort,
        };
        Reason reason = Reason::noScheme;
        qsizetype position = 0;
        QString detail; // the character or text at fault, where one is

        friend bool operator==(const Failure &, const Failure &) = default;
    };

    static std::expected<QelWebURL, Failure> parse(QStringView text);

    // http, https, ws, wss, ftp and file: the schemes with hosts and default ports.
    static bool isSpecial(QStringView scheme);
    bool isSpecial() const { return isSpecial(scheme); }
    // The whole URL written back (what href gives).
    QString href() const;

    friend bool operator==(const QelWebURL &, const QelWebURL &) = default;
};

} // namespace DesktopWorkspace
