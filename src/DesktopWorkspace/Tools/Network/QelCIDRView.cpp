/*
 * Shows what a typed IP address or CIDR block means, and for IPv4 can split the block into
 * subnets. The model's draft holds the input: its text is the address and its extra field the
 * prefix to split into. Controls write to the draft, and the model's change signal leads to
 * draftChanged(), which evaluates the text, updates the bar and builds a new result widget in
 * place of the old one. A result is an invalid input, a block or neither, and each case has its
 * own page. The text for copying is reported at the end of the same pass, so it matches what is
 * shown.
 */
#include "DesktopWorkspace/Tools/Network/QelCIDRView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/Text/QelNetworkKit.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

namespace CIDR = QelCIDRCalculator;
using DesignSystem::CraftelColor;

// One group of address bits: network bits in the accent, host bits in grey.
class BitChip : public QWidget
{
public:
    BitChip(const CIDR::BitSegment &segment, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_segment(segment)
    {
        setObjectName(u"cidr.bits"_s);
        setFont(DesignSystem::CraftelFont::monospaced(12));
        // The bits are painted by hand and not held by a label, so assistive tools can read them
        // only from this name.
        setAccessibleName(segment.bits);
    }
    const CIDR::BitSegment &segment() const { return m_segment; }
    QSize sizeHint() const override
    {
        // Leaves 6 pixels on the left and right of the text and 4 above and below. The minimum
        // size is the same, so a layout does not squeeze a chip until its bits are cut off.
        const QFontMetricsF metrics(font());
        return QSizeF(metrics.horizontalAdvance(m_segment.bits) + 12, metrics.height() + 8).toSize();
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 5, 5);
        painter.fillPath(shape, QColor(m_segment.network ? CraftelColor::accentFill : CraftelColor::insetFill));
        painter.setPen(QColor(m_segment.network ? CraftelColor::accentInk : CraftelColor::tertiaryText));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, m_segment.bits);
    }

private:
    CIDR::BitSegment m_segment;
};

QWidget *bitRow(const QList<CIDR::BitSegment> &segments)
{
    // Has no parent yet: the caller must put it in a layout, which then gives it an owner. The
    // stretch at the end keeps the chips together on the left.
    auto *row = new QWidget;
    row->setObjectName(u"cidr.bitRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const CIDR::BitSegment &segment : segments)
        layout->addWidget(new BitChip(segment), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

} // namespace

std::optional<int> QelCIDRView::splitPrefix(const QelWorkbenchDraft &draft, const CIDR::Result &result)
{
    // A split needs an IPv4 block and a prefix longer than the block's own, up to 32. For a /20,
    // "24" gives 24, while "20", "33" or text that is no number gives none. The range is checked
    // on the 64-bit value, so a huge number is refused before it is narrowed to int. As the draft
    // keeps its extra field when the address changes, a split can stop or start applying as the
    // address is edited.
    const auto *block = std::get_if<CIDR::Block>(&result);
    const std::optional<qint64> prefix = HostPlatform::Text::readDecimalInteger(draft.extra);
    if (!block || block->isIPv6 || !prefix || *prefix <= block->prefix || *prefix > 32)
        return std::nullopt;
    return int(*prefix);
}

QList<int> QelCIDRView::splitChoices(const CIDR::Block &block)
{
    // At most twelve prefixes: a /8 offers 9 to 20, a /28 offers 29 to 32 and a /32 nothing. This
    // limits the menu only; splitPrefix() accepts a longer prefix that is already in the draft,
    // such as 30 for a /8.
    QList<int> choices;
    for (int n = block.prefix + 1; n <= std::min(block.prefix + 12, 32); ++n)
        choices.append(n);
    return choices;
}

QelCIDRView::QelCIDRView(QelWorkbenchModel &model, ToolKind tool, QWidget *parent)
    : QelToolScreen(u"cidr.page"_s, {1.0}, parent, false)
    , m_model(model)
    , m_tool(tool)
    , m_refresh(new QelNetRefresh(model, tool, this))
    , m_shownOutput(new QelShownOutput(model, tool, this))
{

    auto *content = new QelQueryBarPage(true);
    m_address = new QelQueryField(u"10.0.4.17/20 or 2001:db8::/48"_s, u"cidr"_s, 28);
    m_address->setObjectName(u"cidr.input"_s);
    m_address->setMono(true);
    connect(m_address, &QelQueryField::textEdited, this,
            [this](const QString &text) { m_model.setField(m_tool, &QelWorkbenchDraft::text, text); });
    content->bar()->addControl(m_address, 1);

    m_splitLabel = qelNetLabel(u"Split into"_s, DesignSystem::CraftelFont::system(12), Qel::mutedText);
    m_splitLabel->setObjectName(u"cidr.splitLabel"_s);
    // Keeps the label from shrinking below its full text when the bar gets narrow.
    m_splitLabel->setMinimumWidth(m_splitLabel->sizeHint().width());
    content->bar()->addControl(m_splitLabel);
    m_splitChip = new QelPopupChip(u"Subnets"_s, u"grid_view"_s, false);
    m_splitChip->setObjectName(u"cidr.split"_s);
    content->bar()->addControl(m_splitChip);
    // The order matters: chooseFamily() and updateBar() both take index 0 as IPv4 and index 1 as
    // IPv6.
    m_family = qelSegT({u"IPv4"_s, u"IPv6"_s}, 0, [this](int index) { chooseFamily(index); }, {u"lan"_s, u"lan"_s});
    m_family->setObjectName(u"cidr.family"_s);
    content->bar()->addControl(m_family);
    content->bar()->addControl(new QelNetBarTrailing(false));

    // A lasting frame for the result. draftChanged() replaces the widget inside it, while the bar
    // and the field being typed in stay as they are.
    m_host = new QWidget;
    auto *hostLayout = new QVBoxLayout(m_host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    content->setContent(m_host);
    // One card of its own: a query bar over the result, no input card.
    setPageContent(content);
    connect(&m_model, &QelModel::changed, this, &QelCIDRView::draftChanged);
    // No change has been signalled yet, so the first page is built by hand, once the bar and the
    // host it fills exist.
    draftChanged();
}

void QelCIDRView::chooseFamily(int index)
{
    const QelWorkbenchDraft draft = m_model.draft(m_tool);
    // When the text can be switched, only the model is written. The bar and the result follow
    // through its change signal.
    if (const std::optional<QString> switched = CIDR::switchFamily(draft.text, index == 1)) {
        m_model.setText(*switched, m_tool);
        return;
    }
    // Nothing to switch to: the picker goes back to the family of the text.
    const CIDR::Result result = CIDR::evaluate(draft.text);
    // Nothing was written to the model on this path, so no signal will correct the picker, and the
    // bar has to be updated directly.
    updateBar(draft, result, splitPrefix(draft, result));
}

void QelCIDRView::draftChanged()
{
    // Comes before the draft is read. When it returns false, the bar, the result and the reported
    // text all stay as they are.
    if (!m_refresh->follow())
        return;
    const QelWorkbenchDraft &draft = m_refresh->draft();
    const CIDR::Result result = CIDR::evaluate(draft.text);
    const std::optional<int> split = splitPrefix(draft, result);
    updateBar(draft, result, split);

    // Each of the three branches below sets this, so it is not null when it is named and added to
    // the layout.
    QWidget *next = nullptr;
    // What Copy Output takes: the subnet table when split, else the block's rows.
    QStringList shown;
    if (const auto *invalid = std::get_if<CIDR::Invalid>(&result)) {
        status()->setStatus(invalid->title, QelNetColors::statusRed);
        // The status outlives each pass, so the other two branches have to turn this on again
        // after an invalid input.
        status()->setCanFixInput(false);
        next = QelEmptyState::failure(invalid->title, invalid->detail, u"error"_s);
    } else if (const auto *block = std::get_if<CIDR::Block>(&result)) {
        status()->setCanFixInput(true);
        if (split) {
            const CIDR::Split subnets = CIDR::subnets(*block, *split, 256);
            // The count is the total the calculator gives, not the number of rows in the table.
            // Splitting a /20 into /24 adds the fact "/20 → /24".
            status()->setStatus(formatGroupedIntegerEN(subnets.total) + u" subnets"_s, QelNetColors::statusGreen,
                                {u'/' + QString::number(block->prefix) + u" \u2192 /"_s + QString::number(*split)});
            next = makeSplit(subnets);
            shown.append(u"Subnet\tFirst\tLast\tHosts"_s);
            // Tabs separate the cells, in the order of the header line above and of the columns in
            // makeSplit(), so the text pastes into a spreadsheet as a table.
            for (const CIDR::Subnet &subnet : subnets.rows)
                shown.append(QStringList{subnet.cidr, subnet.first, subnet.last, subnet.hosts}.join(u'\t'));
        } else {
            status()->setStatus(u"Valid CIDR"_s, QelNetColors::statusGreen, {block->isIPv6 ? u"IPv6"_s : u"IPv4"_s});
            next = makeBlock(*block);
            for (const CIDR::Row &row : block->rows)
                shown.append(row.key + u": "_s + row.value);
        }
    } else {
        status()->setStatus(QString(), QelNetColors::secondaryText);
        status()->setCanFixInput(true);
        next = new QelEmptyState(u"cidr"_s, u"Enter an IP or CIDR"_s,
                                 u"IPv4 or IPv6: network, broadcast, host range and subnets."_s);
    }
    // The subnet table arrives with a name of its own and keeps it; only a page without a name
    // gets the common one.
    if (next->objectName().isEmpty())
        next->setObjectName(u"cidr.results"_s);
    // Deleting a widget also takes it out of its parent's layout, so the host holds one result at
    // a time. The new one is already built but still without a parent, and addWidget() gives it to
    // the host.
    delete m_results;
    m_results = next;
    m_host->layout()->addWidget(next);
    m_shownOutput->report(shown.join(u'\n'));
}

void QelCIDRView::updateBar(const QelWorkbenchDraft &draft, const CIDR::Result &result, std::optional<int> split)
{
    // What the user types comes back here through the model and is already in the field. The field
    // is written only when the draft was changed elsewhere, as by chooseFamily().
    if (m_address->text() != draft.text)
        m_address->setText(draft.text);
    // Only a text that was judged invalid is marked; the state that asks for an address is not an
    // error.
    m_address->setError(std::holds_alternative<CIDR::Invalid>(result));

    const auto *block = std::get_if<CIDR::Block>(&result);
    const bool ipv4Block = block && !block->isIPv6;
    // The label reads as one phrase with the chip, "Split into /24", so it is hidden while the
    // chip says "Subnets".
    m_splitLabel->setVisible(ipv4Block && split);
    m_splitChip->setVisible(ipv4Block);
    if (ipv4Block) {
        m_splitChip->setTitle(split ? u'/' + QString::number(*split) : u"Subnets"_s);
        m_splitChip->setOn(split.has_value());
        // A /32 is a single address with no longer prefix to offer, so its menu would hold no
        // choices.
        m_splitChip->setEnabled(block->prefix < 32);
        QMenu *menu = m_splitChip->menu();
        // The choices depend on the block's prefix, so the menu is filled anew on each update. Its
        // entries only write the draft's extra field; the page changes when the model signals it.
        menu->clear();
        menu->addAction(u"Don\u2019t split"_s, this, [this] { m_model.setField(m_tool, &QelWorkbenchDraft::extra, QString()); });
        menu->addSeparator();
        for (const int n : splitChoices(*block)) {
            // Each extra prefix bit doubles the number of subnets: from /20 to /24 is 4 bits, 1 <<
            // 4 = 16, titled "/24 · 16 subnets". With at most 12 extra bits the largest count is
            // 4,096.
            const QString title = u'/' + QString::number(n) + u" \u00b7 "_s
                + formatGroupedIntegerEN(qint64(1) << (n - block->prefix)) + u" subnets"_s;
            menu->addAction(title, this,
                            [this, n] { m_model.setField(m_tool, &QelWorkbenchDraft::extra, QString::number(n)); });
        }
    }

    // A split exists for IPv4 only, so the family picker gives way to the split controls while one
    // is shown.
    m_family->setVisible(!split);
    // Without a block the text itself decides: a colon means IPv6, so a half-typed "2001:" already
    // selects it. Text without a colon, or none at all, selects IPv4.
    const bool ipv6 = block ? block->isIPv6 : draft.text.contains(u':');
    m_family->setSelected({ipv6 ? 1 : 0});
}

QWidget *QelCIDRView::makeBlock(const CIDR::Block &block)
{
    auto *column = new QWidget;
    column->setObjectName(u"cidr.block"_s);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    QList<QelKV> items;
    for (const CIDR::Row &row : block.rows)
        items.append(QelKV::row(row.key, row.value, row.mono));
    auto *rows = new QelKVList(items, 140, false);
    rows->setObjectName(u"cidr.rows"_s);
    layout->addWidget(rows);
    // The bit row and its caption appear together or not at all, depending on whether the
    // calculator gives segments for the block.
    const QList<CIDR::BitSegment> segments = CIDR::bitSegments(block);
    if (!segments.isEmpty()) {
        layout->addSpacing(4);
        layout->addWidget(bitRow(segments));
        // Host bits are counted from 32, the length of an IPv4 address: a /20 reads 20 network
        // bits and 12 host bits.
        auto *caption = new QelNetSmall(u"Blue = network bits ("_s + QString::number(block.prefix)
                                        + u") \u00b7 Gray = host bits ("_s + QString::number(32 - block.prefix) + u')');
        caption->setObjectName(u"cidr.bitCaption"_s);
        layout->addWidget(caption);
    }
    // Takes up the spare height, so a short result stays at the top of the scroll area.
    layout->addStretch(1);
    return qelVerticalScroll(column);
}

QWidget *QelCIDRView::makeSplit(const CIDR::Split &split)
{
    auto *table = new QelDataTable(
        QelTableColumn::columns(u"130px 130px 130px 1fr"_s, {u"Subnet"_s, u"First"_s, u"Last"_s, u"Hosts"_s}, {0, 1, 2}), 30,
        true);
    table->setObjectName(u"cidr.subnets"_s);
    QList<QelTableRow> rows;
    rows.reserve(split.rows.size());
    // The cells must stay in the order of the columns above, as they are matched by position.
    for (const CIDR::Subnet &subnet : split.rows)
        rows.append({subnet.id, {subnet.cidr, subnet.first, subnet.last, subnet.hosts}});
    table->setRows(rows);
    return table;
}

} // namespace DesktopWorkspace
