/*
 * Shows one Markdown draft as a drawn preview or as HTML, with a single path for updates. Edits go
 * to the workbench and picks to the convert options; their change signals, and completed work,
 * lead to refresh, which reads everything back, sets the status and calls showBody. showBody
 * builds the body, but only when what it would show differs from the last time. The toolbar
 * outlives the headers it sits in, so it has to be detached before a header is replaced.
 */
#include "DesktopWorkspace/Tools/Convert/QelMarkdownPreviewView.h"

#include "DesignSystem/CraftelColor.h"
#include "Engines/Text/QelCountedNoun.h"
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
#include "DesktopWorkspace/Tools/Convert/QelMarkdownHTML.h"
#include "DesktopWorkspace/Tools/Convert/QelMarkupOutput.h"
#include "DesktopWorkspace/Tools/Convert/QelTextConvertState.h"
#include "DesktopWorkspace/Tools/Convert/QelTxMarkdownPreview.h"
#include "DesktopWorkspace/Tools/Convert/QelTxViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/TextPieces.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using HostPlatform::Regex;
constexpr ToolKind tool = ToolKind::markdown;

} // namespace

// Tints the input by running each pattern over the whole text. The result is grouped by rule, not
// sorted by position, and ranges may overlap: in "> `a`" the code rule gives start 2, length 3,
// and the quote rule then gives start 0, length 5.
QList<QelHighlight> QelMarkdownPreviewView::inputHighlights(const QString &text)
{
    QList<QelHighlight> highlights;
    // Above 200000 UTF-16 units the input stays untinted, which bounds the cost of the seven scans
    // below.
    if (text.size() > 200000)
        return highlights;
    // The lookahead keeps the space out of the match: "## Title" tints two characters. Seven
    // hashes tint none, since at most six may stand before the space.
    static const Regex heading(uR"((?m)^#{1,6}(?= ))");
    static const Regex marker(uR"((?m)^\s*([-*+]|\d+[.)])(?= ))");
    static const Regex code(u"`[^`\\n]+`");
    static const Regex bold(uR"(\*\*[^*\n]+\*\*)");
    static const Regex link(uR"(\[[^\]\n]+\]\([^)\n]*\))");
    // A pipe right after a backslash is left untinted, as it is escaped and separates no cells.
    static const Regex pipe(uR"((?<!\\)\|)");
    static const Regex quote(uR"((?m)^\s*>.*$)");
    const std::pair<const Regex *, QelTone> rules[] = {
        {&heading, QelTone::Purple}, {&marker, QelTone::Punctuation}, {&code, QelTone::Purple},
        {&bold, QelTone::Purple},    {&link, QelTone::String},        {&pipe, QelTone::Punctuation},
        {&quote, QelTone::Dim},
    };
    for (const auto &[rule, tone] : rules) {
        for (const HostPlatform::RegexMatch &match : rule->allMatches(text))
            highlights.append(QelHighlight{match.whole.start, match.whole.length(), tone, std::nullopt, 1.0});
    }
    return highlights;
}

QelMarkdownPreviewView::QelMarkdownPreviewView(QelWorkbenchModel &workbench, QelTextConvertState &state, QWidget *parent)
    : QelTxTwoCardPage(QStringLiteral("markdown"), QStringLiteral("Markdown"), QStringLiteral("Write or paste Markdown\u2026"),
                       [&workbench](const QString &text) { workbench.setText(text, tool); }, parent)
    , m_workbench(workbench)
    , m_state(state)
{
    setInputHighlight(&QelMarkdownPreviewView::inputHighlights);

    // The toolbar starts without a parent, because the header of an empty page does not hold it;
    // showBody hands it to a header once there is text.
    m_tools = new QWidget;
    auto *tools = new QHBoxLayout(m_tools);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(6);
    m_view = qelSegI({QStringLiteral("visibility"), QStringLiteral("code")}, {QStringLiteral("Preview"), QStringLiteral("HTML")},
                     0, [this](int view) { m_state.setMarkdownView(view); });
    m_view->setObjectName(QStringLiteral("markdown.view"));
    tools->addWidget(m_view);
    m_flavor = new QelPopupChip(QString(), QStringLiteral("code_blocks"), false);
    m_flavor->setObjectName(QStringLiteral("markdown.flavor"));
    // The menu is filled anew each time it opens, so the mark sits on the flavor held at that
    // moment.
    connect(m_flavor->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu *menu = m_flavor->menu();
        menu->clear();
        addTxMenuChoice(menu, QStringLiteral("GitHub"), m_state.markdownFlavor() == 0, [this] { m_state.setMarkdownFlavor(0); });
        addTxMenuChoice(menu, QStringLiteral("CommonMark"), m_state.markdownFlavor() == 1,
                        [this] { m_state.setMarkdownFlavor(1); });
    });
    tools->addWidget(m_flavor);
    tools->addWidget(new QelShellActionsSlot);

    m_outputHeader = new QelCardHeader(QStringLiteral("Output"), 9, nullptr);
    outputCard()->setHeader(m_outputHeader);

    connect(&m_workbench, &QelModel::changed, this, &QelMarkdownPreviewView::refresh);
    connect(&m_state, &QelModel::changed, this, &QelMarkdownPreviewView::refresh);
    connect(m_state.work(), &QelTxWork::completedChanged, this, &QelMarkdownPreviewView::refresh);
    // This comes last, since refresh uses the widgets made above and gives the page its first
    // body.
    refresh();
}

QelMarkdownPreviewView::~QelMarkdownPreviewView()
{
    // A toolbar with a parent is deleted by Qt along with the widget tree, after this body has
    // run. One left parentless, as on an empty page, has no other owner.
    if (m_tools && !m_tools->parent())
        delete m_tools;
}

void QelMarkdownPreviewView::refresh()
{
    const QString text = m_workbench.draft(tool).text;
    showInput(text);
    const int view = m_state.markdownView();
    const bool gfm = m_state.markdownFlavor() == 0;
    const bool blank = HostPlatform::Text::trimmedWhitespaceAndNewlines(text).isEmpty();

    // Cleared first, so that html() has a value only in the HTML view and once the work has an
    // answer. Until then showBody gets an empty source, and completedChanged leads back here to
    // fill it in.
    m_html.reset();
    if (blank) {
        m_state.work()->forget(QStringLiteral("markdown.html"));
        m_state.work()->forget(QStringLiteral("markdown.stats"));
        status()->setStatus(QString(), CraftelColor::secondaryText);
    } else if (view == 1) {
        if (auto answer = m_state.work()->markdownHTML(text, gfm))
            m_html = answer->value;
        status()->setStatus(QStringLiteral("HTML"), CraftelColor::success,
                            m_html ? QStringList{markupSizeText(*m_html)} : QStringList());
    } else {
        QStringList facts;
        if (auto stats = m_state.work()->markdownStats(text)) {
            facts.append(pluralizedCount(stats->value.words, std::nullopt, QStringLiteral("word")));
            // In CommonMark, pipe tables are escaped into plain text, so a table count would
            // contradict the preview.
            if (gfm && stats->value.tables > 0)
                facts.append(pluralizedCount(stats->value.tables, std::nullopt, QStringLiteral("table")));
        }
        // This is the same cut as in showBody, so the features named are those of the part drawn,
        // while the counts above are asked for the whole text.
        const QString shown = QelLargeTextPreview::isLarge(text) ? QelLargeTextPreview::preview(text) : text;
        if (const QStringList missing = QelMarkdownHTML::unrenderedFeatures(shown, gfm); !missing.isEmpty())
            facts.append(QStringLiteral("Not rendered: ") + missing.join(QStringLiteral(", ")));
        status()->setStatus(gfm ? QStringLiteral("GitHub Flavored Markdown") : QStringLiteral("CommonMark"),
                            CraftelColor::success, facts);
    }

    m_view->setSelected({view == 1 ? 1 : 0});
    // A flavor other than 0 or 1 leaves the title empty, though everything that goes by gfm then
    // treats it as CommonMark.
    m_flavor->setTitle(m_state.markdownFlavor() == 0   ? QStringLiteral("GitHub")
                       : m_state.markdownFlavor() == 1 ? QStringLiteral("CommonMark")
                                                       : QString());
    // Only the chip is hidden in the HTML view; the HTML is still made in the chosen flavor.
    m_flavor->setVisible(view != 1);
    showBody(blank, view, gfm, text);
}

void QelMarkdownPreviewView::showBody(bool blank, int view, bool gfm, const QString &text)
{
    QString source;
    if (!blank && view == 1) {
        source = m_html.value_or(QString());
    } else if (!blank) {
        // A text too long to lay out is previewed from its beginning.
        const QString shown = QelLargeTextPreview::isLarge(text) ? QelLargeTextPreview::preview(text) : text;
        // References are resolved first, so the CommonMark pass escapes the text that will really
        // be drawn.
        const QString linked = QelMarkdownHTML::resolvedReferences(shown);
        source = gfm ? linked : QelMarkdownHTML::commonMarkSource(linked);
    }
    // The view is reduced to 0 or 1 and source holds the final text, so two equal values stand for
    // the same body.
    const Shown next{blank, view == 1 ? 1 : 0, gfm, source};
    if (m_shown && m_shown->blank != blank) {
        // Detached before the old header is replaced, because a Qt parent deletes its children. On
        // an empty page the toolbar then stays parentless; otherwise the new header receives it.
        m_tools->setParent(nullptr);
        m_outputHeader = blank ? new QelCardHeader(QStringLiteral("Output"), 9, nullptr)
                               : new QelCardHeader(QString(), 9, m_tools);
        m_outputHeader->setHasShellSlot(!blank);
        outputCard()->setHeader(m_outputHeader);
    } else if (!m_shown && !blank) {
        m_outputHeader = new QelCardHeader(QString(), 9, m_tools);
        m_outputHeader->setHasShellSlot(true);
        outputCard()->setHeader(m_outputHeader);
    } else if (!m_shown) {
        // On a first run without text, the header made in the constructor stays in place.
        m_tools->setParent(nullptr);
    }
    // refresh runs for each change signal of the workbench or the options, even one that leaves
    // this page as it was; without this check the body would be replaced by an identical new one.
    if (m_shown == next)
        return;
    m_shown = next;
    // The pointer is a QPointer and reads null once the old preview is destroyed; a preview still
    // alive retires its pieces before a new body takes its place.
    if (m_preview)
        m_preview->retirePieces();
    QWidget *content;
    if (blank) {
        content = new QelEmptyState(QStringLiteral("md"), QStringLiteral("Preview appears here"),
                                    QStringLiteral("GitHub Flavored Markdown with tables and task lists."));
    } else if (view == 1) {
        auto *code = new QelCodeView({});
        code->setObjectName(QStringLiteral("markdown.html"));
        fillCode(code, source, &markupLines);
        content = code;
    } else {
        auto *preview = new QelTxMarkdownPreview(source, 13);
        preview->setContentsMargins(20, 16, 20, 16);
        preview->setObjectName(QStringLiteral("markdown.preview"));
        m_preview = preview;
        content = qelVerticalScroll(preview);
    }
    // The second argument is set for the HTML view alone. While the HTML is still pending it is an
    // empty string, not nullopt.
    showContent(content, !blank && view == 1 ? std::optional(source) : std::nullopt);
}

} // namespace DesktopWorkspace
