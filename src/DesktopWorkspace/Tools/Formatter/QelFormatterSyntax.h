#pragma once

#include "Engines/Text/QelTone.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelHighlight.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace DesktopWorkspace {

// Tinting of the formatter's output languages and SQL, one line at a time. Tinting never
// changes text: runs that would not join back to their line become one plain run.
class QelFormatterSyntax
{
public:
    // The first ten raw values are those of QelFormatterTarget.
    enum class Language : int { json, yaml, xml, toml, csv, queryString, typeScript, swift, go, python, sql };

    static QList<QelToken> tokens(QStringView line, Language language);
    // The text split at every line feed, each line numbered from 1 with its runs.
    static QList<QelCodeLine> codeLines(const QString &text, Language language);
    // Coloured ranges for an editor; nothing for texts over 200,000 UTF-16 units.
    static QList<QelHighlight> highlightRuns(QStringView text, Language language);
    // highlightRuns() for an editor, keeping the runs of the text it was last given: an input
    // editor restyles on every change of its input, and a large input's preview stays the same.
    // It reads nothing but its text and may run on any thread (QelTextArea::HighlightThread::any).
    static std::function<QList<QelHighlight>(const QString &)> editorHighlight(Language language);

    // The pieces, for the tests of each tokenizer.
    static QList<QelToken> yamlTokens(QStringView line);
    static QList<QelToken> tomlTokens(QStringView line);
    static QList<QelToken> codeTokens(QStringView line, Language language);
    static QList<QelToken> sqlLineTokens(QStringView line);
    // The code and the comment ("#" outside quotes at the start or after a blank).
    static std::pair<QStringView, QStringView> splitComment(QStringView text);
    static qsizetype yamlKeyEnd(QStringView text);
    static QelTone yamlScalarTone(QStringView value);

    // The upper-case SQL words the tinting and the SQL syntax check share.
    static const QList<QString> &sqlKeywords();

    QelFormatterSyntax() = delete;
};

} // namespace DesktopWorkspace
