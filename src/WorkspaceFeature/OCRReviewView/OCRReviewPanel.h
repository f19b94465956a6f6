#pragma once

#include "Engines/Paste/OCRNote.h"
#include "Engines/Recognition/OCRRecognitionTypes.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace WorkspaceFeature {

class PanelText;
class PanelTextButton;
class PasteSession;

namespace OCRReview {

struct HintText
{
    QString title;
    QString symbol;
    QString message;
};
HintText hintText(OCRImageHint hint);
// "Check N value(s) against the image".
QString notesTitle(qsizetype uncertain);
// How many look-alike values were corrected on their own; empty when none were.
QString correctedTooltip(qsizetype corrected);
// The notes shown: the first three of four or more while collapsed, else all.
QList<OCRNote> shownNotes(const QList<OCRNote> &uncertain, bool expanded);
// The width the image takes at 240 points high, so that alone it is not wider than that.
qreal imageWidthLimit(QSize pixels);

} // namespace OCRReview

// The source image, fitted to its aspect ratio within the height limit and `maximumImageWidth`,
// centred in the width it is given, and clipped to rounded corners.
class OCRSourceImageView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal heightLimit = 240;

    explicit OCRSourceImageView(QWidget *parent = nullptr);
    void setImage(const QImage &image, qreal maximumImageWidth);
    // Where the image is drawn at the view's current size.
    QRectF imageRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF fitted(qreal width) const;

    QImage m_image;
    qreal m_maximumWidth = 0; // 0: no limit of its own
};

// The card's review of recognised text, over a paste session whose input came from an image:
// the quality banner, the values to check against the image, and the source image beside the
// recognised text. Each part shows only while the session has something for it; `expanded`
// is the panel's own and starts collapsed with every new panel.
class OCRReviewPanel : public QWidget
{
    Q_OBJECT

public:
    explicit OCRReviewPanel(PasteSession &session, QWidget *parent = nullptr);

    // Whether the card shows the panel for the session at all.
    static bool isShown(const PasteSession &session);

    bool isExpanded() const { return m_expanded; }
    // Reads the session again; the card calls it on every change.
    void refresh();

private:
    void setExpanded(bool expanded);
    void rebuildNotes(const QList<OCRNote> &uncertain);

    PasteSession &m_session;
    bool m_expanded = false;
    QVBoxLayout *m_layout;
    QWidget *m_hint;
    QWidget *m_notes;
    QWidget *m_notesHeader;
    PanelText *m_notesTitle;
    PanelTextButton *m_compare;
    QScrollArea *m_notesScroll;
    PanelTextButton *m_toggle;
    QWidget *m_content;
    QWidget *m_imageColumn;
    OCRSourceImageView *m_image;
    QWidget *m_textColumn;
    QTextEdit *m_text;
    QString m_shownInput;
    QList<OCRNote> m_shownNotes;
};

} // namespace WorkspaceFeature
