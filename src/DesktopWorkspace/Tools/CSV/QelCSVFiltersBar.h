#pragma once

#include "DesktopWorkspace/Tools/CSV/QelCSVFilter.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace DesktopWorkspace {

// The row under the CSV output header: one chip per active filter (its text opens it in the
// editor, its cross removes it), the "+ Add filter" menu of the header's columns and the
// count of shown rows. Main thread only.
class QelCSVFiltersBar : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(int column)> add;
        std::function<void(const QelCSVFilter &)> edit;
        std::function<void(const QUuid &)> remove;
    };

    explicit QelCSVFiltersBar(Actions actions, QWidget *parent = nullptr);

    void setContent(const QList<QelCSVFilter> &filters, const QStringList &header, qsizetype visible, qsizetype rows);

    QPushButton *addButton() const { return m_add; }
    QLabel *countLabel() const { return m_count; }
    // The chips' texts, in order.
    QStringList chipTexts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Actions m_actions;
    QHBoxLayout *m_layout;
    QList<QWidget *> m_chips;
    QPushButton *m_add;
    QLabel *m_count;
    QList<QelCSVFilter> m_filters;
    QStringList m_header;
};

} // namespace DesktopWorkspace
