#pragma once

#include "Engines/Curl/QelCurlShare.h"

#include <QDialog>
#include <QSet>

class QCheckBox;
class QTextEdit;

namespace DesktopWorkspace {

class QelCurlModel;
class QelPopupChip;

// "Share safely": the secrets the command carries, ticked high findings and unticked low ones,
// replaced by $VARIABLES or "[REDACTED]" in a preview that "Copy Safe cURL" puts on the
// clipboard exactly as shown. It reads the model and never writes to it; its choices start
// afresh each time it is opened. Return copies and closes, Escape closes.
class QelCurlShareSheet : public QDialog
{
    Q_OBJECT

public:
    QelCurlShareSheet(QelCurlModel &model, QWidget *parent = nullptr);

    const QList<QelCurlShare::Secret> &secrets() const { return m_secrets; }
    QList<QelCurlShare::Secret> chosen() const;
    QList<QelCurlShare::Segment> segments() const;
    // The text "Copy Safe cURL" copies: the preview's text.
    QString previewText() const;
    QList<QCheckBox *> toggles() const { return m_toggles; }
    QelPopupChip *modeChip() const { return m_mode; }
    QTextEdit *preview() const { return m_preview; }
    void setMode(int variables);
    void copyAndClose();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void toggle(const QelCurlShare::Secret &secret, bool on);
    void updatePreview();

    QelCurlModel &m_model;
    QList<QelCurlShare::Secret> m_secrets;
    QSet<int> m_excluded;    // high findings unticked
    QSet<int> m_includedLow; // low findings ticked
    int m_variables = 0;     // 0: $VARIABLES, 1: [REDACTED]
    QList<QCheckBox *> m_toggles;
    QelPopupChip *m_mode = nullptr;
    QTextEdit *m_preview = nullptr;
};

} // namespace DesktopWorkspace
