/*
 * Stands in for the model: each call of the generator records its context in asked and leaves a
 * started promise in m_pending, and the test later finishes that promise by call number, counted
 * from 0 in the order asked.
 */
#pragma once

#include "Engines/AI/Suggestions/AISuggestionStore.h"

#include <QCoreApplication>
#include <QPromise>

#include <memory>
#include <stdexcept>

// A generator whose answers the test gives by hand, call by call.
class ScriptedGenerator
{
public:
    using Tasks = WorkspaceFeature::AISuggestionStore::Tasks;

    WorkspaceFeature::AISuggestionStore::Generator generator()
    {
        // Captures this, so the object must outlive the generator.
        return [this](const WorkspaceFeature::AISuggestionContext &context) {
            asked.append(context);
            auto promise = std::make_shared<QPromise<Tasks>>();
            promise->start();
            m_pending.append(promise);
            return promise->future();
        };
    }

    void answer(qsizetype call, const Tasks &tasks)
    {
        m_pending.at(call)->addResult(tasks);
        m_pending.at(call)->finish();
        settle();
    }
    void fail(qsizetype call)
    {
        m_pending.at(call)->setException(std::make_exception_ptr(std::runtime_error("model failed")));
        m_pending.at(call)->finish();
        settle();
    }
    bool wasCancelled(qsizetype call) const { return m_pending.at(call)->isCanceled(); }

    // Lets the store's watchers deliver what has finished.
    static void settle()
    {
        // More than one pass, since handling one event can post another, such as a follow-up call.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    QList<WorkspaceFeature::AISuggestionContext> asked;

private:
    QList<std::shared_ptr<QPromise<Tasks>>> m_pending;
};
