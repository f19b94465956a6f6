/*
 * Keeps a draft and an output for a workbench kind and brings the output up to date on request. An
 * edit replaces the draft and announces it; refresh then marks its run with a new token and,
 * unless an inspection of the kind is in flight, hands a copy of the draft to the thread pool. The
 * result comes back through the application's event loop and is stored if token, caller and draft
 * still match. Beside this, screens report the text they show, and outputText prefers such a
 * report to the stored output.
 */
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include "DesktopWorkspace/Tools/CSV/QelCSV.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

namespace DesktopWorkspace {

// An inspection in flight for one kind, and the refreshes waiting for it to end.
struct QelWorkbenchModel::Engine
{
    // Set on the main thread before the waiters are called; from then on refresh starts a new
    // inspection instead of queueing here.
    bool finished = false;
    QList<std::function<void()>> waiters;
};

QelWorkbenchModel::QelWorkbenchModel(QObject *parent)
    : QelModel(parent)
    , m_inspector(&QelWorkbenchModel::inspect)
{
}

QelWorkbenchModel::~QelWorkbenchModel() = default;

const QSet<ToolKind> &QelWorkbenchModel::supportedKinds()
{
    using K = ToolKind;
    static const QSet<ToolKind> kinds{
        K::yaml, K::xml, K::csv, K::toml, K::jsonSchema, K::graphql, K::jsonQuery, K::xpath, K::markdown,
        K::html, K::http, K::webhook, K::cidr, K::httpStatus, K::mime, K::secretScanner, K::oauth, K::pem,
        K::hmac, K::identifiers, K::compose, K::kubernetes, K::envDiff, K::permissions, K::gitPatch,
        K::stackTrace, K::jsonLogs, K::timestamps,
    };
    return kinds;
}

void QelWorkbenchModel::setInspector(Inspector inspector)
{
    // An inspection already started keeps the function it captured; a refresh still waiting will
    // start with the new one.
    m_inspector = std::move(inspector);
}

void QelWorkbenchModel::setDraft(const QelWorkbenchDraft &draft, ToolKind kind)
{
    // The setters below store their drafts through here, so the screens hear of an edit even when
    // the new draft equals the old one.
    HostPlatform::assertMainThread();
    m_drafts.insert(kind, draft);
    Q_EMIT changed();
}

void QelWorkbenchModel::setText(const QString &text, ToolKind kind)
{
    setField(kind, &QelWorkbenchDraft::text, text);
}

void QelWorkbenchModel::toggleFlag(ToolKind kind, const QString &key, bool defaultValue)
{
    // With the key absent and a default of true, the first flip stores false. From then on the key
    // is in the map and the default no longer counts.
    QMap<QString, bool> flags = draft(kind).flags;
    flags.insert(key, !flags.value(key, defaultValue));
    setField(kind, &QelWorkbenchDraft::flags, std::move(flags));
}

void QelWorkbenchModel::regenerate(ToolKind kind)
{
    QelWorkbenchDraft copy = draft(kind);
    // The raised nonce makes the draft differ from the completed one; without it refresh would
    // find nothing to do.
    copy.nonce += 1;
    if (kind == ToolKind::identifiers && copy.mode == 0)
        copy.mode = 1;
    setDraft(copy, kind);
}

void QelWorkbenchModel::applySources(const QList<QelAISource> &sources, ToolKind kind)
{
    // The sources are gathered in one copy, so several of them cause a single change signal.
    QelWorkbenchDraft copy = draft(kind);
    for (const QelAISource &source : sources) {
        const QelAISource::Role role = source.role;
        // A schema is the one role whose place depends on the kind: secondary for the JSON Schema
        // tool, extra otherwise. A role that no branch names leaves the draft as it was.
        if (role == QelAISource::Role::input || role == QelAISource::Role::before)
            copy.text = source.text;
        else if (role == QelAISource::Role::after || role == QelAISource::Role::variables || role == QelAISource::Role::headers)
            copy.secondary = source.text;
        else if (role == QelAISource::Role::sample || role == QelAISource::Role::response)
            copy.extra = source.text;
        else if (role == QelAISource::Role::schema)
            (kind == ToolKind::jsonSchema ? copy.secondary : copy.extra) = source.text;
    }
    setDraft(copy, kind);
}

void QelWorkbenchModel::loadMIMEFile(const QUrl &url)
{
    constexpr qint64 headerBytes = 16'384;
    QFile file(url.toLocalFile());
    std::optional<QByteArray> bytes;
    if (file.open(QIODevice::ReadOnly)) {
        // The buffer starts unfilled, so it is cut to the count read: a 10-byte file leaves 10
        // bytes. An empty file gives a count of 0 and an empty array, which is a read and not the
        // failure below.
        QByteArray read(headerBytes, Qt::Uninitialized);
        const qint64 count = file.read(read.data(), headerBytes);
        if (count >= 0) {
            read.truncate(count);
            bytes = read;
        }
    }
    if (!bytes) {
        QelWorkbenchOutput failure;
        failure.text = QStringLiteral("Could not read the file header.");
        failure.status = QStringLiteral("Invalid input");
        failure.isError = true;
        setOutput(ToolKind::mime, failure);
        return;
    }
    QelWorkbenchDraft copy = draft(ToolKind::mime);
    copy.text = QString::fromLatin1(bytes->toHex());
    // The size is asked of the file itself, since the bytes read stop at 16,384.
    const QFileInfo info(file);
    copy.secondary = info.exists() ? QString::number(info.size()) : QString();
    copy.extra = url.fileName();
    copy.mode = 1;
    setDraft(copy, ToolKind::mime);
}

QString QelWorkbenchModel::outputText(ToolKind kind) const
{
    if (const auto shown = m_shown.constFind(kind); shown != m_shown.cend())
        return shown->text;
    const QelWorkbenchDraft current = draft(kind);
    const auto completed = m_completed.constFind(kind);
    // The stored output serves if it came from this draft, the row filter aside. Otherwise the
    // inspector runs here, on the calling thread, and its result is not stored.
    const QelWorkbenchOutput output = completed != m_completed.cend() && *completed == current.inspected()
        ? m_outputs.value(kind)
        : m_inspector(kind, current.inspected());
    return output.isError ? QString() : output.text;
}

QFuture<QString> QelWorkbenchModel::outputWhenSettled(ToolKind kind)
{
    HostPlatform::assertMainThread();
    // Without a screen, or with one showing the current input's result, the text is there now.
    const auto shown = m_shown.constFind(kind);
    if (shown == m_shown.cend() || shown->settled)
        return QtFuture::makeReadyFuture(outputText(kind));
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    // The handler has to disconnect itself, but the connection exists only after the handler was
    // made; the shared pointer lets it see the value assigned later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &QelWorkbenchModel::shownOutputChanged, this, [this, kind, promise, connection](ToolKind changed) {
        // A settled report ends the wait, and so does a vanished one, since no screen is left to
        // settle it. The connection is cleared before the result is added, so a later signal
        // cannot add a second one.
        const auto now = m_shown.constFind(kind);
        if (changed != kind || !*connection || (now != m_shown.cend() && !now->settled))
            return;
        disconnect(*connection);
        *connection = {};
        promise->addResult(outputText(kind));
        promise->finish();
    });
    return promise->future();
}

void QelWorkbenchModel::setShownOutput(ToolKind kind, const QString &text, bool settled, const QObject *owner)
{
    HostPlatform::assertMainThread();
    const auto found = m_shown.constFind(kind);
    // A repeated report sends no signal. A difference in the owner alone replaces the entry, so of
    // two screens of a kind the latest to report holds it.
    if (found != m_shown.cend() && found->text == text && found->settled == settled && found->owner == owner)
        return;
    m_shown.insert(kind, Shown{text, settled, owner});
    Q_EMIT shownOutputChanged(kind);
}

void QelWorkbenchModel::forgetShownOutput(ToolKind kind, const QObject *owner)
{
    const auto found = m_shown.constFind(kind);
    // The owner's address is compared, not followed, so a destructor may pass its own object.
    if (found == m_shown.cend() || found->owner != owner)
        return;
    m_shown.erase(found);
    // Also wakes outputWhenSettled, which may be waiting for this very screen to settle.
    Q_EMIT shownOutputChanged(kind);
}

std::optional<QString> QelWorkbenchModel::shownOutput(ToolKind kind) const
{
    const auto found = m_shown.constFind(kind);
    return found == m_shown.cend() ? std::nullopt : std::optional<QString>(found->text);
}

QelShownOutput::QelShownOutput(QelWorkbenchModel &model, ToolKind kind, QObject *screen)
    : QObject(screen)
    , m_model(&model)
    , m_kind(kind)
{
}

QelShownOutput::~QelShownOutput()
{
    // The screen is this object's parent and may outlive the model; the guarded pointer is null by
    // then.
    if (m_model)
        m_model->forgetShownOutput(m_kind, this);
}

void QelShownOutput::report(const QString &text, bool settled)
{
    // Kept so that unsettle can report the same text again as not settled.
    m_text = text;
    if (m_model)
        m_model->setShownOutput(m_kind, text, settled, this);
}

void QelWorkbenchModel::setOutput(ToolKind kind, const QelWorkbenchOutput &output)
{
    m_outputs.insert(kind, output);
    Q_EMIT changed();
}

// For the newest refresh when it publishes nothing: the working mark goes and the earlier output
// stays.
void QelWorkbenchModel::endWorking(ToolKind kind)
{
    m_working.remove(kind);
    Q_EMIT changed();
}

void QelWorkbenchModel::refresh(ToolKind kind, HostPlatform::CancellationToken caller)
{
    HostPlatform::assertMainThread();
    // Compared without the row filter, so typing in the filter does not inspect again.
    const QelWorkbenchDraft request = draft(kind).inspected();
    const auto found = m_completed.constFind(kind);
    if (found != m_completed.cend() && *found == request) {
        Q_EMIT refreshEnded(kind);
        return;
    }
    // The new token makes this the kind's newest refresh; an earlier one finds it when it resumes
    // or finishes, and steps aside.
    const QUuid token = QUuid::createUuid();
    m_running.insert(kind, token);
    m_working.insert(kind);
    Q_EMIT changed();

    // One inspection per kind at a time: the newest refresh waits for the one in flight
    // (whose result only its own refresh may publish), then starts its own if still newest.
    const std::shared_ptr<Engine> inFlight = m_engines.value(kind);
    if (inFlight && !inFlight->finished) {
        // With A in flight and B and C waiting, A's end resumes both: B finds C's token and ends,
        // and C starts. The guarded pointer is needed because the engine, held by the running
        // task, can outlive the model.
        QPointer<QelWorkbenchModel> self(this);
        inFlight->waiters.append([self, kind, token, request, caller] {
            if (self)
                self->startInspection(kind, token, request, caller);
        });
        return;
    }
    startInspection(kind, token, request, caller);
}

void QelWorkbenchModel::startInspection(ToolKind kind, const QUuid &token, const QelWorkbenchDraft &request,
                                        HostPlatform::CancellationToken caller)
{
    // An outdated waiter leaves the working mark alone, as it now belongs to the newer refresh.
    if (m_running.value(kind) != token) {
        Q_EMIT refreshEnded(kind);
        return;
    }
    if (caller.isCancelled()) {
        endWorking(kind);
        Q_EMIT refreshEnded(kind);
        return;
    }
    auto engine = std::make_shared<Engine>();
    m_engines.insert(kind, engine);
    QPointer<QelWorkbenchModel> self(this);
    // The task gets copies of what it needs, so the pool thread does not touch the model; the
    // guarded pointer is merely carried along and tested back on the main thread.
    QThreadPool::globalInstance()->start([self, engine, kind, token, request, caller, inspector = m_inspector] {
        QelWorkbenchOutput output = inspector(kind, request);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, engine, kind, token, request, caller, output = std::move(output)]() mutable {
                // Set before anything is signalled: a listener may call refresh from within
                // finishInspection, and if the engine still looked busy, that refresh would join a
                // list already emptied and never start.
                engine->finished = true;
                const QList<std::function<void()>> waiters = std::exchange(engine->waiters, {});
                if (self)
                    self->finishInspection(kind, token, request, caller, std::move(output));
                for (const std::function<void()> &resume : waiters)
                    resume();
            },
            Qt::QueuedConnection);
    });
}

void QelWorkbenchModel::finishInspection(ToolKind kind, const QUuid &token, const QelWorkbenchDraft &request,
                                         HostPlatform::CancellationToken caller, QelWorkbenchOutput output)
{
    // An outdated run leaves its engine entry, already marked finished, for the next start to
    // replace.
    const bool newest = m_running.value(kind) == token;
    if (newest)
        m_engines.remove(kind);
    const QelWorkbenchDraft current = draft(kind).inspected();
    if (!newest) {
        Q_EMIT refreshEnded(kind);
        return;
    }
    // The draft check matters when A, already completed, is edited to B and back while B is
    // inspected. The refresh for A finds it completed and takes no new token, so B is still the
    // newest here and just the comparison keeps its output from replacing A's.
    if (caller.isCancelled() || current != request) {
        endWorking(kind);
        Q_EMIT refreshEnded(kind);
        return;
    }
    // Output, completed draft and working mark change together before the signals, so a listener
    // finds them in agreement.
    m_outputs.insert(kind, std::move(output));
    m_completed.insert(kind, request);
    m_working.remove(kind);
    Q_EMIT changed();
    Q_EMIT refreshEnded(kind);
}

QString QelWorkbenchModel::outputExtension(ToolKind kind, const QelWorkbenchDraft &draft)
{
    switch (kind) {
    case ToolKind::yaml:
        return draft.mode == 1 ? QStringLiteral("json") : QStringLiteral("yaml");
    case ToolKind::xml:
        return draft.mode == 2 ? QStringLiteral("json") : draft.mode == 4 ? QStringLiteral("txt") : QStringLiteral("xml");
    case ToolKind::jsonQuery:
        return QStringLiteral("json");
    case ToolKind::csv: {
        if (draft.mode == 2)
            return QStringLiteral("json");
        if (draft.mode == 3)
            return QStringLiteral("csv");
        // The rows are written with the delimiter they were read with.
        const QelCSVDelimiter chosen = QelCSV::optionsFromDraft(draft).delimiter;
        // Automatic detection is settled by sniffing the draft's text. A tab alone changes the
        // extension: rows split by semicolons are still saved as csv.
        const QChar delimiter = chosen == QelCSVDelimiter::autoDetect ? QelCSV::sniffDelimiter(draft.text)
                                                                      : QelCSV::delimiterCharacter(chosen);
        return delimiter == u'\t' ? QStringLiteral("tsv") : QStringLiteral("csv");
    }
    case ToolKind::toml: {
        // The tree is saved as the plain rows it shows.
        if (draft.flags.value(QStringLiteral("toml.tree"), false))
            return QStringLiteral("txt");
        // Tested after the tree flag, which wins in either mode.
        if (draft.mode == 1)
            return QStringLiteral("json");
        static const QStringList targets{QStringLiteral("toml"), QStringLiteral("json"), QStringLiteral("yaml"),
                                         QStringLiteral("xml")};
        // A choice of 2 gives yaml; -1 or 4 lies outside the list and falls back to toml.
        return draft.choice >= 0 && draft.choice < targets.size() ? targets[draft.choice] : QStringLiteral("toml");
    }
    case ToolKind::graphql:
        return draft.mode == 2 ? QStringLiteral("json") : QStringLiteral("graphql");
    // The preview's output is the HTML the Markdown stands for.
    case ToolKind::markdown:
    case ToolKind::html:
        return QStringLiteral("html");
    case ToolKind::gitPatch:
        return QStringLiteral("patch");
    case ToolKind::jsonLogs:
        return QStringLiteral("log");
    // The inspector copies a tab-separated report of the manifests, not a manifest.
    case ToolKind::kubernetes:
        return QStringLiteral("tsv");
    default:
        return QStringLiteral("txt");
    }
}

} // namespace DesktopWorkspace
