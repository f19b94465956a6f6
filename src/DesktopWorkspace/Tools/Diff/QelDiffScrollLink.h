#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QAbstractScrollArea;

namespace DesktopWorkspace {

// Keeps the vertical scrolling of the diff panes of one screen in step: scrolling one pane
// moves every other attached pane to the same offset, so rows the fillers aligned stay side by
// side; reveal() brings a row into view with a short animation of one pane, the others follow.
// Panes scroll by rows of equal height, so an offset is a row index. Main thread only.
class QelDiffScrollLink : public QObject
{
    Q_OBJECT

public:
    explicit QelDiffScrollLink(QObject *parent = nullptr);
    ~QelDiffScrollLink() override;

    // Attaching a pane twice does nothing; detaching one that is not attached is ignored.
    void attach(QAbstractScrollArea *pane);
    void detach(QAbstractScrollArea *pane);
    qsizetype paneCount() const { return m_entries.size(); }

    // Scrolls so that `row` (0-based) sits a fifth of the visible height below the top,
    // animated over 200 ms.
    void reveal(qsizetype row);

private:
    struct Entry
    {
        QPointer<QAbstractScrollArea> pane;
        QMetaObject::Connection connection;
    };

    void follow(QAbstractScrollArea *source);

    QHash<QAbstractScrollArea *, Entry> m_entries;
    QList<QAbstractScrollArea *> m_order;
    bool m_syncing = false;
};

} // namespace DesktopWorkspace
