// The JSON screen as a host shows it: the host keeps the state, and Format and Minify put the
// rewritten input in the output.

#include "HostJSONText.h"
#include "HostedScreen.h"

#include "JSONFeature/Tool/JSONToolState.h"
#include "JSONFeature/Tool/JSONToolView.h"

namespace FeatureHost {

namespace {

class JSONHostScreen final : public HostedScreen
{
public:
    explicit JSONHostScreen(const ScreenRequest &request)
    {
        JSONFeature::JSONToolView::Actions actions;
        actions.onFormat = [this] { rewrite(HostJSONText::formatted); };
        actions.onMinify = [this] { rewrite(HostJSONText::minified); };
        m_view = new JSONFeature::JSONToolView(m_state, *request.clipboard, std::move(actions),
                                               request.inputs.value(0));
    }

    QWidget *view() override { return m_view; }
    void open(const QString &text) override { m_view->setInput(text); }

private:
    void rewrite(std::expected<QString, QString> (*how)(const QString &))
    {
        if (const auto text = how(m_view->input()))
            m_view->setOutput(*text);
    }

    JSONFeature::JSONToolState m_state;
    JSONFeature::JSONToolView *m_view;
};

const bool registered = registerScreen(QStringLiteral("json"), [](const ScreenRequest &request) {
    return std::make_unique<JSONHostScreen>(request);
});

} // namespace

} // namespace FeatureHost
