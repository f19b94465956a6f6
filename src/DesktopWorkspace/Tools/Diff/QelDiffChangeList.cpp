/*
 * Shows the changes of a data comparison as a three-column list under a header, or an error text
 * in the list's place. The owner pushes state in through show(), which sets the labels, hands the
 * changes to the Rows model and restores the selection. The view then pulls each cell from Rows
 * while it paints, so colours and value texts are worked out per visible row. Control goes back
 * through the m_select callback with a row number, and m_filling keeps show() from triggering that
 * callback itself.
 */
#include "DesktopWorkspace/Tools/Diff/QelDiffChangeList.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesktopWorkspace/Tools/Diff/QelStructuredDiffMarks.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using Kind = QelStructuredDiff::Kind;

// Works on a copy of the widget's palette, so its other roles stay as they are. Labels paint with
// WindowText, item views and editors with Text, hence both.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QString kindWord(Kind kind)
{
    switch (kind) {
    case Kind::added:
        return QStringLiteral("Added");
    case Kind::removed:
        return QStringLiteral("Removed");
    case Kind::changed:
        return QStringLiteral("Changed");
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler can warn when a kind is added.
    return {};
}

QColor kindColor(Kind kind)
{
    switch (kind) {
    case Kind::added:
        return CraftelColor::successText.resolve();
    case Kind::removed:
        return CraftelColor::dangerText.resolve();
    case Kind::changed:
        return CraftelColor::warningText.resolve();
    }
    return {};
}

// A value as a row shows it: compact JSON, of a long value only its beginning.
QString compact(const std::optional<QelJSON> &value)
{
    // An absent value gives an empty text, not the word null, which stands for a JSON null that is
    // really there.
    return value ? QelStructuredDiffMarks::shownValueText(value) : QString();
}

// A path keeps its start and its end in view: the field it names is at the end.
class MiddleElided final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The view passes its own elide mode in with the option. Replacing it after the base call
    // affects only the column this delegate is set on.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};

} // namespace

// The rows of the list, made as they are painted: a list of many thousand changes costs what
// its visible rows cost.
class QelDiffChangeList::Rows final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    const QList<QelStructuredDiff::Change> &changes() const { return m_changes; }
    void setChanges(const QList<QelStructuredDiff::Change> &changes)
    {
        // The reset makes the view drop its current row and selection, so the caller has to set
        // them again afterwards.
        beginResetModel();
        m_changes = changes;
        endResetModel();
    }

    // The table is flat: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_changes.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_changes.size())
            return {};
        const QelStructuredDiff::Change &change = m_changes.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            // The dot and the word share one cell and so one colour. A change from 1 to 2 reads "●
            // Changed", its path, then "1 → 2".
            return index.column() == 0   ? QStringLiteral("● ") + kindWord(change.kind)
                   : index.column() == 1 ? change.path
                                         : QelDiffChangeList::valueText(change);
        case Qt::FontRole:
            return index.column() == 0 ? DesignSystem::CraftelFont::system(12.5, QFont::DemiBold)
                                       : DesignSystem::CraftelFont::monospaced(12.5);
        case Qt::ForegroundRole:
            return index.column() == 0   ? kindColor(change.kind)
                   : index.column() == 1 ? CraftelColor::primaryText.resolve()
                                         : CraftelColor::tertiaryText.resolve();
        default:
            return {};
        }
    }

private:
    QList<QelStructuredDiff::Change> m_changes;
};

QelDiffChangeList::QelDiffChangeList(std::function<void(qsizetype)> select, QWidget *parent)
    : QWidget(parent)
    , m_select(std::move(select))
    , m_title(new QLabel(this))
    , m_note(new QLabel(this))
    , m_error(new QLabel(this))
    , m_model(new Rows(this))
    , m_rows(new QTreeView(this))
{
    setObjectName(QStringLiteral("diff.changes"));
    // Of the 178, 1 goes to the top margin and 34 to the header. The remaining 143 hold four rows
    // of 32 and part of a fifth, which hints that the list scrolls.
    setFixedHeight(178);
    auto *header = new QWidget(this);
    header->setFixedHeight(34);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 0, 16, 0);
    m_title->setFont(DesignSystem::CraftelFont::system(13, QFont::DemiBold));
    setTextColor(m_title, CraftelColor::primaryText.resolve());
    m_note->setFont(DesignSystem::CraftelFont::system(12));
    setTextColor(m_note, CraftelColor::captionText.resolve());
    headerLayout->addWidget(m_title);
    headerLayout->addSpacing(8);
    headerLayout->addStretch(1);
    headerLayout->addWidget(m_note);

    m_error->setFont(DesignSystem::CraftelFont::system(12.5));
    setTextColor(m_error, CraftelColor::dangerText.resolve());
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_error->setContentsMargins(16, 4, 16, 0);

    m_rows->setModel(m_model);
    // A view does not take ownership of a delegate, so the view is given as its parent to have it
    // deleted along.
    m_rows->setItemDelegateForColumn(1, new MiddleElided(m_rows));
    m_rows->setHeaderHidden(true);
    m_rows->setRootIsDecorated(false);
    // Lets the view measure one row and use that height for the rest. Without it, a list of
    // thousands of changes would have every row measured.
    m_rows->setUniformRowHeights(true);
    m_rows->setFrameShape(QFrame::NoFrame);
    m_rows->setTextElideMode(Qt::ElideRight);
    m_rows->header()->setStretchLastSection(true);
    m_rows->setColumnWidth(0, 90);
    m_rows->setColumnWidth(1, 160);
    m_rows->setStyleSheet(QStringLiteral("QTreeView::item { height: 32px; } QTreeView::item:selected { background: "
                                         "rgba(10,122,255,20); }"));
    // Covers the keyboard as well as the mouse. An invalid index arrives when the current row is
    // cleared and is no selection to report.
    connect(m_rows->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid() && !m_filling)
            m_select(current.row());
    });
    // A click on the row that is already current does not emit currentChanged, so this connection
    // reports it again.
    connect(m_rows, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_select(index.row());
    });

    auto *layout = new QVBoxLayout(this);
    // The top margin of 1 keeps the children off the hairline that paintEvent draws there.
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_error, 1);
    layout->addWidget(m_rows, 1);
}

QString QelDiffChangeList::valueText(const QelStructuredDiff::Change &change)
{
    switch (change.kind) {
    case Kind::added:
        return compact(change.newValue);
    case Kind::removed:
        return compact(change.oldValue);
    case Kind::changed:
        return compact(change.oldValue) + QStringLiteral(" → ") + compact(change.newValue);
    }
    return {};
}

void QelDiffChangeList::show(const QList<QelStructuredDiff::Change> &changes, const std::optional<QString> &error,
                             bool ignoreKeyOrder, std::optional<qsizetype> selection)
{
    m_note->setText(ignoreKeyOrder ? QStringLiteral("Key order ignored") : QStringLiteral("Key order compared"));
    if (error) {
        m_title->setText(QStringLiteral("Can’t compare"));
        m_error->setText(*error);
    } else {
        const qsizetype count = changes.size();
        // 1 gives "1 change", while 0 and 2 give "0 changes" and "2 changes".
        m_title->setText(QStringLiteral("%1 change%2").arg(count).arg(count == 1 ? "" : "s"));
    }
    // Exactly one of the two is visible, and it takes all the height below the header.
    m_error->setVisible(error.has_value());
    m_rows->setVisible(!error);
    // Setting the current index emits currentChanged at once. The flag must cover every step down
    // to its reset, or the selection just received would be sent back through m_select.
    m_filling = true;
    // Equal changes skip the reset, which would lose the scroll position on each refresh.
    if (changes != m_model->changes())
        m_model->setChanges(changes);
    // An index past the end, left from a longer list, counts as no selection.
    if (selection && *selection < m_model->rowCount()) {
        const QModelIndex row = m_model->index(int(*selection), 0);
        m_rows->setCurrentIndex(row);
        m_rows->scrollTo(row);
    } else {
        m_rows->setCurrentIndex({});
        m_rows->clearSelection();
    }
    m_filling = false;
}

void QelDiffChangeList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), CraftelColor::surface.resolve());
    painter.fillRect(QRectF(0, 0, width(), 0.5), CraftelColor::hairline.resolve());
}

} // namespace DesktopWorkspace
