#pragma once

#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIModel.h"

namespace DesktopWorkspace {

class QelCardHeader;

// The OpenAPI tool: the status line over the API document editor and the output card, which shows the
// endpoints as a list by tag or a path tree, one endpoint's detail, or an empty or error
// state. Everything it shows comes from the model; the tree's collapsed paths are its only
// state. Main thread only.
class QelAPIToolView : public QelToolScreen
{
    Q_OBJECT

public:
    struct StatusParts
    {
        QString text;
        bool valid = false; // green, else red; grey when the text is empty
        bool reading = false; // grey: no verdict yet
        QStringList facts;
    };
    static StatusParts statusParts(const QelAPIModel &model);
    static QelLineTints lineTints(const QelAPIModel &model);
    // What the output card shows, as plain text for its copy and Ask AI actions.
    static QString paneText(const QelAPIModel &model);
    static bool isEmpty(const QelAPIModel &model) { return model.isBlank(); }

    explicit QelAPIToolView(QelAPIModel &model, QWidget *parent = nullptr);

    QelCardHeader *outputHeader() const { return m_outputHeader; }
    QWidget *content() const { return m_content; }
    // Opens an endpoint's detail, as a click on its row does.
    void open(const QelAPIEndpoint &endpoint);

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Shown { none, empty, reading, error, detail, tree, list, message };
public:
    // Brings the screen up to the model now instead of from the event loop.
    void refresh();

private:
    void updateEditor();
    void updateHeader();
    void updateContent();
    void findQueryChanged();
    void updateFindCount();

    QelAPIModel &m_model;
    QelCardHeader *m_outputHeader = nullptr;
    QWidget *m_content = nullptr;
    QString m_headerKey;
    Shown m_shown = Shown::none;
    quint64 m_contentRevision = 0;
    int m_contentResponse = -1;
    bool m_refreshPending = false;
    QString m_contentKey;
};

} // namespace DesktopWorkspace
