#pragma once

#include "WorkspaceFeature/Paste/PasteCardPresentation.h"
#include "WorkspaceFeature/Paste/PasteSectionViews.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace DesignSystem {
class LibraryIconView;
}

namespace WorkspaceFeature {

class OCRAIFixPanel;
class PasteAISetUpNote;
class OCRReviewPanel;
class PasteCard;
class PasteReadAsMenu;
class PasteResultToolbar;
class PasteStatusCapsule;
class PasteChipButton;
class PasteCronHeader;
class PasteOriginalTextPanel;
class PasteRowList;
class CodeBlock;
class CSSColorPreview;
struct CSSColorValue;
class CurlRequestLine;
class PasteSearchBar;
class PasteHandoffControls;

// The expanded result: a header stack, the pinned log header when the result has a log
// table, and the height-limited scroll of section containers. Rebuilt only for a new
// presentation or view state; copy confirmations are lit in place.
class PasteExpandedResult : public QWidget
{
    Q_OBJECT

public:
    explicit PasteExpandedResult(PasteCard &card, QWidget *parent = nullptr);

    void rebuild(const PasteCardPresentation::Memo::Presentation &presentation);
    void updateStatus();
    // Marks the card's current search match in its code block and brings it into view.
    void showCurrentMatch();
    // The scroll view's height limit for the measured header heights.
    static int scrollLimit(int maxResultHeight, int headerHeight, int logHeaderHeight);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *sectionContainer(const PasteSection &section, const PasteReport &presented,
                              const QList<PasteSection> &results);
    QWidget *sectionHeader(const PasteSection &section, bool collapsed);
    QWidget *sectionBody(const PasteSection &section);
    // A curl report's chosen tab, shown instead of its sections while nothing is searched.
    QWidget *curlTabContent(const PasteReport &analysed, const PasteReport &presented);
    void rebuildCurlRequestLine(const PasteReport &presented);
    // A code block for a section shown as text, or none for other content.
    QWidget *codeBlock(const PasteSection &section, bool wraps, int maxHeight);
    QWidget *colorPreview(const CSSColorValue &color);
    void fitScroll();
    void refitAfterLateText(CodeBlock *block);
    void showSQLStatements(const PasteReport &analysed);
    QWidget *regexTester();
    void refreshSearchBar();
    void refreshAIFixNote();
    // A replaced result can hold megabytes (a long code block's text): it is deleted in a
    // later turn of the event loop, so building the new result and freeing the old one
    // are two short stalls instead of one long one.
    void deleteNextTurn(QWidget *replaced);

    PasteCard &m_card;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_header = nullptr;
    DesignSystem::LibraryIconView *m_kindMark = nullptr;
    PasteStatusCapsule *m_status = nullptr;
    PasteChipButton *m_back = nullptr;
    PasteHandoffControls *m_handoff = nullptr;
    PasteOriginalTextPanel *m_originalText = nullptr;
    QVBoxLayout *m_curlSlot = nullptr;
    CurlRequestLine *m_curlLine = nullptr;
    PasteCronHeader *m_cronHeader = nullptr;
    PasteResultToolbar *m_toolbar = nullptr;
    PasteReadAsMenu *m_readAs = nullptr;
    OCRReviewPanel *m_review = nullptr;
    OCRAIFixPanel *m_aiFix = nullptr;
    QVBoxLayout *m_aiFixNoteSlot = nullptr;
    QPointer<PasteAISetUpNote> m_aiFixNote; // why a fix asked for cannot run
    bool m_fixRetried = false;              // Try again pressed there
    bool m_refitScheduled = false;
    PasteSearchBar *m_searchBar = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QList<PasteRowList *> m_rowLists;
    QHash<QString, CodeBlock *> m_codeBlocks; // by section title
    QHash<QString, CodeBlock *> *m_reusable = nullptr; // the previous result's, while rebuilding
    QPointer<CSSColorPreview> m_colorPreview;
    PasteSQLStatements *m_sqlStatements = nullptr;
    QPointer<PasteRegexTesting> m_regexTester;
    std::deque<std::unique_ptr<QWidget>> m_replaced; // oldest first, each deleted by its own timer
    int m_regexLoad = -1;
    QString m_colorInput; // the input the colour panel was made for
    std::unique_ptr<CSSColorPreview> *m_reusableColor = nullptr; // while rebuilding
};

} // namespace WorkspaceFeature
