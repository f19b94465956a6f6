#pragma once

#include "Engines/Paste/PasteReport.h"

#include <QWidget>

class QAbstractButton;
class QToolButton;

namespace WorkspaceFeature {

class PasteCard;
class PastePinToggle;
class PasteSession;

// The end of the card's header row: in the Quick Paste panel "Open in Quillbox", elsewhere
// "Ask about this input" while the local model can answer; then the panel's pin.
class PasteHandoffControls : public QWidget
{
    Q_OBJECT

public:
    explicit PasteHandoffControls(PasteCard &card, QWidget *parent = nullptr);

    // Chooses the controls for the presented report; the model's availability is read now.
    void refresh(const PasteReport &presented);

    // Text read from an image cannot be opened in the main window.
    static bool isImageResult(const PasteSession &session);

private:
    void openInApp();
    void askAI();

    PasteCard &m_card;
    QString m_format; // the presented report's label
    QAbstractButton *m_openApp = nullptr;
    QToolButton *m_askAI = nullptr;
    PastePinToggle *m_pin = nullptr;
};

} // namespace WorkspaceFeature
