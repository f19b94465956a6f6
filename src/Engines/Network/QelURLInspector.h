#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

// The URL tool's engine: whether a text is a URL, where it goes wrong when it is not, its
// parts and query parameters when it is, and percent encoding and decoding by scope.
namespace DesktopWorkspace::QelURLInspector {

struct Parameter
{
    int id = 0;      // position among the non-empty query pieces
    QString key;     // decoded
    QString value;   // as the URL carries it: percent-encoded, "+" kept
    QString decoded; // "+" read as a blank, escapes resolved; the raw text when they are broken

    friend bool operator==(const Parameter &, const Parameter &) = default;
};

// The pieces of a valid URL as it carries them (percent-encoded where it encodes them).
struct Parts
{
    QString scheme;   // lower case, without ":"
    QString host;     // lower case; an internationalised name in its ASCII (punycode) form, as
                      // it goes on the wire; empty for schemes without one
    QString hostUnicode; // the same name in Unicode when it differs from `host`
    QString port;     // empty when absent or the scheme's default
    QString path;     // "/" when empty for http, https, ws, wss, ftp and file
    QString fragment; // "#" and the fragment; empty when there is none or it is empty
    QString user;
    QString password; // never shown; kept so the split is complete
    QList<Parameter> query;
    bool assumedScheme = false; // "https://" was put in front of a bare host

    friend bool operator==(const Parts &, const Parts &) = default;
};

struct Invalid
{
    QString message; // always "Not a valid URL"
    QString hint;    // what is wrong, in the user's words
    int column = 1;  // 1-based character in the trimmed input where the problem shows

    friend bool operator==(const Invalid &, const Invalid &) = default;
};

struct Empty
{
    friend bool operator==(const Empty &, const Empty &) = default;
};

using Result = std::variant<Parts, Invalid, Empty>;

Result parse(QStringView text);

enum class Scope { component, full, form };
// The screen's stored index: 1 full, 2 form, anything else component.
Scope scopeFromIndex(qint64 index);

// Percent-encoding of the whole text for the scope; never fails.
QString encode(QStringView text, Scope scope);
// Escapes resolved ("+" first read as a blank for form; full decodes like component). None
// when a "%" is not followed by two hex digits or the bytes are not UTF-8.
std::optional<QString> decode(QStringView text, Scope scope);

} // namespace DesktopWorkspace::QelURLInspector
