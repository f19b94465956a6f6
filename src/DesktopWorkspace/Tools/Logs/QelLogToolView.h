#pragma once

#include "DesktopWorkspace/Tools/Logs/QelLogRulesSheet.h"

#include "DesktopWorkspace/Kit/QelLatestWork.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace DesktopWorkspace {

class QelLogDropHighlight;
class QelLogModel;
class QelLogOutput;
class QelLogOutputControls;
class QelLogRulesSheet;
class QelPaneCard;
class QelStatus;
class QelTextArea;

// The Logs tool's screen: the status line over the input card (paste, type or drop logs) and
// the output card (level chips and the Rules menu over the log table and the line detail).
// Files and folders dropped anywhere on it merge into the log. It keeps the projection going
// while it is shown and drops the work in progress when it goes away, so coming back
// recomputes it.
class QelLogToolView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool inputShown READ inputShown WRITE setInputShown)

public:
    explicit QelLogToolView(QelLogModel &model, QWidget *parent = nullptr);

    bool inputShown() const;
    void setInputShown(bool shown);

    bool showsRules() const { return m_rulesSheet != nullptr; }
    void setShowsRules(bool shows);
    // Offers the open panel for log files and folders.
    void chooseFiles();
    // The local files among dropped URLs reach the model once every answer is in.
    void dropURLs(const QList<std::optional<QUrl>> &answers);

    QelStatus *status() const { return m_status; }
    QelPaneCard *inputCard() const { return m_inputCard; }
    QelPaneCard *outputCard() const { return m_outputCard; }
    QelTextArea *editor() const { return m_editor; }
    QLabel *previewNote() const { return m_previewNote; }
    QelLogOutputControls *controls() const { return m_controls; }
    QelLogOutput *output() const { return m_output; }
    QelLogDropHighlight *dropHighlight() const { return m_dropHighlight; }
    QelLogRulesSheet *rulesSheet() const { return m_rulesSheet; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void showText();
    void keepProjectionGoing();

    QelLogModel &m_model;
    QelStatus *m_status;
    QelPaneCard *m_inputCard;
    QelPaneCard *m_outputCard;
    QelTextArea *m_editor;
    QLabel *m_previewNote;
    QelLogOutputControls *m_controls;
    QelLogOutput *m_output;
    QelLogDropHighlight *m_dropHighlight;
    QPointer<QelLogRulesSheet> m_rulesSheet;
    QString m_shownText;
    // The preview's note reads the whole text (its size in bytes), so it is written off the
    // main thread.
    QelLatestWork<QString> m_note{QString(), this};
    bool m_syncing = false;
};

} // namespace DesktopWorkspace
