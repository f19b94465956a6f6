/*
 * Parses pasted PEM text and shows it as summary cards or as an ASN.1 tree, with a verdict for the
 * tab in view. Edits and tab changes go to the workbench model, whose changed signal leads to
 * refresh; that obtains a reading of the draft, and present draws everything from it. Texts below
 * the task's threshold are read on the spot, larger ones by m_task, whose callback calls present
 * again. Collapsed nodes are known only to the view, so toggle calls refresh itself.
 */
#include "DesktopWorkspace/Tools/Security/QelPEMView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "Engines/Security/QelSecurityText.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace DesktopWorkspace {

namespace P = QelPEMInspector;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// Gray and values outside the enumeration end at the last return.
QelBadge::Kind badgeKind(P::BadgeKind kind)
{
    switch (kind) {
    case P::BadgeKind::ok:
        return QelBadge::Kind::ok;
    case P::BadgeKind::err:
        return QelBadge::Kind::err;
    case P::BadgeKind::warn:
        return QelBadge::Kind::warn;
    case P::BadgeKind::info:
        return QelBadge::Kind::info;
    case P::BadgeKind::gray:
        break;
    }
    return QelBadge::Kind::gray;
}

constexpr DesignSystem::CraftelDynamicColor structureViolet = DesignSystem::craftelDynamic(0x7A3FC2, 0x7A3FC2);

// The disclosure of a constructed node: a chevron that collapses or expands its children.
class Disclosure : public QToolButton
{
public:
    // The state is fixed for the button's lifetime: a click does not flip the chevron, but leads
    // to a rebuilt tree whose new button is made with the other state.
    Disclosure(bool collapsed, const QString &name)
        : m_collapsed(collapsed)
    {
        setFixedSize(16, 16);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName((collapsed ? QStringLiteral("Expand ") : QStringLiteral("Collapse ")) + name);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const DesignSystem::LibraryIcon icon(m_collapsed ? QStringLiteral("chevron-right") : QStringLiteral("chevron-down"), 14,
                                             Qel::accentValue, 1);
        // The 14 px icon sits in the middle of the 16 px button, which leaves 1 px on each side.
        icon.paint(painter, QRectF(1, 1, 14, 14), CraftelColor::mutedText.resolve());
    }

private:
    bool m_collapsed;
};

QWidget *treeRow(const P::Node &node, bool collapsed, std::function<void()> toggle)
{
    auto *row = new QWidget;
    row->setFixedHeight(28);
    row->setObjectName(QStringLiteral("pem.node.") + node.id);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(6);
    // Each level adds 16 px, so a node at depth 2 is indented by 32 px beyond the row's margin.
    layout->addSpacing(16 * node.depth);
    // Bit 0x20 of a DER tag marks a constructed node: 0x30 has it, 0x06 does not. An empty
    // sequence is constructed but has nothing to unfold, so like a primitive node it gets blank
    // space of the button's width.
    if ((node.tag & 0x20) && !node.children.isEmpty()) {
        auto *button = new Disclosure(collapsed, node.name);
        // The row is the connection's context object, so the connection ends with the row.
        QObject::connect(button, &QToolButton::clicked, row, std::move(toggle));
        layout->addWidget(button);
    } else {
        layout->addSpacing(16);
    }
    // In DER, 0x30 is a SEQUENCE and 0x31 a SET, which share the structure colour; 0x06 is an
    // object identifier.
    const auto nameColor = node.tag == 0x30 || node.tag == 0x31 ? structureViolet
                           : node.tag == 0x06                   ? Qel::accentValue
                                                                : CraftelColor::primaryText;
    layout->addWidget(new QelKitText(node.name, CraftelFont::monospaced(12.5, QFont::DemiBold), nameColor));
    // Either the value or an empty stretch takes the free width, so a note ends up at the right in
    // both cases.
    if (node.value) {
        auto *value = new QelKitText(*node.value, CraftelFont::monospaced(12.5), CraftelColor::primaryText);
        value->setObjectName(QStringLiteral("pem.value"));
        layout->addWidget(value, 1);
    } else {
        layout->addStretch(1);
    }
    layout->addSpacing(8);
    if (node.note)
        layout->addWidget(new QelKitText(*node.note, CraftelFont::system(12), CraftelColor::mutedText));
    return row;
}

} // namespace

// There are three outcomes: nothing for blank text, an error, or the parsed blocks. Only the blank
// test trims; the parser gets the text as it stands, so blank lines at the top still count towards
// an error's line number.
QelPEMState pemState(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return P::parse(text);
}

QelJWTStatus pemStatus(const QelPEMState &state, int tab)
{
    if (!state)
        return {QStringLiteral("No input"), QelStatusTone::none, {}};
    if (!state->has_value())
        return {state->error().status, QelStatusTone::error, {}};
    // The first star opens the optional and the second the parse result; both were checked above.
    const QList<P::Block> &blocks = **state;
    if (tab == 1) {
        qint64 nodes = 0;
        qint64 bytes = 0;
        for (const P::Block &block : blocks) {
            nodes += block.nodeCount;
            bytes += block.der.size();
        }
        // One block with ASN.1 is enough for the DER verdict: a certificate next to an OpenSSH key
        // still gives "Valid DER", with nodes and bytes added up over both blocks.
        if (std::none_of(blocks.cbegin(), blocks.cend(), [](const P::Block &block) { return block.asn1; })) {
            const bool encrypted = std::all_of(blocks.cbegin(), blocks.cend(),
                                               [](const P::Block &block) { return !block.encryptedWith.isEmpty(); });
            return {QStringLiteral("Not DER"), QelStatusTone::info,
                    {encrypted ? QStringLiteral("Encrypted key") : QStringLiteral("OpenSSH key format")}};
        }
        return {QStringLiteral("Valid DER"), QelStatusTone::ok,
                {QString::number(nodes) + QStringLiteral(" nodes"), groupedIntegerText(bytes) + QStringLiteral(" bytes")}};
    }
    // The short summary describes a single block, so two blocks give just "2 blocks".
    QStringList facts{QString::number(blocks.size()) + (blocks.size() == 1 ? QStringLiteral(" block") : QStringLiteral(" blocks"))};
    if (blocks.size() == 1)
        facts << P::summary(blocks.front()).shortText;
    return {QStringLiteral("Valid PEM"), QelStatusTone::ok, facts};
}

QelPEMView::QelPEMView(QelWorkbenchModel &model, ToolKind tool, QWidget *parent)
    : QelSecPage(QStringLiteral("pem.page"), false, parent)
    , m_model(model)
    , m_tool(tool)
    , m_shownOutput(new QelShownOutput(model, tool, this))
    , m_task([tool](const QelWorkbenchDraft &draft) { return read(tool, draft); },
             [this](Reading reading) {
                 // The reading is always stored but shown only while the current text is still a
                 // large one. If a small text has replaced it in the meantime, refresh has already
                 // shown that one, and a late result must not cover it.
                 m_cached = std::move(reading);
                 if (m_size >= decltype(m_task)::threshold) {
                     m_shown = *m_cached;
                     present();
                 }
             })
{
    auto *header = new QelCardHeader(QStringLiteral("PEM"), QString());
    header->setInput(true);
    header->setRibbon(true);
    inputCard()->setHeader(header);
    QelTextArea::Options options;
    options.placeholder = QStringLiteral("Paste a PEM key, certificate or CSR\u2026");
    options.accessibilityIdentifier = QStringLiteral("pem.input");
    m_editor = new QelTextArea(options);
    inputCard()->setContent(m_editor);
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) {
        // Text that came from the model can return through this signal; the comparison keeps it
        // from being written back.
        if (text != m_model.draft(m_tool).text)
            m_model.setText(text, m_tool);
    });
    m_tabs = qelSegT({QStringLiteral("Summary"), QStringLiteral("ASN.1")}, 0, [this](int index) { setTab(index); },
                     {QStringLiteral("summarize"), QStringLiteral("account_tree")});
    m_tabs->setObjectName(QStringLiteral("pem.tab"));
    setOutputControls({m_tabs});
    connect(&m_model, &QelModel::changed, this, [this] {
        const QString text = m_model.draft(m_tool).text;
        // After an edit the editor already holds this text, and setting it again could disturb the
        // caret.
        if (m_editor->text() != text)
            m_editor->setText(text);
        refresh();
    });
    // A text already in the draft is announced by no signal, so it is loaded by hand. This comes
    // last because present uses both the editor and the tabs.
    m_editor->setText(m_model.draft(m_tool).text);
    refresh();
}

int QelPEMView::tab() const
{
    // A stored choice other than 1 counts as the Summary tab, so the result is a valid index in
    // every case.
    return m_model.draft(m_tool).choice == 1 ? 1 : 0;
}

void QelPEMView::setTab(int tab)
{
    // Choosing the tab already in view writes nothing to the model.
    if (tab != this->tab())
        m_model.setField(m_tool, &QelWorkbenchDraft::choice, tab);
}

void QelPEMView::toggle(const QString &id)
{
    // remove() tells whether the id was in the set, so one call both tests and expands. The set
    // names the collapsed nodes, which means that a node not yet toggled gets an expanded chevron.
    if (!m_collapsed.remove(id))
        m_collapsed.insert(id);
    refresh();
}

// Works only from its arguments and touches no member of the view, which lets m_task call it in
// the background.
QelPEMView::Reading QelPEMView::read(ToolKind tool, const QelWorkbenchDraft &draft)
{
    Reading reading{draft, pemState(draft.text), {}};
    // The outline is made only for text that parsed; for blank or faulty text it stays empty.
    if (reading.state && reading.state->has_value())
        reading.outline = QelWorkbenchModel::inspect(tool, draft).text;
    return reading;
}

void QelPEMView::refresh()
{
    // The tab changes what is shown, not what the text reads as.
    QelWorkbenchDraft draft = m_model.draft(m_tool);
    draft.choice = 0;
    // With the choice levelled to 0, a tab change leaves the key equal, and so does toggling a
    // node. Neither starts a new reading of a large text; the stored one is drawn again.
    if (!m_key || *m_key != draft) {
        // The task's callback looks at m_size, so the size has to belong to the new text before
        // the task is given its key.
        m_size = decltype(m_task)::thresholdBytes(draft.text);
        m_key = draft;
        m_task.setKey(draft, m_size);
    }
    if (m_size < decltype(m_task)::threshold) {
        // The last background reading is of a large text no longer here.
        if (m_cached)
            qelReleaseOnPool(std::exchange(m_cached, std::nullopt));
        // A small text is read again on each refresh, tab changes and toggles included.
        m_shown = read(m_tool, draft);
    } else if (m_cached) {
        m_shown = *m_cached; // the last background reading, perhaps of another text, until the new one
    }
    // For a large text with no background reading yet, m_shown stays as it was, and the callback
    // draws again once the reading is there.
    present();
}

void QelPEMView::present()
{
    const QelPEMState &state = m_shown.state;
    showVerdict(pemStatus(state, tab()));
    // The selection follows the model, so a tab changed from elsewhere shows here too.
    m_tabs->setSelected({tab()});
    QelLineTints tints;
    if (state && !state->has_value() && state->error().line)
        tints.insert(*state->error().line - 1, QelLineTint::error);
    // A reading without an error gives an empty set, which differs from the previous tint and so
    // clears it.
    if (tints != m_tints) {
        m_tints = tints;
        applyLineTints(tints, *m_editor->textView());
    }
    // What Copy Output takes: the tab in view, each block's summary rows or the ASN.1 outline.
    QStringList shown;
    if (state && state->has_value()) {
        if (tab() == 0) {
            for (const P::Block &block : **state) {
                const P::Summary summary = P::summary(block);
                shown.append(summary.title);
                // A row's own copy text takes precedence over the value on display.
                for (const P::Summary::Row &row : summary.rows)
                    shown.append(row.key + QStringLiteral(": ") + row.copy.value_or(row.value));
            }
        } else {
            shown.append(m_shown.outline);
        }
    }
    // The second argument tells whether the reading belongs to the text now in the model. It is
    // false while an older reading stands in for a large text still being read.
    m_shownOutput->report(shown.join(u'\n'), m_shown.draft.text == m_model.draft(m_tool).text);
    if (!state) {
        setOutputBody(new QelEmptyState(QStringLiteral("pem"), QStringLiteral("Paste a PEM block"),
                                        QStringLiteral("Keys, certificates and CSRs. Private key values are never shown.")));
        return;
    }
    if (!state->has_value()) {
        setOutputBody(QelEmptyState::failure(state->error().title, state->error().detail));
        return;
    }
    setOutputBody(qelVerticalScroll(tab() == 0 ? makeSummaries(**state) : makeTree(**state)));
}

QWidget *QelPEMView::makeSummaries(const QList<P::Block> &blocks)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pem.summaries"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const P::Block &block : blocks) {
        const P::Summary s = P::summary(block);
        std::optional<QelSecHeaderCard::Badge> badge;
        if (s.badge)
            badge = QelSecHeaderCard::Badge{s.badge->text, badgeKind(s.badge->kind)};
        // A label such as "RSA PRIVATE KEY" selects "secret" for the card, while "CERTIFICATE"
        // gets "pem".
        column->addWidget(new QelSecHeaderCard(block.label.contains(u"PRIVATE") ? QStringLiteral("secret") : QStringLiteral("pem"),
                                               s.title, std::nullopt, false, badge));
        QList<QelKV> rows;
        for (const P::Summary::Row &row : s.rows)
            rows << QelKV::row(row.key, row.value, row.key != u"Type", std::nullopt, true, row.copy);
        auto *list = new QelKVList(rows, 150, true);
        column->addWidget(qelPadded(list, {0, 0, 0, 8}));
    }
    // Spare height goes to the stretch, so a single short summary keeps to the top of the page.
    column->addStretch(1);
    return page;
}

QWidget *QelPEMView::makeTree(const QList<P::Block> &blocks)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pem.tree"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    for (const P::Block &block : blocks) {
        // A heading serves to tell blocks apart, so a lone block goes without one.
        if (blocks.size() >= 2) {
            auto *heading = new QelKitText(block.label, CraftelFont::system(11.5, QFont::DemiBold), CraftelColor::mutedText);
            column->addWidget(qelPadded(heading, {16, 10, 16, 4}));
        }
        // A block without ASN.1 gets an explanation instead of leaving an unexplained gap.
        // encryptedWith decides which: when empty, the block is described as an OpenSSH key,
        // otherwise the text names the encryption.
        if (!block.asn1) {
            auto *note = new QelKitText(
                block.encryptedWith.isEmpty()
                    ? QStringLiteral("An OpenSSH key file, not DER: it has no ASN.1 tree. The Summary tab reads it.")
                    : QStringLiteral("Encrypted with ") + block.encryptedWith
                          + QStringLiteral(": its ASN.1 tree shows only once it is decrypted."),
                CraftelFont::system(12.5), CraftelColor::mutedText);
            note->setWraps(true);
            column->addWidget(qelPadded(note, {16, 8, 16, 8}));
        }
        for (const P::Node *node : P::visibleRows(block.root, m_collapsed)) {
            // The click handler keeps a copy of the id and not the node pointer. The pointer leads
            // into the blocks of m_shown, which refresh can replace before or during a later
            // click.
            const QString id = node->id;
            column->addWidget(treeRow(*node, m_collapsed.contains(id), [this, id] {
                // The row goes away with the rebuild: let the click finish first.
                QMetaObject::invokeMethod(this, [this, id] { toggle(id); }, Qt::QueuedConnection);
            }));
        }
    }
    column->addStretch(1);
    return page;
}

} // namespace DesktopWorkspace
