#pragma once

#include "Engines/Conversion/ConverterFormats.h"
#include "Engines/Env/QelEnvCompute.h"
#include "Engines/Text/QelTextToolsCompute.h"
#include "DesktopWorkspace/Tools/Convert/QelEnvironmentTable.h"
#include "DesktopWorkspace/Tools/Convert/QelMarkupOutput.h"
#include "ScreenKit/QelLatestWork.h"
#include "HostPlatform/Cancellation.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <any>
#include <functional>
#include <optional>
#include <utility>

namespace DesktopWorkspace {

// The memoised computations of the convert pages: one cached result per computation name,
// small inputs computed at once, large ones off the main thread. Pages redraw on
// completedChanged and ask again. Main thread only.
class QelTxWork : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int completed READ completed NOTIFY completedChanged)

public:
    // From this many UTF-8 bytes of input on, nothing is computed on the main thread.
    static constexpr qsizetype backgroundSize = 32000;

    template<typename Result>
    struct Answer
    {
        Result value;
        bool stale = false; // the value belongs to an earlier input while a newer one computes
    };

    explicit QelTxWork(QObject *parent = nullptr);

    // Background results stored so far.
    int completed() const { return m_completed; }

    // The result of `compute` for `identity` (the input text first, then words for the
    // options) under `name`, or nothing while the first large input of the name computes.
    // `size` is the input's UTF-8 byte count. One background run per name computes, and
    // a newer large input stops it: only the newest is ever stored.
    template<typename Result>
    std::optional<Answer<Result>> memo(const QString &name, const QStringList &identity, qsizetype size,
                                       std::function<Result()> compute);

    // Lets go of what `name` computed and stops its background run: a page whose input is
    // cleared frees the memory of its old work at once.
    void forget(const QString &name);

    // The data converter's conversion of `text`; no source means detect it.
    std::optional<Answer<ConverterResult>> converterResult(const QString &text, std::optional<ConverterFormat> source,
                                                           ConverterFormat target);

    // The environment page's reading of `text` with its options, and its table.
    std::optional<Answer<QelEnvironmentReading>> environmentResult(const QString &text, int format, bool mask,
                                                                   const std::optional<QString> &list);

    // The Markdown page's HTML in one flavour.
    std::optional<Answer<QString>> markdownHTML(const QString &text, bool gfm);
    // The Markdown page's word and table counts.
    std::optional<Answer<QelMarkdownStats>> markdownStats(const QString &text);
    // The HTML page's output, formatted or minified.
    std::optional<Answer<QelHTMLOutput>> htmlOutput(const QString &text, bool minify);
    // The text tools page's result; the case shown is no part of the key.
    std::optional<Answer<QelTextToolsCompute::Result>> textToolsResult(const QString &text,
                                                                       const QSet<QelTextToolsCompute::Step> &steps,
                                                                       QelTextToolsCompute::View view, const QString &viewName);
    // The HTML page's preview text: the output as Markdown.
    std::optional<Answer<QString>> htmlPreview(const QString &html);

Q_SIGNALS:
    void completedChanged();

private:
    struct Entry
    {
        QStringList key;
        std::any value;
    };
    struct Landing
    {
        QStringList key;
        std::any value;
    };

    template<typename Result>
    std::optional<Result> cached(const QString &name, const QStringList *identity) const;
    QelLatestWork<Landing> *runner(const QString &name);
    void land(const QString &name, const Landing &landing);

    QHash<QString, Entry> m_cache;
    QHash<QString, QStringList> m_inFlight;
    QHash<QString, QelLatestWork<Landing> *> m_runners;
    int m_completed = 0;
};

template<typename Result>
std::optional<Result> QelTxWork::cached(const QString &name, const QStringList *identity) const
{
    const auto entry = m_cache.constFind(name);
    if (entry == m_cache.cend() || (identity && entry->key != *identity))
        return std::nullopt;
    if (const Result *value = std::any_cast<Result>(&entry->value))
        return *value;
    return std::nullopt;
}

template<typename Result>
std::optional<QelTxWork::Answer<Result>> QelTxWork::memo(const QString &name, const QStringList &identity,
                                                         qsizetype size, std::function<Result()> compute)
{
    HostPlatform::assertMainThread();
    if (auto hit = cached<Result>(name, &identity))
        return Answer<Result>{std::move(*hit), false};
    if (size < backgroundSize) {
        Result result = compute();
        m_cache.insert(name, Entry{identity, result});
        return Answer<Result>{std::move(result), false};
    }
    const auto flying = m_inFlight.constFind(name);
    if (flying == m_inFlight.cend() || *flying != identity) {
        m_inFlight.insert(name, identity);
        runner(name)->submit(true, [identity, compute = std::move(compute)] {
            return Landing{identity, std::any(compute())};
        });
    }
    if (auto old = cached<Result>(name, nullptr))
        return Answer<Result>{std::move(*old), true};
    return std::nullopt;
}

} // namespace DesktopWorkspace
