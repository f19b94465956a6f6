/*
 * Shows one text three ways: parsed as a URL, percent-encoded or percent-decoded. The controls
 * write only to the utility model; its change signal leads to `modelChanged()`, which has
 * `compute()` turn text, mode and scope into a `Computed` and passes that to `present()`. Large
 * texts are computed in the background and small ones within the call, but both end in
 * `present()`. The computing functions touch no widgets, which is what lets them run off the main
 * thread. Modes are 0 for parse and 2 for decode, with other values encoding.
 */
#include "DesktopWorkspace/Tools/Network/QelURLToolView.h"

#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelCopyFlash.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

namespace URL = QelURLInspector;
namespace Text = HostPlatform::Text;

// Shared by the status line and the failed blocks, so both word a decoding failure alike.
const QString failureText = u"Malformed percent-encoding"_s;
// The position in this list is the scope number the model stores: 0, 1 or 2. The encoding titles
// in `blocks()` follow the same order and have to be changed together with it.
const QStringList scopeLabels = {u"Component"_s, u"Full URL"_s, u"Form"_s};

// Adds a plain "s" unless the count is exactly 1: "0 parameters", "1 parameter", "2 parameters".
// The noun must therefore form its plural that way.
QString counted(qsizetype count, const QString &noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : u"s"_s);
}

// Maps a scope number outside 0 to 2 to 0 (component), so the result can index `scopeLabels`
// directly.
int clampedScope(int scope)
{
    return scope == 1 || scope == 2 ? scope : 0;
}

// How many characters of the text the scope's encoding changes.
qsizetype escapedCharacters(const QString &text, URL::Scope scope)
{
    qsizetype count = 0;
    // Boundaries come in pairs around each character, so n + 1 of them delimit n characters and
    // fewer than two leave the count at 0. Going by grapheme counts an emoji made of several code
    // units once, and never encodes half of a surrogate pair.
    const QList<qsizetype> bounds = Text::graphemeBoundaries(text);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character = QStringView(text).sliced(bounds[i], bounds[i + 1] - bounds[i]);
        // A character counts once however many escapes it turns into: "a b" gives 1, since only
        // the space changes.
        if (URL::encode(character, scope) != character)
            ++count;
    }
    return count;
}

} // namespace

// Works out the status line without the page: headline, colour, whether the input can be fixed,
// and the facts beside it. Empty input gives an empty headline in the muted colour instead of an
// error.
QelURLToolView::Status QelURLToolView::status(const QString &text, int mode, int scope)
{
    if (mode == 0) {
        const URL::Result result = URL::parse(text);
        if (const auto *parts = std::get_if<URL::Parts>(&result)) {
            QStringList facts{counted(parts->query.size(), u"parameter"_s), parts->scheme.toUpper()};
            if (parts->assumedScheme)
                facts.append(u"Assumed https://"_s);
            return {u"Valid URL"_s, QelNetColors::statusGreen, true, facts};
        }
        if (const auto *invalid = std::get_if<URL::Invalid>(&result))
            return {u"Invalid URL"_s, QelNetColors::statusRed, false, {u"Column "_s + QString::number(invalid->column)}};
        return {QString(), QelNetColors::secondaryText, true, {}};
    }
    if (text.isEmpty())
        return {QString(), QelNetColors::secondaryText, true, {}};
    if (mode != 2) {
        // The count uses the chosen scope alone, though the page shows the encodings of all three.
        const qsizetype escaped = escapedCharacters(text, URL::scopeFromIndex(clampedScope(scope)));
        return {u"Encoded"_s, QelNetColors::statusGreen, true, {counted(escaped, u"character"_s) + u" escaped"_s}};
    }
    // Decoding knows two variants only, so scope 1 (full URL) decodes as component. The status
    // speaks for the chosen variant; the other block on the page may fare differently.
    const std::optional<QString> decoded = URL::decode(text, scope == 2 ? URL::Scope::form : URL::Scope::component);
    if (!decoded)
        return {failureText, QelNetColors::statusRed, false, {}};
    // Compares lengths in graphemes before and after: "a%20b" reads "5 → 3 characters".
    return {u"Decoded"_s, QelNetColors::statusGreen, true,
            {QString::number(Text::graphemeCount(text)) + u" \u2192 "_s + QString::number(Text::graphemeCount(*decoded))
             + u" characters"_s}};
}

// Builds the result blocks of the coding modes: two when decoding, three when encoding, with
// exactly one marked as selected. Mode 0 has no blocks and must not be passed here.
QList<QelURLToolView::Block> QelURLToolView::blocks(const QString &text, int mode, int scope)
{
    QList<Block> shown;
    // An empty result becomes a single space, so its card still has a line to show. `showCoding()`
    // compares with that same space to leave out the copy button, so the two must stay in step.
    auto finish = [](Block block) {
        if (block.text.isEmpty())
            block.text = u" "_s;
        return block;
    };
    if (mode == 2) {
        for (const auto &[title, codingScope] : {std::pair(u"Decoded \u00b7 component"_s, URL::Scope::component),
                                                 std::pair(u"Decoded \u00b7 form (+ as space)"_s, URL::Scope::form)}) {
            const std::optional<QString> decoded = URL::decode(text, codingScope);
            // True when both sides agree on form or both on not form. With scope 1 the component
            // block compares false with false and is selected, while the form block compares false
            // with true and is not.
            const bool selected = (scope == 2) == (codingScope == URL::Scope::form);
            shown.append(finish({title, decoded.value_or(failureText), !decoded, selected}));
        }
        return shown;
    }
    const int selected = clampedScope(scope);
    const QStringList titles = {u"Encoded \u00b7 component"_s, u"Encoded \u00b7 full URL"_s, u"Encoded \u00b7 form"_s};
    for (int index = 0; index < 3; ++index)
        shown.append(finish({titles[index], URL::encode(text, URL::scopeFromIndex(index)), false, index == selected}));
    return shown;
}

// Runs on the main thread for small texts and in the background for large ones, so it must work
// from its arguments alone. Text, mode and scope travel with the result, letting `present()` draw
// it without asking the model again.
QelURLToolView::Computed QelURLToolView::compute(const QString &text, int mode, int scope)
{
    // One of the last two members keeps its initial value: `blocks` stays empty in parse mode, and
    // `result` stays `Empty` in the coding modes.
    Computed computed{text, mode, scope, status(text, mode, scope), URL::Empty{}, {}};
    if (mode == 0)
        computed.result = URL::parse(text);
    else
        computed.blocks = blocks(text, mode, scope);
    return computed;
}

// The rows shared by the page and the copied text, in display order. Scheme, host and path are
// listed even when empty; the others only when they hold something. The password is returned in
// clear, and `makeParse()` recognises its row by the key "Password", so renaming the key here
// alone would end the masking there.
QList<std::pair<QString, QString>> QelURLToolView::partRows(const URL::Parts &parts)
{
    QList<std::pair<QString, QString>> rows{{u"Scheme"_s, parts.scheme}, {u"Host"_s, parts.host}};
    if (!parts.hostUnicode.isEmpty())
        rows.append({u"Unicode host"_s, parts.hostUnicode});
    // The second halves are references into `parts`, so no values are copied; the array must not
    // outlive `parts`.
    const std::pair<QString, const QString &> optional[] = {
        {u"Port"_s, parts.port}, {u"User"_s, parts.user}, {u"Password"_s, parts.password}};
    for (const auto &[key, value] : optional) {
        if (!value.isEmpty())
            rows.append({key, value});
    }
    rows.append({u"Path"_s, parts.path});
    if (!parts.fragment.isEmpty())
        rows.append({u"Fragment"_s, parts.fragment});
    return rows;
}

// The tool's output as plain text. It is empty when the URL is empty or invalid, or when decoding
// fails, so an error message is never handed on as output.
QString QelURLToolView::outputText(const QString &text, int mode, int scope)
{
    // Only the chosen block is worked out: a pasted page is coded once, not in every scope.
    if (mode == 2)
        return URL::decode(text, scope == 2 ? URL::Scope::form : URL::Scope::component).value_or(QString());
    if (mode != 0)
        return URL::encode(text, URL::scopeFromIndex(clampedScope(scope)));
    // Kept in a named variable because `parts` points into it for the rest of the function.
    const URL::Result result = URL::parse(text);
    const auto *parts = std::get_if<URL::Parts>(&result);
    if (!parts)
        return {};
    QStringList lines;
    for (const auto &[key, value] : partRows(*parts))
        lines.append(key + u": "_s + value);
    // The parameters follow after a blank line as tab-separated rows under a header row, a form
    // that pastes into a spreadsheet.
    if (!parts->query.isEmpty()) {
        lines.append(QString());
        lines.append(u"Key\tValue\tDecoded"_s);
        for (const URL::Parameter &parameter : parts->query)
            lines.append(QStringList{parameter.key, parameter.value, parameter.decoded}.join(u'\t'));
    }
    return lines.join(u'\n');
}

QelURLToolView::QelURLToolView(QelUtilityModel &model, QWidget *parent)
    : QelToolScreen(u"url.page"_s, {1.0}, parent)
    , m_model(model)
{
    // Has to exist before `buildBar()`, which adds its controls to this page's bar.
    m_content = new QelQueryBarPage(true);
    buildBar();
    // One card of its own: a query bar over the result, no input card.
    setPageContent(m_content);
    connect(&m_work, &QelLatestWorkBase::valueChanged, this, [this] {
        // A small text has already been presented directly, so a background signal arriving while
        // one is on show is ignored.
        if (qelNetRunsInBackground(m_shownText))
            present(m_work.value());
    });
    connect(&m_model, &QelModel::changed, this, &QelURLToolView::modelChanged);
    // Fills the page for the first time, as the signal reports later changes only. It needs all
    // bar controls built and connected.
    modelChanged();
}

void QelURLToolView::buildBar()
{
    // One set of controls for every mode, shown or hidden by mode, so that a control is never
    // rebuilt from its own click. The mode picker comes first in every mode, so it stays under
    // the pointer as the mode changes.
    QelQueryBar *bar = m_content->bar();
    // The callback only stores the mode; the page itself changes when the model's signal comes
    // back through `modelChanged()`.
    m_modes = qelSegT({u"Parse"_s, u"Encode"_s, u"Decode"_s}, 0, [this](int index) { m_model.setUrlMode(index); },
                      {u"link"_s, u"padlock"_s, u"lock_open"_s});
    bar->addControl(m_modes);
    m_field = new QelQueryField(u"https://example.com/path?query"_s, u"link"_s, 28);
    m_field->setObjectName(u"url.input"_s);
    m_field->setMono(true);
    connect(m_field, &QelQueryField::textEdited, this, [this](const QString &text) { m_model.setInput(ToolKind::url, text); });
    bar->addControl(m_field, 1);
    // Takes up the stretch of the hidden URL field in the coding modes, which keeps the scope chip
    // and trailing controls at the far end.
    m_spacer = new QWidget;
    m_spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addControl(m_spacer, 1);
    m_scope = new QelPopupChip(scopeLabels[0], u"segment"_s, false);
    m_scope->setObjectName(u"url.scope"_s);
    // The options are filled as the menu opens, so a choice never refills the menu it came from.
    connect(m_scope->menu(), &QMenu::aboutToShow, this, [this] {
        // The signal fires at each opening, so without clearing, the options would pile up.
        m_scope->menu()->clear();
        qelFillPopupOptions(m_scope->menu(), scopeLabels, clampedScope(m_model.urlScope()),
                            [this](int index) { m_model.setUrlScope(index); });
    });
    bar->addControl(m_scope);
    bar->addControl(new QelNetBarTrailing(true));
}

void QelURLToolView::modelChanged()
{
    const QString text = m_model.input(ToolKind::url);
    const int rawMode = m_model.urlMode();
    const int mode = rawMode == 0 ? 0 : rawMode == 2 ? 2 : 1;
    const int scope = m_model.urlScope();
    // The model's signal covers more than this page's values, so unchanged ones end here before
    // any work is done. The raw mode is compared, since the raw mode is what gets stored.
    if (text == m_shownText && rawMode == m_shownMode && scope == m_shownScope)
        return;
    m_shownText = text;
    m_shownMode = rawMode;
    m_shownScope = scope;
    m_field->setVisible(mode == 0);
    m_spacer->setVisible(mode != 0);
    m_scope->setVisible(mode != 0);
    m_scope->setTitle(scopeLabels[clampedScope(scope)]);
    // Text the user has just typed comes back through the model equal to what the field holds;
    // skipping it leaves the cursor alone.
    if (m_field->text() != text)
        m_field->setText(text);
    m_modes->setSelected({std::clamp(rawMode, 0, 2)});

    if (qelNetRunsInBackground(text)) {
        // The job captures copies and not `this`, so it shares no state with the page while the
        // user goes on typing. That requires `compute()` to stay static.
        m_work.submit(true, [text, mode, scope] { return compute(text, mode, scope); });
        return;
    }
    // Clears the background work before the small text is presented, so the page follows the
    // current text.
    m_work.clear();
    present(compute(text, mode, scope));
}

// The single place where a result reaches the widgets, so it belongs on the main thread.
void QelURLToolView::present(const Computed &computed)
{
    // The qualification is needed: this class has a static `status()` of its own, which hides the
    // inherited one.
    QelToolScreen::status()->setCanFixInput(computed.status.canFixInput);
    QelToolScreen::status()->setStatus(computed.status.text, computed.status.color, computed.status.facts);
    if (computed.mode == 0) {
        m_field->setError(std::holds_alternative<URL::Invalid>(computed.result));
        // Forgetting the coding page and its text area makes `showCoding()` build new ones on
        // return, instead of reusing pointers to a page that has been replaced.
        m_codingPage = nullptr;
        m_area = nullptr;
        QWidget *next = makeParse(computed.result, computed.text);
        m_content->setContent(next);
        m_results = next;
        return;
    }
    showCoding(computed);
}

// Returns one of three widgets: an empty state, a failure with its hint, or the scrolled parts.
// `text` is the input as typed and is used for the copy button only.
QWidget *QelURLToolView::makeParse(const URL::Result &result, const QString &text)
{
    if (std::holds_alternative<URL::Empty>(result))
        return new QelEmptyState(u"url"_s, u"Paste a URL"_s, u"See its scheme, host, path, fragment and every query parameter."_s);
    if (const auto *invalid = std::get_if<URL::Invalid>(&result))
        return QelEmptyState::failure(invalid->message, invalid->hint, u"link"_s);
    const URL::Parts &parts = std::get<URL::Parts>(result);
    auto *column = new QWidget;
    column->setObjectName(u"url.parts"_s);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);
    QList<QelKV> rows;
    for (const auto &[key, value] : partRows(parts)) {
        // the password is part of the address, so it is listed, but masked: a click copies it
        if (key == u"Password")
            rows.append(QelKV::row(key, u"\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"_s, true, std::nullopt, true, value));
        else
            rows.append(QelKV::row(key, value, true));
    }
    layout->addWidget(new QelKVList(rows, 140, false));
    if (!parts.query.isEmpty()) {
        layout->addWidget(new QelNetSection(u"Query \u00b7 "_s + counted(parts.query.size(), u"parameter"_s)));
        auto *table = new QelDataTable(QelTableColumn::columns(u"110px 1fr 1fr"_s, {u"Key"_s, u"Value"_s, u"Decoded"_s}, {0, 1}),
                                       30, false);
        table->setObjectName(u"url.query"_s);
        QList<QelTableRow> rows;
        // Rows go by the parameter's id and not its key, because a query may repeat a key, as in
        // a=1&a=2.
        for (const URL::Parameter &parameter : parts.query)
            rows.append({parameter.id, {parameter.key, parameter.value, parameter.decoded}});
        table->setRows(rows);
        layout->addWidget(table);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Copies the typed address without its outer whitespace, not one rebuilt from the parts, so an
    // assumed scheme is not added.
    auto *copy = new QelPushButton(u"Copy URL"_s, false, false, [this, text] {
        qelClipboard(this).writeString(Text::trimmedWhitespaceAndNewlines(text).toString());
    });
    copy->setObjectName(u"url.copyURL"_s);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return qelVerticalScroll(column);
}

void QelURLToolView::showCoding(const Computed &computed)
{
    const QString &text = computed.text;
    const int mode = computed.mode;
    // The page is kept while the mode stays the same, because rebuilding it on each keystroke
    // would replace the text area being typed in. Going between encode and decode does rebuild it,
    // as heading and placeholder differ.
    if (!m_codingPage || m_codingPage->property("mode").toInt() != mode) {
        m_codingPage = new QWidget;
        m_codingPage->setProperty("mode", mode);
        auto *layout = new QVBoxLayout(m_codingPage);
        layout->setContentsMargins(18, 16, 18, 16);
        layout->setSpacing(10);
        layout->addWidget(new QelNetSection(mode == 2 ? u"Encoded text"_s : u"Text"_s));
        QelTextArea::Options options;
        options.placeholder = mode == 2 ? u"Acme%20Tools%20%26%20Co"_s : u"Text to encode\u2026"_s;
        options.fontSize = 13;
        options.lineHeight = 19;
        options.horizontalInset = 0;
        options.verticalInset = 0;
        options.showsLineNumbers = false;
        options.accessibilityIdentifier = u"url.input"_s;
        m_area = new QelTextArea(options);
        m_area->setWraps(true);
        m_area->setObjectName(u"url.input"_s);
        m_area->setMinimumHeight(40);
        m_area->setMaximumHeight(120);
        // Set before the connection below, so filling the new area does not report back to the
        // model.
        m_area->setText(text);
        connect(m_area, &QelTextArea::textChanged, this, [this](const QString &value) {
            // Setting the area's text from the model also emits this signal; the comparison stops
            // the value from being sent round again.
            if (value != m_model.input(ToolKind::url))
                m_model.setInput(ToolKind::url, value);
        });
        layout->addWidget(new QelNetCard(QelNetColors::cardFill, m_area));
        m_blocksHost = new QWidget;
        auto *blocksLayout = new QVBoxLayout(m_blocksHost);
        blocksLayout->setContentsMargins(0, 0, 0, 0);
        blocksLayout->setSpacing(10);
        layout->addWidget(m_blocksHost);
        layout->addStretch(1);
        auto *scroll = qelVerticalScroll(m_codingPage);
        m_results = m_blocksHost;
        m_content->setContent(scroll);
    } else if (m_area->text() != text) {
        m_area->setText(text);
    }
    auto *blocksLayout = static_cast<QVBoxLayout *>(m_blocksHost->layout());
    // `takeAt()` hands over the layout item but does not delete its widget, so both are deleted
    // here. The loop ends when the layout is empty and returns null.
    while (QLayoutItem *item = blocksLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Block &block : computed.blocks) {
        auto *section = new QelNetSection(block.title);
        blocksLayout->addWidget(section);
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(6);
        // Only the displayed text is shortened, to keep the layout of a long result affordable;
        // the copy button below receives the whole block.
        auto *output = new QelNetWrappedText(truncatedForDisplay(block.text, shownCharacters), DesignSystem::CraftelFont::monospaced(12.5),
                                             block.failed ? DesignSystem::CraftelColor::dangerText : Qel::primaryText);
        output->setObjectName(u"url.output"_s);
        rowLayout->addWidget(output, 1, Qt::AlignTop);
        // A failed block holds the error message and a blank one only its filler space, so neither
        // offers a copy.
        if (!block.failed && block.text != u" ")
            rowLayout->addWidget(new QelNetCopyGlyph(block.text, u"Copy"_s), 0, Qt::AlignTop);
        auto *card = new QelNetCard(block.selected ? QelNetColors::accentWash : QelNetColors::cardFill, row);
        card->setProperty("selectedScope", block.selected);
        blocksLayout->addWidget(card);
    }
}

} // namespace DesktopWorkspace
