/*
 * Turns the workbench draft into either a sniffing report on loaded bytes or a table of matching
 * types, and rebuilds the result area from that. An edit in the query field is written back to the
 * model as a new draft; the model's change signal then leads to draftChanged, which derives
 * everything afresh and sets the field, glyph, status line, result widget and copied text
 * together. A non-empty `extra` is what selects the report, and `mode` then tells how `text`
 * encodes the bytes.
 */
#include "DesktopWorkspace/Tools/Network/QelMIMEView.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIconView.h"
#include "Engines/Encoding/QelBytes.h"
#include "Engines/Text/QelNetworkKit.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::mime;
using Verdict = QelMIMEInspector::FileReport::Verdict;

QString trimmedSpacesAndTabs(const QString &text)
{
    return HostPlatform::Text::trimmedSpacesAndTabs(text).toString();
}

// The magic bytes, the matched run on the highlight colour.
// The report's labelled rows, as the screen lists them.
QList<std::pair<QString, QString>> reportRows(const QelMIMEInspector::FileReport &report)
{
    // makeReport picks these rows by index (0 extension, 1 content, 2 kind), while the copied text
    // runs through them in order, so adding or moving a row has to be matched there.
    return {{u"By extension"_s, report.byExtension},
            {u"By content"_s, report.byContent + u" \u00b7 "_s + report.evidence},
            {u"Kind"_s, report.isText ? u"Text"_s : u"Binary"_s}};
}

QString magicHTML(const QelMIMEInspector::FileReport &report)
{
    // `matched` is the length of the leading run that identified the type: with 8 entries and 4
    // matched, the first four are highlighted and the other four stay plain. A length past the end
    // leaves `rest` empty.
    const QString matched = QStringList(report.magic.mid(0, report.matched)).join(u' ');
    const QString rest = QStringList(report.magic.mid(report.matched)).join(u' ');
    QString html;
    if (!matched.isEmpty())
        html += u"<span style=\"background-color:%1\">%2</span>"_s.arg(QColor(QelNetColors::accentHighlight).name(QColor::HexArgb),
                                                                       matched.toHtmlEscaped());
    // The joining space is added outside the span, so the highlight ends with the last matched
    // entry, and it is left out when either side is empty.
    if (!matched.isEmpty() && !rest.isEmpty())
        html += u' ';
    // Both runs are escaped because the label that takes this string renders it as rich text.
    return html + rest.toHtmlEscaped();
}

} // namespace

QString QelMIMEView::Derived::statusText() const
{
    // The report is asked first: with a file loaded `query` is made from the file's encoded head,
    // so counting matches for it would mean nothing.
    if (report) {
        switch (report->verdict) {
        case Verdict::match: return u"Extension matches content"_s;
        case Verdict::mismatch: return u"Extension doesn\u2019t match content"_s;
        case Verdict::unknown:
            // Unknown has two causes. Unrecognised content is named first, so the extension is
            // blamed only when the content did get a type.
            return report->byContent == QelMIMEInspector::unknownType ? u"Content not recognised"_s : u"Unknown extension"_s;
        }
    }
    if (!query.isEmpty())
        return QString::number(entries.size()) + (entries.size() == 1 ? u" match"_s : u" matches"_s);
    // A blank query reports the size of the whole table rather than of `entries`.
    return formatGroupedIntegerEN(QelMIMEInspector::entries().size()) + u" types"_s;
}

QString QelMIMEView::Derived::fieldText(const QelWorkbenchDraft &draft) const
{
    // With a file loaded `text` carries its encoded head, so the field shows the file's name
    // instead.
    return draft.extra.isEmpty() ? draft.text : draft.extra;
}

QelMIMEView::Derived QelMIMEView::derive(const QelWorkbenchDraft &draft)
{
    Derived derived;
    // The trimmed query serves the status line and the empty state; the lookup below gets the text
    // as typed.
    derived.query = trimmedSpacesAndTabs(draft.text);
    if (!draft.extra.isEmpty()) {
        // Mode 1 is hex, mode 2 is Base64 and any other mode is plain text taken as UTF-8. Text
        // that fails to decode becomes empty bytes, so a report is still made and the page stays
        // on the file.
        QByteArray bytes;
        if (draft.mode == 1)
            bytes = decodeHex(draft.text).value_or(QByteArray());
        else if (draft.mode == 2)
            bytes = decodeBase64Lenient(draft.text).value_or(QByteArray());
        else
            bytes = draft.text.toUtf8();
        // The size comes from the draft and not from `bytes`, because `text` holds just the head
        // of the file and would give too small a number.
        const std::optional<qint64> size = HostPlatform::Text::readDecimalInteger(draft.secondary);
        // A file reaches the tool dropped or through File › Open alike, so its label names neither.
        derived.report = QelMIMEInspector::sniff(bytes, draft.extra, size,
                                                 draft.mode == 1 ? u"opened file"_s : u"pasted text"_s);
    } else {
        derived.entries = QelMIMEInspector::lookup(draft.text);
    }
    return derived;
}

QelWorkbenchDraft QelMIMEView::typing(QelWorkbenchDraft draft, const QString &text)
{
    // Name, size and encoding go together. If `extra` stayed, derive would go on treating the
    // typed text as file content. With no file loaded these fields are left as they are.
    if (!draft.extra.isEmpty()) {
        draft.extra.clear();
        draft.secondary.clear();
        draft.mode = 0;
    }
    draft.text = text;
    return draft;
}

QString QelMIMEView::mismatchNote(const QelMIMEInspector::FileReport &report)
{
    // These names take "an" by sound, not by spelling: "an MP3" but "a PNG". A new content name
    // that starts with a vowel sound has to be listed here, or the note will read "a" before it.
    // "text" has no article and becomes "plain text".
    static const QStringList vowelNames = {u"ELF"_s, u"MP3"_s, u"MP4"_s, u"HTML"_s, u"XML"_s, u"SVG"_s, u"Ogg"_s};
    const QString phrase = report.contentName == u"text" ? u"plain text"_s
        : vowelNames.contains(report.contentName)        ? u"an "_s + report.contentName
                                                         : u"a "_s + report.contentName;
    return u"This file is "_s + phrase + u" with a ."_s + QelMIMEInspector::pathExtension(report.name) + u" name"_s;
}

QelMIMEView::QelMIMEView(QelWorkbenchModel &model, QWidget *parent)
    : QelToolScreen(u"mime.page"_s, {1.0}, parent, false)
    , m_model(model)
    , m_refresh(new QelNetRefresh(model, tool, this))
    , m_shownOutput(new QelShownOutput(model, tool, this))
{
    auto *content = new QelQueryBarPage(true);
    m_query = new QelQueryField(u"Extension, MIME type or file"_s, u"search"_s, 28);
    m_query->setObjectName(u"mime.input"_s);
    // The handler changes only the model. The page itself is redrawn through the model's changed
    // signal, the same path that a draft set from elsewhere takes.
    connect(m_query, &QelQueryField::textEdited, this,
            [this](const QString &text) { m_model.setDraft(typing(m_model.draft(tool), text), tool); });
    content->bar()->addControl(m_query, 1);
    content->bar()->addControl(new QelNetBarTrailing(false));
    // The host stays for the life of the page; draftChanged swaps the one result widget inside it.
    m_host = new QWidget;
    auto *hostLayout = new QVBoxLayout(m_host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    content->setContent(m_host);
    // One card of its own: a query bar over the result, no input card.
    setPageContent(content);
    connect(&m_model, &QelModel::changed, this, &QelMIMEView::draftChanged);
    // No signal has arrived yet, so the first fill is made by hand. The first follow() returns
    // true whatever the draft holds, so this call gets past the check.
    draftChanged();
}

void QelMIMEView::draftChanged()
{
    // The model can signal changes that leave this tool's draft as it was. Returning here keeps
    // the current result widget, and with it the scroll position and any text selection.
    if (!m_refresh->follow())
        return;
    const QelWorkbenchDraft &draft = m_refresh->draft();
    const Derived derived = derive(draft);

    // After typing, the field already holds this text. Setting it only on a difference leaves the
    // field alone while the user edits.
    const QString field = derived.fieldText(draft);
    if (m_query->text() != field)
        m_query->setText(field);
    m_query->setMono(derived.report.has_value());
    // The field's glyph says what it holds: a file's name or a search.
    if (auto *glyph = m_query->findChild<DesignSystem::LibraryIconView *>())
        glyph->setIcon(DesignSystem::LibraryIcon(derived.report ? u"doc"_s : u"search"_s, 15, Qel::accentValue, 1));
    if (derived.report) {
        switch (derived.report->verdict) {
        case Verdict::match:
            status()->setStatus(derived.statusText(), QelNetColors::statusGreen);
            break;
        case Verdict::mismatch:
            status()->setStatus(derived.statusText(), QelNetColors::secondaryText, {}, QelStatusTone::warning);
            break;
        case Verdict::unknown:
            status()->setStatus(derived.statusText(), QelNetColors::secondaryText, {}, QelStatusTone::info);
            break;
        }
    } else {
        status()->setStatus(derived.statusText(), QelNetColors::secondaryText, {}, QelStatusTone::info);
    }

    QWidget *next = nullptr;
    // What Copy Output takes: the file's report or the table of types, as the screen shows them.
    QStringList shown;
    // `shown` is filled beside the widgets in each branch, so a change to what the screen lists
    // needs the same change here. When nothing matches it stays empty and an empty output is
    // reported.
    if (derived.report) {
        next = qelVerticalScroll(makeReport(*derived.report));
        shown = {derived.report->name, derived.report->sizeText};
        for (const auto &[key, value] : reportRows(*derived.report))
            shown.append(key + u": "_s + value);
        if (derived.report->verdict == Verdict::mismatch)
            shown.append(mismatchNote(*derived.report));
    } else if (!derived.entries.isEmpty()) {
        shown.append(u"Extension\tMIME type\tKind"_s);
        auto *table = new QelDataTable(QelTableColumn::columns(u"90px 1fr 90px"_s, {u"Extension"_s, u"MIME type"_s, u"Kind"_s}, {0, 1}),
                                       30, true);
        QList<QelTableRow> rows;
        // Row ids are positions in this result, starting again from 0 on each rebuild, so an id
        // doesn't identify a type from one query to the next.
        int id = 0;
        for (const QelMIMEInspector::Entry &entry : std::as_const(derived.entries)) {
            rows.append({id++, {entry.ext, entry.mime, entry.isText ? u"TEXT"_s : u"BINARY"_s}});
            shown.append(rows.last().cells.join(u'\t'));
        }
        // The colour of the last column is chosen by comparing the cell with "TEXT", so the
        // literal has to stay the same as the one put into the row above.
        table->setCellBuilder([](const QelTableRow &row, int column, bool) {
            if (column == 2) {
                const bool text = row.cells[2] == u"TEXT";
                return QelTableText{row.cells[2], true, text ? QelNetColors::statusGreen : Qel::mutedText};
            }
            return QelTableText{row.cells[column], true, std::nullopt};
        });
        table->setRows(rows);
        next = table;
    } else {
        next = new QelEmptyState(u"mime"_s, u"No type for "_s + qelNetQuotedQuery(derived.query),
                                 u"Try an extension (.webp), a type (image/png) or drop a file."_s, {}, false, new QWidget);
    }
    // A name already given to the widget is kept; an unnamed one becomes "mime.results".
    next->setObjectName(next->objectName().isEmpty() ? u"mime.results"_s : next->objectName());
    // Deleting the old widget also takes it out of the host's layout, and on the first pass the
    // pointer is null, which delete accepts. addWidget then makes the host the parent, and so the
    // owner, of the new one.
    delete m_results;
    m_results = next;
    m_host->layout()->addWidget(next);
    m_shownOutput->report(shown.join(u'\n'));
}

QWidget *QelMIMEView::makeReport(const QelMIMEInspector::FileReport &report)
{
    // The column is made without a parent; the caller hands it to a scroll area, which is what
    // gets placed in the page.
    auto *column = new QWidget;
    column->setObjectName(u"mime.report"_s);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);

    auto *head = new QWidget;
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(14);
    auto *icon = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(
        report.byContent.startsWith(u"image/") ? u"image"_s : u"doc"_s, 32, Qel::accentValue, 1));
    icon->setObjectName(u"mime.icon"_s);
    icon->setForeground(report.byContent == u"application/pdf" ? QelNetColors::statusRed : Qel::mutedText);
    headRow->addWidget(icon);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(qelNetLabel(report.name, DesignSystem::CraftelFont::system(13.5, QFont::DemiBold), Qel::primaryText));
    names->addWidget(new QelNetSmall(report.sizeText));
    headRow->addLayout(names, 1);
    // Any verdict other than match and mismatch falls through to the gray badge.
    const auto [badgeText, badgeKind] = report.verdict == Verdict::match ? std::pair(u"MATCH"_s, QelBadge::Kind::ok)
        : report.verdict == Verdict::mismatch                            ? std::pair(u"MISMATCH"_s, QelBadge::Kind::warn)
                                                                         : std::pair(u"UNKNOWN"_s, QelBadge::Kind::gray);
    auto *badge = new QelBadge(badgeText, badgeKind);
    badge->setObjectName(u"mime.verdict"_s);
    headRow->addWidget(badge);
    layout->addWidget(new QelNetCard(QelNetColors::cardFill, head));

    const bool mismatch = report.verdict == Verdict::mismatch;
    const QList<std::pair<QString, QString>> rows = reportRows(report);
    // On a mismatch only the content row takes the caution colour, since it is the content that
    // contradicts the name.
    layout->addWidget(new QelKVList(
        {QelKV::row(rows[0].first, rows[0].second, true),
         QelKV::row(rows[1].first, rows[1].second, true,
                    mismatch ? std::optional(QelNetColors::cautionText) : std::nullopt, true, report.byContent),
         QelKV::row(rows[2].first, rows[2].second)},
        140, false));
    // The note takes the place of the magic bytes, so a mismatch shows no byte card. A report with
    // neither a mismatch nor magic bytes ends after the rows.
    if (mismatch) {
        auto *note = new QelNetNote(DesignSystem::CraftelStatusGlyph::Kind::warning, mismatchNote(report));
        note->setObjectName(u"mime.note"_s);
        layout->addWidget(note);
    } else if (!report.magic.isEmpty()) {
        layout->addWidget(new QelNetSection(u"Magic bytes"_s));
        auto *bytes = new QLabel(magicHTML(report));
        bytes->setObjectName(u"mime.magic"_s);
        // The highlight is a styled span, which shows only when the label is set to rich text.
        bytes->setTextFormat(Qt::RichText);
        bytes->setFont(DesignSystem::CraftelFont::monospaced(12.5));
        bytes->setTextInteractionFlags(Qt::TextSelectableByMouse);
        bytes->setWordWrap(true);
        layout->addWidget(new QelNetCard(QelNetColors::cardFill, bytes));
    }
    // The stretch takes up spare height, so a short report stays at the top instead of spreading
    // out.
    layout->addStretch(1);
    return column;
}

} // namespace DesktopWorkspace
