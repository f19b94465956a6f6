#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelFormatterOutputPane;
class QelJSONModel;
class QelLargeTextInput;
class QelLayoutProbe;
class QelPaneCard;
class QelStatus;
class QelTextArea;

// The page of the JSON, YAML and XML tools: the status line, the input card with the document
// (tinted, its error line marked and the error under it) and the output card. It keeps no state
// of its own: the model parses and formats in the background; the page submits the model's
// inputs again when it comes back on screen and drops the running job when it leaves.
class QelFormatterView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool inputShown READ inputShown WRITE setInputShown)

public:
    QelFormatterView(QelJSONModel &model, const QString &inputID, QWidget *parent = nullptr);

    QelJSONModel &model() const { return m_model; }
    QelStatus *status() const { return m_status; }
    QelTextArea *editor() const { return m_editor; }
    QelPaneCard *inputCard() const { return m_inputCard; }
    QelPaneCard *outputCard() const { return m_outputCard; }
    QelFormatterOutputPane *outputPane() const { return m_output; }
    QWidget *inlineError() const { return m_inlineError; }
    // Shown while the editor holds only the beginning of a text too long to lay out.
    QLabel *previewNote() const;

    bool inputShown() const { return m_inputShown; }
    void setInputShown(bool shown);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void modelChanged();
    void refreshStatus();
    void layoutColumns();

    QelJSONModel &m_model;
    QString m_shownText;
    bool m_inputShown = true;
    QelStatus *m_status;
    QWidget *m_columns;
    QelPaneCard *m_inputCard;
    QelPaneCard *m_outputCard;
    QelTextArea *m_editor;
    QelLargeTextInput *m_large;
    QVBoxLayout *m_editorColumn;
    QWidget *m_inlineError = nullptr;
    std::optional<QString> m_inlineText;
    QelFormatterOutputPane *m_output;
    QelLayoutProbe *m_probe;
};

// The JSON tool's screen, which the YAML and XML tools share on their own models.
class QelJSONToolView : public QelFormatterView
{
    Q_OBJECT

public:
    explicit QelJSONToolView(QelJSONModel &model, QWidget *parent = nullptr);
};

} // namespace DesktopWorkspace
