/*
 * Shows a text or a list of report lines in one text view, with optional annotation rows above it.
 * setValue compares the new value with the current one and either calls rebuild or just passes the
 * query, the match and the actions to the view. rebuild renders short input at once and long input
 * on the thread pool; both ways end in show, which fills the view and remakes the rows. Two
 * revision numbers tell whether the view is up to date, and a result that a later rebuild has
 * overtaken is dropped.
 */
#include "WorkspaceFeature/Paste/CodeBlock.h"

#include "DesignSystem/CraftelColor.h"
#include "Engines/Paste/PasteCodeDocument.h"
#include "WorkspaceFeature/Paste/PasteAnnotationRow.h"
#include "WorkspaceFeature/Paste/Controls/PastePanelFill.h"
#include "WorkspaceFeature/Paste/PasteTokenCheck.h"
#include "WorkspaceFeature/Paste/SelectableResultTextView.h"
#include "HostPlatform/UserDefaults.h"
#include "HostPlatform/WhenFinished.h"
#include "ScreenKit/QelEditorStyle.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// The 1-point soft divider under an annotation row.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(DesignSystem::CraftelColor::subtleFill));
    }
};

} // namespace

bool CodeBlock::Value::operator==(const Value &other) const
{
    return rendersAs(other) && query == other.query && anchorPrefix == other.anchorPrefix
           && currentOccurrence == other.currentOccurrence;
}

bool CodeBlock::Value::rendersAs(const Value &other) const
{
    // Lists the fields that call for a new rendering. A field added to Value that changes the
    // shown text or layout belongs here too, or setValue would keep the old rendering.
    return text == other.text && lines == other.lines && numbered == other.numbered && json == other.json && sql == other.sql && xml == other.xml
           && prose == other.prose && wraps == other.wraps && annotations == other.annotations;
}

CodeBlock::CodeBlock(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"paste.codeBlock"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_annotations = new QWidget(this);
    auto *annotations = new QVBoxLayout(m_annotations);
    annotations->setContentsMargins(0, 0, 0, 0);
    annotations->setSpacing(0);
    m_layout->addWidget(m_annotations);
    // The text sits in a frame of its own so that show can set its padding, which depends on the
    // kind of content, without moving the annotation rows.
    m_textFrame = new QWidget(this);
    auto *frame = new QVBoxLayout(m_textFrame);
    m_text = new SelectableResultTextView(m_textFrame);
    frame->addWidget(m_text);
    m_layout->addWidget(m_textFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CodeBlock::setValue(const Value &value)
{
    // Only the query, the current match or the actions are new: the rendering stays. Made
    // again, a long text's would be compared and freed on the main thread at every keystroke.
    const bool sameRendering = m_built && value.rendersAs(m_value);
    // This and the comparison above need the old value, so both come before the assignment.
    const bool opens = bool(m_value.onOpen);
    m_value = value;
    if (!sameRendering) {
        rebuild();
        return;
    }
    // Whether annotations open at all decides whether their rows show.
    if (opens != bool(m_value.onOpen))
        rebuildAnnotations();
    // A rendering still on its way takes the query and match when it lands.
    if (m_shownRevision != m_renderRevision)
        return;
    // Only these four fields change; the rest of m_viewValue is still what show put there for the
    // current rendering.
    m_viewValue.query = m_value.query;
    m_viewValue.currentOccurrence = m_value.currentOccurrence;
    m_viewValue.onEscape = m_value.onEscape;
    m_viewValue.onPaste = m_value.onPaste;
    m_text->apply(m_viewValue);
}

void CodeBlock::setDecodedDetail(DecodedDetail detail)
{
    m_decodedDetail = std::move(detail);
    // Before the first build there are no rows to remake, and rebuild will use the stored function
    // when it comes to them.
    if (m_built)
        rebuildAnnotations();
}

QString CodeBlock::annotationKey(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'"'))
        return QString();
    // The search starts after the opening quote. For `"token": "abc"` the closing quote is at
    // index 6, so mid(1, 5) returns `token`. A line with no quote at its start, or with no quote
    // directly followed by a colon, gives an empty key.
    const qsizetype close = trimmed.indexOf(u"\":"_s, 1);
    return close < 0 ? QString() : trimmed.mid(1, close - 1);
}

CodeBlock::Rendered CodeBlock::render(const Source &source, bool withLineStarts)
{
    // Works from `source` alone and touches no member, which lets rebuild run it on a pool thread.
    // When lines are present they take the place of the text.
    const std::shared_ptr<PasteCodeDocument> document =
        source.lines ? PasteCodeDocument::shared(*source.lines) : PasteCodeDocument::shared(source.text);
    // The result holds the document's shared pointer, so the document lives at least as long as
    // its rendering.
    Rendered rendered{document, document->render(document->lineCount(), source.syntax, source.prose, {}), {}};
    if (withLineStarts)
        rendered.lineStarts = DesignSystem::NumberedTextView::lineStarts(rendered.rendering.text);
    return rendered;
}

void CodeBlock::rebuild()
{
    ++m_builds;
    m_built = true;
    const quint64 revision = ++m_renderRevision;
    // A self-contained copy of the input for render, so a later setValue cannot change it while
    // the pool is working. If several syntax flags are set, SQL wins over XML and XML over JSON.
    const Source source{m_value.text, m_value.lines,
                        m_value.sql    ? PasteSyntax::sql
                        : m_value.xml  ? PasteSyntax::xml
                        : m_value.json ? PasteSyntax::json
                                       : PasteSyntax::plain,
                        m_value.prose};
    qsizetype length = source.text.size();
    for (const PasteLine &line : source.lines.value_or(QList<PasteLine>()))
        length += line.text.size();
    // The length counts UTF-16 units of the text plus those of the lines, if there are any.
    // Exactly 1,000,000 is still rendered at once; one more goes to the pool.
    if (length <= renderedInPlaceLimit) {
        m_shownRevision = revision;
        show(render(source, false));
        return;
    }
    // A long text's line table and colours take long enough to be felt: they are made on the
    // pool, and only the newest rendering is shown.
    HostPlatform::whenFinished(QtConcurrent::run([source] { return render(source, true); }), this,
                               [this, revision](const Rendered &rendered) {
                                   // If rebuild 5 starts while 4 is on the pool, 4 arrives to find
                                   // m_renderRevision at 5 and is dropped, so results may finish
                                   // in any order.
                                   if (revision != m_renderRevision)
                                       return;
                                   m_shownRevision = revision;
                                   show(rendered);
                                   Q_EMIT renderedLater();
                               });
}

void CodeBlock::show(const Rendered &rendered)
{
    const int padding = m_value.prose ? 14 : 12;
    m_textFrame->layout()->setContentsMargins(padding, padding, padding, padding);
    SelectableResultTextView::Value &view = m_viewValue;
    // Clearing first keeps nothing of the previous rendering. The query, match and actions are
    // then read from m_value as it is now, so a rendering that arrives late still takes the newest
    // ones.
    view = {};
    view.text = rendered.rendering.text;
    view.query = m_value.query;
    view.currentOccurrence = m_value.currentOccurrence;
    view.onEscape = m_value.onEscape;
    view.onPaste = m_value.onPaste;
    view.styledText = rendered.rendering.styled;
    view.monospaced = !m_value.prose;
    view.wraps = m_value.wraps || m_value.prose;
    // The gutter follows the editors' "Show line numbers" setting.
    view.showsLineNumbers = !m_value.numbered
        && DesktopWorkspace::QelEditorStyle::lineNumbersPreference(HostPlatform::UserDefaults::standard());
    // Empty for a text rendered in place, since only the pool path asks render for the table.
    view.lineStarts = rendered.lineStarts;
    m_text->apply(view);
    view.lineStarts.reset(); // the table now lives in the view
    rebuildAnnotations();
}

void CodeBlock::rebuildAnnotations()
{
    QLayout *layout = m_annotations->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Taking an item out of a layout deletes neither the item nor its widget, so both are
        // deleted here.
        delete item->widget();
        delete item;
    }
    // Rows need plain text rather than report lines, an onOpen action and at least one annotation.
    const bool shows = !m_value.lines && m_value.onOpen && !m_value.annotations.isEmpty();
    m_annotations->setVisible(shows);
    if (!shows)
        return;
    const std::shared_ptr<PasteCodeDocument> document = PasteCodeDocument::shared(m_value.text);
    for (qsizetype i = 0; i < m_value.annotations.size(); ++i) {
        const PasteAnnotation &annotation = m_value.annotations[i];
        // The open state is kept by line number in m_decodedLines, so it outlasts the rows, which
        // are made anew each time.
        const bool open = m_decodedLines.contains(annotation.line);
        layout->addWidget(new PasteAnnotationRow(annotationKey(document->lineText(annotation.line)), annotation.note,
                                                 open, [this, i] { openAnnotation(i); }, m_annotations));
        // The detail goes straight under its row and is left out when no function is set or when
        // it returns null.
        if (open && m_decodedDetail)
            if (QWidget *detail = m_decodedDetail(annotation.action, m_value.wraps, m_annotations))
                layout->addWidget(detail);
        layout->addWidget(new Divider(m_annotations));
    }
}

void CodeBlock::openAnnotation(qsizetype index)
{
    if (index < 0 || index >= m_value.annotations.size())
        return;
    // A copy, because onOpen may lead back to setValue, which replaces the list that a reference
    // would point into.
    const PasteAnnotation annotation = m_value.annotations[index];
    if (readsAsJWT(annotation.action)) {
        // remove returns false when the line was not in the set, so this toggles: a first call
        // opens the line and a second closes it.
        if (!m_decodedLines.remove(annotation.line))
            m_decodedLines.insert(annotation.line);
        rebuildAnnotations();
        return;
    }
    if (m_value.onOpen)
        m_value.onOpen(annotation.action);
}

void CodeBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PastePanelFill::paintPanel(painter, QRectF(rect()), this);
}

} // namespace WorkspaceFeature
