#pragma once

#include "Engines/Text/QelStatusTone.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffScreen.h"
#include "DesktopWorkspace/Tools/Diff/QelStructuredDiffMarks.h"

#include <QStringList>

#include <array>

class QLabel;
class QMenu;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelBarIcon;
class QelCardHeader;
class QelDiffIdenticalBanner;
class QelLargeTextInput;
class QelPaneCard;
class QelPopupChip;
class QelSegmented;
class QelStatus;
class QelStructuredChangeTable;
class QelTextArea;

// The Structured Diff screen: two documents in JSON, YAML, TOML or XML (each side read in its
// own format) compared by value in the shared diff model, with the detected formats, swap,
// the Split and Changes views, the change table and, in both editors, the lines and values
// that changed. It keeps nothing of its own: the texts, the view and the comparison mode live
// in the model and survive leaving the tool.
class QelStructuredDiffView : public QelDiffScreen
{
    Q_OBJECT

public:
    struct Status
    {
        QString text;
        enum class Colour { secondary, red, green } colour = Colour::secondary;
        QStringList facts;
        std::optional<QelStatusTone> tone;
        friend bool operator==(const Status &, const Status &) = default;
    };
    enum class Area { empty, failure, progress, table, none, badge };

    using Marks = QelStructuredDiffMarks::Marks;
    using SideMarks = std::array<Marks, 2>;

    // Texts whose marks are found off the main thread, with the comparison's result.
    static constexpr qsizetype backgroundMarksBytes = 149'999;

    explicit QelStructuredDiffView(QelDiffModel &model, QWidget *parent = nullptr);
    ~QelStructuredDiffView() override;

    // What the status line shows (the frame's status() is the line itself: statusLine()).
    Status status() const;
    Area area() const;
    // "JSON ↔ Any".
    QString formatsTitle() const;
    // The side's format title, or `empty` for an empty side.
    QString formatTitle(int side, const QString &empty) const;
    const SideMarks &marks() const { return m_shownMarks; }
    bool showsSameData() const;

    QelStatus *statusLine() const { return QelToolScreen::status(); }
    QelPopupChip *formatsChip() const { return m_chip; }
    QelSegmented *viewSwitch() const { return m_view; }
    QelBarIcon *swapButton() const { return m_swap; }
    QelTextArea *editor(int side) const { return m_editors[size_t(side)]; }
    QelCardHeader *cardHeader(int side) const { return m_headers[size_t(side)]; }
    QWidget *inlineError(int side) const { return m_inlineErrors[size_t(side)]; }
    QelDiffIdenticalBanner *badge() const { return m_badge; }
    QelStructuredChangeTable *changeTable() const { return m_table; }
    QWidget *resultArea() const { return m_resultArea; }
    QWidget *inputCards() const { return m_inputs; }
    QelPaneCard *card() const { return m_card; }

    void setView(int index);

protected:
    void entering() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeRibbon();
    QWidget *makeInputCard(int side);
    void fillFormatsMenu();
    void sync();
    void syncEditors();
    void syncResultArea();
    void updateMarks();
    void applyMarks();
    void placeBadge();
    std::optional<QString> error() const;
    bool bothEmpty() const;

    QelPaneCard *m_card = nullptr;
    QelPopupChip *m_chip = nullptr;
    QelSegmented *m_view = nullptr;
    QelBarIcon *m_swap = nullptr;
    QWidget *m_inputs = nullptr;
    std::array<QelTextArea *, 2> m_editors{};
    std::array<QelLargeTextInput *, 2> m_large{};
    std::array<std::optional<QString>, 2> m_previewed{}; // the long text each preview shows
    std::array<QelCardHeader *, 2> m_headers{};
    std::array<QWidget *, 2> m_inlineErrors{};
    std::array<QVBoxLayout *, 2> m_editorColumns{};
    QelDiffIdenticalBanner *m_badge = nullptr;
    QelDiffIdenticalBanner *m_areaBadge = nullptr;
    QWidget *m_resultArea = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QWidget *m_areaContent = nullptr;
    std::optional<Area> m_shownArea;
    std::optional<QString> m_shownFailure;
    QelStructuredChangeTable *m_table = nullptr;
    // Marks of long texts are found here, off the main thread.
    QelLatestWork<SideMarks> m_marks;
    SideMarks m_shownMarks;
    // What the shown marks were made from: the texts and the change list.
    QString m_markedTexts[2];
    QList<QelStructuredDiff::Change> m_markedChanges;
    bool m_marked = false;
};

} // namespace DesktopWorkspace
