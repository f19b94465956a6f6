#pragma once

#include "Engines/Conversion/ConverterFormats.h"
#include "Engines/Text/QelTone.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelHighlight.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace DesktopWorkspace {

// How a convert page colours a text: one small line tokenizer per syntax, nothing carried
// from one line to the next, and the runs of a line always give the line back.
struct QelTxSyntax
{
    enum Kind { json, yaml, toml, xml, queryString, phpArray, logfmt, code, plain, delimited };

    Kind kind = plain;
    QChar separator; // only for `delimited`

    static QelTxSyntax of(ConverterFormat format);

    bool operator==(const QelTxSyntax &) const = default;
};

// The editor highlights of a whole text; none past 200,000 UTF-16 units.
QList<QelHighlight> tokenizeOutput(const QString &text, QelTxSyntax syntax);
// One numbered line per line of the text; the first `maxLines` lines shorter than 4,000
// units are coloured, the rest plain.
QList<QelCodeLine> tokenizeOutputLines(const QString &text, QelTxSyntax syntax, int maxLines);

QelTone scalarTone(QStringView text);
QList<QelToken> tokenizeYAMLLine(QStringView line);
QList<QelToken> tokenizeTOMLLine(QStringView line);
QList<QelToken> tokenizeMarkupLine(QStringView line);
QList<QelToken> tokenizeDelimitedLine(QStringView line, QChar separator, bool isHeader);
QList<QelToken> tokenizeQueryStringLine(QStringView line);
QList<QelToken> tokenizePHPArrayLine(QStringView line);
QList<QelToken> tokenizePHPValue(QStringView text);
QList<QelToken> tokenizeLogfmtLine(QStringView line);

} // namespace DesktopWorkspace
