/*
 * Shows pasted environment text in one card and, in the other, its table, an export or the folders
 * of one list. The choices live in the utility model and its convert options; the setters write
 * there, and change signals and finished background work lead back to refresh(). That takes the
 * latest reading, updates the status, line tints, chip and mask button, and ends in showBody(),
 * which rebuilds the output only when something it depends on has changed. A stale reading stays
 * in place under a "Working…" status until the new one arrives.
 */
#include "DesktopWorkspace/Tools/Convert/QelEnvironmentView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTableColumn.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "ScreenKit/QelTxQueryTools.h"
#include "Engines/Text/QelCountedNoun.h"
#include "DesktopWorkspace/Tools/Convert/QelTxSyntax.h"
#include "DesktopWorkspace/Tools/Convert/QelTxViews.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QSet>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using Kind = QelEnvCompute::Kind;
namespace ShellValue = StructuredData::ShellValue;
constexpr ToolKind tool = ToolKind::environment;

// Format 1 is coloured as JSON, 2 and 3 as code, any other as YAML. The table's 0 does not get
// here, since showBody() asks only for a nonzero format.
QelTxSyntax exportSyntax(int format)
{
    if (format == 1)
        return {QelTxSyntax::json};
    if (format == 2 || format == 3)
        return {QelTxSyntax::code};
    return {QelTxSyntax::yaml};
}

} // namespace

// Goes line by line, with offsets counted from the start of the whole text. "FOO=bar" gives a key
// at 0 of length 3, punctuation at 3 and a string at 4 of length 3. A line with neither a leading
// # nor an equals sign stays plain, and a text over 200000 characters gets no spans at all.
QList<QelHighlight> QelEnvironmentView::highlightInput(const QString &text)
{
    QList<QelHighlight> spans;
    if (text.size() > 200000)
        return spans;
    // Drops empty spans, so "KEY=" yields no string and "=value" no key.
    const auto add = [&](qsizetype from, qsizetype length, QelTone tone) {
        if (length > 0)
            spans.append(QelHighlight{from, length, tone, std::nullopt, 1.0});
    };
    qsizetype start = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // The trimmed text only decides what sort of line this is. Spans are measured on the
        // untrimmed line, so their offsets stay true for indented lines.
        const QStringView trimmed = HostPlatform::Text::trimmedSpacesAndTabs(line);
        if (trimmed.startsWith(u'#')) {
            add(start, line.size(), QelTone::Dim3);
        } else if (const qsizetype equals = line.indexOf(u'='); equals >= 0) {
            // Where the variable's name begins within the line. For "  export A=1" the word is
            // found at 2 and is 7 long, so name becomes 9: the keyword span covers 0 to 8, the key
            // is the A at 9 and the equals sign is at 10.
            qsizetype name = 0;
            if (trimmed.startsWith(u"export ") || trimmed.startsWith(u"set ")) {
                const QStringView word = trimmed.startsWith(u"export ") ? QStringView(u"export ") : QStringView(u"set ");
                const qsizetype at = line.indexOf(word);
                // Keeps the name from starting past the equals sign, so the key's length below
                // cannot turn negative.
                if (at >= 0 && at + word.size() <= equals) {
                    name = at + word.size();
                    add(start, name, QelTone::Keyword);
                }
            }
            add(start + name, equals - name, QelTone::Key);
            add(start + equals, 1, QelTone::Punctuation);
            add(start + equals + 1, line.size() - equals - 1, QelTone::String);
        }
        // The extra one is the newline that split() took out. Without it the spans would slip back
        // by one more character on each further line.
        start += line.size() + 1;
    }
    return spans;
}

// The edit callback captures the parameter and not m_utility, because the base class is built
// before that member is set.
QelEnvironmentView::QelEnvironmentView(QelUtilityModel &utility, QWidget *parent)
    : QelTxTwoCardPage(QStringLiteral("environment"), QStringLiteral("Shell, .env or JSON"),
                       QStringLiteral("export API_BASE=https://api.example.com/v1\nKEY=value \u00b7 or a JSON object"),
                       [&utility](const QString &text) { utility.setInput(tool, text); }, parent)
    , m_utility(utility)
{
    setInputHighlight(&QelEnvironmentView::highlightInput);

    m_chip = new QelPopupChip(QStringLiteral("Table"), QStringLiteral("table_view"), false);
    m_chip->setObjectName(QStringLiteral("environment.output"));
    connect(m_chip->menu(), &QMenu::aboutToShow, this, &QelEnvironmentView::fillMenu);
    m_mask = new QelBarIcon(QStringLiteral("visibility_off"), QStringLiteral("Show secrets"), QStringLiteral("Secrets"));
    m_mask->setObjectName(QStringLiteral("environment.mask"));
    connect(m_mask, &QelBarIcon::clicked, this, &QelEnvironmentView::toggleMask);
    auto *trailing = new QWidget;
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(6);
    trailingRow->addWidget(m_mask);
    trailingRow->addWidget(new QelShellActionsSlot);
    auto *header = new QelCardHeader(QString(), 9, trailing, m_chip);
    header->setRibbon(true);
    header->setHasShellSlot(true);
    outputCard()->setHeader(header);

    // The input and most choices arrive through the first signal, the open list through the
    // second, and finished readings through the third. Without the last, "Working…" would stay
    // until the next edit or choice.
    connect(&m_utility, &QelModel::changed, this, &QelEnvironmentView::refresh);
    connect(m_utility.textConvert(), &QelModel::changed, this, &QelEnvironmentView::refresh);
    connect(m_utility.textConvert()->work(), &QelTxWork::completedChanged, this, &QelEnvironmentView::refresh);
    refresh();
}

QelEnvironmentView::~QelEnvironmentView() = default;

// Touches no widget: refresh() redraws the button and asks for a reading with the new mask.
void QelEnvironmentView::toggleMask()
{
    HostPlatform::assertMainThread();
    m_utility.setEnvMask(!m_utility.envMask());
}

// The open list has to be cleared as well, because folderView() takes precedence over the format
// and would keep the folders up.
void QelEnvironmentView::selectTable()
{
    HostPlatform::assertMainThread();
    m_utility.textConvert()->setEnvList(std::nullopt);
    m_utility.setEnvFormat(0);
}

// Clears the open list for the same reason as selectTable(), which does this with format 0.
void QelEnvironmentView::selectFormat(int format)
{
    HostPlatform::assertMainThread();
    m_utility.textConvert()->setEnvList(std::nullopt);
    m_utility.setEnvFormat(format);
}

// Stores only the name. The folders appear once a reading made with it comes back with a listLine.
void QelEnvironmentView::openList(const QString &name)
{
    HostPlatform::assertMainThread();
    m_utility.textConvert()->setEnvList(name);
}

// Needs both a chosen list and a reading that found it. If the name no longer occurs after an
// edit, and the reading so has no listLine, the page falls back to the table or export while the
// name stays stored.
bool QelEnvironmentView::folderView() const
{
    return m_utility.textConvert()->envList() && m_result && m_result->listLine;
}

void QelEnvironmentView::refresh()
{
    const QString text = m_utility.input(tool);
    showInput(text);
    m_blank = HostPlatform::Text::trimmedWhitespaceAndNewlines(text).isEmpty();
    m_stale = false;
    if (m_blank) {
        // Cleared: the reading of the last text, and any reading still running, go with it.
        m_result.reset();
        m_table = {};
        m_utility.textConvert()->work()->forget(QStringLiteral("environment"));
    } else if (auto answer = m_utility.textConvert()->work()->environmentResult(
                   text, m_utility.envFormat(), m_utility.envMask(), m_utility.textConvert()->envList())) {
        // Taken even when stale, so the old output stays up while the new reading runs; m_stale
        // only turns the status to "Working…".
        m_result = std::move(answer->value.result);
        m_table = std::move(answer->value.table);
        m_stale = answer->stale;
    } else {
        // The table is left as it was, since showBody() reads it only when there is a result.
        m_result.reset();
    }

    // Asked only now, because the answer depends on the m_result settled above.
    const bool folders = folderView();
    // Past the expansion limit there is nothing to repair: the text is as meant, only too much.
    status()->setCanFixInput(!(m_result && m_result->expansionStopped));
    // The order sets what wins: a blank input says nothing, a running reading hides the old facts,
    // and errors come before warnings.
    if (m_blank)
        status()->setStatus(QString(), CraftelColor::secondaryText);
    else if (!m_result || m_stale)
        status()->setStatus(QStringLiteral("Working\u2026"), CraftelColor::secondaryText);
    else if (m_result->jsonError || m_result->expansionStopped)
        status()->setStatus(m_result->status, CraftelColor::danger, m_result->facts);
    else
        status()->setStatus(m_result->status, m_result->warning ? CraftelColor::warning : CraftelColor::success,
                            m_result->facts);

    QelLineTints tints;
    std::optional<QString> error;
    if (m_result && !m_blank) {
        for (const QelEnvCompute::InvalidLine &invalid : std::as_const(m_result->invalid))
            tints.insert(invalid.line - 1, QelLineTint::error);
        if (folders)
            tints.insert(*m_result->listLine - 1, QelLineTint::hit);
        // Only the first invalid line is put into words; the others show by their tint. A JSON
        // error is used when there is no invalid line.
        if (!m_result->invalid.isEmpty())
            error = QStringLiteral("Line %1 isn\u2019t NAME=value.").arg(m_result->invalid.first().line);
        else
            error = m_result->jsonError;
    }
    tintInput(tints);
    showInlineError(error);

    const int format = m_utility.envFormat();
    // An open list puts its own name on the chip. The chip is lit only for an export, so neither
    // the table nor the folders light it.
    if (folders) {
        m_chip->setTitle(*m_utility.textConvert()->envList());
        m_chip->setIcon(QStringLiteral("table_view"));
        m_chip->setOn(false);
    } else {
        m_chip->setTitle(QelEnvCompute::formatName(format));
        m_chip->setIcon(format == 0 ? QStringLiteral("table_view") : QStringLiteral("ios_share"));
        m_chip->setOn(format != 0);
    }
    const bool mask = m_utility.envMask();
    // The icon shows the present state and the title what a click will do: while secrets are
    // masked, the crossed-out eye goes with "Show secrets".
    m_mask->setIconName(mask ? QStringLiteral("visibility_off") : QStringLiteral("visibility"));
    m_mask->setTitle(mask ? QStringLiteral("Show secrets") : QStringLiteral("Hide secrets"));
    m_mask->setOn(!mask);
    m_mask->setVisible(!folders);
    showBody();
}

// With folders open, neither the table nor an export is ticked, although the format is still
// stored. The lists need a reading, so without one the menu ends after the exports.
void QelEnvironmentView::fillMenu()
{
    QMenu *menu = m_chip->menu();
    menu->clear();
    const bool folders = folderView();
    const int format = m_utility.envFormat();
    addTxMenuChoice(menu, QStringLiteral("Table"), !folders && format == 0, [this] { selectTable(); });
    menu->addSection(QStringLiteral("Export as"));
    for (const auto &[code, name] : QelEnvCompute::exportFormats()) {
        // A plain copy for the lambda, since C++17 does not let a structured binding be captured.
        const int picked = code;
        addTxMenuChoice(menu, name, !folders && format == code, [this, picked] { selectFormat(picked); });
    }
    if (!m_result)
        return;
    // A set, because a name assigned twice in the text would otherwise be offered twice.
    QSet<QString> lists;
    for (const QelEnvCompute::Variable &variable : std::as_const(m_result->variables)) {
        if (variable.kind == Kind::list)
            lists.insert(variable.key);
    }
    if (lists.isEmpty())
        return;
    // A QSet has no dependable order; sorting keeps the entries in the same places from one
    // opening to the next.
    QStringList names = lists.values();
    std::sort(names.begin(), names.end());
    menu->addSection(QStringLiteral("Lists"));
    for (const QString &name : std::as_const(names)) {
        addTxMenuChoice(menu, name + QStringLiteral(" folders"),
                        folders && m_utility.textConvert()->envList() == name, [this, name] { openList(name); });
    }
}

// Compares everything the body depends on with what was last built, so a refresh that only alters
// the status keeps the present widgets. The table is not part of the comparison because it is made
// from the result and the mask, which are.
void QelEnvironmentView::showBody()
{
    const Shown shown{m_blank, m_result, m_utility.envFormat(), m_utility.envMask(), folderView()};
    if (m_shown == shown)
        return;
    m_shown = shown;
    QWidget *next = nullptr;
    if (m_blank) {
        next = new QelEmptyState(QStringLiteral("env"), QStringLiteral("Paste environment variables"),
                                 QStringLiteral("Shell exports, .env lines or a JSON object. Secrets stay masked."));
    } else if (!m_result) {
        // The first reading is still running: an empty widget fills the card while the status says
        // "Working…".
        next = new QWidget;
    } else if (m_result->jsonError) {
        next = QelEmptyState::failure(QStringLiteral("Not a JSON object"), *m_result->jsonError, QStringLiteral("error"));
    } else if (m_result->expansionStopped) {
        next = QelEmptyState::failure(QStringLiteral("Too much to expand"),
                                      QStringLiteral("At line %1 the references expand past %2. The input stays as it is.")
                                          .arg(*m_result->expansionStopped)
                                          .arg(CoreTypes::ExpansionLimits::characters(ShellValue::Scope::limit)),
                                      QStringLiteral("error"));
    } else if (shown.folders) {
        auto *table = new QelDataTable(QelTableColumn::columns(QStringLiteral("40px 1fr 96px"),
                                                               {QStringLiteral("#"), QStringLiteral("Folder"), QString()}),
                                       30, true);
        QList<QelTableRow> rows;
        // Ids count from 0 and the column from 1. QLocale also groups digits, so id 1233 reads
        // "1,234" in an English locale.
        for (const QelEnvCompute::Folder &folder : std::as_const(m_result->folders))
            rows.append(QelTableRow{folder.id, {QLocale().toString(folder.id + 1), folder.path, folder.status}});
        table->setRows(rows);
        table->setCellBuilder([](const QelTableRow &row, int column, bool) {
            if (column == 0)
                return QelTableText{row.cells[0], true, CraftelColor::faintText};
            if (column == 1)
                return QelTableText{row.cells[1].isEmpty() ? QStringLiteral("(empty)") : row.cells[1], true};
            // The status is matched as exact text: "OK" gets the ok badge and anything else the
            // warning one.
            return QelTableText{row.cells[2], false, std::nullopt,
                                row.cells[2] == u"OK" ? QelBadge::Kind::ok : QelBadge::Kind::warn};
        });
        table->setObjectName(QStringLiteral("environment.folders"));
        next = table;
    } else if (shown.format != 0) {
        auto *code = new QelCodeView(tokenizeOutputLines(m_result->output, exportSyntax(shown.format), 4000));
        code->setObjectName(QStringLiteral("environment.export"));
        next = code;
    } else {
        auto *table = new QelDataTable(QelTableColumn::columns(QStringLiteral("150px 1fr 96px"),
                                                               {QStringLiteral("Name"), QStringLiteral("Value"),
                                                                QStringLiteral("Type")}),
                                       30, true);
        // Copies for the lambdas below, since refresh() may replace m_table while this widget is
        // still drawing or handling a click.
        const QList<QelTableRow> rows = m_table.rows;
        const QSet<int> lists = m_table.lists;
        const QSet<int> unset = m_table.unset;
        const QHash<int, QelBadge::Kind> kinds = m_table.kinds;
        table->setRows(rows);
        // An id from invalidFrom up is an invalid line, whose first cell holds "Line n" in place
        // of a name.
        table->setCellBuilder([lists, kinds, unset, invalidFrom = m_table.invalidFrom](const QelTableRow &row, int column, bool) {
            const bool invalid = row.id >= invalidFrom;
            if (column == 0)
                return QelTableText{row.cells[0], true,
                                    invalid ? std::optional(DesignSystem::CraftelDynamicColor(CraftelColor::redInk))
                                            : std::nullopt};
            if (column == 1) {
                // Only a list's value is drawn as a link, matching the rows that react to a click.
                if (lists.contains(row.id)) {
                    QFont font = DesignSystem::CraftelFont::system(12.5);
                    font.setUnderline(true);
                    return QelTableText{row.cells[1], false, CraftelColor::accentInk, std::nullopt, {}, font};
                }
                // A name used before it is set is empty where the environment sets none: the
                // value is in the status line's warning colour.
                const bool empty = row.cells[1] == u"(empty)";
                // The faint colour is tested first, so it wins over the warning for a value that
                // is both empty and unset.
                return QelTableText{row.cells[1], true,
                                    empty ? std::optional(DesignSystem::CraftelDynamicColor(CraftelColor::faintText))
                                    : unset.contains(row.id)
                                        ? std::optional(DesignSystem::CraftelDynamicColor(CraftelColor::warningText))
                                        : std::nullopt};
            }
            // Invalid lines have no entry in kinds, so their badge kind is set here.
            return QelTableText{row.cells[2], false, std::nullopt,
                                invalid ? QelBadge::Kind::err : kinds.value(row.id, QelBadge::Kind::gray)};
        });
        // A list's value opens its folders; other rows are not selectable.
        table->setSelectable(true);
        table->setSelectionTint(DesignSystem::CraftelDynamicColor(CraftelColor::hoverFill));
        // Queued: opening the list replaces this table, which is still inside its click.
        connect(
            table, &QelDataTable::rowSelected, this,
            [this, table, rows, lists](int id) {
                // Cleared before anything else, so no row stays marked, whether or not it opens a
                // list.
                table->setSelectedId(std::nullopt);
                if (!lists.contains(id))
                    return;
                // The click brings only an id, while openList() wants the name, which is the row's
                // first cell.
                for (const QelTableRow &row : rows) {
                    if (row.id == id)
                        openList(row.cells[0]);
                }
            },
            Qt::QueuedConnection);
        table->setToolTip(lists.isEmpty() ? QString() : QStringLiteral("Show the folders"));
        table->setObjectName(QStringLiteral("environment.table"));
        next = table;
    }
    // The copy text goes along only with a reading of a non-blank input; otherwise there is
    // nothing to copy.
    showContent(next, m_result && !m_blank ? std::optional(m_result->copyText) : std::nullopt);
}

} // namespace DesktopWorkspace
