#pragma once

#include "Engines/Diff/QelStructuredDiff.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTreeView;

namespace DesktopWorkspace {

// The list of field changes under the panes when the texts are compared as data: a header
// with the count (or "Can’t compare") and the key-order note, then one row per change (kind,
// path, value); clicking a row selects it.
class QelDiffChangeList : public QWidget
{
    Q_OBJECT

public:
    explicit QelDiffChangeList(std::function<void(qsizetype)> select, QWidget *parent = nullptr);

    // Rebuilds the rows only when the changes differ.
    void show(const QList<QelStructuredDiff::Change> &changes, const std::optional<QString> &error,
              bool ignoreKeyOrder, std::optional<qsizetype> selection);

    QLabel *title() const { return m_title; }
    QLabel *note() const { return m_note; }
    QLabel *error() const { return m_error; }
    QTreeView *rows() const { return m_rows; }

    // The value text of a change: the new value, the old one, or "old → new".
    static QString valueText(const QelStructuredDiff::Change &change);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Rows;

    std::function<void(qsizetype)> m_select;
    QLabel *m_title;
    QLabel *m_note;
    QLabel *m_error;
    Rows *m_model;
    QTreeView *m_rows;
    bool m_filling = false;
};

} // namespace DesktopWorkspace
