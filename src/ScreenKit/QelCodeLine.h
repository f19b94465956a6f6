#pragma once

#include "Engines/Text/QelTone.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <variant>

namespace DesktopWorkspace {

// One numbered line of read-only code and how it is coloured.
struct QelCodeLine
{
    struct Json { friend bool operator==(Json, Json) = default; };
    struct Code { friend bool operator==(Code, Code) = default; };
    struct Plain { QelTone tone; friend bool operator==(const Plain &, const Plain &) = default; };
    struct ExampleJson { friend bool operator==(ExampleJson, ExampleJson) = default; }; // "//" lines dimmed
    // Behind one pointer: a line is as large as its largest kind, and a long document's lines
    // are nearly all of the other kinds.
    struct Tokens
    {
        Tokens(QList<QelToken> list = {}) : tokens(std::make_shared<const QList<QelToken>>(std::move(list))) {}
        std::shared_ptr<const QList<QelToken>> tokens;
        friend bool operator==(const Tokens &a, const Tokens &b) { return *a.tokens == *b.tokens; }
    };
    // Runs made by `tokenize(text, language)` when the line is drawn, so a long document is
    // tinted only where it is seen.
    struct Tinted
    {
        using Tokenizer = QList<QelToken> (*)(QStringView line, int language);
        Tokenizer tokenize = nullptr;
        int language = 0;
        friend bool operator==(const Tinted &, const Tinted &) = default;
    };
    using Kind = std::variant<Json, Code, Plain, ExampleJson, Tokens, Tinted>;

    int id = 1;   // line number, from 1
    QString text; // without its line feed
    Kind kind = Plain{QelTone::Ink};

    friend bool operator==(const QelCodeLine &, const QelCodeLine &) = default;

    // One line per piece of `text` split at every line feed, empty pieces kept (so an empty text
    // is one empty line); carriage returns stay in the lines.
    static QList<QelCodeLine> lines(const QString &text, const Kind &kind);
    // The coloured runs of `line` by its kind.
    static QList<QelToken> tokens(const QelCodeLine &line);
};

size_t qHash(const QelCodeLine::Kind &kind, size_t seed = 0) noexcept;
size_t qHash(const QelCodeLine &line, size_t seed = 0) noexcept;

// Text with colour runs, as the code views draw it.
struct QelStyledText
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

// The tokens' texts joined, each run in its tone's colour for the current appearance.
QelStyledText attributedTokens(const QList<QelToken> &tokens);

} // namespace DesktopWorkspace
