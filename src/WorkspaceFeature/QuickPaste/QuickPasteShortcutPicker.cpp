/*
 * Fills a combo box with shortcuts, keeping each raw value as item data, and reports the user's
 * choice through chosen. A choice does not change m_selection; the owner passes the new value back
 * through setSelection, which rebuilds the list. The last item opens the recorder instead, whose
 * result leaves by the same signal.
 */
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcutPicker.h"

#include "WorkspaceFeature/QuickPaste/QuickPasteShortcut.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcutRecorder.h"

#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

QuickPasteShortcutPicker::QuickPasteShortcutPicker(HostPlatform::UserDefaults &defaults, QWidget *parent)
    : QComboBox(parent)
    , m_defaults(defaults)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString tag = itemData(index).toString();
        if (tag == QLatin1StringView(recordTag)) {
            fill(); // "Custom…" is never the selection
            openRecorder();
            return;
        }
        Q_EMIT chosen(tag);
    });
}

void QuickPasteShortcutPicker::setSelection(const QString &rawValue, const std::optional<QString> &excluded)
{
    m_selection = rawValue;
    m_excluded = excluded;
    fill();
}

void QuickPasteShortcutPicker::fill()
{
    // Rebuilding moves the current index several times, which would otherwise send index signals
    // nobody caused.
    const QSignalBlocker block(this);
    clear();
    for (const QuickPasteShortcut &shortcut : QuickPasteShortcut::options(m_selection)) {
        // "off" stays on offer even when the other shortcut is off, so both can be off together.
        if (m_excluded && shortcut.rawValue == *m_excluded && shortcut.rawValue != u"off")
            continue;
        addItem(shortcut.displayText(), shortcut.rawValue);
    }
    insertSeparator(count());
    addItem(u"Custom…"_s, QString::fromLatin1(recordTag));
    setCurrentIndex(findData(m_selection));
}

QuickPasteShortcutRecorder *QuickPasteShortcutPicker::recorder() const
{
    return m_recorder.data();
}

void QuickPasteShortcutPicker::openRecorder()
{
    if (m_recorder)
        return;
    // The recorder belongs to the window, not to this picker, so it can outlive the picker and its
    // callback must check.
    QPointer<QuickPasteShortcutPicker> weak(this);
    auto *recorder = new QuickPasteShortcutRecorder(
        m_defaults, m_excluded,
        [weak](std::optional<QuickPasteShortcut> shortcut) {
            if (weak && shortcut)
                Q_EMIT weak->chosen(shortcut->rawValue);
        },
        window());
    recorder->setAttribute(Qt::WA_DeleteOnClose);
    recorder->setWindowModality(Qt::WindowModal);
    m_recorder = recorder;
    recorder->open();
}

} // namespace WorkspaceFeature
