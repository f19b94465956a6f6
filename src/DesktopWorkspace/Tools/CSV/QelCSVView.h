#pragma once

#include "ScreenKit/QelDerivedTask.h"
#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVGrid.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVWork.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QFrame;
class QStackedWidget;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelBarIcon;
class QelCSVFilterEditor;
class QelCSVFiltersBar;
class QelCodeView;
class QelLargeTextInput;
class QelPaneCard;
class QelPopupChip;
class QelSegmented;
class QelShownOutput;
class QelStatus;
class QelTextArea;
class QelToolPage;
class QelWorkbenchModel;

// The CSV and TSV tool: the text in the input card, the table or its JSON in the output card,
// the verdict in the status line. The text, view mode, delimiter and options live in the
// workbench model's csv draft; sort, filters, hidden columns and type overrides are the
// screen's own and go when the header changes. The screen reads the text itself: below
// 150,000 UTF-8 bytes at once, from there on (reading, filtering, sorting and writing the
// JSON) on the thread pool after a pause, the previous result staying on show meanwhile.
// Main thread only.
class QelCSVView : public QelToolScreen
{
    Q_OBJECT

public:
    explicit QelCSVView(QelWorkbenchModel &model, QWidget *parent = nullptr);
    ~QelCSVView() override;

    const QelCSVScreen::ViewState &viewState() const { return m_state; }
    // The table on show; none before a large text's first read.
    const QelCSV::Table *table() const { return m_shown ? m_shown->table.get() : nullptr; }
    QList<int> visibleRows() const { return m_shown ? m_shown->visible : QList<int>{}; }
    QString jsonText() const { return m_shown ? m_shown->json : QString(); }

    // The screen's actions, as its controls run them.
    void handleGridAction(const QelCSVGridAction &action);
    void setViewMode(int index);
    void selectDelimiter(QelCSVDelimiter delimiter);
    void toggleOption(const QString &key);
    void toggleFilters();
    void addFilter(int column);
    void editFilter(const QelCSVFilter &filter);
    void removeFilter(const QUuid &id);
    void applyEditedFilter(const std::optional<QelCSVFilter> &filter);

    QelCSVGrid *grid() const { return m_grid; }
    QelCSVFiltersBar *filtersBar() const { return m_filtersBar; }
    QelPopupChip *delimiterChip() const { return m_delimiter; }
    QelBarIcon *filterToggle() const { return m_filterToggle; }
    QelSegmented *modePicker() const { return m_modePicker; }
    QStackedWidget *output() const { return m_output; }
    // The editor of the filter being edited, while its popover is open.
    QelCSVFilterEditor *filterEditor() const;

private:
    void evaluate();
    // Shows a result, or none before a large text's first read.
    // `current`: the result is of the text and choices now in place, not the last one while
    // the new one is worked out.
    void present(const std::optional<QelCSVWork::Result> &result, bool current);
    void refreshControls();
    void refreshOutput();
    void refreshEditor();
    void showEditorPopup();
    void closeEditorPopup();
    void rebuildDelimiterMenu();
    QWidget *makeOutputHeader();

    QelWorkbenchModel &m_model;
    QelCSVScreen::ViewState m_state;
    QelCSVWork::Key m_key;
    qsizetype m_size = 0;
    bool m_haveKey = false;
    std::optional<QelCSVWork::Result> m_cached;
    std::optional<QelCSVWork::Result> m_shown;
    std::optional<QStringList> m_header; // the header last seen, for the reset on a new one
    QelShownOutput *m_shownOutput;
    QelDerivedTask<QelCSVWork::Key, QelCSVWork::Result> m_task;

    QelSegmented *m_modePicker;
    QelPopupChip *m_delimiter;
    QelBarIcon *m_filterToggle;
    QelCSVFiltersBar *m_filtersBar;
    QStackedWidget *m_output;
    QWidget *m_emptyState;
    QWidget *m_progress;
    QWidget *m_jsonHost;
    QWidget *m_jsonContent = nullptr;
    QString m_jsonShownFor; // the JSON text (or failure message) the JSON page was built for
    bool m_jsonIsFailure = false;
    QelCSVGrid *m_grid;
    QPointer<QFrame> m_popup;
    QPointer<QelCSVFilterEditor> m_filterEditor;
};

} // namespace DesktopWorkspace
