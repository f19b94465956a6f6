// The JWT screen as a host shows it: the host keeps the state and the token text.

#include "HostedScreen.h"

#include "JWTFeature/Tool/JWTToolState.h"
#include "JWTFeature/Tool/JWTToolView.h"

namespace FeatureHost {

namespace {

class JWTHostScreen final : public HostedScreen
{
public:
    explicit JWTHostScreen(const ScreenRequest &request)
        : m_view(new JWTFeature::JWTToolView(m_state, *request.clipboard, request.inputs.value(0)))
    {
    }

    QWidget *view() override { return m_view; }
    void open(const QString &text) override { m_view->setToken(text); }

private:
    JWTFeature::JWTToolState m_state;
    JWTFeature::JWTToolView *m_view;
};

const bool registered = registerScreen(QStringLiteral("jwt"), [](const ScreenRequest &request) {
    return std::make_unique<JWTHostScreen>(request);
});

} // namespace

} // namespace FeatureHost
