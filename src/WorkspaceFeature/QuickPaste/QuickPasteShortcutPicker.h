#pragma once

#include <QComboBox>
#include <QPointer>

#include <optional>

namespace HostPlatform {
class UserDefaults;
}

namespace WorkspaceFeature {

class QuickPasteShortcutRecorder;

// Chooses one Quick Paste shortcut: the presets, the current custom shortcut, and
// "Custom…", which records a new one. It offers nothing equal to the other shortcut.
class QuickPasteShortcutPicker : public QComboBox
{
    Q_OBJECT

public:
    static constexpr auto recordTag = "record";

    explicit QuickPasteShortcutPicker(HostPlatform::UserDefaults &defaults, QWidget *parent = nullptr);

    const QString &selection() const { return m_selection; }
    void setSelection(const QString &rawValue, const std::optional<QString> &excluded);

    // The open recorder, while one is.
    QuickPasteShortcutRecorder *recorder() const;
    void openRecorder();

Q_SIGNALS:
    // The user chose `rawValue` (a preset or a recorded shortcut).
    void chosen(const QString &rawValue);

private:
    void fill();

    HostPlatform::UserDefaults &m_defaults;
    QString m_selection;
    std::optional<QString> m_excluded;
    QPointer<QuickPasteShortcutRecorder> m_recorder;
};

} // namespace WorkspaceFeature
