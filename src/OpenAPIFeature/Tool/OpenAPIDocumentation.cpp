/*
 * Renders the overview page of a specification: title, version badges, Markdown descriptions, tags
 * and two collapsible source texts. A Markdown view splits its text into blocks once, writes them
 * into its document, and then fixes its own height to whatever its width requires, so the
 * surrounding scroll area does the scrolling. The page keeps its own copies of the specification
 * and source, because the collapsible groups build their viewers from them long after
 * construction.
 */
#include "OpenAPIFeature/Tool/OpenAPIDocumentation.h"

#include "OpenAPIFeature/Tool/OpenAPIDisclosure.h"
#include "OpenAPIFeature/Tool/OpenAPIPanel.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"
#include "DesignSystem/MarkdownInline.h"
#include "HostPlatform/ParallelPieces.h"
#include "NativeEditor/CodeEditor.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>

namespace OpenAPIFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

// Works line by line with one buffer for the open paragraph or code block; a fence, an empty line,
// a heading or the end of the text flushes it. "a", "b", an empty line and "# T" give a paragraph
// of two lines and a level 1 heading.
QList<OpenAPIMarkdown::Block> OpenAPIMarkdown::parseBlocks(const QString &text)
{
    QList<Block> blocks;
    QStringList buffer;
    bool inCode = false;
    const auto flush = [&](bool code) {
        // Keeps repeated empty lines, or a fence closed right after it opened, from producing
        // empty blocks.
        if (buffer.isEmpty())
            return;
        blocks.append({int(blocks.size()), buffer.join(u'\n'), 0, code});
        buffer.clear();
    };
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    for (QStringView line : QStringView(text).split(u'\n')) {
        qsizetype first = 0;
        while (first < line.size() && isBlank(line[first]))
            ++first;
        // Spaces and tabs before a fence are allowed, and whatever follows the backticks, such as
        // a language name, is dropped. The flush uses the state before the switch: an opening
        // fence ends a paragraph, a closing one ends code.
        if (line.mid(first).startsWith(u"```")) {
            flush(inCode);
            inCode = !inCode;
            continue;
        }
        // Tested before the empty line and the heading, so that blank lines and lines starting
        // with "#" inside code stay as they are.
        if (inCode) {
            buffer.append(line.toString());
            continue;
        }
        if (line.isEmpty()) {
            flush(false);
            continue;
        }
        if (line.startsWith(u'#')) {
            const qsizetype space = line.indexOf(u' ');
            qsizetype hashes = 0;
            while (hashes < line.size() && line[hashes] == u'#')
                ++hashes;
            // The first space must come directly after the run of "#". "## Pets" has its space at
            // 2 and two hashes, so it is a level 2 heading "Pets"; "#tag one" has its space at 4
            // and one hash, so it remains paragraph text.
            if (space > 0 && hashes == space) {
                flush(false);
                blocks.append({int(blocks.size()), line.mid(space + 1).toString(), int(hashes), false});
                continue;
            }
        }
        buffer.append(line.toString());
    }
    // A fence left open at the end still yields its lines as a code block.
    flush(inCode);
    return blocks;
}

// Only web and mail addresses go to the desktop. A relative link has an empty scheme and is
// refused like any other scheme, so clicking it does nothing.
bool OpenAPIMarkdown::isOpenable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || scheme == u"http" || scheme == u"mailto";
}

void OpenAPIMarkdown::linkPolicy(const QUrl &url)
{
    if (isOpenable(url))
        QDesktopServices::openUrl(url);
}

OpenAPIMarkdown::OpenAPIMarkdown(const QString &text, QWidget *parent)
    : QTextBrowser(parent)
    , m_blocks(parseBlocks(text))
{
    setFrameShape(QFrame::NoFrame);
    // The browser would otherwise replace its own text with the link's target. anchorClicked() is
    // still emitted, and linkPolicy() decides from there.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(u"QTextBrowser { background: transparent; }"_qs);
    // Nothing is ever fetched for the document: a description cannot name an image to load.
    document()->setUndoRedoEnabled(false);
    // Without a margin the text lines up with the labels around it, and the measured height is
    // that of the text alone.
    document()->setDocumentMargin(0);
    connect(this, &QTextBrowser::anchorClicked, this, &OpenAPIMarkdown::linkPolicy);
    build();
}

void OpenAPIMarkdown::build()
{
    QTextCursor cursor(document());
    const QColor ink = CraftelColor::primaryText;
    bool first = true;
    for (const Block &block : m_blocks) {
        QTextBlockFormat blockFormat;
        blockFormat.setTopMargin(first ? 0 : 12);
        blockFormat.setLineHeight(4, QTextBlockFormat::LineDistanceHeight);
        QTextCharFormat base;
        base.setForeground(ink);
        if (block.code) {
            QTextFrameFormat frame;
            frame.setBackground(QColor(CraftelColor::surfaceSubtle));
            frame.setPadding(12);
            frame.setTopMargin(first ? 0 : 12);
            frame.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            if (!first)
                cursor.movePosition(QTextCursor::End);
            cursor.insertFrame(frame);
            base.setFont(CraftelFont::monospaced(12));
            cursor.setCharFormat(base);
            cursor.insertText(block.text, base);
            // After the insertion the cursor is still inside the frame. Moving to the end takes it
            // out, or the following paragraph would land in the code panel.
            cursor.movePosition(QTextCursor::End);
            first = false;
            continue;
        }
        const QFont font = block.heading > 0 ? CraftelFont::system(headingSize(block.heading), QFont::DemiBold)
                                             : CraftelFont::system(13);
        base.setFont(font);
        // A new document already holds one empty block. The first paragraph or heading reformats
        // that block; inserting another would leave an empty line on top.
        if (first)
            cursor.setBlockFormat(blockFormat);
        else
            cursor.insertBlock(blockFormat, base);
        const WorkspaceFeature::MarkdownInlineText inline_ = WorkspaceFeature::MarkdownInline::parse(block.text);
        qsizetype at = 0;
        // Writes the unstyled text between the last written position and the given one. For "a
        // bold c" with a span at 2 of length 4, the loop writes "a ", then "bold" styled, and the
        // call after it adds " c". This needs the spans in ascending order without overlap.
        const auto plainRun = [&](qsizetype end) {
            if (end > at)
                cursor.insertText(inline_.text.mid(at, end - at), base);
        };
        for (const WorkspaceFeature::MarkdownInlineText::Span &span : inline_.spans) {
            plainRun(span.start);
            QTextCharFormat styled = base;
            using Style = WorkspaceFeature::MarkdownInlineText::Style;
            if (span.styles & Style::emphasis)
                styled.setFontItalic(true);
            if (span.styles & Style::strong)
                styled.setFontWeight(QFont::Bold);
            if (span.styles & Style::strikethrough)
                styled.setFontStrikeOut(true);
            if (span.styles & Style::code) {
                // One pixel below the surrounding text, so 13 becomes 12. pixelSize() is -1 for a
                // font sized in points, and 12 is used then.
                styled.setFont(CraftelFont::monospaced(font.pixelSize() > 0 ? font.pixelSize() - 1 : 12));
                styled.setBackground(QColor(CraftelColor::surfaceSubtle));
            }
            if (span.styles & Style::link) {
                styled.setAnchor(true);
                styled.setAnchorHref(span.destination);
                styled.setForeground(QColor(CraftelColor::accent));
                styled.setFontUnderline(true);
            }
            cursor.insertText(inline_.text.mid(span.start, span.length), styled);
            at = span.start + span.length;
        }
        plainRun(inline_.text.size());
        first = false;
    }
}

// Lays the document out for the given width as a side effect, but only when the width really
// differs, since layout is the costly part. The height is rounded up, 40.2 to 41, so the last line
// is not cut. No blocks gives 0, because even an empty document has the height of a line.
int OpenAPIMarkdown::heightForWidth(int width) const
{
    if (m_blocks.isEmpty())
        return 0;
    QTextDocument *doc = document();
    if (qAbs(doc->textWidth() - width) > 0.5)
        doc->setTextWidth(width);
    return int(std::ceil(doc->size().height()));
}

QSize OpenAPIMarkdown::sizeHint() const
{
    // Before the first layout the viewport can be very narrow, which would wrap the text into a
    // huge height. Widths below 200 are measured as 200, and resizeEvent() corrects the height
    // once the real width is known.
    const int width = std::max(viewport()->width(), 200);
    return {width, heightForWidth(width)};
}

QSize OpenAPIMarkdown::minimumSizeHint() const
{
    // A minimum width of 0 lets the pane become narrower than the text; the text then wraps into
    // more lines.
    return {0, heightForWidth(std::max(viewport()->width(), 200))};
}

void OpenAPIMarkdown::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    const int height = heightForWidth(viewport()->width());
    // Setting the height causes another resize event. The width is the same by then, so the same
    // height comes out and the exchange ends.
    if (height != this->height())
        setFixedHeight(height);
}

namespace {

// A version text on its capsule.
class VersionBadge : public QLabel
{
public:
    VersionBadge(const QString &text, QWidget *parent)
        : QLabel(text, parent)
    {
        // The version comes from the document, so it is shown literally and not interpreted as
        // rich text.
        setTextFormat(Qt::PlainText);
        setFont(CraftelFont::monospaced(10, QFont::Medium));
        setContentsMargins(7, 4, 7, 4);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, DesignSystem::CraftelColor::tertiaryText);
        setPalette(palette);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The painter lives in its own block because QLabel::paintEvent() opens another on the
            // same widget, and only one may be active at a time. The capsule has to be filled
            // first to lie beneath the text.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            // A radius of half the height makes the ends semicircles: 10 for a badge 20 high.
            shape.addRoundedRect(rect(), height() / 2.0, height() / 2.0);
            painter.fillPath(shape, QColor(CraftelColor::surfaceSubtle));
        }
        QLabel::paintEvent(event);
    }
};

} // namespace

NativeEditor::CodeEditor *OpenAPIOverview::sourceViewer(const QString &text, QWidget *parent)
{
    NativeEditor::EditorConfiguration configuration;
    configuration.isReadOnly = true;
    configuration.wrapsLines = true;
    configuration.showsLineNumbers = true;
    configuration.fontSize = 12;
    configuration.language = isJSON(text) ? NativeEditor::EditorLanguage::json : NativeEditor::EditorLanguage::yaml;
    auto *editor = new NativeEditor::CodeEditor(text, configuration, parent);
    // The same height for any text, so opening a huge specification does not stretch the page by
    // its full length.
    editor->setFixedHeight(380);
    return editor;
}

OpenAPIOverview::OpenAPIOverview(const OpenAPISpec &spec, const QString &source, QWidget *parent)
    : QScrollArea(parent)
    , m_spec(spec)
    , m_source(source)
{
    setObjectName(u"openapi.overviewPage"_qs);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new OpenAPISelectableLabel(spec.title, CraftelFont::system(24, QFont::DemiBold),
                                                 CraftelColor::primaryText, page),
                      0, Qt::AlignBaseline);
    if (!spec.apiVersion.isEmpty())
        header->addWidget(new VersionBadge(spec.apiVersion, page), 0, Qt::AlignVCenter);
    header->addWidget(new VersionBadge(tr("OAS %1").arg(spec.version), page), 0, Qt::AlignVCenter);
    header->addStretch(1);
    layout->addLayout(header);

    if (!spec.description.isEmpty())
        layout->addWidget(new OpenAPIMarkdown(spec.description, page));

    // The tag section brings its own divider, so the page has two dividers with tags and one
    // without.
    if (!spec.tags.isEmpty()) {
        layout->addWidget(new OpenAPIDivider(page));
        ++m_dividers;
        for (const OpenAPISpec::Tag &tag : spec.tags) {
            auto *entry = new QVBoxLayout;
            entry->setSpacing(8);
            entry->addWidget(openAPILabel(tag.name, CraftelFont::system(15, QFont::DemiBold), CraftelColor::primaryText, page));
            if (!tag.description.isEmpty())
                entry->addWidget(new OpenAPIMarkdown(tag.description, page));
            layout->addLayout(entry);
        }
    }
    layout->addWidget(new OpenAPIDivider(page));
    ++m_dividers;

    // The metadata text is built on its first showing and then kept by the specification.
    m_metadata = new OpenAPIDisclosure(tr("API metadata & security"), [this](QWidget *parent) {
        // The holder gives the group a single widget to delete on closing, and its top margin of
        // 10 disappears along with it.
        auto *holder = new QWidget(parent);
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 10, 0, 0);
        holderLayout->addWidget(sourceViewer(m_spec.metadataText.value(), holder));
        return holder;
    }, page);
    layout->addWidget(m_metadata);
    m_sourceGroup = new OpenAPIDisclosure(tr("Full specification"), [this](QWidget *parent) {
        auto *holder = new QWidget(parent);
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 10, 0, 0);
        // Uses the member copy, since the constructor's argument may no longer exist when the
        // group is opened.
        holderLayout->addWidget(sourceViewer(m_source, holder));
        return holder;
    }, page);
    layout->addWidget(m_sourceGroup);
    layout->addStretch(1);
    setWidget(page);
    page->setAutoFillBackground(false); // setWidget() turns it on; the pane draws the panel itself
}

// The pane may hold the last copy of a document of thousands of operations, which takes longer
// than a frame to free.
OpenAPIOverview::~OpenAPIOverview()
{
    HostPlatform::releaseInBackground(std::move(m_spec));
}

void OpenAPIOverview::paintEvent(QPaintEvent *)
{
    // A scroll area's paint events are for its viewport, so the painter must be opened there and
    // not on the area itself. The panel shows through because neither the viewport nor the page
    // fills its background.
    QPainter painter(viewport());
    paintOpenAPIPanel(painter, viewport()->rect());
}

} // namespace OpenAPIFeature
