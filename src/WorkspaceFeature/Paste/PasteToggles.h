#pragma once

#include "WorkspaceFeature/Paste/PasteTrack.h"

#include <QList>

#include <functional>
#include <optional>

namespace WorkspaceFeature {

struct PasteToggle
{
    QString title;
    std::optional<QString> symbol;
    QString help;
    bool isOn = false;
    QString identifier;
    std::function<void()> action; // flips the owner's state; the owner then sets the row again
};

// A row of toggles on the segmented track, identified by position.
class PasteToggles : public PasteTrack
{
    Q_OBJECT

public:
    explicit PasteToggles(QList<PasteToggle> options, QWidget *parent = nullptr);

    void setOptions(QList<PasteToggle> options);
    QList<PasteTrackButton *> buttons() const { return m_buttons; }

private:
    QList<PasteTrackButton *> m_buttons;
};

} // namespace WorkspaceFeature
