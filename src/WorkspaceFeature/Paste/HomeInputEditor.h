#pragma once

#include "DesignSystem/NumberedTextView.h"

#include <functional>

namespace WorkspaceFeature {

// The plain-text field of the Home page. Its own text is the model: every edit is reported
// through modelTextChanged, and the owner reads text() when it needs the text. An owner that
// kept a copy across edits would make the next edit copy the whole text, 40 MB for a 20 MB
// paste. Escape leaves the field through the exit action without touching the text. It takes
// the keyboard focus as soon as it is shown in a window. Main thread only.
class HomeInputEditor : public DesignSystem::NumberedTextView
{
    Q_OBJECT
    Q_PROPERTY(bool wraps READ wraps WRITE setWraps)

public:
    explicit HomeInputEditor(QWidget *parent = nullptr);

    // Lines wrap at the visible width less the margins; without wrapping the text scrolls
    // sideways to its longest line.
    bool wraps() const { return lineWrapMode() != LineWrapMode::NoWrap; }
    void setWraps(bool wraps);

    void setOnExit(std::function<void()> onExit) { m_onExit = std::move(onExit); }

    static constexpr qreal inset = 10;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::function<void()> m_onExit;
};

} // namespace WorkspaceFeature
