/*
 * Drives page navigation, recognition of the Home text off the main thread, and the transfer of
 * text into per-tool drafts. detectHomeInput starts a chain of steps: an optional wait, the
 * detector on a worker, then either a tool page through accept or the inspector on a worker. One
 * DetectionCall travels through the chain, and a result is applied only while its revision, page
 * and text are still current. Starting or clearing detection raises m_detectionRevision before
 * cancelling the old call, because cancelling can run that call's next step at once.
 */
#include "Coordinator/WorkspaceCoordinator.h"

#include "HostPlatform/MainThreadClock.h"
#include "Engines/AI/Paste/InspectionAIWorkspace.h"

#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QUuid>
#include <QtConcurrent>

#include <utility>

namespace WorkspaceFeature {

using CoreTypes::ToolKind;
using AppContracts::ToolInput;

QList<ToolDescriptor> ToolRegistry::defaultTools()
{
    return {
        {ToolKind::json, u"Format & validate"_qs},
        {ToolKind::jwt, u"Decode & inspect"_qs},
        {ToolKind::curl, u"Send requests"_qs},
        {ToolKind::regex, u"Match & replace"_qs},
        {ToolKind::crypto, u"Hash & encrypt"_qs},
        {ToolKind::certificate, u"Inspect PEM & DER certificates"_qs},
        {ToolKind::openAPI, u"Explore specs"_qs},
        {ToolKind::diff, u"Compare text"_qs},
        {ToolKind::generators, u"Common values"_qs},
        {ToolKind::base64, u"Encode & decode"_qs},
        {ToolKind::url, u"Inspect URL components & query"_qs},
        {ToolKind::dateTime, u"Unix & ISO timestamps"_qs},
        {ToolKind::color, u"HEX, RGB & HSL"_qs},
        {ToolKind::uuid, u"Generate & inspect UUIDs"_qs},
        {ToolKind::environment, u"Inspect .env & convert JSON/YAML"_qs},
        {ToolKind::units, u"Convert measurements & data sizes"_qs},
        {ToolKind::logs, u"View & filter"_qs},
    };
}

// One run of detectHomeInput: its revision, its input, and the wait it may be in, so a newer
// run or a reset can cancel it.
class WorkspaceCoordinator::DetectionCall
{
public:
    // Taken from m_detectionRevision at the start; a later mismatch means another run or clearHome
    // has replaced this one.
    qint64 revision = 0;
    QString text;
    bool debounce = false;
    bool fromFile = false;
    bool isSmallEdit = false;
    HostPlatform::CancellationToken token;
    QPromise<void> finished;

    bool isCancelled() const { return token.isCancelled(); }

    // A pending wait is resumed with false, so its step ends the call. With a worker running there
    // is no wait to resume, and the worker's continuation ends the call later.
    void cancel()
    {
        token.cancel();
        if (auto stop = std::exchange(stopWait, {}))
            stop();
        if (auto resume = std::exchange(resumeWait, {}))
            resume(false);
    }

    // Ends the call without resuming it: its owner is going away.
    void abandon()
    {
        token.cancel();
        if (auto stop = std::exchange(stopWait, {}))
            stop();
        // The dropped function captures the coordinator and a shared_ptr to this call, so clearing
        // it prevents a step on a dying owner and breaks the ownership cycle.
        resumeWait = {};
        end();
    }

    // Can be reached twice: beginDetection ends a call for empty text while m_runningCall still
    // holds it, and the destructor may then abandon it. The flag lets the promise finish once.
    void end()
    {
        if (!ended) {
            ended = true;
            finished.finish();
        }
    }

    // waitThen sets both; they are empty when no timer is pending.
    std::function<void()> stopWait;
    std::function<void(bool)> resumeWait;

private:
    bool ended = false;
};

namespace {

bool isTrimmedEmpty(const QString &text)
{
    return text.trimmed().isEmpty();
}

bool isMarkdownPath(const QString &path)
{
    static const QStringList extensions{u"md"_qs, u"markdown"_qs, u"mdown"_qs, u"mkd"_qs};
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // "notes.MD" has its dot at index 5 and yields "md", which matches; ".md" has it at 0 and
    // "README" gives -1, so neither counts.
    return dot > 0 && extensions.contains(name.sliced(dot + 1).toLower());
}

// These inputs skip the Home inspection. OpenAPI text does so only when it came from a file;
// otherwise it goes to runInspector.
bool goesStraightToTool(const DetectedInput &input, bool fromFile)
{
    return input.format == DetectedFormat::logs || input.format == DetectedFormat::curl
           || (input.format == DetectedFormat::openAPI && fromFile);
}

bool opensDetectedTool(const DetectedInput &input)
{
    return !DetectedFormats::isPlainText(input.format);
}

// Reduces an input to the string kept as the tool's main draft. A diff yields its left side, since
// accept stores the right one separately; a timestamp becomes UTC text, so the epoch gives
// 1970-01-01T00:00:00Z.
QString textForTool(const ToolInput &input)
{
    return std::visit(
        [](const auto &value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, ToolInput::Diff>)
                return value.left;
            else if constexpr (std::is_same_v<T, ToolInput::Timestamp>)
                return value.date.toUTC().toString(Qt::ISODate);
            else if constexpr (std::is_same_v<T, ToolInput::Utility>)
                return value.value;
            else if constexpr (std::is_same_v<T, ToolInput::Jwt>)
                return value.token;
            else if constexpr (std::is_same_v<T, ToolInput::CurlCommand>)
                return value.command;
            else
                return value.text;
        },
        input.value);
}

HomeInspection plainTextInspection(const QString &text, const QString &displayName)
{
    HomeInspection inspection;
    inspection.format = DetectedFormat::text;
    inspection.title = displayName;
    // Counts UTF-8 bytes, not characters: a lone "é" gives "2 B".
    inspection.summary = QString::number(text.toUtf8().size()) + u" B"_qs;
    inspection.headline = u"Text"_qs;
    inspection.code = text;
    return inspection;
}

} // namespace

WorkspaceCoordinator::WorkspaceCoordinator(QObject *parent)
    : WorkspaceCoordinator(Services{}, parent)
{
}

WorkspaceCoordinator::WorkspaceCoordinator(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_clock(m_services.clock ? *m_services.clock : HostPlatform::MainThreadClock::system())
    , m_ai(m_services.ai ? *m_services.ai : InspectionAIWorkspace::shared())
{
    // Filled in here because calling an empty std::function on the worker would throw.
    if (!m_services.detect)
        m_services.detect = &DetectedInput::detect;
    if (!m_services.inspect)
        m_services.inspect = &HomeInspection::make;
}

// Finishes the running call's future without resuming its next step, which would use this object.
// Workers are not waited for; their continuations have this object as context and do not run once
// it is gone.
WorkspaceCoordinator::~WorkspaceCoordinator()
{
    if (m_runningCall)
        m_runningCall->abandon();
}

// --- Pages and history ---

WorkspaceCoordinator::Page WorkspaceCoordinator::currentPage() const
{
    if (m_isHomeSelected)
        return Page::of(Page::Kind::home);
    if (m_isSettingsSelected)
        return Page::of(Page::Kind::settings);
    if (m_isAboutSelected)
        return Page::of(Page::Kind::about);
    if (m_isHelpSelected)
        return Page::of(Page::Kind::help);
    if (m_isPrivacySelected)
        return Page::of(Page::Kind::privacy);
    // No flag set means a tool page.
    return Page::toolPage(m_selectedTool);
}

void WorkspaceCoordinator::setCommandPalettePresented(bool presented)
{
    if (std::exchange(m_isCommandPalettePresented, presented) != presented)
        Q_EMIT isCommandPalettePresentedChanged();
}

void WorkspaceCoordinator::setSearchQuery(const QString &query)
{
    if (std::exchange(m_searchQuery, query) != query)
        Q_EMIT searchQueryChanged();
}

// Leaves the history alone and signals even for an unchanged page. A page that is not a tool keeps
// m_selectedTool as it was.
void WorkspaceCoordinator::setPage(const Page &page)
{
    m_isHomeSelected = page.kind == Page::Kind::home;
    m_isSettingsSelected = page.kind == Page::Kind::settings;
    m_isAboutSelected = page.kind == Page::Kind::about;
    m_isHelpSelected = page.kind == Page::Kind::help;
    m_isPrivacySelected = page.kind == Page::Kind::privacy;
    if (page.kind == Page::Kind::tool)
        m_selectedTool = page.tool;
    Q_EMIT pageChanged();
}

// Going to a page already in the history counts as going back to it: that entry and the ones after
// it are dropped. With history [home, json] and About showing, choosing json leaves [home].
void WorkspaceCoordinator::navigate(const Page &page)
{
    if (page == currentPage())
        return;
    QList<Page> history = m_navigationHistory;
    const qsizetype found = history.lastIndexOf(page);
    if (found >= 0)
        history.resize(found);
    else
        history.append(currentPage());
    // Stored before the page, so a pageChanged listener reads a history that fits the new page.
    setHistory(std::move(history));
    setPage(page);
}

// An open command palette takes the step back and the page stays. With no history the result is
// Home.
void WorkspaceCoordinator::goBack()
{
    if (m_isCommandPalettePresented) {
        setCommandPalettePresented(false);
        return;
    }
    if (m_navigationHistory.isEmpty()) {
        setPage(Page::of(Page::Kind::home));
        return;
    }
    QList<Page> history = m_navigationHistory;
    const Page previous = history.takeLast();
    setHistory(std::move(history));
    // Uses setPage because navigate would add the page being left to the history.
    setPage(previous);
}

void WorkspaceCoordinator::selectTool(ToolKind kind)
{
    if (kind == m_selectedTool && currentPage() == Page::toolPage(kind))
        return;
    m_selectionMeasurement.begin();
    navigate(Page::toolPage(kind));
}

// Unlike startOver, keeps the Home text and any detection in progress.
void WorkspaceCoordinator::showHome()
{
    setHistory({});
    setCommandPalettePresented(false);
    clearPageFlags();
}

void WorkspaceCoordinator::showAbout()
{
    if (m_isAboutSelected)
        return;
    m_selectionMeasurement.begin();
    navigate(Page::of(Page::Kind::about));
}

void WorkspaceCoordinator::showHelp()
{
    if (!m_isHelpSelected)
        navigate(Page::of(Page::Kind::help));
}

void WorkspaceCoordinator::showPrivacy()
{
    if (!m_isPrivacySelected)
        navigate(Page::of(Page::Kind::privacy));
}

void WorkspaceCoordinator::showSettings()
{
    navigate(Page::of(Page::Kind::settings));
}

void WorkspaceCoordinator::closeAbout()
{
    if (m_isAboutSelected)
        goBack();
}

void WorkspaceCoordinator::closeHelp()
{
    if (m_isHelpSelected)
        goBack();
}

void WorkspaceCoordinator::startOver()
{
    clearHome();
    setHistory({});
    clearPageFlags();
}

void WorkspaceCoordinator::clearPageFlags()
{
    m_isHomeSelected = true;
    m_isAboutSelected = m_isHelpSelected = m_isPrivacySelected = m_isSettingsSelected = false;
    Q_EMIT pageChanged();
}

void WorkspaceCoordinator::setHistory(QList<Page> history)
{
    if (history == m_navigationHistory)
        return;
    m_navigationHistory = std::move(history);
    Q_EMIT navigationHistoryChanged();
}

// --- Home text ---

void WorkspaceCoordinator::setHomeInput(const QString &text)
{
    if (std::exchange(m_homeInput, text) != text)
        Q_EMIT homeInputChanged();
}

void WorkspaceCoordinator::setDetecting(bool detecting)
{
    if (std::exchange(m_isDetecting, detecting) != detecting)
        Q_EMIT isDetectingChanged();
}

void WorkspaceCoordinator::setDetected(std::optional<DetectedInput> input, std::optional<QString> source)
{
    const bool changed = m_detectedInput.has_value() || input.has_value();
    m_detectedInput = std::move(input);
    m_detectedSource = std::move(source);
    if (changed)
        Q_EMIT detectedInputChanged();
}

void WorkspaceCoordinator::setHomeInspection(std::optional<HomeInspection> inspection, bool inspecting)
{
    m_homeInspection = std::move(inspection);
    m_isInspectingHome = inspecting;
    Q_EMIT homeInspectionChanged();
}

// The member is emptied first because cancel may resume a step synchronously, and that step
// compares m_runningCall with its own call.
void WorkspaceCoordinator::cancelRunningWork()
{
    if (m_runningCall)
        std::exchange(m_runningCall, nullptr)->cancel();
}

void WorkspaceCoordinator::clearHome()
{
    // Raised before the cancel, so the resumed step sees an outdated revision and leaves the
    // shared state alone.
    ++m_detectionRevision;
    cancelRunningWork();
    setHomeInput(QString());
    m_homeInputKind.reset();
    m_lastDetectionLength.reset();
    setDetected(std::nullopt, std::nullopt);
    setDetecting(false);
    setHomeInspection(std::nullopt, false);
}

// Starts no detection. startOver must come first, since it clears both the text and the kind set
// here.
void WorkspaceCoordinator::loadHome(const QString &text, const std::optional<QString> &path)
{
    startOver();
    setHomeInput(text);
    if (path && isMarkdownPath(*path))
        m_homeInputKind = PasteKind::markdown;
    else
        m_homeInputKind.reset();
}

QFuture<void> WorkspaceCoordinator::openHomeFile(const QString &text, const QString &displayName)
{
    startOver();
    // Set before setHomeInput signals, so a listener that calls detectHomeInput for the same text
    // with fromFile false returns at once and does not replace the file's run.
    m_homeFileSource = text;
    setHomeInput(text);
    return detectHomeInput(text, false, true).then(this, [this, text, displayName] {
        // Nothing was detected, so the file is shown as plain text. The tests matter because this
        // also runs when the call was dropped after an edit or page change.
        if (m_isHomeSelected && m_homeInput == text && !m_detectedInput && !text.isEmpty())
            setHomeInspection(plainTextInspection(text, displayName), true);
        // Another file may have been opened meanwhile; its marker must stay.
        if (m_homeFileSource == text)
            m_homeFileSource.reset();
    });
}

QFuture<void> WorkspaceCoordinator::detectHomeInput(const QString &text, bool debounce, bool fromFile)
{
    HostPlatform::assertMainThread();
    // Skips text that an open file run already covers, or whose inspection is already in place.
    if ((!fromFile && m_homeFileSource == text)
        || (m_detectedSource == text && m_homeInspection && !m_isDetecting))
        return QtFuture::makeReadyFuture();

    auto call = std::make_shared<DetectionCall>();
    call->revision = ++m_detectionRevision;
    call->text = text;
    call->debounce = debounce;
    call->fromFile = fromFile;
    call->finished.start();
    QFuture<void> finished = call->finished.future();
    cancelRunningWork();
    m_runningCall = call;
    setDetected(std::nullopt, std::nullopt);
    beginDetection(call);
    return finished;
}

// The text is compared too, since setHomeInput can change it without starting a new detection.
bool WorkspaceCoordinator::isStillCurrent(const DetectionCall &call) const
{
    return !call.isCancelled() && call.revision == m_detectionRevision && m_isHomeSelected
           && m_homeInput == call.text;
}

// Calls next with true once the delay has passed, or with false if the call is cancelled first. A
// zero delay calls it before returning.
void WorkspaceCoordinator::waitThen(const std::shared_ptr<DetectionCall> &call, std::chrono::nanoseconds delay,
                                    std::function<void(bool completed)> next)
{
    if (delay <= std::chrono::nanoseconds::zero()) {
        next(!call->isCancelled());
        return;
    }
    call->resumeWait = std::move(next);
    // The timer holds a weak_ptr, so it does not keep an ended call alive.
    call->stopWait = m_clock.after(delay, [weak = std::weak_ptr<DetectionCall>(call)] {
        const std::shared_ptr<DetectionCall> call = weak.lock();
        if (!call)
            return;
        call->stopWait = {};
        if (auto resume = std::exchange(call->resumeWait, {}))
            resume(true);
    });
}

void WorkspaceCoordinator::beginDetection(const std::shared_ptr<DetectionCall> &call)
{
    const QString &text = call->text;
    // Blank text ends here. Whitespace keeps the previous inspection, while truly empty text
    // clears it.
    if (!m_isHomeSelected || isTrimmedEmpty(text)) {
        setDetecting(false);
        if (text.isEmpty())
            setHomeInspection(std::nullopt, false);
        call->end();
        return;
    }
    setDetecting(true);
    const std::optional<qint64> previousLength = m_lastDetectionLength;
    const qint64 length = text.toUtf8().size();
    m_lastDetectionLength = length;

    std::chrono::nanoseconds delay{0};
    if (call->debounce) {
        // Without a previous length, or without debounce, the edit does not count as small.
        call->isSmallEdit = previousLength && std::abs(length - *previousLength) <= CoreTypes::LiveSchedule::editSizeLimit;
        delay = m_detectionSchedule.delay(previousLength, length);
    }
    waitThen(call, delay, [this, call](bool completed) {
        if (!completed) {
            // The run that replaced this one manages the flag; clearing it here would signal a
            // false stop between two runs.
            if (call->revision == m_detectionRevision)
                setDetecting(false);
            call->end();
            return;
        }
        runDetector(call);
    });
}

void WorkspaceCoordinator::runDetector(const std::shared_ptr<DetectionCall> &call)
{
    if (call->isCancelled() || call->revision != m_detectionRevision || !m_isHomeSelected) {
        call->end();
        return;
    }
    const HostPlatform::MainThreadClock::TimePoint start = m_clock.now();
    // Captures copies and no coordinator pointer, because the worker may outlive this object.
    QtConcurrent::run([detect = m_services.detect, text = call->text, token = call->token] {
        HostPlatform::CancellationScope scope(token);
        try {
            return detect(text);
        } catch (const HostPlatform::Cancelled &) {
            return std::optional<DetectedInput>();
        }
    }).then(this, [this, call, start](std::optional<DetectedInput> result) {
        // Recorded even for a dropped result; the time includes waiting for a free worker thread.
        m_detectionSchedule.lastCost = m_clock.now() - start;
        applyDetection(call, std::move(result));
    });
}

void WorkspaceCoordinator::applyDetection(const std::shared_ptr<DetectionCall> &call,
                                          std::optional<DetectedInput> result)
{
    if (!isStillCurrent(*call)) {
        call->end();
        return;
    }
    setDetected(result, call->text);
    if (!result) {
        setDetecting(false);
        setHomeInspection(std::nullopt, m_isInspectingHome);
        if (m_runningCall == call)
            m_runningCall.reset();
        call->end();
        return;
    }
    if (goesStraightToTool(*result, call->fromFile)) {
        // A small typed edit waits 500 ms, so further typing can cancel the switch; a larger
        // change or an opened file opens the tool at once.
        const std::chrono::nanoseconds pause = call->isSmallEdit ? toolHandoffPause : std::chrono::nanoseconds::zero();
        waitThen(call, pause, [this, call](bool completed) {
            if (completed && call->revision == m_detectionRevision && m_isHomeSelected && m_homeInput == call->text) {
                setDetecting(false);
                openDetectedTool();
            }
            if (m_runningCall == call)
                m_runningCall.reset();
            call->end();
        });
        return;
    }
    runInspector(call);
}

// Expects m_detectedInput to hold a value, which applyDetection has just stored.
void WorkspaceCoordinator::runInspector(const std::shared_ptr<DetectionCall> &call)
{
    m_isInspectingHome = true;
    Q_EMIT homeInspectionChanged();
    QtConcurrent::run([inspect = m_services.inspect, detected = *m_detectedInput, text = call->text,
                       token = call->token, now = QDateTime::currentDateTime()] {
        HostPlatform::CancellationScope scope(token);
        HomeInspection stopped;
        stopped.format = detected.format;
        try {
            return inspect(detected, text, now);
        } catch (const HostPlatform::Cancelled &) {
            return stopped; // dropped below: the call was cancelled
        }
    }).then(this, [this, call](HomeInspection inspection) {
        if (isStillCurrent(*call)) {
            // The inspecting flag stays true with the result in place; clearHome or a run on empty
            // text lowers it.
            setHomeInspection(std::move(inspection), true);
            setDetecting(false);
        }
        if (m_runningCall == call)
            m_runningCall.reset();
        call->end();
    });
}

// The source comparison keeps a result for earlier text from being opened after an edit.
void WorkspaceCoordinator::openDetectedTool()
{
    if (m_detectedInput && opensDetectedTool(*m_detectedInput) && m_detectedSource == m_homeInput)
        accept(m_detectedInput->input);
}

void WorkspaceCoordinator::openHandoff(const InspectionAIHandoff &handoff)
{
    startOver();
    setHomeInput(handoff.source);
    m_homeInputKind = PasteKinds::fromReportLabel(handoff.format);
    m_ai.launch(handoff);
    // The AI view may not exist yet when the main window is only now being made; a second
    // launch reaches it once it does.
    m_clock.after(aiRelaunchDelay, [ai = QPointer<InspectionAIWorkspace>(&m_ai), handoff] {
        // Uses only the QPointer and its own copy of the handoff, so it does not rely on the
        // coordinator still existing.
        if (ai)
            ai->launch(handoff);
    });
}

// --- Tools and their documents ---

void WorkspaceCoordinator::openTool(ToolKind kind)
{
    setCommandPalettePresented(false);
    // Without Home text to carry over, only the page changes and the tool's draft is kept.
    if (!m_isHomeSelected || m_homeInput.isEmpty()) {
        selectTool(kind);
        return;
    }
    // Prefers the detected input over the raw text when it is for this same tool.
    if (m_detectedInput && opensDetectedTool(*m_detectedInput) && m_detectedSource == m_homeInput
        && m_detectedInput->input.tool() == kind) {
        accept(m_detectedInput->input);
        return;
    }
    const QString &text = m_homeInput;
    switch (kind) {
    case ToolKind::json: accept({ToolInput::JsonText{text}}); return;
    case ToolKind::jwt: accept({ToolInput::Jwt{text}}); return;
    case ToolKind::diff: accept({ToolInput::Diff{text, QString()}}); return;
    case ToolKind::openAPI: accept({ToolInput::OpenAPISpec{text}}); return;
    case ToolKind::crypto: accept({ToolInput::CryptoText{text}}); return;
    case ToolKind::curl: accept({ToolInput::CurlCommand{text}}); return;
    case ToolKind::logs: accept({ToolInput::LogLines{text}}); return;
    case ToolKind::generators: selectTool(kind); return;
    // Covers the tools without a case above, such as base64 or url.
    default: accept({ToolInput::Utility{kind, text}}); return;
    }
}

void WorkspaceCoordinator::handOff(const ToolInput &input, ToolKind kind)
{
    if (input.tool() == kind)
        accept(input);
}

// Stores draft and output before acceptedInputChanged, so its listeners read the new values; the
// page changes last.
void WorkspaceCoordinator::accept(const ToolInput &input)
{
    const ToolKind tool = input.tool();
    if (const auto *diff = std::get_if<ToolInput::Diff>(&input.value))
        setSecondaryDraft(diff->right, tool);
    setDraft(textForTool(input), tool, {AppContracts::DocumentSource::Paste{}});
    // Clears the result of the earlier input.
    setOutput(QString(), tool);
    m_acceptedInput = input;
    // Raised even when the same input is accepted again, so a repeat can be told apart.
    ++m_handoffRevision;
    Q_EMIT acceptedInputChanged();
    m_selectionMeasurement.begin();
    navigate(Page::toolPage(tool));
}

// Looks up without creating, unlike documentFor.
std::optional<AppContracts::DocumentDescriptor> WorkspaceCoordinator::session(ToolKind kind) const
{
    const auto found = m_sessions.constFind(kind);
    return found == m_sessions.cend() ? std::nullopt : std::optional(*found);
}

// Creates the record on first use. The reference points into m_sessions, so it must not be kept
// across a later insertion or removal.
AppContracts::DocumentDescriptor &WorkspaceCoordinator::documentFor(ToolKind kind)
{
    auto found = m_sessions.find(kind);
    if (found == m_sessions.end())
        found = m_sessions.insert(kind, {{QUuid::createUuid()}, kind, kind.title(), false,
                                         {AppContracts::DocumentSource::Paste{}}});
    return *found;
}

void WorkspaceCoordinator::setDraft(const QString &text, ToolKind kind, const AppContracts::DocumentSource &source)
{
    m_drafts.insert(kind, text);
    AppContracts::DocumentDescriptor &document = documentFor(kind);
    document.isDirty = !text.isEmpty();
    document.source = source;
    Q_EMIT documentsChanged(kind);
}

void WorkspaceCoordinator::setSecondaryDraft(const QString &text, ToolKind kind)
{
    m_secondaryDrafts.insert(kind, text);
    // Clearing the right side leaves the document dirty while the main draft has text.
    documentFor(kind).isDirty = !text.isEmpty() || !m_drafts.value(kind).isEmpty();
    Q_EMIT documentsChanged(kind);
}

void WorkspaceCoordinator::setOutput(const QString &text, ToolKind kind)
{
    m_outputs.insert(kind, text);
    Q_EMIT documentsChanged(kind);
}

void WorkspaceCoordinator::resetTool(ToolKind kind)
{
    m_drafts.insert(kind, QString());
    m_secondaryDrafts.insert(kind, QString());
    m_outputs.insert(kind, QString());
    // Removed and made again so the document gets a new id, a clean state and the Paste source.
    m_sessions.remove(kind);
    documentFor(kind);
    Q_EMIT documentsChanged(kind);
}

} // namespace WorkspaceFeature
