/*
 * Builds the widgets for one list of rows, all in the constructor. The card's query and show-all
 * state decide how many rows appear; each gets a container with its view and, when decoded, the
 * detail beneath it. Clicks go back to the card through callbacks, and the list does not rebuild
 * itself. Only the copied state is refreshed in place, by matching a marker kept on each row view
 * with the one the session holds.
 */
#include "WorkspaceFeature/Paste/PasteRowList.h"
#include "WorkspaceFeature/Paste/InlineJWTDetail.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PasteCardPresentation.h"
#include "WorkspaceFeature/Paste/PasteRowView.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

const char *markerProperty = "pasteCopyMarker";

} // namespace

QList<PasteRowList::SelectionEntry> PasteRowList::selectionEntries(const QList<PasteRow> &rows, const QString &listID)
{
    QList<SelectionEntry> entries;
    entries.reserve(rows.size());
    // The position counts in the full list, as in the constructor, so an entry's id equals the
    // object name of its row widget.
    for (qsizetype i = 0; i < rows.size(); ++i)
        entries.append({PasteCardPresentation::rowAnchor(listID, i), PasteCardPresentation::rowSelectionText(rows.at(i))});
    return entries;
}

PasteRowList::PasteRowList(PasteCard &card, const QList<PasteRow> &rows, const QString &listID, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
    , m_entries(selectionEntries(rows, listID))
{
    setObjectName(u"paste.rows:"_s + listID);
    const PasteSession &session = card.session();
    const auto limit = PasteCardPresentation::rowLimit(rows.size(), listID, session.query(), card.showAll());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Measured over the shown rows only, so a long key behind the toggle does not widen the
    // column.
    const qreal keyWidth = pasteKeyColumnWidth(rows.mid(0, limit.shown));
    const std::optional<PasteSearch::Match> current = card.currentMatch();
    for (qsizetype i = 0; i < limit.shown; ++i) {
        const PasteRow &row = rows.at(i);
        const QString anchor = PasteCardPresentation::rowAnchor(listID, i);
        auto *rowWidget = new QWidget(this);
        rowWidget->setObjectName(anchor);
        auto *rowLayout = new QVBoxLayout(rowWidget);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        PasteRowView::Inputs inputs;
        inputs.row = row;
        inputs.keyWidth = keyWidth;
        inputs.copied = session.copied() == PasteCardPresentation::rowCopyMarker(listID, row);
        // The row and list id are captured by value because the callback outlives this loop. The
        // card is held by reference and must outlive the list.
        inputs.onCopy = [&card, row, listID] { card.copyRow(row, listID); };
        // Without an action onOpen stays empty, and the row view then makes no open button.
        if (row.action)
            inputs.onOpen = [&card, action = *row.action, anchor] { card.openRowAction(action, anchor); };
        inputs.isOpen = card.decodedRows().contains(anchor);
        inputs.isCurrent = current && current->anchor == anchor;
        auto *view = new PasteRowView(std::move(inputs), rowWidget);
        view->setProperty(markerProperty, PasteCardPresentation::rowCopyMarker(listID, row));
        rowLayout->addWidget(view);
        if (row.action && card.decodedRows().contains(anchor))
            rowLayout->addWidget(new InlineJWTDetail(*row.action, session.wraps(), rowWidget));
        layout->addWidget(rowWidget);
    }

    if (limit.limited) {
        const bool all = limit.showingAll;
        // The number is the whole list, not the hidden part: 40 rows with 10 shown read "Show all
        // 40".
        const QString title = all ? u"Show less"_s : u"Show all "_s + QString::number(rows.size());
        auto *toggle = new QPushButton(LibraryIcon(all ? u"minus.square"_s : u"plus.square"_s, 12).icon(), title, this);
        toggle->setObjectName(u"paste.showAll"_s);
        toggle->setFlat(true);
        toggle->setToolTip(title);
        toggle->setFont(CraftelFont::system(12, QFont::Medium));
        toggle->setStyleSheet(u"QPushButton { text-align: left; padding: 6px 10px; color: %1; }"_s.arg(
            QColor(CraftelColor::accent).name()));
        connect(toggle, &QPushButton::clicked, this, [&card, listID] { card.toggleShowAll(listID); });
        layout->addWidget(toggle);
    }
    updateCopied();
}

void PasteRowList::updateCopied()
{
    const std::optional<QString> &copied = m_card.session().copied();
    // With nothing copied every row is set to false. Rows whose state stays the same return early,
    // so only the changed ones get a new icon.
    for (PasteRowView *row : findChildren<PasteRowView *>())
        row->setCopied(copied && row->property(markerProperty).toString() == *copied);
}

} // namespace WorkspaceFeature
