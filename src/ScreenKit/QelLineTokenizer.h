#pragma once

#include "Engines/Text/QelTone.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelHighlight.h"
#include "HostPlatform/Regex.h"

#include <QList>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

// Colours text line by line with one regular expression whose capture groups stand for tones;
// nothing carries over from one line to the next. A line whose matching runs past the time
// limit (a pattern backtracking on one long line) stays uncoloured. Immutable; any thread.
struct QelLineTokenizer
{
    std::optional<HostPlatform::Regex> regex; // none when the pattern did not compile
    QList<QelTone> tones;                    // group k's tone is tones[k - 1]

    QelLineTokenizer(const QString &pattern, QList<QelTone> tones);

    static const QelLineTokenizer &toml();
    static const QelLineTokenizer &yaml();
    static const QelLineTokenizer &xml();
    static const QelLineTokenizer &graphql();

    // The runs of one line (without its line break); their texts joined give the line back.
    QList<QelToken> tokens(const QString &line) const;
    QList<QelCodeLine> lines(const QString &text) const;
    // The coloured spans of the text, then `further`; past 200,000 UTF-16 units only `further`.
    QList<QelHighlight> highlights(const QString &text, const QList<QelHighlight> &further = {}) const;

    static constexpr qsizetype maximumColouredLength = 200'000;
    static constexpr int matchTimeLimitMs = 50;

private:
    // A matched, non-empty stretch of a line and its tone.
    struct Run
    {
        qsizetype start;
        qsizetype length;
        QelTone tone;
    };
    QList<Run> runs(QStringView line) const;
};

} // namespace DesktopWorkspace
