#pragma once

#include "DesktopWorkspace/Tools/Logs/QelLogLineDetail.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelDataTable;
class QelEmptyMessage;
class QelEmptyState;
class QelLogLineDetail;
class QelLogModel;
class QelPaneState;

// The Logs output card's body: the five-column table over the projection's shown entries
// (answered row by row as they are painted), "Paste logs to read them" without a log, "No
// lines match" when nothing passes, and the detail of the selected entry below. It carries
// the card's find text into the model's search text and publishes the card's copy value and
// find count with each projection. Escape in the table closes the open detail.
class QelLogOutput : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 30;

    // `pane` is the output card's, or none outside a card.
    QelLogOutput(QelLogModel &model, QelPaneState *pane, QWidget *parent = nullptr);

    QelDataTable *table() const { return m_table; }
    QelEmptyState *placeholder() const { return m_placeholder; }
    QelEmptyMessage *noMatches() const { return m_noMatches; }
    // The open detail, or none.
    QelLogLineDetail *detail() const { return m_detail; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void refreshDetail();
    void findQueryChanged();
    void searchingChanged();
    void published();
    QString findQuery() const;

    QelLogModel &m_model;
    QPointer<QelPaneState> m_pane;
    QelEmptyState *m_placeholder;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QelDataTable *m_table;
    QWidget *m_noMatchesArea;
    QelEmptyMessage *m_noMatches;
    QPointer<QelLogLineDetail> m_detail;
    // What the open detail shows: the entry's id and the parsed list it was found in.
    std::optional<std::pair<int, const void *>> m_detailKey;
};

} // namespace DesktopWorkspace
