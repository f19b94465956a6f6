#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

QT_FORWARD_DECLARE_CLASS(QWidget)

namespace AppContracts {
class ClipboardService;
}

namespace FeatureHost {

// What the host hands a screen when it builds it.
struct ScreenRequest
{
    QStringList inputs;                        // texts of the files named on the command line, in order
    AppContracts::ClipboardService *clipboard; // the system clipboard, alive as long as the screen
};

// One feature screen as the host shows it. The screen owns its state and the texts it binds
// (the host's side of the screen's bindings) and plays the host's part for them, such as a
// Format action; the host owns the window, the appearance and the Open command.
class HostedScreen
{
public:
    virtual ~HostedScreen() = default;

    // The screen's view, built once; the host's window takes ownership of it.
    virtual QWidget *view() = 0;
    // Ctrl+O: the text of the file the user opened.
    virtual void open(const QString &text) = 0;
};

using ScreenFactory = std::function<std::unique_ptr<HostedScreen>(const ScreenRequest &request)>;

// Registers a screen under its --screen name; call from a namespace-scope initialiser in the
// screen's own file: `static const bool registered = FeatureHost::registerScreen(u"json"_s, make);`
bool registerScreen(const QString &name, ScreenFactory factory);
// The factory of a name, or an empty function when none is registered.
ScreenFactory screenFactory(const QString &name);
QStringList screenNames();

} // namespace FeatureHost
