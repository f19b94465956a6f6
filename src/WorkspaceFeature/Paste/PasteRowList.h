#pragma once

#include "Engines/Paste/PasteReport.h"

#include <QWidget>

namespace WorkspaceFeature {

class PasteCard;

// The key/value rows of one section: long lists cut to their first rows behind "Show all",
// each row with its copy button, its action (a JWT decoded in place, any other value
// opened as new input) and its selection id.
class PasteRowList : public QWidget
{
    Q_OBJECT

public:
    PasteRowList(PasteCard &card, const QList<PasteRow> &rows, const QString &listID, QWidget *parent = nullptr);

    // The multi-row selection's entries: an id and a copy text for every row, shown or not.
    struct SelectionEntry
    {
        QString id;
        QString text;
        bool operator==(const SelectionEntry &) const = default;
    };
    static QList<SelectionEntry> selectionEntries(const QList<PasteRow> &rows, const QString &listID);
    const QList<SelectionEntry> &entries() const { return m_entries; }

    // Lights the copy buttons whose marker the session holds.
    void updateCopied();

private:
    PasteCard &m_card;
    QList<SelectionEntry> m_entries;
};

} // namespace WorkspaceFeature
