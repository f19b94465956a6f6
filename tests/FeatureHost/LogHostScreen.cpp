// The log screen as a host shows it: the host keeps the state and the log text.

#include "HostedScreen.h"

#include "LogFeature/Tool/LogToolState.h"
#include "LogFeature/Tool/LogToolView.h"

namespace FeatureHost {

namespace {

class LogHostScreen final : public HostedScreen
{
public:
    explicit LogHostScreen(const ScreenRequest &request)
        : m_view(new LogFeature::LogToolView(m_state, *request.clipboard, request.inputs.value(0)))
    {
    }

    QWidget *view() override { return m_view; }
    void open(const QString &text) override { m_view->setInput(text); }

private:
    LogFeature::LogToolState m_state;
    LogFeature::LogToolView *m_view;
};

const bool registered = registerScreen(QStringLiteral("logs"), [](const ScreenRequest &request) {
    return std::make_unique<LogHostScreen>(request);
});

} // namespace

} // namespace FeatureHost
