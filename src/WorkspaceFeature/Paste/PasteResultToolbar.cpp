/*
 * Shows a row of controls for a paste result and carries out their clicks, mostly by calling the
 * session or the card. `rebuild` stores the report, steps and conversions of one revision, and
 * `refreshRow` then compares a snapshot of the state with the one last shown. Depending on the
 * difference it does nothing, mends the copy or edit chip in place, or has `populate` build the
 * row again. Copy texts are computed from the session when asked for, while conversions run on the
 * thread pool and hand their output back to the session as a drill-down.
 */
#include "WorkspaceFeature/Paste/PasteResultToolbar.h"
#include "WorkspaceFeature/Paste/PasteFixWithAIButton.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryIcon.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/WhenFinished.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/Session/PasteRelease.h"
#include "WorkspaceFeature/Paste/PasteChipButton.h"
#include "WorkspaceFeature/Paste/PasteMenuButton.h"
#include "WorkspaceFeature/Paste/PasteSegmented.h"
#include "WorkspaceFeature/Paste/QuickTip.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

using DesignSystem::CraftelColor;
using DesignSystem::LibraryIcon;

namespace {

// Steps the card offers elsewhere (convert, the copy-as menu) or not at all.
bool isLeftOut(const QString &id)
{
    return id == u"convert" || id == u"csv" || id == u"markdown" || id == u"inspectDecoded";
}

// The button type is a parameter so that menus without a separate main action can use
// PasteMenuButton, while convert keeps a plain QToolButton with its own click.
template <typename Button = QToolButton>
Button *iconButton(const QString &icon, qreal size, const QSize &frame, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setAutoRaise(true);
    button->setIcon(LibraryIcon(icon, size, CraftelColor::accent, 1).icon());
    button->setIconSize(QSize(int(size), int(size)));
    button->setFixedSize(frame);
    return button;
}

} // namespace

// The minified step is recognised by its id, whatever its title says. Other titles swap their
// verb: `mid(5)` drops the five characters of "Copy ", so "Copy hex" becomes "Copied hex". A title
// that starts differently gives just "Copied".
QString PasteResultToolbar::copiedStepText(const PasteNextStep &step)
{
    if (step.id == u"minified")
        return u"Copied minified JSON"_s;
    if (step.title.startsWith(u"Copy "))
        return u"Copied "_s + step.title.mid(5);
    return u"Copied"_s;
}

PasteResultToolbar::PasteResultToolbar(PasteCard &card, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(u"paste.toolbar"_s);
    m_row->setContentsMargins(13, 0, 0, 0); // room for the hairline before the controls
    m_row->setSpacing(2);
    // The copy chip names the filtered rows it copies.
    connect(&card.session(), &PasteSession::logFilterChanged, this, &PasteResultToolbar::refreshRow);
}

// A rebuilt result deletes its toolbar, which may hold the last share of the report shown and
// of the conversions' input: a 20 MB paste's are tens of megabytes, unmapped on the pool.
PasteResultToolbar::~PasteResultToolbar()
{
    // Moving the members out first means their own destructors, which run right after this body on
    // the calling thread, have nothing large left to free.
    releaseInBackground(std::make_tuple(std::move(m_presented), std::move(m_conversions), std::move(m_steps)));
}

void PasteResultToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The line is 18 high and centred: in a row 26 high it starts at y = 4. At x = 6 and 1 wide it
    // leaves 6 on either side within the left margin of 13.
    painter.fillRect(QRectF(6, (height() - 18) / 2.0, 1, 18), CraftelColor::hairline.resolve());
}

void PasteResultToolbar::rebuild(const PasteReport &presented, int reportRevision, QList<PasteNextStep> steps)
{
    const PasteSession &session = m_card.session();
    // For a revision already built, the passed report and steps are dropped and the stored ones
    // stay, so a caller with different contents must pass a different revision.
    if (m_builtFor == reportRevision) {
        refreshRow();
        return;
    }
    // Set before `refreshRow`, since `look` reads it: a new revision makes the snapshot differ and
    // so forces a full build, even when the rest of the state is unchanged.
    m_builtFor = reportRevision;
    // The report shown before may hold the last share of a large tree: it is freed on the pool.
    releaseInBackground(std::exchange(m_presented, presented));
    // Conversions read the report as analysed: the presentation leaves out sections they need.
    // The conversions hold the whole input: the replaced ones are freed on the pool, and
    // the menu's controls name theirs by id so the controls' late deletion frees nothing.
    releaseInBackground(std::exchange(m_conversions, session.report() ? PasteConversion::conversions(*session.report(), session.input())
                                                                      : QList<PasteConversion>()));
    // All three lists must be in place before the row is refreshed, because `populate` makes its
    // controls from them.
    releaseInBackground(std::exchange(m_steps, std::move(steps)));
    refreshRow();
}

void PasteResultToolbar::updateCopied()
{
    refreshRow();
}

// A snapshot of the state the row is drawn from. A control that starts to depend on another value
// needs that value here too, otherwise `refreshRow` finds the looks equal and leaves the old
// control standing.
PasteResultToolbar::Look PasteResultToolbar::look() const
{
    const PasteSession &session = m_card.session();
    Look look;
    look.builtFor = m_builtFor;
    look.dataView = m_card.effectiveDataView();
    look.jsonLayout = m_card.effectiveJSONLayout();
    look.structuredData = session.canShowStructuredData();
    look.collapsed = m_card.isResultCollapsed();
    look.copied = session.copied();
    look.copyLabel = resultCopyLabel(m_card);
    look.hidesSecrets = session.hidesSecrets();
    look.showsOriginalText = session.showsOriginalText();
    look.fixesWithAI = session.offersFixWithAI();
    // The reason is asked for only while the fix is offered, so a changing reason for a button
    // that is not there cannot cause a rebuild.
    look.fixUnavailable = look.fixesWithAI ? session.aiFixUnavailableReason() : std::nullopt;
    look.fixingWithAI = session.isFixingWithAI();
    look.fixedWithAI = session.aiFix().has_value();
    look.ocrResult = session.isOCRResult();
    look.ocrImage = !session.ocrImage().isNull();
    look.showsOCRText = session.showsOCRText();
    look.showsOCRImage = session.showsOCRImage();
    look.wraps = session.wraps();
    look.inputVisible = session.isInputVisible();
    look.editingResult = session.isEditingResult();
    return look;
}

// Chooses the cheapest update. The old look is copied and given the new values of the three fields
// that can be mended; if it then equals the new look, nothing else changed. Going from 12 to 3
// filtered rows alters only the copy label, so one chip is renamed. Turning word wrap on leaves a
// difference after mending, so the row is built again.
void PasteResultToolbar::refreshRow()
{
    Look now = look();
    if (m_shownLook == now)
        return;
    // What a new copy label or an opened input changes is mended in place.
    std::optional<Look> mended = m_shownLook;
    if (mended) {
        mended->copyLabel = now.copyLabel;
        mended->inputVisible = now.inputVisible;
        mended->editingResult = now.editingResult;
    }
    const std::optional<Look> shown = std::exchange(m_shownLook, std::move(now));
    // On the first call there is no old look, so `mended` is null and differs from the look just
    // stored. Past this test `shown` therefore has a value and the copy chip exists.
    if (!m_copy || mended != m_shownLook) {
        populate();
        return;
    }
    if (shown->copyLabel != m_shownLook->copyLabel)
        relabelCopy(m_shownLook->copyLabel);
    if (shown->inputVisible != m_shownLook->inputVisible || shown->editingResult != m_shownLook->editingResult)
        replaceEditChip();
}

// Starts from the chip's present options so that its symbol and the rest survive. It relies on
// `populate` having set the chip and its tip, which are assigned together.
void PasteResultToolbar::relabelCopy(const QString &label)
{
    PasteChipButton::Options options = m_copy->options();
    options.help = label;
    m_copy->setOptions(options);
    m_copyTip->setText(label);
}

void PasteResultToolbar::populate()
{
    // Taking from index 0 until the layout gives null also removes the stretch and the spacing,
    // which have no widget. Deleting a layout item does not delete its widget, hence the separate
    // `deleteLater`; the widget is hidden at once because it stays a child of the toolbar until
    // the event loop gets to it.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater(); // a control's own click may rebuild the row
        }
        delete item;
    }
    const PasteSession &session = m_card.session();
    if (session.canShowStructuredData())
        m_row->addWidget(dataViewPicker());
    // The layout is a matter of the code view alone, so the tree and table views get no layout
    // menu.
    if (m_presented.label == u"JSON" && m_card.effectiveDataView() == PasteDataView::code)
        m_row->addWidget(jsonLayoutMenu());
    if (!m_conversions.isEmpty())
        m_row->addWidget(convertMenu());
    for (const PasteNextStep &step : std::as_const(m_steps)) {
        if (isLeftOut(step.id))
            continue;
        const bool copied = session.copied() == step.id;
        PasteChipButton::Options options{QString(), copied ? u"checkmark"_s : step.symbol, step.title};
        // The action owns a copy of the step. A reference into `m_steps` would dangle once a
        // rebuild replaces the list while the old chip still awaits its deletion.
        auto *chip = new PasteChipButton(options, [this, step] {
            PasteSession &session = m_card.session();
            // The effect decides what a click does: a copy is recorded under the step's id, which
            // is what later gives this chip its checkmark, and an inspect opens the text as a new
            // value of the given kind. A step with another effect still gets a chip, but its click
            // does nothing.
            if (const auto *copy = std::get_if<PasteNextStep::Copy>(&step.effect))
                session.copy(copy->text.value(), step.id);
            else if (const auto *inspect = std::get_if<PasteNextStep::Inspect>(&step.effect))
                session.drillDown(inspect->text.value(), inspect->kind);
        }, this);
        chip->setObjectName(u"paste.next."_s + step.id);
        // An icon-only chip that copies says so while its copy is fresh, not only on hover.
        if (copied && std::holds_alternative<PasteNextStep::Copy>(step.effect)) {
            const QString said = copiedStepText(step);
            chip->setAccessibleDescription(said);
            QuickTip::attach(chip, said, true);
        } else {
            QuickTip::attach(chip, PasteNextStep::tipLabel(step));
        }
        m_row->addWidget(chip);
    }
    // The actions below capture this by reference. That holds after the function returns because
    // it names the card's session and not a local object, so the session has to outlive the chips.
    PasteSession &state = m_card.session();
    // Without structured data the chip needs more than three sections and a label other than SQL:
    // a report of four sections gets it, one of three does not.
    if (session.canShowStructuredData() || (m_presented.label != u"SQL" && m_presented.sections.size() > 3)) {
        // The action keeps the value the chip was drawn with and passes true while the result is
        // collapsed. The collapsed state is part of the look, so a change to it yields a new chip
        // with the opposite action.
        const bool collapsed = m_card.isResultCollapsed();
        m_row->addWidget(chip({collapsed ? u"arrow.up.left.and.arrow.down.right"_s : u"arrow.down.right.and.arrow.up.left"_s,
                               collapsed ? u"Expand all"_s : u"Collapse all"_s, collapsed ? u"Expand"_s : u"Collapse"_s,
                               u"home.minimal.toggleExpansion"_s, collapsed ? u"Collapsed"_s : u"Expanded"_s},
                              [this, collapsed] { m_card.expansionTask(collapsed); }));
    }
    // The presence of this section, matched by its exact title, is what brings up the secrets
    // chip.
    const bool hasOAuth = std::ranges::any_of(m_presented.sections, [](const PasteSection &s) { return s.title == u"OAuth params"; });
    if (hasOAuth) {
        const bool hides = session.hidesSecrets();
        Chip secrets{hides ? u"eye"_s : u"eye.slash"_s, hides ? u"Show secrets"_s : u"Hide secrets"_s, hides ? u"Show"_s : u"Hide"_s,
                     u"paste.secrets.toggle"_s, hides ? u"Hidden"_s : u"Shown"_s};
        secrets.bold = hides;
        m_row->addWidget(chip(secrets, [&state] {
            // Hiding the secrets also closes the original text, which would otherwise go on
            // showing the value as it was pasted. The state is read again after the switch, so the
            // second test sees the new value.
            state.setHidesSecrets(!state.hidesSecrets());
            if (state.hidesSecrets() && state.showsOriginalText())
                state.setShowsOriginalText(false);
        }));
    }
    if (session.offersFixWithAI())
        m_row->addWidget(fixWithAIButton());
    // A result read from an image gets a switch for the recognised text, and one for the image
    // only if the session still has it. The original text chip further down is left out for such
    // results.
    if (session.isOCRResult()) {
        Chip text{u"doc.plaintext"_s, session.showsOCRText() ? u"Hide read text"_s : u"Show the text read from the image"_s,
                  u"Text"_s, u"ocr.text"_s};
        text.bold = session.showsOCRText();
        m_row->addWidget(chip(text, [&state] { state.setShowsOCRText(!state.showsOCRText()); }));
        if (!session.ocrImage().isNull()) {
            Chip image{u"photo"_s, session.showsOCRImage() ? u"Hide image"_s : u"Compare with image"_s, u"Image"_s,
                       u"ocr.compare"_s};
            image.bold = session.showsOCRImage();
            m_row->addWidget(chip(image, [&state] { state.setShowsOCRImage(!state.showsOCRImage()); }));
        }
    }
    // The stretch takes up the free width: what was added before it stays on the left, and copy,
    // copy as, wrap, original and edit go to the right end.
    m_row->addStretch(1);
    m_row->addSpacing(8);

    const QString copyLabel = resultCopyLabel(m_card);
    // The text is put together on the click, not here. A new log filter only relabels this chip,
    // so a text captured now would still hold the rows of the previous filter.
    auto *copy = new PasteChipButton({QString(), session.copied() == u"result" ? u"checkmark"_s : u"doc.on.doc"_s, copyLabel},
                                     [this] { m_card.session().copy(resultCopyText(m_card, m_presented), u"result"_s); },
                                     this);
    copy->setObjectName(u"paste.copy"_s);
    m_copy = copy;
    m_copyTip = QuickTip::attach(copy, copyLabel);
    m_row->addWidget(copy);
    m_row->addWidget(copyAsMenu());

    Chip wrap{session.wraps() ? u"text.alignleft"_s : u"arrow.left.and.right"_s,
              session.wraps() ? u"Word wrap: on"_s : u"Word wrap: off"_s, u"Wrap"_s, QString(),
              session.wraps() ? u"On"_s : u"Off"_s};
    wrap.bold = session.wraps();
    m_row->addWidget(chip(wrap, [&state] { state.setWraps(!state.wraps()); }));
    if (!session.isOCRResult()) {
        Chip original{u"doc.text.magnifyingglass"_s, session.showsOriginalText() ? u"Hide original text"_s : u"Show original text"_s,
                      u"Original"_s, u"paste.original.toggle"_s, session.showsOriginalText() ? u"Shown"_s : u"Hidden"_s};
        original.bold = session.showsOriginalText();
        PasteChipButton *button = chip(original, [&state] { state.setShowsOriginalText(!state.showsOriginalText()); });
        // The counterpart of the secrets chip: while secrets are hidden the original text cannot
        // be switched on from here.
        button->setEnabled(!session.hidesSecrets());
        m_row->addWidget(button);
    }
    // The edit chip has to stay the last item, because `replaceEditChip` appends its successor at
    // the end of the row. The pointer is overwritten even with null, so it never keeps pointing at
    // a chip removed above.
    m_edit = editChip();
    if (m_edit)
        m_row->addWidget(m_edit);
}

// A hidden input gives Edit, whatever the editing state. A visible input gives Done while the
// result is being edited, and null otherwise, which callers must check before adding it to the
// row.
PasteChipButton *PasteResultToolbar::editChip()
{
    PasteSession &session = m_card.session();
    if (!session.isInputVisible()) {
        return chip({u"square.and.pencil"_s, u"Edit value  "_s + HostPlatform::PlatformWords::keyCaps(u"\u2318E"), u"Edit"_s,
                     u"home.minimal.edit"_s},
                    [&session] { session.editInput(); });
    }
    if (session.isEditingResult()) {
        Chip done{u"checkmark"_s, u"Finish editing"_s, u"Done"_s, u"home.minimal.done"_s};
        done.prominent = true;
        return chip(done, [&session] { session.finishEditing(); });
    }
    return nullptr;
}

void PasteResultToolbar::replaceEditChip()
{
    // There may be no chip to remove, as when the input was visible without editing. Hiding the
    // old one keeps it from showing beside its successor until it is deleted.
    if (m_edit) {
        m_row->removeWidget(m_edit);
        m_edit->hide();
        m_edit->deleteLater(); // its own click opened the input
    }
    m_edit = editChip();
    if (m_edit)
        m_row->addWidget(m_edit);
}

// Makes a chip owned by the toolbar but does not place it: the caller adds it to the row. `help`
// goes into the button's options and `tip` is the shorter hover text. The accessible description
// is set only for chips that carry a state, such as "On" or "Off" for word wrap.
PasteChipButton *PasteResultToolbar::chip(const Chip &chip, std::function<void()> action)
{
    PasteChipButton::Options options{QString(), chip.symbol, chip.help};
    options.bold = chip.bold;
    options.prominent = chip.prominent;
    auto *button = new PasteChipButton(options, std::move(action), this);
    button->setObjectName(chip.identifier);
    if (chip.value)
        button->setAccessibleDescription(*chip.value);
    QuickTip::attach(button, chip.tip);
    return button;
}

QWidget *PasteResultToolbar::fixWithAIButton()
{
    const PasteSession &session = m_card.session();
    // The button gets its state once, at construction. These values are also part of the look, so
    // a fix that starts, ends or becomes unavailable replaces the button.
    auto *button = new PasteFixWithAIButton(session.isFixingWithAI(), session.aiFix().has_value(),
                                            session.isOCRResult(), session.aiFixUnavailableReason(), this);
    connect(button, &QAbstractButton::clicked, this, [this] { m_card.session().fixWithAI(); });
    return button;
}

QWidget *PasteResultToolbar::dataViewPicker()
{
    const QList<PasteSegment> segments = {
        {QVariant::fromValue(PasteDataView::tree), u"Tree"_s, u"Tree view"_s, u"list.bullet.indent"_s},
        {QVariant::fromValue(PasteDataView::table), u"Table"_s, u"Table view"_s, u"tablecells"_s},
        {QVariant::fromValue(PasteDataView::code), u"{ }"_s, u"Code view"_s, u"curlybraces"_s},
    };
    // The view travels as a QVariant, both as the initial selection and in the callback, so the
    // segments, the selection and the conversion back must all use PasteDataView.
    auto *picker = new PasteSegmented(segments, QVariant::fromValue(m_card.effectiveDataView()),
                                      [this](const QVariant &value) { m_card.setDataView(value.value<PasteDataView>()); },
                                      this);
    picker->setObjectName(u"paste.dataView"_s);
    return picker;
}

QToolButton *PasteResultToolbar::jsonLayoutMenu()
{
    const PasteJSONLayout effective = m_card.effectiveJSONLayout();
    auto *button = iconButton<PasteMenuButton>(effective == PasteJSONLayout::minified ? u"arrow.right.and.line.vertical.and.arrow.left"_s
                                                                     : u"increase.indent"_s,
                              12, QSize(26, 22), this);
    button->setObjectName(u"paste.jsonLayout"_s);
    button->setAccessibleName(u"JSON layout: "_s + PasteJSONLayouts::title(effective));
    // The menu is a child of its button and is deleted along with it when the row is rebuilt.
    auto *menu = new QMenu(button);
    for (const PasteJSONLayout layout : PasteJSONLayouts::allCases) {
        QAction *action = menu->addAction(PasteJSONLayouts::title(layout));
        if (layout == effective)
            action->setIcon(LibraryIcon(u"checkmark"_s, 14).icon());
        connect(action, &QAction::triggered, this, [this, layout] { m_card.setJSONLayout(layout); });
    }
    button->setMenu(menu);
    QuickTip::attach(button, u"Indent"_s);
    return button;
}

QToolButton *PasteResultToolbar::convertMenu()
{
    // Needs at least one conversion, as `first` on an empty list is not allowed; `populate` checks
    // for that. The first entry is the suggested one and serves as the button's main action.
    const PasteConversion &first = m_conversions.first();
    auto *button = iconButton(u"arrow.triangle.2.circlepath"_s, 12, QSize(34, 22), this);
    button->setObjectName(u"paste.convert"_s);
    button->setAccessibleName(u"Convert to "_s + first.title);
    // Splits the button: a click on the icon runs the suggested conversion, and only the arrow
    // opens the menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(button, &QToolButton::clicked, this, [this, id = first.id] { runConversion(id); });
    auto *menu = new QMenu(button);
    const auto addButton = [&](const PasteConversion &conversion) {
        QAction *action = menu->addAction(LibraryIcon(conversion.symbol, 14).icon(), conversion.title);
        action->setObjectName(u"paste.convert."_s + conversion.id);
        connect(action, &QAction::triggered, this, [this, id = conversion.id] { runConversion(id); });
    };
    menu->addSection(u"Suggested"_s);
    addButton(first);
    // A single conversion is already listed as the suggestion, so the second heading would have
    // nothing under it. The loop starts at 1 to avoid listing the first twice.
    if (m_conversions.size() > 1) {
        menu->addSection(u"Convert to"_s);
        for (qsizetype i = 1; i < m_conversions.size(); ++i)
            addButton(m_conversions[i]);
    }
    button->setMenu(menu);
    QuickTip::attach(button, u"To "_s + first.title);
    return button;
}

QToolButton *PasteResultToolbar::copyAsMenu()
{
    const bool copied = m_card.session().copied() == u"copyAs";
    auto *button = iconButton<PasteMenuButton>(copied ? u"copied"_s : u"copy"_s, 16, QSize(28, 26), this);
    button->setObjectName(u"paste.copyAs"_s);
    button->setAccessibleName(u"Copy as"_s);
    button->setToolTip(u"Copy one part, or in another format"_s);
    auto *menu = new QMenu(button);
    // The targets copy whole sections: made when the menu opens, not on every rebuild.
    connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        // The menu outlives each opening, so without clearing it the entries of the previous
        // opening would pile up.
        menu->clear();
        for (const CopyTarget &target : copyTargets(m_card, m_presented)) {
            QAction *action = menu->addAction(target.title);
            // Each action holds its own text, since the list of targets is gone once the menu has
            // been filled.
            connect(action, &QAction::triggered, this, [this, text = target.text] { m_card.session().copy(text, u"copyAs"_s); });
        }
    });
    button->setMenu(menu);
    QuickTip::attach(button, u"Copy as"_s);
    return button;
}

namespace {

struct FilteredLogRows
{
    // Refers to the entries inside the session's report instead of copying them, so this struct is
    // meant for immediate use and must not be kept beyond the report.
    const QList<LogFeature::LogSummaryRow> &rows;
    QList<qsizetype> kept;
};

// The entries of the report's first log section and the indices of those that pass the
// session's log filter; none while the filter restricts nothing or the report has no log
// section.
std::optional<FilteredLogRows> filteredLogRows(const PasteSession &session)
{
    const LogFilter &filter = session.logFilter();
    if (!filter.isActive() || !session.report())
        return std::nullopt;
    for (const PasteSection &section : session.report()->sections) {
        // An active filter that matches nothing still yields a value, with `kept` empty: the copy
        // chip then reads "Copy 0 filtered rows" and copies an empty text. Null is reserved for
        // the cases where no filter applies.
        if (const auto *logs = std::get_if<PasteSection::Logs>(&section.content))
            return FilteredLogRows{logs->entries, session.logClassification(logs->entries).matchingIndices(logs->entries, filter)};
    }
    return std::nullopt;
}

} // namespace

// Picks the text by the first case that fits. An active log filter comes before any label and
// gives the matching raw rows, one per line. Then come the labels with a rule of their own, and
// last the general cases: all sections joined when there is no structured data, otherwise the last
// section.
QString PasteResultToolbar::resultCopyText(const PasteCard &card, const PasteReport &presented)
{
    const PasteSession &session = card.session();
    if (const auto filtered = filteredLogRows(session)) {
        QStringList raws;
        raws.reserve(filtered->kept.size());
        for (const qsizetype index : filtered->kept)
            raws.append(filtered->rows[index].raw);
        return raws.join(u'\n');
    }
    const PasteReport *report = session.report() ? &*session.report() : nullptr;
    const QString &label = presented.label;
    // Searches the report as analysed, since the shown one may lack the section. The first section
    // with the title wins; without a report or a match the result is null, and the callers fall
    // back to the input.
    const auto analysedSection = [&](QStringView title) -> const PasteSection * {
        if (report) {
            for (const PasteSection &section : report->sections)
                if (section.title == title)
                    return &section;
        }
        return nullptr;
    };
    // Without a selected colour this case is skipped and the general rules below apply.
    if (label == u"CSS Color" && session.cssColorSelection())
        return session.cssColorSelection()->hexText();
    if (label == u"CSV") {
        const PasteSection *markdown = analysedSection(u"Markdown");
        return markdown ? markdown->resolvedCopyText() : session.input();
    }
    if (label == u"HTTP Request" || label == u"HTTP Response")
        return session.input();
    if (label == u"SQL") {
        const PasteSection *formatted = analysedSection(u"Formatted SQL");
        return formatted ? formatted->resolvedCopyText() : session.input();
    }
    // Sections are separated by a blank line. A report without sections gives an empty text here,
    // whereas the structured case below falls back to the input.
    if (!session.canShowStructuredData()) {
        QStringList texts;
        for (const PasteSection &section : presented.sections)
            texts.append(section.resolvedCopyText());
        return texts.join(u"\n\n"_s);
    }
    return presented.sections.isEmpty() ? session.input() : presented.sections.last().resolvedCopyText();
}

// A fresh copy takes precedence over the filter, so the label reads "Copied" first. The plural
// follows the count: 1 gives "Copy 1 filtered row", while 0 and 2 give "rows".
QString PasteResultToolbar::resultCopyLabel(const PasteCard &card)
{
    if (card.session().copied() == u"result")
        return u"Copied"_s;
    if (const auto filtered = filteredLogRows(card.session())) {
        const qsizetype count = filtered->kept.size();
        return u"Copy %1 filtered row%2"_s.arg(count).arg(count == 1 ? u""_s : u"s"_s);
    }
    return u"Copy"_s;
}

QList<PasteResultToolbar::CopyTarget> PasteResultToolbar::copyTargets(const PasteCard &card, const PasteReport &presented)
{
    const PasteSession &session = card.session();
    QList<CopyTarget> targets;
    QSet<QString> texts;
    // Empty texts and texts already listed are skipped, so the first title given to a text wins.
    // If a section's text equals the original, "Original text" does not appear as a second entry
    // for it.
    const auto add = [&](const QString &title, QString text) {
        if (text.isEmpty() || texts.contains(text))
            return;
        texts.insert(text);
        targets.append({title, std::move(text)});
    };
    for (const PasteSection &section : presented.sections)
        add(section.title, section.resolvedCopyText());
    const PasteReport *report = session.report() ? &*session.report() : nullptr;
    if (presented.label == u"CSV" && report) {
        for (const PasteSection &section : report->sections) {
            if (section.title == u"Markdown") {
                add(u"Markdown table"_s, section.resolvedCopyText());
                break;
            }
        }
    }
    if (presented.label == u"JSON") {
        // Uses the formatted JSON when the report has one and the input otherwise. If the shown
        // section is already minified to the same text, `add` drops this entry.
        add(u"Minified JSON"_s, minifyJSONText(presented.formattedJSON.value_or(session.input())));
        // CSV needs both the session's table and a report that is an array of records; other JSON
        // gets no such entry.
        if (const auto &data = session.structuredData(); data && isJSONRecordArray(presented))
            add(u"CSV"_s, jsonRecordsCSV(presented, data->table.columns, data->table.rows));
    }
    // Comes last so that any section with the same text keeps its own, more telling title.
    add(u"Original text"_s, session.originalText().isEmpty() ? session.input() : session.originalText());
    return targets;
}

// The id is looked up at the time of the click. If the list has been replaced and no longer has
// it, nothing runs and `conversionFinished` is not emitted.
void PasteResultToolbar::runConversion(const QString &id)
{
    const auto found = std::ranges::find(m_conversions, id, &PasteConversion::id);
    if (found != m_conversions.cend())
        runConversion(*found);
}

void PasteResultToolbar::runConversion(const PasteConversion &conversion)
{
    // A call made while another conversion runs is dropped, not queued, and emits no signal of its
    // own. The flag is read and written without a lock, so calls belong on the toolbar's thread.
    if (m_converting)
        return;
    m_converting = true;
    const PasteSession &session = m_card.session();
    // The load revision and the input are noted before the work starts, to be compared with the
    // session's values when the output arrives.
    const int load = session.loadRevision();
    const QString input = session.input();
    // None for a failed, empty or too large output. Measuring a 20 MB output in UTF-8 takes
    // milliseconds, so that is done on the pool too.
    using Output = std::optional<QString>;
    // The handler keeps the kind alone: the conversion's function holds the whole input, and
    // the handler is freed on the main thread after the card was rebuilt from the output.
    const auto converted = [this, load, input, kind = conversion.kind](const Output &output) {
        // Cleared before anything else, so that whoever reacts to `conversionFinished` or to the
        // new input can start the next conversion at once.
        m_converting = false;
        PasteSession &session = m_card.session();
        // Both must still match: the same text under another load revision counts as changed too.
        // An outdated output is dropped without a beep, but the signal is still emitted so that a
        // waiting caller learns of the end.
        const bool current = session.loadRevision() == load && session.input() == input;
        if (!current) {
            Q_EMIT conversionFinished();
            return;
        }
        if (!output)
            QApplication::beep();
        else
            session.drillDown(*output, kind);
        Q_EMIT conversionFinished();
    };
    // The worker gets its own copy of the function and touches neither the toolbar nor the list of
    // conversions, which may be replaced while it runs.
    HostPlatform::whenFinished(QtConcurrent::run([make = conversion.make]() -> Output {
        PasteConversion::Result result = make();
        // The limit is inclusive: an output of exactly `pasteByteLimit` bytes passes and one byte
        // more is refused. Bytes are counted in UTF-8, so an "é" counts as two although it is one
        // QChar.
        if (!result || result->isEmpty() || HostPlatform::Text::utf8Length(*result) > PasteSession::pasteByteLimit)
            return std::nullopt;
        return std::move(*result);
    }), this, converted);
}

} // namespace WorkspaceFeature
