#pragma once

#include "DesktopWorkspace/AI/QelAIContext.h"
#include "DesktopWorkspace/AI/QelAIInput.h"

#include <QObject>
#include <QSet>

#include <optional>

namespace DesktopWorkspace {

// The actions the Ask AI panel offers as chips for its context, with where they came from.
// For now it publishes the context's first three candidates; the model's ranked and written
// suggestions publish through the same fields. Main thread only.
class QelAskAIChipList : public QObject
{
    Q_OBJECT

public:
    enum class Source { none, localModel, defaults };

    static constexpr qsizetype fallbackCount = 3;

    using QObject::QObject;

    const QList<QelAIAction> &actions() const { return m_actions; }
    bool isLoading() const { return m_loading; }
    Source source() const { return m_source; }

    // No chips, nothing loading.
    void reset();
    // Resets, then offers what suits `context`; none, or one without candidates, offers nothing.
    void suggest(const std::optional<QelAIContext> &context);

    // The chips shown: none while loading; the published actions when the model wrote them,
    // else the context's first three candidates; each id once, the first five, less the used
    // ones (a used chip is not replaced by a sixth), at most three.
    static QList<QelAIAction> visibleActions(bool isLoading, Source source, const QList<QelAIAction> &actions,
                                             const std::optional<QelAIContext> &context, const QSet<QString> &used);

Q_SIGNALS:
    void changed();

private:
    QList<QelAIAction> m_actions;
    bool m_loading = false;
    Source m_source = Source::none;
};

} // namespace DesktopWorkspace
