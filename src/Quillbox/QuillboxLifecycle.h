#pragma once

#include "Quillbox/QuillboxInstanceChannel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

#include <QWidget>

namespace HostPlatform {
class UserDefaults;
}

namespace Quillbox {

class QuillboxStatusItem;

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
    std::optional<int> handOverToRunningCopy(const QuillboxInstanceChannel::Request &request);
    // The launch sequence; `request` came on the command line. Started for Quick Paste, the
    // panel opens in place of the main window.
    void didFinishLaunching(const QuillboxInstanceChannel::Request &request);
    // A later copy's --quick-paste or --quick-paste-empty: the panel, the main window left as it is.
    void revealQuickPaste(bool empty, const QString &activationToken);
    // Brings the main window forward as it stands; with `files`, on Home, then opens them in
    // it. A new user gets the welcome first.
    void revealRunningCopy(const QStringList &files);

    QuillboxInstanceChannel &channel() { return m_channel; }

    // The welcome window of a new user; finishing it stores that the welcome was seen,
    // then opens the main window on Home with the files that came at launch (with no tray
    // check on that start).
    void showFirstRun(const QStringList &files);
    void finishFirstRun();
    // The welcome window's "Try a sample": done with the welcome, the panel shows the sample.
    void trySample();
    QWidget *firstRunWindow() const { return m_firstRunWindow.data(); }

    // Tells the user when the tray icon cannot be seen, unless they asked not to be told;
    // on a desktop with no tray at all, only the first time.
    void checkHiddenMenuBarIcon();
    QuillboxStatusItem *statusItem() const { return m_statusItem; }

    static constexpr auto hiddenIconSuppressedKey = "quillbox.hiddenMenuBarIconNotice.suppressed";
    static constexpr auto noTrayNoticeShownKey = "quillbox.noTrayNotice.shown";
    static constexpr int hiddenIconCheckDelay = 2000; // ms

    // The files named by command-line arguments (after the program name), as absolute
    // paths resolved against `workingFolder`. Options are skipped up to "--".
    static QStringList filesFromArguments(const QStringList &arguments, const QString &workingFolder);
    // What the command line asks: --quick-paste or --quick-paste-empty, else the files; the
    // launcher's activation token travels along.
    static QuillboxInstanceChannel::Request requestFromArguments(const QStringList &arguments,
                                                                 const QString &workingFolder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openMainWindow(const QStringList &files);
    void scheduleHiddenMenuBarIconCheck();
    // Marks the welcome done and closes it; false when that already happened.
    bool closeFirstRun();

    QuillboxInstanceChannel m_channel;
    QPointer<QWidget> m_firstRunWindow;
    QStringList m_pendingFiles;
    bool m_finishedFirstRun = false;
    QuillboxStatusItem *m_statusItem = nullptr;
};

} // namespace Quillbox
