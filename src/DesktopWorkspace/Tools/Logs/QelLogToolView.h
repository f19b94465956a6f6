#pragma once

#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/Logs/QelLogRulesSheet.h"

#include <QPointer>

namespace DesktopWorkspace {

class QelLogDropHighlight;
class QelLogModel;
class QelLogOutput;
class QelLogOutputControls;
class QelLogRulesSheet;

// The Logs tool's screen: the status line over the input card (paste, type or drop logs) and
// the output card (level chips and the Rules menu over the log table and the line detail).
// Files and folders dropped anywhere on it merge into the log. Whether the input shows is the
// model's. It keeps the projection going while it is shown and drops the work in progress
// when it goes away, so coming back recomputes it.
class QelLogToolView : public QelToolScreen
{
    Q_OBJECT

public:
    explicit QelLogToolView(QelLogModel &model, QWidget *parent = nullptr);

    bool showsRules() const { return m_rulesSheet != nullptr; }
    void setShowsRules(bool shows);
    // Offers the open panel for log files and folders.
    void chooseFiles();
    // The local files among dropped URLs reach the model once every answer is in.
    void dropURLs(const QList<std::optional<QUrl>> &answers);

    QelLogOutputControls *controls() const { return m_controls; }
    QelLogOutput *output() const { return m_output; }
    QelLogDropHighlight *dropHighlight() const { return m_dropHighlight; }
    QelLogRulesSheet *rulesSheet() const { return m_rulesSheet; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void refresh();
    void addFiles(const QList<QUrl> &urls);

    QelLogModel &m_model;
    QelLogOutputControls *m_controls;
    QelLogOutput *m_output;
    QelLogDropHighlight *m_dropHighlight;
    QPointer<QelLogRulesSheet> m_rulesSheet;
};

} // namespace DesktopWorkspace
