/*
 * Builds the screen that compares two texts and keeps it in step with a shared model. Edits,
 * pastes, opened files and toolbar choices are written to the model; its changed signal then runs
 * sync, which reads the model back into the toolbar, panes, banner and change list. Finished
 * comparisons arrive separately through the model's work object and reset the change navigation.
 * Widgets hold little state of their own: the screen keeps just a few revision counters, which
 * tell it whether a listing must be rebuilt or a scroll request is new. The toolbar and panes have
 * to exist before the first sync, since it touches them without null checks.
 */
#include "DesktopWorkspace/Tools/Diff/QelDiffToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/Files/QelFileContents.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLayoutProbe.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelRule.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffChangeList.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffEditor.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffIdenticalBanner.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffModel.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffScrollLink.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffSurface.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffSidePane.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffTextView.h"
#include "HostPlatform/PlatformWords.h"

#include <QActionGroup>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using HostPlatform::PlatformWords;

// The automatic mode is left out, so while it is active none of the "Compare as" items is ticked.
constexpr QelDiffCompare menuCompares[] = {QelDiffCompare::text, QelDiffCompare::json, QelDiffCompare::yaml,
                                           QelDiffCompare::xml,  QelDiffCompare::toml, QelDiffCompare::csv};
// Indexed by position: entry 0 belongs to "Whole line", 1 to "Words" and 2 to "Characters", both
// when the menu is built and when sync ticks it. Reorder the titles and this array together.
constexpr QelDiffGranularity granularities[] = {QelDiffGranularity::line, QelDiffGranularity::word,
                                                QelDiffGranularity::character};

// The control-command digit of a "Compare as" item: its raw value plus one.
QKeySequence compareShortcut(QelDiffCompare compare)
{
    return QKeySequence(PlatformWords::keyCaps(QStringLiteral("⌃⌘") + QString::number(int(compare) + 1)));
}


} // namespace

// Builds the widgets first, then connects the model, then records the revisions already seen, and
// calls sync last so that the screen opens showing what the shared model already holds.
QelDiffToolView::QelDiffToolView(QelDiffModel &shared, QWidget *parent)
    : QelDiffScreen(QStringLiteral("diff.screen"), shared, parent)
    , m_link(new QelDiffScrollLink(this))
{
    auto *body = new QelDiffSurface;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeToolbar());

    m_contentArea = new QWidget(body);
    auto *content = new QVBoxLayout(m_contentArea);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    // Side 0 is the original and side 1 the changed text throughout this class. The lambdas
    // capture the side by value and read the model when clicked, so they act on the text of that
    // moment.
    const auto sideActions = [this](int side) {
        return QelDiffSidePane::Actions{
            [this, side] { copyText(side == 0 ? model().original() : model().modified()); },
            [this, side] { side == 0 ? model().setOriginal({}) : model().setModified({}); },
            [this, side] { pasteIntoSide(side); }, [this, side] { openFileIntoSide(side); }};
    };
    m_split = new QWidget(m_contentArea);
    auto *split = new QHBoxLayout(m_split);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);
    m_originalPane = new QelDiffSidePane(QStringLiteral("Original"), QStringLiteral("diff.original"), *m_link,
                                         sideActions(0), m_split);
    m_changedPane = new QelDiffSidePane(QStringLiteral("Changed"), QStringLiteral("diff.modified"), *m_link,
                                        sideActions(1), m_split);
    auto *hairline = new QelRule(CraftelColor::hairline, m_split);
    hairline->setFixedWidth(1);
    split->addWidget(m_originalPane, 1);
    split->addWidget(hairline);
    split->addWidget(m_changedPane, 1);
    // Copy takes the unified text of the result, and clear empties both inputs because the listing
    // mixes them. The paste and open actions stay empty: neither could tell which side it should
    // fill.
    m_unifiedPane = new QelDiffSidePane(
        QStringLiteral("Original → Changed"), QStringLiteral("diff.unified"), *m_link,
        {[this] { copyText(model().result().unifiedText()); }, [this] { clearBoth(); }, {}, {}}, m_contentArea);
    content->addWidget(m_split, 1);
    content->addWidget(m_unifiedPane, 1);
    m_banner = new QelDiffIdenticalBanner(m_contentArea);
    // The banner is not in a layout, so its position has to be recomputed when this area is
    // resized; eventFilter does that.
    m_contentArea->installEventFilter(this);
    column->addWidget(m_contentArea, 1);

    m_changeList = new QelDiffChangeList([this](qsizetype index) { model().selectStructuredChange(index); }, body);
    column->addWidget(m_changeList);
    // The two panes are the input and the result at once: one card instead of two.
    setPageContent(body);
    // Behind the page: marks the first layout after each publication in a trace.
    auto *probe = new QelLayoutProbe(this);
    probe->follow(&model().work());
    probe->lower();

    for (int side = 0; side < 2; ++side) {
        QelDiffEditor *editor = pane(side)->editor();
        editor->setPlaceholder(side == 0 ? QStringLiteral("Paste the original text…")
                                         : QStringLiteral("Paste the changed text…"));
        // Typing goes to the model only. The pane's decor and the other widgets follow when the
        // model reports the change and sync runs.
        connect(editor, &QelDiffEditor::textEdited, this, [this, side](const QString &text) {
            side == 0 ? model().setOriginal(text) : model().setModified(text);
        });
    }
    // The listing is derived from both inputs, so an edit in it would have no single side to go
    // back to.
    m_unifiedPane->editor()->setEditable(false);
    m_unifiedPane->editor()->setPlaceholder(QStringLiteral("Paste text on both sides in Side by side"));

    installShortcuts();
    connect(&model(), &QelModel::changed, this, &QelDiffToolView::sync);
    // Counts the values delivered by the work object. syncPanes compares this count with the one
    // its unified listing was built from.
    connect(&model().work(), &QelDiffModel::Work::valueChanged, this, [this] { ++m_resultRevision; });
    connect(&model().work(), &QelDiffModel::Work::completedRevisionChanged, this, &QelDiffToolView::published);
    // Starting from the current numbers means that a comparison finished, or a scroll requested,
    // before this screen existed does not reset the navigation or move the panes on opening.
    m_seenRevision = model().work().completedRevision();
    m_seenScrollRequest = model().scrollRequest();
    sync();
}

QelDiffToolView::~QelDiffToolView() = default;

QWidget *QelDiffToolView::makeToolbar()
{
    // C++ does not fix the order in which the two arguments are evaluated, so neither builder may
    // rely on widgets the other creates.
    QelCardHeader *header = makeRibbon(makeLeading(), makeTrailing());
    header->setHasShellSlot(true);
    return header;
}

QWidget *QelDiffToolView::makeLeading()
{
    auto *leading = new QWidget;
    auto *row = new QHBoxLayout(leading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The chip owns the menu that buildCompareMenu fills, so it must be created before that call.
    m_compareChip = new QelPopupChip(model().compareTitle(), QStringLiteral("filter_alt_off"), false);
    m_compareChip->setObjectName(QStringLiteral("diff.compareAs"));
    buildCompareMenu();
    row->addWidget(m_compareChip);
    row->addWidget(new QelBarSeparator);
    // The segment index is stored as the model's layout unchanged: 0 is split and 1 is unified,
    // the value syncPanes tests for.
    m_layoutPicker = qelSegI({QStringLiteral("vertical_split"), QStringLiteral("view_agenda")},
                             {QStringLiteral("Split"), QStringLiteral("Unified")}, model().layout(),
                             [this](int index) { model().setLayout(index); });
    m_layoutPicker->setObjectName(QStringLiteral("diff.layout"));
    row->addWidget(m_layoutPicker);
    row->addWidget(new QelBarSeparator);
    // The selected segment is given as the raw enum value while the callback maps indices by hand,
    // so the segments have to keep the order of the enum. Index 0 gives line, 2 gives character
    // and anything else gives word.
    m_granularityPicker = qelSegT({QStringLiteral("Line"), QStringLiteral("Word"), QStringLiteral("Char")},
                                  int(model().granularity()),
                                  [this](int index) {
                                      model().setGranularity(index == 0   ? QelDiffGranularity::line
                                                             : index == 2 ? QelDiffGranularity::character
                                                                          : QelDiffGranularity::word);
                                  },
                                  {QStringLiteral("format_list_numbered"), QStringLiteral("match_word"),
                                   QStringLiteral("abc")});
    m_granularityPicker->setObjectName(QStringLiteral("diff.granularity"));
    row->addWidget(m_granularityPicker);
    return leading;
}

QWidget *QelDiffToolView::makeTrailing()
{
    auto *trailing = new QWidget;
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_position = new QLabel;
    m_position->setObjectName(QStringLiteral("diff.changePosition"));
    m_position->setFont(DesignSystem::CraftelFont::system(11.5));
    QPalette palette = m_position->palette();
    palette.setColor(QPalette::WindowText, CraftelColor::captionText.resolve());
    m_position->setPalette(palette);
    m_position->setContentsMargins(0, 0, 4, 0);
    m_previous = new QelBarIcon(QStringLiteral("keyboard_arrow_up"),
                                QStringLiteral("Previous change (") + PlatformWords::keyCaps(u"⌥⌘↑") + u')',
                                QStringLiteral("Prev"));
    m_previous->setObjectName(QStringLiteral("diff.previous"));
    m_next = new QelBarIcon(QStringLiteral("keyboard_arrow_down"),
                            QStringLiteral("Next change (") + PlatformWords::keyCaps(u"⌥⌘↓") + u')',
                            QStringLiteral("Next"));
    m_next->setObjectName(QStringLiteral("diff.next"));
    m_swap = new QelBarIcon(QStringLiteral("swap_horiz"), QStringLiteral("Swap sides"), QStringLiteral("Swap"));
    m_swap->setObjectName(QStringLiteral("diff.swap"));
    m_wrap = new QelBarIcon(QStringLiteral("wrap"), QStringLiteral("Wrap lines"), QStringLiteral("Wrap"));
    m_wrap->setObjectName(QStringLiteral("diff.wrap"));
    connect(m_previous, &QAbstractButton::clicked, this, [this] { model().moveChange(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { model().moveChange(+1); });
    connect(m_swap, &QAbstractButton::clicked, this, &QelDiffToolView::swapSides);
    connect(m_wrap, &QAbstractButton::clicked, this, [this] { model().setWraps(!model().wraps()); });
    // Kept as a member because sync hides it together with the position label and the arrows; the
    // other separators stay visible.
    m_navigationSeparator = new QelBarSeparator;
    row->addWidget(m_position);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_navigationSeparator);
    row->addWidget(m_swap);
    row->addWidget(m_wrap);
    row->addWidget(new QelBarSeparator);
    row->addWidget(new QelShellActionsSlot);
    return trailing;
}

// Fills the chip's menu with the compare modes, the options and the highlight levels. sync finds
// these actions again by their text, so a title changed here must be changed there too, or its
// tick stops following the model.
void QelDiffToolView::buildCompareMenu()
{
    QMenu *menu = m_compareChip->menu();
    menu->addSection(QStringLiteral("Compare as"));
    for (const QelDiffCompare compare : menuCompares) {
        QAction *action = menu->addAction(QelDiffModel::compareTitle(compare));
        action->setCheckable(true);
        action->setShortcut(compareShortcut(compare));
        action->setShortcutContext(Qt::WidgetShortcut); // the screen's own shortcuts act
        // Choosing the item that is already ticked unticks it, which arrives here with on false.
        // The model is left alone and sync puts the tick back, so the items behave as an exclusive
        // choice. Choosing another item sets the mode, and sync clears the old tick.
        connect(action, &QAction::toggled, this, [this, compare](bool on) {
            if (on)
                model().setCompareAs(compare);
            sync();
        });
    }
    menu->addSection(QStringLiteral("Options"));
    // Takes a getter and a setter of the model as member pointers, so one lambda serves each
    // on/off option. They are captured by value because the connection outlives this call.
    const auto option = [&](const QString &text, auto get, auto set) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        connect(action, &QAction::toggled, this, [this, get, set](bool on) {
            // Writes only a real difference, so a toggle that matches the model does not set it
            // again.
            if (on != (model().*get)())
                (model().*set)(on);
        });
    };
    option(QStringLiteral("Ignore whitespace"), &QelDiffModel::ignoreWhitespace, &QelDiffModel::setIgnoreWhitespace);
    option(QStringLiteral("Ignore case"), &QelDiffModel::ignoreCase, &QelDiffModel::setIgnoreCase);
    option(QStringLiteral("Ignore key order"), &QelDiffModel::ignoreKeyOrder, &QelDiffModel::setIgnoreKeyOrder);
    menu->addSection(QStringLiteral("Highlight"));
    const QStringList highlightTitles{QStringLiteral("Whole line"), QStringLiteral("Words"), QStringLiteral("Characters")};
    for (int i = 0; i < 3; ++i) {
        QAction *action = menu->addAction(highlightTitles[i]);
        action->setCheckable(true);
        // Works like the compare items: switching on sets the level, and sync restores the tick if
        // the current level was clicked again.
        connect(action, &QAction::toggled, this, [this, granularity = granularities[i]](bool on) {
            if (on)
                model().setGranularity(granularity);
            sync();
        });
    }
}

QMenu *QelDiffToolView::compareMenu() const
{
    return m_compareChip->menu();
}

// Finds an item by its exact title, or returns null. Section headings are separators that carry
// text as well, so they are skipped; otherwise asking for "Options" would return a heading.
QAction *QelDiffToolView::menuAction(const QString &text) const
{
    for (QAction *action : m_compareChip->menu()->actions()) {
        if (action->text() == text && !action->isSeparator())
            return action;
    }
    return nullptr;
}

// These shortcuts work wherever the focus is in the window. The menu items carry the same key
// sequences with widget context, which shows the keys there without two window-wide shortcuts
// competing for one sequence.
void QelDiffToolView::installShortcuts()
{
    for (const QelDiffCompare compare : menuCompares) {
        auto *shortcut = new QShortcut(compareShortcut(compare), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, compare] { model().setCompareAs(compare); });
    }
    // Qt maps CTRL to the Command key on macOS, which matches the keys named in the arrow
    // tooltips.
    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up), this);
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down), this);
    previous->setContext(Qt::WindowShortcut);
    next->setContext(Qt::WindowShortcut);
    connect(previous, &QShortcut::activated, this, [this] { model().moveChange(-1); });
    connect(next, &QShortcut::activated, this, [this] { model().moveChange(+1); });
}

// True as soon as one side has text. Nothing is trimmed, so a single space counts as input.
bool QelDiffToolView::hasInput() const
{
    return !model().original().isEmpty() || !model().modified().isEmpty();
}

// The condition for showing a comparison at all: with one side empty, the panes get no decor and
// the change list stays hidden.
bool QelDiffToolView::bothSidesFilled() const
{
    return !model().original().isEmpty() && !model().modified().isEmpty();
}

// Decides whether the banner may claim that both sides match. Doubt counts as no: an empty side,
// running work, an unpublished result or a structured error each return false.
bool QelDiffToolView::showsIdentical() const
{
    // While work is running the result at hand may not belong to the current texts, so the banner
    // waits.
    if (!bothSidesFilled() || model().work().isWorking())
        return false;
    const QelDiffResult &result = model().result();
    if (!result.isPublished())
        return false;
    // A text comparison is identical when no line was added or removed: counts of 0 and 0 show the
    // banner, 0 and 1 do not.
    if (!model().comparesData())
        return result.added == 0 && result.removed == 0;
    // A data comparison ignores those counts. With an error or no structured result there is
    // nothing to judge; otherwise an empty list of differences means equal data, even if the texts
    // differ.
    if (result.structuredError || !result.structured)
        return false;
    return result.structured->isEmpty();
}

// Returns an empty decor until both sides have text and a result is published, which also clears
// the colours left from an earlier comparison when one side is emptied.
QelDiffPaneDecor QelDiffToolView::paneDecor(int side) const
{
    if (!bothSidesFilled() || !model().result().isPublished())
        return {};
    return QelDiffPaneDecor::fromSide(side == 0 ? model().result().left : model().result().right, side == 0);
}

// Picks the syntax colouring shared by both sides and the unified listing. No value means plain
// text, which is the answer for text and CSV and whenever data is not being compared.
std::optional<QelCodeLine::Kind> QelDiffToolView::syntax() const
{
    if (!model().comparesData())
        return std::nullopt;
    switch (model().compareAs()) {
    case QelDiffCompare::text:
    case QelDiffCompare::csv:
        return std::nullopt;
    case QelDiffCompare::json:
        return QelCodeLine::Json{};
    case QelDiffCompare::automatic:
        // Automatic mode looks at side 0 alone, and the answer applies to both panes: an original
        // detected as JSON gives the changed side JSON colouring too.
        if (model().detectedFormat(0) == QelDataFormat::json)
            return QelCodeLine::Json{};
        return QelCodeLine::Code{};
    default:
        return QelCodeLine::Code{};
    }
}

// Copies the model's state into the widgets. It runs after each model change and also after menu
// toggles, so it must stay repeatable and must not write to the model.
void QelDiffToolView::sync()
{
    const QelDiffModel::Status status = model().status();
    const auto color = status.tone == QelStatusTone::info ? QelChromeColors::currentAccent() : CraftelColor::tertiaryText;
    statusLine()->setStatus(status.text, color, status.facts, status.tone);

    m_compareChip->setTitle(model().compareTitle());
    const QList<QAction *> actions = m_compareChip->menu()->actions();
    for (QAction *action : actions) {
        // Without the blocker, setChecked would emit toggled, and the handlers from
        // buildCompareMenu would write to the model and call sync again from inside this loop.
        const QSignalBlocker blocker(action);
        for (const QelDiffCompare compare : menuCompares) {
            if (action->text() == QelDiffModel::compareTitle(compare))
                action->setChecked(model().compareAs() == compare);
        }
        if (action->text() == u"Ignore whitespace")
            action->setChecked(model().ignoreWhitespace());
        else if (action->text() == u"Ignore case")
            action->setChecked(model().ignoreCase());
        else if (action->text() == u"Ignore key order") {
            action->setChecked(model().ignoreKeyOrder());
            // Key order has meaning only for data, so the item is disabled for a text comparison
            // while its tick still shows the stored setting.
            action->setEnabled(model().comparesData());
        } else if (action->text() == u"Whole line" || action->text() == u"Words" || action->text() == u"Characters") {
            const int index = action->text() == u"Whole line" ? 0 : action->text() == u"Words" ? 1 : 2;
            action->setChecked(model().granularity() == granularities[index]);
        }
    }
    m_layoutPicker->setSelected({model().layout()});
    m_granularityPicker->setSelected({int(model().granularity())});

    const bool input = hasInput();
    // The arrows step through structured changes when data is compared and through changed ranges
    // otherwise; the count must come from the same list, so that they dim exactly when there is
    // nothing to step to.
    const qsizetype changeCount = model().comparesData() ? model().structuredChanges().size()
                                                                               : model().changeRanges().size();
    m_position->setText(model().changePositionText());
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget *item : {static_cast<QWidget *>(m_position), static_cast<QWidget *>(m_previous),
                          static_cast<QWidget *>(m_next), m_navigationSeparator})
        item->setVisible(input);
    m_previous->setDimmed(changeCount == 0);
    m_next->setDimmed(changeCount == 0);
    m_swap->setDimmed(!input);
    m_wrap->setOn(model().wraps());

    syncPanes();

    // Visibility comes first, because placeBanner does nothing for a hidden banner.
    m_banner->setVisible(showsIdentical());
    placeBanner();
    const bool structured = model().comparesData() && bothSidesFilled();
    m_changeList->setVisible(structured);
    if (structured)
        m_changeList->show(model().structuredChanges(), model().result().structuredError, model().ignoreKeyOrder(),
                           model().selection());

    // Runs after the panes have their new text and decor, so the target row refers to what is
    // shown. The number is stored before scrolling: with 3 seen and 4 requested the panes move
    // once, and later syncs find 4 on both sides and leave the user's scroll position alone.
    if (model().scrollRequest() != m_seenScrollRequest) {
        m_seenScrollRequest = model().scrollRequest();
        scrollRequested();
    }
}

// Both side panes are updated even while the unified listing is shown, so switching back to split
// needs no extra work. The listing is the costlier part and is built only while visible.
void QelDiffToolView::syncPanes()
{
    const bool unified = model().layout() == 1;
    m_split->setVisible(!unified);
    m_unifiedPane->setVisible(unified);
    const std::optional<QelCodeLine::Kind> kind = syntax();
    for (int side = 0; side < 2; ++side) {
        QelDiffSidePane *sidePane = pane(side);
        const QString &text = side == 0 ? model().original() : model().modified();
        sidePane->setEmpty(text.isEmpty());
        QelDiffEditor *editor = sidePane->editor();
        editor->setText(text);
        editor->setDecor(paneDecor(side));
        editor->setSyntax(kind);
        editor->setWraps(model().wraps());
    }
    m_unifiedPane->setEmpty(!hasInput());
    QelDiffEditor *editor = m_unifiedPane->editor();
    editor->setSyntax(kind);
    editor->setWraps(model().wraps());
    if (!unified)
        return;
    if (bothSidesFilled() && model().result().isPublished()) {
        // Rebuilds the listing once per result. With result 5 and listing 4 it is built and marked
        // 5; further syncs, such as one for a wrap toggle, skip it. If a result arrives while
        // split is shown, the numbers differ on return and the listing is rebuilt then.
        if (m_listedRevision != m_resultRevision) {
            m_listedRevision = m_resultRevision;
            const QelDiffPaneDecor::Listing listing = QelDiffPaneDecor::unified(model().result().display);
            editor->setText(listing.text);
            editor->setDecor(listing.decor);
        }
    } else {
        // The largest 64-bit value is one the counter does not reach in practice, so the next
        // published result always rebuilds the listing, even if its number was listed before the
        // pane was overwritten here.
        m_listedRevision = ~quint64(0);
        editor->setText(model().original());
        editor->setDecor({});
    }
}

// Resets the change navigation once per completed revision, because a position within the old
// changes means nothing in the new ones. The revision is recorded first, so a repeated signal for
// it returns early.
void QelDiffToolView::published()
{
    if (model().work().completedRevision() == m_seenRevision)
        return;
    m_seenRevision = model().work().completedRevision();
    model().resetNavigation();
}

void QelDiffToolView::scrollRequested()
{
    // A request without a target row leaves the panes where they are.
    if (const std::optional<qsizetype> row = model().scrollTarget())
        m_link->reveal(*row);
}

void QelDiffToolView::placeBanner()
{
    // isHidden reports an explicit hide rather than actual visibility, so the banner is also
    // placed while the window itself is not yet on screen.
    if (m_banner->isHidden())
        return;
    // The size must be settled before centring. In an area 800 wide, a banner 300 wide lands at x
    // = 250, always 150 below the top; raise then keeps it above the panes.
    m_banner->adjustSize();
    m_banner->move((m_contentArea->width() - m_banner->width()) / 2, 150);
    m_banner->raise();
}

// Only observes the resize and passes the event on, so the content area still lays itself out.
bool QelDiffToolView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_contentArea && event->type() == QEvent::Resize)
        placeBanner();
    return QWidget::eventFilter(watched, event);
}

// Empty text is not written, so copying an empty pane keeps what the clipboard already holds.
void QelDiffToolView::copyText(const QString &text)
{
    if (!text.isEmpty())
        qelClipboard(this).writeString(text);
}

// Replaces the whole side with the clipboard text. An empty clipboard changes nothing, and text
// over the paste limit leaves the side as it was and shows the notice instead.
void QelDiffToolView::pasteIntoSide(int side)
{
    const std::optional<QString> text = qelClipboard(this).readString();
    if (!text || text->isEmpty())
        return;
    if (const std::optional<QString> refusal = QelInputNotice::pasteLimitMessage(*text)) {
        QelInputNotice::shared().setMessage(refusal);
        return;
    }
    side == 0 ? model().setOriginal(*text) : model().setModified(*text);
}

// Outside the shell the screen opens the file itself; a file it cannot take is refused with
// the shell's own sentences rather than dropped without a word.
void QelDiffToolView::openFileIntoSide(int side)
{
    // The side is recorded before anything else because neither the shell's action nor receiveText
    // takes it as an argument.
    model().setPendingSide(side);
    if (const auto openFile = QelEnvironment::find<QelOpenFileIntoToolKey>(this)) {
        openFile();
        return;
    }
    QFileDialog dialog(window());
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Each failed path ends here, so that text received later is not steered by a choice that came
    // to nothing. A null message means the user cancelled, which needs no notice.
    const auto refuse = [this](const char *message) {
        model().setPendingSide(std::nullopt);
        if (message)
            QelInputNotice::shared().setMessage(QString::fromLatin1(message));
    };
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return refuse(nullptr);
    QFile file(dialog.selectedFiles().constFirst());
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QelInputNotice::fileUnreadableMessage);
    // Turns away a large file before any of it is read into memory.
    if (file.size() > QelInputNotice::openLimitBytes)
        return refuse(QelInputNotice::fileTooLargeMessage);
    // The reported size is not enough on its own: a file may grow after the check, or report 0
    // though it has content. Reading one byte past the limit reveals this, since a limit of N with
    // N + 1 bytes received means too large, and memory use stays bounded.
    const QByteArray bytes = file.read(QelInputNotice::openLimitBytes + 1);
    if (bytes.size() > QelInputNotice::openLimitBytes)
        return refuse(QelInputNotice::fileTooLargeMessage);
    // Bytes that cannot be interpreted and contents of a kind other than text get the same
    // refusal.
    const std::optional<QelFileContents> contents = QelFileContents::fromBytes(bytes);
    if (!contents || contents->kind() != QelFileContents::Kind::text)
        return refuse(QelInputNotice::fileNotTextMessage);
    model().receiveText(contents->string());
}

void QelDiffToolView::clearBoth()
{
    // Goes through the same setters as typing, so the panes and the listing empty by way of the
    // model.
    model().setOriginal({});
    model().setModified({});
}

} // namespace DesktopWorkspace
