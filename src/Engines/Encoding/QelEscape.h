#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <expected>
#include <optional>

namespace DesktopWorkspace {

// The engine of "Encode & Escape": a text escaped for six syntaxes, the syntax an escaped
// text uses guessed, and an escaping undone with a message (and a column where one is
// known) when it cannot be. Pure functions, safe on any thread.
namespace QelEscape {

enum class Kind { html = 0, json = 1, javaScript = 2, url = 3, unicode = 4, shell = 5 };
inline constexpr int kindCount = 6;
inline constexpr Kind allKinds[kindCount]{Kind::html, Kind::json, Kind::javaScript, Kind::url, Kind::unicode, Kind::shell};

std::optional<Kind> kindFromRaw(int raw);
QString title(Kind kind); // "HTML", "JSON string", "JavaScript", "URL", "Unicode", "Shell"
QString label(Kind kind); // "HTML entities", "JSON string", … "Shell quoting"

struct Failure
{
    QString message;
    std::optional<int> column; // 1-based, as the kind counts it
    std::optional<int> line;   // 1-based line of the input holding the fault, when it has a column

    friend bool operator==(const Failure &, const Failure &) = default;
};

struct Unescaped
{
    QString text;
    int count = 0; // escape sequences found in the input, counted per kind

    friend bool operator==(const Unescaped &, const Unescaped &) = default;
};

QString escape(QStringView text, Kind kind);
// The kind an escaped text looks like; URL when nothing else fits (the empty text included).
Kind detect(QStringView text);
std::expected<Unescaped, Failure> unescape(QStringView text, Kind kind);

} // namespace QelEscape

} // namespace DesktopWorkspace
