#pragma once

#include "Engines/Security/QelJWTStatus.h"
#include "ScreenKit/QelToolScreen.h"

#include <QStringList>
#include <QWidget>

namespace DesktopWorkspace {

class QelCardHeader;
class QelPaneCard;
class QelStatus;

// Whether a text's UTF-8 reaches `threshold` bytes, counted only when its length leaves it
// open: UTF-8 never takes fewer bytes than UTF-16 takes units, nor more than three per unit.
bool qelRunsInBackground(QStringView text, qsizetype threshold);

// The tool-screen frame as the encoding and security pages use it: the status line posts the
// page's verdict, and the output card holds the tool's controls in its header over a body.
class QelSecPage : public QelToolScreen
{
    Q_OBJECT

public:
    const QelJWTStatus &verdict() const { return m_verdict; }

protected:
    QelSecPage(const QString &objectName, bool canFixInput, QWidget *parent);

    // The input and output cards' shares of the width while both show (1.0 and 1.1 unless set).
    void setColumnWeights(qreal input, qreal output) { QelToolScreen::setColumnWeights({input, output}); }
    void showVerdict(const QelJWTStatus &verdict);
    // The output card's header: the tool's controls in a row, with the shell's actions after
    // them, in the ribbon style, under `title` when there is one; the page takes ownership.
    void setOutputControls(const QList<QWidget *> &controls, const QString &title = {});
    // Replaces what the output card shows under its header; the page takes ownership.
    void setOutputBody(QWidget *body);
    QWidget *outputBody() const { return m_body; }

private:
    QWidget *m_outputHost;
    QWidget *m_body = nullptr;
    QelJWTStatus m_verdict;
};

} // namespace DesktopWorkspace
