/*
 * Runs the convert pages' computations through memo(), which answers from m_cache, computes a
 * small input on the spot or hands a large one to the runner of its name. A background result
 * returns through land(), which stores it only while its key is the awaited one in m_inFlight,
 * then emits completedChanged so that pages ask again and hit the cache. A name holds one cache
 * entry, so another input or option replaces the earlier result. The three hashes share the same
 * names as keys and have no lock, hence the main thread rule; only the compute lambdas run
 * elsewhere.
 */
#include "DesktopWorkspace/Tools/Convert/QelTxWork.h"

#include "Engines/HTML/QelHTMLMarkdown.h"
#include "DesktopWorkspace/Tools/Convert/QelMarkdownHTML.h"
#include "HostPlatform/TextPieces.h"

namespace DesktopWorkspace {

namespace {

// The input's UTF-8 size as far as the choice of thread needs it: a text of that many UTF-16
// units has at least as many bytes, so a long text is not counted byte by byte on every redraw.
qsizetype memoSize(const QString &text)
{
    // The exact count matters below the limit: 20,000 units of two-byte characters measure 40,000
    // bytes and go to the background, though the unit count alone would keep them here.
    return text.size() >= QelTxWork::backgroundSize ? text.size() : HostPlatform::TextPieces::utf8Length(text);
}

} // namespace

QelTxWork::QelTxWork(QObject *parent)
    : QObject(parent)
{
}

std::optional<QelTxWork::Answer<ConverterResult>> QelTxWork::converterResult(const QString &text,
                                                                            std::optional<ConverterFormat> source,
                                                                            ConverterFormat target)
{
    // The key has to hold everything the lambda reads; an option left out would bring back the
    // result of another choice.
    const QStringList identity{text, source ? source->rawValue() : QStringLiteral("auto"), target.rawValue()};
    return memo<ConverterResult>(QStringLiteral("convert"), identity, memoSize(text),
                                 [text, source, target] { return ConverterFormat::convert(text, source, target); });
}

std::optional<QelTxWork::Answer<QelEnvironmentReading>>
QelTxWork::environmentResult(const QString &text, int format, bool mask, const std::optional<QString> &list)
{
    // The "list:" prefix keeps an empty list apart from no list, and a list reading "table" apart
    // from the word used when there is none.
    const QStringList identity{text, QString::number(format), mask ? QStringLiteral("mask") : QStringLiteral("show"),
                               list ? QStringLiteral("list:") + *list : QStringLiteral("table")};
    return memo<QelEnvironmentReading>(QStringLiteral("environment"), identity, memoSize(text), [text, format, mask, list] {
        QelEnvCompute::Result result = QelEnvCompute::compute(text, format, mask, list);
        // The table is read from the result before the result is moved away in the next step.
        QelEnvironmentTable table = QelEnvironmentTable::of(result, mask);
        return QelEnvironmentReading{std::move(result), std::move(table)};
    });
}

std::optional<QelTxWork::Answer<QString>> QelTxWork::markdownHTML(const QString &text, bool gfm)
{
    return memo<QString>(QStringLiteral("markdown.html"), {text, gfm ? QStringLiteral("gfm") : QStringLiteral("cm")},
                         memoSize(text),
                         [text, gfm] { return QelMarkdownHTML::render(text, gfm); });
}

std::optional<QelTxWork::Answer<QelMarkdownStats>> QelTxWork::markdownStats(const QString &text)
{
    return memo<QelMarkdownStats>(QStringLiteral("markdown.stats"), {text}, memoSize(text),
                                  [text] { return QelMarkdownStats::of(text); });
}

std::optional<QelTxWork::Answer<QelHTMLOutput>> QelTxWork::htmlOutput(const QString &text, bool minify)
{
    return memo<QelHTMLOutput>(QStringLiteral("html"), {text, minify ? QStringLiteral("min") : QStringLiteral("pretty")},
                               memoSize(text),
                               [text, minify] { return QelHTMLOutput::compute(text, minify); });
}

std::optional<QelTxWork::Answer<QelTextToolsCompute::Result>>
QelTxWork::textToolsResult(const QString &text, const QSet<QelTextToolsCompute::Step> &steps, QelTextToolsCompute::View view,
                           const QString &viewName)
{
    // A QSet has no fixed iteration order, so the names are sorted: equal sets of steps then give
    // the same key and hit the cache.
    QStringList names;
    for (QelTextToolsCompute::Step step : steps)
        names.append(QelTextToolsCompute::rawValue(step));
    names.sort();
    return memo<QelTextToolsCompute::Result>(QStringLiteral("text"), {text, viewName, names.join(u',')},
                                             memoSize(text),
                                             [text, steps, view] { return QelTextToolsCompute::compute(text, steps, view); });
}

std::optional<QelTxWork::Answer<QString>> QelTxWork::htmlPreview(const QString &html)
{
    // A name of its own keeps the preview and the "html" output from replacing each other in the
    // cache.
    return memo<QString>(QStringLiteral("html.preview"), {html}, memoSize(html),
                         [html] { return QelHTMLMarkdown::convert(html); });
}

void QelTxWork::forget(const QString &name)
{
    HostPlatform::assertMainThread();
    // With the awaited key gone, a run that still finishes is dropped by land().
    m_inFlight.remove(name);
    if (const auto entry = m_cache.find(name); entry != m_cache.end()) {
        qelReleaseOnPool(std::move(entry->value));
        m_cache.erase(entry);
    }
    if (auto *running = m_runners.value(name))
        running->clear();
}

QelLatestWork<QelTxWork::Landing> *QelTxWork::runner(const QString &name)
{
    // Connected only on creation: connecting again on reuse would land every result twice.
    if (auto *existing = m_runners.value(name))
        return existing;
    auto *created = new QelLatestWork<Landing>(Landing{}, this);
    connect(created, &QelLatestWorkBase::valueChanged, this, [this, name, created] { land(name, created->value()); });
    m_runners.insert(name, created);
    return created;
}

void QelTxWork::land(const QString &name, const Landing &landing)
{
    // A result whose input is no longer the one awaited (replaced, or already stored) is
    // dropped; a synchronous result in between leaves the awaited input as it was.
    const auto flying = m_inFlight.constFind(name);
    if (flying == m_inFlight.cend() || *flying != landing.key)
        return;
    // The entry is cleared and the cache filled before the signal, because a directly connected
    // slot may call memo() at once and must find the stored result.
    m_inFlight.erase(flying);
    m_cache.insert(name, Entry{landing.key, landing.value});
    ++m_completed;
    Q_EMIT completedChanged();
}

} // namespace DesktopWorkspace
