#pragma once

#include "WorkspaceFeature/Paste/PasteCardPresentation.h"
#include "WorkspaceFeature/Paste/PasteSectionViews.h"
#include "Engines/Paste/PasteDataView.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QShortcut;
class QVBoxLayout;

namespace AppContracts {
class ClipboardService;
}

namespace WorkspaceFeature {

class PasteAnalysisDriver;
class PasteExpandedResult;
class PasteInputBar;
class PasteOpenAsList;
class QuickSightLauncher;
class PasteSession;
class PasteStatusRow;

// The inspector card over one paste session: the recognition status, the input bar or the
// analysing indicator on top, and below either the "Open as" list or the expanded result.
// It starts the session's analysis whenever what it depends on changes, keeps its own view
// state (collapsed sections, shown-all lists, decoded rows) and forgets it on a new load.
class PasteCard : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString placeholder;
        int maxResultHeight = 400; // the most the expanded result may take, its header included
        bool showsScene = true;    // an empty card shows the sample launcher under its input
        bool embedded = false;     // no surface, border or shadow of its own
        std::function<void()> onDismiss; // Escape on an empty card
        PasteSectionViews sectionViews;  // the regex tester and SQL statements, from the host
        std::function<bool()> isAIAvailable; // none: the local model's own answer
    };

    PasteCard(PasteSession &session, AppContracts::ClipboardService &clipboard, Options options,
              QWidget *parent = nullptr);
    ~PasteCard() override;

    PasteSession &session() const { return m_session; }
    AppContracts::ClipboardService &clipboard() const { return m_clipboard; }
    const Options &options() const { return m_options; }
    // The panel that holds the card changed its height; the result is laid out again.
    void setMaxResultHeight(int height);

    // Derived states shared by the card's parts.
    bool isEmptyScene() const;
    bool isCompact() const;
    bool isMenuStyle() const { return !isCompact(); }
    PasteDataView effectiveDataView() const;
    void setDataView(PasteDataView view);
    // The stored JSON layout, in the menu style only; two spaces outside it.
    PasteJSONLayout effectiveJSONLayout() const;
    void setJSONLayout(PasteJSONLayout layout);

    // View state.
    const QSet<QString> &collapsed() const { return m_collapsed; }
    const QSet<QString> &showAll() const { return m_showAll; }
    const QSet<QString> &decodedRows() const { return m_decodedRows; }
    const QSet<QString> &rawJSONBodies() const { return m_rawJSONBodies; }
    // The folded value-tree nodes, shared by every tree section; the tree view reports its own
    // folding here, which keeps it across redraws without drawing again.
    const QSet<int> &collapsedNodes() const { return m_collapsedNodes; }
    void keepCollapsedNodes(const QSet<int> &nodes) { m_collapsedNodes = nodes; }
    // Whether "Expand all" is what the expansion chip offers.
    bool isResultCollapsed() const;
    // Expand or collapse everything once the tree and table are there, unless the content
    // changed meanwhile.
    void expansionTask(bool expand);
    void setExpansion(bool expand);
    bool searchFocused() const { return m_searchFocused; }
    void setSearchFocused(bool focused) { m_searchFocused = focused; }
    // The curl tab the user chose last; a load forgets it.
    const std::optional<QString> &curlTab() const { return m_curlTab; }
    void setCurlTab(const QString &id);
    // Shows a body as written, or formatted as JSON again; the search starts at its first match.
    void toggleRawBody(const QString &title);

    void toggleCollapsed(const QString &title);
    void toggleShowAll(const QString &listID);
    // A JWT opens decoded under its row; any other value becomes the new input.
    void openRowAction(const QString &action, const QString &anchor);
    void copyRow(const PasteRow &row, const QString &sectionTitle);
    // Return in the field or a press on an "Open as" row; none takes the selected row.
    void commit(std::optional<int> row);
    bool moveSelection(int step);

    // The keys the card answers itself.
    void handleEscape();
    void pasteFromClipboard();
    void openSearch();
    // The search match the card is visiting, and a step to the previous (-1) or next (+1) one,
    // wrapping around; the match's section opens and the match comes into view.
    std::optional<PasteSearch::Match> currentMatch();
    // The position of the current match, which may lie past the end after the list shrank.
    int matchIndex() const { return m_matchIndex; }
    void stepMatch(int delta);

    // The presentation of the session's report, recomputed only for a new key.
    const PasteCardPresentation::Memo::Presentation *presentation();
    const PasteCardPresentation::Memo &memo() const { return m_memo; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRefresh();
    void refresh();
    void releaseResult();
    void resetForLoad();
    void changeViewState();
    void updateShortcuts();
    void onInputChanged();
    void onAnalysisApplied();
    void onInputVisibleChanged();
    PasteCardPresentation::Key presentationKey() const;
    qreal cornerRadius() const;

    PasteSession &m_session;
    AppContracts::ClipboardService &m_clipboard;
    Options m_options;
    PasteAnalysisDriver *m_driver = nullptr;

    QSet<QString> m_collapsed;
    QSet<QString> m_showAll;
    QSet<QString> m_decodedRows;
    QSet<QString> m_rawJSONBodies;
    QSet<int> m_collapsedNodes;
    std::optional<PasteDataView> m_dataView;
    std::optional<QString> m_curlTab;
    bool m_searchFocused = false;
    int m_matchIndex = 0;
    QString m_matchQuery;
    int m_viewVersion = 0;
    PasteCardPresentation::Memo m_memo;

    QVBoxLayout *m_layout = nullptr;
    PasteStatusRow *m_progressRow = nullptr;
    PasteStatusRow *m_errorRow = nullptr;
    PasteInputBar *m_inputBar = nullptr;
    QWidget *m_sceneDivider = nullptr;
    QuickSightLauncher *m_launcher = nullptr;
    QLabel *m_analyzing = nullptr;
    PasteOpenAsList *m_openAs = nullptr;
    QWidget *m_resultDivider = nullptr;
    PasteExpandedResult *m_result = nullptr;
    QShortcut *m_pasteShortcut = nullptr;
    QShortcut *m_editShortcut = nullptr;
    QShortcut *m_findShortcut = nullptr;
    bool m_refreshScheduled = false;
    qreal m_paintedRadius = 0; // the corners the surface was last asked to be painted with
    std::optional<std::pair<PasteCardPresentation::Key, int>> m_resultBuiltFor;
};

} // namespace WorkspaceFeature
