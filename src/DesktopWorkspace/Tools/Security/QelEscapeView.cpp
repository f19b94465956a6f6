/*
 * Shows one text either escaped in every kind the engine lists or unescaped for a single kind. The
 * text lives in the utility model and the mode and format in the escape model; a change in either
 * leads to inputsChanged, which works out an outcome at once for small input or through m_work for
 * large input. Both paths end in present, which stores the outcome as the one on screen and
 * rebuilds the verdict, format menu, line tint and output body from it. An outcome carries the
 * inputs it was made from, so a late result can be checked against the models before it is shown.
 */
#include "DesktopWorkspace/Tools/Security/QelEscapeView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelCopyFlash.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Encoding/QelEscapeModel.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"
#include "DesktopWorkspace/Tools/Security/QelWrappedText.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace E = QelEscape;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// The key under which the text is written and read in the utility model; both sides must use the
// same one or typing would never reach the output.
constexpr ToolKind tool = ToolKind::base64;

// The widget is returned without a parent, so the caller has to place it in a layout or container
// that takes it over.
QWidget *wrappedText(const QString &text, qreal fontSize, const QString &objectName)
{
    auto *view = new QelWrappedText(text, fontSize, CraftelColor::primaryText);
    view->setObjectName(objectName);
    return view;
}

// A row's copy button: the "copied" glyph while the flash marks this row.
class CopyButton : public QToolButton
{
public:
    // The kind's integer value is the row's id in the flash shared by the rows, so ids stay
    // distinct as long as the kinds do. The text is kept by the button, independent of what the
    // row displays.
    CopyButton(QelCopyFlash &flash, E::Kind kind, QString text, QWidget *parent = nullptr)
        : QToolButton(parent)
        , m_flash(flash)
        , m_id(int(kind))
        , m_text(std::move(text))
    {
        setObjectName(QStringLiteral("escape.copy.") + E::title(kind));
        setToolTip(QStringLiteral("Copy ") + E::title(kind));
        setAccessibleName(toolTip());
        setAutoRaise(true);
        setFixedSize(24, 22);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QToolButton::clicked, this, [this] { m_flash.copy(m_id, m_text); });
        // Repaints on every change of the flash, not just on this row's own click: the row marked
        // before must also drop its "copied" glyph.
        connect(&m_flash, &QelCopyFlash::copiedChanged, this, [this] { update(); });
    }

    bool isCopied() const { return m_flash.copied() == m_id; }

protected:
    // Replaces the tool button's own painting, so no frame or text is drawn. The 15-pixel icon is
    // centred: in the fixed 24 by 22 button its box starts at x 4.5 and y 3.5.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const bool copied = isCopied();
        const DesignSystem::LibraryIcon icon(copied ? QStringLiteral("copied") : QStringLiteral("copy"), 15, Qel::accentValue, 1);
        const QRectF box((width() - 15) / 2.0, (height() - 15) / 2.0, 15, 15);
        icon.paint(painter, box, copied ? CraftelColor::success.resolve() : CraftelColor::captionText.resolve());
    }

private:
    QelCopyFlash &m_flash;
    int m_id;
    QString m_text;
};

} // namespace

// Works from its arguments alone and touches no widget or model, which is what lets inputsChanged
// run it off the main thread.
QelEscapeOutcome escapeOutcome(const QString &input, int mode, std::optional<E::Kind> format)
{
    QelEscapeOutcome outcome;
    outcome.input = input;
    outcome.mode = mode;
    outcome.format = format;
    // Set before the return for empty input, because the format chip shows a kind in its title
    // even when there is no text.
    outcome.kind = format.value_or(E::detect(input));
    if (input.isEmpty())
        return outcome;
    if (mode == 0) {
        // Results are appended in allKinds order; makeEscapeList finds them again by position, so
        // the two loops must keep the same order.
        for (const E::Kind kind : E::allKinds)
            outcome.escaped << E::escape(input, kind);
        outcome.characters = HostPlatform::Text::graphemeCount(input);
    } else if (mode == 1) {
        outcome.unescaped = E::unescape(input, outcome.kind);
    } else {
        // A mode other than 0 or 1 becomes a failure with neither line nor column, so the page
        // reports an error without a tinted line or a column fact.
        outcome.unescaped = std::unexpected(E::Failure{QStringLiteral("This isn\u2019t valid ") + E::label(outcome.kind) + u'.',
                                                       std::nullopt, std::nullopt});
    }
    return outcome;
}

// The order of the tests matters: empty input leaves unescaped unset in both modes, so it has to
// be caught before the unescape branch would read that as an error.
QelJWTStatus escapeStatus(const QelEscapeOutcome &outcome)
{
    if (outcome.input.isEmpty())
        return {QStringLiteral("No input"), QelStatusTone::none, {}};
    if (outcome.mode == 0)
        return {QString::number(E::kindCount) + QStringLiteral(" formats"), QelStatusTone::ok,
                {QString::number(outcome.characters) + QStringLiteral(" characters")}};
    // Two layers are tested: the optional says whether unescaping was tried, the expected inside
    // it whether it succeeded. The error may be read only when the first holds and the second
    // doesn't.
    if (!outcome.unescaped || !outcome.unescaped->has_value()) {
        QStringList facts;
        if (outcome.unescaped && outcome.unescaped->error().column)
            facts << QStringLiteral("Column ") + QString::number(*outcome.unescaped->error().column);
        return {QStringLiteral("Invalid escape"), QelStatusTone::error, facts};
    }
    // One gives "1 sequence", while zero and larger counts take the plural, as in "0 sequences".
    const int count = (*outcome.unescaped)->count;
    return {QStringLiteral("Unescaped"), QelStatusTone::ok,
            {E::title(outcome.kind), QString::number(count) + (count == 1 ? QStringLiteral(" sequence") : QStringLiteral(" sequences"))}};
}

std::optional<int> escapeTintedLine(const QelEscapeOutcome &outcome)
{
    if (!outcome.unescaped || outcome.unescaped->has_value() || !outcome.unescaped->error().line)
        return std::nullopt;
    return *outcome.unescaped->error().line - 1;
}

QelEscapeView::QelEscapeView(QelEscapeModel &model, QelUtilityModel &utility, QelCopyFlash &flash, QWidget *parent)
    : QelSecPage(QStringLiteral("escape.page"), true, parent)
    , m_model(model)
    , m_utility(utility)
    , m_flash(flash)
    , m_work(QelEscapeOutcome{}, this)
{
    QelTextArea::Options options;
    options.accessibilityIdentifier = QStringLiteral("base64.input");
    m_editor = new QelTextArea(options);
    inputCard()->setContent(m_editor);
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) { m_utility.setInput(tool, text); });

    m_mode = qelSegT({QStringLiteral("Escape"), QStringLiteral("Unescape")}, model.mode(),
                     [this](int index) { m_model.setMode(index); },
                     {QStringLiteral("format_quote"), QStringLiteral("format_clear")});
    m_mode->setObjectName(QStringLiteral("escape.mode"));
    m_format = new QelPopupChip(QString(), QStringLiteral("format_align_left"), false);
    m_format->setObjectName(QStringLiteral("escape.format"));
    setOutputControls({m_mode, m_format});

    // A background result may arrive after the text, mode or format has moved on, so it is shown
    // only if all three still match the models. The shared-buffer test comes first because it
    // avoids comparing a large text character by character.
    connect(&m_work, &QelLatestWorkBase::valueChanged, this, [this] {
        const QelEscapeOutcome &value = m_work.value();
        const QString input = m_utility.input(tool);
        if ((value.input.isSharedWith(input) || value.input == input) && value.mode == m_model.mode()
            && value.format == m_model.format())
            present(value);
    });
    connect(&m_model, &QelModel::changed, this, &QelEscapeView::inputsChanged);
    connect(&m_utility, &QelModel::changed, this, &QelEscapeView::inputsChanged);
    // Fills the page for the models' present state; it runs last because it uses the editor,
    // segment and chip created above.
    inputsChanged();
}

void QelEscapeView::inputsChanged()
{
    const QString input = m_utility.input(tool);
    const int mode = m_model.mode();
    const std::optional<E::Kind> format = m_model.format();
    // The header depends on the mode alone, so it is rebuilt only when that changes. m_headerMode
    // starts at -1, which makes the first call build it.
    if (m_headerMode != mode) {
        m_headerMode = mode;
        auto *header = new QelCardHeader(mode == 1 ? QStringLiteral("Escaped text") : QStringLiteral("Text"), QString());
        header->setInput(true);
        header->setRibbon(true);
        inputCard()->setHeader(header);
        m_editor->setPlaceholder(mode == 1 ? QStringLiteral("Paste escaped text: %20, &amp;, \\u00e9, \\n\u2026")
                                           : QStringLiteral("Text to escape\u2026"));
    }
    m_editor->setText(input);
    m_mode->setSelected({mode});
    m_format->setVisible(mode == 1);

    // A model can signal a change that doesn't affect this page, so matching inputs end here
    // without rebuilding the output. If a job for other inputs is still running, the check on
    // valueChanged drops its result.
    if (m_hasShown && m_shown.mode == mode && m_shown.format == format
        && (m_shown.input.isSharedWith(input) || m_shown.input == input))
        return;
    if (!qelRunsInBackground(input, backgroundThreshold)) {
        m_work.clear();
        present(escapeOutcome(input, mode, format));
        return;
    }
    // The job captures copies and not the view. Copying a QString shares its buffer, so the result
    // can later pass the cheap isSharedWith test.
    m_work.submit(true, [input, mode, format] { return escapeOutcome(input, mode, format); });
}

// Rebuilds the menu from scratch so that the tick follows the model. The detected kind appears in
// the title only while no format is chosen.
void QelEscapeView::fillFormatMenu(E::Kind detected)
{
    const std::optional<E::Kind> format = m_model.format();
    m_format->setTitle(format ? E::title(*format) : QStringLiteral("Auto \u00b7 ") + E::title(detected));
    QMenu *menu = m_format->menu();
    menu->clear();
    menu->addAction((format ? QString() : QStringLiteral("\u2713 ")) + QStringLiteral("Auto"), this,
                    [this] { m_model.setFormat(std::nullopt); });
    menu->addSeparator();
    // An empty optional equals no kind, so in automatic mode only "Auto" carries the tick.
    for (const E::Kind kind : E::allKinds) {
        menu->addAction((format == kind ? QStringLiteral("\u2713 ") : QString()) + E::title(kind), this,
                        [this, kind] { m_model.setFormat(kind); });
    }
}

// The single place where an outcome reaches the screen, for both the direct and the background
// path.
void QelEscapeView::present(const QelEscapeOutcome &outcome)
{
    m_shown = outcome;
    // A default outcome has empty input, mode 0 and no format, just like a page opened without
    // text. Without this flag inputsChanged would take that for already shown and leave the page
    // blank.
    m_hasShown = true;
    showVerdict(escapeStatus(outcome));
    fillFormatMenu(outcome.kind);
    QelLineTints tints;
    if (const auto line = escapeTintedLine(outcome))
        tints.insert(*line, QelLineTint::error);
    // Handing tints over restyles the whole editor: only a change is worth it.
    if (tints != m_tints) {
        m_tints = tints;
        applyLineTints(tints, *m_editor->textView());
    }
    setOutputBody(makeBody(outcome));
}

// Tests the cases in the same order as escapeStatus, so body and verdict agree. The dereference of
// unescaped is reached only when it holds a value.
QWidget *QelEscapeView::makeBody(const QelEscapeOutcome &outcome)
{
    if (outcome.input.isEmpty())
        return new QelEmptyState(QStringLiteral("encode"),
                                 outcome.mode == 1 ? QStringLiteral("Paste escaped text") : QStringLiteral("Paste text to escape it"),
                                 QStringLiteral("HTML, JSON, JavaScript, URL, Unicode and shell."));
    if (outcome.mode == 0)
        return makeEscapeList(outcome);
    if (outcome.unescaped && outcome.unescaped->has_value())
        return makeUnescapeResult(outcome, **outcome.unescaped);
    return QelEmptyState::failure(QStringLiteral("Can\u2019t unescape this"),
                                  outcome.unescaped ? outcome.unescaped->error().message : QString(), QStringLiteral("error"));
}

// Builds one card per kind, reading the escaped texts by position; value(i) yields an empty string
// if the list is shorter.
QWidget *QelEscapeView::makeEscapeList(const QelEscapeOutcome &outcome)
{
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    for (int i = 0; i < E::kindCount; ++i) {
        const E::Kind kind = E::allKinds[i];
        auto *content = new QWidget;
        auto *rows = new QVBoxLayout(content);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);
        auto *titleRow = new QHBoxLayout;
        titleRow->addWidget(new QelKitText(E::title(kind), CraftelFont::system(12, QFont::DemiBold), CraftelColor::captionText));
        titleRow->addStretch(1);
        // The button gets the whole escaped text, while the row below shows it cut for display
        // with rowLimit, so copying a long result loses nothing.
        titleRow->addWidget(new CopyButton(m_flash, kind, outcome.escaped.value(i)));
        rows->addLayout(titleRow);
        rows->addWidget(wrappedText(truncatedForDisplay(outcome.escaped.value(i), rowLimit), 12.5,
                                    QStringLiteral("escape.value.") + E::title(kind)));
        column->addWidget(new QelTintedCard(content, 12));
    }
    column->addStretch(1);
    return qelVerticalScroll(list);
}

QWidget *QelEscapeView::makeUnescapeResult(const QelEscapeOutcome &outcome, const E::Unescaped &result)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    // The kind is named only when it was detected; with a chosen format the chip already says it.
    if (!outcome.format) {
        auto *detected = new QelSecMeta(QStringLiteral("Detected \u00b7 ") + E::label(outcome.kind), CraftelColor::captionText);
        detected->setObjectName(QStringLiteral("escape.detected"));
        column->addWidget(detected);
    }
    // Display goes through resultLimit, 200,000, ten times the limit of an escape row, as there is
    // just one text to lay out here.
    column->addWidget(new QelOutputBox(wrappedText(truncatedForDisplay(result.text, resultLimit), 13, QStringLiteral("escape.result"))));
    column->addStretch(1);
    return qelVerticalScroll(page);
}

} // namespace DesktopWorkspace
