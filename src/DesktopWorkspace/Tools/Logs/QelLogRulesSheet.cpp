/*
 * Lists the log's rules in priority order and lets the user switch, reorder, add, edit and remove
 * them. The sheet and its rows keep no rule changes of their own: an action copies the model's
 * rule list, alters the copy and hands it to setRules. The model's changed signal then runs
 * refresh, which first reloads the row copy and then restores heights, texts, buttons and the
 * highlighted row from it. The selection is kept as a rule id, so it survives reordering and list
 * resets. One editor at most is tracked at a time, and it reports back through callbacks.
 */
#include "DesktopWorkspace/Tools/Logs/QelLogRulesSheet.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelRule.h"
#include "ScreenKit/QelTextColor.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "DesktopWorkspace/Tools/Logs/QelLogRuleEditor.h"
#include "ScreenKit/QelColors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace DesktopWorkspace {

namespace {
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

// The format ties mimeTypes, mimeData and dropMimeData together. Its payload is row numbers, not
// rule ids, so it means something only against the row order the drag began with.
const QString rowsMime = QStringLiteral("application/x-quillbox-log-rule-rows");

// Where the parts of a rule row sit.
struct RowGeometry
{
    QRectF grip;
    QRect check;
    QRectF name;
    QRectF sample;
    QRectF count;

    // Lays the row out from both ends: grip, check box and name have fixed places on the left, the
    // count is right-aligned to its own text width, and the sample takes what remains. In a row
    // starting at 0 and 584 wide, the name begins at 56 and the sample at 216. A count 20 wide
    // begins at 555, which leaves the sample 555 - 10 - 216 = 329.
    RowGeometry(const QRect &row, const QString &count)
    {
        const qreal middle = row.center().y() + 0.5;
        qreal x = row.left() + 8;
        grip = QRectF(x, middle - 8, 12, 16);
        x += 12 + 10;
        // The style option that draws the box takes whole pixels, so this part alone is cut to
        // integers.
        check = QRect(int(x), int(middle - 8), 16, 16);
        x += 16 + 10;
        name = QRectF(x, row.top(), 150, row.height());
        x += 150 + 10;
        const qreal countWidth = QFontMetricsF(countFont()).horizontalAdvance(count);
        const qreal right = row.right() - 8;
        this->count = QRectF(right - countWidth, row.top(), countWidth, row.height());
        // A very wide count could push this below zero, so the width stops at 0 and the sample is
        // then simply not seen.
        sample = QRectF(x, row.top(), std::max<qreal>(0, this->count.left() - 10 - x), row.height());
    }

    // Measuring and painting must use this same font, or the count would no longer fit the width
    // reserved for it.
    static QFont countFont()
    {
        // Monospaced digits are already of equal width.
        return CraftelFont::monospaced(12);
    }
};

// Paints a rule row by hand and handles clicks on its check box. Nothing in the row is a child
// widget, so paint and editorEvent must both take their positions from RowGeometry for the box to
// react where it is drawn.
class RuleRowDelegate final : public QStyledItemDelegate
{
public:
    RuleRowDelegate(QelLogModel &model, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The height has to stay the pitch that listHeight multiplies by, otherwise the list would
        // cut off rows or leave a gap.
        return {560, QelLogRuleList::rowPitch};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cast holds only while the view sits directly on a QelLogRuleList; a proxy model in
        // between would break it, here and in editorEvent.
        const auto *rows = static_cast<const QelLogRuleList *>(index.model());
        const QelLogRule &rule = rows->rule(index.row());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_Selected) {
            QPainterPath band;
            band.addRoundedRect(QRectF(option.rect).adjusted(4, 2, -4, -2), 6, 6);
            painter->fillPath(band, QelChromeColors::current().accentSoft.resolve());
        }
        // Counts are not part of the rule, so they are read from the model at paint time. A new
        // count shows up once reload has asked for a repaint.
        const QString count = formatGroupedCount(m_model.matchCount(rule.id));
        const RowGeometry geometry(option.rect, count);
        QelLogRuleDragHandle::paint(*painter, geometry.grip);

        QStyleOptionButton check;
        check.rect = geometry.check;
        check.state = QStyle::State_Enabled | (rule.isEnabled ? QStyle::State_On : QStyle::State_Off);
        const QWidget *widget = option.widget;
        (widget ? widget->style() : QApplication::style())->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, widget);

        painter->setPen(CraftelColor::primaryText.resolve());
        painter->setFont(CraftelFont::system(13));
        painter->drawText(geometry.name, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(rule.name, Qt::ElideRight, int(geometry.name.width())));
        painter->setPen(CraftelColor::tertiaryText.resolve());
        painter->setFont(CraftelFont::monospaced(11.5));
        // Only the first line of a sample is shown, since the row has room for one line of text.
        painter->drawText(geometry.sample, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(rule.sample.section(u'\n', 0, 0), Qt::ElideRight,
                                                            int(geometry.sample.width())));
        painter->setPen(CraftelColor::primaryText.resolve());
        painter->setFont(RowGeometry::countFont());
        painter->drawText(geometry.count, Qt::AlignTrailing | Qt::AlignVCenter | Qt::TextSingleLine, count);
        painter->restore();
    }

    // Toggles a rule when the left button is released over its check box. Other events go to the
    // base class, and a release elsewhere returns false so that the view treats it as an ordinary
    // click.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto *rows = static_cast<const QelLogRuleList *>(model);
        const QelLogRule &rule = rows->rule(index.row());
        const RowGeometry geometry(option.rect, formatGroupedCount(m_model.matchCount(rule.id)));
        // The 16-pixel box is widened by 4 on each side, giving a 24 by 24 target that is easier
        // to hit.
        if (mouse->button() != Qt::LeftButton || !geometry.check.adjusted(-4, -4, 4, 4).contains(mouse->position().toPoint()))
            return false;
        // The change is made in a copy and matched by id. The reference `rule` points into the row
        // list, which setRules may cause to be replaced, so it must not be read after that call.
        QList<QelLogRule> rules = m_model.rules();
        for (QelLogRule &candidate : rules) {
            if (candidate.id == rule.id)
                candidate.isEnabled = !candidate.isEnabled;
        }
        m_model.setRules(rules);
        return true;
    }

private:
    // Held by reference, so the model has to outlive the delegate.
    QelLogModel &m_model;
};

// A borderless glyph button of the sheet's toolbar: "+" and "−".
class GlyphButton final : public QAbstractButton
{
public:
    GlyphButton(const QString &glyph, const QString &help)
    {
        setText(glyph);
        setToolTip(help);
        // The help text doubles as the accessible name, because the bare glyph would tell a screen
        // reader little.
        setAccessibleName(help);
        setFixedSize(26, 22);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), CraftelColor::surface.resolve());
        painter.setFont(CraftelFont::system(14, QFont::Medium));
        // Custom painting bypasses the style's greyed look, so the disabled state has to be shown
        // by this paler colour.
        painter.setPen((isEnabled() ? CraftelColor::primaryText : CraftelColor::borderStrong).resolve());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The list's or empty text's rounded, hairline-framed surface.
class Framed final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Half of the 0.5 pen falls outside the path. The inset of 0.25 puts the outer edge of the
        // stroke exactly on the widget's edge, so it is not clipped.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
        painter.fillPath(shape, CraftelColor::surface.resolve());
        painter.setPen(QPen(CraftelColor::hairline.resolve(), 0.5));
        painter.drawPath(shape);
    }
};

} // namespace

void QelLogRuleDragHandle::paint(QPainter &painter, const QRectF &area)
{
    // Two columns 5 apart with dots 2 wide span 7, and three rows span 12. Subtracting half of
    // each, 3.5 and 6, centres the pattern in the area.
    const qreal x0 = area.left() + area.width() / 2 - 3.5;
    const qreal y0 = area.top() + area.height() / 2 - 6;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(CraftelColor::faintText.resolve());
    for (qreal dx : {0.0, 5.0}) {
        for (qreal dy : {0.0, 5.0, 10.0})
            painter.drawEllipse(QRectF(x0 + dx, y0 + dy, 2, 2));
    }
    painter.restore();
}

// --- Rows ---

QelLogRuleList::QelLogRuleList(QelLogModel &model, QObject *parent)
    : QAbstractListModel(parent)
    , m_model(model)
    , m_rules(model.rules())
{
}

// The row must be in range. The reference points into the list's own copy and lasts only until
// reload replaces it.
const QelLogRule &QelLogRuleList::rule(int row) const
{
    return m_rules.at(row);
}

int QelLogRuleList::rowOf(const QUuid &id) const
{
    for (int row = 0; row < m_rules.size(); ++row) {
        if (m_rules[row].id == id)
            return row;
    }
    // Callers take -1 as "not in the list", for example when the selected rule has just been
    // removed.
    return -1;
}

int QelLogRuleList::listHeight(int rules)
{
    // One rule gives 44 and seven give 36 × 7 + 8 = 260, exactly the limit, so scrolling starts
    // with the eighth. The 8 stands for the frame's top and bottom margins of 4 each.
    return std::min(rowPitch * rules + 8, maxHeight);
}

// Splits the rules into those taken and the rest, then puts the taken ones back as one block. With
// A B C D, offset 0 and destination 2, the rest is B C D, only B stood before the destination, and
// the result is B A C D.
QList<QelLogRule> QelLogRuleList::moved(const QList<QelLogRule> &rules, QList<int> offsets, int destination)
{
    std::sort(offsets.begin(), offsets.end());
    // Duplicates and offsets outside the list are dropped, so a stale request moves only rows that
    // exist.
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    offsets.removeIf([&](int offset) { return offset < 0 || offset >= rules.size(); });
    QList<QelLogRule> taken;
    QList<QelLogRule> rest;
    int insertAt = 0;
    for (int i = 0; i < rules.size(); ++i) {
        if (offsets.contains(i)) {
            taken.append(rules[i]);
        } else {
            // The destination counts rows before the move. Counting just the rows that stay behind
            // turns it into a position in `rest`, whatever number of taken rows stood above it.
            if (i < destination)
                ++insertAt;
            rest.append(rules[i]);
        }
    }
    for (int i = 0; i < taken.size(); ++i)
        rest.insert(insertAt + i, taken[i]);
    return rest;
}

int QelLogRuleList::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, and only the invalid root index reports any rows.
    return parent.isValid() ? 0 : int(m_rules.size());
}

QVariant QelLogRuleList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rules.size())
        return {};
    const QelLogRule &rule = m_rules[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return rule.name;
    case Qt::UserRole:
        // Gives the rule's identity, which stays the same when its row number changes.
        return rule.id;
    default:
        return {};
    }
}

Qt::ItemFlags QelLogRuleList::flags(const QModelIndex &index) const
{
    // Only the root accepts drops, so a dragged rule lands between rows and not on top of one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList QelLogRuleList::mimeTypes() const
{
    return {rowsMime};
}

QMimeData *QelLogRuleList::mimeData(const QModelIndexList &indexes) const
{
    // Rows 0 and 2 would travel as "0,2"; under the sheet's single selection it is one number.
    QStringList rows;
    for (const QModelIndex &index : indexes)
        rows.append(QString::number(index.row()));
    auto *data = new QMimeData;
    data->setData(rowsMime, rows.join(u',').toUtf8());
    return data;
}

bool QelLogRuleList::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    if (action != Qt::MoveAction || !data->hasFormat(rowsMime))
        return false;
    QList<int> offsets;
    for (const QByteArray &piece : data->data(rowsMime).split(','))
        offsets.append(piece.toInt());
    // A row of -1 means the drop was not between two rows. It then goes before the row it was
    // dropped on, or to the end when there is none.
    const int destination = row >= 0 ? row : parent.isValid() ? parent.row() : int(m_rules.size());
    // The new order is worked out now, while the dragged numbers still fit these rows, and the
    // queued call carries it by value.
    const QList<QelLogRule> order = moved(m_rules, offsets, destination);
    // Applied once the view has finished its drop: the list is rebuilt from the model.
    QMetaObject::invokeMethod(
        this, [this, order] { m_model.setRules(order); }, Qt::QueuedConnection);
    // Returning false tells the view that this model inserted nothing itself; the reordering
    // arrives later through setRules.
    return false;
}

void QelLogRuleList::reload()
{
    // With equal rules only the counts can differ, so a repaint is enough and the view keeps its
    // selection and scroll position. Otherwise a reset follows, which clears the view's selection
    // until refresh sets it again.
    if (m_rules == m_model.rules()) {
        if (!m_rules.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rules.size()) - 1)); // counts
        return;
    }
    beginResetModel();
    m_rules = m_model.rules();
    endResetModel();
}

// --- Sheet ---

QelLogRulesSheet::QelLogRulesSheet(QelLogModel &model, std::function<void()> done, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("logs.rules.sheet"));
    setWindowTitle(QStringLiteral("Rules"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(620);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->addWidget(qelTextLabel(QStringLiteral("Rules"), CraftelFont::system(13, QFont::DemiBold), CraftelColor::primaryText));
    header->addStretch(1);
    header->addWidget(qelTextLabel(QStringLiteral("First match wins"), CraftelFont::system(11.5), CraftelColor::captionText));
    column->addLayout(header);

    m_listFrame = new Framed;
    auto *frameLayout = new QVBoxLayout(m_listFrame);
    frameLayout->setContentsMargins(0, 4, 0, 4);
    frameLayout->setSpacing(0);
    m_rows = new QelLogRuleList(model, this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("logs.rules.list"));
    // The model must be set before the selection model is connected below, because setModel gives
    // the view a new selection model.
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new RuleRowDelegate(model, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    m_list->setDropIndicatorShown(true);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frameLayout->addWidget(m_list);
    m_empty = qelTextLabel(emptyText(), CraftelFont::system(12), CraftelColor::tertiaryText);
    m_empty->setObjectName(QStringLiteral("logs.rules.empty"));
    m_empty->setWordWrap(true);
    m_empty->setMinimumHeight(72);
    m_empty->setContentsMargins(12, 0, 12, 0);
    m_empty->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    frameLayout->addWidget(m_empty);
    column->addWidget(m_listFrame);
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            editRule(m_rows->rule(index.row()));
    });
    // Carries the user's choice of row into m_selection. The flag keeps out changes that refresh
    // makes itself.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        if (!m_syncingSelection && index.isValid())
            setSelection(m_rows->rule(index.row()).id);
    });

    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(0);
    m_add = new GlyphButton(QStringLiteral("+"), QStringLiteral("Add a rule"));
    m_add->setObjectName(QStringLiteral("logs.rules.add"));
    connect(m_add, &QAbstractButton::clicked, this, &QelLogRulesSheet::addRule);
    toolbar->addWidget(m_add);
    auto *separator = new QelRule(CraftelColor::hairline);
    separator->setFixedSize(1, 22);
    toolbar->addWidget(separator);
    m_remove = new GlyphButton(QStringLiteral("\u2212"), QStringLiteral("Remove the selected rule"));
    m_remove->setObjectName(QStringLiteral("logs.rules.remove"));
    connect(m_remove, &QAbstractButton::clicked, this, &QelLogRulesSheet::removeSelectedRule);
    toolbar->addWidget(m_remove);
    toolbar->addStretch(1);
    m_edit = new QelPushButton(QStringLiteral("Edit Rule\u2026"), false, false, [this] { editSelectedRule(); });
    m_edit->setObjectName(QStringLiteral("logs.rules.edit"));
    toolbar->addWidget(m_edit);
    column->addLayout(toolbar);

    m_coverage = qelTextLabel(QString(), CraftelFont::system(11.5), CraftelColor::captionText);
    m_coverage->setObjectName(QStringLiteral("logs.rules.coverage"));
    column->addWidget(m_coverage);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    // The callback runs before accept, so the sheet is still open while its owner reacts.
    m_doneButton = new QelPushButton(QStringLiteral("Done"), true, false, [this] {
        if (m_done)
            m_done();
        accept();
    });
    m_doneButton->setObjectName(QStringLiteral("logs.rules.done"));
    bottom->addWidget(m_doneButton);
    column->addLayout(bottom);

    connect(&m_model, &QelModel::changed, this, &QelLogRulesSheet::refresh);
    // The signal reports only later changes, so the first fill has to be done by hand.
    refresh();
}

QString QelLogRulesSheet::emptyText()
{
    return QStringLiteral("No rules yet. Lines are read as JSON, logfmt, Python, Go or plain text. Add a rule to read "
                          "your own format with a regex per field.");
}

QString QelLogRulesSheet::coverageText(int unruled)
{
    if (unruled == 0)
        return QStringLiteral("Every line matches a rule");
    return formatGroupedCount(unruled) + QStringLiteral(" line") + (unruled == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral(" match no rule");
}

QelLogRule QelLogRulesSheet::newRule(const QelLogModel &model)
{
    const QList<QelLogLine> &lines = model.projection().lines;
    const QelLogLine *sample = nullptr;
    if (const std::optional<int> selected = model.selected()) {
        // The selected entry may be absent from the current projection; the search then fails and
        // the next step picks a sample instead.
        const auto found = std::find_if(lines.begin(), lines.end(), [&](const QelLogLine &line) { return line.id == *selected; });
        if (found != lines.end())
            sample = &*found;
    }
    if (!sample) {
        // An entry without an origin is one that no rule recognised, which makes it the likeliest
        // line to need a new rule.
        const auto found = std::find_if(lines.begin(), lines.end(), [](const QelLogLine &line) { return !line.origin; });
        if (found != lines.end())
            sample = &*found;
    }
    QelLogRule rule;
    rule.name = QStringLiteral("Rule ") + QString::number(model.rules().size() + 1);
    // With no entry to borrow from, the sample stays empty. A multi-line entry gives only its
    // first line.
    rule.sample = sample ? sample->raw.section(u'\n', 0, 0) : QString();
    return rule;
}

void QelLogRulesSheet::setSelection(std::optional<QUuid> id)
{
    // Stops the loop in which refresh moves the list's current row and the list reports that back
    // as a new selection.
    if (m_selection == id)
        return;
    m_selection = id;
    refresh();
}

void QelLogRulesSheet::refresh()
{
    // Comes first because rowOf below searches the row copy, which must already match the model.
    m_rows->reload();
    const int count = int(m_model.rules().size());
    m_list->setVisible(count > 0);
    m_empty->setVisible(count == 0);
    // The list gets the frame's height less the 8 of margins around it, so up to seven rows fit
    // without scrolling.
    m_list->setFixedHeight(QelLogRuleList::listHeight(count) - 8);
    m_listFrame->setFixedHeight(count > 0 ? QelLogRuleList::listHeight(count) : m_empty->minimumHeight());
    const QelLogModel::Projection &projection = m_model.projection();
    // Coverage says something only when there are both rules and lines to hold against each other.
    m_coverage->setVisible(count > 0 && !projection.lines.isEmpty());
    m_coverage->setText(coverageText(projection.unruledCount));
    const bool selected = m_selection.has_value();
    m_remove->setEnabled(selected);
    m_edit->setEnabled(selected);
    // The list shows the selection held here, by rule identity.
    m_syncingSelection = true;
    // A selected id may have no row, as between the two steps of removeSelectedRule; the list then
    // shows no selection.
    const int row = m_selection ? m_rows->rowOf(*m_selection) : -1;
    if (row >= 0)
        m_list->setCurrentIndex(m_rows->index(row));
    else
        m_list->clearSelection();
    m_syncingSelection = false;
    // The width is fixed; the height follows the content.
    adjustSize();
}

void QelLogRulesSheet::addRule()
{
    // The proposed rule lives only in the editor. It enters the model through saveEditedRule, so
    // cancelling leaves the list unchanged.
    openEditor(newRule(m_model));
}

void QelLogRulesSheet::editSelectedRule()
{
    if (!m_selection)
        return;
    // Looks the rule up again by id so that the editor starts from the model's current version. If
    // the id is gone, nothing opens.
    for (const QelLogRule &rule : m_model.rules()) {
        if (rule.id == *m_selection) {
            openEditor(rule);
            return;
        }
    }
}

void QelLogRulesSheet::editRule(const QelLogRule &rule)
{
    openEditor(rule);
}

void QelLogRulesSheet::removeSelectedRule()
{
    if (m_selection) {
        QList<QelLogRule> rules = m_model.rules();
        rules.removeIf([&](const QelLogRule &rule) { return rule.id == *m_selection; });
        m_model.setRules(rules);
    }
    // Cleared after the removal, since the filter above still needs the id. This also disables
    // Remove and Edit.
    setSelection(std::nullopt);
}

void QelLogRulesSheet::moveRules(const QList<int> &offsets, int destination)
{
    m_model.setRules(QelLogRuleList::moved(m_model.rules(), offsets, destination));
}

// Serves both editing and adding: a known id is replaced in place and keeps its priority, an
// unknown one goes to the end, where it has the lowest.
void QelLogRulesSheet::saveEditedRule(const QelLogRule &rule)
{
    QList<QelLogRule> rules = m_model.rules();
    const auto found = std::find_if(rules.begin(), rules.end(), [&](const QelLogRule &r) { return r.id == rule.id; });
    if (found != rules.end())
        *found = rule;
    else
        rules.append(rule);
    m_model.setRules(rules);
    setSelection(rule.id);
    // Closing comes last, because `rule` may refer to an object owned by the editor that called
    // back.
    closeEditor();
}

void QelLogRulesSheet::openEditor(const QelLogRule &rule)
{
    // Another rule gets a fresh editor.
    if (m_editor && m_editing && m_editing->id == rule.id)
        return;
    closeEditor();
    m_editing = rule;
    // The editor works on the log text as it is at this moment. Both callbacks capture the sheet,
    // which is also the editor's parent, so the editor does not outlive it.
    m_editor = new QelLogRuleEditor(
        rule, m_model.text(), [this](const QelLogRule &saved) { saveEditedRule(saved); }, [this] { closeEditor(); },
        this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    // open returns at once rather than waiting, so the outcome arrives only through the save and
    // cancel callbacks.
    m_editor->open();
}

void QelLogRulesSheet::closeEditor()
{
    m_editing.reset();
    if (QelLogRuleEditor *editor = m_editor) {
        // Cleared before close, because closing can run the cancel callback and come back here.
        // The second call then finds no editor and ends.
        m_editor = nullptr;
        if (editor->isVisible())
            editor->close();
        else
            editor->deleteLater();
    }
}

void QelLogRulesSheet::keyPressEvent(QKeyEvent *event)
{
    // Return counts as Done only while no editor is open, so a key press meant for the editor
    // cannot close the sheet beneath it. Other keys, Escape among them, keep QDialog's handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_editor) {
        m_doneButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace DesktopWorkspace
