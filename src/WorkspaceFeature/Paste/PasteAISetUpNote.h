#pragma once

#include "WorkspaceFeature/Paste/PasteLogPalette.h"

#include <QWidget>

#include <functional>

namespace WorkspaceFeature {

// Where the card would offer the AI but no model is set up: the sentence that says what is
// missing and the link to the Local model settings, in place of the hidden actions.
class PasteAISetUpNote : public QWidget
{
    Q_OBJECT

public:
    PasteAISetUpNote(const QString &sentence, std::function<void()> openSettings, const PasteLogPalette &palette,
                     QWidget *parent = nullptr);

    // The note for a place inside Quick Paste, or none while a model is ready or nothing
    // there leads to the settings.
    static PasteAISetUpNote *forQuickPaste(const PasteLogPalette &palette, QWidget *parent);
};

} // namespace WorkspaceFeature
