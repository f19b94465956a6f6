#pragma once

#include "Engines/Network/QelHTTPStatusReference.h"
#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

#include <QStringList>
#include <QWidget>

#include <optional>

namespace DesktopWorkspace {

class QelDataTable;
struct QelTableRow;
class QelNetRefresh;
class QelQueryField;
class QelSegmented;
class QelShownOutput;
class QelWorkbenchModel;

// The HTTP status reference page: the codes searched by the draft's text within the chosen
// class (`extra`), a selected code (`secondary`) and its detail. Typing a listed code from
// 200 to 599 jumps to it. Everything shown is derived from the draft. Main thread only.
class QelHTTPStatusView : public QelToolScreen
{
    Q_OBJECT

public:
    // What the draft shows, worked out without widgets.
    struct Derived
    {
        qint64 category = 0;
        QList<QelHTTPStatusReference::Code> results;
        std::optional<QelHTTPStatusReference::Code> selected;
        QString query; // trimmed
        bool exact = false;

        QString statusText() const;
        QStringList statusFacts() const;
        QString emptyTitle() const;
    };
    static Derived derive(const QelWorkbenchDraft &draft);
    // The draft after choosing class `index`: a jump in effect is left first.
    static QelWorkbenchDraft choosingCategory(QelWorkbenchDraft draft, int index);
    // The draft after clicking a row: a jump keeps its code.
    static QelWorkbenchDraft selectingCode(QelWorkbenchDraft draft, std::optional<qint64> code);

    explicit QelHTTPStatusView(QelWorkbenchModel &model, QWidget *parent = nullptr);

    QelQueryField *queryField() const { return m_query; }
    QelSegmented *picker() const { return m_picker; }
    QelDataTable *table() const { return m_table; }
    QWidget *detail() const { return m_detail; }
    QWidget *emptyState() const { return m_empty; }

private:
    void draftChanged();
    void rebuildDetail(const QelHTTPStatusReference::Code &code);
    // What Copy Output takes: the chosen code's detail as the side pane reads, or the table.
    static QString detailText(const QelHTTPStatusReference::Code &code);
    static QString tableText(const QList<QelTableRow> &rows);

    QelWorkbenchModel &m_model;
    QelNetRefresh *m_refresh;
    QelShownOutput *m_shownOutput;
    QelQueryField *m_query;
    QelSegmented *m_picker;
    QWidget *m_body;
    QelDataTable *m_table;
    QWidget *m_detailHost;
    QWidget *m_detail = nullptr;
    std::optional<qint64> m_detailCode;
    QWidget *m_empty = nullptr;
};

} // namespace DesktopWorkspace
