#pragma once

#include "DesktopWorkspace/Tools/DevOps/QelDevOpsScreen.h"

#include <QAbstractButton>

#include <array>
#include <optional>

class QStackedWidget;

namespace DesktopWorkspace {

class QelDevOpsCheckRow;
class QelEmptyState;
class QelKVList;
class QelQueryField;
class QelWorkbenchModel;

// One cell of the permissions grid: a check on the accent fill while its bit is set, a dash
// on the quiet fill otherwise. Read aloud as "Owner read" with the value "on" or "off".
class QelPermissionCell : public QAbstractButton
{
    Q_OBJECT

public:
    QelPermissionCell(const QString &label, QWidget *parent = nullptr);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    QSize sizeHint() const override { return {72, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_on = false;
};

// The Unix permissions tool: an octal and a symbolic field and a 3×3 grid kept in step with
// the permissions draft, which every edit and click writes; the mode shows in both forms
// with the chmod command, the special bits and one verdict. Everything is worked out again
// from the draft on each change, on the main thread.
class QelPermissionsToolView : public QelDevOpsScreen
{
    Q_OBJECT

public:
    explicit QelPermissionsToolView(QelWorkbenchModel &model, QWidget *parent = nullptr);

    QelQueryField *octalField() const { return m_octal; }
    QelQueryField *symbolicField() const { return m_symbolic; }
    QStackedWidget *content() const { return m_content; }
    QelPermissionCell *cell(int row, int column) const { return m_cells[row * 3 + column]; }
    QelKVList *summary() const { return m_summary; }
    QelDevOpsCheckRow *verdict() const { return m_verdict; }
    QString octalText() const { return m_octalText; }
    QString symbolicText() const { return m_symbolicText; }

    void editOctal(const QString &text);
    void editSymbolic(const QString &text);
    void toggle(int bit);

private:
    QString input() const;
    std::optional<int> mode() const;
    void store(const QString &text);
    void syncFields();
    void refresh();
    QWidget *makeResults();
    QWidget *makeGrid();

    QString m_octalText;
    QString m_symbolicText;
    std::optional<QString> m_syncedInput; // the input the fields were last synced with

    QelQueryField *m_octal;
    QelQueryField *m_symbolic;
    QStackedWidget *m_content;
    QWidget *m_results;
    QelEmptyState *m_empty;
    QelEmptyState *m_failure;
    std::array<QelPermissionCell *, 9> m_cells{};
    QelKVList *m_summary = nullptr;
    QelDevOpsCheckRow *m_verdict = nullptr;
    QWidget *m_verdictHost = nullptr;
};

} // namespace DesktopWorkspace
