#pragma once

#include "DesktopWorkspace/AskAI/QelLocalChatModel.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>

#include <mutex>
#include <optional>

namespace DesktopWorkspace {

struct QelRepairFix
{
    QString answer; // the model's text, unchanged; the repair flow checks it
    QString note;   // always empty
};

// The one-shot "Fix with AI" answer that the input repair asks for. Keeps one session warm
// for the next request and replaces it as soon as it is taken, so every session answers
// once. Its work runs on a queue of its own.
class QelRepairModel : public QObject
{
    Q_OBJECT

public:
    static const QString &instructions();
    static QString prompt(const QString &formatName, const QString &input, const QString &errorText);

    static QelRepairModel &shared();
    explicit QelRepairModel(std::shared_ptr<QelLocalChatModel> model, QObject *parent = nullptr);
    ~QelRepairModel() override;

    // Makes and warms a session when none waits; returns at once.
    void prepare();
    // A cancelled `cancellation` stops the model's answer, which frees the model for the next request.
    QFuture<QelAIChatResult<QelRepairFix>> fix(const QString &formatName, const QString &input, const QString &errorText,
                                               HostPlatform::CancellationToken cancellation = {});

    bool hasPreparedSession() const;
    std::optional<quint64> preparedSessionID() const;

private:
    void prepareNow();
    QelLocalChatModel::Session takeSession();

    std::shared_ptr<QelLocalChatModel> m_model;
    QThreadPool m_queue;
    mutable std::mutex m_mutex;
    std::optional<QelLocalChatModel::Session> m_prepared;
};

// A conversation answered with the JSON text of a structured analysis, held to the
// analysis's schema. Nothing in the application calls it yet.
const QString &localAnalysisInstructions();
QFuture<QelAIChatResult<QString>> completeLocalAnalysis(const QelAskAIConfiguration &configuration,
                                                        const QList<QelAskAIMessage> &messages,
                                                        std::shared_ptr<QelLocalChatModel> model = nullptr);

} // namespace DesktopWorkspace
