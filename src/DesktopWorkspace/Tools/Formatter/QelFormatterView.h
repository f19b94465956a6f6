#pragma once

#include "ScreenKit/QelToolScreen.h"

#include <QString>
#include <QWidget>

namespace DesktopWorkspace {

class QelFormatterOutputPane;
class QelJSONModel;

// The page of the JSON, YAML and XML tools: the status line, the input card with the document
// (tinted, its error line marked and the error under it) and the output card. It keeps no state
// of its own: the model parses and formats in the background; the page submits the model's
// inputs again when it comes back on screen and drops the running job when it leaves.
class QelFormatterView : public QelToolScreen
{
    Q_OBJECT

public:
    QelFormatterView(QelJSONModel &model, const QString &inputID, QWidget *parent = nullptr);

    QelJSONModel &model() const { return m_model; }
    QelFormatterOutputPane *outputPane() const { return m_output; }

private:
    void modelChanged();
    void refreshStatus();

    QelJSONModel &m_model;
    QelFormatterOutputPane *m_output;
};

// The JSON tool's screen, which the YAML and XML tools share on their own models.
class QelJSONToolView : public QelFormatterView
{
    Q_OBJECT

public:
    explicit QelJSONToolView(QelJSONModel &model, QWidget *parent = nullptr);
};

} // namespace DesktopWorkspace
