/*
 * Holds the log text with its search, filters, level, trace, order and rules, and turns a change
 * of these into a request for the engine. Results arrive through m_work, whose signal is passed on
 * as changed, and the status and copy texts are read from the latest projection. Added files are
 * loaded and merged on a pool thread and taken over on the main thread by apply, which goes
 * through setText like an edit. The source marks must stay in step with the text, so the two are
 * changed together.
 */
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"

#include "Engines/InputRepair/QelInputNotice.h"
#include "HostPlatform/ByteCountFormatter.h"
#include "HostPlatform/UserDefaults.h"
#include "Engines/Log/LogText.h"

#include <QLocale>
#include <QPointer>
#include <QThreadPool>

namespace DesktopWorkspace {

namespace {

// Appends a plain "s" for every count but 1, zero included, so the word has to form its plural
// that way: "0 errors", "1 error".
QString plural(qint64 count, const QString &word)
{
    return formatGroupedCount(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}

// The index of the line after the end of `text` when split at line feeds.
int nextLineIndex(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // A final line feed already closes the last line. "a\nb" has one feed and gives 2, while "a\n"
    // also has one and gives 1.
    return int(text.count(u'\n')) + (text.endsWith(u'\n') ? 0 : 1);
}

} // namespace

QString formatGroupedCount(qint64 count)
{
    return QLocale::system().toString(count);
}

QelLogModel::QelLogModel(QObject *parent) : QelLogModel(std::nullopt, true, parent) {}

// Rules passed in win over stored ones and are not saved here. Without them the stored list is
// loaded if the model persists rules, else the list stays empty.
QelLogModel::QelLogModel(std::optional<QList<QelLogRule>> rules, bool persistsRules, QObject *parent)
    : QelModel(parent)
    , m_persistsRules(persistsRules)
    , m_work(new QelLatestWork<Projection>({}, this))
{
    if (rules)
        m_rules = std::move(*rules);
    else if (persistsRules)
        m_rules = QelLogRule::loadAll(HostPlatform::UserDefaults::standard());
    connect(m_work, &QelLatestWorkBase::valueChanged, this, &QelModel::changed);
}

QelLogModel::~QelLogModel() = default;

// The old text is kept because textChanged compares it with the new one to tell whether the log
// merely grew at its end.
void QelLogModel::setText(const QString &text)
{
    const QString old = m_text;
    update(m_text, text);
    textChanged(old);
}

void QelLogModel::textChanged(const QString &old)
{
    // While apply runs, the marks already belong to the new text and must not be touched.
    if (!m_isAppending && !m_sources.isEmpty()) {
        if (m_text.size() > old.size() && m_text.startsWith(old)) {
            const int first = nextLineIndex(old);
            m_sources.removeIf([&](const QelLogSourceMark &mark) { return mark.line >= first; });
            if (m_sources.isEmpty() || !m_sources.back().name.isEmpty())
                m_sources.append({first, QString()});
        } else {
            // Other edits can shift lines anywhere, and the marks would then name the wrong files.
            m_sources.clear();
        }
    }
    // The selection is the number of an entry, which may stand for a different entry in the new
    // text.
    m_selected.reset();
    // The engine keeps its parse per revision, so the number has to rise before the request is
    // built, or the old entries would be filtered again.
    ++m_sourceRevision;
    refresh(true);
}

// Like the setters for query, level, trace and order, this leaves the revision alone, so the
// engine can filter the entries it has already parsed.
void QelLogModel::setFilters(const QList<QelLogFieldFilter> &filters)
{
    update(m_filters, filters);
    refresh(false);
}

void QelLogModel::setQuery(const QString &query)
{
    update(m_query, query);
    refresh(false);
}

void QelLogModel::setLevel(const QString &level)
{
    update(m_level, level);
    refresh(false);
}

void QelLogModel::setTrace(const std::optional<QString> &trace)
{
    update(m_trace, trace);
    refresh(false);
}

void QelLogModel::setOrder(QelLogOrder order)
{
    update(m_order, order);
    refresh(false);
}

void QelLogModel::setRules(const QList<QelLogRule> &rules)
{
    // An unchanged list ends here, which spares both the write to the settings and a new request.
    if (!update(m_rules, rules))
        return;
    if (m_persistsRules)
        QelLogRule::saveAll(m_rules, HostPlatform::UserDefaults::standard());
    // No new revision is needed: the rules travel with the request, and the engine keeps its parse
    // per rule list as well as per revision.
    refresh(false);
}

void QelLogModel::replaceInput(const QString &text)
{
    // The marks go first. If the new text happened to begin with the old one, textChanged would
    // take it for a log that grew and keep the old file names.
    update(m_sources, QList<QelLogSourceMark>());
    setText(text);
    setSelected(std::nullopt);
    setTrace(std::nullopt);
    setQuery({});
    setLevel(QStringLiteral("All"));
    setFilters({});
}

void QelLogModel::refresh(bool textChanged)
{
    // The request is a snapshot of the whole state, and the task below holds the engine and this
    // request instead of the model.
    QelLogRequest request{m_sourceRevision, m_text, m_query, m_level, m_trace, m_order, m_filters, m_sources, m_rules};
    m_work->submit(!textChanged, [engine = m_engine, request = std::move(request)] { return engine->project(request); });
}

void QelLogModel::addFiles(const QStringList &paths)
{
    setDropTargeted(false);
    if (paths.isEmpty())
        return;
    // Everything that reads the whole log (its UTF-8 size for the budget, the merge) runs
    // with the load, on a snapshot; the main thread only takes the result over.
    QPointer<QelLogModel> self(this);
    QThreadPool::globalInstance()->start([self, paths, base = m_text, sources = m_sources] {
        // The text already in the log counts against the budget: 49,000,000 bytes leave 1,000,000.
        // A longer log gives a negative budget, with which load leaves every regular file out.
        const qint64 budget = QelLogFiles::kByteBudget - base.toUtf8().size();
        auto loaded = std::make_shared<QelLogFiles::Loaded>(QelLogFiles::load(paths, budget));
        auto merge = std::make_shared<Merged>(merged(base, sources, loaded->files));
        // The call is queued on the application object because the model may be destroyed while
        // the files load. The model pointer is tested on the main thread, where the result is
        // applied.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, loaded, merge, base] {
                if (!self)
                    return;
                // The log changed while the files loaded: merge into the log as it is now.
                if (self->m_text.constData() != base.constData() || self->m_text.size() != base.size()) {
                    // The captured base keeps its buffer alive, so a different text cannot sit at
                    // the same address, and comparing address and size avoids reading a long log.
                    // Equal text in another buffer merely costs a second merge.
                    self->mergeLoaded(*loaded);
                    return;
                }
                self->apply(*merge);
                if (const QString outcome = loadOutcome(*loaded); !outcome.isEmpty())
                    QelInputNotice::shared().setMessage(outcome);
            },
            Qt::QueuedConnection);
    });
}

void QelLogModel::mergeLoaded(const QelLogFiles::Loaded &loaded)
{
    apply(merged(m_text, m_sources, loaded.files));
    if (const QString outcome = loadOutcome(loaded); !outcome.isEmpty())
        QelInputNotice::shared().setMessage(outcome);
}

// Gives an empty text when nothing was skipped or left out, and the callers then show no message.
QString QelLogModel::loadOutcome(const QelLogFiles::Loaded &loaded)
{
    QStringList notes;
    if (!loaded.skipped.isEmpty()) {
        // Three names are listed at most. Five skipped files a to e read "skipped a, b, c and 2
        // more".
        QString note = u"skipped "_qs + loaded.skipped.mid(0, 3).join(u", "_qs);
        if (loaded.skipped.size() > 3)
            note += u" and "_qs + formatGroupedCount(loaded.skipped.size() - 3) + u" more"_qs;
        notes.append(note + u": not UTF-8 text"_qs);
    }
    if (loaded.overLimit > 0) {
        notes.append(u"left out "_qs + formatGroupedCount(loaded.overLimit) + u" file(s) past "_qs
                     + HostPlatform::formatFileByteCount(QelLogFiles::kByteBudget) + u" or "_qs
                     + formatGroupedCount(QelLogFiles::kFileLimit) + u" files"_qs);
    }
    if (notes.isEmpty())
        return {};
    return u"Added "_qs + plural(loaded.files.size(), u"file"_qs) + u"; "_qs + notes.join(u"; "_qs) + u'.';
}

void QelLogModel::appendSource(const QString &text, const QString &name)
{
    apply(merged(m_text, m_sources, {QelLogFiles::File{name, text}}));
}

// Works on its arguments alone, which is why addFiles can run it on a pool thread. The result
// tells apply whether anything was added and whether a log was already there to be added to.
QelLogModel::Merged QelLogModel::merged(const QString &text, const QList<QelLogSourceMark> &sources,
                                        const QList<QelLogFiles::File> &files)
{
    Merged result{text, sources, false, false};
    std::optional<int> lines; // of result.text, counted once and then kept up to date
    for (const QelLogFiles::File &file : files) {
        qsizetype start = 0;
        qsizetype end = file.text.size();
        // Line breaks at both ends are dropped so that files join without empty lines between
        // them. Blanks at the start stay, as they may be indentation.
        while (start < end && LogFeature::LogText::isLineBreak(file.text[start]))
            ++start;
        while (end > start && LogFeature::LogText::isLineBreak(file.text[end - 1]))
            --end;
        if (start == end)
            continue;
        const QStringView body = QStringView(file.text).sliced(start, end - start);
        const bool hasLog = !LogFeature::LogText::trimWhitespaceAndNewlines(result.text).isEmpty();
        int first = 0;
        if (hasLog) {
            result.switchesOrder = true;
            if (!lines)
                lines = nextLineIndex(result.text);
            first = *lines;
            if (!result.text.endsWith(u'\n'))
                result.text += u'\n';
            result.text += body;
        } else {
            // The log was empty or blank: the file replaces it, and the old marks go with it.
            result.sources.clear();
            result.text = body.toString();
        }
        // A mark left past the end of the old text would compete with the new file's mark, so it
        // is removed first. This keeps the marks in ascending order.
        result.sources.removeIf([&](const QelLogSourceMark &mark) { return mark.line >= first; });
        result.sources.append({first, file.name});
        lines = first + int(body.count(u'\n')) + 1;
        result.changed = true;
    }
    return result;
}

void QelLogModel::apply(const Merged &merged)
{
    if (!merged.changed)
        return;
    // Merged logs are put in order of time, but an order other than the written one is left as it
    // is.
    if (merged.switchesOrder && m_order == QelLogOrder::written)
        setOrder(QelLogOrder::oldestFirst);
    // The marks are set before the text because setText builds a request from both. The flag keeps
    // textChanged from altering them on the way.
    m_sources = merged.sources;
    m_isAppending = true;
    setText(merged.text);
    m_isAppending = false;
}

void QelLogModel::applyFilter(const QelLogFieldFilter &filter)
{
    QList<QelLogFieldFilter> filters = m_filters;
    // Removing the filter before adding it keeps it in the list once and moves it to the end.
    filters.removeAll(filter);
    filters.append(filter);
    setFilters(filters);
}

void QelLogModel::removeFilter(const QelLogFieldFilter &filter)
{
    QList<QelLogFieldFilter> filters = m_filters;
    filters.removeAll(filter);
    setFilters(filters);
}

// An entry's number must equal its position in the list. The bounds are tested because the
// projection can be empty or belong to a shorter text: selection 12 among 7 entries gives false.
bool QelLogModel::selectionIsListed() const
{
    const QList<QelLogLine> &lines = projection().lines;
    return m_selected && *m_selected >= 0 && *m_selected < lines.size() && lines[*m_selected].id == *m_selected;
}

QString QelLogModel::copyText() const
{
    QString text = selectionIsListed() ? projection().lines[*m_selected].raw : projection().shownText;
    // the entries keep their lines without the carriage returns of a CRLF log: a copy gives
    // them back, so that it reads as the log was written
    const qsizetype feed = m_text.indexOf(u'\n');
    // The first line break decides for the whole copy. The test for feed above 0 covers a log
    // without a line feed, where it is -1, and one that starts with a line feed, which has no
    // character before it.
    if (feed > 0 && m_text[feed - 1] == u'\r')
        text.replace(u'\n', u"\r\n"_qs);
    return text;
}

QString QelLogModel::copyLabel() const
{
    // The test is the one copyText makes, so the label names what will be copied.
    return selectionIsListed() ? QStringLiteral("Copy line") : QStringLiteral("Copy lines");
}

int QelLogModel::enabledRuleCount() const
{
    return int(std::count_if(m_rules.begin(), m_rules.end(), [](const QelLogRule &rule) { return rule.isEnabled; }));
}

// The first case that fits wins: no entries, binary data, nothing narrowed, a level alone, then
// search, filters or trace. The binary case has to come before the counts, which would otherwise
// describe such data as a log.
QelLogModel::StatusParts QelLogModel::statusParts() const
{
    QStringList ruleFacts;
    if (const int rules = enabledRuleCount())
        ruleFacts.append(plural(rules, u"rule"_qs));
    const Projection &p = projection();
    if (p.lines.isEmpty())
        return {{}, QelStatusTone::none, ruleFacts};
    // A query of blanks alone counts as no query here.
    const QString query = LogFeature::LogText::trimBlanks(m_query).toString();
    if (p.looksBinary)
        return {p.lines.size() == 1 ? u"This is binary data, not log text: its one line is shown as it is"_qs
                                    : u"This is binary data, not log text: its "_qs + formatGroupedCount(p.lines.size())
                                          + u" lines are shown as they are"_qs,
                QelStatusTone::warning, ruleFacts};
    if (query.isEmpty() && m_filters.isEmpty() && !m_trace) {
        if (m_level == u"All") {
            QStringList facts = ruleFacts;
            facts.append(plural(p.counts.value(u"ERROR"_qs), u"error"_qs));
            facts.append(plural(p.counts.value(u"WARN"_qs), u"warning"_qs));
            // "0 of 7 lines matched" over seven rows read as if none were shown
            if (p.matchedCount == 0)
                return {u"No line in a known log layout: "_qs + plural(p.lines.size(), u"line"_qs)
                            + u" shown as plain text"_qs,
                        QelStatusTone::warning, facts};
            return {formatGroupedCount(p.matchedCount) + u" of "_qs + formatGroupedCount(p.lines.size())
                        + u" lines matched"_qs,
                    QelStatusTone::ok, facts};
        }
        // Levels other than Error, Warn and Debug end up with the word for info.
        const QString word = m_level == u"Error" ? u"error"_qs
            : m_level == u"Warn"                 ? u"warning"_qs
            : m_level == u"Debug"                ? u"debug line"_qs
                                                 : u"info line"_qs;
        return {u"Showing "_qs + plural(p.shown.size(), word), QelStatusTone::info, ruleFacts};
    }
    // The conditions are joined into a single fact in place of the rule count. The query "timeout"
    // with the trace "ab12" gives "timeout trace_id=ab12".
    QStringList items;
    if (!query.isEmpty())
        items.append(query);
    for (const QelLogFieldFilter &filter : m_filters)
        items.append(filter.id());
    if (m_trace)
        items.append(u"trace_id="_qs + *m_trace);
    return {u"Showing "_qs + formatGroupedCount(p.shown.size()) + u" of "_qs + formatGroupedCount(p.lines.size()),
            QelStatusTone::info, {items.join(u' ')}};
}

} // namespace DesktopWorkspace
