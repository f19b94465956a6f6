/*
 * Builds the JSON screen from a row of actions, an input card and an output card, and keeps its
 * texts and buttons in step with the state. New text, whether typed, pasted, cleared or set by the
 * host, goes through setInput(), which stores it, announces it, drops an outdated output and hands
 * the text to the state to parse. The state's signals lead back to refresh(), which works out the
 * status anew from m_input and the state. Parsing starts with the first show, not with
 * construction.
 */
#include "JSONFeature/Tool/JSONToolView.h"

#include "JSONFeature/Tool/JSONOutputPane.h"
#include "JSONFeature/Tool/JSONToolState.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/Divider.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/OutlinedCard.h"
#include "DesignSystem/ProgressSpinner.h"
#include "DesignSystem/ToolBadge.h"
#include "DesignSystem/ToolPageLayout.h"
#include "DesignSystem/ToolPrimaryAction.h"
#include "DesignSystem/ToolSecondaryAction.h"
#include "DesignSystem/ToolStatus.h"
#include "DesignSystem/ToolText.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"
#include "NativeEditor/CodeEditor.h"
#include "NativeEditor/TypedTextRelay.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace JSONFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// Gap between the two cards; inputPaneWidth() takes it off before sharing out the width, and
// TwoPaneArea adds it back to place the output.
constexpr int paneSpacing = 14;

DesignSystem::ToolText *mutedLabel(QWidget *parent, qreal size)
{
    return new DesignSystem::ToolText(QString(), {CraftelFont::system(size), 0, false, 1}, CraftelColor::captionText,
                                      parent);
}

// The badge with the size text beside it when the width allows, else the badge alone.
class StatusGroup : public QWidget {
public:
    // Takes over both labels as children. There is no layout here, so place() must set their
    // geometry and visibility itself.
    StatusGroup(DesignSystem::ToolBadge *badge, DesignSystem::ToolText *size, QWidget *parent) : QWidget(parent), m_badge(badge), m_size(size)
    {
        badge->setParent(this);
        size->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // isVisibleTo() asks whether the badge would show if this group did, so the hint is also
        // right before the window appears.
        const QSize badge = m_badge->isVisibleTo(this) ? m_badge->sizeHint() : QSize();
        // A size text that place() hid for lack of room still counts while it is not empty.
        // Otherwise the group would stop asking for that width and the text could not come back.
        const QSize size = m_size->isVisibleTo(this) || !m_size->text().isEmpty() ? m_size->sizeHint() : QSize();
        const int spacing = badge.isEmpty() || size.isEmpty() ? 0 : 10;
        return QSize(badge.width() + spacing + size.width(), std::max({badge.height(), size.height(), 20}));
    }
    QSize minimumSizeHint() const override
    {
        // Leaves out the size text, so a narrow row can squeeze it away but keeps the badge whole.
        return QSize(m_badge->isVisibleTo(this) ? m_badge->sizeHint().width() : 0, 20);
    }
    // Must be called after either text changes: new text alone does not resize this widget, so no
    // resizeEvent() would place the labels again.
    void relayout()
    {
        updateGeometry();
        place();
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void place()
    {
        int x = 0;
        const bool hasBadge = !m_badge->text().isEmpty();
        m_badge->setVisible(hasBadge);
        if (hasBadge) {
            const QSize badge = m_badge->sizeHint();
            m_badge->setGeometry(0, (height() - badge.height()) / 2, badge.width(), badge.height());
            x = badge.width() + 10;
        }
        const QSize size = m_size->sizeHint();
        // The text is shown whole or not at all. With a badge 80 wide and a text 150 wide, x is 90
        // and the text needs a group of 240; at 200 it is hidden.
        const bool fits = !m_size->text().isEmpty() && x + size.width() <= width();
        m_size->setVisible(fits);
        if (fits)
            m_size->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
    }

    DesignSystem::ToolBadge *m_badge;
    DesignSystem::ToolText *m_size;
};

// The input and output cards side by side, the input 47% of the width less the spacing.
class TwoPaneArea : public QWidget {
public:
    TwoPaneArea(QWidget *input, QWidget *output, QWidget *parent) : QWidget(parent), m_input(input), m_output(output)
    {
        input->setParent(this);
        output->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int inputWidth = JSONToolView::inputPaneWidth(width());
        m_input->setGeometry(0, 0, inputWidth, height());
        // In an area up to 16 wide the input's share rounds down to 0, and the card is hidden.
        m_input->setVisible(inputWidth > 0);
        const int outputLeft = inputWidth + paneSpacing;
        m_output->setGeometry(outputLeft, 0, std::max(0, width() - outputLeft), height());
    }

private:
    QWidget *m_input;
    QWidget *m_output;
};

} // namespace

JSONToolView::JSONToolView(JSONToolState &state, AppContracts::ClipboardService &clipboard, Actions actions,
                           const QString &input, const QString &output, QWidget *parent)
    : QWidget(parent), m_state(state), m_clipboard(clipboard), m_actions(std::move(actions)), m_input(input),
      m_output(output)
{
    // The two build methods create the widgets that refresh() writes to without null checks, so
    // both must run before refresh() is first called.
    QWidget *actionsRow = buildActions();
    auto *inputCard = new DesignSystem::OutlinedCard(14);
    auto *inputLayout = new QVBoxLayout(inputCard);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    inputLayout->addWidget(buildInputPane());
    auto *outputCard = new DesignSystem::OutlinedCard(14);
    auto *outputLayout = new QVBoxLayout(outputCard);
    outputLayout->setContentsMargins(0, 0, 0, 0);
    m_outputPane = new JSONOutputPane(state, *this, clipboard, outputCard);
    outputLayout->addWidget(m_outputPane);
    auto *area = new TwoPaneArea(inputCard, outputCard, nullptr);

    auto *page = new DesignSystem::ToolPageLayout(CoreTypes::ToolKind::json, QString(), actionsRow, area, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // These signals share one signature, which lets a single loop connect them. A state property
    // that refresh() starts to read needs its signal added here, or the screen goes stale.
    for (auto signal : {&JSONToolState::snapshotChanged, &JSONToolState::errorMessageChanged,
                        &JSONToolState::isParsingChanged, &JSONToolState::lineCountChanged,
                        &JSONToolState::wrapsLinesChanged})
        connect(&state, signal, this, &JSONToolView::refresh);
    NativeEditor::relayTypedText(m_editor, this, [this](const QString &text) { setInput(text); });
    refresh();
}

int JSONToolView::inputPaneWidth(int width)
{
    // At a width of 1000 this is 986 * 0.47 = 463.42, cut to 463; the output then starts at 477
    // and gets the other 523. A width below the spacing would go negative, hence the floor of 0.
    return std::max(0, int((width - paneSpacing) * 0.47));
}

QWidget *JSONToolView::buildActions()
{
    auto *actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    m_badge = new DesignSystem::ToolBadge(QString(), DesignSystem::ToolBadge::Tone::success);
    m_size = mutedLabel(nullptr, 11);
    m_status = new StatusGroup(m_badge, m_size, actions);
    // The stretch gives the group the spare width of the row, and the alignment keeps it at its
    // size hint against the right side.
    row->addWidget(m_status, 1, Qt::AlignRight);

    m_progress = new DesignSystem::ProgressSpinner(16, actions);
    row->addWidget(m_progress);

    m_wrap = new QCheckBox(QStringLiteral("Wrap"), actions);
    m_wrap->setObjectName(QStringLiteral("json.wordWrap"));
    m_wrap->setToolTip(QStringLiteral("Wrap input, code and tree values immediately"));
    // The state's change signal comes back to refresh(), which sets the box to the value it
    // already has; toggled is not emitted for that, so the round trip ends there.
    connect(m_wrap, &QCheckBox::toggled, this, [this](bool on) { m_state.setWrapsLines(on); });
    row->addWidget(m_wrap);

    row->addWidget(new DesignSystem::ToolSecondaryAction(QStringLiteral("Paste"), [this] { paste(); }, actions));
    // The host may leave an action unset, and calling an empty std::function throws, so both this
    // button and Format test theirs first.
    m_minify = new DesignSystem::ToolSecondaryAction(
        QStringLiteral("Minify"), [this] { if (m_actions.onMinify) m_actions.onMinify(); }, actions);
    row->addWidget(m_minify);
    m_format = new DesignSystem::ToolPrimaryAction(
        QStringLiteral("Format"), QString(), CoreTypes::ToolKind::json,
        [this] { if (m_actions.onFormat) m_actions.onFormat(); }, actions);
    row->addWidget(m_format);
    return actions;
}

QWidget *JSONToolView::buildInputPane()
{
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QWidget(pane);
    header->setFixedHeight(44);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Input"), header);
    title->setFont(CraftelFont::system(13, QFont::DemiBold));
    row->addWidget(title);
    m_lineCount = mutedLabel(header, 11);
    row->addWidget(m_lineCount);
    row->addStretch(1);
    row->addWidget(new DesignSystem::LibraryButton(QStringLiteral("Copy"), QStringLiteral("Copy"),
                                                   [this] { m_clipboard.writeString(m_input); }, header));
    row->addWidget(new DesignSystem::LibraryButton(QStringLiteral("Clear"), QStringLiteral("Clear"),
                                                   [this] { clear(); }, header));
    layout->addWidget(header);
    layout->addWidget(new DesignSystem::Divider(Qt::Horizontal, pane));

    NativeEditor::EditorConfiguration configuration;
    configuration.showsLineNumbers = true;
    configuration.fontSize = 13;
    configuration.language = NativeEditor::EditorLanguage::json;
    m_editor = new NativeEditor::CodeEditor(m_input, configuration, pane);
    m_editor->setAccessibleName(QStringLiteral("JSON input"));
    layout->addWidget(m_editor, 1);

    // The hint lies over the editor as its child and in no layout, so it is moved and sized by
    // hand once its font is set.
    m_placeholder = new QLabel(QStringLiteral("Paste JSON, or open a .json file with %1")
                                   .arg(HostPlatform::PlatformWords::keyCaps(u"⌘O")),
                               m_editor);
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setFont(CraftelFont::monospaced(13));
    QPalette muted = m_placeholder->palette();
    muted.setColor(QPalette::WindowText, CraftelColor::captionText);
    m_placeholder->setPalette(muted);
    // Lets a click on the hint reach the editor beneath it.
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholder->move(52, 10);
    m_placeholder->adjustSize();

    m_error = new DesignSystem::ToolStatus(QString(), DesignSystem::ToolStatus::Tone::error, pane);
    auto *errorBox = new QWidget(pane);
    auto *errorLayout = new QVBoxLayout(errorBox);
    errorLayout->setContentsMargins(10, 10, 10, 10);
    errorLayout->addWidget(m_error);
    // Remembers the surrounding box so that refresh() can hide it as a whole. Hiding only the
    // message would leave the box's margins as an empty strip under the editor.
    m_error->setProperty("box", QVariant::fromValue<QObject *>(errorBox));
    layout->addWidget(errorBox);
    return pane;
}

void JSONToolView::setInput(const QString &input)
{
    // Setting the same text again does nothing, which also stops a host that answers inputChanged
    // by writing the value back.
    if (m_input == input)
        return;
    m_input = input;
    m_editor->setText(input);
    Q_EMIT inputChanged(input);
    // The output belongs to the earlier input, so it goes. The exception is an output equal to the
    // new input: a host that sets a result first as output and then as input keeps both.
    if (m_output != input)
        setOutput(QString());
    // Before the first show the text is only stored; showEvent() loads whatever is current by
    // then.
    if (m_shown)
        m_state.load(input);
    // Does not wait for the state: isCurrent() compares with the new text, so the badge, size and
    // placeholder must follow at once.
    refresh();
}

void JSONToolView::setOutput(const QString &output)
{
    if (m_output == output)
        return;
    // No refresh() is needed, as nothing it computes reads m_output.
    m_output = output;
    Q_EMIT outputChanged(output);
}

void JSONToolView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show loads. Hiding and showing the screen again does not parse the text a
    // second time.
    if (!m_shown) {
        m_shown = true;
        m_state.load(m_input);
    }
}

bool JSONToolView::isCurrent() const
{
    // Compares the whole text, so a snapshot of an earlier input does not count, while typing back
    // to the parsed text makes it current again.
    return m_state.snapshot() && m_state.snapshot()->source() == m_input;
}

bool JSONToolView::isValid() const
{
    return isCurrent() && !m_input.isEmpty();
}

QString JSONToolView::badgeText() const
{
    if (isValid())
        return QStringLiteral("Valid JSON");
    // While the state is parsing there is no red badge, so a text still being read is not called
    // invalid because of a message held from before.
    if (m_state.errorMessage() && !m_state.isParsing() && !m_input.isEmpty())
        return QStringLiteral("Invalid JSON");
    return {};
}

QString JSONToolView::sizeText() const
{
    if (!isCurrent())
        return {};
    const JSONTreeSnapshot &snapshot = *m_state.snapshot();
    // The size in bytes comes from the snapshot, since m_input.size() would count UTF-16 units.
    return HostPlatform::Text::counted(snapshot.fields(), u"key", u"keys") + QStringLiteral(" \u00b7 ")
        + HostPlatform::Text::counted(snapshot.depth(), u"level", u"levels")
        + QStringLiteral(" \u00b7 %1 B").arg(snapshot.byteCount());
}

QString JSONToolView::errorStatusText() const
{
    // The same condition as the "Invalid JSON" badge. Change both together, or the badge could
    // stand without its reason.
    if (m_state.errorMessage() && !m_state.isParsing() && !m_input.isEmpty())
        return *m_state.errorMessage();
    return {};
}

bool JSONToolView::canFormat() const
{
    // Asks for no snapshot, unlike canMinify(), so Format is available for new text before a first
    // parse has finished.
    return !m_input.isEmpty() && !m_state.errorMessage();
}

bool JSONToolView::canMinify() const
{
    return m_state.snapshot().has_value();
}

void JSONToolView::paste()
{
    // When the clipboard yields no string, the input stays as it is.
    if (const auto text = m_clipboard.readString())
        setInput(*text);
}

void JSONToolView::clear()
{
    setInput(QString());
    // Needed when the input is already empty: setInput() then returns early and would leave the
    // output standing.
    setOutput(QString());
}

void JSONToolView::refresh()
{
    const QString badge = badgeText();
    m_badge->setText(badge);
    // The tone hangs on the exact words from badgeText(), so the literal must change in both
    // places. An empty badge gets the danger tone too, but place() hides it.
    m_badge->setTone(badge == u"Valid JSON" ? DesignSystem::ToolBadge::Tone::success
                                            : DesignSystem::ToolBadge::Tone::danger);
    m_size->setText(sizeText());
    m_size->adjustSize();
    // Comes after both texts are set, because the group decides from them what to show and what
    // fits.
    static_cast<StatusGroup *>(m_status)->relayout();
    // A parse the schedule does not rate as slow shows no spinner, which avoids a flicker while
    // typing.
    m_progress->setVisible(m_state.isParsing() && m_state.parseSchedule().isSlow());
    m_wrap->setChecked(m_state.wrapsLines());
    m_minify->setEnabled(canMinify());
    m_format->setEnabled(canFormat());
    m_lineCount->setText(QStringLiteral("%1 lines").arg(m_state.lineCount()));

    // Starts from the editor's present configuration, so line numbers, font size and language
    // survive a change of wrapping.
    NativeEditor::EditorConfiguration configuration = m_editor->configuration();
    configuration.wrapsLines = m_state.wrapsLines();
    m_editor->setConfiguration(configuration);
    m_placeholder->setVisible(m_input.isEmpty());

    const QString error = errorStatusText();
    m_error->setText(error);
    qobject_cast<QWidget *>(m_error->property("box").value<QObject *>())->setVisible(!error.isEmpty());
}

} // namespace JSONFeature
