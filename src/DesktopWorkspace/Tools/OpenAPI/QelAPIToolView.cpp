/*
 * Keeps the OpenAPI screen in step with its model. The static functions work out the status, line
 * tints and plain text from the model alone, and refresh() hands their results to the widgets.
 * User input travels the other way: callbacks write to the model, whose changed signal queues one
 * refresh. The header and the content remember what they were last built from, so that a refresh
 * replaces a widget only when something it shows has changed. Derived results are read only after
 * the blank and reading states are ruled out, where those matter.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "HostPlatform/Text.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelEmptyMessage.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIBadges.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEndpointDetail.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEndpointRows.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIRequestText.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPISpecHighlight.h"

#include <QHBoxLayout>
#include <QMetaObject>
#include <QMenu>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;

namespace {

// A chosen endpoint shows once it is read, never another endpoint in its place meanwhile.
bool detailShown(const QelAPIModel &model)
{
    return model.showingDetail() && !model.selectionPending();
}

// Stricter than detailShown: the endpoint must also be present in the derived result. Callers may
// dereference derived().current once this returns true.
bool detailOpen(const QelAPIModel &model)
{
    return detailShown(model) && model.derived().current;
}

} // namespace

// The order of the checks matters: a blank or still reading model returns before the derived
// result is looked at, so an earlier result gives no verdict on text that is being read. A blank
// model gives an empty text, which refresh() paints grey.
QelAPIToolView::StatusParts QelAPIToolView::statusParts(const QelAPIModel &model)
{
    if (isEmpty(model))
        return {};
    if (model.isReading())
        return {u"Reading spec\u2026"_qs, false, true, {}};
    const QelAPIDerived &d = model.derived();
    if (d.error)
        return {u"Invalid spec"_qs, false, false,
                d.errorLine ? QStringList{u"Line "_qs + QString::number(*d.errorLine)} : QStringList{}};
    const QString text = d.specVersion.isEmpty() ? u"Valid spec"_qs : d.specVersion;
    // With a detail open the only fact is that endpoint's id, such as "GET /orders", in place of
    // the document's totals.
    if (detailOpen(model))
        return {text, true, false, {d.current->id()}};
    QStringList facts;
    if (!d.titleVersion.isEmpty())
        facts.append(d.titleVersion);
    // Webhooks are requests the API sends: counted apart from its endpoints.
    const qsizetype webhooks = std::count_if(d.endpoints.cbegin(), d.endpoints.cend(), [](const QelAPIEndpoint &e) { return e.webhook; });
    facts.append(HostPlatform::Text::counted(d.endpoints.size() - webhooks, u"endpoint", u"endpoints"));
    // The first entry of tags is "All", which is no tag of the document: {All, orders, users}
    // counts as 2 tags.
    facts.append(HostPlatform::Text::counted(d.tags.size() - 1, u"tag", u"tags"));
    if (webhooks > 0)
        facts.append(HostPlatform::Text::counted(webhooks, u"webhook", u"webhooks"));
    return {text, true, false, facts};
}

// Maps lines to tints, with lines counted from 0, whereas the model counts editor lines from 1. An
// error takes precedence: its line alone is tinted, or none when the line is unknown.
QelLineTints QelAPIToolView::lineTints(const QelAPIModel &model)
{
    const QelAPIDerived &d = model.derived();
    QelLineTints tints;
    if (d.error) {
        if (d.errorLine)
            tints.insert(*d.errorLine - 1, QelLineTint::error);
        return tints;
    }
    if (!detailOpen(model))
        return tints;
    // Operation lines exist for YAML input only, so an open endpoint of a JSON document finds no
    // entry and tints nothing.
    if (const auto range = d.operationLines.constFind(d.current->id()); range != d.operationLines.cend()) {
        // Both ends are included: a range of 5 to 7 tints the keys 4, 5 and 6.
        for (int line = range->first; line <= range->second; ++line)
            tints.insert(line - 1, QelLineTint::hit);
    }
    return tints;
}

// Text is empty for a blank, reading or failed document. With no detail open it is the list text
// prepared with the derived result; otherwise it is put together here, where a section without
// content leaves out its heading too.
QString QelAPIToolView::paneText(const QelAPIModel &model)
{
    const QelAPIDerived &d = model.derived();
    if (isEmpty(model) || model.isReading() || d.error)
        return {};
    if (!detailOpen(model))
        return d.shownText;
    const QelAPIEndpoint &e = *d.current;
    QStringList lines;
    lines.append(e.id() + (e.summary.isEmpty() ? QString() : u" \u2014 "_qs + e.summary));
    if (!e.parameters.isEmpty()) {
        lines << QString() << u"Parameters"_qs;
        // A required path parameter gives "  id (path · string) required"; a field located in the
        // body drops the location and its dot.
        for (const QelAPIField &f : e.parameters)
            lines.append(u"  "_qs + f.name + u" ("_qs + (f.location == u"body" ? QString() : f.location + u" · "_qs)
                         + f.type + u')' + (f.required ? u" required"_qs : QString()));
    }
    // Either sign of a body is enough for the heading, so a body whose schema lists no fields
    // still shows its media type.
    if (e.body || e.hasBody) {
        const QString facts = QelAPIRequestText::bodyFacts(e);
        lines << QString() << u"Request body · "_qs + e.bodyMedia + (facts.isEmpty() ? QString() : u" · "_qs + facts);
        for (const QelAPIField &f : e.body.value_or(QList<QelAPIField>()))
            lines.append(u"  "_qs + f.name + u" ("_qs + f.type + u')' + (f.required ? u" required"_qs : QString()));
    }
    if (const QList<QelAPIRequestText::SchemeRow> schemes = QelAPIRequestText::schemeRows(e); !schemes.isEmpty()) {
        lines << QString() << u"Security"_qs;
        // Each option's first scheme after the first option is led by "or".
        for (qsizetype i = 0; i < schemes.size(); ++i) {
            const QelAPIRequestText::SchemeRow &row = schemes[i];
            // Rows of one option follow each other, so a change of option marks a new alternative:
            // options 0, 0, 1 put "or" before the third row only.
            const bool another = i > 0 && schemes[i - 1].option != row.option;
            lines.append((another ? u"  or "_qs : u"  "_qs) + row.name + u" ("_qs + row.type + u") \u00B7 "_qs + row.sentAs);
        }
    }
    if (!e.responses.isEmpty()) {
        lines << QString() << u"Responses"_qs;
        for (const QelAPIResponse &r : e.responses)
            lines.append(u"  "_qs + r.code + u' ' + r.description + (r.body.isEmpty() ? QString() : u" · "_qs + r.body));
    }
    return lines.join(u'\n');
}

QelAPIToolView::QelAPIToolView(QelAPIModel &model, QWidget *parent)
    : QelToolScreen(u"openapi.page"_qs, {0.9, 1.2}, parent)
    , m_model(model)
{
    InputSpec input;
    input.title = u"Spec"_qs;
    input.editor.placeholder = u"Paste an OpenAPI or Swagger spec (YAML or JSON)\u2026"_qs;
    input.editor.accessibilityIdentifier = u"openapi.spec"_qs;
    makeInput(input, [this](const QString &text) {
        // refresh() puts the model's text into the editor, so this may run with text the model
        // already holds. Shared storage proves equality without comparing a large text, and equal
        // text is not written back.
        const QString current = m_model.editorText();
        if (!text.isSharedWith(current) && text != current)
            m_model.setEditorText(text);
    });
    editor()->setObjectName(u"openapi.spec"_qs);
    // The beginning of a large spec is shown plain: colouring it would hold the main thread.
    editor()->setHighlight([this](const QString &text) {
        return isPreviewing() ? QList<QelHighlight>() : QelAPISpecHighlight::specHighlights(text);
    });

    if (QelPaneState *pane = outputCard()->pane())
        connect(pane, &QelPaneState::findQueryChanged, this, &QelAPIToolView::findQueryChanged);
    keepInputShownIn({[this] { return m_model.inputOpen(); }, [this](bool open) { m_model.setInputOpen(open); }});
    keepWorkGoing(m_model.work(), [this] { m_model.refresh(false); });
    // Coalesced and run from the event loop: a click in the header or a list replaces the very
    // widget that was clicked, which must not happen inside its own event handler.
    connect(&m_model, &QelModel::changed, this, [this] {
        // The first change sets the flag and queues a refresh; further changes return here until
        // it runs. The flag is cleared before refresh(), so a change made during the refresh
        // queues another one instead of being lost.
        if (std::exchange(m_refreshPending, true))
            return;
        QMetaObject::invokeMethod(this, [this] {
            m_refreshPending = false;
            refresh();
        }, Qt::QueuedConnection);
    });
    // Fills the screen at once, since no change signal has arrived yet.
    refresh();
}

void QelAPIToolView::showEvent(QShowEvent *event)
{
    QelToolScreen::showEvent(event);
    updateFindCount();
}

// The selection is set before the detail is shown. While the chosen endpoint is still pending,
// detailShown() stays false and the previous endpoint is not displayed. The response index goes
// back to 0, so a third response picked on one endpoint does not carry over to the next.
void QelAPIToolView::open(const QelAPIEndpoint &endpoint)
{
    m_model.setSelected(endpoint.id());
    if (m_model.responseIndex() != 0)
        m_model.setResponseIndex(0);
    if (!m_model.showingDetail())
        m_model.setShowingDetail(true);
}

void QelAPIToolView::refresh()
{
    const StatusParts parts = statusParts(m_model);
    // Empty and reading are tested before valid: both have valid as false and would otherwise turn
    // up in the danger colour.
    status()->setStatus(parts.text,
                        parts.text.isEmpty() || parts.reading ? CraftelColor::tertiaryText
                        : parts.valid        ? CraftelColor::success
                                             : CraftelColor::danger,
                        parts.facts);
    syncInputShown();
    showInput(m_model.editorText());
    updateEditor();
    updateHeader();
    updateContent();
    updateFindCount();
    if (QelPaneState *pane = outputCard()->pane())
        pane->setValue(paneText(m_model));
}

void QelAPIToolView::updateEditor()
{
    applyLineTints(lineTints(m_model), *editor()->textView());
    const QelAPIDerived &d = m_model.derived();
    showInlineError(d.error ? std::optional(apiInlineErrorText(*d.error, d.errorLine)) : std::nullopt);
}

void QelAPIToolView::updateHeader()
{
    const QelAPIDerived &d = m_model.derived();
    const bool empty = isEmpty(m_model);
    const QString tag = m_model.activeTag();
    // Spells out everything the header depends on. The tree with a detail gives "1||detail"; the
    // list with one tag gives "0||All|All", a line feed and the tag. Tags are left out under a
    // detail because the tag chip is not shown there. Anything new that the header displays must
    // be added to this key, or the old header stays.
    const QString key = empty ? u"empty"_qs
                              : QString::number(m_model.listView()) + u'|' + (d.error ? u"error"_qs : QString())
                                    + u'|' + (detailShown(m_model) ? u"detail"_qs : tag + u'|' + d.tags.join(u'\n'));
    if (key == m_headerKey && m_outputHeader)
        return;
    m_headerKey = key;
    QWidget *leading = nullptr;
    if (!empty) {
        leading = new QWidget;
        auto *row = new QHBoxLayout(leading);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto *views = qelSegI({u"api"_qs, u"account_tree"_qs}, {u"List"_qs, u"Tree"_qs}, m_model.listView() == 1 ? 1 : 0,
                              [this](int i) {
                                  // Picking a view also leaves an open detail, so the list or tree
                                  // comes into sight.
                                  if (i != m_model.listView())
                                      m_model.setListView(i);
                                  if (m_model.showingDetail())
                                      m_model.setShowingDetail(false);
                              });
        views->setObjectName(u"openapi.view"_qs);
        row->addWidget(views);
        if (!d.error) {
            row->addWidget(new QelBarSeparator);
            if (detailShown(m_model)) {
                row->addWidget(new QelAPIBackButton([this] {
                    if (m_model.showingDetail())
                        m_model.setShowingDetail(false);
                }));
            } else {
                QStringList options{u"All tags"_qs};
                options += d.tags.mid(1);
                // The model's "All" is worded "All tags" here, so indexOf gives -1 and the maximum
                // turns it into option 0. A tag missing from the options ends up there too.
                const int k = std::max<int>(0, int(options.indexOf(tag)));
                auto *chip = new QelPopupChip(options[k], u"sell"_qs, false);
                chip->setObjectName(u"openapi.tags"_qs);
                // The options are captured by copy because the menu outlives this call. Index 0 is
                // translated back to the model's own "All".
                qelFillPopupOptions(chip->menu(), options, k, [this, options](int i) {
                    m_model.setTag(i == 0 ? u"All"_qs : options[i]);
                });
                row->addWidget(chip);
            }
        }
    }
    m_outputHeader = new QelCardHeader(empty ? u"Output"_qs : QString(), 9, new QelShellActionsSlot, leading);
    m_outputHeader->setRibbon(true);
    m_outputHeader->setHasShellSlot(true);
    outputCard()->setHeader(m_outputHeader);
}

// Works in three steps: choose the state, return if the widget on screen already shows it, then
// update that widget in place or build a new one. m_shown, m_contentKey, m_contentRevision and
// m_contentResponse describe the widget in m_content and must change together with it.
void QelAPIToolView::updateContent()
{
    const QelAPIDerived &d = m_model.derived();
    // Message is what remains for a readable document with no open detail and no shown endpoints,
    // such as a search without matches.
    Shown shown = Shown::message;
    if (isEmpty(m_model))
        shown = Shown::empty;
    else if (m_model.isReading())
        shown = Shown::reading;
    else if (d.error)
        shown = Shown::error;
    else if (detailOpen(m_model))
        shown = Shown::detail;
    else if (d.shownCount != 0)
        shown = m_model.listView() == 1 ? Shown::tree : Shown::list;
    const quint64 revision = m_model.work().completedRevision();
    const int response = m_model.shownResponseIndex();
    // The states without rows depend only on their texts.
    const QString key = shown == Shown::error     ? QString::number(d.errorLine.value_or(-1))
                        : shown == Shown::message ? m_model.emptyMessage()
                                                  : QString();
    if (shown == m_shown
        && (shown == Shown::empty || shown == Shown::reading
            || ((shown == Shown::error || shown == Shown::message) && key == m_contentKey)))
        return;
    // The response index matters to the detail only; a list or tree ignores it.
    if (shown == m_shown && revision == m_contentRevision && (shown != Shown::detail || response == m_contentResponse))
        return;
    m_contentKey = key;
    auto open = [this](const QelAPIEndpoint &endpoint) { this->open(endpoint); };
    // The tree keeps its collapsed paths across new results while it stays on screen.
    if (shown == m_shown && (shown == Shown::tree || shown == Shown::list) && m_content) {
        // The casts rely on m_shown naming the class that m_content was built as, which the switch
        // below ensures.
        if (shown == Shown::tree)
            static_cast<QelAPIPathTree *>(m_content)->setGroups(d.groups, d.paths);
        else
            static_cast<QelAPIEndpointList *>(m_content)->setGroups(d.groups);
        m_contentRevision = revision;
        return;
    }
    m_shown = shown;
    m_contentRevision = revision;
    m_contentResponse = response;
    switch (shown) {
    case Shown::empty:
        m_content = new QelEmptyState(u"openapi"_qs, u"Paste a spec to browse its endpoints"_qs, u"OpenAPI 3.x and Swagger 2.0"_qs);
        break;
    case Shown::reading: m_content = qelCentredBusyIndicator(QString()); break;
    case Shown::error:
        m_content = QelEmptyState::failure(u"Can\u2019t read this spec"_qs,
                                           d.errorLine ? u"Fix line "_qs + QString::number(*d.errorLine) + u" to see the endpoints."_qs
                                                       : u"Fix the spec to see the endpoints."_qs,
                                           u"error"_qs);
        break;
    // Choosing this state required detailOpen(), so current holds a value.
    case Shown::detail: m_content = new QelAPIEndpointDetail(m_model, *d.current); break;
    case Shown::tree: m_content = new QelAPIPathTree(d.groups, d.paths, open); break;
    case Shown::list: m_content = new QelAPIEndpointList(d.groups, open); break;
    case Shown::message:
    // None is only the value before the first build; the choice above does not produce it.
    case Shown::none: m_content = new QelEmptyMessage(m_model.emptyMessage(), 24); break;
    }
    m_content->setObjectName(u"openapi.content"_qs);
    outputCard()->setContent(m_content);
}

// Copies the search text of the output card into the model, where a missing pane counts as an
// empty search. The count is updated right away from the present result, and again by refresh()
// once the model reports a change.
void QelAPIToolView::findQueryChanged()
{
    QelPaneState *pane = outputCard()->pane();
    const QString query = pane ? pane->findQuery() : QString();
    if (query != m_model.query())
        m_model.setQuery(query);
    updateFindCount();
}

void QelAPIToolView::updateFindCount()
{
    if (QelPaneState *pane = outputCard()->pane()) {
        // No search means no count at all, which differs from 0, a search that matches nothing.
        const std::optional<int> count =
            pane->findQuery().isEmpty() ? std::nullopt : std::optional<int>(m_model.derived().shownCount);
        if (pane->findCount() != count)
            pane->setFindCount(count);
    }
}

} // namespace DesktopWorkspace
