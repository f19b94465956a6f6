/*
 * Builds the form for one filter and edits a private copy of it. Each menu choice and each text
 * edit writes straight into that copy, so Apply and Return hand over what is already there and
 * read no widget. Cancel goes through the same callback, where the empty optional tells it from a
 * result.
 */
#include "DesktopWorkspace/Tools/CSV/QelCSVFilterEditor.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelLabeledMenu.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelQueryField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace DesktopWorkspace {

QelCSVFilterEditor::QelCSVFilterEditor(QelCSVFilter filter, const QStringList &columns, Done done, QWidget *parent)
    : QWidget(parent)
    , m_filter(std::move(filter))
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("csv.filterEditor"));
    setFixedWidth(260);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    auto *title = new QLabel(QStringLiteral("Filter rows"));
    title->setFont(DesignSystem::CraftelFont::system(12, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(DesignSystem::CraftelColor::mutedText).name()));
    layout->addWidget(title);

    auto *menus = new QHBoxLayout;
    menus->setSpacing(6);
    // The menu's index is stored as the filter's column, so `columns` has to start at column 0 and
    // leave none out.
    m_column = new QelLabeledMenu(QString(), columns, m_filter.column, [this](int index) {
        m_filter.column = index;
        m_column->setSelected(index);
    });
    m_column->setObjectName(QStringLiteral("csv.filterColumn"));
    QStringList symbols;
    for (const QelCSVFilter::Op op : QelCSVFilter::allOps())
        symbols.append(QelCSVFilter::symbol(op));
    // The symbols were appended in the order of `allOps`, so menu index and list index agree:
    // index 2 is `contains` in both.
    m_operator = new QelLabeledMenu(QString(), symbols, int(QelCSVFilter::allOps().indexOf(m_filter.op)), [this](int index) {
        // An index outside the list keeps the current operator.
        m_filter.op = QelCSVFilter::allOps().value(index, m_filter.op);
        m_operator->setSelected(index);
    });
    m_operator->setObjectName(QStringLiteral("csv.filterOperator"));
    menus->addWidget(m_column);
    menus->addWidget(m_operator);
    menus->addStretch(1);
    layout->addLayout(menus);

    m_value = new QelQueryField(QStringLiteral("Value"), QString(), 28);
    m_value->setObjectName(QStringLiteral("csv.filterValue"));
    m_value->setFixedFieldWidth(220);
    // Filled before the connections below are made, so setting the starting text cannot reach
    // their handlers.
    m_value->setText(m_filter.value);
    connect(m_value, &QelQueryField::textEdited, this, [this](const QString &text) { m_filter.value = text; });
    // The callback gets a copy, so the form keeps its own filter and can be submitted again if it
    // stays open.
    connect(m_value, &QelQueryField::submitted, this, [this] { m_done(m_filter); });
    layout->addWidget(m_value);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QelPushButton(QStringLiteral("Cancel"), false, false, [this] { m_done(std::nullopt); });
    m_apply = new QelPushButton(QStringLiteral("Apply"), true, false, [this] { m_done(m_filter); });
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    layout->addLayout(buttons);
}

} // namespace DesktopWorkspace
