#pragma once

#include "WorkspaceFeature/Paste/PasteTrack.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <optional>

namespace WorkspaceFeature {

struct PasteSegment
{
    QVariant value;
    QString title;
    QString help;
    std::optional<QString> symbol;
};

// A segmented picker, each segment with a quick tip of its title. It reports a click and shows whatever selection its owner passes
// next; a selection no segment has shows none selected.
class PasteSegmented : public PasteTrack
{
    Q_OBJECT

public:
    PasteSegmented(QList<PasteSegment> options, QVariant selection, std::function<void(const QVariant &)> onSelect,
                   QWidget *parent = nullptr);

    void setSelection(const QVariant &selection);
    QVariant selection() const { return m_selection; }
    QList<PasteTrackButton *> buttons() const { return m_buttons; }

    // The quick tip over a segment: its title, but "Code" for "{ }".
    static QString tipText(const PasteSegment &segment);

private:
    QList<PasteSegment> m_options;
    QList<PasteTrackButton *> m_buttons;
    QVariant m_selection;
};

} // namespace WorkspaceFeature
