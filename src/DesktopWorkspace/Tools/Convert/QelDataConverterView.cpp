/*
 * Connects the converter's editor, format menus and output to the utility model. Edits and choices
 * are written to the model only; its change signal, or the background work's when a conversion
 * completes, leads to refresh(), which rebuilds m_state and updates the widgets from it. An input
 * too long to lay out is kept whole in the model while the editor shows its beginning read-only,
 * so the read-only flag also tells whether the editor's text is the real input. Long outputs get
 * their coloured lines later, through m_lines.
 */
#include "DesktopWorkspace/Tools/Convert/QelDataConverterView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Convert/QelTxSyntax.h"
#include "DesktopWorkspace/Tools/Convert/QelTxViews.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QLabel>

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::convert;
// Passed as the line limit when the output is coloured, for short and long outputs alike.
constexpr int kColouredLines = 4000;


} // namespace

QelDataConverterView::QelDataConverterView(QelUtilityModel &utility, QWidget *parent)
    : QelToolScreen(QStringLiteral("convert.page"), {1.0, 1.1}, parent)
    , m_utility(utility)
{
    m_sourceChip = new QelPopupChip(QStringLiteral("Auto"), QStringLiteral("input"), false);
    m_sourceChip->setObjectName(QStringLiteral("convert.from"));
    m_sourceChip->setToolTip(QStringLiteral("Input format"));
    auto *inputHeader = new QelCardHeader(QStringLiteral("Input"), 9, m_sourceChip);
    inputHeader->setInput(true);
    // Buttons with their names under them, as the other tools show theirs.
    inputHeader->setRibbon(true);
    inputCard()->setHeader(inputHeader);
    QelTextArea::Options options;
    options.placeholder = QStringLiteral("Paste JSON, YAML, TOML, XML, CSV, TSV, a query string, JSON Lines or logfmt\u2026");
    options.accessibilityIdentifier = QStringLiteral("convert.input");
    m_editor = new QelTextArea(options);
    m_editor->setHighlight([this](const QString &text) {
        // The beginning of a long text is shown plain: colouring it would hold the main thread.
        if (m_editor->textView()->isReadOnly())
            return QList<QelHighlight>();
        // Colours by the chosen source or the one the result was read as, and as JSON until either
        // is known. This runs after the constructor has gone on, so it reads m_state as it is at
        // that moment.
        return tokenizeOutput(text, QelTxSyntax::of(m_state.effectiveSource().value_or(ConverterFormat::json)));
    });
    // A text too long to lay out goes to the model whole; the editor shows its beginning.
    m_editor->onPaste = [this](const QString &pasted) {
        // False leaves an ordinary paste to the editor. True means the model has taken the text,
        // and the editor is filled by showText() on the refresh that follows.
        if (!QelLargeTextPreview::isLarge(pasted))
            return false;
        m_utility.setInput(tool, pasted);
        return true;
    };
    m_editor->onClear = [this] {
        // The read-only preview is not tied to the model by textChanged, so clearing it has to
        // empty the model directly.
        if (!m_editor->textView()->isReadOnly())
            return false;
        m_utility.setInput(tool, QString());
        return true;
    };
    m_previewNote = new QLabel;
    m_previewNote->setObjectName(QStringLiteral("convert.previewNote"));
    m_previewNote->setWordWrap(true);
    m_previewNote->setFont(DesignSystem::CraftelFont::caption());
    m_previewNote->setContentsMargins(14, 6, 14, 6);
    m_previewNote->hide();
    auto *inputColumn = new QWidget;
    auto *inputLayout = new QVBoxLayout(inputColumn);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    inputLayout->setSpacing(0);
    inputLayout->addWidget(m_editor, 1);
    inputLayout->addWidget(m_previewNote);
    inputCard()->setContent(inputColumn);
    // A preview must not be written back, or it would replace the whole input with its beginning.
    // The comparison ends the loop when showText() sets a text that came from the model.
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) {
        if (!m_editor->textView()->isReadOnly() && text != m_utility.input(tool))
            m_utility.setInput(tool, text);
    });

    auto *trailing = new QWidget;
    auto *trailingLayout = new QHBoxLayout(trailing);
    trailingLayout->setContentsMargins(0, 0, 0, 0);
    trailingLayout->setSpacing(6);
    m_targetChip = new QelPopupChip(QString(), QStringLiteral("output"), true);
    m_targetChip->setObjectName(QStringLiteral("convert.to"));
    m_targetChip->setToolTip(QStringLiteral("Output format"));
    trailingLayout->addWidget(m_targetChip);
    trailingLayout->addWidget(new QelShellActionsSlot);
    auto *outputHeader = new QelCardHeader(QStringLiteral("Output"), 9, trailing);
    outputHeader->setHasShellSlot(true);
    outputHeader->setRibbon(true);
    auto *bodyHost = new QWidget;
    m_bodyLayout = new QVBoxLayout(bodyHost);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    makeOutput(outputHeader, bodyHost);

    connect(&m_utility, &QelModel::changed, this, &QelDataConverterView::refresh);
    connect(m_utility.textConvert()->work(), &QelTxWork::completedChanged, this, &QelDataConverterView::refresh);
    // Lines may arrive when the output has already given way to another body; m_code is null then
    // and they are dropped.
    connect(&m_lines, &QelLatestWorkBase::valueChanged, this, [this] {
        if (m_code)
            m_code->setLines(m_lines.value());
    });
    refresh();
}

void QelDataConverterView::chooseAutoSource()
{
    m_utility.setConvertFrom(std::nullopt);
}

void QelDataConverterView::chooseSource(ConverterFormat format)
{
    m_utility.setConvertFrom(format);
}

// The target is stored as its choice code, which QelDataConverterScreen::target() turns back into
// a format on the next refresh.
void QelDataConverterView::chooseTarget(ConverterFormat format)
{
    m_utility.setConvertTo(format.choiceCode());
}

// Rebuilds the whole state from the model on each call, so it can be run at any time and from any
// of the signals.
void QelDataConverterView::refresh()
{
    const QString text = m_utility.input(tool);
    m_state.chosenSource = QelDataConverterScreen::source(m_utility.convertFrom());
    m_target = QelDataConverterScreen::target(m_utility.convertTo());
    m_state.blank = HostPlatform::Text::trimmedWhitespaceAndNewlines(text).isEmpty();
    // The result is emptied first: if the work has no answer yet, the state stays without one and
    // the status reads as working.
    m_state.result.reset();
    m_state.stale = false;
    if (m_state.blank) {
        m_utility.textConvert()->work()->forget(QStringLiteral("convert"));
    } else {
        if (auto answer = m_utility.textConvert()->work()->converterResult(text, m_state.chosenSource, m_target)) {
            m_state.result = std::move(answer->value);
            // A stale answer belongs to an earlier input. It is shown until completedChanged
            // brings the next refresh.
            m_state.stale = answer->stale;
        }
    }
    // Follows the update of m_state, because setting the editor's text can run the highlighter,
    // which takes the source format from there.
    showText(text);
    const auto status = m_state.status();
    // The local variable hides the screen's own status(), hence the qualified name.
    QelToolScreen::status()->setCanFixInput(status.canFixInput);
    QelToolScreen::status()->setStatus(status.text, status.color, status.facts);
    m_sourceChip->setTitle(m_state.sourceChipTitle());
    m_targetChip->setTitle(m_target.title());
    fillMenus();
    // The source format can change while the text stays the same, in which case showText() has
    // returned early and left the editor untouched.
    m_editor->refresh();
    showBody();
}

void QelDataConverterView::showText(const QString &text)
{
    // The same text again (most redraws) costs one comparison, and none when it is shared.
    if (m_shownText.isSharedWith(text) || m_shownText == text)
        return;
    m_shownText = text;
    const bool large = QelLargeTextPreview::isLarge(text);
    // Set before the text: the textChanged handler tests this flag, and a preview set into a
    // writable editor would be stored as the input.
    m_editor->textView()->setReadOnly(large);
    m_editor->setText(large ? QelLargeTextPreview::preview(text) : text);
    m_previewNote->setVisible(large);
    if (large)
        m_previewNote->setText(QelLargeTextPreview::note(text));
}

// The menus are filled anew on each refresh, so that the marks follow m_state and m_target. Each
// entry's lambda holds its own copy of the format, as it runs after the loop is over.
void QelDataConverterView::fillMenus()
{
    QMenu *sources = m_sourceChip->menu();
    sources->clear();
    addTxMenuChoice(sources, QStringLiteral("Auto"), !m_state.chosenSource, [this] { chooseAutoSource(); });
    sources->addSeparator();
    for (ConverterFormat format : QelDataConverterScreen::sourceChoices())
        addTxMenuChoice(sources, format.title(), m_state.chosenSource == format, [this, format] { chooseSource(format); });

    QMenu *targets = m_targetChip->menu();
    targets->clear();
    bool first = true;
    for (const QList<ConverterFormat> &group : ConverterFormat::targetGroups()) {
        // The first group is headed by the section title, the later ones are set apart by a
        // separator.
        if (first)
            targets->addSection(QStringLiteral("Convert to"));
        else
            targets->addSeparator();
        first = false;
        for (ConverterFormat format : group)
            addTxMenuChoice(targets, format.title(), m_target == format, [this, format] { chooseTarget(format); });
    }
}

void QelDataConverterView::showBody()
{
    using Body = QelDataConverterScreen::Body;
    const Body body = m_state.body();
    // The two bodies without content are the same whenever their kind is. Output and failure must
    // have an equal result as well, or a new output would not replace the old one.
    if (m_shownBody == body && (body != Body::output && body != Body::failure ? true : m_shownResult == m_state.result))
        return;
    // From one output to the next the code view is kept and only its lines are changed.
    const bool sameOutputKind = m_shownBody == Body::output && body == Body::output && m_code;
    m_shownBody = body;
    m_shownResult = m_state.result;
    if (body == Body::output) {
        const QString output = m_state.result->output;
        const QelTxSyntax syntax = QelTxSyntax::of(m_state.result->target);
        if (!sameOutputKind) {
            // Deleting a widget also takes it out of its layout, so the new view can simply be
            // added.
            delete m_body;
            m_code = new QelCodeView({}, {}, true);
            m_code->setObjectName(QStringLiteral("convert.output"));
            m_body = m_code;
            m_bodyLayout->addWidget(m_body);
        }
        if (output.size() < QelTxWork::backgroundSize) {
            // Dropped before the new lines are set, so that lines worked out for an earlier long
            // output do not replace these.
            m_lines.clear();
            m_code->setLines(tokenizeOutputLines(output, syntax, kColouredLines));
        } else {
            // The work gets its own copies of text and syntax, as m_state may have changed by the
            // time it runs. Its lines reach the view through the valueChanged connection.
            m_lines.submit(true, [output, syntax] { return tokenizeOutputLines(output, syntax, kColouredLines); });
        }
        return;
    }
    m_lines.clear();
    delete m_body;
    // If the body was the code view, it has just been deleted, and the handler of valueChanged
    // must not find the old pointer.
    m_code = nullptr;
    switch (body) {
    case Body::pasteData:
        m_body = new QelEmptyState(QStringLiteral("convert"), QStringLiteral("Paste data to convert"),
                                   QStringLiteral("JSON, YAML, TOML, XML, CSV, TSV, query strings, JSON Lines and logfmt."));
        break;
    case Body::failure:
        // The title tells the side at fault: a target that cannot hold the data, or an input that
        // could not be converted.
        m_body = QelEmptyState::failure(m_state.result->unwritable
                                            ? QStringLiteral("Can\u2019t write this as ") + m_state.result->target.title()
                                            : QStringLiteral("Can\u2019t convert this input"),
                                        *m_state.result->error,
                                        QStringLiteral("error"));
        break;
    // An empty widget stands in while a first large input has no result. Output has returned above
    // and is listed only to complete the switch.
    case Body::nothing:
    case Body::output:
        m_body = new QWidget;
        break;
    }
    m_body->setObjectName(QStringLiteral("convert.result"));
    m_bodyLayout->addWidget(m_body);
}

} // namespace DesktopWorkspace
