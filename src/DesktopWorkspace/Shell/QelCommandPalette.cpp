/*
 * Shows a search field over a list of tools, commands and data conversions, and hands the chosen
 * entry to a callback. Presenting stores the candidates and every edit of the field filters them
 * again, rebuilding the ranked entries and the list rows together so that a row's stored index
 * finds its entry. Keyboard focus stays in the field; an event filter there turns navigation keys
 * into list movement. Closing is left to the dismiss callback, as the palette does not hide
 * itself.
 */
#include "DesktopWorkspace/Shell/QelCommandPalette.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesktopWorkspace/Shell/QelPaletteSearch.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

constexpr int panelWidth = 560;
constexpr int panelTop = 72;
// Holds the row's index into m_entries.
constexpr int entryRole = Qt::UserRole;

} // namespace

// The field, list and label take m_panel as their parent, so m_panel must be declared before them
// in the class: members are initialised in declaration order, not in the order written here.
QelCommandPalette::QelCommandPalette(Run run, std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent)
    , m_run(std::move(run))
    , m_dismiss(std::move(dismiss))
    , m_panel(new QWidget(this))
    , m_field(new QLineEdit(m_panel))
    , m_list(new QListWidget(m_panel))
    , m_nothingFound(new QLabel(m_panel))
{
    setObjectName(QStringLiteral("palette"));
    m_panel->setObjectName(QStringLiteral("palette.panel"));
    m_panel->setAutoFillBackground(true);
    m_field->setObjectName(QStringLiteral("palette.search"));
    m_field->setPlaceholderText(QStringLiteral("Search tools and conversions"));
    m_field->setFont(DesignSystem::CraftelFont::system(15));
    m_field->setFrame(false);
    m_field->setMinimumHeight(40);
    // Lets arrow, page and Escape keys act on the list and palette while typing continues in the
    // field.
    m_field->installEventFilter(this);
    m_list->setObjectName(QStringLiteral("palette.list"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setIconSize({16, 16});
    m_list->setFont(DesignSystem::CraftelFont::system(13));
    // A click on a row must not take the focus from the field, where the key handling is
    // installed.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_nothingFound->setObjectName(QStringLiteral("palette.nothingFound"));
    m_nothingFound->setFont(DesignSystem::CraftelFont::system(13));
    m_nothingFound->setWordWrap(true);
    m_nothingFound->setContentsMargins(6, 4, 6, 4);
    m_nothingFound->hide();
    applyLook();
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
            &QelCommandPalette::applyLook);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(6);
    layout->addWidget(m_field);
    layout->addWidget(m_nothingFound);
    layout->addWidget(m_list, 1);

    connect(m_field, &QLineEdit::textChanged, this, &QelCommandPalette::refilter);
    connect(m_field, &QLineEdit::returnPressed, this, &QelCommandPalette::runSelected);
    connect(m_list, &QListWidget::itemActivated, this, &QelCommandPalette::runSelected);
    connect(m_list, &QListWidget::itemClicked, this, &QelCommandPalette::runSelected);
}

QList<QelPaletteEntry> QelCommandPalette::conversions()
{
    QList<QelPaletteEntry> entries;
    for (QelDataFormat from : QelDataFormat::allCases) {
        // Output-only formats cannot be a source but still appear as targets. Five formats with
        // one output-only would give 4 sources times 4 targets, 16 entries.
        if (from.isOutputOnly())
            continue;
        for (QelDataFormat to : QelDataFormat::allCases) {
            if (to != from)
                entries.append({from.title() + QStringLiteral(" → ") + to.title(), std::nullopt, std::pair{from, to}});
        }
    }
    return entries;
}

QList<QelPaletteEntry> QelCommandPalette::filtered(const QList<std::pair<ToolKind, QString>> &tools, const QString &query,
                                                   const QList<QelPaletteEntry> &commands)
{
    // Built on the first call and shared by later ones, since the conversions depend on nothing
    // passed in.
    static const QList<QelPaletteEntry> actions = conversions();
    static const QStringList conversionWords{QStringLiteral("convert"), QStringLiteral("conversion")};
    const QelPaletteSearch search(query);
    struct Found
    {
        QelPaletteEntry entry;
        QelPaletteMatch match;
    };
    QList<Found> found;
    // An entry without a match is left out; the others keep their match for the ranking below.
    const auto consider = [&](const QelPaletteEntry &entry, const QStringList &keywords) {
        if (const std::optional<QelPaletteMatch> match = search.match(entry.title, keywords))
            found.append({entry, *match});
    };
    for (const auto &[kind, name] : tools)
        consider({name, kind, std::nullopt}, QelToolInfo::forTool(kind).keywords);
    // Commands are found by title alone, whereas tools bring their own keywords and conversions
    // share a common pair.
    for (const QelPaletteEntry &command : commands)
        consider(command, {});
    for (const QelPaletteEntry &action : actions)
        consider(action, conversionWords);
    // Equal matches keep the palette's own order: tools, commands, then conversions.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found &a, const Found &b) { return a.match.ranksAbove(b.match); });
    QList<QelPaletteEntry> entries;
    entries.reserve(found.size());
    for (Found &one : found)
        entries.append(std::move(one.entry));
    return entries;
}

void QelCommandPalette::present(const QList<std::pair<ToolKind, QString>> &tools, QList<QelPaletteEntry> commands)
{
    m_tools = tools;
    m_commands = std::move(commands);
    // Clearing an empty field emits no textChanged, so that case filters directly; otherwise the
    // signal does it. Tools and commands must be stored before either path, because refilter()
    // reads them.
    if (m_field->text().isEmpty())
        refilter();
    else
        m_field->clear(); // refilters
    m_field->setFocus(Qt::PopupFocusReason);
}

void QelCommandPalette::refilter()
{
    // Entries and rows are replaced in the same pass, which keeps the stored indexes valid.
    m_entries = filtered(m_tools, m_field->text(), m_commands);
    m_list->clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QelPaletteEntry &entry = m_entries[i];
        // A tool's icon comes first, then the entry's own key; an entry with neither gets the
        // shared conversion icon.
        const QString key = entry.tool                 ? QelToolInfo::forTool(*entry.tool).iconKey
                            : !entry.iconKey.isEmpty() ? entry.iconKey
                                                       : QStringLiteral("convert");
        auto *row = new QListWidgetItem(DesignSystem::LibraryIcon(key, 16).icon(), entry.title, m_list);
        row->setData(entryRole, int(i));
    }
    // Selecting the best match lets Return run it without any arrow key.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    const QString typed = m_field->text().trimmed();
    // A field holding only spaces counts as empty here, so the message stays hidden even if the
    // list has no rows.
    m_nothingFound->setVisible(m_entries.isEmpty() && !typed.isEmpty());
    m_nothingFound->setText(nothingFoundText(typed));
}

QString QelCommandPalette::nothingFoundText(const QString &query)
{
    // arg() runs once, so a query that itself contains "%1" appears as typed.
    return QStringLiteral("No tool or conversion matches “%1”.").arg(query);
}

std::optional<QelPaletteEntry> QelCommandPalette::selectedEntry() const
{
    const QListWidgetItem *row = m_list->currentItem();
    if (!row)
        return std::nullopt;
    const int index = row->data(entryRole).toInt();
    // Guards the lookup against an index outside the current entries. The entry is returned by
    // value, so it does not depend on the list afterwards.
    if (index < 0 || index >= m_entries.size())
        return std::nullopt;
    return m_entries[index];
}

void QelCommandPalette::runSelected()
{
    // The callback gets a local copy, so it may present the palette again, replacing m_entries,
    // without invalidating its argument.
    if (const std::optional<QelPaletteEntry> entry = selectedEntry(); entry && m_run)
        m_run(*entry);
}

bool QelCommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    // Handled keys return true and never reach the line edit. Return is not among them: it goes on
    // to the field, whose returnPressed runs the selection.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int rows = m_list->count();
        int row = m_list->currentRow();
        switch (key->key()) {
        case Qt::Key_Down:
            // Movement stops at the ends instead of wrapping: in five rows, Down on row 4 gives
            // min(5, 4) and stays. With no current row (-1) it selects row 0.
            if (rows > 0)
                m_list->setCurrentRow(std::min(row + 1, rows - 1));
            return true;
        case Qt::Key_Up:
            if (rows > 0)
                m_list->setCurrentRow(std::max(row - 1, 0));
            return true;
        case Qt::Key_PageDown:
            // Jumps ten rows or to the last one: from row 3 of 8, min(13, 7) selects row 7.
            if (rows > 0)
                m_list->setCurrentRow(std::min(row + 10, rows - 1));
            return true;
        case Qt::Key_PageUp:
            if (rows > 0)
                m_list->setCurrentRow(std::max(row - 10, 0));
            return true;
        case Qt::Key_Escape:
            if (m_dismiss)
                m_dismiss();
            // Escape is consumed even when no dismiss callback is set.
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QelCommandPalette::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, 60));
    // The panel is a child and paints over this widget, so the outline is drawn one pixel outside
    // its geometry, where the panel's own fill cannot cover it.
    const QRectF frame = QRectF(m_panel->geometry()).adjusted(-1, -1, 1, 1);
    painter.setPen(QPen(QColor(DesignSystem::CraftelColor::panelStroke), 1));
    painter.setBrush(QColor(DesignSystem::CraftelColor::floatingPanel));
    painter.drawRoundedRect(frame, 12, 12);
}

// Presses inside the panel also arrive here when no child accepts them, hence the geometry test.
void QelCommandPalette::mousePressEvent(QMouseEvent *event)
{
    // A click beside the panel closes the palette.
    if (!m_panel->geometry().contains(event->position().toPoint()) && m_dismiss)
        m_dismiss();
}

void QelCommandPalette::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = std::min(panelWidth, width() - 40);
    // In an 800 by 600 area the panel is 560 by 440 at x 120. At a height of 200 only 88 would
    // remain, so the lower bound of 120 applies and the bottom edge lies at 192.
    const int h = std::min(440, height() - panelTop - 40);
    m_panel->setGeometry((width() - w) / 2, panelTop, w, std::max(h, 120));
}

// The panel's fill and the list sheet's palette(text) are taken when they are set, so each
// light or dark look sets them again.
void QelCommandPalette::applyLook()
{
    // Each palette is read, changed in one role and written back, so its other roles keep their
    // values.
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, DesignSystem::CraftelColor::floatingPanel.resolve());
    m_panel->setPalette(palette);
    QPalette quiet = m_nothingFound->palette();
    quiet.setColor(QPalette::WindowText, DesignSystem::CraftelColor::secondaryText.resolve());
    m_nothingFound->setPalette(quiet);
    m_list->setStyleSheet(QStringLiteral("QListWidget::item { height: 28px; padding-left: 6px; border-radius: 6px; color: palette(text); }"
                                         "QListWidget::item:selected { background: rgba(10, 122, 255, 0.16); color: palette(text); }"));
}

} // namespace DesktopWorkspace
