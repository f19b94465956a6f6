#pragma once

#include "ScreenKit/QelCodeLine.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffPaneDecor.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffScreen.h"

#include <optional>

class QAction;
class QLabel;
class QMenu;

namespace DesktopWorkspace {

class QelBarIcon;
class QelDiffChangeList;
class QelDiffIdenticalBanner;
class QelDiffScrollLink;
class QelDiffSidePane;
class QelPopupChip;
class QelSegmented;
class QelStatus;

// The Text Diff screen: the compare menu, layout and granularity pickers and change navigation
// over two side-by-side panes or one unified listing, the "No differences" banner and, when the
// texts are compared as data, the list of field changes. Everything it shows or edits lives in
// the workspace's one QelDiffModel; its keys (Ctrl+Shift+1…6, Ctrl+Alt+Up/Down) work while it
// is shown.
class QelDiffToolView : public QelDiffScreen
{
    Q_OBJECT

public:
    explicit QelDiffToolView(QelDiffModel &model, QWidget *parent = nullptr);
    ~QelDiffToolView() override;

    QelDiffScrollLink &link() const { return *m_link; }
    QelStatus *statusLine() const { return status(); }
    QelPopupChip *compareChip() const { return m_compareChip; }
    QMenu *compareMenu() const;
    QAction *menuAction(const QString &text) const;
    QelDiffSidePane *pane(int side) const { return side == 0 ? m_originalPane : m_changedPane; }
    QelDiffSidePane *unifiedPane() const { return m_unifiedPane; }
    QelDiffIdenticalBanner *banner() const { return m_banner; }
    QelDiffChangeList *changeList() const { return m_changeList; }
    QLabel *positionLabel() const { return m_position; }

    bool hasInput() const;
    bool bothSidesFilled() const;
    bool showsIdentical() const;
    QelDiffPaneDecor paneDecor(int side) const;
    std::optional<QelCodeLine::Kind> syntax() const;

    void pasteIntoSide(int side);
    void openFileIntoSide(int side);
    void clearBoth();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeToolbar();
    QWidget *makeLeading();
    QWidget *makeTrailing();
    void buildCompareMenu();
    void installShortcuts();
    void sync();
    void syncPanes();
    void placeBanner();
    void copyText(const QString &text);
    void published();
    void scrollRequested();

    QelDiffScrollLink *m_link;
    QelPopupChip *m_compareChip = nullptr;
    QelSegmented *m_layoutPicker = nullptr;
    QelSegmented *m_granularityPicker = nullptr;
    QLabel *m_position = nullptr;
    QelBarIcon *m_previous = nullptr;
    QelBarIcon *m_next = nullptr;
    QWidget *m_navigationSeparator = nullptr;
    QelBarIcon *m_swap = nullptr;
    QelBarIcon *m_wrap = nullptr;
    QWidget *m_contentArea = nullptr;
    QWidget *m_split = nullptr;
    QelDiffSidePane *m_originalPane = nullptr;
    QelDiffSidePane *m_changedPane = nullptr;
    QelDiffSidePane *m_unifiedPane = nullptr;
    QelDiffIdenticalBanner *m_banner = nullptr;
    QelDiffChangeList *m_changeList = nullptr;
    quint64 m_seenRevision = 0;
    int m_seenScrollRequest = 0;
    quint64 m_resultRevision = 0;
    quint64 m_listedRevision = ~quint64(0);
};

} // namespace DesktopWorkspace
