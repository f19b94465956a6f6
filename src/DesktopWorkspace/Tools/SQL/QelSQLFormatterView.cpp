/*
 * Drives the SQL tool's screen, an input editor and an output card kept in step with the shared
 * model. Edits, buttons and menu entries only write to the model; its changed signal leads to
 * modelChanged, which copies what it needs into m_state, brings the check and the tinted lines up
 * to date, then renders. Small texts are checked and tinted at once, large ones through
 * m_checkWork and m_linesWork, whose results arrive by signal and render again. Rendering must
 * therefore cope with a check or lines that are still pending or belong to an earlier text.
 */
#include "DesktopWorkspace/Tools/SQL/QelSQLFormatterView.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeScroll.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterSyntax.h"
#include "DesktopWorkspace/Tools/SQL/QelSQLFormatter.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::sql;

// Called directly for small outputs and inside the m_linesWork job for large ones, so it works
// from its argument alone and touches no widget or member.
QList<QelCodeLine> tintedLines(const QString &output)
{
    return QelFormatterSyntax::codeLines(output, QelFormatterSyntax::Language::sql);
}

} // namespace

QelSQLFormatterView::QelSQLFormatterView(QelUtilityModel &model, QWidget *parent)
    : QelToolScreen(QStringLiteral("sql.page"), {1.0, 1.1}, parent)
    , m_model(model)
    , m_checkWork(std::nullopt)
    , m_linesWork(std::nullopt)
{
    InputSpec input;
    input.editor.placeholder = QStringLiteral("Paste SQL\u2026");
    input.editor.accessibilityIdentifier = QStringLiteral("sql.input");
    makeInput(input, [this](const QString &text) { m_model.setInput(tool, text); });
    editor()->setHighlight(QelFormatterSyntax::editorHighlight(QelFormatterSyntax::Language::sql),
                           QelTextArea::HighlightThread::any);

    auto *toolbar = new QWidget;
    // Kept at its ideal size: its buttons never squeeze into each other.
    toolbar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_format = new QelBarIcon(QStringLiteral("format_align_left"), QStringLiteral("Format"), QStringLiteral("Format"));
    m_format->setObjectName(QStringLiteral("sql.format"));
    // Format and Minify are two ends of one setting: this button stores 0, the next stores 1, and
    // render lights the one that matches.
    connect(m_format, &QAbstractButton::clicked, this,
            [this] { setOption(&QelUtilityModel::sqlMinify, &QelUtilityModel::setSqlMinify, 0); });
    m_minify = new QelBarIcon(QStringLiteral("vertical_align_center"), QStringLiteral("Minify"), QStringLiteral("Minify"));
    m_minify->setObjectName(QStringLiteral("sql.minify"));
    connect(m_minify, &QAbstractButton::clicked, this,
            [this] { setOption(&QelUtilityModel::sqlMinify, &QelUtilityModel::setSqlMinify, 1); });
    m_case = new QelBarIcon(QStringLiteral("text_fields"), QString(), QStringLiteral("UPPER"));
    m_case->setObjectName(QStringLiteral("sql.keepCase"));
    connect(m_case, &QAbstractButton::clicked, this, [this] {
        setOption(&QelUtilityModel::sqlCase, &QelUtilityModel::setSqlCase, QelSQLScreen::nextCase(m_model.sqlCase()));
    });
    m_dialect = new QelPopupChip(QString(), QStringLiteral("database"), false);
    m_dialect->setObjectName(QStringLiteral("sql.dialect"));
    // Refilled at each opening, so the check marks follow the model even when a setting was
    // changed elsewhere, as the case button does.
    connect(m_dialect->menu(), &QMenu::aboutToShow, this, &QelSQLFormatterView::fillOptionsMenu);
    row->addWidget(m_format);
    row->addWidget(m_minify);
    row->addWidget(m_case);
    row->addWidget(m_dialect);
    auto *outputHeader = new QelCardHeader(QString(), 9, new QelShellActionsSlot, toolbar);
    outputHeader->setRibbon(true);
    outputHeader->setHasShellSlot(true);
    auto *areaHost = new QWidget;
    m_areaLayout = new QVBoxLayout(areaHost);
    m_areaLayout->setContentsMargins(0, 0, 0, 0);
    makeOutput(outputHeader, areaHost);

    // The result is stored with the key it was made for; render compares that key, so a late
    // result for older text or another dialect is kept but not shown.
    connect(&m_checkWork, &QelLatestWorkBase::valueChanged, this, [this] {
        m_checked = m_checkWork.value();
        render();
    });
    connect(&m_linesWork, &QelLatestWorkBase::valueChanged, this, [this] {
        // The job hands back the very string it was given, so sharing its buffer with
        // m_linesOutput proves the lines belong to the current output without comparing
        // characters. Lines for an output since replaced are dropped.
        if (const LinesResult &result = m_linesWork.value(); result && result->first.isSharedWith(m_linesOutput)) {
            m_lines = result->second;
            render();
        }
    });
    connect(&m_model, &QelModel::changed, this, &QelSQLFormatterView::modelChanged);
    // The signal reports later changes only, so the first fill is done by hand, last, once the
    // buttons, the chip and m_areaLayout that render uses exist.
    showInput(m_model.input(tool));
    modelChanged();
}

QelSQLFormatterView::~QelSQLFormatterView() = default;

// Getter and setter must name the same setting. Choosing the value already set writes nothing, so
// it starts no needless round through the model.
void QelSQLFormatterView::setOption(int (QelUtilityModel::*getter)() const, void (QelUtilityModel::*setter)(int),
                                    int value)
{
    if ((m_model.*getter)() != value)
        (m_model.*setter)(value);
}

void QelSQLFormatterView::fillOptionsMenu()
{
    QMenu *menu = m_dialect->menu();
    menu->clear();
    // An entry's position is the value stored, so each list must keep the order of its setting's
    // values: picking SQLite, the third dialect, stores 2.
    const auto section = [&](const QString &title, const QStringList &entries, int current,
                             void (QelUtilityModel::*setter)(int), int (QelUtilityModel::*getter)() const) {
        menu->addSection(title);
        for (int index = 0; index < entries.size(); ++index) {
            QAction *action = menu->addAction(entries[index]);
            action->setCheckable(true);
            action->setChecked(index == current);
            // Captured by value, because the action fires after this function and its locals are
            // gone.
            connect(action, &QAction::triggered, this, [this, getter, setter, index] { setOption(getter, setter, index); });
        }
    };
    section(QStringLiteral("Dialect"), QelSQLFormatter::dialectNames(), m_model.sqlDialect(),
            &QelUtilityModel::setSqlDialect, &QelUtilityModel::sqlDialect);
    menu->addSeparator();
    section(QStringLiteral("Keywords"), QelSQLScreen::caseChoices(), m_model.sqlCase(), &QelUtilityModel::setSqlCase,
            &QelUtilityModel::sqlCase);
    menu->addSeparator();
    section(QStringLiteral("Indent"), QelSQLScreen::indentChoices(), m_model.sqlIndent(), &QelUtilityModel::setSqlIndent,
            &QelUtilityModel::sqlIndent);
}

void QelSQLFormatterView::modelChanged()
{
    const QString input = m_model.input(tool);
    showInput(input);
    const QelUtilityContent content = m_model.content(tool, QDateTime::currentDateTime());
    m_state.input = input;
    m_state.working = content.meta == QStringLiteral("Working\u2026");
    // While the model is still working and has no single result row, the previous output stays, so
    // the card doesn't go blank between two results.
    if (content.single && !content.rows.isEmpty())
        m_state.output = content.rows.first().value;
    else if (!m_state.working)
        m_state.output.clear();
    m_state.dialect = m_model.sqlDialect();
    m_state.minify = m_model.sqlMinify() == 1;
    // Comes after m_state has its input and dialect, which the check's key and job are made from.
    updateCheck();
    updateLines();
    render();
}

void QelSQLFormatterView::updateCheck()
{
    if (!QelSQLScreen::hasInput(m_state.input)) {
        // Without a key render shows no check, even if m_checked still holds one from the text
        // just removed.
        m_checkKey.reset();
        m_checkWork.clear();
        return;
    }
    // Only the text and the dialect affect the check. A change of case, indent or minify leaves
    // the key equal, so a finished check is reused and a running one isn't restarted.
    const CheckKey key{m_model.inputRevision(tool), m_state.dialect};
    if (m_checkKey == key)
        return;
    m_checkKey = key;
    if (HostPlatform::Text::utf8Length(m_state.input) < backgroundBytes) {
        // Cleared before m_checked is set: the valueChanged handler copies the work's value into
        // m_checked, and coming afterwards it would overwrite the fresh result.
        m_checkWork.clear();
        m_checked = std::pair{key, QelSQLScreen::check(m_state.input, key.dialect)};
        return;
    }
    // The job gets its own copies of key and text, since m_state may change while it runs.
    m_checkWork.submit(true, [key, input = m_state.input]() -> CheckResult {
        return std::pair{key, QelSQLScreen::check(input, key.dialect)};
    });
}

void QelSQLFormatterView::updateLines()
{
    // The buffer test is cheap and comes first; the full comparison catches equal text in a new
    // buffer. m_lines is unset before the first pass and while a job is pending, so neither case
    // returns here.
    if (m_lines && (m_state.output.isSharedWith(m_linesOutput) || m_state.output == m_linesOutput))
        return;
    m_linesOutput = m_state.output;
    if (HostPlatform::Text::utf8Length(m_linesOutput) < backgroundBytes) {
        m_linesWork.clear();
        m_lines = tintedLines(m_linesOutput);
        return;
    }
    // With no lines, an open code view keeps showing its old ones until the job delivers.
    m_lines.reset();
    m_linesWork.submit(true, [output = m_linesOutput]() -> LinesResult { return std::pair{output, tintedLines(output)}; });
}

void QelSQLFormatterView::render()
{
    m_state.check.reset();
    // A check made for another text or dialect counts as none, so its error never appears against
    // the current input.
    if (m_checked && m_checkKey && m_checked->first == *m_checkKey)
        m_state.check = m_checked->second;
    const QelSQLScreen::Status line = QelSQLScreen::status(m_state);
    status()->setStatus(line.text, line.color, line.facts, line.tone);

    const std::optional<QelFormatterIssue> issue =
        QelSQLScreen::hasInput(m_state.input) && m_state.check ? m_state.check->issue : std::nullopt;
    QelLineTints tints;
    if (issue && issue->line)
        tints.insert(*issue->line - 1, QelLineTint::error);
    applyLineTints(tints, *editor()->textView());
    showInlineError(issue ? std::optional(QelSQLScreen::inlineMessage(*issue)) : std::nullopt);

    const bool dimmed = QelSQLScreen::isDimmed(m_state);
    const int keywordCase = m_model.sqlCase();
    m_format->setOn(m_model.sqlMinify() == 0);
    m_minify->setOn(m_model.sqlMinify() == 1);
    m_case->setOn(keywordCase == 0);
    m_case->setTitle(QelSQLScreen::caseButtonTitle(keywordCase));
    for (QelBarIcon *button : {m_format, m_minify, m_case})
        button->setDimmed(dimmed);
    m_dialect->setTitle(QelSQLFormatter::dialectName(m_state.dialect));
    renderOutputArea();
}

// The key names the page to show, and widgets are rebuilt only when it changes, so the code view
// survives new output. A pending check counts as neither "not SQL" nor a failure, which leaves the
// code page up.
void QelSQLFormatterView::renderOutputArea()
{
    const bool input = QelSQLScreen::hasInput(m_state.input);
    const bool notSQL = input && m_state.check && !m_state.check->opensStatement;
    const std::optional<QelFormatterIssue> issue = input && m_state.check ? m_state.check->issue : std::nullopt;
    const QString key = !input ? QStringLiteral("empty")
        : notSQL               ? QStringLiteral("not SQL")
        : issue                ? QStringLiteral("failure ") + QelSQLScreen::failureDetail(*issue)
                               : QStringLiteral("code");
    if (key == m_areaKey) {
        if (m_code && m_lines && m_code->lines() != *m_lines)
            m_code->setLines(*m_lines);
        return;
    }
    m_areaKey = key;
    // The old view is about to be deleted, and only the code page sets this again; a leftover
    // pointer would dangle.
    m_code = nullptr;
    QWidget *next;
    if (!input) {
        next = new QelEmptyState(QStringLiteral("sql"), QStringLiteral("Paste SQL to format it"), QelSQLScreen::emptyDetail(),
                                 {}, false, new QWidget);
    } else if (notSQL) {
        next = QelEmptyState::failure(QelSQLScreen::notSQLTitle(), QelSQLScreen::notSQLDetail(), QStringLiteral("error"));
    } else if (issue) {
        next = QelEmptyState::failure(QStringLiteral("Can\u2019t format this SQL"), QelSQLScreen::failureDetail(*issue),
                                      QStringLiteral("error"));
    } else {
        QelCodeScroll::Options options;
        options.gutter = 44;
        options.gutterPadding = 14;
        options.top = 10;
        options.bottom = 10;
        // Lines still pending give an empty view; the render that follows their arrival fills it
        // through setLines above.
        m_code = new QelCodeScroll(m_lines.value_or(QList<QelCodeLine>()), options);
        m_code->setObjectName(QStringLiteral("sql.output"));
        next = m_code;
    }
    if (m_area)
        m_area->deleteLater();
    m_area = next;
    m_areaLayout->addWidget(next, 1);
}

} // namespace DesktopWorkspace
