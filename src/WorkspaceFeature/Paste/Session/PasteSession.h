#pragma once

#include "WorkspaceFeature/Paste/Session/PasteAIFixing.h"
#include "WorkspaceFeature/Paste/Session/PasteTimers.h"
#include "Engines/Color/CSSColorValue.h"
#include "Engines/Log/LogFilter.h"
#include "Engines/Paste/PasteKind.h"
#include "Engines/Paste/PasteReport.h"
#include "Engines/Paste/PasteStructuredData.h"
#include "Engines/SQL/SQLDialect.h"
#include "Engines/Recognition/ImageTextRecognizing.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ObservedValue.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace AppContracts {
class ClipboardService;
}

namespace WorkspaceFeature {

// The observable state of one paste: the text under inspection and how to read it, the
// newest report, the recognition and AI-fix state, a history for stepping back, and the
// revisions that tie background results to the content they were made for. Main thread
// only; every write of a new value emits changed(), an equal value is stored silently
// (the report, structured data, AI fix and history always notify).
class PasteSession : public QObject
{
    Q_OBJECT

public:
    struct Step
    {
        QString input;
        std::optional<PasteKind> kind;
        bool operator==(const Step &) const = default;
    };
    struct AIFix
    {
        QString original; // the text before the first fix of this content
        PasteAIFixResult result;
        bool operator==(const AIFix &) const = default;
    };
    struct Services
    {
        AppContracts::ClipboardService *clipboard = nullptr; // where copies go
        ImageTextRecognizing *recognizer = nullptr;          // none: images are refused
        PasteAIFixing *aiFixing = &PasteAIFixing::unavailable();
        PasteTimers *timers = &PasteTimers::system();
    };

    static constexpr qint64 pasteByteLimit = 20'000'000;
    static constexpr qint64 decodedInPlaceBytes = 1'000'000; // larger texts are decoded off the main thread
    static constexpr qint64 debouncedEditBytes = 50'000;
    static constexpr int editDebounceMilliseconds = 150;
    static constexpr int copyConfirmationMilliseconds = 1200;

    static QString tooLargeMessage();
    static QString aiRefusalMessage();
    static QString aiFailureMessage();

    explicit PasteSession(const QString &text, Services services, QObject *parent = nullptr);
    ~PasteSession() override;

    // Whether `text` holds something to inspect. A byte-order mark counts as blank: the
    // analyser trims it, so a lone one would otherwise wait for a report forever.
    static bool isBlank(QStringView text);
    bool hasContent() const { return !isBlank(m_input); }

    // Content state.
    const QString &input() const { return m_input; }
    // The filter of the log views; empty again whenever the input is replaced. Only
    // logFilterChanged tells of a change, so the log views narrow in place.
    const LogFilter &logFilter() const { return m_logFilter; }
    void setLogFilter(const LogFilter &filter);
    // The classes of a list of log entries, worked out once per report for the report's
    // first log section and shared by every log view of the card (any other list, such as
    // one narrowed by a search, is classified anew). Main thread only.
    LogClassification logClassification(const QList<LogFeature::LogSummaryRow> &entries) const;
    // The text "Ask about this input" hands to the main window: the input, or while the log
    // filter is active the raw lines of the report's first log section it keeps; at most the
    // first 10,000 lines either way. Main thread only.
    QString aiHandoffSource() const;
    static constexpr qsizetype aiHandoffLineLimit = 10'000;
    int inputRevision() const { return m_inputRevision; }
    const QString &originalText() const { return m_originalText; }
    bool showsOriginalText() const { return m_showsOriginalText; }
    bool hidesSecrets() const { return m_hidesSecrets; }
    bool isPinned() const { return m_isPinned; }
    bool isInputVisible() const { return m_isInputVisible; }
    bool isEditingResult() const { return m_isEditingResult; }
    int matchSelection() const { return m_matchSelection; }
    std::optional<PasteKind> kind() const { return m_kind; }
    SQLDialect sqlDialect() const { return m_sqlDialect; }
    bool menuOpen() const { return m_menuOpen; }
    bool wraps() const { return m_wraps; }
    const QString &query() const { return m_query; }
    bool searchVisible() const { return m_searchVisible; }
    const std::optional<QString> &copied() const { return m_copied; }
    const std::optional<PasteReport> &report() const { return m_report; }
    const std::optional<PasteStructuredData> &structuredData() const { return m_structuredData; }
    const std::optional<CSSColorValue> &cssColorSelection() const { return m_cssColorSelection; }
    const QList<Step> &history() const { return m_history; }
    int focusRevision() const { return m_focusRevision; }

    // Recognition and AI fix.
    bool isRecognizingImage() const { return m_isRecognizingImage; }
    const std::optional<QString> &ocrError() const { return m_ocrError; }
    bool isOCRResult() const { return m_isOCRResult; }
    const QList<OCRNote> &ocrNotes() const { return m_ocrNotes; }
    std::optional<OCRImageHint> ocrHint() const { return m_ocrHint; }
    const QImage &ocrImage() const { return m_ocrImage; }
    bool showsOCRImage() const { return m_showsOCRImage; }
    bool showsOCRText() const { return m_showsOCRText; }
    const std::optional<AIFix> &aiFix() const { return m_aiFix; }
    bool isFixingWithAI() const { return m_isFixingWithAI; }
    const std::optional<QString> &aiFixError() const { return m_aiFixError; }
    // An answer the edit check did not pass, waiting for the user: nothing of it is applied.
    const std::optional<AIFix> &aiFixProposal() const { return m_aiFixProposal; }
    // The running fix sends the screenshot with the text (the model reads images).
    bool aiFixComparesImage() const { return m_aiFixComparesImage; }
    // A fix was asked while the model could not take it: the card says why until the content
    // changes or a fix starts.
    bool aiFixWaitsForModel() const { return m_aiFixWaitsForModel; }

    // Revisions.
    int analysisRevision() const { return m_analysisRevision; }
    int loadRevision() const { return m_loadRevision; }
    int analyzedLoad() const { return m_analyzedLoad; }
    int reportedInputRevision() const { return m_reportedInputRevision; }
    int reportedLoadRevision() const { return m_reportedLoadRevision; }
    std::optional<PasteKind> reportedKind() const { return m_reportedKind; }
    SQLDialect reportedDialect() const { return m_reportedDialect; }
    int structuredUnavailableAnalysis() const { return m_structuredUnavailableAnalysis; }

    // Written by the card's controls and the host panel.
    void setInput(const QString &text);
    void setShowsOriginalText(bool on) { update(m_showsOriginalText, on); }
    void setHidesSecrets(bool on) { update(m_hidesSecrets, on); }
    void setPinned(bool on) { update(m_isPinned, on); }
    void setInputVisible(bool on) { update(m_isInputVisible, on); }
    void setMatchSelection(int index) { update(m_matchSelection, index); }
    void setSQLDialect(SQLDialect dialect) { update(m_sqlDialect, dialect); }
    void setMenuOpen(bool on) { update(m_menuOpen, on); }
    void setWraps(bool on) { update(m_wraps, on); }
    void setQuery(const QString &query) { update(m_query, query); }
    void setSearchVisible(bool on) { update(m_searchVisible, on); }
    void setCSSColorSelection(std::optional<CSSColorValue> color) { update(m_cssColorSelection, color); }
    void setShowsOCRImage(bool on) { update(m_showsOCRImage, on); }
    void setShowsOCRText(bool on) { update(m_showsOCRText, on); }

    // Small commands.
    void inputEdited(const QString &text);
    void readAs(std::optional<PasteKind> kind);
    void drillDown(const QString &text, std::optional<PasteKind> kind);
    void goBack();
    bool escapeSearch();
    void finishEditing();
    void editInput();
    void copy(const QString &text, const QString &identifier);

    // Analysis: one run for the current state, and the tree and table of the current report.
    // Each returns the token that drops the run when cancelled; the card cancels the run of
    // an old key when the key changes.
    HostPlatform::CancellationToken analyze();
    bool canShowStructuredData() const;
    HostPlatform::CancellationToken loadStructuredData();

    // Content.
    void replaceContent(const QString &text, std::optional<PasteKind> kind);
    void clear();
    void loadPasteboard(const AppContracts::ClipboardService &clipboard);
    void loadFile(const QString &path);
    void recognizeImage(const OCRImageSource &source);
    // Closing the message row: with content kept it removes only the message, otherwise
    // the session is emptied.
    void dismissError();

    // AI fix. Offered for a result the model could fix, where the provider fixes at all; it
    // can run while the model can answer. Asked while it cannot, it only says why.
    bool offersFixWithAI() const;
    bool canFixWithAI() const;
    // Why the fix cannot run now, for the user; none while it can.
    std::optional<QString> aiFixUnavailableReason() const;
    void fixWithAI();
    void undoAIFix();
    // Stops the running fix and closes its request; nothing is changed or said.
    void cancelAIFix();
    // The proposal waiting for review: applied as a fix (with undo), or dropped.
    void approveAIFixProposal();
    void dismissAIFixProposal();

Q_SIGNALS:
    void changed();
    void inputChanged();
    void logFilterChanged();
    void loadRevisionChanged();
    void analysisRevisionChanged();
    void inputVisibleChanged();

private:
    template<typename T, typename U>
    bool update(T &field, U &&value)
    {
        if (!HostPlatform::storeIfChanged(field, std::forward<U>(value)))
            return false;
        Q_EMIT changed();
        return true;
    }
    void notify() { Q_EMIT changed(); }
    void growAnalysisRevision();
    void applyAnalysis(const QString &text, std::optional<PasteKind> kind, SQLDialect dialect, int load,
                       HostPlatform::CancellationToken token);
    void cancelFileLoad();
    static std::optional<QString> decodeUTF8(const QByteArray &bytes);
    void applyPastedText(std::optional<QString> text, const AppContracts::ClipboardService &clipboard);
    void cancelRecognition();
    void applyAIFix(const AIFix &fix);
    void findLogServices(const QList<LogFeature::LogSummaryRow> &entries);

    Services m_services;

    QString m_input;
    LogFilter m_logFilter;
    struct LogClassMemo
    {
        int analysis = -1;
        const void *entries = nullptr;
        qsizetype size = -1;
        LogClassification classes;
    };
    mutable LogClassMemo m_logClasses;
    int m_inputRevision = 0;
    QString m_originalText;
    bool m_showsOriginalText = false;
    bool m_hidesSecrets = false;
    bool m_isPinned = false;
    bool m_isInputVisible = true;
    bool m_isEditingResult = false;
    int m_matchSelection = 0;
    std::optional<PasteKind> m_kind;
    SQLDialect m_sqlDialect = SQLDialect::automatic;
    bool m_menuOpen = false;
    bool m_wraps = true;
    QString m_query;
    bool m_searchVisible = false;
    std::optional<QString> m_copied;
    std::optional<PasteReport> m_report;
    std::optional<PasteStructuredData> m_structuredData;
    std::optional<CSSColorValue> m_cssColorSelection;
    bool m_isRecognizingImage = false;
    std::optional<QString> m_ocrError;
    bool m_isOCRResult = false;
    QList<OCRNote> m_ocrNotes;
    std::optional<OCRImageHint> m_ocrHint;
    QImage m_ocrImage; // not observed
    bool m_showsOCRImage = false;
    std::optional<AIFix> m_aiFix;
    bool m_isFixingWithAI = false;
    std::optional<QString> m_aiFixError;
    std::optional<AIFix> m_aiFixProposal;
    bool m_aiFixComparesImage = false;
    std::optional<HostPlatform::CancellationToken> m_aiFixToken; // the running fix's; not observed
    bool m_aiFixWaitsForModel = false;
    bool m_showsOCRText = false;
    int m_focusRevision = 0;
    int m_analysisRevision = 0;
    int m_loadRevision = 0;
    int m_analyzedLoad = -1;
    int m_reportedInputRevision = -1;
    int m_reportedLoadRevision = -1;
    std::optional<PasteKind> m_reportedKind;
    SQLDialect m_reportedDialect = SQLDialect::automatic;
    QList<Step> m_history;
    std::optional<HostPlatform::CancellationToken> m_fileToken; // a file or large text being read; not observed
    std::optional<HostPlatform::CancellationToken> m_ocrToken;  // not observed
    int m_structuredUnavailableAnalysis = -1;

    std::shared_ptr<PasteTimers::Wait> m_debounce;
    QHash<int, std::shared_ptr<PasteTimers::Wait>> m_copyWaits;
    int m_copyWaitCounter = 0;
};

} // namespace WorkspaceFeature
