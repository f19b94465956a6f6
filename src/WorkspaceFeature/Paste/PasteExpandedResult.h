#pragma once

#include "WorkspaceFeature/Paste/PasteCardPresentation.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace DesignSystem {
class LibraryIconView;
}

namespace WorkspaceFeature {

class OCRAIFixPanel;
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

private:
    QWidget *sectionContainer(const PasteSection &section, const PasteReport &presented,
                              const QList<PasteSection> &results);
    QWidget *sectionHeader(const PasteSection &section, bool collapsed);
    QWidget *sectionBody(const PasteSection &section);
    // A code block for a section shown as text, or none for other content.
    QWidget *codeBlock(const PasteSection &section, bool wraps, int maxHeight);
    void fitScroll();

    PasteCard &m_card;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_header = nullptr;
    DesignSystem::LibraryIconView *m_kindMark = nullptr;
    PasteStatusCapsule *m_status = nullptr;
    PasteChipButton *m_back = nullptr;
    PasteOriginalTextPanel *m_originalText = nullptr;
    PasteCronHeader *m_cronHeader = nullptr;
    PasteResultToolbar *m_toolbar = nullptr;
    PasteReadAsMenu *m_readAs = nullptr;
    OCRReviewPanel *m_review = nullptr;
    OCRAIFixPanel *m_aiFix = nullptr;
    QWidget *m_logHeader = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QList<PasteRowList *> m_rowLists;
    QHash<QString, CodeBlock *> m_codeBlocks; // by section title
    QHash<QString, CodeBlock *> *m_reusable = nullptr; // the previous result's, while rebuilding
};

} // namespace WorkspaceFeature
