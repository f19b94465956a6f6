#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace WorkspaceFeature {

// The word marking of a fix: both texts cut into runs of whitespace and of other characters,
// aligned by their longest common subsequence. Concatenating one side's tokens gives that
// side's text back.
namespace OCRFixDiff {

struct Token
{
    QString text;
    bool changed = false; // outside the common subsequence, and holding a non-space character

    bool operator==(const Token &) const = default;
};

struct Sides
{
    QList<Token> old;
    QList<Token> fresh;
    bool compared = true; // false above the pair limit, where nothing is marked

    // How many tokens of the new side are marked.
    qsizetype changedCount() const;
};

// Above this many token pairs nothing is marked and no table is built.
inline constexpr qint64 pairLimit = 4'000'000;

QStringList tokens(const QString &text);
Sides diff(const QString &oldText, const QString &newText);
// `fixed` written in the indentation width of `before` when it is JSON, else unchanged.
QString reindented(const QString &before, const QString &fixed);

} // namespace OCRFixDiff

} // namespace WorkspaceFeature
