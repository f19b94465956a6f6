#pragma once

#include "DesktopWorkspace/Tools/Convert/QelTxQueryScreen.h"
#include "DesktopWorkspace/Tools/Convert/QelUnitCompute.h"

#include <optional>

namespace DesktopWorkspace {

class QelPopupChip;
class QelQueryField;
class QelSegmented;

// The units tool: a value in every unit of a category, or an integer in bases and byte
// orders, one row per unit with its own copy button. The value, width and choices live in
// the models; the page recomputes at every change. Main thread only.
class QelUnitConverterView : public QelTxQueryScreen
{
    Q_OBJECT

public:
    explicit QelUnitConverterView(QelUtilityModel &utility, QWidget *parent = nullptr);

    const QelUnitCompute::Result &result() const { return m_result; }
    QelSegmented *categories() const { return m_categories; }
    QelQueryField *valueField() const { return m_field; }
    QelPopupChip *unitChip() const { return m_chip; }
    QWidget *resultView() const { return body(); }
    std::optional<int> copied() const { return m_copied; }

    // Copies the row's full value and marks it as the copied row.
    void copyRow(int id);

protected:
    // The copied mark belongs to one showing of the page.
    void hideEvent(QHideEvent *event) override;

private:
    void refresh() override;
    void fillMenu();
    void showResult();

    QelUnitCompute::Result m_result;
    std::optional<QelUnitCompute::Result> m_shown;
    std::optional<int> m_copied;

    QelSegmented *m_categories;
    QelQueryField *m_field;
    QelPopupChip *m_chip;
};

} // namespace DesktopWorkspace
