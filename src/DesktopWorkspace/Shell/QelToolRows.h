#pragma once

#include "Engines/Contracts/ToolKind.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <functional>

namespace DesktopWorkspace {

class QelLatestWorkBase;
class QelModel;
class QelvarWorkspace;

// What the workspace does with one tool: where its input lives, how a handed-over text
// reaches it, what its output is and how Save Output gets it, how it is cleared and named,
// what showing its page brings up to date and how its sample goes in. One row serves a tool
// or a group of tools on one model; a tool's model fills in its row as it grows. A field left
// empty means the default written beside it.
struct QelToolRow
{
    using Workspace = QelvarWorkspace;

    // The input text as the model holds it. Read for the editor and the AI context.
    QString (*input)(Workspace &, ToolKind) = nullptr;
    // The write of the user's typing: no trimming, no page change. None: the tool takes no text.
    void (*setInput)(Workspace &, ToolKind, const QString &) = nullptr;
    // The model whose change announces a new input.
    QelModel &(*model)(Workspace &, ToolKind) = nullptr;
    // openToolWithInput's hand-over of the trimmed text; default setInput.
    void (*receive)(Workspace &, ToolKind, const QString &) = nullptr;
    // Copy Output, Save Output and the AI context; default none.
    QString (*output)(Workspace &, ToolKind) = nullptr;
    // Save Output: finishes the tool's pending work, then gives the text to save; default the
    // output at once. outputAfter() is the usual body for a tool with background work.
    QFuture<QString> (*outputForSaving)(Workspace &, ToolKind) = nullptr;
    // Clear Input; default the hand-over of the empty text.
    void (*clear)(Workspace &, ToolKind) = nullptr;
    // The suggested file name before its extension; default the catalogue name (" & " as
    // " and ", "/" as "-"). The name is this, a dot and fileExtension.
    QString (*fileStem)(Workspace &, ToolKind) = nullptr;
    // The extension of the format of the text saved, as it stands now; default "txt".
    QString (*fileExtension)(Workspace &, ToolKind) = nullptr;
    // Runs every time the tool's page is set, also to the page already shown.
    void (*pageShown)(Workspace &, ToolKind) = nullptr;
    // Puts the tool's sample in; default the hand-over of the sample's text.
    void (*loadSample)(Workspace &, ToolKind, const QDateTime &now) = nullptr;
};

// The rows, and each operation with its default applied.
namespace QelToolRows {

const QelToolRow &of(ToolKind kind);

QString input(QelvarWorkspace &workspace, ToolKind kind);
bool takesText(ToolKind kind);
void setInput(QelvarWorkspace &workspace, ToolKind kind, const QString &text);
QelModel &model(QelvarWorkspace &workspace, ToolKind kind);
// The text a tool is opened with (Home, a file, a paste into the tool), as the row takes it.
void receive(QelvarWorkspace &workspace, ToolKind kind, const QString &text);
QString output(QelvarWorkspace &workspace, ToolKind kind);
QFuture<QString> outputForSaving(QelvarWorkspace &workspace, ToolKind kind);
void clear(QelvarWorkspace &workspace, ToolKind kind);
QString fileName(QelvarWorkspace &workspace, ToolKind kind);
void pageShown(QelvarWorkspace &workspace, ToolKind kind);
void loadSample(QelvarWorkspace &workspace, ToolKind kind, const QDateTime &now);

// The tool's output once `work` has nothing computing or waiting, read on the main thread.
QFuture<QString> outputAfter(QelLatestWorkBase &work, QelvarWorkspace &workspace, ToolKind kind);
// The tool's output once `settled` holds, asked again at every change of `model`.
QFuture<QString> outputWhen(QelModel &model, std::function<bool()> settled, QelvarWorkspace &workspace, ToolKind kind);

} // namespace QelToolRows

} // namespace DesktopWorkspace
