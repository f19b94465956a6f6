#include "DesktopWorkspace/Shell/QelShellSidebar.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "HostPlatform/UserDefaults.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace DesktopWorkspace {

namespace {

constexpr int pageRole = Qt::UserRole;      // the tool's index, or -1 for Home
constexpr int groupRole = Qt::UserRole + 1; // the group's name
const QString homeGroup = QStringLiteral("home");
const QString favoritesGroup = QStringLiteral("favorites");
const QString recentGroup = QStringLiteral("recent");

QIcon iconFor(QelPage page)
{
    const QString key = page.isPaste() ? QStringLiteral("home") : QelToolInfo::forTool(page.toolKind()).iconKey;
    return DesignSystem::LibraryIcon(key, 16).icon();
}

} // namespace

QelShellSidebar::QelShellSidebar(QelvarWorkspace &workspace, QWidget *parent)
    : QListWidget(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("shell.sidebar"));
    setAccessibleName(QStringLiteral("Tools"));
    setFrameShape(QFrame::NoFrame);
    setIconSize({16, 16});
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(DesignSystem::CraftelFont::system(12.5));
    applyStyleSheet();
    m_rowWidth = rowWidthForNames();
    setFixedWidth(m_rowWidth + aroundRows());
    // The sheet's palette(text) and the titles' ink are taken when they are set, so a new
    // light or dark look sets them again.
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this, [this] {
        applyStyleSheet();
        rebuild();
    });

    // The arrow keys only move through the rows; a click or Return opens one, so walking to a
    // tool far down the list neither opens every tool on the way nor fills Recent with them.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (!m_syncing)
            rowChosen(item);
    });
    connect(&m_workspace, &QelModel::changed, this, &QelShellSidebar::workspaceChanged);
    connect(&m_workspace.defaults(), &HostPlatform::UserDefaults::changed, this, [this](const QString &key) {
        if (key == u"favoriteTools")
            rebuild();
    });
    rebuild();
}

std::optional<QelPage> QelShellSidebar::pageOf(const QListWidgetItem *item)
{
    if (!item || !item->data(pageRole).isValid())
        return std::nullopt;
    const int code = item->data(pageRole).toInt();
    if (code < 0 || code >= ToolKind::count)
        return QelPage::paste();
    return QelPage::tool(ToolKind::Value(code));
}

QString QelShellSidebar::groupOf(const QListWidgetItem *item)
{
    return item ? item->data(groupRole).toString() : QString();
}

QList<QListWidgetItem *> QelShellSidebar::rows(const QString &group) const
{
    QList<QListWidgetItem *> found;
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem *row = item(i);
        if (pageOf(row) && groupOf(row) == group)
            found.append(row);
    }
    return found;
}

int QelShellSidebar::rowWidthForNames() const
{
    int longest = 0;
    const QFontMetrics metrics(font());
    for (const QelToolInfo &row : QelToolInfo::ordered())
        longest = std::max(longest, metrics.horizontalAdvance(row.name));
    // What a row takes beside its text (the sheet's padding, the icon and the margins the
    // style keeps around each), measured on a row of any width.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.decorationSize = iconSize();
    option.rect = QRect(0, 0, 1000, 26);
    option.text = QStringLiteral("x");
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 1;
    return std::max(minimumWidth - aroundRows(), option.rect.width() - text.width() + 2 * textMargin + longest);
}

// The list's padding (8 each side, from the sheet), its frame and the vertical scroll bar.
int QelShellSidebar::aroundRows() const
{
    return 16 + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void QelShellSidebar::applyStyleSheet()
{
    setStyleSheet(QStringLiteral("QListWidget { background: transparent; padding: 6px 8px; }"
                                 "QListWidget::item { height: 26px; padding-left: 6px; border-radius: 6px; color: palette(text); }"
                                 "QListWidget::item:selected { background: rgba(10, 122, 255, 0.16); color: palette(text); }"
                                 "QListWidget::item:hover:!selected { background: rgba(128, 128, 128, 0.10); }"));
}

void QelShellSidebar::addTitle(const QString &title)
{
    auto *row = new QListWidgetItem(title.toUpper(), this);
    row->setFlags(Qt::NoItemFlags);
    row->setFont(DesignSystem::CraftelFont::sectionLabel());
    row->setForeground(QColor(DesignSystem::CraftelColor::captionText));
    row->setSizeHint({m_rowWidth, 30});
    row->setData(Qt::AccessibleTextRole, title);
}

void QelShellSidebar::addRow(const QString &group, QelPage page)
{
    const QString name = page.isPaste() ? QStringLiteral("Home") : QelToolInfo::forTool(page.toolKind()).name;
    auto *row = new QListWidgetItem(iconFor(page), name, this);
    row->setData(pageRole, page.isPaste() ? -1 : int(ToolKind::Value(page.toolKind())));
    row->setData(groupRole, group);
    row->setSizeHint({m_rowWidth, 26});
    row->setToolTip(name);
}

void QelShellSidebar::rebuild()
{
    // The row the cursor is on stays current when it still exists.
    const std::optional<QelPage> keptPage = pageOf(currentItem());
    const QString keptGroup = groupOf(currentItem());
    m_syncing = true;
    clear();
    m_shownFavorites = QelToolInfo::favorites(m_workspace.defaults());
    m_shownRecent = m_workspace.recentTools();
    addRow(homeGroup, QelPage::paste());
    if (!m_shownFavorites.isEmpty()) {
        addTitle(QStringLiteral("Favorites"));
        for (ToolKind kind : std::as_const(m_shownFavorites))
            addRow(favoritesGroup, QelPage::tool(kind));
    }
    if (!m_shownRecent.isEmpty()) {
        addTitle(QStringLiteral("Recent"));
        for (ToolKind kind : std::as_const(m_shownRecent)) {
            if (QelToolInfo::isListed(kind))
                addRow(recentGroup, QelPage::tool(kind));
        }
    }
    for (const QelToolInfo::Section &section : QelToolInfo::sections()) {
        addTitle(section.title);
        for (ToolKind kind : section.tools)
            addRow(section.title, QelPage::tool(kind));
    }
    if (keptPage && *keptPage == m_workspace.page()) {
        for (QListWidgetItem *row : rows(keptGroup)) {
            if (pageOf(row) == keptPage)
                setCurrentItem(row);
        }
    }
    m_syncing = false;
    selectPage();
}

void QelShellSidebar::selectPage()
{
    QelPage page = m_workspace.page();
    // The generators page also stands for the UUID generator, which has no row.
    if (page.isTool(ToolKind::uuid))
        page = QelPage::tool(ToolKind::generators);
    if (pageOf(currentItem()) == page)
        return;
    m_syncing = true;
    QListWidgetItem *target = nullptr;
    // The catalogue row first; the favourites and recent lists only repeat it.
    for (int i = count() - 1; i >= 0; --i) {
        QListWidgetItem *row = item(i);
        if (pageOf(row) == page && (!target || (groupOf(row) != favoritesGroup && groupOf(row) != recentGroup)))
            target = row;
        if (target && groupOf(target) != favoritesGroup && groupOf(target) != recentGroup)
            break;
    }
    setCurrentItem(target);
    if (target)
        scrollToItem(target);
    m_syncing = false;
}

void QelShellSidebar::rowChosen(QListWidgetItem *item)
{
    const std::optional<QelPage> page = pageOf(item);
    if (!page)
        return;
    m_choosing = true;
    if (page->isPaste())
        m_workspace.setPage(QelPage::paste());
    else if (m_workspace.page() != *page)
        m_workspace.selectTool(page->toolKind());
    m_choosing = false;
}

void QelShellSidebar::workspaceChanged()
{
    if (m_workspace.recentTools() != m_shownRecent && !m_choosing) {
        rebuild();
        return;
    }
    selectPage();
}

void QelShellSidebar::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && pageOf(currentItem())) {
        rowChosen(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void QelShellSidebar::focusOutEvent(QFocusEvent *event)
{
    QListWidget::focusOutEvent(event);
    // A row arrowed to but not opened gives the selection back to the page on show.
    if (m_workspace.recentTools() != m_shownRecent)
        rebuild();
    else
        selectPage();
}

} // namespace DesktopWorkspace
