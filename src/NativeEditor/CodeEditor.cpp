#include "NativeEditor/CodeEditor.h"

#include "NativeEditor/LineNumberGutter.h"
#include "NativeEditor/SyntaxHighlighter.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/NumberedTextView.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace NativeEditor {

namespace {

constexpr qreal textInset = 12;

bool sameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

CodeEditor::CodeEditor(const QString& text, const EditorConfiguration& configuration, QWidget* parent)
    : QWidget(parent),
      m_view(new DesignSystem::NumberedTextView(this)),
      m_gutter(new LineNumberGutter(this)),
      m_highlighter(new SyntaxHighlighter(this)),
      m_configuration(configuration)
{
    m_view->setShowsLineNumbers(false);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setDocumentMargin(textInset);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setAutoFillBackground(false);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The font and the wrapping first: a text of megabytes is counted into rows on the pool by
    // the look it is given with.
    applyConfiguration();
    m_view->setText(text);
    m_highlighter->highlight(m_view, m_configuration.language);
    m_gutter->setTextView(m_view);
    applyGutter();

    // The gutter follows every scroll and every repaint of the text (rows laid out anew move
    // the lines under it).
    m_view->viewport()->installEventFilter(this);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_gutter, qOverload<>(&QWidget::update));
    connect(m_gutter, &LineNumberGutter::counted, this, &CodeEditor::layoutChildren);
    // Connected last, so the initial text never passes through the edit handling.
    connect(m_view, &DesignSystem::NumberedTextView::modelEdited, this, &CodeEditor::handleEdit);
}

CodeEditor::~CodeEditor() = default;

const QString& CodeEditor::text() const
{
    return m_view->text();
}

void CodeEditor::setText(const QString& text)
{
    if (sameText(text, m_view->text()))
        return;
    const qsizetype caret = m_view->selectedRange().start;
    // The gutter takes its width for the new count first (for a text of megabytes, an
    // estimate until its own count lands), so that the text is counted into rows on the pool
    // at the width it is shown at.
    m_gutter->rebuild(text);
    layoutChildren();
    m_view->setText(text);
    m_view->setSelectedRange(std::min(caret, text.size()), 0);
    m_highlighter->highlight(m_view, m_configuration.language);
}

void CodeEditor::setConfiguration(const EditorConfiguration& configuration)
{
    if (configuration == m_configuration)
        return;
    m_configuration = configuration;
    applyConfiguration();
    applyGutter();
    m_highlighter->highlight(m_view, m_configuration.language);
}

// The look and the editing the configuration asks for. The editor draws no background of its
// own; the caret is white on shell text, whose palette is light, and the text colour elsewhere.
void CodeEditor::applyConfiguration()
{
    const EditorConfiguration& c = m_configuration;
    m_view->setFont(DesignSystem::CraftelFont::monospaced(std::isfinite(c.fontSize) && c.fontSize > 0 ? c.fontSize : 13));
    m_view->setReadOnly(c.isReadOnly);
    m_view->setLineWrapMode(c.wrapsLines ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_view->setHorizontalScrollBarPolicy(c.wrapsLines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    // Any other language keeps the application palette's text colour, which follows the
    // appearance.
    QPalette palette;
    if (c.language == EditorLanguage::shell)
        palette.setColor(QPalette::Text, Qt::white);
    m_view->setPalette(palette);
    m_view->viewport()->update();
}

void CodeEditor::applyGutter()
{
    m_gutter->rebuild(m_view->text());
    m_gutter->setVisible(m_configuration.showsLineNumbers);
    m_gutterWidth = -1;
    layoutChildren();
}

// Keeps the gutter's line starts and the colouring in step with an edit, then writes the text
// back and colours the edited lines before the next paint.
void CodeEditor::handleEdit(qsizetype start, qsizetype removedLength, qsizetype insertedLength)
{
    const QString& text = m_view->text();
    m_gutter->applyEdit(start, removedLength, QStringView(text).sliced(start, insertedLength), text.size());
    m_highlighter->noteEdit({start, insertedLength}, insertedLength - removedLength);
    layoutChildren();
    m_gutter->update();
    Q_EMIT textChanged(text);
    m_highlighter->flushPending(m_view, m_configuration.language);
}

void CodeEditor::layoutChildren()
{
    const qreal gutter = m_configuration.showsLineNumbers ? std::ceil(m_gutter->requiredWidth()) : 0;
    if (gutter == m_gutterWidth && m_view->geometry().size() == QSize(std::max(0, width() - int(gutter)), height()))
        return;
    m_gutterWidth = gutter;
    m_gutter->setGeometry(0, 0, int(gutter), height());
    m_view->setGeometry(int(gutter), 0, std::max(0, width() - int(gutter)), height());
    m_gutter->update();
}

void CodeEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_gutterWidth = -1;
    layoutChildren();
}

bool CodeEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && (event->type() == QEvent::Paint || event->type() == QEvent::Resize))
        m_gutter->update();
    return QWidget::eventFilter(watched, event);
}

} // namespace NativeEditor
