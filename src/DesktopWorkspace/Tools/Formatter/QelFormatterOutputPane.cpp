/*
 * Builds the tool bar and the body of the output card and keeps both in step with the model. A
 * click, menu choice or shortcut only calls a setter on the model; the widgets change when its
 * changed signal reaches refresh(), which updates the tool bar first and the body after it.
 * refreshBody() asks QelFormatterScreen which kind of body is due, compares it with the kind last
 * built, and then either leaves the widget alone, gives the code view new lines, or has makeBody()
 * replace it. The find state lives in QelPaneState rather than the model, so its signals have
 * handlers of their own. For XML these also turn the find query into the model's XPath.
 */
#include "DesktopWorkspace/Tools/Formatter/QelFormatterOutputPane.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIconView.h"
#include "Engines/InputRepair/QelInputIssue.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeScroll.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelInputIssueBadge.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterTable.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterTree.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterViewPicker.h"
#include "DesktopWorkspace/Tools/Formatter/QelXPathPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace Screen = QelFormatterScreen;
using DesignSystem::CraftelColor;

// The pane keeps a reference to the model, which therefore has to outlive it. The pane state is
// held in a QPointer and may be null from the start or become null later, so its uses are guarded.
QelFormatterOutputPane::QelFormatterOutputPane(QelJSONModel &model, QelPaneState *pane, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pane(pane)
{
    auto *toolbar = new QWidget;
    // Kept at its ideal size: its buttons never squeeze into each other.
    toolbar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_picker = new QelFormatterViewPicker([this](int index) { selectView(index); });
    row->addWidget(m_picker);
    row->addWidget(new QelBarSeparator);
    m_format = new QelBarIcon(QStringLiteral("format_align_left"), QStringLiteral("Format"), QStringLiteral("Format"));
    m_format->setObjectName(QStringLiteral("json.format"));
    connect(m_format, &QAbstractButton::clicked, this, &QelFormatterOutputPane::format);
    row->addWidget(m_format);
    m_minify = new QelBarIcon(QStringLiteral("vertical_align_center"), QStringLiteral("Minify"), QStringLiteral("Minify"));
    m_minify->setObjectName(QStringLiteral("json.minify"));
    connect(m_minify, &QAbstractButton::clicked, this, &QelFormatterOutputPane::minify);
    row->addWidget(m_minify);
    // The source is tested only here. For an XML model m_sort stays null for the life of the pane,
    // so sortButton() returns null and refreshToolbar() has to check the pointer.
    if (m_model.source() != QelDataFormat::xml) {
        m_sort = new QelBarIcon(QStringLiteral("sort_by_alpha"), QStringLiteral("Sort keys"), QStringLiteral("Sort"));
        m_sort->setObjectName(QStringLiteral("json.sortKeys"));
        connect(m_sort, &QAbstractButton::clicked, this, &QelFormatterOutputPane::toggleSortKeys);
        row->addWidget(m_sort);
    }
    row->addWidget(new QelBarSeparator);
    m_document = new QelPopupChip(QString(), QStringLiteral("view-source"), false);
    m_document->setObjectName(QStringLiteral("yaml.document"));
    // Filled at each opening, because the number of documents changes with the input. Clearing
    // first deletes the menu's own old actions, which would otherwise pile up.
    connect(m_document->menu(), &QMenu::aboutToShow, this, [this] {
        const int documents = m_model.output().documents;
        m_document->menu()->clear();
        qelFillPopupOptions(m_document->menu(), Screen::documentOptions(documents),
                            Screen::selectedDocument(documents, m_model.document()),
                            [this](int index) { selectDocument(index); });
    });
    row->addWidget(m_document);
    m_convert = new QelPopupChip(QString(), QStringLiteral("swap_horiz"), false);
    m_convert->setObjectName(QStringLiteral("json.convert"));
    connect(m_convert->menu(), &QMenu::aboutToShow, this, &QelFormatterOutputPane::fillConvertMenu);
    row->addWidget(m_convert);

    // The target shortcuts work while the menu is closed, wherever the focus is in the window.
    for (const QelFormatterTarget target : Screen::dataTargets()) {
        // targetShortcut() gives keys only to targets with a raw value below 5; the rest can be
        // reached through the menu alone.
        if (const std::optional<QKeySequence> keys = Screen::targetShortcut(target)) {
            auto *shortcut = new QShortcut(*keys, this);
            connect(shortcut, &QShortcut::activated, this, [this, target] { selectTarget(target); });
        }
    }

    auto *trailing = new QelShellActionsSlot;
    m_header = new QelCardHeader(QString(), 9, trailing, toolbar);
    m_header->setRibbon(true);
    m_header->setHasShellSlot(true);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    if (m_pane) {
        connect(m_pane, &QelPaneState::findQueryChanged, this, &QelFormatterOutputPane::followFindQuery);
        connect(m_pane, &QelPaneState::searchingChanged, this, &QelFormatterOutputPane::searchingChanged);
    }
    connect(&m_model, &QelModel::changed, this, &QelFormatterOutputPane::refresh);
    // Has to stay last: refresh() uses the picker, the buttons, both chips and m_layout, and it
    // builds the first body, since m_shownKind is still empty.
    refresh();
}

// The menu is rebuilt from the model each time it opens, so the check marks and the enabled
// indents are right even if the target was changed by a shortcut in between.
void QelFormatterOutputPane::fillConvertMenu()
{
    QMenu *menu = m_convert->menu();
    menu->clear();
    const QelFormatterTarget current = m_model.target();
    const auto addTargets = [&](const QString &title, const QList<QelFormatterTarget> &targets) {
        menu->addSection(title);
        for (const QelFormatterTarget target : targets) {
            QAction *action = menu->addAction(target.title());
            action->setCheckable(true);
            action->setChecked(target == current);
            if (const std::optional<QKeySequence> keys = Screen::targetShortcut(target)) {
                // Shown only: the pane's own shortcuts act.
                action->setShortcut(*keys);
                // With the default window context the same keys would belong to this action and to
                // the pane's QShortcut. Qt treats that as ambiguous and does not emit activated
                // for either, so the shortcut would stop working once the menu had been filled.
                action->setShortcutContext(Qt::WidgetShortcut);
            }
            connect(action, &QAction::triggered, this, [this, target] { selectTarget(target); });
        }
    };
    addTargets(QStringLiteral("Data"), Screen::dataTargets());
    menu->addSeparator();
    addTargets(QStringLiteral("Code"), Screen::codeTargets());
    menu->addSeparator();
    menu->addSection(QStringLiteral("Indent"));
    for (int index = 0; index < Screen::indentChoices().size(); ++index) {
        QAction *action = menu->addAction(Screen::indentChoices()[index]);
        action->setCheckable(true);
        action->setChecked(m_model.indent() == index);
        // Depends on the target that was current when the menu opened: with YAML, Tab is greyed
        // out but both space widths can be chosen.
        action->setEnabled(Screen::indentEnabled(current, index));
        connect(action, &QAction::triggered, this, [this, index] { selectIndent(index); });
    }
}

void QelFormatterOutputPane::selectView(int index)
{
    // Compared with the stored view, not with effectiveView(), which is what the picker displays.
    // Choosing the stored view again still asks for a derive instead of doing nothing.
    if (index == m_model.view())
        m_model.scheduleDerive(false);
    else
        m_model.setView(index);
}

void QelFormatterOutputPane::format()
{
    m_model.setMinify(false);
}

void QelFormatterOutputPane::minify()
{
    // Tested here as well as in the tool bar, so a call for a target that cannot be minified
    // leaves the flag as it was.
    if (m_model.target().supportsMinify())
        m_model.setMinify(true);
}

void QelFormatterOutputPane::toggleSortKeys()
{
    m_model.setSortKeys(!m_model.sortKeys());
}

void QelFormatterOutputPane::selectDocument(int index)
{
    // The stored index can lie beyond the stream, because the menu marks a clamped one. With 3
    // documents and a stored index of 4 the menu marks entry 2; selecting 2 differs from 4 and is
    // written to the model.
    if (index == m_model.document())
        m_model.scheduleDerive(false);
    else
        m_model.setDocument(index);
}

void QelFormatterOutputPane::selectTarget(QelFormatterTarget target)
{
    m_model.setTarget(target);
}

void QelFormatterOutputPane::selectIndent(int index)
{
    m_model.setIndent(index);
    // Choosing an indent counts as asking for formatted output, so it also ends Minify.
    m_model.setMinify(false);
}

void QelFormatterOutputPane::applyRepair()
{
    // The repaired text becomes the new input, so it passes through the model like typed text.
    // Without a repair the call does nothing.
    if (const std::optional<QString> &repaired = m_model.output().repaired)
        m_model.setText(*repaired);
}

void QelFormatterOutputPane::followFindQuery()
{
    if (m_model.source() != QelDataFormat::xml || !m_pane)
        return;
    // A query left in the find bar counts only while the bar is open; otherwise the XPath is
    // emptied.
    m_model.setXpath(m_pane->searching() ? m_pane->findQuery() : QString());
}

void QelFormatterOutputPane::searchingChanged()
{
    if (m_model.source() == QelDataFormat::xml && m_pane && !m_pane->searching())
        m_model.setXpath(QString());
    // Needed even when the model has not changed: opening the find bar on valid XML switches the
    // body from the text to the XPath panel, and that depends on the pane state alone.
    refresh();
}

void QelFormatterOutputPane::refresh()
{
    const QelJSONModel::Output &output = m_model.output();
    refreshToolbar(Screen::isDimmed(Screen::isBlank(m_model.text()), output));
    refreshBody();
}

void QelFormatterOutputPane::refreshToolbar(bool dimmed)
{
    const QelFormatterTarget target = m_model.target();
    m_picker->setState(m_model.effectiveView(), Screen::enabledViews(target));
    // Format and Minify are never both on, since they test the same flag in opposite senses. Both
    // are off when the flag is set but the target cannot be minified.
    m_format->setOn(!m_model.minify() && target.supportsFormat());
    m_format->setDimmed(dimmed || !target.supportsFormat());
    m_minify->setOn(m_model.minify() && target.supportsMinify());
    m_minify->setDimmed(dimmed || !target.supportsMinify());
    if (m_sort) {
        // The title names what the next click will do, while the on state shows what holds now.
        m_sort->setTitle(m_model.sortKeys() ? QStringLiteral("Keep key order") : QStringLiteral("Sort keys"));
        m_sort->setOn(m_model.sortKeys());
        m_sort->setDimmed(dimmed);
    }
    const int documents = m_model.output().documents;
    m_document->setVisible(m_model.source() == QelDataFormat::yaml && documents > 1);
    if (documents > 1) {
        // The index is limited from above only, so a negative one is possible and gives an empty
        // title.
        const int selected = Screen::selectedDocument(documents, m_model.document());
        m_document->setTitle(selected < 0 ? QString() : Screen::documentOptions(documents).value(selected));
    }
    m_convert->setTitle(target.title());
    // Lit only while the target differs from the source's default, that is, when the user has
    // chosen a conversion.
    m_convert->setOn(target != QelJSONModel::defaultTarget(m_model.source()));
}

void QelFormatterOutputPane::refreshBody()
{
    const QelJSONModel::Output &output = m_model.output();
    // m_bodyKind is the kind that is due, m_shownKind the kind last built. The comparisons below
    // need the old m_shownKind, so it is updated only after them.
    m_bodyKind = Screen::body(Screen::isBlank(m_model.text()), output, m_model.source(),
                              m_pane && m_pane->searching(), m_model.effectiveView());
    // The tree, the table and the XPath panel follow the model themselves; the other bodies
    // are made again when what they show changes.
    const bool follows = m_bodyKind == Screen::Body::tree || m_bodyKind == Screen::Body::table
        || m_bodyKind == Screen::Body::xpath || m_bodyKind == Screen::Body::empty;
    if (m_shownKind == m_bodyKind && follows)
        return;
    // A key for what a failure body says, empty for other kinds. The last character tells whether
    // a repair exists: if the detail stays the same but a repair turns up, "-" becomes "+", the
    // keys differ, and the error view is rebuilt with its repair button.
    QString failure;
    if (m_bodyKind == Screen::Body::error)
        failure = Screen::errorDetail(m_model.source(), output) + (output.repaired ? u'+' : u'-');
    else if (m_bodyKind == Screen::Body::convertFailure)
        failure = m_model.target().title() + u'\n' + output.convertError.value_or(QString());
    if (m_shownKind == m_bodyKind && m_bodyKind != Screen::Body::text && failure == m_shownFailure)
        return;
    m_shownFailure = failure;
    // The code view is kept while the kind stays text. Equal lines are not set again, so a change
    // that leaves the output alone, such as one that only affects the tool bar, does not reload
    // it.
    if (m_shownKind == m_bodyKind && m_bodyKind == Screen::Body::text && m_code) {
        if (m_code->lines() != output.lines)
            m_code->setLines(output.lines, output.text);
        return;
    }
    m_shownKind = m_bodyKind;
    // Only the text body records what the card shows; any other leaves no text of its own, and
    // the last one recorded, perhaps megabytes, is neither shown nor to be copied any more.
    if (m_pane && m_bodyKind != Screen::Body::text)
        m_pane->clearValue();
    QWidget *next = makeBody(m_bodyKind);
    if (m_body) {
        // Off screen at once: it is deleted only when control is back in the event loop.
        m_body->hide();
        // Deferred deletion lets a button in the old body finish its click handler when that click
        // is what led here. Until then the old body is still in the layout, but a hidden widget
        // takes no space there.
        m_body->deleteLater();
    }
    m_body = next;
    m_layout->addWidget(next, 1);
}

QWidget *QelFormatterOutputPane::makeBody(Screen::Body kind)
{
    // Cleared for every kind, so that m_code never points into a body about to be deleted; only
    // the text case sets it again.
    m_code = nullptr;
    const QelJSONModel::Output &output = m_model.output();
    switch (kind) {
    case Screen::Body::empty: {
        const Screen::EmptyText empty = Screen::emptyText(m_model.source());
        return new QelEmptyState(empty.symbol, empty.title, empty.detail);
    }
    case Screen::Body::error:
        return makeErrorView();
    // Dereferencing convertError is sound because body() picks this kind only when it is set. Any
    // new way of reaching this case must keep that true.
    case Screen::Body::convertFailure:
        return QelEmptyState::failure(Screen::convertFailureTitle(m_model.target()), *output.convertError,
                                      QStringLiteral("error"));
    case Screen::Body::xpath:
        return new QelXPathPanel(m_model);
    case Screen::Body::tree:
        return new QelFormatterTree(m_model);
    case Screen::Body::table:
        return new QelFormatterTable(m_model);
    case Screen::Body::text:
        break;
    }
    QelCodeScroll::Options options;
    options.gutter = 44;
    options.gutterPadding = 14;
    options.top = 10;
    options.bottom = 10;
    m_code = new QelCodeScroll({}, options);
    m_code->setLines(output.lines, output.text);
    m_code->setObjectName(QStringLiteral("json.output"));
    return m_code;
}

// Called only for the error kind. The result does not follow the model: refreshBody() builds a new
// view when its failure key changes, so anything added here that can vary has to be part of that
// key.
QWidget *QelFormatterOutputPane::makeErrorView()
{
    const QelJSONModel::Output &output = m_model.output();
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("json.errorView"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    // Together with the stretch at the end, this centres the column vertically.
    column->addStretch(1);
    auto *icon = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(QStringLiteral("error"), 40, CraftelColor::danger, 0.7));
    icon->setForeground(CraftelColor::danger);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = new QLabel(Screen::errorTitle(m_model.source()));
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("empty.errorTitle"));
    title->setFont(DesignSystem::CraftelFont::system(15, QFont::DemiBold));
    title->setStyleSheet(qelColourStyle(Qel::primaryText));
    title->setContentsMargins(0, 4, 0, 0);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *detail = new QLabel(Screen::errorDetail(m_model.source(), output));
    detail->setObjectName(QStringLiteral("json.errorDetail"));
    // The detail quotes the input ("Close the <b> tag"): never read it as markup.
    detail->setTextFormat(Qt::PlainText);
    detail->setFont(DesignSystem::CraftelFont::system(12.5));
    detail->setStyleSheet(qelColourStyle(Qel::mutedText));
    detail->setAlignment(Qt::AlignHCenter);
    detail->setWordWrap(true);
    detail->setMaximumWidth(360);
    // Centred by stretches, not by alignment, so the wrapped text gets the height it needs.
    auto *detailRow = new QHBoxLayout;
    detailRow->addStretch(1);
    // With a factor of 100 against 1 on each side, the label takes nearly all the spare width
    // until it reaches its maximum of 360; what remains is shared equally by the two sides.
    detailRow->addWidget(detail, 100);
    detailRow->addStretch(1);
    column->addLayout(detailRow);
    // At most one button is shown. A ready repair comes first; the AI button appears only without
    // one, when the environment supplies an action and the output is not a refusal. Otherwise the
    // view has text only.
    QelPushButton *button = nullptr;
    if (output.repaired) {
        button = new QelPushButton(QStringLiteral("Fix Automatically"), true, false, [this] { applyRepair(); });
        button->setObjectName(QStringLiteral("json.fixAutomatically"));
    } else if (const auto fixInput = QelEnvironment::find<QelFixInputKey>(this); fixInput && !output.refusal) {
        button = new QelPushButton(QelFixWithAIButton::title(), true, false, fixInput);
        button->setObjectName(QStringLiteral("json.fixWithAI"));
    }
    if (button) {
        column->addSpacing(6);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return view;
}

} // namespace DesktopWorkspace
