#include "WorkspaceFeature/Paste/PasteRowList.h"
#include "WorkspaceFeature/Paste/InlineJWTDetail.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PasteCardPresentation.h"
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

    const QFont keyFont = CraftelFont::system(12.5, QFont::Medium);
    const QFontMetrics keyMetrics(keyFont);
    int keyWidth = 60;
    for (qsizetype i = 0; i < limit.shown; ++i)
        keyWidth = std::max(keyWidth, keyMetrics.horizontalAdvance(rows.at(i).key) + 12);
    keyWidth = std::min(keyWidth, 220);

    for (qsizetype i = 0; i < limit.shown; ++i) {
        const PasteRow &row = rows.at(i);
        const QString anchor = PasteCardPresentation::rowAnchor(listID, i);
        auto *rowWidget = new QWidget(this);
        rowWidget->setObjectName(anchor);
        if (i > 0) {
            rowWidget->setStyleSheet(u"#%1 { border-top: 1px solid %2; }"_s.arg(
                QString(anchor).replace(u'#', u"\\#"_s).replace(u' ', u"\\ "_s),
                QColor(CraftelColor::hairline).name(QColor::HexArgb)));
            rowWidget->setAttribute(Qt::WA_StyledBackground);
        }
        auto *rowLayout = new QVBoxLayout(rowWidget);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        auto *line = new QHBoxLayout;
        line->setContentsMargins(4, 5, 2, 5);
        line->setSpacing(8);
        auto *key = new QLabel(row.key, rowWidget);
        key->setFont(row.keyBold ? CraftelFont::system(12.5, QFont::DemiBold) : keyFont);
        key->setForegroundRole(QPalette::PlaceholderText);
        key->setFixedWidth(keyWidth);
        key->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        line->addWidget(key);
        auto *value = new QLabel(row.value, rowWidget);
        value->setObjectName(u"paste.rowValue"_s);
        value->setFont(CraftelFont::code());
        value->setWordWrap(session.wraps());
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        if (!row.sub.isEmpty())
            value->setToolTip(row.sub);
        line->addWidget(value, 1);
        if (row.action) {
            auto *open = new QToolButton(rowWidget);
            open->setObjectName(u"paste.rowOpen"_s);
            open->setAutoRaise(true);
            open->setCheckable(true);
            open->setChecked(card.decodedRows().contains(anchor));
            open->setIcon(LibraryIcon(u"arrow.right"_s, 12).icon());
            open->setAccessibleName(u"Open "_s + row.key);
            open->setToolTip(u"Open "_s + row.key);
            connect(open, &QToolButton::clicked, this,
                    [&card, action = *row.action, anchor] { card.openRowAction(action, anchor); });
            line->addWidget(open, 0, Qt::AlignTop);
        }
        auto *copy = new QToolButton(rowWidget);
        copy->setObjectName(u"paste.rowCopy"_s);
        copy->setAutoRaise(true);
        copy->setToolTip(u"Copy "_s + row.key);
        copy->setAccessibleName(u"Copy "_s + row.key);
        copy->setProperty(markerProperty, PasteCardPresentation::rowCopyMarker(listID, row));
        connect(copy, &QToolButton::clicked, this, [&card, row, listID] { card.copyRow(row, listID); });
        line->addWidget(copy, 0, Qt::AlignTop);
        rowLayout->addLayout(line);
        if (row.action && card.decodedRows().contains(anchor))
            rowLayout->addWidget(new InlineJWTDetail(*row.action, session.wraps(), rowWidget));
        layout->addWidget(rowWidget);
    }

    if (limit.limited) {
        const bool all = limit.showingAll;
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
    const QList<QToolButton *> buttons = findChildren<QToolButton *>(u"paste.rowCopy"_s);
    for (QToolButton *button : buttons) {
        const bool lit = copied && button->property(markerProperty).toString() == *copied;
        button->setIcon(LibraryIcon(lit ? u"copied"_s : u"copy"_s, 12).icon());
        button->setAccessibleDescription(lit ? u"Copied"_s : QString());
    }
}

} // namespace WorkspaceFeature
