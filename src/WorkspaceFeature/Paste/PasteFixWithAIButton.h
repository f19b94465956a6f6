#pragma once

#include <QAbstractButton>

#include <optional>

class QTimer;

namespace WorkspaceFeature {

// The toolbar's Fix with AI button: the wand in a soft accent capsule, or a small spinning
// indicator while a fix runs, when the button takes no press. While the model cannot answer
// its tooltip says why, and a press has the card say so.
class PasteFixWithAIButton : public QAbstractButton
{
    Q_OBJECT

public:
    PasteFixWithAIButton(bool fixing, bool fixedBefore, bool recognizedText, const std::optional<QString> &unavailable,
                         QWidget *parent = nullptr);

    bool showsProgress() const { return m_fixing; }
    QSize sizeHint() const override { return {30, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_fixing;
    int m_angle = 0; // of the indicator's arc, in degrees
    QTimer *m_spin = nullptr;
};

} // namespace WorkspaceFeature
