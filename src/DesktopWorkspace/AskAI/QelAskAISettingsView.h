#pragma once

#include "Engines/AI/QelAskAI.h"

#include <QDialog>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace DesktopWorkspace {

class QelSegmented;

// The AI settings sheet over the Ask AI panel: the response style, where the model runs and
// whether it can now. It edits a draft of the stored configuration and writes it only on
// Save; Cancel and Escape drop the draft. Window-modal; main thread only.
class QelAskAISettingsView : public QDialog
{
    Q_OBJECT

public:
    static constexpr int width = 470;

    explicit QelAskAISettingsView(QelAskAISettings &settings, QWidget *parent = nullptr);

    const QelAskAIConfiguration &draft() const { return m_draft; }
    // Picks a segment, as a click on it does.
    void choose(QelLocalResponseMode mode);
    // Stores the draft and closes; a failed store keeps the sheet open and says so.
    void save();

    QelSegmented *styles() const { return m_styles; }
    QLabel *availability() const { return m_availability; }
    QLabel *error() const { return m_error; }
    QPushButton *saveButton() const { return m_save; }
    QAbstractButton *cancelButton() const { return m_cancel; }

    static QString availabilityText();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QelAskAISettings &m_settings;
    QelAskAIConfiguration m_draft;
    QelSegmented *m_styles;
    QLabel *m_availability;
    QLabel *m_error;
    QPushButton *m_save;
    QAbstractButton *m_cancel;
};

} // namespace DesktopWorkspace
