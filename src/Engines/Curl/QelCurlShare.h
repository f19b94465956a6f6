#pragma once

#include "Engines/Curl/QelCurlTool.h"

#include <QList>
#include <QString>

#include <functional>

namespace DesktopWorkspace {

// The secrets of a pasted command and a copy of it that is safe to share.
namespace QelCurlShare {

enum class Severity { high, low };

struct Secret
{
    int id = 0;
    QString label;     // "Basic credentials", "Cookie sid", "X-Api-Key"
    QString hint;      // "…" and the last four characters
    Severity severity = Severity::high;
    QString literal;   // the value
    QString variable;  // proposed environment variable, without "$"
    QString written;   // the literal as the command writes it (escapes and all)
    bool placed = true; // false when the written form could not be found in the command
    bool operator==(const Secret &) const = default;
};

struct Segment
{
    QString text;
    bool replaced = false;
    bool operator==(const Segment &) const = default;
};

enum class Quote { none, single, ansi, dbl };

QList<Secret> detectSecrets(const QString &text, const QelCurlParsed &parsed);
QList<Segment> redact(const QString &text, const QList<Secret> &chosen, bool useVariables);
QString variableName(const QString &name);
// The quoting in force at each UTF-16 unit of the text.
QList<Quote> quoteContext(QStringView text);
// Every object member whose value is a string or a number, depth first.
void walkJSON(const QelJSON &value, const std::function<void(const QString &key, const QString &text)> &visit);

} // namespace QelCurlShare

} // namespace DesktopWorkspace
