/*
 * Keeps the state of one paste card and changes it in answer to the user's commands: editing,
 * drilling into a part, going back, searching and copying. New text goes through setInput, which
 * raises the input revision and drops what belonged to the old text; the commands then set the
 * kind and visibility that go with it. Classified log entries are remembered per analysis
 * revision, and copy confirmations expire on timers tied to the load they began in.
 */
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "WorkspaceFeature/Paste/Session/PasteRelease.h"

#include "Engines/Paste/PasteAnalysisWorker.h"

#include "AppContracts/ClipboardService.h"
#include "HostPlatform/PlatformWords.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

QString PasteSession::tooLargeMessage()
{
    return u"The copied text is larger than 20 MB, too large to inspect here."_s;
}

QString PasteSession::aiRefusalMessage()
{
    return u"Already valid. The AI's version didn't parse, so your text was kept as it is."_s;
}

QString PasteSession::aiFailureMessage()
{
    return HostPlatform::PlatformWords::adapt(u"Apple Intelligence could not fix this text. Try again."_s);
}

PasteSession::PasteSession(const QString &text, Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_input(text)
    , m_originalText(text)
    , m_isInputVisible(isBlank(text))
{
}

PasteSession::~PasteSession()
{
    // Work still under way is told to stop before the members go; the fix token and the debounce
    // exist only once such work has begun, hence the checks.
    cancelFileLoad();
    cancelRecognition();
    if (m_aiFixToken)
        m_aiFixToken->cancel();
    if (m_debounce)
        m_debounce->cancel();
}

bool PasteSession::isBlank(QStringView text)
{
    for (QChar c : text) {
        // isSpace does not cover U+FEFF, so a text of nothing but a byte order mark and spaces is
        // blank, as is an empty one.
        if (!c.isSpace() && c != QChar(0xFEFF))
            return false;
    }
    return true;
}

void PasteSession::setInput(const QString &text)
{
    HostPlatform::assertMainThread();
    // Equal text leaves the revision, the proposal and the log filter as they are.
    if (m_input == text)
        return;
    // The text replaced is often the last holder of megabytes, which take milliseconds to unmap.
    releaseInBackground(std::exchange(m_input, text));
    ++m_inputRevision;
    // A proposal is for the text it was made from.
    update(m_aiFixProposal, std::nullopt);
    setLogFilter(LogFilter{});
    Q_EMIT inputChanged();
    notify();
}

// Classifies the report's own list once and keeps the answer; a list with other storage or another
// size is classified afresh on each call and not kept.
LogClassification PasteSession::logClassification(const QList<LogFeature::LogSummaryRow> &entries) const
{
    const QList<LogFeature::LogSummaryRow> *reported = m_report ? PasteAnalysisWorker::logEntries(*m_report) : nullptr;
    // The report's list is alive while the session holds it, so its storage names it.
    if (!reported || reported->constData() != entries.constData() || reported->size() != entries.size())
        return LogClassification(entries);
    // The revision is compared besides address and size, since a later list of the same length may
    // be allocated where the old one was.
    if (m_logClasses.analysis != m_analysisRevision || m_logClasses.entries != entries.constData()
        || m_logClasses.size != entries.size())
        m_logClasses = LogClassMemo{m_analysisRevision, entries.constData(), entries.size(), LogClassification(entries)};
    return m_logClasses.classes;
}

void PasteSession::setLogFilter(const LogFilter &filter)
{
    if (m_logFilter == filter)
        return;
    m_logFilter = filter;
    Q_EMIT logFilterChanged();
}

void PasteSession::growAnalysisRevision()
{
    ++m_analysisRevision;
    Q_EMIT analysisRevisionChanged();
    notify();
}

void PasteSession::inputEdited(const QString &text)
{
    setInput(text);
    // Typed text starts a new trail: the stored steps led to the text it replaces, so goBack has
    // nothing to return to.
    m_history.clear();
    notify();
    update(m_ocrNotes, QList<OCRNote>());
    update(m_ocrHint, std::nullopt);
    if (isBlank(text) && m_kind)
        update(m_kind, std::nullopt);
}

void PasteSession::readAs(std::optional<PasteKind> kind)
{
    update(m_kind, kind);
    update(m_menuOpen, false);
}

void PasteSession::drillDown(const QString &text, std::optional<PasteKind> kind)
{
    // Must come before setInput, which overwrites m_input. Drilling from text A read as one kind
    // into B stores A with that kind, and goBack restores both.
    m_history.append({m_input, m_kind});
    notify();
    setInput(text);
    if (update(m_isInputVisible, false))
        Q_EMIT inputVisibleChanged();
    update(m_kind, kind);
}

void PasteSession::goBack()
{
    if (m_history.isEmpty())
        return;
    const Step step = m_history.takeLast();
    notify();
    setInput(step.input);
    if (update(m_isInputVisible, false))
        Q_EMIT inputVisibleChanged();
    update(m_kind, step.kind);
}

// Works in stages: with a query typed, the first call empties it, the second hides the search and
// moves the focus revision on, and the third returns false, leaving Escape to the caller.
bool PasteSession::escapeSearch()
{
    if (!m_searchVisible)
        return false;
    if (!m_query.isEmpty()) {
        update(m_query, QString());
        return true;
    }
    update(m_searchVisible, false);
    ++m_focusRevision;
    notify();
    return true;
}

void PasteSession::finishEditing()
{
    if (!hasContent())
        return;
    // Only a session that began without text takes its original here; later edits leave the first
    // finished text in place.
    if (m_originalText.isEmpty())
        update(m_originalText, m_input);
    if (update(m_isInputVisible, false))
        Q_EMIT inputVisibleChanged();
    update(m_isEditingResult, false);
}

void PasteSession::editInput()
{
    if (update(m_isInputVisible, true))
        Q_EMIT inputVisibleChanged();
    update(m_isEditingResult, true);
    update(m_query, QString());
    update(m_searchVisible, false);
    update(m_menuOpen, false);
    ++m_focusRevision;
    notify();
}

void PasteSession::copy(const QString &text, const QString &identifier)
{
    if (m_services.clipboard)
        m_services.clipboard->writeString(text);
    update(m_copied, identifier);
    const int load = m_loadRevision;
    // A running number keys the wait rather than the identifier, so copying the same item twice
    // keeps two entries, and each removes only its own.
    const int id = ++m_copyWaitCounter;
    // Nothing cancels a confirmation: a later copy or a new load only makes it find
    // another identifier or another load when it ends.
    m_copyWaits.insert(id, m_services.timers->after(copyConfirmationMilliseconds, this, [this, load, identifier, id](bool) {
        if (m_loadRevision == load && m_copied == identifier)
            update(m_copied, std::nullopt);
        m_copyWaits.remove(id);
    }));
}

void PasteSession::dismissError()
{
    // With text present only the error goes; with none there is nothing to return to, so the whole
    // session is cleared.
    if (hasContent())
        update(m_ocrError, std::nullopt);
    else
        clear();
}

} // namespace WorkspaceFeature
