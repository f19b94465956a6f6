#pragma once

#include "WorkspaceFeature/QuickPaste/QuickPasteShortcut.h"

#include <QDialog>

#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace HostPlatform {
class UserDefaults;
}

namespace WorkspaceFeature {

// The sheet that records a custom shortcut: it takes the next key combination, shows it,
// says what is wrong with it and tries whether the desktop or another application holds
// it. While it is open every key of the application comes here and the Quick Paste
// shortcuts are silent, so the combination they hold can be pressed too.
class QuickPasteShortcutRecorder : public QDialog
{
    Q_OBJECT

public:
    static constexpr quint32 probeSlot = 199;

    QuickPasteShortcutRecorder(HostPlatform::UserDefaults &defaults, std::optional<QString> excluded,
                               std::function<void(std::optional<QuickPasteShortcut>)> done,
                               QWidget *parent = nullptr);
    ~QuickPasteShortcutRecorder() override;

    // Why `candidate` cannot be used, or none.
    static std::optional<QString> check(const QuickPasteShortcut &candidate, const std::optional<QString> &excluded,
                                        const HostPlatform::UserDefaults &defaults);
    // A key combination in the stored codes.
    void record(int keyCode, int modifiers);
    // Escape cancels, Return accepts a usable candidate, anything else is recorded.
    void handleKeyDown(const QKeyEvent &event);

    const std::optional<QuickPasteShortcut> &candidate() const { return m_candidate; }
    const std::optional<QString> &problem() const { return m_problem; }

    static QString noModifierMessage();
    static QString hintMessage();
    static QString takenMessage(const QuickPasteShortcut &shortcut);
    static QString noKeyMessage(const QuickPasteShortcut &shortcut);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void finish(std::optional<QuickPasteShortcut> shortcut);
    void sync();

    HostPlatform::UserDefaults &m_defaults;
    std::optional<QString> m_excluded;
    std::function<void(std::optional<QuickPasteShortcut>)> m_done;
    std::optional<QuickPasteShortcut> m_candidate;
    std::optional<QString> m_problem;
    bool m_listening = false;
    bool m_finished = false;
    QLabel *m_value;
    QLabel *m_hint;
    QPushButton *m_use;
};

} // namespace WorkspaceFeature
