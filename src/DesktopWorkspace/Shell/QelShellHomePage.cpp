/*
 * Builds the Home page: an editor for pasted, dropped or typed text and a row offering the tool
 * that fits it. Edits go from the editor to the workspace's paste model, and the model's change
 * signal brings text set elsewhere back into the editor. `m_lastText` and `m_syncing` keep these
 * two directions from feeding each other. Detection results and the user's pick both end in
 * refreshOffer, which derives the whole row and the status from the model. Very long text is shown
 * as a read-only preview while the model keeps all of it.
 */
#include "DesktopWorkspace/Shell/QelShellHomePage.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIconView.h"
#include "Engines/AI/QelAskAI.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Shell/QelInputFacts.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "HostPlatform/LocalModel/LocalModel.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

void setTextColor(QLabel *label, const DesignSystem::CraftelDynamicColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

QelShellHomePage::QelShellHomePage(QelvarWorkspace &workspace, OpenFile openFile, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_openFile(std::move(openFile))
{
    setObjectName(QStringLiteral("home.page"));

    auto *title = new QLabel(QStringLiteral("Paste anything"), this);
    title->setFont(DesignSystem::CraftelFont::pageTitle());
    title->setObjectName(QStringLiteral("home.title"));
    auto *hint = new QLabel(QStringLiteral("Paste, drop or open anything; press Return to open the matching tool."), this);
    hint->setFont(DesignSystem::CraftelFont::body());
    setTextColor(hint, DesignSystem::CraftelColor::tertiaryText);

    QelTextArea::Options options;
    options.placeholder = QStringLiteral("Paste, drop or open anything to inspect it.");
    options.accessibilityIdentifier = QStringLiteral("home.input");
    options.showsLineNumbers = false;
    m_editor = new QelTextArea(options, m_workspace.defaults(), this);
    m_editor->setMinimumHeight(240);
    // Return opens the tool only when there is text to open. On blank text this handler puts in
    // the line break itself.
    m_editor->onReturn = [this] {
        if (m_workspace.paste().hasText())
            openDetected();
        else
        {
            // Replaces the selection, if there is one, and leaves the caret just after the new
            // line break.
            QelNSTextView *view = m_editor->textView();
            const auto range = view->selectedRange();
            view->replaceRange(range.start, range.length, QStringLiteral("\n"));
            view->setSelectedRange(range.start + 1, 0);
        }
    };
    // Only the first of several dropped files is opened.
    m_editor->onDropFiles = [this](const QList<QUrl> &files) {
        if (m_openFile && !files.isEmpty())
            m_openFile(files.first());
    };
    // A paste too long to lay out goes to the model whole; the editor shows its beginning. Any
    // paste ends the pick made for the text before it.
    m_editor->onPaste = [this, large = QelLargeTextPreview::largePasteHook(
                                   [this](const QString &pasted) { m_workspace.receivePaste(pasted); })](
                            const QString &pasted) {
        // Needed for short pastes too: they reach the model through textChanged and setText, which
        // leaves the pick alone.
        m_workspace.paste().setTarget(std::nullopt);
        return large(pasted);
    };
    m_editor->textView()->installEventFilter(this);
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) {
        // Text put in by showText must not return to the model, or a preview would overwrite the
        // full text it was cut from.
        if (m_syncing)
            return;
        // Recorded before the model is told. The change signal then finds the two equal in
        // syncFromModel, and the editor is not refilled under the user's typing.
        m_lastText = text;
        m_workspace.paste().setText(text);
    });

    m_icon = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(QStringLiteral("text"), 16), this);
    m_icon->setForeground(DesignSystem::CraftelColor::secondaryText);
    m_open = new QelPushButton(QString(), true, false, [this] { openDetected(); }, this);
    m_open->setObjectName(QStringLiteral("home.open"));
    m_reason = new QLabel(this);
    m_reason->setObjectName(QStringLiteral("home.reason"));
    m_reason->setFont(DesignSystem::CraftelFont::caption());
    // Keeps a reason that contains markup characters from being rendered as rich text.
    m_reason->setTextFormat(Qt::PlainText);
    setTextColor(m_reason, DesignSystem::CraftelColor::tertiaryText);

    m_previewNote = new QLabel(this);
    m_previewNote->setObjectName(QStringLiteral("home.previewNote"));
    m_previewNote->setFont(DesignSystem::CraftelFont::caption());
    m_previewNote->setTextFormat(Qt::PlainText);
    setTextColor(m_previewNote, DesignSystem::CraftelColor::tertiaryText);
    m_previewNote->hide();

    m_format = new QToolButton(this);
    m_format->setObjectName(QStringLiteral("home.format"));
    m_format->setText(QStringLiteral("Open as"));
    m_format->setPopupMode(QToolButton::InstantPopup);
    m_formatMenu = new QMenu(m_format);
    m_format->setMenu(m_formatMenu);
    // The entries are rebuilt at each opening, so the check marks follow the current pick.
    connect(m_formatMenu, &QMenu::aboutToShow, this, [this] {
        fillFormatMenu();
        m_workspace.paste().setPickerOpen(true);
    });
    connect(m_formatMenu, &QMenu::aboutToHide, this, [this] { m_workspace.paste().setPickerOpen(false); });

    m_askAI = new QToolButton(this);
    m_askAI->setObjectName(QStringLiteral("home.askAI"));
    m_askAI->setAutoRaise(true);
    m_askAI->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_askAI->setText(QStringLiteral("Ask AI"));
    m_askAI->setIcon(DesignSystem::LibraryIcon(QStringLiteral("sparkles"), 12, DesignSystem::CraftelColor::accent).icon());
    m_askAI->setToolTip(QStringLiteral("Ask about this input"));
    m_askAI->setAccessibleName(QStringLiteral("Ask about this input"));
    connect(m_askAI, &QToolButton::clicked, this, [this] { m_workspace.requestAskAI(); });
    // The model's availability can change while the page is open, and the Ask AI button depends on
    // it.
    connect(&HostPlatform::LocalModel::shared(), &HostPlatform::LocalModel::availabilityChanged, this,
            &QelShellHomePage::refreshOffer);

    auto *pasteButton = new QelPushButton(QStringLiteral("Paste"), false, false, [this] { pasteClipboard(); }, this);
    pasteButton->setObjectName(QStringLiteral("home.paste"));
    auto *openFileButton = new QelPushButton(QStringLiteral("Open File…"), false, false, [this] {
        // A cancelled dialog returns an empty URL, which is not valid.
        const QUrl url = QFileDialog::getOpenFileUrl(window(), QString(), QUrl(), QString());
        if (url.isValid() && m_openFile)
            m_openFile(url);
    }, this);
    openFileButton->setObjectName(QStringLiteral("home.openFile"));

    auto *offerRow = new QHBoxLayout;
    offerRow->setSpacing(8);
    offerRow->addWidget(m_icon);
    offerRow->addWidget(m_open);
    // Takes the spare width, so the buttons after it stay at the right edge.
    offerRow->addWidget(m_reason, 1);
    offerRow->addWidget(m_format);
    offerRow->addWidget(m_askAI);
    offerRow->addSpacing(8);
    offerRow->addWidget(pasteButton);
    offerRow->addWidget(openFileButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(hint);
    layout->addSpacing(6);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_previewNote);
    layout->addLayout(offerRow);

    // A text field that has the focus takes Ctrl+V itself; anywhere else on the window (the
    // sidebar, the buttons) the key makes the clipboard's text the Home text.
    auto *pasteKey = new QShortcut(QKeySequence::Paste, this);
    pasteKey->setContext(Qt::WindowShortcut);
    connect(pasteKey, &QShortcut::activated, this, &QelShellHomePage::pasteClipboard);

    // Draws nothing: it posts Home's status to the window's status bar while Home is shown.
    m_status = new QelStatus(QString(), DesignSystem::CraftelColor::secondaryText, QFont::Normal, false, {},
                             std::nullopt, this);
    m_status->setObjectName(QStringLiteral("home.status"));

    QelPasteModel &paste = m_workspace.paste();
    // Fires for picks and the menu state as well as for text; syncFromModel returns early when the
    // text is the same.
    connect(&paste, &QelModel::changed, this, [this] {
        syncFromModel();
        refreshOffer();
    });
    // The offer depends on the result and on whether work is running, so both signals are needed.
    connect(&paste.work(), &QelLatestWorkBase::valueChanged, this, &QelShellHomePage::refreshOffer);
    connect(&paste.work(), &QelLatestWorkBase::isWorkingChanged, this, &QelShellHomePage::refreshOffer);
    // The model may already hold text when the page is built, and no signal will announce it.
    m_lastText = paste.text();
    showText(m_lastText);
    refreshOffer();
}

// Compares against the last full text, not the editor's content, which is shorter than the model's
// text during a preview.
void QelShellHomePage::syncFromModel()
{
    const QString &text = m_workspace.paste().text();
    if (text == m_lastText)
        return;
    m_lastText = text;
    showText(text);
}

// Shows the text whole, or only its beginning when it is large. The note's visibility set here is
// also what isPreviewing reads, so the two must change together.
void QelShellHomePage::showText(const QString &text)
{
    const bool large = QelLargeTextPreview::isLarge(text);
    // Covers only the setText call, whose textChanged signal must be ignored; user edits after it
    // count again.
    m_syncing = true;
    m_editor->setText(large ? QelLargeTextPreview::preview(text) : text);
    m_syncing = false;
    // An edit to the preview would send the shortened text to the model in place of the full one.
    m_editor->textView()->setReadOnly(large);
    m_previewNote->setVisible(large);
    if (large)
        m_previewNote->setText(QelLargeTextPreview::note(text));
}

bool QelShellHomePage::eventFilter(QObject *watched, QEvent *event)
{
    // The preview is read-only, yet a text view keeps Ctrl+V for itself: a paste into it
    // replaces the whole Home text.
    if (watched == m_editor->textView() && event->type() == QEvent::KeyPress && isPreviewing()
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        pasteClipboard();
        return true;
    }
    // Other keys, and a paste while the text is shown whole, go on to the view as usual.
    return QWidget::eventFilter(watched, event);
}

void QelShellHomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Whatever brought Home forward, typing and pasting go to its text.
    m_editor->textView()->setFocus(Qt::OtherFocusReason);
}

void QelShellHomePage::pasteClipboard()
{
    m_editor->textView()->setFocus(Qt::ShortcutFocusReason);
    // A clipboard without text, or with an empty one, leaves the Home text as it is.
    const std::optional<QString> text = qelClipboard(this).readString();
    if (!text || text->isEmpty())
        return;
    m_workspace.receivePaste(*text);
    // The paste replaced the whole text; the same text again leaves the view untouched, so a
    // selection made before it would stay highlighted over the new paste.
    if (m_workspace.paste().text() == *text)
        m_editor->textView()->showTextStart();
}

bool QelShellHomePage::isPreviewing() const
{
    // Asks for the explicit hidden flag, because isVisible would also be false whenever the page
    // itself is not on screen.
    return !m_previewNote->isHidden();
}

QString QelShellHomePage::offer() const
{
    return m_open->isHidden() ? QString() : m_open->text();
}

// Recomputes the offer from the model alone, so it can be called after any signal and in any
// order. The user's pick comes before the detected target, and blank text offers nothing even when
// a pick remains.
void QelShellHomePage::refreshOffer()
{
    const QelPasteModel &paste = m_workspace.paste();
    std::optional<QelPasteTarget> target = paste.target();
    QString reason;
    const auto &detected = paste.work().value();
    // A detection counts only without a pick and with text present. Otherwise a pick supplies the
    // reason, which is cleared further down if the text is blank.
    if (!target && detected && paste.hasText()) {
        target = detected->target;
        reason = detected->reason;
    } else if (target) {
        reason = QStringLiteral("Picked: ") + QelToolInfo::forTool(target->tool()).name;
    }
    const bool offered = target && paste.hasText();
    m_open->setHidden(!offered);
    m_icon->setHidden(!offered);
    if (offered) {
        const QelToolInfo &row = QelToolInfo::forTool(target->tool());
        m_open->setText(QStringLiteral("Open ") + row.name);
        m_open->setAccessibleName(m_open->text());
        m_icon->setIcon(DesignSystem::LibraryIcon(row.iconKey, 16));
        m_open->updateGeometry();
    }
    // `Detecting…` appears only while nothing is offered. If the last result was kept during a new
    // run, its offer and reason stay until the new one arrives, so the row does not flicker at
    // each key press.
    if (!paste.hasText())
        reason.clear();
    else if (!offered && paste.work().isWorking())
        reason = QStringLiteral("Detecting…");
    m_reason->setText(reason);
    m_askAI->setHidden(!paste.hasText() || !askAIEnabled());
    const std::optional<QelStatusTone> tone = offered ? std::optional(QelStatusTone::info) : std::nullopt;
    // The facts are taken from the model's full text, so they are right for a preview too. The
    // tone is set only while a tool is offered.
    m_status->setStatus(reason, DesignSystem::CraftelColor::secondaryText, qelInputFacts(paste.text()), tone);
}

// The tools a text can be opened in, by the sidebar's sections and under the names the
// sidebar gives them: each submenu fits on a screen, and no two entries read alike.
void QelShellHomePage::fillFormatMenu()
{
    m_formatMenu->clear();
    const std::optional<QelPasteTarget> picked = m_workspace.paste().target();
    QAction *automatic = m_formatMenu->addAction(QStringLiteral("Automatic"));
    automatic->setCheckable(true);
    automatic->setChecked(!picked);
    connect(automatic, &QAction::triggered, this, [this] { m_workspace.paste().setTarget(std::nullopt); });
    m_formatMenu->addSeparator();
    // Qt reads a single `&` in menu text as a shortcut marker, so `Encode & Escape` must be passed
    // as `Encode && Escape` to show the character.
    const auto menuText = [](QString text) { return text.replace(u'&', u"&&"_qs); };
    for (const QelToolInfo::Section &section : QelToolInfo::sections()) {
        QMenu *group = m_formatMenu->addMenu(menuText(section.title));
        group->setObjectName(QStringLiteral("home.format.") + section.title);
        for (ToolKind tool : section.tools) {
            // Tools that no target opens are left out of the menu.
            const std::optional<QelPasteTarget> target = QelPasteTarget::opening(tool);
            if (!target)
                continue;
            QAction *action = group->addAction(menuText(QelToolInfo::forTool(tool).name));
            action->setCheckable(true);
            // Compared by tool, not by target, because several targets can share one: a pick of
            // `base64` or of `base64Inspector` checks the same entry.
            action->setChecked(picked && picked->tool() == tool);
            // The target is captured by value, since the loop's variable is gone by the time the
            // entry is chosen.
            connect(action, &QAction::triggered, this, [this, target] { m_workspace.paste().setTarget(*target); });
        }
        // A tick on the section's own title shows where the pick is before the submenu is opened.
        if (picked && section.tools.contains(picked->tool()))
            group->menuAction()->setText(menuText(section.title) + QStringLiteral(" \u2713"));
    }
}

void QelShellHomePage::openDetected()
{
    // Passes neither text nor target, so the Open button and the Return key start the same action
    // on the workspace.
    m_workspace.openDetectedPaste();
}

} // namespace DesktopWorkspace
