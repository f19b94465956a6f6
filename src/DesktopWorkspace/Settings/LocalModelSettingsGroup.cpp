/*
 * Builds the settings for the local model: a switch, a model file row, a server address row and a
 * status note. The controls write straight to the model's defaults, and the file hint and stored
 * address are read back from there. refresh() updates the file hint and the status at the end of
 * the constructor, after a file is chosen and when the model signals a change. The defaults
 * pointer may be null; then nothing is stored and the fallbacks are shown.
 */
#include "DesktopWorkspace/Settings/LocalModelSettingsGroup.h"

#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelSearchField.h"
#include "DesktopWorkspace/Settings/SettingsControls.h"
#include "DesktopWorkspace/Settings/SettingsKit.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "HostPlatform/LocalModel/LoopbackHttp.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"
#include "Engines/AI/Paste/InspectionAIAvailability.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace DesktopWorkspace {

using namespace Qt::Literals::StringLiterals;
namespace Settings = HostPlatform::LocalModelSettings;

namespace {

// The settings' names are char strings, while the defaults are addressed by QString.
QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

LocalModelSettingsGroup::LocalModelSettingsGroup(HostPlatform::LocalModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(u"settings.localModel"_s);
    HostPlatform::UserDefaults *defaults = m_model.defaults();

    // Counts as on when no choice is stored or there are no defaults.
    m_enabled = new QuillboxSwitch(u"Use the local model"_s,
                                   defaults ? defaults->boolValue(key(Settings::enabled)).value_or(true) : true);
    m_enabled->setObjectName(u"settings.localModel.enabled"_s);
    // Connected after the switch has its initial state, so opening the page writes nothing. The
    // handler only stores; the status follows the model's signals.
    connect(m_enabled, &QAbstractButton::toggled, this, [this](bool on) {
        if (HostPlatform::UserDefaults *defaults = m_model.defaults())
            defaults->setValue(key(Settings::enabled), on);
    });

    auto *fileButtons = new QWidget;
    auto *buttonsLayout = new QHBoxLayout(fileButtons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setSpacing(6);
    auto *choose = new QelPushButton(u"Choose…"_s, false, false, [this] {
        // A cancelled dialog returns an empty path, which leaves the stored file as it is.
        const QString path = QFileDialog::getOpenFileName(this, u"Choose a GGUF model file"_s, m_model.dataFolder(),
                                                          u"GGUF models (*.gguf);;All files (*)"_s);
        if (!path.isEmpty())
            chooseModelFile(path);
    });
    choose->setObjectName(u"settings.localModel.choose"_s);
    auto *showFolder = new QelPushButton(u"Show Folder"_s, false, false, [this] {
        // A new user's data folder may not exist yet; it is where a model file goes.
        QDir().mkpath(m_model.dataFolder());
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_model.dataFolder()));
    });
    showFolder->setObjectName(u"settings.localModel.showFolder"_s);
    buttonsLayout->addWidget(choose);
    buttonsLayout->addWidget(showFolder);
    m_fileRow = new QuillboxSettingsRow(u"Model file"_s, fileHint(), std::nullopt, fileButtons);

    m_server = new QelSearchField(u"http://127.0.0.1:8080"_s, 220, QelSearchField::maximumHeight, {}, true);
    m_server->setObjectName(u"settings.localModel.server"_s);
    m_server->setText(storedServerURL());
    m_server->lineEdit()->setAccessibleName(u"Server URL"_s);
    // editingFinished comes on Return or when the field loses focus, so a half-typed address is
    // not judged at each key.
    connect(m_server->lineEdit(), &QLineEdit::editingFinished, this, &LocalModelSettingsGroup::commitServerURL);
    m_serverRow = new QuillboxSettingsRow(u"Server URL"_s, std::nullopt, std::nullopt, m_server);

    auto *group = new QuillboxSettingsGroup(
        u"Local model"_s, {new QuillboxSettingsRow(u"Use the local model"_s, m_enabled), m_fileRow, m_serverRow});
    m_status = new QuillboxSettingsNote(QString());
    m_status->setObjectName(u"settings.localModel.status"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(group);
    layout->addWidget(m_status);

    connect(&m_model, &HostPlatform::LocalModel::availabilityChanged, this, &LocalModelSettingsGroup::refresh);
    connect(&m_model, &HostPlatform::LocalModel::modelChanged, this, &LocalModelSettingsGroup::refresh);
    // The first fill has to come last, because it writes to the file row and the status note.
    refresh();
}

QString LocalModelSettingsGroup::readySentence()
{
    return u"The local model is ready."_s;
}

void LocalModelSettingsGroup::commitServerURL()
{
    HostPlatform::UserDefaults *defaults = m_model.defaults();
    const QString text = m_server->text().trimmed();
    // An emptied field is not a bad address: it clears the hint and removes the stored value, and
    // must be caught before the URL check.
    if (text.isEmpty()) {
        m_serverRow->setHint(std::nullopt);
        if (defaults)
            defaults->remove(key(Settings::serverURL));
        return;
    }
    // A refused address stays in the field with the reason as its hint, while the value stored
    // earlier is kept.
    if (const std::optional<QString> refused = HostPlatform::LoopbackEndpoint::refusal(QUrl(text))) {
        m_serverRow->setHint(u"Not used: "_s + *refused + u'.');
        return;
    }
    m_serverRow->setHint(std::nullopt);
    // Leaving the field unchanged writes nothing.
    if (defaults && text != storedServerURL())
        defaults->setValue(key(Settings::serverURL), text);
}

void LocalModelSettingsGroup::chooseModelFile(const QString &path)
{
    // Stored as an absolute path, so it does not depend on the working directory.
    if (HostPlatform::UserDefaults *defaults = m_model.defaults())
        defaults->setValue(key(Settings::modelPath), QFileInfo(path).absoluteFilePath());
    // The hint is read from the defaults, so this must follow the write.
    refresh();
}

void LocalModelSettingsGroup::refresh()
{
    m_fileRow->setHint(fileHint());
    // No reason means the model is ready. The "disabled" case is recognised by its whole sentence,
    // built with the same data folder; other reasons only have the name of the settings place
    // replaced by "above".
    std::optional<QString> reason = WorkspaceFeature::appleIntelligenceUnavailableMessage(m_model);
    // The sentence elsewhere sends the user to this page; here the switch is at hand.
    if (reason == WorkspaceFeature::localModelUnavailableSentence(HostPlatform::LocalModelReason::disabled, m_model.dataFolder()))
        reason = offSentence();
    else if (reason)
        reason->replace(HostPlatform::PlatformWords::localModelSettingsPlace(), u" above"_s);
    m_status->setText(reason.value_or(readySentence()));
}

QString LocalModelSettingsGroup::offSentence()
{
    return u"The local model is off. Turn on \u201cUse the local model\u201d above to use it."_s;
}

// A path of nothing but spaces counts as none after trimming, and the hint then names the data
// folder.
QString LocalModelSettingsGroup::fileHint() const
{
    HostPlatform::UserDefaults *defaults = m_model.defaults();
    const QString chosen = defaults ? defaults->stringValue(key(Settings::modelPath)).value_or(QString()).trimmed()
                                    : QString();
    if (!chosen.isEmpty())
        return QDir::toNativeSeparators(chosen);
    return u"The first .gguf file in "_s + QDir::toNativeSeparators(m_model.dataFolder());
}

// Missing defaults, a missing value and a blank one all return an empty string, so callers need no
// separate null check.
QString LocalModelSettingsGroup::storedServerURL() const
{
    HostPlatform::UserDefaults *defaults = m_model.defaults();
    return defaults ? defaults->stringValue(key(Settings::serverURL)).value_or(QString()).trimmed() : QString();
}

} // namespace DesktopWorkspace
