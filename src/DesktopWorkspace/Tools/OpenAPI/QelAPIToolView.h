#pragma once

#include "DesktopWorkspace/Kit/QelLineTint.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIModel.h"

#include <QWidget>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelAPIEndpointRows;
class QelCardHeader;
class QelLargeTextInput;
class QelPaneCard;
class QelStatus;
class QelTextArea;

// The OpenAPI tool: the status line over the API document editor and the output card, which shows the
// endpoints as a list by tag or a path tree, one endpoint's detail, or an empty or error
// state. Everything it shows comes from the model; the tree's collapsed paths are its only
// state. Main thread only.
class QelAPIToolView : public QWidget
{
    Q_OBJECT

public:
    struct StatusParts
    {
        QString text;
        bool valid = false; // green, else red; grey when the text is empty
        QStringList facts;
    };
    static StatusParts statusParts(const QelAPIModel &model);
    static QelLineTints lineTints(const QelAPIModel &model);
    // What the output card shows, as plain text for its copy and Ask AI actions.
    static QString paneText(const QelAPIModel &model);
    static bool isEmpty(const QelAPIModel &model) { return model.isBlank(); }

    explicit QelAPIToolView(QelAPIModel &model, QWidget *parent = nullptr);

    QelStatus *status() const { return m_status; }
    QelTextArea *editor() const { return m_editor; }
    QWidget *inlineError() const { return m_inlineError; }
    QelCardHeader *outputHeader() const { return m_outputHeader; }
    QWidget *content() const { return m_content; }
    QelPaneCard *outputCard() const { return m_outputCard; }
    // Opens an endpoint's detail, as a click on its row does.
    void open(const QelAPIEndpoint &endpoint);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum class Shown { none, empty, error, detail, tree, list, message };
public:
    // Brings the screen up to the model now instead of from the event loop.
    void refresh();

private:
    void updateEditor();
    void updateHeader();
    void updateContent();
    void findQueryChanged();
    void updateFindCount();
    void keepDerivationGoing();

    QelAPIModel &m_model;
    QelStatus *m_status;
    QelPaneCard *m_inputCard;
    QelPaneCard *m_outputCard;
    QelTextArea *m_editor;
    QelLargeTextInput *m_large;
    QVBoxLayout *m_editorColumn;
    QWidget *m_inlineError = nullptr;
    QelCardHeader *m_outputHeader = nullptr;
    QWidget *m_content = nullptr;
    QString m_shownText;
    QString m_headerKey;
    Shown m_shown = Shown::none;
    quint64 m_contentRevision = 0;
    int m_contentResponse = -1;
    bool m_refreshPending = false;
    QString m_contentKey;
};

} // namespace DesktopWorkspace
