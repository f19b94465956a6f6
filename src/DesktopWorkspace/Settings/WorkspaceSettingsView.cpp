/*
 * Builds the settings window and its four tabs, and connects their controls to the stored
 * preferences, the workspace and the Ask AI configuration. A tab button only changes the shared
 * selection; the signal of that change makes the view build the chosen tab's content afresh and
 * the window take its title. Controls read their stored value when built and write back on each
 * choice, so there is no step that applies or cancels. The selection lives in the window's owner,
 * which outlasts any one window, so a reopened window starts on the tab last used. The workspace
 * is held by reference and has to outlive the window.
 */
#include "DesktopWorkspace/Settings/WorkspaceSettingsView.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "Engines/AI/QelAskAI.h"
#include "ScreenKit/QelEditorStyle.h"
#include "DesktopWorkspace/Settings/FavoritesSettingsView.h"
#include "DesktopWorkspace/Settings/LocalModelSettingsGroup.h"
#include "DesktopWorkspace/Settings/SettingsControls.h"
#include "DesktopWorkspace/Shell/AboutView.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Shell/WorkspaceCoordinator.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "HostPlatform/UserDefaults.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using Tab = WorkspaceSettingsTab;

// The order here is the order of the tab bar, and tabButton() looks its buttons up by position in
// this list.
QList<Tab> allWorkspaceSettingsTabs()
{
    return {Tab::general, Tab::shortcuts, Tab::favorites, Tab::about};
}

// The stable name of a tab, used in object names and read back by
// workspaceSettingsTabFromRawValue(), so unlike title() it is not for display.
QString rawValue(Tab tab)
{
    switch (tab) {
    case Tab::general: return QStringLiteral("general");
    case Tab::shortcuts: return QStringLiteral("shortcuts");
    case Tab::favorites: return QStringLiteral("favorites");
    case Tab::about: return QStringLiteral("about");
    }
    // Reached only by a value outside the enumeration. The switch has no default label, so a
    // compiler can warn about a new tab that lacks a case.
    return {};
}

QString title(Tab tab)
{
    switch (tab) {
    case Tab::general: return QStringLiteral("General");
    case Tab::shortcuts: return QStringLiteral("Shortcuts");
    case Tab::favorites: return QStringLiteral("Favorites");
    case Tab::about: return QStringLiteral("About");
    }
    return {};
}

// Matches the raw value exactly, including case: "general" gives the General tab, while "General"
// and an empty string give nothing.
std::optional<Tab> workspaceSettingsTabFromRawValue(QStringView raw)
{
    for (Tab tab : allWorkspaceSettingsTabs()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

// Choosing the tab already selected emits nothing, so clicking it again does not rebuild its
// content. The member is set before the signal because the receivers read tab() rather than the
// argument.
void QelSettingsSelection::setTab(Tab tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged(tab);
}

namespace {

// One button of the tab bar: the tab's icon over its title, accent while selected.
class TabButton : public QAbstractButton
{
public:
    // The button keeps no selected state of its own: it compares its tab with the selection
    // whenever it paints. The selection is held by reference and must outlive the button.
    TabButton(Tab tab, QelSettingsSelection &selection, QWidget *parent)
        : QAbstractButton(parent)
        , m_tab(tab)
        , m_selection(selection)
    {
        setObjectName(QStringLiteral("settings.tab.") + rawValue(tab));
        setText(title(tab));
        setAccessibleName(title(tab));
        // The height adds up what paintEvent draws: 4 above, the icon of 24, a gap of 2, the title
        // of 15 and 3 below, 48 in all. The title's top at 30 is 4 + 24 + 2, so a change to one
        // needs the others changed too.
        setFixedSize(76, 4 + 24 + 2 + 15 + 3);
        connect(this, &QAbstractButton::clicked, this, [this] { m_selection.setTab(m_tab); });
    }

    bool isSelected() const { return m_selection.tab() == m_tab; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = isSelected();
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(CraftelColor::hoverFill));
            painter.drawRoundedRect(QRectF(rect()), 7, 7);
        }
        const QColor tint = selected ? CraftelColor::accent : CraftelColor::secondaryText;
        const QRectF iconRect((width() - 24) / 2.0, 4, 24, 24);
        if (m_tab == Tab::favorites) {
            // The star is stroked as a path instead of taken from the icon library. Its inset of
            // 2.5 on each side turns the 24-point square into one of 19 and leaves room for the
            // stroke.
            painter.strokePath(qelStarPath(iconRect.adjusted(2.5, 2.5, -2.5, -2.5)),
                               QPen(tint, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        } else {
            const QString glyph = m_tab == Tab::general     ? QStringLiteral("toml")
                                  : m_tab == Tab::shortcuts ? QStringLiteral("keys")
                                                            : QStringLiteral("about");
            DesignSystem::LibraryIcon(glyph, 24, selected ? CraftelColor::accent : CraftelColor::secondaryText)
                .paint(painter, iconRect, tint);
        }
        painter.setFont(CraftelFont::system(11.5));
        painter.setPen(QColor(selected ? CraftelColor::accent : CraftelColor::tertiaryText));
        painter.drawText(QRectF(0, 30, width(), 15), Qt::AlignCenter, text());
    }

private:
    Tab m_tab;
    QelSettingsSelection &m_selection;
};

// The strip behind the tab buttons, with a hairline along its bottom.
class TabBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(CraftelColor::groupFill));
        // Half a point high and flush with the bottom edge, like the rules between settings rows.
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(CraftelColor::hairline));
    }
};

// The scrolling panel's background.
class Panel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(CraftelColor::pageBackground));
    }
};

// Wraps a control in a row and names the control, not the row. The row has no parent yet; the
// group it is added to adopts it.
QuillboxSettingsRow *row(const QString &title, QWidget *control, const QString &identifier = {})
{
    if (!identifier.isEmpty())
        control->setObjectName(identifier);
    return new QuillboxSettingsRow(title, control);
}

// A switch that writes its key whenever it is toggled. The fallback counts only while the key
// holds no value, so a stored false stays off even where the fallback is true. The connection is
// made after the initial state is set, so building the page stores nothing. The defaults are
// captured by reference and must outlive the switch.
QuillboxSwitch *storedSwitch(const QString &label, const QString &key, bool fallback,
                             HostPlatform::UserDefaults &defaults)
{
    auto *toggle = new QuillboxSwitch(label, defaults.boolValue(key).value_or(fallback));
    QObject::connect(toggle, &QAbstractButton::toggled, toggle,
                     [&defaults, key](bool on) { defaults.setValue(key, on); });
    return toggle;
}

} // namespace

WorkspaceSettingsView::WorkspaceSettingsView(QelvarWorkspace &workspace, QelSettingsSelection &selection,
                                             AppearanceAction onAppearance, Action onPrivacy,
                                             QuillboxSettingsEnvironmentValues rows, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_selection(selection)
    , m_onAppearance(std::move(onAppearance))
    , m_onPrivacy(std::move(onPrivacy))
    , m_rows(std::move(rows))
    , m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("workspace.settings"));
    setFont(CraftelFont::system(13));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // An ordinary title bar sits above the content, so the bar needs no room for one.
    auto *bar = new TabBar(this);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 6, 0, 6);
    barLayout->setSpacing(4);
    barLayout->addStretch(1);
    for (Tab tab : allWorkspaceSettingsTabs()) {
        auto *button = new TabButton(tab, selection, bar);
        barLayout->addWidget(button);
        m_tabButtons.append(button);
    }
    barLayout->addStretch(1);
    layout->addWidget(bar);

    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll, 1);

    connect(&selection, &QelSettingsSelection::tabChanged, this, &WorkspaceSettingsView::showTab);
    // The signal reports only later changes, so the tab selected at the start has to be shown by
    // hand.
    showTab();
}

QString WorkspaceSettingsView::fontSizeTitle(double size)
{
    const QString number = std::round(size) == size ? QString::number(qint64(std::round(size)))
                                                     : QString::number(size, 'g', 15);
    return number + QStringLiteral(" pt");
}

QWidget *WorkspaceSettingsView::tabButton(Tab tab) const
{
    // A tab missing from the list has index -1, for which value() returns null instead of failing.
    return m_tabButtons.value(allWorkspaceSettingsTabs().indexOf(tab));
}

// Builds the content anew on each call and keeps no page in the background. Every visit therefore
// reads the stored values again, such as the favorites listed under Shortcuts, and scroll position
// or other state of the old page is lost.
void WorkspaceSettingsView::showTab()
{
    QWidget *content = nullptr;
    switch (m_selection.tab()) {
    case Tab::general: content = makeGeneral(); break;
    case Tab::shortcuts: content = makeShortcuts(); break;
    case Tab::favorites:
        content = wrapGroups({new FavoritesSettingsView(m_workspace.defaults())});
        break;
    case Tab::about: content = makeAbout(); break;
    }
    m_content = content;
    // The old tab's content goes with the widget it replaces.
    m_scroll->setWidget(content);
    // The buttons take their look from the selection and are not told when it changes, so the old
    // and the new one both need a repaint.
    for (QWidget *button : m_tabButtons)
        button->update();
}

// The name comes from the current selection, not from the groups, so this is to be called only for
// the tab being shown. The panel adopts the groups through its layout and is itself without a
// parent until the scroll area takes it.
QWidget *WorkspaceSettingsView::wrapGroups(const QList<QWidget *> &groups)
{
    auto *panel = new Panel;
    panel->setObjectName(QStringLiteral("settings.content.") + rawValue(m_selection.tab()));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(26, 20, 26, 20);
    layout->setSpacing(14);
    for (QWidget *group : groups)
        layout->addWidget(group);
    // Takes up the spare height, so a short page keeps its groups at the top instead of spreading
    // them.
    layout->addStretch(1);
    return panel;
}

// Puts the groups together from top to bottom in the order they are appended. Those that depend on
// a factory from the application are left out entirely when it is empty, so no blank card appears.
QWidget *WorkspaceSettingsView::makeGeneral()
{
    HostPlatform::UserDefaults &defaults = m_workspace.defaults();
    QList<QWidget *> groups;

    auto *appearance = new QuillboxSegmentedPicker(
        QStringLiteral("Appearance"), m_workspace.themeName(),
        {{QStringLiteral("light"), QStringLiteral("Light")},
         {QStringLiteral("dark"), QStringLiteral("Dark")},
         {QStringLiteral("system"), QStringLiteral("Auto")}});
    connect(appearance, &QuillboxSegmentedPicker::chosen, this, [this](const QVariant &value) {
        // The workspace gets the new theme before the callback runs, so whatever the callback
        // reads from it is already current. The callback is optional.
        m_workspace.setThemeName(value.toString());
        if (m_onAppearance)
            m_onAppearance(value.toString());
    });
    // Keeps the picker right when the theme changes elsewhere while the page is open. The picker
    // is the connection's context, so the connection ends when the page is replaced and the lambda
    // never sees a deleted picker.
    connect(&m_workspace, &QelModel::changed, appearance,
            [this, appearance] { appearance->setSelection(m_workspace.themeName()); });

    QList<QuillboxOption> sizes;
    for (double size : fontSizes)
        sizes.append({size, fontSizeTitle(size)});
    const QString fontKey = QString::fromLatin1(QelEditorStyle::fontSizeKey);
    auto *fontSize = new QuillboxSettingsPopup(QStringLiteral("Editor font size"),
                                               QelEditorStyle::fontSizePreference(defaults), sizes);
    // The view is the context here, but the connection also ends with the popup that sends the
    // signal. The defaults belong to the workspace, hence the capture by reference.
    connect(fontSize, &QuillboxSettingsPopup::chosen, this,
            [&defaults, fontKey](const QVariant &value) { defaults.setValue(fontKey, value.toDouble()); });

    const QString indentKey = QString::fromLatin1(QelEditorStyle::indentKey);
    // The stored number is the position of the choice, not a count of spaces: 1 stands for 4
    // spaces and 2 for a tab. A value that does not convert to a number reads as 0, which is 2
    // spaces.
    auto *indent = new QuillboxSegmentedPicker(QStringLiteral("Indent"), defaults.value(indentKey).toInt(),
                                               {{0, QStringLiteral("2 spaces")},
                                                {1, QStringLiteral("4 spaces")},
                                                {2, QStringLiteral("Tab")}});
    connect(indent, &QuillboxSegmentedPicker::chosen, this, [this, &defaults, indentKey](const QVariant &value) {
        defaults.setValue(indentKey, value.toInt());
        // Storing the value is not enough: the workspace's JSON model is handed the new indent
        // directly as well.
        m_workspace.json().setIndent(value.toInt());
    });
    groups.append(new QuillboxSettingsGroup(
        QString(), {row(QStringLiteral("Appearance"), appearance, QStringLiteral("settings.appearance")),
                    row(QStringLiteral("Editor font size"), fontSize, QStringLiteral("settings.fontSize")),
                    row(QStringLiteral("Indent"), indent, QStringLiteral("settings.indent"))}));

    groups.append(new QuillboxSettingsGroup(
        QString(),
        {row(QStringLiteral("Wrap long lines"),
             storedSwitch(QStringLiteral("Wrap long lines"), QString::fromLatin1(QelEditorStyle::wrapKey), false,
                          defaults),
             QStringLiteral("settings.wrap")),
         row(QStringLiteral("Show line numbers"),
             storedSwitch(QStringLiteral("Show line numbers"), QString::fromLatin1(QelEditorStyle::lineNumbersKey),
                          true, defaults),
             QStringLiteral("settings.lineNumbers"))}));

    if (m_rows.quillBoxStartupSettings) {
        auto *group = new QuillboxSettingsGroup(QString());
        group->setObjectName(QStringLiteral("settings.startup"));
        // The group is passed as the parent, so the row has an owner from the start; addRow then
        // moves it into the card. The factory has to return a widget, since addRow installs an
        // event filter on it.
        group->addRow(m_rows.quillBoxStartupSettings(group));
        groups.append(group);
    }
    // The Quick Paste keys can be changed nowhere else.
    if (m_rows.quillBoxGlobalShortcuts) {
        auto *group = new QuillboxSettingsGroup(QString());
        group->setObjectName(QStringLiteral("settings.globalShortcuts"));
        group->addRow(m_rows.quillBoxGlobalShortcuts(group));
        groups.append(group);
    }

    // The inline explanation of log entries needs the local model whatever Ask AI shows.
    groups.append(new LocalModelSettingsGroup(HostPlatform::LocalModel::shared()));

    groups.append(makeAskAIGroup());
    return wrapGroups(groups);
}

// Built whatever the model says and shown while Ask AI can run, so a model set up or removed
// while the window is open shows or hides the group at once.
QWidget *WorkspaceSettingsView::makeAskAIGroup()
{
    QelAskAISettings &ai = QelAskAISettings::shared();
    // A configuration without a mode shows as fast; nothing is saved until the user chooses.
    const QelLocalResponseMode mode = ai.configuration().localMode.value_or(QelLocalResponseMode::fast);
    auto *length = new QuillboxSegmentedPicker(QStringLiteral("Answer length"), int(mode),
                                               {{int(QelLocalResponseMode::fast), responseModeTitle(QelLocalResponseMode::fast)},
                                                {int(QelLocalResponseMode::balanced), responseModeTitle(QelLocalResponseMode::balanced)},
                                                {int(QelLocalResponseMode::detailed), responseModeTitle(QelLocalResponseMode::detailed)}});
    length->setObjectName(QStringLiteral("settings.ai.length"));
    connect(length, &QuillboxSegmentedPicker::chosen, this, [&ai](const QVariant &value) {
        // The row keeps the choice on screen; a file that cannot be written changes nothing stored.
        QelAskAIConfiguration chosen = ai.configuration();
        // Only the mode is replaced in a copy of the configuration as it stands at the time of the
        // choice, so settings changed since the page was built are not overwritten by older ones.
        chosen.localMode = QelLocalResponseMode(value.toInt());
        (void)ai.save(chosen);
    });
    auto *row = new QuillboxSettingsRow(QStringLiteral("Answer length"), aiAvailabilityMessage(), std::nullopt, length);
    auto *group = new QuillboxSettingsGroup(QStringLiteral("Ask AI"), {row});
    group->setObjectName(QStringLiteral("settings.ai"));
    // Not yet in the window, so only hidden here: shown now it would open a window of its own.
    if (!askAIEnabled())
        group->hide();
    // The model is shared and outlives the page. With the group as context the connection ends
    // when the page goes, and the row, owned by the group's card, is valid for as long as the
    // lambda can run.
    connect(&HostPlatform::LocalModel::shared(), &HostPlatform::LocalModel::availabilityChanged, group, [group, row] {
        row->setHint(aiAvailabilityMessage());
        group->setVisible(askAIEnabled());
    });
    return group;
}

// A read-only list: no row here changes a key. The Favorites group is left out when there are no
// favorites.
QWidget *WorkspaceSettingsView::makeShortcuts()
{
    const auto keyRow = [](const QString &title, const QString &caps) {
        return new QuillboxSettingsRow(title, new QuillboxKeyCap(caps));
    };
    QList<QWidget *> groups;
    groups.append(new QuillboxSettingsGroup(QString(), {keyRow(QStringLiteral("Command palette"), u"⌘K"_qs)}));
    const QList<ToolKind> favorites = QelToolInfo::favorites(m_workspace.defaults());
    if (!favorites.isEmpty()) {
        auto *group = new QuillboxSettingsGroup(QStringLiteral("Favorites"));
        group->setObjectName(QStringLiteral("settings.shortcuts.favorites"));
        // Keys count from 1 while the list counts from 0, so the first favorite shows ⌃⌥1 and the
        // third ⌃⌥3. The order of the favorites thus decides their keys.
        for (qsizetype i = 0; i < favorites.size(); ++i)
            group->addRow(keyRow(QelToolInfo::forTool(favorites.at(i)).name, u"⌃⌥"_qs + QString::number(i + 1)));
        groups.append(group);
    }
    groups.append(new QuillboxSettingsGroup(
        QString(), {keyRow(QStringLiteral("Copy output"), u"⌘⇧C"_qs), keyRow(QStringLiteral("Toggle word wrap"), u"⌥Z"_qs),
                    keyRow(QStringLiteral("Home"), u"⌘N"_qs), keyRow(QStringLiteral("Open file"), u"⌘O"_qs),
                    keyRow(QStringLiteral("Save output"), u"⌘S"_qs),
                    keyRow(QStringLiteral("Clear input"), u"⌘⇧⌫"_qs)}));
    // The Quick Paste key is the user's own choice: shown as its setting stands, in any application.
    const std::optional<QString> quickPaste = m_rows.quickPasteShortcut ? m_rows.quickPasteShortcut() : std::nullopt;
    // A missing provider and a shortcut that is switched off both end up as an empty optional, and
    // the cap then reads "Off". The value is read when the tab is built.
    auto *quickPasteRow = keyRow(QStringLiteral("Quick Paste (in any application)"), quickPaste.value_or(u"Off"_qs));
    quickPasteRow->setObjectName(QStringLiteral("settings.shortcuts.quickPaste"));
    groups.append(new QuillboxSettingsGroup(
        QString(), {quickPasteRow, keyRow(QStringLiteral("Settings"), u"⌘,"_qs), keyRow(QStringLiteral("Help"), u"F1"_qs),
                    keyRow(QStringLiteral("Quit"), u"⌘Q"_qs)}));
    return wrapGroups(groups);
}

QWidget *WorkspaceSettingsView::makeAbout()
{
    // The factory of the update rows is handed on as it is, possibly empty, rather than called
    // here.
    return wrapGroups({new AboutContent(m_onPrivacy, {}, m_rows.quillBoxUpdateSettings)});
}

// Created on first use and never deleted, so no destructor runs for it while the program shuts
// down.
QelSettingsWindow &QelSettingsWindow::shared()
{
    static QelSettingsWindow *const owner = new QelSettingsWindow;
    return *owner;
}

// The tab is selected before the window is built, so a new window opens on it directly, and one
// already open switches through the selection's signal. Without a tab the last selection stands.
// While a window exists it is only brought to the front, and the workspace and coordinator passed
// in are not used.
void QelSettingsWindow::show(QelvarWorkspace &workspace, WorkspaceCoordinator &coordinator,
                             std::optional<WorkspaceSettingsTab> tab)
{
    if (tab)
        m_selection.setTab(*tab);
    if (!m_window)
        m_window = build(workspace, coordinator);
    updateTitle();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void QelSettingsWindow::showLocalModel(QelvarWorkspace &workspace, WorkspaceCoordinator &coordinator)
{
    show(workspace, coordinator, WorkspaceSettingsTab::general);
    // The Local model group stands far down General: it is brought into view once laid out.
    QPointer<QWidget> window = m_window;
    // A delay of zero runs the lambda once control is back in the event loop. By then the window
    // may have closed or another tab may have replaced General; the guarded pointer and the search
    // by type turn both into doing nothing. The climb from the group stops at the nearest scroll
    // area around it.
    QTimer::singleShot(0, window, [window] {
        auto *group = window ? window->findChild<LocalModelSettingsGroup *>() : nullptr;
        for (QWidget *above = group ? group->parentWidget() : nullptr; above; above = above->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(above)) {
                area->ensureWidgetVisible(group, 0, 0);
                return;
            }
        }
    });
}

// Makes a new window with everything that belongs to it as children or with it as the connection's
// context, so that closing it, which deletes it, also removes the content, the shortcuts and the
// connections to objects that live on.
QWidget *QelSettingsWindow::build(QelvarWorkspace &workspace, WorkspaceCoordinator &coordinator)
{
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("kitbench.settings"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFixedSize(windowSize);
    // The callbacks below can run long after this call, so they hold guarded pointers and check
    // them. The workspace has no such guard.
    QPointer<QelSettingsWindow> owner(this);
    QPointer<WorkspaceCoordinator> pages(&coordinator);
    // The rows are passed by value: factories set on the owner later reach the next window, not
    // one already built.
    auto *content = new WorkspaceSettingsView(
        workspace, m_selection,
        [owner](const QString &name) {
            if (owner && owner->onAppearance)
                owner->onAppearance(name);
        },
        [owner, pages] {
            // The page is chosen first, so the main window comes up already showing it. The two
            // steps are independent, and the main window is still brought up if the coordinator is
            // gone.
            if (pages)
                pages->showPrivacy();
            if (owner && owner->showMainWindow)
                owner->showMainWindow();
        },
        rows, window);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);

    // The window keeps the workspace's light or dark look, also while it is open.
    const auto applyAppearance = [window, &workspace] {
        window->setPalette(DesignSystem::CraftelAppearance::palette(
            workspace.isDark() ? DesignSystem::CraftelAppearanceName::dark : DesignSystem::CraftelAppearanceName::light));
    };
    connect(&workspace, &QelModel::changed, window, applyAppearance);
    // The signal covers later changes only; without this call the window would keep the default
    // palette until the workspace next changes.
    applyAppearance();
    connect(&m_selection, &QelSettingsSelection::tabChanged, window, [this] { updateTitle(); });
    // A window of settings closes like any other: Escape, Ctrl+W and the platform's close key
    // (Ctrl+W again on most desktops: one shortcut a key, or neither would fire).
    QList<QKeySequence> closeKeys{QKeySequence(QKeySequence::Cancel), QKeySequence(Qt::CTRL | Qt::Key_W)};
    // Only keys not yet in the list are added. Where the platform binds Close to Ctrl+F4 and
    // Ctrl+W, the list ends as Escape, Ctrl+W and Ctrl+F4, three shortcuts rather than four.
    for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Close)) {
        if (!closeKeys.contains(keys))
            closeKeys.append(keys);
    }
    for (const QKeySequence &keys : std::as_const(closeKeys)) {
        auto *shortcut = new QShortcut(keys, window);
        shortcut->setObjectName(QStringLiteral("settings.close"));
        connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
    // Centres the window in the part of the primary screen that panels and taskbars leave free.
    // With no screen the position is left to the window system.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), windowSize);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    return window;
}

// Called on each show and on each tab change; without a window it does nothing.
void QelSettingsWindow::updateTitle()
{
    if (m_window)
        m_window->setWindowTitle(title(m_selection.tab()));
}

} // namespace DesktopWorkspace
