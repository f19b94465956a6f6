/*
 * Builds the panel for one log entry: a Parsed/Raw switch and a Copy button above a stack that
 * holds a read-only editor and, for entries with a stack trace, a page of frames. The setters for
 * the raw view and for hidden library frames only record a flag and call refresh(), which picks
 * the page and fills it. The text, the frame list and the button title are computed from the
 * stored row and those flags on request, so nothing derived has to be kept in step. Wrapping
 * bypasses refresh() and goes straight to the editor's configuration.
 */
#include "LogFeature/Tool/LogEntryDetail.h"

#include "LogFeature/Tool/LogVisuals.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/Divider.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/PaintedRowList.h"
#include "DesignSystem/ToolSegmented.h"
#include "NativeEditor/CodeEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace LogFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

// The frames of a trace, painted as they scroll into view, inside a hairline border.
class LogFrameList : public DesignSystem::PaintedRowList {
public:
    explicit LogFrameList(QWidget *parent) : PaintedRowList(parent)
    {
        setAccessibleName(QStringLiteral("Frames"));
    }

    // Takes over the list and then announces the change. The order matters because rowCount() and
    // rowHeight() read m_frames.
    void setFrames(QList<LogStackFrame> frames)
    {
        m_frames = std::move(frames);
        rowsChanged();
    }
    int rowCount() const override { return int(m_frames.size()); }
    // A frame without a location has one text line and takes 34 pixels; a location adds a second
    // line, for 51.
    int rowHeight(int row, int) const override { return m_frames.at(row).location.isEmpty() ? 34 : 51; }
    QString rowAccessibleName(int row) const override
    {
        const LogStackFrame &frame = m_frames.at(row);
        // The number comes from the frame's own zero-based id, not from its row, so hiding library
        // frames leaves gaps instead of renumbering. If the frame with id 1 is hidden, the list
        // reads 1, 3, 4.
        return QString::number(frame.id + 1) + QStringLiteral(" ") + frame.symbol
             + (frame.location.isEmpty() ? QString() : QStringLiteral(", ") + frame.location);
    }
    void paintRow(QPainter &painter, int row, const QRect &rect) const override
    {
        const LogStackFrame &frame = m_frames.at(row);
        const QFont font = CraftelFont::monospaced(11);
        const QFontMetrics metrics(font);
        painter.setFont(font);
        painter.setPen(QColor(CraftelColor::captionText));
        painter.drawText(QRect(rect.left() + 8, rect.top() + 9, 24, metrics.height()), Qt::AlignCenter,
                         QString::number(frame.id + 1));
        // Text starts after an 8 pixel margin, the 24 pixel number column and a 10 pixel gap, so
        // 42 pixels in.
        const int x = rect.left() + 8 + 24 + 10;
        // Measured against the viewport with 8 pixels kept free on the right: a 400 pixel viewport
        // with the row at 0 leaves 350. The clamp stops a very narrow pane from giving a negative
        // width.
        const int width = std::max(0, viewport()->width() - x - 8);
        QFont symbol = CraftelFont::monospaced(11, QFont::DemiBold);
        painter.setFont(symbol);
        painter.setPen(frame.isLibrary ? QColor(CraftelColor::captionText) : QColor(CraftelColor::primaryText));
        painter.drawText(QRect(x, rect.top() + 9, width, metrics.height()), Qt::AlignLeft,
                         QFontMetrics(symbol).elidedText(frame.symbol, Qt::ElideRight, width));
        if (!frame.location.isEmpty()) {
            painter.setFont(font);
            painter.setPen(frame.isLibrary ? QColor(CraftelColor::captionText) : QColor(CraftelColor::accent));
            // Elided in the middle, so both the start and the end of a long location stay
            // readable.
            painter.drawText(QRect(x, rect.top() + 9 + metrics.height() + 3, width, metrics.height()), Qt::AlignLeft,
                             metrics.elidedText(frame.location, Qt::ElideMiddle, width));
        }
        painter.fillRect(QRect(rect.left(), rect.bottom(), viewport()->width(), 1), QColor(CraftelColor::subtleFill));
    }

protected:
    // The border is painted after the base class has drawn the rows, so their separators can't
    // cover it. It follows the viewport rectangle, so it stays in place while the rows scroll.
    void paintEvent(QPaintEvent *event) override
    {
        PaintedRowList::paintEvent(event);
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(CraftelColor::hairline), 1));
        painter.setBrush(Qt::NoBrush);
        // The half pixel inset puts the centre of the 1 pixel pen on pixel centres, which keeps
        // the straight edges sharp and inside the viewport.
        painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    }

private:
    QList<LogStackFrame> m_frames;
};

namespace {

// The trace's summary on a faint error tint.
class SummaryCard : public QWidget {
public:
    explicit SummaryCard(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = logErrorColor;
        fill.setAlphaF(0.07f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// Labels here show text taken from the log. Plain text format is set explicitly because QLabel
// otherwise detects rich text, and a message containing markup would be rendered instead of shown
// literally.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

// The row is copied into m_row, so the panel doesn't depend on the caller's row afterwards. The
// clipboard is held by reference and must outlive the panel.
LogEntryDetail::LogEntryDetail(const LogRow &row, bool wraps, AppContracts::ClipboardService &clipboard, QWidget *parent)
    : QWidget(parent), m_row(row), m_wraps(wraps), m_clipboard(clipboard)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 8, 12, 8);
    // The option values are the raw flag itself: false for Parsed, true for Raw. The handler below
    // and refresh() both rely on this when they convert with toBool().
    m_view = new DesignSystem::ToolSegmented(QStringLiteral("View"), false,
                                             {{false, QStringLiteral("Parsed")}, {true, QStringLiteral("Raw")}},
                                             QString(), header);
    m_view->setFixedWidth(130);
    connect(m_view, &DesignSystem::ToolSegmented::selectionChanged, this,
            [this](const QVariant &value) { setShowsRaw(value.toBool()); });
    headerRow->addWidget(m_view);
    headerRow->addStretch(1);
    headerRow->addWidget(new DesignSystem::LibraryButton(QStringLiteral("Copy"), QStringLiteral("Copy"),
                                                         [this] { copy(); }, header));
    layout->addWidget(header);
    layout->addWidget(new DesignSystem::Divider(Qt::Horizontal, this));

    m_content = new QStackedWidget(this);
    NativeEditor::EditorConfiguration configuration;
    configuration.isReadOnly = true;
    configuration.wrapsLines = wraps;
    configuration.showsLineNumbers = true;
    configuration.fontSize = 11;
    configuration.language = row.format == u"JSON" ? NativeEditor::EditorLanguage::json
                                                   : NativeEditor::EditorLanguage::plainText;
    // Starts empty; the refresh() at the end of the constructor supplies the text.
    m_editor = new NativeEditor::CodeEditor(QString(), configuration, m_content);
    m_content->addWidget(m_editor);
    // Without a trace, m_trace, m_frames and m_libraryButton stay null. Code that uses them must
    // check showsStackTrace() first, as refresh() does.
    if (row.stackTrace) {
        m_trace = buildStackTrace();
        m_content->addWidget(m_trace);
    }
    layout->addWidget(m_content, 1);
    // Has to come last, since it uses the switch, the stack, the editor and any trace page.
    refresh();
}

// Requires m_row.stackTrace to be set and m_content to exist. It sets m_libraryButton and m_frames
// but leaves both without content, which refresh() fills in.
QWidget *LogEntryDetail::buildStackTrace()
{
    const LogStackTrace &trace = *m_row.stackTrace;
    auto *view = new QWidget(m_content);
    view->setObjectName(QStringLiteral("logs.stackTrace"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    auto *card = new SummaryCard(view);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(10, 10, 10, 10);
    cardLayout->setSpacing(5);
    auto *summary = plainLabel(trace.summary, CraftelFont::system(12, QFont::DemiBold), CraftelColor::primaryText, card);
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cardLayout->addWidget(summary);
    cardLayout->addWidget(plainLabel(LogStackTrace::headlineText(trace.language, trace.frames), CraftelFont::system(10),
                                     CraftelColor::captionText, card));
    layout->addWidget(card);

    auto *framesHeader = new QHBoxLayout;
    framesHeader->addWidget(plainLabel(QStringLiteral("Frames"), CraftelFont::system(11, QFont::DemiBold),
                                       CraftelColor::primaryText, view));
    framesHeader->addStretch(1);
    m_libraryButton = new QPushButton(view);
    m_libraryButton->setFlat(true);
    m_libraryButton->setCursor(Qt::PointingHandCursor);
    m_libraryButton->setFont(CraftelFont::system(10));
    m_libraryButton->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }")
                                       .arg(QColor(CraftelColor::accent).name()));
    connect(m_libraryButton, &QPushButton::clicked, this, [this] { setHidesLibraries(!m_hidesLibraries); });
    framesHeader->addWidget(m_libraryButton);
    layout->addLayout(framesHeader);

    m_frames = new LogFrameList(view);
    layout->addWidget(m_frames, 1);
    return view;
}

// The early return also ends a possible loop: refresh() may move the switch, and a
// selectionChanged from that arrives here with the value already stored.
void LogEntryDetail::setShowsRaw(bool raw)
{
    if (m_showsRaw == raw)
        return;
    m_showsRaw = raw;
    refresh();
}

void LogEntryDetail::setHidesLibraries(bool hides)
{
    if (m_hidesLibraries == hides)
        return;
    m_hidesLibraries = hides;
    refresh();
}

void LogEntryDetail::setWraps(bool wraps)
{
    m_wraps = wraps;
    // Starts from the editor's current configuration, so language, font size and the read-only
    // setting survive the change.
    NativeEditor::EditorConfiguration configuration = m_editor->configuration();
    configuration.wrapsLines = wraps;
    m_editor->setConfiguration(configuration);
}

// Ignores the trace page: while frames are on screen this returns the formatted entry, which is
// also what copy() writes.
QString LogEntryDetail::shownText() const
{
    return m_showsRaw ? m_row.raw : m_row.formatted();
}

bool LogEntryDetail::showsStackTrace() const
{
    return !m_showsRaw && m_row.stackTrace;
}

// Counts over the whole trace whether or not library frames are hidden. Counting visible frames
// would give 0 after hiding, and the button to bring them back would vanish.
qsizetype LogEntryDetail::libraryFrameCount() const
{
    if (!m_row.stackTrace)
        return 0;
    return std::count_if(m_row.stackTrace->frames.cbegin(), m_row.stackTrace->frames.cend(),
                         [](const LogStackFrame &frame) { return frame.isLibrary; });
}

// Keeps the trace's order and each frame's id. An entry without a trace gives an empty list.
QList<LogStackFrame> LogEntryDetail::visibleFrames() const
{
    QList<LogStackFrame> frames;
    if (!m_row.stackTrace)
        return frames;
    for (const LogStackFrame &frame : m_row.stackTrace->frames) {
        if (!(frame.isLibrary && m_hidesLibraries))
            frames.append(frame);
    }
    return frames;
}

QString LogEntryDetail::libraryButtonTitle() const
{
    const qsizetype count = libraryFrameCount();
    if (count == 0)
        return {};
    return (m_hidesLibraries ? QStringLiteral("Show library frames (%1)") : QStringLiteral("Hide library frames (%1)"))
        .arg(count);
}

void LogEntryDetail::copy()
{
    m_clipboard.writeString(shownText());
}

// Brings the widgets in line with the flags; call it after changing either one.
void LogEntryDetail::refresh()
{
    // Moves the switch only when it disagrees, which covers setShowsRaw() being called from code
    // rather than by a click.
    if (m_view->selection().toBool() != m_showsRaw)
        m_view->setSelection(m_showsRaw);
    if (showsStackTrace()) {
        m_frames->setFrames(visibleFrames());
        m_libraryButton->setText(libraryButtonTitle());
        m_libraryButton->setVisible(libraryFrameCount() > 0);
        m_content->setCurrentWidget(m_trace);
        return;
    }
    m_editor->setText(shownText());
    m_content->setCurrentWidget(m_editor);
}

} // namespace LogFeature
