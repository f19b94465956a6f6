/*
 * Declares the object that holds main-window state for Qt bindings, and the small value types it
 * works with. Callers change state through methods, and signals tell listeners when to read it
 * again. Home text passes through setHomeInput and then a separate detectHomeInput call; the
 * outcome is read from detectedInput and homeInspection. Accepted input ends up in acceptedInput
 * and in the per-tool hashes, which draft, output and session read.
 */
#pragma once

#include "AppContracts/DocumentDescriptor.h"
#include "AppContracts/ToolInput.h"
#include "CoreTypes/LiveSchedule.h"
#include "CoreTypes/ToolKind.h"
#include "DesignSystem/SelectionMeasurement.h"
#include "HostPlatform/Cancellation.h"
#include "Engines/Paste/DetectedInput.h"
#include "Engines/Paste/HomeInspection.h"
#include "Engines/Paste/PasteKind.h"
#include "Engines/AI/Paste/InspectionAIHandoff.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace HostPlatform {
class MainThreadClock;
}

namespace WorkspaceFeature {

class InspectionAIWorkspace;

// Built by position in ToolRegistry::defaultTools, so the field order matters.
struct ToolDescriptor
{
    CoreTypes::ToolKind id;
    QString subtitle;
};

// The inspection module's catalogue of its tools, each with a one-line subtitle.
struct ToolRegistry
{
    QList<ToolDescriptor> tools = defaultTools();

    static QList<ToolDescriptor> defaultTools();
};

// The inspection module's main-window state: the page shown with a back history, the Home
// text with its detection and inspection off the main thread, and input handed to a tool
// with per-tool drafts, outputs and document records. Main thread only.
class WorkspaceCoordinator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isHomeSelected READ isHomeSelected NOTIFY pageChanged)
    Q_PROPERTY(bool isSettingsSelected READ isSettingsSelected NOTIFY pageChanged)
    Q_PROPERTY(bool isAboutSelected READ isAboutSelected NOTIFY pageChanged)
    Q_PROPERTY(bool isHelpSelected READ isHelpSelected NOTIFY pageChanged)
    Q_PROPERTY(bool isPrivacySelected READ isPrivacySelected NOTIFY pageChanged)
    Q_PROPERTY(QString homeInput READ homeInput WRITE setHomeInput NOTIFY homeInputChanged)
    Q_PROPERTY(bool isDetecting READ isDetecting NOTIFY isDetectingChanged)
    Q_PROPERTY(bool isInspectingHome READ isInspectingHome NOTIFY homeInspectionChanged)
    Q_PROPERTY(qint64 handoffRevision READ handoffRevision NOTIFY acceptedInputChanged)
    Q_PROPERTY(bool isCommandPalettePresented READ isCommandPalettePresented WRITE setCommandPalettePresented
                   NOTIFY isCommandPalettePresentedChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)

public:
    struct Page
    {
        enum class Kind { tool, home, settings, about, help, privacy };
        Kind kind = Kind::home;
        CoreTypes::ToolKind tool; // only for a tool page

        static Page toolPage(CoreTypes::ToolKind tool) { return {Kind::tool, tool}; }
        // The tool is left at its default and has no meaning here.
        static Page of(Kind kind) { return {kind, {}}; }
        friend bool operator==(const Page &a, const Page &b)
        {
            // The tool counts only for tool pages, so two home pages are equal whatever tool they
            // carry.
            return a.kind == b.kind && (a.kind != Kind::tool || a.tool == b.tool);
        }
    };

    // Pure and safe off the main thread.
    using Detector = std::function<std::optional<DetectedInput>(const QString &text)>;
    using Inspector = std::function<HomeInspection(const DetectedInput &, const QString &text, const QDateTime &now)>;

    // Replaceable dependencies. The clock and the AI workspace are not owned and must outlive the
    // coordinator.
    struct Services
    {
        Detector detect;   // none: DetectedInput::detect
        Inspector inspect; // none: HomeInspection::make
        HostPlatform::MainThreadClock *clock = nullptr; // none: the system clock
        InspectionAIWorkspace *ai = nullptr;            // none: the process's one workspace
    };

    // Wait before a small typed edit opens a tool; leaving Home or changing the text meanwhile
    // stops the switch.
    static constexpr std::chrono::milliseconds toolHandoffPause{500};
    static constexpr std::chrono::milliseconds aiRelaunchDelay{400};

    explicit WorkspaceCoordinator(QObject *parent = nullptr);
    explicit WorkspaceCoordinator(Services services, QObject *parent = nullptr);
    ~WorkspaceCoordinator() override;

    // Pages and history
    CoreTypes::ToolKind selectedTool() const { return m_selectedTool; }
    bool isHomeSelected() const { return m_isHomeSelected; }
    bool isSettingsSelected() const { return m_isSettingsSelected; }
    bool isAboutSelected() const { return m_isAboutSelected; }
    bool isHelpSelected() const { return m_isHelpSelected; }
    bool isPrivacySelected() const { return m_isPrivacySelected; }
    Page currentPage() const;
    const QList<Page> &navigationHistory() const { return m_navigationHistory; }
    bool isCommandPalettePresented() const { return m_isCommandPalettePresented; }
    void setCommandPalettePresented(bool presented);
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    DesignSystem::SelectionMeasurement &selectionMeasurement() { return m_selectionMeasurement; }

    // Shows a page without recording the one being left; navigate is the call that keeps the
    // history.
    void setPage(const Page &page);
    void navigate(const Page &page);
    void goBack();
    void selectTool(CoreTypes::ToolKind kind);
    void showHome();
    void showAbout();
    void showHelp();
    void showPrivacy();
    void showSettings();
    void closeAbout();
    void closeHelp();
    void startOver();

    // Home text
    QString homeInput() const { return m_homeInput; }
    // The Home editor's binding; starts no detection.
    void setHomeInput(const QString &text);
    // Comes from a file path or a handoff's format label, not from detection.
    std::optional<PasteKind> homeInputKind() const { return m_homeInputKind; }
    const std::optional<DetectedInput> &detectedInput() const { return m_detectedInput; }
    bool isDetecting() const { return m_isDetecting; }
    const std::optional<HomeInspection> &homeInspection() const { return m_homeInspection; }
    // Stays true after the inspection has arrived, so it does not mean that work is running;
    // isDetecting covers that.
    bool isInspectingHome() const { return m_isInspectingHome; }
    const CoreTypes::LiveSchedule &detectionSchedule() const { return m_detectionSchedule; }

    void clearHome();
    // The path is used only to recognise Markdown by its extension; nothing is read from disk.
    void loadHome(const QString &text, const std::optional<QString> &path = std::nullopt);
    // Both finish when the call has ended, whether its result was applied or dropped.
    QFuture<void> openHomeFile(const QString &text, const QString &displayName);
    // Pass the text that setHomeInput stored, since a result for other text is dropped. With
    // debounce the start is delayed according to the last length and cost; repeated text may
    // return a finished future at once.
    QFuture<void> detectHomeInput(const QString &text, bool debounce, bool fromFile);
    void openDetectedTool();
    void openHandoff(const InspectionAIHandoff &handoff);

    // Tools and their documents
    const std::optional<AppContracts::ToolInput> &acceptedInput() const { return m_acceptedInput; }
    qint64 handoffRevision() const { return m_handoffRevision; }
    void openTool(CoreTypes::ToolKind kind);
    // Does nothing when the input belongs to another tool.
    void handOff(const AppContracts::ToolInput &input, CoreTypes::ToolKind kind);
    void accept(const AppContracts::ToolInput &input);
    // A tool without an entry yields an empty string.
    QString draft(CoreTypes::ToolKind kind) const { return m_drafts.value(kind); }
    QString secondaryDraft(CoreTypes::ToolKind kind) const { return m_secondaryDrafts.value(kind); }
    QString output(CoreTypes::ToolKind kind) const { return m_outputs.value(kind); }
    std::optional<AppContracts::DocumentDescriptor> session(CoreTypes::ToolKind kind) const;
    void setDraft(const QString &text, CoreTypes::ToolKind kind, const AppContracts::DocumentSource &source);
    void setSecondaryDraft(const QString &text, CoreTypes::ToolKind kind);
    void setOutput(const QString &text, CoreTypes::ToolKind kind);
    void resetTool(CoreTypes::ToolKind kind);

Q_SIGNALS:
    void pageChanged();
    void navigationHistoryChanged();
    void isCommandPalettePresentedChanged();
    void searchQueryChanged();
    void homeInputChanged();
    void detectedInputChanged();
    void isDetectingChanged();
    void homeInspectionChanged();
    void acceptedInputChanged();
    void documentsChanged(CoreTypes::ToolKind kind);

private:
    class DetectionCall;

    void setDetecting(bool detecting);
    void setDetected(std::optional<DetectedInput> input, std::optional<QString> source);
    void setHomeInspection(std::optional<HomeInspection> inspection, bool inspecting);
    void setHistory(QList<Page> history);
    void clearPageFlags();
    void cancelRunningWork();

    // The steps of one detection, each resumed on the main thread.
    void beginDetection(const std::shared_ptr<DetectionCall> &call);
    void runDetector(const std::shared_ptr<DetectionCall> &call);
    void applyDetection(const std::shared_ptr<DetectionCall> &call, std::optional<DetectedInput> result);
    void runInspector(const std::shared_ptr<DetectionCall> &call);
    bool isStillCurrent(const DetectionCall &call) const;
    void waitThen(const std::shared_ptr<DetectionCall> &call, std::chrono::nanoseconds delay,
                  std::function<void(bool completed)> next);

    AppContracts::DocumentDescriptor &documentFor(CoreTypes::ToolKind kind);

    // Must stay above m_clock and m_ai, whose initialisers read it; members are initialised in
    // declaration order.
    Services m_services;
    HostPlatform::MainThreadClock &m_clock;
    InspectionAIWorkspace &m_ai;

    // Keeps the last tool while another page is showing.
    CoreTypes::ToolKind m_selectedTool = CoreTypes::ToolKind::json;
    // At most one of these five flags is true; with none true the tool page shows.
    bool m_isAboutSelected = false;
    bool m_isHelpSelected = false;
    bool m_isPrivacySelected = false;
    bool m_isSettingsSelected = false;
    bool m_isHomeSelected = true;
    QString m_homeInput;
    std::optional<PasteKind> m_homeInputKind;
    // Describes the text in m_detectedSource, which can differ from m_homeInput after an edit.
    std::optional<DetectedInput> m_detectedInput;
    bool m_isDetecting = false;
    // May still show the previous text's result while a new run is under way.
    std::optional<HomeInspection> m_homeInspection;
    bool m_isInspectingHome = false;
    std::optional<AppContracts::ToolInput> m_acceptedInput;
    qint64 m_handoffRevision = 0;
    // Raised by detectHomeInput and clearHome; a call holding a lower number is outdated.
    qint64 m_detectionRevision = 0;
    // The call that a new run, clearHome or the destructor stops. It may already have ended, as
    // with blank text, which does no harm because ending twice has no effect.
    std::shared_ptr<DetectionCall> m_runningCall;
    // Set while openHomeFile's detection runs, to turn away a second detection of the same text.
    std::optional<QString> m_homeFileSource;
    // Recorded even when nothing was detected.
    std::optional<QString> m_detectedSource;
    CoreTypes::LiveSchedule m_detectionSchedule;
    // UTF-8 bytes of the last non-blank text submitted while on Home, even if its run was
    // cancelled; clearHome forgets it.
    std::optional<qint64> m_lastDetectionLength;
    // A record appears with a tool's first draft or reset, not with page selection.
    QHash<CoreTypes::ToolKind, AppContracts::DocumentDescriptor> m_sessions;
    QHash<CoreTypes::ToolKind, QString> m_drafts;
    QHash<CoreTypes::ToolKind, QString> m_secondaryDrafts;
    QHash<CoreTypes::ToolKind, QString> m_outputs;
    bool m_isCommandPalettePresented = false;
    QString m_searchQuery;
    // Oldest first; goBack takes from the end.
    QList<Page> m_navigationHistory;
    DesignSystem::SelectionMeasurement m_selectionMeasurement{u"Tool navigation"_qs};
};

} // namespace WorkspaceFeature
