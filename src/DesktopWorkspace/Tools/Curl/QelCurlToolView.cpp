/*
 * Builds the curl page and keeps it in step with the model. Control runs in a circle: typing goes
 * through the input callback and a tab click through its handler into the model, the model signals
 * changed, and refresh pushes the new state back into status, editor, bar and ribbon. The widgets
 * hold no state of their own that could disagree with the model. A bar widget or ribbon button may
 * be destroyed and rebuilt during a refresh, so pointers to them must not be kept across one.
 */
#include "DesktopWorkspace/Tools/Curl/QelCurlToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/Text/QelHighlighting.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelRibbon.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlEdge.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlInspectionView.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlShareSheet.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelDynamicColor;
using Tab = QelCurlModel::InspectionTab;

// The ribbon's buttons are created in this order, left to right. A tab missing here gets no
// button, even if tabFace knows it.
constexpr std::array<Tab, 6> allTabs{Tab::params, Tab::auth, Tab::headers, Tab::body, Tab::options, Tab::code};

struct TabFace
{
    QString icon;
    QString help;
};

TabFace tabFace(Tab tab)
{
    switch (tab) {
    case Tab::params: return {u"segment"_s, u"Params"_s};
    case Tab::auth: return {u"key"_s, u"Authorization"_s};
    case Tab::headers: return {u"title"_s, u"Headers"_s};
    case Tab::body: return {u"data_object"_s, u"Body"_s};
    case Tab::options: return {u"tune"_s, u"Options"_s};
    case Tab::code: return {u"code"_s, u"Code"_s};
    }
    // A tab without a case above would end up here, with an empty icon and help text.
    return {};
}

// A tab of the output card's ribbon.
class TabButton : public QAbstractButton
{
public:
    // The icon and help text are fixed for the button's life; the caption and the on state arrive
    // later through setFace. The object name uses the bare title without the count, so it stays
    // the same while counts change.
    TabButton(Tab tab, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_tab(tab)
    {
        const TabFace face = tabFace(tab);
        m_face.icon = face.icon;
        setObjectName(u"curl.tab."_s + QelCurlInspection::title(tab));
        setToolTip(face.help);
        setAccessibleName(face.help);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    Tab tab() const { return m_tab; }
    // A count in the caption changes its width, and sizeHint is computed from the face, so the
    // layout has to be told as well as the painting.
    void setFace(const QString &title, bool on)
    {
        m_face.title = title;
        m_face.isOn = on;
        setText(title);
        setChecked(on);
        updateGeometry();
        update();
    }
    QSize sizeHint() const override { return m_face.sizeHint().toSize(); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Empty so that a click never flips the checked state by itself: the model decides which tab
    // is on and setFace applies it. With the default behaviour, clicking the selected tab would
    // switch it off.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_face.paint(painter, QRectF(rect()), underMouse());
    }

private:
    Tab m_tab;
    QelRibbonFace m_face;
};

// The method of the request on its tint.
class MethodBadge : public QWidget
{
public:
    MethodBadge(const QString &method, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_method(method)
    {
        setObjectName(u"curl.method"_s);
        setAccessibleName(method);
        setFont(DesignSystem::CraftelFont::monospaced(12.5, QFont::Bold));
        setFixedHeight(30);
    }
    QString method() const { return m_method; }
    QSize sizeHint() const override
    {
        // The text is drawn centred, so the extra 22 gives 11 of padding on each side. An advance
        // of 40 makes a badge 62 wide.
        return {int(QFontMetricsF(font()).horizontalAdvance(m_method) + 22), 30};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        CraftelDynamicColor text = CraftelColor::tertiaryText;
        CraftelDynamicColor fill = CraftelColor::neutralTint;
        // Gray keeps the neutral pair set above; the other kinds replace text and fill together.
        switch (httpMethodTint(m_method)) {
        case QelBadge::Kind::ok: text = CraftelColor::successText, fill = CraftelColor::successTint; break;
        case QelBadge::Kind::err: text = CraftelColor::dangerText, fill = CraftelColor::dangerTint; break;
        case QelBadge::Kind::warn: text = CraftelColor::warningText, fill = CraftelColor::warningTint; break;
        case QelBadge::Kind::info: text = CraftelColor::accentInk, fill = CraftelColor::infoTint; break;
        case QelBadge::Kind::gray: break;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, QColor(fill));
        painter.setPen(QColor(text));
        painter.drawText(rect(), Qt::AlignCenter, m_method);
    }

private:
    QString m_method;
};

} // namespace

std::optional<QString> QelCurlToolView::inlineErrorText(const QelCurlModel::Parsed &parsed)
{
    if (!parsed.failure || !parsed.failure->line)
        return std::nullopt;
    const QelCurlParser::Failure &failure = *parsed.failure;
    const QString reason = failure.missingQuote ? u"quote not closed"_s
        : failure.title                         ? failure.title->toLower()
                                                : u"can\u2019t read"_s;
    return u"Line "_s + QString::number(*failure.line) + u": "_s + reason;
}

QelLineTints QelCurlToolView::lineTints(const QelCurlModel &model)
{
    const QelCurlModel::Parsed &parsed = model.parsed();
    QelLineTints tints;
    if (parsed.failure && parsed.failure->line) {
        tints.insert(*parsed.failure->line - 1, QelLineTint::error);
        return tints;
    }
    for (const int line : model.highlightedLines(model.effectiveTab()))
        tints.insert(line - 1, QelLineTint::hit);
    return tints;
}

// The test is for the presence of a count, not its value, so a reported count of 0 is still shown.
QString QelCurlToolView::tabTitle(const QelCurlModel &model, Tab tab)
{
    const std::optional<int> count = model.tabCount(tab);
    return QelCurlInspection::title(tab) + (count ? u' ' + QString::number(*count) : QString());
}

QelCurlToolView::QelCurlToolView(QelCurlModel &model, QWidget *parent)
    : QelToolScreen(u"curl.page"_s, {1.0, 1.1}, parent)
    , m_model(model)
{
    auto *bar = new QelCurlEdge(QelCurlEdge::Edge::bottom, CraftelColor::hairline, CraftelColor::surface);
    bar->setObjectName(u"curl.bar"_s);
    bar->setFixedHeight(52);
    m_barLayout = new QHBoxLayout(bar);
    m_barLayout->setContentsMargins(12, 0, 12, 0);
    m_barLayout->setSpacing(8);
    m_share = new QelBarIcon(u"privacy"_s, u"Share safely"_s, u"Share safely"_s);
    m_share->setObjectName(u"curl.share"_s);
    connect(m_share, &QAbstractButton::clicked, this, &QelCurlToolView::openShareSheet);
    m_copyURL = new QelBarIcon(u"copy"_s, u"Copy URL"_s, u"Copy URL"_s);
    m_copyURL->setObjectName(u"curl.copyURL"_s);
    connect(m_copyURL, &QAbstractButton::clicked, this, &QelCurlToolView::copyURL);
    // These two come first in the layout; updateBar later inserts the badge and URL field in front
    // of them by index.
    m_barLayout->addWidget(m_share);
    m_barLayout->addWidget(m_copyURL);

    addBarAboveCards(bar);

    InputSpec input;
    input.title = u"cURL"_s;
    input.editor.placeholder = u"curl https://\u2026"_s;
    input.editor.fontSize = 12;
    input.editor.lineHeight = 20;
    input.editor.horizontalInset = 16;
    input.editor.verticalInset = 12;
    input.editor.wraps = true;
    input.editor.truncatesLines = false;
    input.editor.showsLineNumbers = false;
    input.editor.accessibilityIdentifier = u"curl.command"_s;
    // A command too long to lay out shows its beginning, read-only; the model keeps it whole.
    makeInput(input, [this](const QString &text) {
        // Text the model already holds is not sent back, so showing the model's own text in the
        // editor doesn't set off another change. The shared-buffer test comes first because it
        // answers without comparing the characters of a long command.
        if (!text.isSharedWith(m_model.text()) && text != m_model.text())
            m_model.setText(text);
    });
    editor()->setObjectName(u"curl.command"_s);

    m_inspection = new QelCurlInspectionView(m_model);
    makeOutput(nullptr, m_inspection);

    connect(&m_model, &QelModel::changed, this, &QelCurlToolView::refresh);
    // The first call creates the URL field, the method badge if there is one, and the output
    // header. It has to follow makeInput and makeOutput, since it uses the editor and the output
    // card.
    refresh();
    // The Body and Code tabs' highlighting patterns are compiled beside the main thread while a
    // command is pasted and read: the process's first pattern also sets up the regex engine,
    // which took a few milliseconds of the Body tab's first paint.
    QelLatestWorkBase::pool()->start([] {
        QelHighlightPatterns::json();
        QelHighlightPatterns::snippet();
    });
}

// The pointer is already null if the sheet was closed, and deleting null does nothing. An open
// sheet goes here, while this screen's members still exist.
QelCurlToolView::~QelCurlToolView()
{
    delete m_sheet;
}

// Does nothing when the command has an error or a sheet is already open.
void QelCurlToolView::openShareSheet()
{
    if (m_model.parsed().error || m_sheet)
        return;
    m_sheet = new QelCurlShareSheet(m_model, this);
    // Closing destroys the sheet, which clears the QPointer: isSharing turns false and the next
    // click builds a new sheet.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

// With a parse error the clipboard is left as it was.
void QelCurlToolView::copyURL()
{
    const QelCurlModel::Parsed &parsed = m_model.parsed();
    if (!parsed.error)
        qelClipboard(this).writeString(parsed.request.url);
}

void QelCurlToolView::refresh()
{
    const QelCurlStatus line = m_model.statusLine();
    status()->setStatus(line.text, CraftelColor::tertiaryText, line.facts, line.tone);
    showInput(m_model.text());

    const QelCurlModel::Parsed &parsed = m_model.parsed();
    // The tab is part of the key because the line tints follow the selected tab even when the
    // command is unchanged.
    const std::pair shown{m_model.viewRevision(), m_model.effectiveTab()};
    if (m_shown != shown) {
        m_shown = shown;
        updateBar(parsed);
        updateEditor(parsed);
    }
    // An error that is present but has no text stands for the empty state and hides the ribbon. An
    // error with text keeps the ribbon.
    const bool empty = parsed.error && parsed.error->isEmpty();
    updateOutputHeader(empty);
    // This must follow updateOutputHeader, which may have replaced the buttons. The cast holds
    // because that method puts nothing but TabButtons in the list.
    for (QAbstractButton *button : std::as_const(m_tabButtons)) {
        auto *tab = static_cast<TabButton *>(button);
        tab->setFace(tabTitle(m_model, tab->tab()), tab->tab() == m_model.effectiveTab());
    }
}

void QelCurlToolView::updateBar(const QelCurlModel::Parsed &parsed)
{
    const bool inspecting = !parsed.error;
    // Deleting a widget also takes it out of its layout, so the insert positions below count from
    // the share icon again.
    delete m_method;
    m_method = nullptr;
    if (inspecting) {
        m_method = new MethodBadge(parsed.request.method);
        m_barLayout->insertWidget(0, m_method);
    }
    delete m_url;
    m_url = new QelNetValueField(inspecting ? parsed.request.url : QString(), u"Paste cURL"_s, true,
                                 DesignSystem::craftelOverlay(0.04f, 0.056f));
    m_url->setObjectName(u"curl.url"_s);
    m_url->setToolTip(inspecting ? parsed.request.url : QString());
    m_url->setFixedHeight(30);
    // The field sits after the badge when there is one, else first; its stretch of 1 gives it the
    // width the others leave.
    m_barLayout->insertWidget(inspecting ? 1 : 0, m_url, 1);
    m_share->setDimmed(!inspecting);
    m_copyURL->setDimmed(!inspecting);
}

void QelCurlToolView::updateEditor(const QelCurlModel::Parsed &parsed)
{
    applyLineTints(lineTints(m_model), *editor()->textView());
    showInlineError(inlineErrorText(parsed));
    // Checked for null because a command without a located failure has no inline error to name.
    if (inlineError())
        inlineError()->setObjectName(u"curl.inlineError"_s);
}

void QelCurlToolView::updateOutputHeader(bool empty)
{
    // The header is rebuilt only when the empty state flips, so typing keeps the same buttons. The
    // optional starts unset, which differs from both values and makes the first call build.
    if (m_headerEmpty == empty)
        return;
    m_headerEmpty = empty;
    // Forgotten before the header is replaced, so refresh can't reach buttons of the previous
    // ribbon.
    m_tabButtons.clear();
    m_ribbon = nullptr;
    if (!empty) {
        m_ribbon = new QWidget;
        m_ribbon->setObjectName(u"curl.ribbon"_s);
        auto *row = new QHBoxLayout(m_ribbon);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        for (const Tab tab : allTabs) {
            auto *button = new TabButton(tab);
            // The click only informs the model; the button's look changes when refresh comes back
            // round.
            connect(button, &QAbstractButton::clicked, this, [this, tab] { m_model.setInspectionTab(tab); });
            row->addWidget(button);
            m_tabButtons.append(button);
        }
    }
    m_outputHeader = new QelCardHeader(empty ? u"Output"_s : QString(), 9, new QelShellActionsSlot, m_ribbon);
    m_outputHeader->setRibbon(true);
    m_outputHeader->setHasShellSlot(true);
    outputCard()->setHeader(m_outputHeader);
}

} // namespace DesktopWorkspace
