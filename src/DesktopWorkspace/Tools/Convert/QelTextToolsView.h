#pragma once

#include "Engines/Text/QelTextToolsCompute.h"
#include "DesktopWorkspace/Tools/Convert/QelTextToolsOptions.h"
#include "DesktopWorkspace/Tools/Convert/QelTxTwoCardPage.h"

#include <optional>

namespace DesktopWorkspace {

class QelToggleChip;
class QelUtilityModel;

// The text tools page: a line pipeline, six counts or five naming cases of the text tool's
// input. Steps and view live in the convert options; a large text is worked off the main
// thread. Main thread only.
class QelTextToolsView : public QelTxTwoCardPage
{
    Q_OBJECT

public:
    explicit QelTextToolsView(QelUtilityModel &utility, QWidget *parent = nullptr);

    const std::optional<QelTextToolsCompute::Result> &result() const { return m_result; }
    // The chip of a title ("Sort", "Count", "camelCase", …).
    QelToggleChip *chip(const QString &title) const;

    // What each chip does to the options.
    void pressStep(QelTextStep step);
    void pressCount();
    void pressCase(const QString &name);

private:
    void refresh();
    void showBody(bool blank);

    QelUtilityModel &m_utility;
    std::optional<QelTextToolsCompute::Result> m_result;
    bool m_stale = false;
    struct Shown
    {
        bool blank = true;
        std::optional<QelTextToolsCompute::Result> result;
        QelTextToolView view;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;

    QList<std::pair<QString, QelToggleChip *>> m_chips;
};

} // namespace DesktopWorkspace
