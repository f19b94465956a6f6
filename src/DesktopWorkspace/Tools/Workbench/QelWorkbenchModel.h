#pragma once

#include "Engines/AI/QelAIInput.h"
#include "Engines/Contracts/ToolKind.h"
#include "DesktopWorkspace/Tools/QelModel.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"
#include "HostPlatform/Cancellation.h"

#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace DesktopWorkspace {

// The inputs and results of the 28 workbench tools: one draft and at most one published
// output per kind. Editing a draft computes nothing; refresh() runs the kind's inspection on
// the thread pool and publishes its output only while the refresh is the kind's newest, its
// caller still wants it and the draft is unchanged. Main thread only.
class QelWorkbenchModel : public QelModel
{
    Q_OBJECT

public:
    using Inspector = std::function<QelWorkbenchOutput(ToolKind, const QelWorkbenchDraft &)>;

    explicit QelWorkbenchModel(QObject *parent = nullptr);
    ~QelWorkbenchModel() override;

    static const QSet<ToolKind> &supportedKinds();

    QelWorkbenchDraft draft(ToolKind kind) const { return m_drafts.value(kind); }
    QelWorkbenchOutput output(ToolKind kind) const { return m_outputs.value(kind); }
    const QHash<ToolKind, QelWorkbenchDraft> &drafts() const { return m_drafts; }
    const QHash<ToolKind, QelWorkbenchOutput> &outputs() const { return m_outputs; }
    const QHash<ToolKind, QelWorkbenchDraft> &completed() const { return m_completed; }
    const QHash<ToolKind, QUuid> &running() const { return m_running; }
    const QSet<ToolKind> &working() const { return m_working; }
    bool isWorking(ToolKind kind) const { return m_working.contains(kind); }

    void setDraft(const QelWorkbenchDraft &draft, ToolKind kind);
    void setText(const QString &text, ToolKind kind);
    // One field of the kind's draft, as the screens' bindings write it.
    template<typename T, typename U>
    void setField(ToolKind kind, T QelWorkbenchDraft::*field, U &&value)
    {
        QelWorkbenchDraft copy = draft(kind);
        copy.*field = std::forward<U>(value);
        setDraft(copy, kind);
    }
    // Flips a named option; an absent flag stands for `defaultValue`.
    void toggleFlag(ToolKind kind, const QString &key, bool defaultValue);
    // Runs the generator again; the identifiers tool in "Inspect" moves to its first generator.
    void regenerate(ToolKind kind);
    // Writes AI-repaired inputs into the draft by role, later sources winning.
    void applySources(const QList<QelAISource> &sources, ToolKind kind);
    // Fills the MIME tool's draft from the first 16 KB of a file.
    void loadMIMEFile(const QUrl &url);

    // Brings the kind's output up to date (see the class comment). `caller` stands for the
    // screen that asked: once it is cancelled the result is not published. Emits
    // refreshEnded(kind) when this refresh is done, whatever became of it.
    void refresh(ToolKind kind, HostPlatform::CancellationToken caller = {});

    // The text Copy Output, Save Output and the AI context take for the kind: what the kind's
    // screen reports as its shown result, otherwise the text of the current draft's inspection
    // (worked out here when the published output is of an older draft); nothing for a failure.
    QString outputText(ToolKind kind) const;
    // Save Output's text: outputText once the kind's screen has caught up with the draft; at
    // once without a screen.
    QFuture<QString> outputWhenSettled(ToolKind kind);
    // A screen (`owner`) reports the result it shows (the table in view, the tab chosen)
    // whenever it changes; `settled` is false while it still works on a newer input. A screen
    // that goes away forgets its report, unless a newer screen of the kind reported since, and
    // the inspection's text stands in again. QelShownOutput does both for a screen.
    void setShownOutput(ToolKind kind, const QString &text, bool settled, const QObject *owner);
    void forgetShownOutput(ToolKind kind, const QObject *owner);
    std::optional<QString> shownOutput(ToolKind kind) const;
    // The extension Save Output gives a kind's saved output, by what that output is in the
    // draft's mode; the one table the workspace names every workbench file by.
    static QString outputExtension(ToolKind kind, const QelWorkbenchDraft &draft);
    QString outputExtension(ToolKind kind) const { return outputExtension(kind, draft(kind)); }
    static QStringList modeTitles(ToolKind kind);

    // The dispatcher: the kind's inspection of a draft. Never fails: errors come back as error
    // outputs. Pure; any thread.
    static QelWorkbenchOutput inspect(ToolKind kind, const QelWorkbenchDraft &draft);
    // The package the on-device AI gets for the kind: never the HMAC or webhook secret, the
    // HMAC message or signatures, raw file bytes or unmasked environment values.
    QelAIInput aiContext(ToolKind kind) const;

    // Replaces the dispatcher, so tests can hold inspections at will.
    void setInspector(Inspector inspector);

    // The largest input the dispatcher inspects, in UTF-8 bytes over text, secondary and extra.
    static constexpr qsizetype inspectionLimit = 2'000'000;

Q_SIGNALS:
    void refreshEnded(ToolKind kind);
    void shownOutputChanged(ToolKind kind);

private:
    struct Engine;
    void startInspection(ToolKind kind, const QUuid &token, const QelWorkbenchDraft &request,
                         HostPlatform::CancellationToken caller);
    void finishInspection(ToolKind kind, const QUuid &token, const QelWorkbenchDraft &request,
                          HostPlatform::CancellationToken caller, QelWorkbenchOutput output);
    void setOutput(ToolKind kind, const QelWorkbenchOutput &output);
    void endWorking(ToolKind kind);

    QHash<ToolKind, QelWorkbenchDraft> m_drafts;
    QHash<ToolKind, QelWorkbenchOutput> m_outputs;
    QHash<ToolKind, QelWorkbenchDraft> m_completed;
    QHash<ToolKind, QUuid> m_running;
    QHash<ToolKind, std::shared_ptr<Engine>> m_engines;
    QSet<ToolKind> m_working;
    struct Shown
    {
        QString text;
        bool settled = true;
        const QObject *owner = nullptr;
    };
    QHash<ToolKind, Shown> m_shown;
    Inspector m_inspector;
};

// A screen's report of the result it shows to the workbench model, for Copy Output and Save
// Output; forgotten when the screen goes away. Main thread only.
class QelShownOutput : public QObject
{
    Q_OBJECT

public:
    QelShownOutput(QelWorkbenchModel &model, ToolKind kind, QObject *screen);
    ~QelShownOutput() override;
    void report(const QString &text, bool settled = true);
    // The screen works on a newer input: what it shows stays reported, not settled.
    void unsettle() { report(m_text, false); }

private:
    QPointer<QelWorkbenchModel> m_model;
    ToolKind m_kind;
    QString m_text;
};

} // namespace DesktopWorkspace
