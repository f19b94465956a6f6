#pragma once

#include <QWidget>

namespace HostPlatform {
class LocalModel;
}

namespace DesktopWorkspace {

class QelSearchField;
class QuillboxSettingsNote;
class QuillboxSettingsRow;
class QuillboxSwitch;

// The General tab's "Local model" group: whether the AI may use the local model, the model
// file (chosen, or the first GGUF file in the data folder), an optional server on loopback,
// and below the card why the model cannot answer or that it is ready. It writes the model's
// own settings and follows its availability signal.
class LocalModelSettingsGroup : public QWidget
{
    Q_OBJECT

public:
    explicit LocalModelSettingsGroup(HostPlatform::LocalModel &model, QWidget *parent = nullptr);

    static QString readySentence();
    // What the status says while the switch above is off.
    static QString offSentence();

    QuillboxSwitch *enabledSwitch() const { return m_enabled; }
    QuillboxSettingsRow *fileRow() const { return m_fileRow; }
    QuillboxSettingsRow *serverRow() const { return m_serverRow; }
    QelSearchField *serverField() const { return m_server; }
    QuillboxSettingsNote *statusNote() const { return m_status; }

    // Takes the field's URL: stores it when the local model may use it, else says in the
    // row why not and keeps the stored one. An empty field clears the setting.
    void commitServerURL();
    // Stores a chosen model file.
    void chooseModelFile(const QString &path);

private:
    void refresh();
    QString fileHint() const;
    QString storedServerURL() const;

    HostPlatform::LocalModel &m_model;
    QuillboxSwitch *m_enabled;
    QuillboxSettingsRow *m_fileRow;
    QuillboxSettingsRow *m_serverRow;
    QelSearchField *m_server;
    QuillboxSettingsNote *m_status;
};

} // namespace DesktopWorkspace
