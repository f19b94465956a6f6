// The diff screen as a host shows it: the host keeps the state and the texts A and B, the
// first two files named on the command line.

#include "HostedScreen.h"

#include "DiffFeature/Tool/DiffToolState.h"
#include "DiffFeature/Tool/DiffToolView.h"

namespace FeatureHost {

namespace {

class DiffHostScreen final : public HostedScreen
{
public:
    explicit DiffHostScreen(const ScreenRequest &request)
        : m_view(new DiffFeature::DiffToolView(m_state, request.inputs.value(0), request.inputs.value(1)))
    {
    }

    QWidget *view() override { return m_view; }
    // An opened file fills A while A is empty, else B.
    void open(const QString &text) override
    {
        if (m_view->left().isEmpty())
            m_view->setLeft(text);
        else
            m_view->setRight(text);
    }

private:
    DiffFeature::DiffToolState m_state;
    DiffFeature::DiffToolView *m_view;
};

const bool registered = registerScreen(QStringLiteral("diff"), [](const ScreenRequest &request) {
    return std::make_unique<DiffHostScreen>(request);
});

} // namespace

} // namespace FeatureHost
