#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelFindBar;
class QelInputIssue;
class QelInputIssueBadge;
class QelPaneState;
class QelPaneToolbar;
class QelRepairBannerHost;

// The title bar of an input or output card: leading content, the title, a flexible gap, the
// caller's trailing controls, the card's pane toolbar (when the page gives a pane context) and,
// for a header that asked for them, the shell's actions; under it a hairline and, on an output
// card that is searching, the find bar. It records its height in the card's pane state, counts
// itself in the input issue's headers while an input header is on screen, and acts on the
// window on a double click as a title bar does.
//
// The pane, context, shell actions, source image and issue come from the environment; they are
// read when the header is shown and again at refresh().
class QelCardHeader : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool input READ isInput WRITE setInput)
    Q_PROPERTY(bool ribbon READ isRibbon WRITE setRibbon)
    Q_PROPERTY(bool hasShellSlot READ hasShellSlot WRITE setHasShellSlot)

public:
    // `trailing` and `leading` are adopted; either may be null.
    QelCardHeader(const QString &title, qreal verticalPadding, QWidget *trailing, QWidget *leading = nullptr,
                  QWidget *parent = nullptr);
    // A header whose trailing content is `caption` as secondary text.
    QelCardHeader(const QString &title, const QString &caption, QWidget *parent = nullptr);
    ~QelCardHeader() override;

    QString title() const { return m_title; }
    // For a title that follows the card's content ("Original · JSON").
    void setTitle(const QString &title);
    // The title as shown: "OCR text" for an input header titled "Input" over a recognised image.
    QString displayedTitle() const;
    bool isInput() const { return m_isInput; }
    void setInput(bool input);
    bool isRibbon() const { return m_isRibbon; }
    void setRibbon(bool ribbon);
    // Whether the row holds the marker that asks for the shell's actions.
    bool hasShellSlot() const { return m_hasShellSlot; }
    void setHasShellSlot(bool hasSlot);

    qreal verticalPadding() const;
    // A ribbon header can narrow down to its buttons without labels.
    QSize minimumSizeHint() const override;
    int minimumRowHeight() const { return m_isRibbon ? 61 : 44; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QelInputIssueBadge *issueBadge() const { return m_badge; }
    QelPaneToolbar *paneToolbar() const;
    QelFindBar *findBar() const;
    QWidget *shellActions() const { return m_shellActions; }
    QWidget *row() const { return m_row; }
    // The repair banner under the row of an input header, while the window shows a repair.
    QelRepairBannerHost *repairBanner() const { return m_repairBanner; }

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyRowMetrics();
    void fitRibbon();
    int rowWidthAs(bool ribbon);
    void attachPane();
    void countIn(bool onScreen);

    QString m_title;
    qreal m_verticalPadding;
    bool m_isInput = false;
    bool m_isRibbon = false;
    bool m_fittingRibbon = false;
    int m_glyphRowWidth = 0; // the ribbon's row with glyphs alone
    int m_fittedRowWidth = 0; // the row as the last fit left it
    bool m_hasShellSlot = false;

    QVBoxLayout *m_column;
    QWidget *m_row;
    QHBoxLayout *m_rowLayout;
    QWidget *m_leading = nullptr;
    QLabel *m_titleLabel;
    QelInputIssueBadge *m_badge = nullptr;
    QelRepairBannerHost *m_repairBanner = nullptr;
    QWidget *m_trailing = nullptr;
    QPointer<QelPaneToolbar> m_toolbar;
    QPointer<QWidget> m_shellActions;
    QPointer<QelFindBar> m_findBar;
    QPointer<QelPaneState> m_pane;
    QPointer<QelInputIssue> m_countedIssue;
};

} // namespace DesktopWorkspace
