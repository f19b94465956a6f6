#pragma once

#include "DesktopWorkspace/Tools/Convert/QelUnitCompute.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace DesktopWorkspace {

class QelPopupChip;
class QelQueryBarPage;
class QelQueryField;
class QelSegmented;
class QelStatus;
class QelUtilityModel;

// The units tool: a value in every unit of a category, or an integer in bases and byte
// orders, one row per unit with its own copy button. The value, width and choices live in
// the models; the page recomputes at every change. Main thread only.
class QelUnitConverterView : public QWidget
{
    Q_OBJECT

public:
    explicit QelUnitConverterView(QelUtilityModel &utility, QWidget *parent = nullptr);

    const QelUnitCompute::Result &result() const { return m_result; }
    QelStatus *status() const { return m_status; }
    QelSegmented *categories() const { return m_categories; }
    QelQueryField *valueField() const { return m_field; }
    QelPopupChip *unitChip() const { return m_chip; }
    QWidget *resultView() const { return m_content; }
    std::optional<int> copied() const { return m_copied; }

    // Copies the row's full value and marks it as the copied row.
    void copyRow(int id);

protected:
    // The copied mark belongs to one showing of the page.
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void fillMenu();
    void showResult();

    QelUtilityModel &m_utility;
    QelUnitCompute::Result m_result;
    std::optional<QelUnitCompute::Result> m_shown;
    std::optional<int> m_copied;

    QelStatus *m_status;
    QelSegmented *m_categories;
    QelQueryField *m_field;
    QelPopupChip *m_chip;
    QelQueryBarPage *m_queryPage;
    QPointer<QWidget> m_content;
};

} // namespace DesktopWorkspace
