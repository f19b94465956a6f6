#pragma once

#include "Quillbox/QuillboxInstanceChannel.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace Quillbox {

// The start-up of the application: the hand-over to a copy that already runs, the
// launch sequence, and bringing this copy forward when a later one starts.
class QuillboxLifecycle : public QObject
{
    Q_OBJECT

public:
    // The hand-over's socket name: the bundle identifier with ".showRunningCopy".
    static QString showRunningCopyName();

    explicit QuillboxLifecycle(const QString &socketPath = QuillboxInstanceChannel::socketPath(showRunningCopyName()),
                               QObject *parent = nullptr);

    // Before any window: when another copy runs, hands it `files` and gives the exit
    // code this copy ends with; otherwise this copy becomes the running one.
    std::optional<int> handOverToRunningCopy(const QStringList &files);
    // The launch sequence; `files` came on the command line.
    void didFinishLaunching(const QStringList &files);
    // Brings the main window forward on Home, then opens `files` in it.
    void revealRunningCopy(const QStringList &files);

    QuillboxInstanceChannel &channel() { return m_channel; }

    // The files named by command-line arguments (after the program name), as absolute
    // paths resolved against `workingFolder`. Options are skipped up to "--".
    static QStringList filesFromArguments(const QStringList &arguments, const QString &workingFolder);

private:
    QuillboxInstanceChannel m_channel;
};

} // namespace Quillbox
