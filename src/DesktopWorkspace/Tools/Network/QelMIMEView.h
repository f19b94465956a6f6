#pragma once

#include "ScreenKit/QelToolScreen.h"
#include "Engines/Network/QelMIMEInspector.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

#include <QWidget>

#include <optional>

namespace DesktopWorkspace {

class QelDataTable;
class QelNetRefresh;
class QelQueryField;
class QelShownOutput;
class QelStatus;
class QelWorkbenchModel;

// The MIME page: a lookup of extensions, file names and types, or, with a file loaded into
// the draft (its head in `text`, name in `extra`, size in `secondary`), the sniffing report of
// that file. Typing drops the file. Everything shown is derived from the draft. Main thread only.
class QelMIMEView : public QelToolScreen
{
    Q_OBJECT

public:
    struct Derived
    {
        std::optional<QelMIMEInspector::FileReport> report;
        QList<QelMIMEInspector::Entry> entries;
        QString query; // spaces and tabs trimmed

        QString statusText() const;
        QString fieldText(const QelWorkbenchDraft &draft) const;
    };
    static Derived derive(const QelWorkbenchDraft &draft);
    // The draft after typing `text` into the field: a loaded file is dropped first.
    static QelWorkbenchDraft typing(QelWorkbenchDraft draft, const QString &text);
    // "This file is a PNG with a .jpg name".
    static QString mismatchNote(const QelMIMEInspector::FileReport &report);

    explicit QelMIMEView(QelWorkbenchModel &model, QWidget *parent = nullptr);

    QelQueryField *queryField() const { return m_query; }
    QWidget *results() const { return m_results; }

private:
    void draftChanged();
    QWidget *makeReport(const QelMIMEInspector::FileReport &report);

    QelWorkbenchModel &m_model;
    QelNetRefresh *m_refresh;
    QelShownOutput *m_shownOutput;
    QelQueryField *m_query;
    QWidget *m_host;
    QWidget *m_results = nullptr;
};

} // namespace DesktopWorkspace
