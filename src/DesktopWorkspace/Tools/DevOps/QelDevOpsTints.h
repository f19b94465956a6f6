#pragma once

#include "Engines/Text/QelTone.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelHighlight.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Line colouring of the dev-ops inputs: YAML, .env files and unified diffs. Each tokenizer
// looks at one line and returns runs that rebuild it exactly. Pure; any thread.
namespace DesktopWorkspace {

using QelLineTokens = QList<QelToken> (*)(QStringView line);

QList<QelToken> yamlLineTokens(QStringView line);
QList<QelToken> yamlValueTokens(QStringView value);
// Where the colon that ends a mapping key stands in content without indentation or dashes.
std::optional<qsizetype> yamlKeyColon(QStringView content);
QList<QelCodeLine> yamlCodeLines(QStringView text);
QList<QelToken> envLineTokens(QStringView line);
QList<QelToken> tintDiffLines(QStringView line);

// The editor's spans: the marked ranges on the accent wash, then the tokenizer's runs line
// by line. Nothing at all above 200,000 UTF-16 units; a line whose runs do not rebuild it
// gets no spans.
QList<QelHighlight> devOpsHighlights(QStringView text, const QList<std::pair<qsizetype, qsizetype>> &marked,
                                     QelLineTokens tokenize);

inline constexpr qsizetype devOpsColouredLength = 200'000;

} // namespace DesktopWorkspace
