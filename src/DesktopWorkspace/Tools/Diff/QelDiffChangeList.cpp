#include "DesktopWorkspace/Tools/Diff/QelDiffChangeList.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using Kind = QelStructuredDiff::Kind;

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

QString compact(const std::optional<QelJSON> &value)
{
    return value ? value->toJSONText() : QString();
}

} // namespace

QelDiffChangeList::QelDiffChangeList(std::function<void(qsizetype)> select, QWidget *parent)
    : QWidget(parent)
    , m_select(std::move(select))
    , m_title(new QLabel(this))
    , m_note(new QLabel(this))
    , m_error(new QLabel(this))
    , m_rows(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("diff.changes"));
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

    m_rows->setColumnCount(3);
    m_rows->setHeaderHidden(true);
    m_rows->setRootIsDecorated(false);
    m_rows->setUniformRowHeights(true);
    m_rows->setFrameShape(QFrame::NoFrame);
    m_rows->setTextElideMode(Qt::ElideRight);
    m_rows->header()->setStretchLastSection(true);
    m_rows->setColumnWidth(0, 90);
    m_rows->setColumnWidth(1, 160);
    m_rows->setStyleSheet(QStringLiteral("QTreeView::item { height: 32px; } QTreeView::item:selected { background: "
                                         "rgba(10,122,255,20); }"));
    connect(m_rows, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && !m_filling)
            m_select(m_rows->indexOfTopLevelItem(item));
    });
    connect(m_rows, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item)
            m_select(m_rows->indexOfTopLevelItem(item));
    });

    auto *layout = new QVBoxLayout(this);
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
        m_title->setText(QStringLiteral("%1 change%2").arg(count).arg(count == 1 ? "" : "s"));
    }
    m_error->setVisible(error.has_value());
    m_rows->setVisible(!error);
    m_filling = true;
    if (changes != m_shown) {
        m_shown = changes;
        m_rows->clear();
        const QFont badge = DesignSystem::CraftelFont::system(12.5, QFont::DemiBold);
        const QFont mono = DesignSystem::CraftelFont::monospaced(12.5);
        QList<QTreeWidgetItem *> items;
        for (const auto &change : changes) {
            auto *item = new QTreeWidgetItem({QStringLiteral("● ") + kindWord(change.kind), change.path, valueText(change)});
            item->setFont(0, badge);
            item->setForeground(0, kindColor(change.kind));
            item->setFont(1, mono);
            item->setForeground(1, CraftelColor::primaryText.resolve());
            item->setFont(2, mono);
            item->setForeground(2, CraftelColor::tertiaryText.resolve());
            items.append(item);
        }
        m_rows->addTopLevelItems(items);
    }
    if (selection && *selection < m_rows->topLevelItemCount()) {
        QTreeWidgetItem *item = m_rows->topLevelItem(int(*selection));
        m_rows->setCurrentItem(item);
        m_rows->scrollToItem(item);
    } else {
        m_rows->setCurrentItem(nullptr);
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
