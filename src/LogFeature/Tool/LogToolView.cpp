/*
 * Builds the log screen and routes its text to the shared state. Typed, pasted, cleared and
 * host-set text all pass through setInput(), which updates the editor and the line count,
 * announces the change and asks the state to parse. The state answers with signals, on which
 * refresh() picks one of two placeholders or the table. Nothing is parsed until the view is first
 * shown. The state and the clipboard are held by reference, so both must outlive the view.
 */
#include "LogFeature/Tool/LogToolView.h"

#include "LogFeature/Tool/LogDetailPane.h"
#include "LogFeature/Tool/LogEntryTable.h"
#include "LogFeature/Tool/LogFilterBar.h"
#include "LogFeature/Tool/LogToolState.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/Divider.h"
#include "DesignSystem/EmptyState.h"
#include "DesignSystem/OutlinedCard.h"
#include "DesignSystem/ToolPageLayout.h"
#include "DesignSystem/ToolSecondaryAction.h"
#include "DesignSystem/ToolText.h"
#include "HostPlatform/SerialJobs.h"
#include "NativeEditor/CodeEditor.h"
#include "NativeEditor/TypedTextRelay.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace LogFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

constexpr int gap = 12;
// Texts up to this many units are counted at once.
constexpr qsizetype countsAtOnce = qsizetype(1) << 20;

// The input and entries cards side by side over the detail card.
class CardArea : public QWidget {
public:
    // Reparenting makes this widget the owner of the cards. There is no layout, so only
    // resizeEvent() places them.
    CardArea(QWidget *input, QWidget *entries, QWidget *detail) : m_input(input), m_entries(entries), m_detail(detail)
    {
        for (QWidget *card : {input, entries, detail})
            card->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // At 1000 x 612 the upper row is (612 - 12) * 0.51 = 306 high and the input 310 wide; the
        // entries start at x = 322 and the detail at y = 318, 294 high.
        const auto sizes = LogToolView::cardSizes(width(), height());
        const int upper = int(sizes.upperRowHeight);
        const int inputWidth = int(sizes.inputWidth);
        m_input->setGeometry(0, 0, inputWidth, upper);
        // The input never gets narrower than 210, so at a width of 200 the rest would be -22; it
        // is clamped to 0.
        m_entries->setGeometry(inputWidth + gap, 0, std::max(0, width() - inputWidth - gap), upper);
        m_detail->setGeometry(0, upper + gap, width(), std::max(0, height() - upper - gap));
    }

private:
    QWidget *m_input;
    QWidget *m_entries;
    QWidget *m_detail;
};

// The layout moves the content into the card. The card itself has no parent until CardArea adopts
// it.
QWidget *card(QWidget *content)
{
    auto *card = new DesignSystem::OutlinedCard(12);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    return card;
}

} // namespace

LogToolView::LogToolView(LogToolState &state, AppContracts::ClipboardService &clipboard, const QString &input,
                         QWidget *parent)
    : QWidget(parent), m_state(state), m_clipboard(clipboard), m_input(input),
      m_counts(new HostPlatform::SerialJobs(this))
{
    auto *actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_wrap = new QCheckBox(QStringLiteral("Wrap"), actions);
    m_wrap->setToolTip(QStringLiteral("Wrap long lines in the input and details"));
    connect(m_wrap, &QCheckBox::toggled, this, &LogToolView::setWraps);
    row->addWidget(m_wrap);
    row->addWidget(new DesignSystem::ToolSecondaryAction(QStringLiteral("Paste"), [this] { paste(); }, actions));
    row->addWidget(new DesignSystem::ToolSecondaryAction(QStringLiteral("Clear"), [this] { clear(); }, actions));

    m_detail = new LogDetailPane(state, clipboard);
    // C++ leaves the order of these arguments open, so neither build function may rely on what the
    // other creates.
    auto *area = new CardArea(card(buildInputCard()), card(buildEntriesCard()), card(m_detail));
    auto *page = new DesignSystem::ToolPageLayout(CoreTypes::ToolKind::logs, QString(), actions, area, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // The connections come after the cards are built, because the slots use the editor, the label
    // and the stack that the build functions create.
    NativeEditor::relayTypedText(m_editor, this, [this](const QString &text) { setInput(text); });
    connect(&state, &LogToolState::formatChanged, this, &LogToolView::requestParse);
    connect(&state, &LogToolState::snapshotChanged, this, &LogToolView::refresh);
    connect(&state, &LogToolState::visibleRowsChanged, this, &LogToolView::refresh);
    // The initial text went straight into the editor and not through setInput(), so the count and
    // the page are set here; the first parse is left to showEvent().
    showLineCount();
    refresh();
}

QWidget *LogToolView::buildInputCard()
{
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QWidget(pane);
    header->setFixedHeight(38);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Input"), header);
    title->setFont(CraftelFont::system(12, QFont::DemiBold));
    row->addWidget(title);
    m_lineCount = new DesignSystem::ToolText(QString(), {CraftelFont::system(11), 0, false, 1},
                                             CraftelColor::captionText, header);
    row->addWidget(m_lineCount);
    row->addStretch(1);
    layout->addWidget(header);
    layout->addWidget(new DesignSystem::Divider(Qt::Horizontal, pane));
    NativeEditor::EditorConfiguration configuration;
    configuration.showsLineNumbers = true;
    configuration.fontSize = 11;
    configuration.language = NativeEditor::EditorLanguage::logs;
    m_editor = new NativeEditor::CodeEditor(m_input, configuration, pane);
    m_editor->setAccessibleName(QStringLiteral("Log input"));
    layout->addWidget(m_editor, 1);
    return pane;
}

// The pane is returned without a parent, for card() to adopt.
QWidget *LogToolView::buildEntriesCard()
{
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_filterBar = new LogFilterBar(m_state, pane);
    layout->addWidget(m_filterBar);
    layout->addWidget(new DesignSystem::Divider(Qt::Horizontal, pane));
    m_entries = new QStackedWidget(pane);
    // The order in which the pages are added is their index, and entriesContent() returns those
    // indexes: 0 and 1 for the placeholders, 2 for the table.
    m_entries->addWidget(new DesignSystem::EmptyState(QStringLiteral("No logs"),
                                                      QStringLiteral("Paste JSON, NDJSON, logfmt or raw text."),
                                                      QStringLiteral("text.alignleft"), m_entries));
    m_entries->addWidget(new DesignSystem::EmptyState(QStringLiteral("No match"),
                                                      QStringLiteral("Adjust the search or level filter."),
                                                      QStringLiteral("magnifyingglass"), m_entries));
    m_table = new LogEntryTable(m_state, m_entries);
    m_entries->addWidget(m_table);
    layout->addWidget(m_entries, 1);
    return pane;
}

// A trailing line feed opens one more line: "a\nb\n" counts as 3.
qsizetype LogToolView::lineCount(QStringView text)
{
    return text.isEmpty() ? 0 : 1 + text.count(u'\n');
}

// The upper row keeps at least 200: at a height of 300, 288 * 0.51 is about 147, so 200 is used
// and 88 remain for the detail. The input width jumps from 210 to 279 when the width reaches 900.
LogToolView::CardSizes LogToolView::cardSizes(qreal width, qreal height)
{
    return {std::max<qreal>((height - gap) * 0.51, 200), width < 900 ? 210 : width * 0.31};
}

// A text of megabytes is counted on the pool; the count shown until then is the last one.
void LogToolView::showLineCount()
{
    // Cancelled before the branch, so that a count begun for an earlier text is also dropped when
    // the new text is short and counted right here.
    m_counts->cancel();
    if (m_input.size() < countsAtOnce) {
        m_lineCount->setText(QStringLiteral("%1 lines").arg(lineCount(m_input)));
        return;
    }
    const QPointer<LogToolView> self(this);
    // The job captures its own implicitly shared copy of the text, so m_input may be replaced
    // while it counts. The returned step checks the guard, since the view may be gone by then.
    m_counts->start([self, text = m_input]() -> HostPlatform::SerialJobs::Publish {
        const qsizetype count = lineCount(text);
        return [self, count] {
            if (self)
                self->m_lineCount->setText(QStringLiteral("%1 lines").arg(count));
        };
    });
}

void LogToolView::setInput(const QString &input)
{
    // Ends the round trip: a host or an editor that hands back the text it was just told about
    // stops here. For this, m_input has to be assigned before the editor is set and the signal
    // emitted.
    if (m_input == input)
        return;
    m_input = input;
    m_editor->setText(input);
    showLineCount();
    Q_EMIT inputChanged(input);
    refresh();
    requestParse();
}

void LogToolView::setWraps(bool wraps)
{
    if (m_wraps == wraps)
        return;
    m_wraps = wraps;
    // setChecked() emits toggled, which calls this method again; m_wraps already holds the new
    // value, so that call returns at once.
    m_wrap->setChecked(wraps);
    // Starts from the editor's current configuration so that its font size, language and line
    // numbers are kept.
    NativeEditor::EditorConfiguration configuration = m_editor->configuration();
    configuration.wrapsLines = wraps;
    m_editor->setConfiguration(configuration);
    m_detail->setWraps(wraps);
}

// A clipboard that yields no string leaves the input as it is.
void LogToolView::paste()
{
    if (const auto text = m_clipboard.readString())
        setInput(*text);
}

// On an input that is already empty this does nothing, as setInput() sees equal texts.
void LogToolView::clear()
{
    setInput(QString());
}

// Only the first show asks for a parse. From then on changes are parsed as they come, even while
// the view is hidden.
void LogToolView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        requestParse();
    }
}

// Requests made before the first show are dropped without loss, because showEvent() parses
// whatever m_input holds by then. The second argument says whether there is any text.
void LogToolView::requestParse()
{
    if (m_shown)
        m_state.update(m_input, !m_input.isEmpty());
}

// The snapshot is checked first: without rows there are no visible rows either, and "No match"
// would wrongly blame the filter. With 50 rows and a filter that hides them all, the result is 1.
int LogToolView::entriesContent() const
{
    if (m_state.snapshot().rows.isEmpty())
        return 0;
    return m_state.visibleRows().isEmpty() ? 1 : 2;
}

void LogToolView::refresh()
{
    m_entries->setCurrentIndex(entriesContent());
}

} // namespace LogFeature
