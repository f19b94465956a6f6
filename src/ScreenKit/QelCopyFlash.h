#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace AppContracts {
class ClipboardService;
}

namespace DesktopWorkspace {

// Copies a text to the clipboard and marks, for 1.2 seconds, which item was copied, so a view
// can show "copied" on exactly that row or button. A later copy moves the mark at once and
// restarts the delay. Main thread only.
class QelCopyFlash : public QObject
{
    Q_OBJECT

public:
    static constexpr int resetDelayMs = 1200;

    // Copies to the system clipboard.
    explicit QelCopyFlash(QObject *parent = nullptr);
    // Copies to `clipboard`, which must outlive this object.
    explicit QelCopyFlash(AppContracts::ClipboardService &clipboard, QObject *parent = nullptr);

    // The id of the item copied last while its mark shows; nothing otherwise.
    std::optional<int> copied() const { return m_copied; }
    void setCopied(std::optional<int> id);

    // Puts `text` alone on the clipboard as plain text and marks `id`.
    void copy(int id, const QString &text);

Q_SIGNALS:
    void copiedChanged();

private:
    AppContracts::ClipboardService *m_clipboard;
    std::optional<int> m_copied;
    QTimer m_reset;
};

// `text` shortened to its first `limit` UTF-16 units (never splitting a character), followed by
// a line saying how many characters were left out; unchanged when it fits. For display only:
// copies keep using the whole value.
QString truncatedForDisplay(const QString &text, qsizetype limit);

} // namespace DesktopWorkspace
