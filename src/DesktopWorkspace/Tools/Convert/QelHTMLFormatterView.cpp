/*
 * Draws the HTML page from two models and writes the user's choices back to them. Typing and the
 * Format and Minify buttons change the workbench draft, the Code/Preview picker changes the
 * convert state, and both models signal a change that runs refresh(). refresh() reads everything
 * anew, asks the shared work object for the output and, in Preview, for Markdown made from that
 * output, then sets status, tints and buttons. It ends in showBody(), which builds new content
 * only when what is shown differs from last time. Work that completes later runs refresh() again.
 */
#include "DesktopWorkspace/Tools/Convert/QelHTMLFormatterView.h"

#include "DesignSystem/CraftelColor.h"
#include "Engines/Text/QelCountedNoun.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelMarkdown.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelToolPage.h"
#include "ScreenKit/QelTxQueryTools.h"
#include "DesktopWorkspace/Tools/Convert/QelTextConvertState.h"
#include "DesktopWorkspace/Tools/Convert/QelTxMarkdownPreview.h"
#include "DesktopWorkspace/Tools/Convert/QelTxSyntax.h"
#include "DesktopWorkspace/Tools/Convert/QelTxViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
// Reads and writes of the draft must name the same tool, or the page would edit one draft and show
// another.
constexpr ToolKind tool = ToolKind::html;

// The rounded card behind the preview, edged by the hairline.
class PreviewCard final : public QWidget
{
public:
    explicit PreviewCard(QWidget *content)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The 0.5 wide pen is centred on the path and reaches 0.25 to each side, so this inset
        // keeps the whole hairline inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 10, 10);
        painter.fillPath(path, CraftelColor::surface.resolve());
        painter.setPen(QPen(CraftelColor::hairline.resolve(), 0.5));
        painter.drawPath(path);
    }
};

} // namespace

QString QelHTMLFormatterView::unclosedMessage(const QelHTMLFormatter::Unclosed &first)
{
    // The name goes in last, so a percent sign in it is not taken for a place marker.
    return QStringLiteral("Line %1: <%2> is not closed. Fixed in the output.").arg(first.line).arg(first.name);
}

// Both models are kept as references and must outlive the view.
QelHTMLFormatterView::QelHTMLFormatterView(QelWorkbenchModel &workbench, QelTextConvertState &state, QWidget *parent)
    : QelTxTwoCardPage(QStringLiteral("html"), QStringLiteral("HTML"), QStringLiteral("Paste HTML\u2026"),
                       [&workbench](const QString &text) { workbench.setText(text, tool); }, parent)
    , m_workbench(workbench)
    , m_state(state)
{
    setInputHighlight([](const QString &text) { return tokenizeOutput(text, {QelTxSyntax::xml}); });

    auto *tools = new QWidget;
    auto *row = new QHBoxLayout(tools);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_view = qelSegI({QStringLiteral("code"), QStringLiteral("visibility")}, {QStringLiteral("Code"), QStringLiteral("Preview")},
                     0, [this](int view) { m_state.setHtmlView(view); });
    m_view->setObjectName(QStringLiteral("html.view"));
    row->addWidget(m_view);
    m_format = new QelBarIcon(QStringLiteral("format_align_left"), QStringLiteral("Format"), QStringLiteral("Format"));
    m_format->setObjectName(QStringLiteral("html.format"));
    // The button does not switch itself on: it writes the mode, and refresh() sets both buttons
    // from the draft.
    connect(m_format, &QelBarIcon::clicked, this, [this] { setMinified(false); });
    m_minify = new QelBarIcon(QStringLiteral("vertical_align_center"), QStringLiteral("Minify"), QStringLiteral("Minify"));
    m_minify->setObjectName(QStringLiteral("html.minify"));
    connect(m_minify, &QelBarIcon::clicked, this, [this] { setMinified(true); });
    row->addWidget(m_format);
    row->addWidget(m_minify);
    row->addWidget(new QelShellActionsSlot);

    auto *header = new QelCardHeader(QString(), 9, tools);
    header->setHasShellSlot(true);
    outputCard()->setHeader(header);

    connect(&m_workbench, &QelModel::changed, this, &QelHTMLFormatterView::refresh);
    connect(&m_state, &QelModel::changed, this, &QelHTMLFormatterView::refresh);
    // Picks up answers that were absent or stale when refresh() last asked for them.
    connect(m_state.work(), &QelTxWork::completedChanged, this, &QelHTMLFormatterView::refresh);
    // Must come last, since refresh() uses the picker and both buttons, which have no value until
    // they are created above.
    refresh();
}

void QelHTMLFormatterView::setMinified(bool minified)
{
    // Mode 1 is minified; refresh() reads any other value as formatted.
    m_workbench.setField(tool, &QelWorkbenchDraft::mode, qint64(minified ? 1 : 0));
}

void QelHTMLFormatterView::refresh()
{
    const QelWorkbenchDraft draft = m_workbench.draft(tool);
    const QString &text = draft.text;
    showInput(text);
    const bool minified = draft.mode == 1;
    // Any stored value other than 1 falls back to Code.
    const int view = m_state.htmlView() == 1 ? 1 : 0;
    const bool blank = HostPlatform::Text::trimmedWhitespaceAndNewlines(text).isEmpty();

    // Cleared first, so blank input or a missing answer leaves nothing from the previous text
    // behind.
    m_output.reset();
    m_stale = false;
    m_preview.reset();
    if (blank) {
        m_state.work()->forget(QStringLiteral("html"));
        m_state.work()->forget(QStringLiteral("html.preview"));
    } else {
        // No answer leaves m_output empty; a stale one is kept, so the body still has something to
        // show while the status says it is working.
        if (auto answer = m_state.work()->htmlOutput(text, minified)) {
            m_output = std::move(answer->value);
            m_stale = answer->stale;
        }
        // The preview is made from the output's text, not the typed text, so it has to wait for
        // the output and includes its closed tags.
        if (view == 1 && m_output) {
            if (auto preview = m_state.work()->htmlPreview(m_output->text))
                m_preview = preview->value;
        }
    }

    // The order matters: the branches after the second read m_output, which is only certain to
    // hold a value once that one has been passed. An unrepaired input is reported ahead of any
    // fixed tags.
    if (blank) {
        status()->setStatus(QString(), CraftelColor::secondaryText);
    } else if (!m_output || m_stale) {
        status()->setStatus(QStringLiteral("Working\u2026"), CraftelColor::secondaryText);
    } else if (view == 1) {
        status()->setStatus(QStringLiteral("Preview"), CraftelColor::success, {QStringLiteral("Scripts are off")});
    } else if (m_output->unrepaired) {
        status()->setStatus(QStringLiteral("Not repaired"), CraftelColor::warning,
                            {QStringLiteral("Line %1").arg(m_output->unrepaired->first)});
    } else if (!m_output->unclosed.isEmpty()) {
        const qsizetype count = m_output->unclosed.size();
        status()->setStatus((count == 1 ? QStringLiteral("1 tag") : QString::number(count) + QStringLiteral(" tags"))
                                + QStringLiteral(" fixed"),
                            CraftelColor::warning, {QStringLiteral("Line %1").arg(m_output->unclosed.first().line)});
    } else {
        status()->setStatus(minified ? QStringLiteral("Minified HTML") : QStringLiteral("Valid HTML"), CraftelColor::success,
                            {pluralizedCount(m_output->elements, std::nullopt, QStringLiteral("element")),
                             minified ? markupSizeText(m_output->text) : QStringLiteral("2 spaces")});
    }

    QelLineTints tints;
    std::optional<QString> error;
    if (m_output && !blank) {
        for (const QelHTMLFormatter::Unclosed &unclosed : std::as_const(m_output->unclosed))
            tints.insert(unclosed.line - 1, QelLineTint::error);
        if (m_output->unrepaired) {
            tints.insert(m_output->unrepaired->first - 1, QelLineTint::error);
            error = QStringLiteral("Line %1: %2. Shown as written, with no tags fixed.")
                        .arg(m_output->unrepaired->first)
                        .arg(m_output->unrepaired->second);
        } else if (!m_output->unclosed.isEmpty()) {
            error = unclosedMessage(m_output->unclosed.first());
        }
    }
    tintInput(tints);
    showInlineError(error);

    m_view->setSelected({view});
    // Format and Minify are hidden in Preview and for blank input; the mode stays in the draft.
    const bool editing = view != 1 && !blank;
    m_format->setVisible(editing);
    m_minify->setVisible(editing);
    m_format->setOn(!minified);
    m_minify->setOn(minified);
    showBody(blank, view);
}

void QelHTMLFormatterView::showBody(bool blank, int view)
{
    // The stale flag is left out on purpose of the comparison: a change in it alone alters the
    // status but keeps the widgets. Switching to minified shows up through the output's text.
    // m_shown starts empty, so the first call always builds.
    const Shown next{blank, view, m_output, view == 1 ? m_preview : std::nullopt};
    if (m_shown == next)
        return;
    m_shown = next;
    QWidget *content;
    if (blank) {
        content = new QelEmptyState(QStringLiteral("html"), QStringLiteral("Paste HTML"),
                                    QStringLiteral("Formatted as written. Scripts never run and nothing is loaded."));
    } else if (view == 1) {
        // A preview that has not arrived is drawn as empty text; its arrival changes the
        // comparison above and rebuilds the body.
        QString markdown = m_preview.value_or(QString());
        if (QelLargeTextPreview::isLarge(markdown))
            markdown = QelLargeTextPreview::preview(markdown);
        auto *preview = new QelTxMarkdownPreview(markdown, 13);
        preview->setObjectName(QStringLiteral("html.preview"));
        auto *padded = new QWidget;
        auto *column = new QVBoxLayout(padded);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(new PreviewCard(preview));
        // Takes the spare height, so a short card stays at the top instead of stretching.
        column->addStretch(1);
        content = qelVerticalScroll(padded);
    } else if (m_output) {
        QelLineTints tints;
        // These are lines of the output, not of the input, again counted from 1.
        for (int line : std::as_const(m_output->fixedLines))
            tints.insert(line - 1, QelLineTint::add);
        auto *code = new QelCodeView({}, tints);
        code->setObjectName(QStringLiteral("html.output"));
        fillCode(code, m_output->text, &markupLines);
        content = code;
    } else {
        content = new QWidget;
    }
    // Preview also passes the HTML output here, not its Markdown; blank input or a missing output
    // passes nothing.
    showContent(content, m_output && !blank ? std::optional(m_output->text) : std::nullopt);
}

} // namespace DesktopWorkspace
