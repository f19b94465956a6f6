#pragma once

#include "Engines/Curl/QelCurlParser.h"
#include "Engines/Network/QelURLParts.h"

#include <QList>
#include <QString>

namespace DesktopWorkspace {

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

// The headers curl sends (curlSentHeaders).
QList<Header> parts(const QelCurlRequest &request, bool envSecrets);

// Each program sends the bytes curl sends: the body as it stands, every header, the bytes
// beyond ASCII as they are; what its client cannot send so it says at its top.
QString fetch(const QelCurlRequest &request, const QList<Header> &headers);
QString axios(const QelCurlRequest &request, const QList<Header> &headers);
QString python(const QelCurlRequest &request, const QelURLParts &url, const QList<Header> &headers);
QString go(const QelCurlRequest &request, const QList<Header> &headers);
QString swift(const QelCurlRequest &request, const QList<Header> &headers);
QString rust(const QelCurlRequest &request, const QList<Header> &headers);
QString httpie(const QelCurlRequest &request, const QList<Header> &headers);

// The program for a target, as the Code tab shows it.
QString generate(Target target, const QelCurlRequest &request, const QelURLParts &url, bool envSecrets);

// 1-based numbers of the lines that carry credentials.
QList<int> sensitiveLines(const QString &snippet);

} // namespace QelCurlCode

} // namespace DesktopWorkspace
