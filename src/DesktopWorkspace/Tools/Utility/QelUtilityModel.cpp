/*
 * Keeps the input of each utility tool and builds a tool's page on request, by handing the text to
 * the matching page builder. Every change of input raises a revision, which together with the
 * options forms the key for cached results. Small inputs are computed during the call; large ones
 * go to a runner per tool, whose finished value passes through store into the cache before changed
 * is emitted, so the next request finds it. The revision has to rise before changed is emitted, or
 * a page rebuilt in response would still match the older result.
 */
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/Convert/QelConvertOutputText.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityPages_p.h"
#include "HostPlatform/Text.h"

#include <QPointer>

namespace DesktopWorkspace {

QelUtilityModel::QelUtilityModel(QObject *parent)
    : QelModel(parent)
    , m_textConvert(new QelTextConvertState(this))
{
}

QelUtilityModel::~QelUtilityModel() = default;

// content switches over the same kinds, so a new tool with its input here needs a case in both
// places.
bool QelUtilityModel::owns(ToolKind kind)
{
    switch (kind) {
    case ToolKind::url:
    case ToolKind::dateTime:
    case ToolKind::color:
    case ToolKind::environment:
    case ToolKind::units:
    case ToolKind::convert:
    case ToolKind::sql:
    case ToolKind::text:
    case ToolKind::base64:
        return true;
    default:
        return false;
    }
}

void QelUtilityModel::setInput(ToolKind kind, const QString &text)
{
    HostPlatform::assertMainThread();
    const auto old = m_inputs.constFind(kind);
    // A missing entry differs from a stored empty text: setting "" on a tool without an entry
    // still inserts it and raises the revision.
    if (old != m_inputs.constEnd() && *old == text)
        return;
    m_inputs.insert(kind, text);
    inputsDidChange(kind);
    Q_EMIT changed();
}

void QelUtilityModel::clearInput(ToolKind kind)
{
    HostPlatform::assertMainThread();
    if (!m_inputs.remove(kind))
        return;
    inputsDidChange(kind);
    Q_EMIT changed();
}

void QelUtilityModel::inputsDidChange(ToolKind kind)
{
    // A missing revision starts at 0, so the first change makes it 1. Going from one text to
    // another and back raises it twice, and the earlier result is not found again.
    ++m_revisions[kind];
}

QelStringBinding QelUtilityModel::inputBinding(ToolKind kind)
{
    QPointer<QelUtilityModel> model(this);
    // The mode is tested once, here, so a binding made before a switch of time mode goes on
    // editing the text it was made for.
    if (kind == ToolKind::dateTime && m_timeMode == 1)
        return {[model] { return model ? model->cronText() : QString(); },
                [model](const QString &text) {
                    if (model)
                        model->setCronText(text);
                }};
    return {[model, kind] { return model ? model->input(kind) : QString(); },
            [model, kind](const QString &text) {
                if (model)
                    model->setInput(kind, text);
            }};
}

QelUtilityContent QelUtilityModel::content(ToolKind kind, const QDateTime &now) const
{
    const bool cronMode = kind == ToolKind::dateTime && m_timeMode == 1;
    const QString input = cronMode ? m_cronText : m_inputs.value(kind);
    const QString trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(input).toString();
    QelUtilityContent page;
    // The builders need a non-const model because the controls they create call its setters later.
    UtilityPages pages{*const_cast<QelUtilityModel *>(this)};
    switch (kind) {
    case ToolKind::base64:
        pages.encoding(input, page);
        break;
    case ToolKind::url:
        pages.url(input, trimmed, page);
        break;
    case ToolKind::dateTime:
        if (cronMode)
            pages.cron(trimmed, now, page);
        else
            pages.dateTime(trimmed, now, page);
        break;
    case ToolKind::color:
        pages.color(trimmed, page);
        break;
    case ToolKind::environment:
        pages.environment(input, page);
        break;
    case ToolKind::convert:
        pages.convert(input, page);
        break;
    case ToolKind::units:
        pages.units(page);
        break;
    case ToolKind::text:
        pages.text(input, page);
        break;
    case ToolKind::sql:
        pages.sql(input, trimmed, page);
        break;
    default:
        break;
    }
    // The units page takes no pasted text, so it never asks for any.
    page.emptyMessage = !trimmed.isEmpty() || kind == ToolKind::units ? QStringLiteral("Nothing to show")
                                                                       : QStringLiteral("Paste something on the left");
    return page;
}

QString QelUtilityModel::outputText(ToolKind kind, const QDateTime &now) const
{
    if (const std::optional<QString> converted = convertToolOutputText(kind, *this, now))
        return *converted;
    const bool cronMode = kind == ToolKind::dateTime && m_timeMode == 1;
    if (kind == ToolKind::sql || cronMode)
        return content(kind, now).copyText();
    return {};
}

QelUtilityModel::Runner &QelUtilityModel::runner(ToolKind kind) const
{
    std::shared_ptr<Runner> &slot = m_runners[kind];
    // The runner is made on first use and connected only then, so store runs once per new value.
    // With the model as context, the connection ends when the model is destroyed.
    if (!slot) {
        auto *self = const_cast<QelUtilityModel *>(this);
        slot = std::make_shared<Runner>(std::nullopt);
        QObject::connect(slot.get(), &QelLatestWorkBase::valueChanged, self, [self, kind] { self->store(kind); });
    }
    return *slot;
}

void QelUtilityModel::store(ToolKind kind)
{
    const std::optional<Cached> &result = runner(kind).value();
    const auto inFlight = m_inFlight.constFind(kind);
    // Only the result for the key in flight is kept. If revision 5 finishes while revision 6 is in
    // flight, it is dropped here.
    if (!result || inFlight == m_inFlight.constEnd() || !(*inFlight == result->key))
        return;
    m_inFlight.erase(inFlight);
    m_cache.insert(kind, *result);
    ++m_completed;
    Q_EMIT changed();
}

QelUtilityModel::Answer QelUtilityModel::cachedComputed(ToolKind kind, const QList<int> &options,
                                                        const QString &input, const Computation &computation) const
{
    // The text itself is not compared. Every setting the computation captures must therefore be in
    // options, or changing it would return the result made under the old setting.
    const CacheKey key{m_revisions.value(kind), options};
    if (const auto cached = m_cache.constFind(kind); cached != m_cache.constEnd() && cached->key == key)
        return std::pair{cached->value, false};
    if (HostPlatform::Text::utf8Length(input) < backgroundBytes) {
        // A background run for an older, larger input would only be replaced: stop it.
        if (m_inFlight.remove(kind))
            runner(kind).cancel();
        Cached fresh{key, computation(input)};
        m_cache.insert(kind, fresh);
        return std::pair{fresh.value, false};
    }
    // For a missing entry value() gives a default key, which equals the key of a tool at revision
    // 0 without options; contains() tells the two apart. A key already in flight is not submitted
    // again, however often the page is rebuilt.
    if (m_inFlight.value(kind) != key || !m_inFlight.contains(kind)) {
        m_inFlight.insert(kind, key);
        runner(kind).submit(true, [key, input, computation]() -> std::optional<Cached> {
            return Cached{key, computation(input)};
        });
    }
    // An entry with the current key has returned above, so whatever is found here is older and is
    // marked stale.
    if (const auto cached = m_cache.constFind(kind); cached != m_cache.constEnd())
        return std::pair{cached->value, true};
    return std::nullopt;
}

void QelUtilityModel::applyComputed(const Answer &answer, QelUtilityContent &content)
{
    // Without any result only the meta line changes; the rows stay as the page builder left them.
    if (!answer) {
        content.meta = QStringLiteral("Working\u2026");
        return;
    }
    const auto &[computed, stale] = *answer;
    content.rows = computed.rows;
    content.single = computed.single;
    if (stale) {
        content.meta = QStringLiteral("Working\u2026");
        content.metaColor = QelUtilityContent::dimColor();
    } else {
        content.meta = computed.meta;
        content.metaColor = computed.metaColor;
    }
}

} // namespace DesktopWorkspace
