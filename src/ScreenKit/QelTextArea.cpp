/*
 * Implements the tool pages' text editor: a text view with paste, drop and key hooks, wrapped in a
 * widget that adds a placeholder, an optional source image and highlight colours. Text enters
 * through applyText() from the program or userEdited() from the user; both raise m_revision, queue
 * a copy for the pane and schedule a restyle. restyle() colours short texts at once, while
 * restyleOnPool() hands long ones to a worker whose result arrives in landColouring(). The
 * revision, the highlight generation and the appearance form the key by which outdated results are
 * dropped. Widgets are touched on the main thread, never in the worker functions.
 */
#include "ScreenKit/QelTextArea.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelControlPalette_p.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelEditorStyle.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPerformance.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/UserDefaults.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

namespace {

// The longest text (UTF-16 units) whose Clear Input is kept for Undo.
constexpr qsizetype undoableClearLength = 4 * 1024 * 1024;

// Texts longer than this are restyled after a pause, so that typing in them stays smooth.
constexpr qsizetype longText = 100'000;
// Serves two waits for long texts: the restyle in scheduleRestyle() and the recording in the pane
// after typing.
constexpr int longTextRestyleDelayMs = 150;

// Texts longer than this are coloured on the pool when their highlight function may run there:
// finding and cutting their runs takes longer than a frame.
constexpr qsizetype poolColouredText = 20'000;

struct BackgroundKey
{
    std::uint32_t hex;
    double alpha;
    friend bool operator==(const BackgroundKey &, const BackgroundKey &) = default;
};

// The defaulted comparison treats 0.0 and -0.0 as equal, and equal keys must have equal hashes or
// the cache would miss entries it holds.
size_t qHash(const BackgroundKey &key, size_t seed = 0) noexcept
{
    const double alpha = key.alpha == 0 ? 0.0 : key.alpha; // -0 hashes as 0
    return qHashMulti(seed, key.hex, alpha);
}

using BackgroundCache = QHash<BackgroundKey, QColor>;

// Background colours of highlights, made once per colour and opacity.
QColor backgroundColor(BackgroundCache &cache, std::uint32_t hex, double alpha)
{
    const BackgroundKey key{hex, alpha};
    if (const auto hit = cache.constFind(key); hit != cache.cend())
        return *hit;
    // The colour is packed as 0xRRGGBB, so 0xFF8000 gives 255, 128, 0. The opacity is clamped for
    // the colour but not in the key, so 1.0 and 1.5 make two entries of the same colour.
    QColor color = QColor::fromRgb(int((hex >> 16) & 0xFF), int((hex >> 8) & 0xFF), int(hex & 0xFF));
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    cache.insert(key, color);
    return color;
}

// The runs of the highlights that fall inside a text of `length` units, and the span they
// cover (start past end when there are none).
struct Runs
{
    QList<DesignSystem::NumberedTextView::FormatRun> runs;
    qsizetype start = 0;
    qsizetype end = 0;
};

// The appearance and the cache are passed in, not looked up here, because this also runs on the
// pool: the worker brings the appearance from its key and a cache of its own.
Runs formatRuns(const QList<QelHighlight> &highlights, qsizetype length, DesignSystem::CraftelAppearanceName appearance,
                BackgroundCache &backgrounds)
{
    // The span starts inside out so that the min and max below can narrow it. For a text of 100
    // units with highlights at 10 (5 long) and 40 (2 long) it ends as 10 to 42.
    Runs made{{}, length, 0};
    made.runs.reserve(highlights.size());
    // Highlighters give tens of thousands of runs in a handful of looks (every delimiter of a
    // table, every key of a document): each format is made once and shared by its runs.
    QList<std::pair<const QelHighlight *, QTextCharFormat>> looks;
    for (const QelHighlight &highlight : highlights) {
        // A highlight that does not fit is dropped whole, not cut: in a text of 10 units, one at 8
        // with length 3 would end at 11 and is skipped.
        if (highlight.location < 0 || highlight.length < 0 || highlight.location + highlight.length > length)
            continue;
        const auto sameLook = [&](const auto &look) {
            return look.first->foreground == highlight.foreground && look.first->background == highlight.background
                && look.first->backgroundAlpha == highlight.backgroundAlpha;
        };
        auto look = std::find_if(looks.cbegin(), looks.cend(), sameLook);
        if (look == looks.cend()) {
            QTextCharFormat format;
            if (highlight.foreground)
                format.setForeground(cachedToneColor(*highlight.foreground).resolve(appearance));
            if (highlight.background)
                format.setBackground(backgroundColor(backgrounds, *highlight.background, highlight.backgroundAlpha));
            // The stored pointer refers into the highlights list, which is not modified during
            // this call, so it stays valid for later comparisons.
            looks.append({&highlight, format});
            // The append may move the list's storage, so the iterator is taken again.
            look = looks.cend() - 1;
        }
        made.runs.append({highlight.location, highlight.length, look->second});
        made.start = std::min(made.start, highlight.location);
        made.end = std::max(made.end, highlight.location + highlight.length);
    }
    return made;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The text view

QelNSTextView::QelNSTextView(QelTextArea *owner)
    : NumberedTextView(owner)
    , m_owner(owner)
{
    setFrameShape(QFrame::NoFrame);
    setAcceptDrops(true);
    viewport()->setAutoFillBackground(false);
}

// Web links and other remote addresses are left out, so a drag that carries nothing else counts as
// having no files and goes to the base class.
QList<QUrl> QelNSTextView::fileURLs(const QMimeData *data)
{
    QList<QUrl> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

// An image on the clipboard has first call: if the shell's image action takes it, the clipboard's
// text is not pasted. A clipboard without text changes nothing.
void QelNSTextView::paste()
{
    if (isReadOnly())
        return;
    if (const auto takeImage = QelEnvironment::find<QelDesktopPasteImageKey>(this); takeImage && takeImage())
        return;
    const std::optional<QString> pasted = qelClipboard(this).readString();
    if (!pasted)
        return;
    pasteText(*pasted);
}

void QelNSTextView::insertFromMimeData(const QMimeData *source)
{
    // During a drop the base class inserts the text itself, so the selection is not replaced as in
    // a paste and onPaste is not asked.
    if (m_dropping || isReadOnly()) {
        NumberedTextView::insertFromMimeData(source);
        return;
    }
    // The standard paste routes (the context menu, the platform's paste key) come here.
    if (const auto takeImage = QelEnvironment::find<QelDesktopPasteImageKey>(this); takeImage && takeImage())
        return;
    if (source && source->hasText())
        pasteText(source->text());
}

bool QelNSTextView::canInsertFromMimeData(const QMimeData *source) const
{
    return NumberedTextView::canInsertFromMimeData(source);
}

// The common end of both paste routes. A refused text leaves the editor as it was, with a beep and
// a message. Otherwise the tool is asked through onPaste, and the view makes the edit itself if
// there is no such hook or it returns false.
void QelNSTextView::pasteText(const QString &pasted)
{
    if (const std::optional<QString> refusal = QelInputNotice::pasteLimitMessage(pasted)) {
        QApplication::beep();
        QelInputNotice::shared().setMessage(*refusal);
        return;
    }
    const Range range = selectedRange();
    // Also true for an empty editor, where the selection is 0 long and so is the text.
    const bool replacesAll = range.start == 0 && range.length == text().size();
    if (m_owner && m_owner->onPaste) {
        // The hook gets the whole text as it would be after the paste, built on a copy. With
        // "abcdef", "cde" selected and "XY" pasted, it receives "abXYf" while the view still holds
        // the old text.
        const QString result = replacesAll ? pasted : QString(text()).replace(range.start, range.length, pasted);
        if (m_owner->onPaste(result)) {
            // The tool has put the text in place (or its preview); the old selection must not
            // stay highlighted over it.
            if (replacesAll)
                showTextStart();
            return;
        }
    }
    replaceRange(range.start, range.length, pasted);
    if (replacesAll) {
        showTextStart();
        return;
    }
    // The caret goes behind the pasted part: pasting 2 units at position 2 leaves it at 4.
    setSelectedRange(range.start + pasted.size(), 0);
    ensureCursorVisible();
}

void QelNSTextView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return;
    }
    // While an input method is composing, Return belongs to the composition and must not run the
    // tool's action.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_composing && m_owner) {
        // Masking drops the keypad flag, so Enter on the number pad counts as a plain Return.
        // Shift+Return matches neither case below and goes to the base class.
        const Qt::KeyboardModifiers modifiers = event->modifiers()
            & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // A copy of the handler is called, so it stays intact even if the action replaces onReturn
        // or onCommandReturn while it runs.
        std::function<void()> action;
        if (modifiers == Qt::NoModifier)
            action = m_owner->onReturn;
        else if (modifiers == Qt::ControlModifier)
            action = m_owner->onCommandReturn;
        if (action) {
            action();
            event->accept();
            return;
        }
    }
    NumberedTextView::keyPressEvent(event);
}

void QelNSTextView::inputMethodEvent(QInputMethodEvent *event)
{
    const bool wasComposing = m_composing;
    // Set before the base class handles the event, so code that runs when the text is committed
    // inside that call already sees the composition as over.
    m_composing = !event->preeditString().isEmpty();
    NumberedTextView::inputMethodEvent(event);
    // The colours wait for the composition to end.
    if (wasComposing && !m_composing && m_owner)
        m_owner->scheduleRestyle();
}

void QelNSTextView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    NumberedTextView::mousePressEvent(event);
}

void QelNSTextView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_owner && m_owner->onDropFiles) {
        // onFileDrag(true) announces the drag; dragLeaveEvent or dropEvent sends the matching
        // false. Without an onDropFiles hook, files are treated like any other drag.
        if (!fileURLs(event->mimeData()).isEmpty()) {
            if (m_owner->onFileDrag)
                m_owner->onFileDrag(true);
            event->setDropAction(Qt::CopyAction);
            event->accept();
            return;
        }
    }
    NumberedTextView::dragEnterEvent(event);
}

void QelNSTextView::dragMoveEvent(QDragMoveEvent *event)
{
    // The move events need the same test as the enter event, or the base class would judge a file
    // drag by its own rules for text.
    if (m_owner && m_owner->onDropFiles && !fileURLs(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    NumberedTextView::dragMoveEvent(event);
}

void QelNSTextView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // Sent on any leave, including that of a drag never announced with true, so receivers must
    // accept a false without a preceding true.
    if (m_owner && m_owner->onFileDrag)
        m_owner->onFileDrag(false);
    NumberedTextView::dragLeaveEvent(event);
}

void QelNSTextView::dropEvent(QDropEvent *event)
{
    if (m_owner && m_owner->onDropFiles) {
        const QList<QUrl> files = fileURLs(event->mimeData());
        if (!files.isEmpty()) {
            // The drag ends for the listener before the files are handed over, so onDropFiles runs
            // with any drop marking already taken down.
            if (m_owner->onFileDrag)
                m_owner->onFileDrag(false);
            m_owner->onDropFiles(files);
            event->setDropAction(Qt::CopyAction);
            event->accept();
            return;
        }
    }
    if (m_owner && m_owner->onFileDrag)
        m_owner->onFileDrag(false);
    // Tells insertFromMimeData that the insertion comes from a drop. The flag must be cleared
    // afterwards, or later pastes would skip pasteText().
    m_dropping = true;
    NumberedTextView::dropEvent(event);
    m_dropping = false;
}

// Lines that do not fit end in an ellipsis at the edge when the editor truncates instead of
// scrolling sideways.
void QelNSTextView::paintEvent(QPaintEvent *event)
{
    // The base class paints first, because the marks below are drawn over the ends of lines that
    // are already there.
    NumberedTextView::paintEvent(event);
    if (!m_owner || !m_owner->truncatesLines() || m_owner->effectiveWrap())
        return;
    QPainter painter(viewport());
    const QRectF area(event->rect());
    const qreal edge = viewport()->width() - documentMargin();
    const QFontMetricsF metrics(font());
    const QString ellipsis(QChar(0x2026));
    const qreal ellipsisWidth = metrics.horizontalAdvance(ellipsis) + 2;
    const QColor ink = cachedToneColor(m_owner->textColor()).resolve();
    const QColor fill = QelControlColor::paneFill.resolve();
    for (const VisibleLine &visible : visibleLines(area)) {
        if (visible.layout->lineCount() == 0)
            continue;
        // Without wrapping, a block has one visual line, so looking at the first is enough.
        const QTextLine line = visible.layout->lineAt(0);
        const qreal lineLeft = visible.bounds.left() + line.x();
        if (lineLeft + line.naturalTextWidth() <= edge)
            continue;
        // The mark starts at a character boundary, so no glyph shows half cut before it.
        const int lastShown = line.xToCursor(edge - ellipsisWidth - lineLeft, QTextLine::CursorOnCharacter);
        // With an edge at 290 and a mark 8 wide, the mark may start at 282 at the latest. If the
        // last character that has to give way starts at 278, the mark starts there and fills up to
        // the viewport's right side.
        const qreal from = std::min(edge - ellipsisWidth, lineLeft + line.cursorToX(lastShown));
        const QRectF mark(from, visible.bounds.top() + line.y(), viewport()->width() - from, line.height());
        painter.fillRect(mark, fill);
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(mark.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, ellipsis);
    }
}

// ---------------------------------------------------------------------------------------------
// The editor

QelTextArea::QelTextArea(const Options &options, QWidget *parent)
    : QelTextArea(options, HostPlatform::UserDefaults::standard(), parent)
{
}

// The address of defaults is kept and read at later refreshes, so the object must outlive the
// editor.
QelTextArea::QelTextArea(const Options &options, HostPlatform::UserDefaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
    , m_defaults(&defaults)
{
    build();
    // Lands the copy of a long text that registerWithPane() had made on the pool. The pane may
    // have gone in the meantime, hence the test.
    connect(&m_paneCopy, &QelLatestWorkBase::valueChanged, this, [this] {
        if (m_pane)
            m_pane->setValue(m_paneCopy.value());
    });
    connect(&m_colouring, &QelLatestWorkBase::valueChanged, this, &QelTextArea::landColouring);
}

QelTextArea::~QelTextArea() = default;

void QelTextArea::build()
{
    m_textView = new QelNSTextView(this);
    if (!m_options.accessibilityIdentifier.isEmpty())
        m_textView->setObjectName(m_options.accessibilityIdentifier);
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_textView->setPalette(palette);
    m_textView->setDocumentMargin(m_options.verticalInset);
    // The document margin already applies to all four sides, so the view adds just the difference
    // at left and right. Insets of 16 horizontal and 12 vertical give a margin of 12 and sides of
    // 4; a smaller horizontal inset gives 0.
    const int sides = int(std::round(std::max<qreal>(0, m_options.horizontalInset - m_options.verticalInset)));
    m_textView->setContentsMargins(sides, 0, sides, 0);

    m_placeholderLabel = new QLabel(this);
    // Clicks on the placeholder pass through to the text view beneath, so the user can place the
    // caret there.
    m_placeholderLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholderLabel->setWordWrap(true);
    m_placeholderLabel->setTextFormat(Qt::PlainText);
    m_placeholderLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    qelSetTextColor(m_placeholderLabel, Qel::placeholder);

    m_imageView = new QLabel(this);
    m_imageView->setObjectName(QStringLiteral("desktop.ocr.image"));
    m_imageView->setAccessibleName(QStringLiteral("Source image for the OCR text"));
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->hide();
    m_imageTitle = new QLabel(QStringLiteral("Source image"), this);
    m_imageTitle->setFont(DesignSystem::CraftelFont::system(12, QFont::DemiBold));
    qelSetTextColor(m_imageTitle, cachedToneColor(QelTone::Dim));
    m_imageTitle->hide();

    // m_applying is above 0 while applyText() changes the view, which keeps the program's own
    // changes from being taken for typing.
    connect(m_textView, &DesignSystem::NumberedTextView::modelTextChanged, this, [this] {
        if (m_applying == 0)
            userEdited();
    });
    connect(m_defaults, &HostPlatform::UserDefaults::changed, this, &QelTextArea::preferenceChanged);
    // The appearance switched: the text and highlight colours are resolved again.
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this, [this] {
        // The appearance is not part of Style, so without this reset restyle() could find nothing
        // changed and keep the old colours.
        m_lastStyle.reset();
        scheduleRestyle();
    });
    m_recordTimer.setSingleShot(true);
    connect(&m_recordTimer, &QTimer::timeout, this, &QelTextArea::registerWithPane);

    // The flag forces the first pass through, as there is no earlier text to compare with.
    applyText(QString(), true);
    refresh();
    // The first look is applied at once; later changes go through the scheduled restyle.
    restyle();
}

QString QelTextArea::text() const
{
    return m_textView->text();
}

void QelTextArea::setText(const QString &text)
{
    applyText(text, false);
}

// Takes in a text from the program. The view is touched only if its content really differs, so a
// tool that hands back what the user has just typed does not disturb the caret or the undo
// history.
void QelTextArea::applyText(const QString &text, bool first)
{
    // The text is compared with the last one known. After an edit by the user that is the view's
    // own content, as no copy is kept; otherwise it is m_lastText. With neither on record, the
    // text counts as changed.
    const bool changed = first || (!m_lastText && !m_lastTextIsView)
                         || (m_lastTextIsView ? m_textView->text() != text : *m_lastText != text);
    if (changed) {
        ++m_revision;
        if (m_textView->text() != text) {
            const DesignSystem::NumberedTextView::Range saved = m_textView->selectedRange();
            const qsizetype oldLength = m_textView->text().size();
            // A counter, not a flag, so that a nested call does not lift the guard too early.
            ++m_applying;
            // Clear Input empties the editor as an edit, so Undo brings the text back; a text
            // of megabytes is let go at once instead, its memory given back.
            if (!first && text.isEmpty() && oldLength > 0 && oldLength <= undoableClearLength
                && !m_textView->isReadOnly())
                m_textView->replaceRange(0, oldLength, QString());
            else
                m_textView->setText(text);
            --m_applying;
            // A text over a selection of the whole old one (a select-all and paste that the
            // tool took) is a new text, not an edit of the old.
            const bool wholeWasSelected = saved.start == 0 && saved.length > 0 && saved.length == oldLength;
            if (first || wholeWasSelected) {
                m_textView->showTextStart();
            } else {
                const auto clamped = clampedSelection({saved}, text.size()).constFirst();
                m_textView->setSelectedRange(clamped.start, clamped.length);
            }
            // Emitted once the view holds the new text and its selection, so a listener that reads
            // the editor sees the final state.
            Q_EMIT textChanged(text);
        }
        m_textView->refreshLineNumbers();
        layoutChildren();
        if (m_pane && !m_registrationQueued) {
            // Several changes before the event loop runs again share one registration;
            // registerWithPane() clears the flag.
            m_registrationQueued = true;
            QTimer::singleShot(0, this, &QelTextArea::registerWithPane);
        }
    }
    m_lastText = text;
    m_lastTextIsView = false;
    updatePlaceholder();
    scheduleRestyle();
}

// Keeps saved selections inside a text of the given length. A selection at 8 with length 4 becomes
// 8 with length 2 in a text of 10 units; with no saved ranges the result is a caret at the end.
QList<DesignSystem::NumberedTextView::Range> QelTextArea::clampedSelection(
    const QList<DesignSystem::NumberedTextView::Range> &saved, qsizetype length)
{
    if (saved.isEmpty())
        return {{length, 0}};
    QList<DesignSystem::NumberedTextView::Range> clamped;
    for (const auto &range : saved) {
        const qsizetype start = std::min(length, range.start);
        clamped.append({start, std::min(length - start, range.length)});
    }
    return clamped;
}

void QelTextArea::userEdited()
{
    // The view's text is the text now; keeping no copy of it spares the next keystroke a copy.
    m_lastText.reset();
    m_lastTextIsView = true;
    ++m_revision;
    Q_EMIT textChanged(m_textView->text());
    updatePlaceholder();
    if (m_pane) {
        // A long text is recorded in the card once typing pauses, so keystrokes do not each
        // copy it.
        if (m_textView->text().size() > longText) {
            // Starting a running timer again restarts its wait, so the recording comes 150 ms
            // after the last keystroke, not after the first.
            m_recordTimer.start(longTextRestyleDelayMs);
        } else if (!m_registrationQueued) {
            m_registrationQueued = true;
            QTimer::singleShot(0, this, &QelTextArea::registerWithPane);
        }
    }
    scheduleRestyle();
}

void QelTextArea::clearEditor()
{
    // A tool that returns true has done the clearing itself, and nothing more happens here.
    if (onClear && onClear())
        return;
    applyText(QString(), true);
    updatePlaceholder();
    if (m_pane)
        m_pane->setValue(QString());
    // A copy of the old long text may still be in the making; if it landed now, it would put that
    // text back into the pane.
    m_paneCopy.cancel();
}

void QelTextArea::setPlaceholder(const QString &placeholder)
{
    if (placeholder == m_options.placeholder)
        return;
    m_options.placeholder = placeholder;
    updatePlaceholder();
}

void QelTextArea::setWraps(bool wraps)
{
    if (wraps == m_options.wraps)
        return;
    m_options.wraps = wraps;
    refresh();
}

void QelTextArea::setTruncatesLines(bool truncates)
{
    if (truncates == m_options.truncatesLines)
        return;
    m_options.truncatesLines = truncates;
    refresh();
}

void QelTextArea::setShowsLineNumbers(bool shows)
{
    if (shows == m_options.showsLineNumbers)
        return;
    m_options.showsLineNumbers = shows;
    refresh();
}

// No refresh is needed, since the tone is part of Style and restyle() will notice the difference.
void QelTextArea::setTextColor(QelTone tone)
{
    if (tone == m_options.textColor)
        return;
    m_options.textColor = tone;
    scheduleRestyle();
}

void QelTextArea::setHighlight(std::function<QList<QelHighlight>(const QString &)> highlight, HighlightThread thread)
{
    m_highlight = std::move(highlight);
    m_highlightThread = thread;
    // Functions cannot be compared, so every call counts as a new one. A pool result made with the
    // earlier function no longer matches the key and is dropped.
    ++m_highlightGeneration;
    scheduleRestyle();
}

void QelTextArea::setLineTints(const QHash<int, QColor> &fills, const QHash<int, QColor> &numberColors)
{
    // The view counts lines from 1.
    DesignSystem::NumberedTextView::LineColors tints;
    for (auto it = fills.cbegin(); it != fills.cend(); ++it)
        tints.insert(it.key() + 1, it.value());
    DesignSystem::NumberedTextView::LineColors numbers;
    for (auto it = numberColors.cbegin(); it != numberColors.cend(); ++it)
        numbers.insert(it.key() + 1, it.value());
    m_textView->setLineTints(tints);
    m_textView->setLineNumberColors(numbers);
}

bool QelTextArea::effectiveWrap() const
{
    // The option is a hard limit: if it is off, neither the pane nor the preference can turn
    // wrapping on. With a pane attached, its setting takes the place of the stored preference.
    if (!m_options.wraps)
        return false;
    return m_pane ? m_pane->wraps() : QelEditorStyle::wrapPreference(*m_defaults);
}

qreal QelTextArea::effectiveFontSize() const
{
    // Editors built without line numbers keep their fixed size. The option is tested, not
    // effectiveLineNumbers(), so a user who hides the numbers by preference still gets the
    // preferred font size.
    if (!m_options.showsLineNumbers)
        return m_options.fontSize;
    return m_options.fontSize * QelEditorStyle::scale(QelEditorStyle::fontSizePreference(*m_defaults));
}

qreal QelTextArea::effectiveLineHeight() const
{
    if (!m_options.showsLineNumbers)
        return m_options.lineHeight;
    return QelEditorStyle::scaledLineHeight(m_options.lineHeight, QelEditorStyle::fontSizePreference(*m_defaults));
}

QelTextArea::Style QelTextArea::currentStyle() const
{
    // restyle() compares these values to see whether the look must be applied again. A new setting
    // that affects the look has to be added here or reset m_lastStyle when it changes, as the tab
    // width does.
    return {effectiveFontSize(), effectiveLineHeight(), effectiveWrap(), m_options.textColor};
}

bool QelTextArea::effectiveLineNumbers() const
{
    return m_options.showsLineNumbers && QelEditorStyle::lineNumbersPreference(*m_defaults);
}

bool QelTextArea::isPlaceholderShown() const
{
    // Asks whether the label was hidden explicitly, so the answer also holds before the editor
    // itself is on screen.
    return !m_placeholderLabel->isHidden();
}

bool QelTextArea::isSourceImageShown() const
{
    return !m_sourceImage.isNull();
}

void QelTextArea::preferenceChanged(const QString &key)
{
    if (key == QLatin1String(QelEditorStyle::fontSizeKey) || key == QLatin1String(QelEditorStyle::lineNumbersKey)
        || key == QLatin1String(QelEditorStyle::wrapKey) || key == QLatin1String(QelEditorStyle::indentKey)) {
        if (key == QLatin1String(QelEditorStyle::indentKey))
            m_lastStyle.reset(); // the tab width is part of the look
        refresh();
    }
}

void QelTextArea::attachPane()
{
    if (!qelFollowPane(this, m_pane))
        return;
    if (m_pane)
        connect(m_pane, &QelPaneState::wrapsChanged, this, &QelTextArea::refresh);
}

void QelTextArea::refresh()
{
    // Must come first, because effectiveWrap() below reads the pane that this call may replace.
    attachPane();

    const bool wrapping = effectiveWrap();
    m_textView->setLineWrapMode(wrapping ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_textView->setHorizontalScrollBarPolicy(tracksWidth() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    if (m_pane && !m_registrationQueued) {
        m_registrationQueued = true;
        QTimer::singleShot(0, this, &QelTextArea::registerWithPane);
    }

    m_textView->setShowsLineNumbers(effectiveLineNumbers());

    // An editor whose identifier does not end in ".input" gets a null image, so output editors do
    // not show the source picture.
    const QImage image = m_options.accessibilityIdentifier.endsWith(u".input")
                             ? QelEnvironment::find<QelDesktopSourceImageKey>(this)
                             : QImage();
    // The cache key identifies the image data without comparing pixels, so an unchanged image
    // costs no new layout or scaling.
    if (image.cacheKey() != m_sourceImage.cacheKey() || image.isNull() != m_sourceImage.isNull()) {
        m_sourceImage = image;
        m_imageView->setVisible(!image.isNull());
        m_imageTitle->setVisible(!image.isNull());
        layoutChildren();
    }

    updatePlaceholder();
    scheduleRestyle();
    QWidget::update();
}

void QelTextArea::registerWithPane()
{
    // Cleared first, so that a change made while this runs can queue another registration.
    m_registrationQueued = false;
    if (!m_pane)
        return;
    // The first editor to register gives the pane its starting wrap setting. Later registrations
    // leave it alone, or they would undo the choice made in the pane.
    if (!m_pane->hasEditor()) {
        const bool wraps = m_options.wraps && QelEditorStyle::wrapPreference(*m_defaults);
        m_pane->setWraps(wraps);
        m_pane->setHasEditor(true);
    }
    // The pane keeps this function and may outlive the editor; the guarded pointer turns a late
    // call into one that does nothing.
    QPointer<QelTextArea> self(this);
    m_pane->clearEditor = [self] {
        if (self)
            self->clearEditor();
    };
    // This call does the recording the timer was waiting for.
    m_recordTimer.stop();
    const QString &current = m_textView->text();
    if (current.size() <= longText) {
        // A pending copy of an earlier long text is dropped before the short text is set,
        // otherwise it could overwrite it later.
        m_paneCopy.cancel();
        // The copy of a long text gone from the editor.
        if (!m_paneCopy.value().isEmpty()) {
            qelReleaseOnPool(m_paneCopy.takeValue());
            HostPlatform::trimFreedMemorySoon();
        }
        m_pane->setValue(current);
        return;
    }
    // The card gets a copy of its own of a long text: were it to share the editor's, the next
    // keystroke would have to copy the whole text first. Copying megabytes is no work for the
    // main thread.
    m_paneCopy.submit(true, [shared = current] { return QString(shared.constData(), shared.size()); });
}

void QelTextArea::updatePlaceholder()
{
    const QFont font = DesignSystem::CraftelFont::monospaced(effectiveFontSize());
    // Laying out again is worthwhile just when the label's text or font changed, and this runs at
    // every keystroke.
    if (m_placeholderLabel->text() != m_options.placeholder || m_placeholderLabel->font() != font) {
        m_placeholderLabel->setText(m_options.placeholder);
        m_placeholderLabel->setFont(font);
        layoutChildren();
    }
    m_placeholderLabel->setVisible(m_textView->text().isEmpty() && !m_options.placeholder.isEmpty());
}

void QelTextArea::layoutChildren()
{
    const int w = width();
    const int h = height();
    // The text gets the upper half and the image the lower. At a height of 600 the text ends at
    // 300, the title sits at 308, and the image runs from 340 to 588, which leaves 12 below it.
    if (!m_sourceImage.isNull()) {
        const int half = h / 2;
        m_textView->setGeometry(0, 0, w, half);
        m_imageTitle->setGeometry(14, half + 8, std::max(0, w - 28), 22);
        const QSize box(std::max(0, w - 24), std::max(0, h - half - 52));
        m_imageView->setGeometry(12, half + 40, box.width(), box.height());
        // Scaled from the original image each time, so repeated resizing does not add up losses.
        // An empty box would have nothing to scale to.
        if (!box.isEmpty())
            m_imageView->setPixmap(QPixmap::fromImage(m_sourceImage.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        m_textView->setGeometry(0, 0, w, h);
    }
    // The label is a sibling of the text view, so the viewport's position is converted to the
    // editor's coordinates. The view's geometry has to be set above first.
    const QRect viewport = m_textView->viewport()->geometry().translated(m_textView->pos());
    const qreal margin = m_textView->documentMargin();
    const int x = int(viewport.x() + margin);
    // At a width of 600, with insets of 16 and a gutter of 40, the placeholder gets 528 and wraps
    // within that.
    const int labelWidth = std::max(0, int(std::round(w - 2 * m_options.horizontalInset - m_textView->lineNumberGutter())));
    const int labelHeight = m_placeholderLabel->heightForWidth(labelWidth);
    m_placeholderLabel->setGeometry(x, int(viewport.y() + margin), labelWidth, std::max(0, labelHeight));
}

void QelTextArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void QelTextArea::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

bool QelTextArea::event(QEvent *event)
{
    // A new parent can bring another pane and another source image, so both are looked up again.
    if (event->type() == QEvent::ParentChange)
        refresh();

    return QWidget::event(event);
}

// ---------------------------------------------------------------------------------------------
// Restyle

void QelTextArea::scheduleRestyle()
{
    // Calls made during the wait are absorbed and do not prolong it. The restyle reads the text,
    // style and highlights when it runs, so it covers all the changes up to then.
    if (m_restyleScheduled)
        return;
    m_restyleScheduled = true;
    const int delay = m_textView->text().size() > longText ? longTextRestyleDelayMs : 0;
    QTimer::singleShot(delay, this, [this] {
        // Cleared before the work, so that a change made during the restyle schedules another one.
        m_restyleScheduled = false;
        restyle();
    });
}

void QelTextArea::restyle()
{
    // Colouring would disturb a composition in progress; inputMethodEvent() schedules a restyle
    // when it ends.
    if (m_textView->hasMarkedText())
        return;
    if (coloursOnPool()) {
        restyleOnPool();
        return;
    }
    // With no submission on record, a pool result that still arrives for the earlier, longer text
    // is refused by landColouring().
    m_submittedColouring.reset();
    // The pool's colouring of a long text gone from the editor.
    if (!m_colouring.value().lines.lines.isEmpty() || !m_colouring.value().highlights.isEmpty())
        qelReleaseOnPool(m_colouring.takeValue());
    const QList<QelHighlight> highlights = m_highlight ? m_highlight(m_textView->text()) : QList<QelHighlight>();
    const Style style = currentStyle();
    const bool sameStyle = m_lastStyle && *m_lastStyle == style;
    // Without highlights, an unchanged style is reason enough to stop. With highlights the text
    // must be the same revision too, because an edit or a new text can yield an equal list while
    // the view has lost or moved its formats.
    if (highlights == m_lastHighlights
        && ((highlights.isEmpty() && sameStyle)
            || (!highlights.isEmpty() && sameStyle && m_styledRevision && *m_styledRevision == m_revision)))
        return;
    // Has to be read before m_lastHighlights is overwritten; it tells applyRestyle() that old
    // colours may need removing.
    const bool hadHighlights = !m_lastHighlights.isEmpty();
    m_lastStyle = style;
    m_lastHighlights = highlights;
    m_styledRevision = m_revision;
    // The colours now come from this path, so the next pool result must not be skipped as already
    // shown.
    m_poolColouredAppearance.reset();
    withSignpostInterval("Editor restyle", [&] { applyRestyle(!sameStyle, hadHighlights, highlights); });
}

void QelTextArea::applyLook()
{
    // The look lives on the view and its display, never in the text: no undo step.
    const QFont font = DesignSystem::CraftelFont::monospaced(effectiveFontSize());
    if (m_textView->font() != font)
        m_textView->setFont(font);
    QPalette palette = m_textView->palette();
    const QColor ink = cachedToneColor(m_options.textColor).resolve();
    palette.setColor(QPalette::Text, ink);
    m_textView->setPalette(palette);
    m_textView->setCursorWidth(1);
    // The tab stop follows the font: a space 7.5 wide and a tab width of 4 give 30.
    m_textView->setTabStopDistance(QFontMetricsF(font).horizontalAdvance(u' ')
                                   * QelEditorStyle::tabWidthPreference(*m_defaults));
    updatePlaceholder();
}

void QelTextArea::applyRestyle(bool styleChanged, bool hadHighlights, const QList<QelHighlight> &highlights)
{
    const qsizetype length = m_textView->text().size();
    if (styleChanged)
        applyLook();
    if (!styleChanged && !hadHighlights && highlights.isEmpty())
        return;

    static BackgroundCache backgrounds; // main thread only
    const Runs made = formatRuns(highlights, length, DesignSystem::CraftelAppearance::effective(), backgrounds);
    // Only the lines that carried colour before, or carry it now, are touched.
    qsizetype from = made.start;
    qsizetype to = made.end;
    // The span is widened to take in the old colours, so that they are cleared too. Old colours at
    // 10 to 50 and new ones at 30 to 80 give 10 to 80.
    if (m_colouredEnd > m_colouredStart) {
        from = std::min(from, m_colouredStart);
        to = std::max(to, m_colouredEnd);
    }
    // The old span may reach past the end of a text that has since become shorter.
    from = std::min(from, length);
    to = std::min(to, length);
    if (to > from || !made.runs.isEmpty())
        m_textView->setFormatRuns(from, std::max<qsizetype>(to - from, 0), made.runs);
    // Two zeros stand for no coloured span, which the test above reads as nothing to clear.
    m_colouredStart = made.runs.isEmpty() ? 0 : made.start;
    m_colouredEnd = made.runs.isEmpty() ? 0 : made.end;
}

QelTextArea::ColouringKey QelTextArea::colouringKey() const
{
    // Font size and wrapping are left out on purpose of comparison: applyLook() sets them on the
    // view, so a change of them needs no new runs.
    return {m_revision, m_highlightGeneration, DesignSystem::CraftelAppearance::effective()};
}

bool QelTextArea::coloursOnPool() const
{
    return m_highlight && m_highlightThread == HighlightThread::any && m_textView->text().size() > poolColouredText;
}

void QelTextArea::restyleOnPool()
{
    const Style style = currentStyle();
    // The look is applied at once on the main thread; the colours follow when the worker is done.
    if (!m_lastStyle || *m_lastStyle != style) {
        m_lastStyle = style;
        withSignpostInterval("Editor restyle", [&] { applyLook(); });
    }
    const ColouringKey key = colouringKey();
    // The same colouring is already under way or has landed, so repeated restyles do not start it
    // again.
    if (m_submittedColouring == key)
        return;
    m_submittedColouring = key;
    // The worker gets its own handles to the text and the function and touches no widget. The
    // highlight function therefore runs off the main thread, which its HighlightThread::any
    // setting permits.
    m_colouring.submit(true, [text = m_textView->text(), highlight = m_highlight, key] {
        PoolColouring made{key, highlight(text), {}, 0, 0};
        // A cache of its own, since the static one in applyRestyle() belongs to the main thread.
        BackgroundCache backgrounds;
        const Runs runs = formatRuns(made.highlights, text.size(), key.appearance, backgrounds);
        made.lines = DesignSystem::NumberedTextView::cutFormatRuns(text, runs.runs);
        made.colouredStart = runs.runs.isEmpty() ? 0 : runs.start;
        made.colouredEnd = runs.runs.isEmpty() ? 0 : runs.end;
        return made;
    });
}

void QelTextArea::landColouring()
{
    const PoolColouring &made = m_colouring.value();
    // Made for a text, a highlight function or an appearance since replaced: the restyle that
    // the change scheduled brings its own.
    if (m_submittedColouring != made.key || made.key != colouringKey())
        return;
    if (m_textView->hasMarkedText()) {
        // Coloured again when the composition ends.
        m_submittedColouring.reset();
        return;
    }
    // The screen sets its highlight function again at every update; the same colours stay.
    if (made.highlights == m_lastHighlights && m_styledRevision == m_revision
        && m_poolColouredAppearance == made.key.appearance)
        return;
    withSignpostInterval("Editor restyle", [&] {
        // If the view does not take the colouring, the records below stay as they are and go on
        // describing what it shows.
        if (!m_textView->setLineColouring(made.lines))
            return;
        // The same records that restyle() and applyRestyle() keep, so a text that shrinks below
        // the pool limit has its old colours found and cleared there.
        m_lastHighlights = made.highlights;
        m_styledRevision = m_revision;
        m_poolColouredAppearance = made.key.appearance;
        m_colouredStart = made.colouredStart;
        m_colouredEnd = made.colouredEnd;
    });
}

} // namespace DesktopWorkspace
