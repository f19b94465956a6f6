#pragma once

#include "Engines/Curl/QelCurlParser.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/Network/QelURLParts.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace DesktopWorkspace {

// A body that is JSON: its text as the programs that show it write it, written once for
// all of them (the text can be tens of megabytes). Its value is read only when asked for.
class QelCurlJSONBody
{
public:
    // None when the body is not JSON.
    static std::optional<QelCurlJSONBody> read(const QString &body);

    // Two-blank indent. A program that embeds it starts its lines after the first with
    // two blanks more (appendIndentedLong).
    const QString &text() const { return m_text; }
    // Whether the body is plain JSON, laid out from its text alone (QelJSON::Reindented::fromText).
    bool plain() const { return m_plain; }
    // Whether the text holds the body's tokens as they stand (QelJSON::Reindented::asWritten),
    // so that it is also the body's layout as the preview shows it.
    bool asWritten() const { return m_asWritten; }
    // The pieces appendIndentedLong copies the text in, with their line feeds.
    const std::vector<QelJSON::TextPiece> &pieces() const { return m_pieces; }
    // Parsed from the body on every call.
    QelJSON value() const;

private:
    QelCurlJSONBody() = default;

    QString m_body;
    QString m_text;
    std::vector<QelJSON::TextPiece> m_pieces;
    bool m_plain = false;
    bool m_asWritten = false;
};

// A parsed request written as a ready-to-run program for one of seven clients. The
// text is only written, never run; with secrets from the environment the credential
// of a secret-bearing header is read from a variable instead of being written out.
namespace QelCurlCode {

enum class Target { fetch, axios, python, go, swift, rust, httpie };
inline constexpr int targetCount = 7;

QString title(Target target);
// The extension a saved program of the target takes: "js", "py", "go", "swift", "rs", "sh".
QString fileExtension(Target target);
// The target at a Code-tab index; an index past the end selects HTTPie.
Target targetAt(int index);

// A piece of a header value: literal text, or the name of an environment variable.
struct Part
{
    QString text;
    bool env = false;
    bool operator==(const Part &) const = default;
};

struct Header
{
    QString name;
    QList<Part> value; // never empty
    bool operator==(const Header &) const = default;
};

// The headers curl sends (curlSentHeaders); `jsonBody` says the body reads as JSON.
QList<Header> parts(const QelCurlRequest &request, bool envSecrets, bool jsonBody);

QString fetch(const QelCurlRequest &request, const QList<Header> &headers,
              const std::optional<QelCurlJSONBody> &bodyJSON);
QString axios(const QelCurlRequest &request, const QList<Header> &headers,
              const std::optional<QelCurlJSONBody> &bodyJSON);
QString python(const QelCurlRequest &request, const QelURLParts &url, const QList<Header> &headers,
               const std::optional<QelCurlJSONBody> &bodyJSON);
QString go(const QelCurlRequest &request, const QList<Header> &headers);
QString swift(const QelCurlRequest &request, const QList<Header> &headers);
QString rust(const QelCurlRequest &request, const QList<Header> &headers);
QString httpie(const QelCurlRequest &request, const QList<Header> &headers);

// The program for a target, as the Code tab shows it.
QString generate(Target target, const QelCurlRequest &request, const QelURLParts &url,
                 const std::optional<QelCurlJSONBody> &bodyJSON, bool envSecrets);

// 1-based numbers of the lines that carry credentials.
QList<int> sensitiveLines(const QString &snippet);

} // namespace QelCurlCode

} // namespace DesktopWorkspace
