#pragma once

#include "ScreenKit/QelToolScreen.h"
#include "Engines/Contracts/ToolKind.h"
#include "Engines/Network/QelCIDRCalculator.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace DesktopWorkspace {

class QelNetRefresh;
class QelPopupChip;
class QelQueryField;
class QelSegmented;
class QelShownOutput;
class QelStatus;
class QelWorkbenchModel;

// The IP & CIDR Calculator: the address in the query bar, and the block, its bit groups or its
// split into subnets below. The address lives in the tool's workbench draft (`text`) and the
// chosen split prefix in its `extra`; everything shown is computed again from the draft on
// each change. Main thread only.
class QelCIDRView : public QelToolScreen
{
    Q_OBJECT

public:
    // The draft's split prefix when it applies to `result`: an IPv4 block whose prefix is
    // shorter than it, up to /32. Otherwise none, though the draft keeps it.
    static std::optional<int> splitPrefix(const QelWorkbenchDraft &draft, const QelCIDRCalculator::Result &result);
    // The split menu's prefixes for a block: one past its prefix up to twelve past, at most /32.
    static QList<int> splitChoices(const QelCIDRCalculator::Block &block);

    explicit QelCIDRView(QelWorkbenchModel &model, ToolKind tool = ToolKind::cidr, QWidget *parent = nullptr);

    QelQueryField *addressField() const { return m_address; }
    QLabel *splitLabel() const { return m_splitLabel; }
    QelPopupChip *splitChip() const { return m_splitChip; }
    QelSegmented *familyPicker() const { return m_family; }
    QWidget *results() const { return m_results; }

private:
    void draftChanged();
    void updateBar(const QelWorkbenchDraft &draft, const QelCIDRCalculator::Result &result, std::optional<int> split);
    void chooseFamily(int index);
    QWidget *makeBlock(const QelCIDRCalculator::Block &block);
    QWidget *makeSplit(const QelCIDRCalculator::Split &split);

    QelWorkbenchModel &m_model;
    ToolKind m_tool;
    QelNetRefresh *m_refresh;
    QelShownOutput *m_shownOutput;
    QelQueryField *m_address;
    QLabel *m_splitLabel;
    QelPopupChip *m_splitChip;
    QelSegmented *m_family;
    QWidget *m_host;
    QWidget *m_results = nullptr;
};

} // namespace DesktopWorkspace
