#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace WorkspaceFeature {

// One selectable row: its identity in the list and what it adds to a copy.
struct PasteSelectionRow
{
    QString id;
    QString text;

    bool operator==(const PasteSelectionRow &) const = default;
};

// The selected rows of one result list. A selection made by the pointer or the keys is
// always one run of rows, so it is kept as a range of positions; a list of a million rows
// hands its rows over as a source and nothing is built per row until it is copied.
class PasteRowSelection : public QObject
{
    Q_OBJECT

public:
    using RowSource = std::function<PasteSelectionRow(qsizetype position)>;

    explicit PasteRowSelection(QObject *parent = nullptr);

    // A new list starts the selection over; the same rows keep it.
    void setRows(const QList<PasteSelectionRow> &rows);
    // The same for a list too long to copy out: `identity` names the rows, so equal
    // identities are equal rows.
    void setRowSource(qsizetype count, RowSource source, quint64 identity);

    qsizetype count() const { return m_count; }
    PasteSelectionRow row(qsizetype position) const { return m_source(position); }

    // From one row id to another, inclusive, in either order; the first becomes the
    // anchor. Unknown ids change nothing.
    void selectRows(const QString &from, const QString &to);
    void selectPositions(qsizetype anchor, qsizetype to);
    void selectAll();
    void clear();

    bool isSelected(qsizetype position) const { return m_first >= 0 && position >= m_first && position <= m_last; }
    bool hasSelection() const { return m_first >= 0; }
    QSet<QString> selectedIDs() const;
    std::optional<QString> anchor() const;
    std::optional<qsizetype> anchorPosition() const;
    // The selected rows' texts in list order, one a line.
    QString selectedText() const;

Q_SIGNALS:
    void changed();

private:
    qsizetype positionOf(const QString &id) const;
    void store(qsizetype first, qsizetype last, qsizetype anchor);

    qsizetype m_count = 0;
    RowSource m_source;
    std::optional<QList<PasteSelectionRow>> m_rows; // for lists given row by row
    std::optional<quint64> m_identity;
    qsizetype m_first = -1;
    qsizetype m_last = -1;
    qsizetype m_anchor = -1;
};

// Drives a selection from the pointer and the keys as a native table would, while the
// rows' own buttons keep working: it watches the application's events, so a click on any
// other list or control deselects this one. Keys are taken only while the last press
// landed on one of this list's rows.
class PasteSelectionEvents : public QObject
{
    Q_OBJECT

public:
    // `rowAt` answers the row under a point of `view`, none outside every row.
    using RowAt = std::function<std::optional<qsizetype>(QPoint)>;

    PasteSelectionEvents(PasteRowSelection &selection, QWidget *view, RowAt rowAt);
    ~PasteSelectionEvents() override;

    bool isActive() const { return m_active; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mousePress(QWidget *target, QPoint global, Qt::KeyboardModifiers modifiers);
    bool mouseMove(QPoint global);
    bool keyPress(QKeyEvent *event, bool overrideOnly);
    std::optional<qsizetype> rowUnder(QPoint global) const;

    PasteRowSelection &m_selection;
    QPointer<QWidget> m_view;
    RowAt m_rowAt;
    bool m_active = false;
    bool m_dragging = false;
    std::optional<qsizetype> m_start;
    // A press a child leaves travels on to its parents as copies of itself, each seen
    // here; only its first delivery counts.
    std::optional<std::pair<quint64, QPoint>> m_lastPress;
};

} // namespace WorkspaceFeature
