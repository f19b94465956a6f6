#pragma once

#include "DesktopWorkspace/Engines/QelJWTStatus.h"

#include <QStringList>
#include <QWidget>

class QStackedWidget;

namespace DesktopWorkspace {

class QelCardHeader;
class QelPaneCard;
class QelStatus;
class QelToolPage;

// Whether a text's UTF-8 reaches `threshold` bytes, counted only when its length leaves it
// open: UTF-8 never takes fewer bytes than UTF-16 takes units, nor more than three per unit.
bool qelRunsInBackground(QStringView text, qsizetype threshold);

// The frame the encoding and security pages share: an inline tool page whose status line
// posts the page's verdict, over an input card and an output card side by side (weights 1.0
// and 1.1), the output card alone at full width while the shell hides the input pane.
class QelSecPage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool inputShown READ inputShown WRITE setInputShown)

public:
    bool inputShown() const { return m_inputShown; }
    void setInputShown(bool shown);

    QelStatus *status() const { return m_status; }
    const QelJWTStatus &verdict() const { return m_verdict; }
    QelPaneCard *inputCard() const { return m_inputCard; }
    QelPaneCard *outputCard() const { return m_outputCard; }

protected:
    QelSecPage(const QString &objectName, bool canFixInput, QWidget *parent);

    // The input and output cards' shares of the width while both show (1.0 and 1.1 unless set).
    void setColumnWeights(qreal input, qreal output);
    void showVerdict(const QelJWTStatus &verdict);
    // The output card's header: the tool's controls in a row, with the shell's actions after
    // them, in the ribbon style, under `title` when there is one; the page takes ownership.
    void setOutputControls(const QList<QWidget *> &controls, const QString &title = {});
    // Replaces what the output card shows under its header; the page takes ownership.
    void setOutputBody(QWidget *body);
    QWidget *outputBody() const { return m_body; }
    // Shows `content` instead of the two cards (the identifier generator), or the cards again
    // for null; the page takes ownership.
    void setPageContent(QWidget *content);
    void showEvent(QShowEvent *event) override;

private:
    void layoutColumns();

    QelToolPage *m_page;
    QelStatus *m_status;
    QelPaneCard *m_inputCard;
    QelPaneCard *m_outputCard;
    QWidget *m_columns;
    QWidget *m_outputHost;
    QWidget *m_body = nullptr;
    QStackedWidget *m_stack;
    QelJWTStatus m_verdict;
    bool m_inputShown = true;
    qreal m_inputWeight = 1.0;
    qreal m_outputWeight = 1.1;
};

} // namespace DesktopWorkspace
