#pragma once

#include "DesktopWorkspace/Tools/CSV/QelCSVFilter.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace DesktopWorkspace {

class QelLabeledMenu;
class QelPushButton;
class QelQueryField;

// The small form that makes or changes one row filter: column, operator and value of its own
// copy of the filter, handed back on "Apply" (or Return in the value) with the filter's id,
// none on "Cancel". It checks nothing and never closes itself. Main thread only.
class QelCSVFilterEditor : public QWidget
{
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<QelCSVFilter>)>;

    QelCSVFilterEditor(QelCSVFilter filter, const QStringList &columns, Done done, QWidget *parent = nullptr);

    const QelCSVFilter &filter() const { return m_filter; }
    QelLabeledMenu *columnMenu() const { return m_column; }
    QelLabeledMenu *operatorMenu() const { return m_operator; }
    QelQueryField *valueField() const { return m_value; }
    QelPushButton *applyButton() const { return m_apply; }
    QelPushButton *cancelButton() const { return m_cancel; }

private:
    QelCSVFilter m_filter;
    Done m_done;
    QelLabeledMenu *m_column;
    QelLabeledMenu *m_operator;
    QelQueryField *m_value;
    QelPushButton *m_cancel;
    QelPushButton *m_apply;
};

} // namespace DesktopWorkspace
