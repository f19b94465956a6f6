/*
 * Turns the state of a TOML conversion into the texts its screen shows. statusLine picks a status
 * from the draft and the result, which may still be null, while failureTitle words the heading of
 * a failure. findRows filters the tree rows and rowsText turns rows into plain text; both join key
 * and value with a space. Mode 2 means that the input is JSON, otherwise it is TOML.
 */
#include "DesktopWorkspace/Tools/TOML/QelTOMLScreen.h"

#include "DesignSystem/CraftelColor.h"
#include "HostPlatform/Text.h"

namespace DesktopWorkspace::QelTOMLScreen {

using DesignSystem::CraftelColor;

// The order of the checks matters: an empty draft wins over any result still held, a null result
// means work is under way, and an error is reported before the output is looked at.
Status statusLine(const QelWorkbenchDraft &draft, const QelTOMLTool::Result *result)
{
    if (draft.text.isEmpty())
        return {QString(), CraftelColor::tertiaryText, {}};
    if (!result)
        return {u"Working\u2026"_qs, CraftelColor::tertiaryText, {}};
    if (result->error)
        return {result->errorTitle, CraftelColor::danger, {result->error->positionText()}};
    const QString from = draft.mode == 2 ? u"JSON"_qs : u"TOML"_qs;
    if (result->format == QelDataFormat::toml) {
        QStringList facts{HostPlatform::Text::counted(result->tables, u"table", u"tables"),
                          HostPlatform::Text::counted(result->keys, u"key", u"keys")};
        // Comments inside multi-line arrays have no line in the output: say so rather than
        // drop them unseen.
        if (result->droppedComments > 0)
            facts.append(result->keptComments ? u"Some comments aren\u2019t kept in the output"_qs
                                              : QelDataFormat::commentsNotKeptNote());
        return {draft.mode == 2 ? u"JSON \u2192 TOML"_qs : u"Valid TOML"_qs, CraftelColor::success, facts};
    }
    const QString sizes = QelTOMLTool::byteCountText(result->inputBytes) + u" \u2192 "_qs
                          + QelTOMLTool::byteCountText(HostPlatform::Text::utf8Length(result->text));
    // Sizes are compared in UTF-8 bytes, because a QString's own size counts UTF-16 units: "é" is
    // 1 unit but 2 bytes.
    QStringList facts{sizes};
    // JSON, YAML and the other targets have no place for TOML's comments.
    if (result->droppedComments > 0)
        facts.append(QelDataFormat::commentsNotKeptNote());
    return {from + u" \u2192 "_qs + QelDataFormat(result->format).title(), CraftelColor::success, facts};
}

QString failureTitle(const QelWorkbenchDraft &draft, const QelTOMLTool::Result &result)
{
    // Matches the displayed title itself, so rewording it where the result is made means changing
    // it here too.
    if (result.errorTitle == u"Can\u2019t convert")
        return u"Can\u2019t convert this TOML"_qs;
    return draft.mode == 2 ? u"Can\u2019t read this JSON"_qs : u"Can\u2019t read this TOML"_qs;
}

// Keeps the rows' order, and an empty query matches them all. Since key and value are searched as
// one string, "t 80" finds the key port with the value 8080.
QList<QelTOMLTool::TreeRow> findRows(const QList<QelTOMLTool::TreeRow> &rows, const QString &query)
{
    QList<QelTOMLTool::TreeRow> shown;
    for (const QelTOMLTool::TreeRow &row : rows) {
        if ((row.key + u' ' + row.value).contains(query, Qt::CaseInsensitive))
            shown.append(row);
    }
    return shown;
}

QString rowsText(const QList<QelTOMLTool::TreeRow> &rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const QelTOMLTool::TreeRow &row : rows)
        lines.append(row.key + u' ' + row.value);
    // Newlines go only between rows, so the text has none at its end and no rows give an empty
    // string.
    return lines.join(u'\n');
}

} // namespace DesktopWorkspace::QelTOMLScreen
