#pragma once

#include "Engines/Env/QelEnvCompute.h"
#include "DesktopWorkspace/Tools/Convert/QelEnvironmentTable.h"
#include "ScreenKit/QelHighlight.h"
#include "DesktopWorkspace/Tools/Convert/QelTxTwoCardPage.h"

#include <optional>

namespace DesktopWorkspace {

class QelBarIcon;
class QelPopupChip;
class QelUtilityModel;

// The environment variables page: the variables as a table with a kind each, one of five
// exports, or the folders of a PATH-like variable. Input, format and masking live in the
// utility model, the open list in the convert options; a large input is read off the main
// thread. Main thread only.
class QelEnvironmentView : public QelTxTwoCardPage
{
    Q_OBJECT

public:
    explicit QelEnvironmentView(QelUtilityModel &utility, QWidget *parent = nullptr);
    ~QelEnvironmentView() override;

    // Nothing while the first large input is read.
    const std::optional<QelEnvCompute::Result> &result() const { return m_result; }
    QelPopupChip *exportChip() const { return m_chip; }
    QelBarIcon *maskToggle() const { return m_mask; }

    void toggleMask();
    void selectTable();
    void selectFormat(int format);
    void openList(const QString &name);

    static QList<QelHighlight> highlightInput(const QString &text);

private:
    void refresh();
    void fillMenu();
    void showBody();
    bool folderView() const;

    QelUtilityModel &m_utility;
    std::optional<QelEnvCompute::Result> m_result;
    QelEnvironmentTable m_table; // of m_result
    bool m_stale = false;
    bool m_blank = true;
    struct Shown
    {
        bool blank = true;
        std::optional<QelEnvCompute::Result> result;
        int format = 0;
        bool mask = true;
        bool folders = false;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;

    QelPopupChip *m_chip;
    QelBarIcon *m_mask;
};

} // namespace DesktopWorkspace
