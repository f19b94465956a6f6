#pragma once

#include "Engines/JSON/QelJSON.h"
#include "Engines/Security/QelJWTStatus.h"
#include "HostPlatform/URLComponents.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace DesktopWorkspace {

// Reads what a developer pastes while setting up an OAuth 2.0 or OpenID Connect client (a
// discovery document or key set, an authorize URL, a token endpoint's response) and reviews
// it. Only the pasted text is read: nothing is fetched, no signature is checked and no
// registration looked up. Pure functions; every input, however broken, gives a report.
namespace QelOAuthInspector {

enum class Kind { discovery, authorizeURL, tokenResponse };

enum class BadgeKind { ok, err, warn, info, gray };

struct Row
{
    // What the row's Copy gives: its value uncut.
    QString copied() const { return whole.value_or(value); }

    QUuid id = QUuid::createUuid();
    QString key;
    QString value;  // as shown
    // The value uncut where the row shows it cut short (a PKCE challenge); what the row's Copy
    // and the report's text give.
    std::optional<QString> whole;
    bool secret = false; // shown masked
    bool warning = false; // drawn in the warning text colour
    bool mono = true;

    // Equal content; the identifiers differ on every build.
    bool sameAs(const Row &other) const
    {
        return key == other.key && value == other.value && whole == other.whole && secret == other.secret
            && warning == other.warning && mono == other.mono;
    }
};

struct Check
{
    QelStatusTone kind = QelStatusTone::none;
    QString text;
    friend bool operator==(const Check &, const Check &) = default;
};

struct Header
{
    QString title;
    std::optional<std::pair<QString, BadgeKind>> badge;
    friend bool operator==(const Header &, const Header &) = default;
};

struct Report
{
    std::optional<Header> header; // discovery documents and key sets only
    QList<Row> rows;
    QList<Check> checks;
    QelJWTStatus status;
    std::optional<QString> note; // why the input cannot be read; none when there is content
};

Kind suggestedKind(QStringView text);
// The kind the page shows: the draft's mode less one when it names a kind, else the suggestion.
Kind kindOfMode(qint64 mode, QStringView text);
// None when the text is only white space.
std::optional<Report> inspect(QStringView text, Kind kind);

Report inspectDiscovery(QStringView trimmed);
Report inspectKeySet(const QList<QelJSON> &keys);
Report inspectAuthorizeURL(QStringView trimmed);
Report inspectTokenResponse(QStringView trimmed);

// An ID token's at_hash (or c_hash) of `token` as OpenID Connect Core 3.1.3.6 makes it: the left
// half of the hash its JWS algorithm uses, of the token's ASCII, in unpadded Base64URL; none
// for an algorithm that names no hash ("none").
std::optional<QString> oidcTokenHash(QStringView token, QStringView alg);

// The report as plain text for copying and for the on-device AI: rows, checks and verdict,
// every credential masked.
// A check's glyph as text: ✓, ⚠, ✗, ℹ, or ○ for none.
QString checkMark(QelStatusTone tone);
QString reportText(const Report &report);

// An endpoint on the issuer's scheme, host and port by its path alone; any other as written.
QString endpointDisplay(QStringView url, const std::optional<HostPlatform::URLComponents> &issuer);

} // namespace QelOAuthInspector

} // namespace DesktopWorkspace
