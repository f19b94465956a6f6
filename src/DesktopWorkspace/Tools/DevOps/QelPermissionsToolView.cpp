/*
 * Builds the permissions page and keeps two text fields, a grid of nine cells, a summary, a
 * verdict and the status line in step with one draft text held by the model. An edit or a cell
 * click turns into new draft text and goes through store(); refresh() then reads the draft back
 * and redraws from it, on the model's changed signal or called directly when the draft stayed the
 * same. The field texts live beside the draft, so a spelling the user chose can stay while it
 * still means the same mode. The edit handlers must therefore set those texts before they call
 * store().
 */
#include "DesktopWorkspace/Tools/DevOps/QelPermissionsToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextColor.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/DevOps/QelPermissionsEngine.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::permissions;
namespace Engine = QelPermissionsEngine;
using DesignSystem::CraftelColor;

// The trimming yields a view into the argument; the copy lets the result outlive it.
QString trimmed(const QString &text)
{
    return HostPlatform::Text::trimmedWhitespaceAndNewlines(text).toString();
}

// The label has no parent yet; the layout it is added to gives it one and with it an owner.
QLabel *label(const QString &text, qreal size, QFont::Weight weight, const DesignSystem::CraftelDynamicColor &color,
              Qt::Alignment alignment)
{
    auto *label = new QLabel(text);
    label->setFont(DesignSystem::CraftelFont::system(size, weight));
    label->setStyleSheet(qelColourStyle(color));
    label->setAlignment(alignment);
    return label;
}

// The order matters between the last two forms, because a listing can also pass as clauses.
// "-rwxr-xr-x" read as clauses only removes bits from 000 and gives 000; read first as a listing
// it gives 0755.
std::optional<int> readMode(const QString &text)
{
    if (const auto mode = Engine::parseOctal(text))
        return *mode;
    if (const auto mode = Engine::parseSymbolic(text))
        return *mode;
    if (const auto mode = Engine::parseClauses(text))
        return *mode;
    return std::nullopt;
}

// Whether a symbolic field's text stands for the mode: a listing's form or chmod's clauses.
bool symbolicDenotes(const QString &text, int mode)
{
    // A mode is never negative, so -1 for a text that fails to parse can't equal the mode the
    // caller read from the draft.
    return Engine::parseSymbolic(text).value_or(-1) == mode || Engine::parseClauses(text).value_or(-1) == mode;
}

// Bare digits don't read here: "755" has neither nine letters nor an operator to start a clause.
bool symbolicReads(const QString &text)
{
    return Engine::parseSymbolic(text) || Engine::parseClauses(text);
}

// chmod's clauses rather than digits or a listing's letters: who letters and an operator, an
// operator other than the "-" a listing starts with, a comma, or a short text after a "-".
bool looksLikeClauses(const QString &text)
{
    // The limit of seven characters after "-" keeps listings out: "-w" counts as clauses, while a
    // mistyped "-rwxr-xr-z" is ten characters long and doesn't match. The comma stands outside the
    // anchored group, so one anywhere in the text is enough.
    static const HostPlatform::Regex clauses(u"^(chmod\\s+)?([ugoa]+[-+=]|[+=]|-.{0,7}$)|,");
    return clauses.firstMatch(HostPlatform::Text::trimmedWhitespaceAndNewlines(text)).has_value();
}

} // namespace

QelPermissionCell::QelPermissionCell(const QString &label, QWidget *parent)
    : QAbstractButton(parent)
{
    setAccessibleName(label);
    setAccessibleDescription(QStringLiteral("off"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(40);
    // setOn() adds its glyph to this layout, so the layout has to exist before the call below.
    auto *glyphs = new QVBoxLayout(this);
    glyphs->setContentsMargins(0, 0, 0, 0);
    // The state is already off, but no glyph exists yet, so this call gets past the early return
    // and makes the first dash.
    setOn(false);
}

// A change of state replaces the glyph child with a new one. An unchanged state returns early, so
// a refresh that sets all nine cells rebuilds only those that differ.
void QelPermissionCell::setOn(bool on)
{
    if (on == m_on && findChild<QelDevOpsGlyph *>())
        return;
    m_on = on;
    setAccessibleDescription(on ? QStringLiteral("on") : QStringLiteral("off"));
    // The old glyph goes before the new one is made, so findChild() has just one to find and the
    // layout never holds two. Deleting null on the first call does nothing.
    delete findChild<QelDevOpsGlyph *>();
    auto *glyph = new QelDevOpsGlyph(on ? QelDevOpsGlyph::Kind::check : QelDevOpsGlyph::Kind::dash, 18, this);
    // Without this the glyph would take the clicks that land on it, and the button beneath would
    // miss them.
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = glyph->palette();
    palette.setColor(QPalette::WindowText, on ? QColor(Qt::white) : QColor(CraftelColor::faintText));
    glyph->setPalette(palette);
    static_cast<QVBoxLayout *>(layout())->addWidget(glyph, 0, Qt::AlignCenter);
    update();
}

// Paints only the rounded background; the glyph is a child widget and draws itself on top.
void QelPermissionCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_on ? QColor(CraftelColor::accent) : QColor(CraftelColor::subtleFill));
    painter.drawRoundedRect(QRectF(rect()), 9, 9);
}

QelPermissionsToolView::QelPermissionsToolView(QelWorkbenchModel &model, QWidget *parent)
    : QelDevOpsScreen(tool, model, {1.0}, parent)
{
    auto *barPage = new QelQueryBarPage(true);
    m_octal = new QelQueryField(QStringLiteral("755"), QStringLiteral("perm"), 28);
    m_octal->setObjectName(QStringLiteral("permissions.octal"));
    m_octal->setMono(true);
    m_octal->setFixedFieldWidth(110);
    connect(m_octal, &QelQueryField::textEdited, this, &QelPermissionsToolView::editOctal);
    m_symbolic = new QelQueryField(QStringLiteral("-rwxr-xr-x"), QString(), 28);
    m_symbolic->setObjectName(QStringLiteral("permissions.symbolic"));
    m_symbolic->setMono(true);
    m_symbolic->setFixedFieldWidth(140);
    connect(m_symbolic, &QelQueryField::textEdited, this, &QelPermissionsToolView::editSymbolic);
    barPage->bar()->addControl(m_octal);
    barPage->bar()->addControl(m_symbolic);
    barPage->bar()->controls()->addStretch(1);
    barPage->bar()->addControl(new QelDevOpsBarIcons(false));

    m_content = new QStackedWidget;
    // makeResults() also fills in the cells, the summary and the verdict host, which refresh()
    // uses.
    m_content->addWidget(m_results = makeResults());
    m_empty = new QelEmptyState(QStringLiteral("perm"), QStringLiteral("Type a mode"),
                                QStringLiteral("Octal like 755, symbolic like rwxr-xr-x, or chmod\u2019s u+x,g-w."));
    // A mode is typed or pasted; no file holds one, so the empty page offers no Open File….
    QelEnvironment::set<QelOpenFileIntoToolKey>(m_empty, {});
    m_content->addWidget(m_empty);
    m_failure = QelEmptyState::failure(QStringLiteral("Not a permission mode"),
                                       QStringLiteral("Use octal 644, 755 or 4755, symbolic rw-r--r--, or chmod\u2019s u+x,g-w."));
    m_content->addWidget(m_failure);
    barPage->setContent(m_content);
    // One card of its own: the two fields' bar over the result, no input card.
    setPageContent(barPage);
    reportIn(m_content);

    connect(&m_model, &QelModel::changed, this, &QelPermissionsToolView::refresh);
    // Comes last because it touches the widgets made above; it shows whatever draft the model
    // already holds.
    refresh();
}

// The verdict row isn't made here: m_verdict stays null until refresh() first has a readable mode
// and puts a row into m_verdictHost.
QWidget *QelPermissionsToolView::makeResults()
{
    auto *column = new QelDevOpsColumn(14);
    column->addWidget(makeGrid());
    auto *listHost = new QWidget;
    auto *listLayout = new QVBoxLayout(listHost);
    listLayout->setContentsMargins(0, 10, 0, 0);
    m_summary = new QelKVList({}, 128, false);
    listLayout->addWidget(m_summary);
    column->addWidget(listHost);
    m_verdictHost = new QWidget;
    auto *verdictLayout = new QVBoxLayout(m_verdictHost);
    verdictLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_verdictHost);
    return column;
}

QWidget *QelPermissionsToolView::makeGrid()
{
    auto *host = new QWidget;
    auto *outer = new QHBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *gridHost = new QWidget;
    // The label column, three cell columns of 120 and the three gaps between the four columns: 90
    // + 360 + 24 = 474.
    gridHost->setMaximumWidth(90 + 3 * 120 + 3 * 8);
    auto *grid = new QGridLayout(gridHost);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(0, 90);
    const QStringList columns{QStringLiteral("Read"), QStringLiteral("Write"), QStringLiteral("Execute")};
    const QStringList words{QStringLiteral("read"), QStringLiteral("write"), QStringLiteral("execute")};
    const QStringList classes{QStringLiteral("Owner"), QStringLiteral("Group"), QStringLiteral("Others")};
    for (int c = 0; c < 3; ++c) {
        grid->addWidget(label(columns[c], 11.5, QFont::DemiBold, CraftelColor::mutedText, Qt::AlignCenter), 0, c + 1);
        grid->setColumnStretch(c + 1, 1);
    }
    for (int r = 0; r < 3; ++r) {
        auto *name = label(classes[r], 13, QFont::Medium, CraftelColor::primaryText, Qt::AlignLeft | Qt::AlignVCenter);
        name->setFixedWidth(90);
        grid->addWidget(name, r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            auto *cell = new QelPermissionCell(classes[r] + u' ' + words[c]);
            // Row 0, column 0 is 0400, the middle cell 020 and the last one 01. The lambda copies
            // the value, so each cell toggles its own bit.
            const int bit = Engine::bit(r, c);
            connect(cell, &QAbstractButton::clicked, this, [this, bit] { toggle(bit); });
            // The same row * 3 + column index that cell() reads with.
            m_cells[r * 3 + c] = cell;
            grid->addWidget(cell, r + 1, c + 1);
        }
    }
    outer->addStretch(1);
    outer->addWidget(gridHost, 4);
    outer->addStretch(1);
    return host;
}

QString QelPermissionsToolView::input() const
{
    return draftText();
}

// Parsed from the draft on each call and never cached, so it can't lag behind the model; empty
// when the draft doesn't read.
std::optional<int> QelPermissionsToolView::mode() const
{
    return readMode(input());
}

// With the draft at "755", typing rwxr-xr-x in the symbolic field produces "755" again. The model
// has nothing new to take, so the refresh is called directly to show the changed field texts and
// their error marks.
void QelPermissionsToolView::store(const QString &text)
{
    if (text != input())
        m_model.setText(text, tool);
    else
        refresh(); // the fields changed though the input did not
}

void QelPermissionsToolView::editOctal(const QString &text)
{
    m_octalText = text;
    // A mode that does not read leaves nothing to show in the other field; the last good
    // one kept there would read as this mode's. Digits change the permissions of the same
    // file: a directory stays one.
    const auto mode = Engine::parseOctal(text);
    // With the draft at drwxr-xr-x, the text 700 gives type 0040000, the symbolic text drwx------
    // and the same text as the new draft.
    const int type = mode ? this->mode().value_or(0) & Engine::fileTypeMask : 0;
    m_symbolicText = mode ? Engine::symbolic(*mode | type) : QString();
    // A nonzero type implies that the mode parsed, so the dereference holds. Without a type the
    // draft keeps the typed spelling, such as 0o755.
    store(type ? Engine::inputText(*mode | type) : trimmed(text));
}

// A listing is stored in its normal form: rwxr-xr-x becomes the draft "755", while drwxr-xr-x
// stays text, since digits would lose the directory.
void QelPermissionsToolView::editSymbolic(const QString &text)
{
    m_symbolicText = text;
    if (const auto mode = Engine::parseSymbolic(text)) {
        m_octalText = Engine::octal(*mode);
        store(Engine::inputText(*mode));
    } else {
        // chmod's clauses stay the input as typed, so the status can say what they applied to.
        store(trimmed(text));
    }
}

// Flips one bit and leaves the special bits and the file type alone: 4755 with 01 becomes 4754.
// Clauses in the draft are replaced by their result, so u+rwx with 040 becomes 740. A draft that
// doesn't read counts as 000.
void QelPermissionsToolView::toggle(int bit)
{
    store(Engine::inputText(mode().value_or(0) ^ bit));
}

// Rewrites a field only when its text no longer stands for the draft's mode, so 0o755 isn't turned
// into 755 while the user types.
void QelPermissionsToolView::syncFields()
{
    const QString text = input();
    if (const auto current = readMode(text)) {
        // Only the low 12 bits are compared, as digits carry no file type. The symbolic check
        // below compares the whole mode, so rwxr-xr-x is rewritten when the draft is a directory.
        if ((Engine::parseOctal(m_octalText).value_or(-1) & 07777) != (*current & 07777))
            m_octalText = Engine::octal(*current);
        if (!symbolicDenotes(m_symbolicText, *current))
            m_symbolicText = Engine::symbolic(*current);
    } else if (text.isEmpty()) {
        m_octalText.clear();
        m_symbolicText.clear();
    } else if (!Engine::parseOctal(m_octalText) && !symbolicReads(m_symbolicText)) {
        m_octalText = trimmed(text);
    }
}

void QelPermissionsToolView::refresh()
{
    // The sync runs on the first showing and on every change of the input, whoever made it.
    const QString text = input();
    // m_syncedInput starts unset, which differs even from an empty draft, so the first call syncs.
    // When store() refreshes over an unchanged draft, the sync is skipped and the edited texts
    // stand.
    if (!m_syncedInput || *m_syncedInput != text) {
        syncFields();
        m_syncedInput = text;
    }
    if (m_octal->text() != m_octalText)
        m_octal->setText(m_octalText);
    if (m_symbolic->text() != m_symbolicText)
        m_symbolic->setText(m_symbolicText);

    // An empty field is not an error.
    const bool octalInvalid = !m_octalText.isEmpty() && !Engine::parseOctal(m_octalText);
    const bool symbolicInvalid = !m_symbolicText.isEmpty() && !symbolicReads(m_symbolicText);
    m_octal->setError(octalInvalid);
    m_symbolic->setError(symbolicInvalid);

    const auto current = mode();
    const bool blank = trimmed(text).isEmpty();
    if (current) {
        const Engine::Verdict verdict = Engine::verdicts(*current);
        // Clauses change a mode; with none given, they apply to a file that has no bits set.
        QStringList facts;
        if (!Engine::parseOctal(text) && !Engine::parseSymbolic(text))
            facts << trimmed(text) + QStringLiteral(" from 000");
        status()->setStatus(Engine::octal(*current) + QStringLiteral(" \u00b7 ") + Engine::symbolic(*current),
                            CraftelColor::tertiaryText, facts, verdict.warns ? QelStatusTone::warning : QelStatusTone::ok);
    } else if (octalInvalid || symbolicInvalid || !blank) {
        // A flagged symbolic field is judged by its own text, otherwise the draft is: u+q gets the
        // clauses hint, rwxr-xr-z beside a readable octal field the symbolic one, and 798 the
        // octal one.
        if (looksLikeClauses(symbolicInvalid ? m_symbolicText : text))
            status()->setStatus(QStringLiteral("Invalid chmod mode"), CraftelColor::danger,
                                {QStringLiteral("Use clauses like u+rwx,g-w,o=")});
        else if (symbolicInvalid && !octalInvalid)
            status()->setStatus(QStringLiteral("Invalid symbolic mode"), CraftelColor::danger,
                                {QStringLiteral("Use 9 characters like rwxr-xr-x")});
        else
            status()->setStatus(QStringLiteral("Invalid octal mode"), CraftelColor::danger,
                                {QStringLiteral("Use 3 or 4 digits, 0\u20137")});
    } else {
        status()->setStatus(QString(), CraftelColor::tertiaryText);
    }

    if (!current) {
        m_content->setCurrentWidget(blank && !octalInvalid && !symbolicInvalid ? static_cast<QWidget *>(m_empty)
                                                                                 : m_failure);
        reportShown(QString());
        return;
    }
    // The cells are left alone while no mode reads, since another page covers them; they are
    // brought up to date before the results page is shown again.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            cell(r, c)->setOn(*current & Engine::bit(r, c));
    }
    // The digits leave out the file type, so drwxr-xr-x gives the command chmod 755.
    const QString digits = Engine::octal(*current);
    QList<QelKV> rows{QelKV::row(QStringLiteral("Octal"), digits, true),
                      QelKV::row(QStringLiteral("Symbolic"), Engine::symbolic(*current), true),
                      QelKV::row(QStringLiteral("Command"), QStringLiteral("chmod %1 <file>").arg(digits), true)};
    if (const auto special = Engine::specialNames(*current))
        rows << QelKV::row(QStringLiteral("Special bits"), *special);
    m_summary->setItems(rows);
    const Engine::Verdict verdict = Engine::verdicts(*current);
    // The row is rebuilt whenever a mode is shown, so a pointer taken from verdict() must not be
    // kept across a refresh. Adding the new row to the layout makes m_verdictHost its owner.
    delete m_verdict;
    m_verdict = new QelDevOpsCheckRow(verdict.warns ? DesignSystem::CraftelStatusGlyph::Kind::warning
                                                    : DesignSystem::CraftelStatusGlyph::Kind::ok,
                                      verdict.text);
    m_verdict->setObjectName(QStringLiteral("permissions.verdict"));
    m_verdictHost->layout()->addWidget(m_verdict);
    m_content->setCurrentWidget(m_results);
    reportShown(Engine::rows(*current));
}

} // namespace DesktopWorkspace
