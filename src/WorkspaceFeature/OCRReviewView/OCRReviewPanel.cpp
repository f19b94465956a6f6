/*
 * Shows what a reader should check after text was read from an image: a quality hint, a box of
 * uncertain values, and the source image beside the text. The constructor builds every part once,
 * and refresh() then reads the session and decides what is visible and what it says. Buttons
 * either flip a flag in the session or the panel's own expanded state. The wording and the size
 * rules are free functions in OCRReview, apart from the widgets that use them.
 */
#include "WorkspaceFeature/OCRReviewView/OCRReviewPanel.h"

#include "WorkspaceFeature/Paste/Controls/PanelText.h"
#include "WorkspaceFeature/Paste/Controls/PanelTextButton.h"
#include "WorkspaceFeature/Paste/Controls/PastePanelFill.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIconView.h"
#include "DesignSystem/LibraryLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace OCRReview {

// The small-text wording is the fallback after the switch, so the function returns a text for
// whatever value it is given.
HintText hintText(OCRImageHint hint)
{
    switch (hint) {
    case OCRImageHint::blurry:
        return {u"Blurry image"_s, u"camera.metering.unknown"_s,
                u"The image is blurry, so some characters may be misread. A sharper screenshot reads better."_s};
    case OCRImageHint::smallText: break;
    }
    return {u"Small text"_s, u"textformat.size.smaller"_s,
            u"The text is small, so some characters may be misread. Zoom in before taking the screenshot."_s};
}

// One uncertain value gives "Check 1 value against the image", three give "Check 3 values against
// the image".
QString notesTitle(qsizetype uncertain)
{
    return u"Check "_s + QString::number(uncertain) + u" "_s + (uncertain == 1 ? u"value"_s : u"values"_s)
           + u" against the image"_s;
}

QString correctedTooltip(qsizetype corrected)
{
    // Without corrections the tooltip is an empty string, which Qt treats as no tooltip.
    if (corrected < 1)
        return QString();
    return QString::number(corrected) + u" look-alike "_s + (corrected == 1 ? u"value was"_s : u"values were"_s)
           + u" corrected automatically"_s;
}

QList<OCRNote> shownNotes(const QList<OCRNote> &uncertain, bool expanded)
{
    // Collapsing starts at four notes and leaves three: three notes are all shown, four become
    // three. The toggle in refresh() appears from the same count of four, so the two numbers must
    // change together.
    return !expanded && uncertain.size() >= 4 ? uncertain.mid(0, 3) : uncertain;
}

qreal imageWidthLimit(QSize pixels)
{
    // The width at which the image is exactly heightLimit tall: an 800 by 400 image gets twice
    // heightLimit. The lower bound of 1 avoids dividing by the zero height of a null image.
    return OCRSourceImageView::heightLimit * pixels.width() / std::max(pixels.height(), 1);
}

} // namespace OCRReview

namespace {

// Upper bounds in pixels for the list of notes; a list that needs less gets only its own height.
constexpr int collapsedListHeight = 80;
constexpr int expandedListHeight = 180;
constexpr int textHeightLimit = 240;

// A box of the panel: the card's panel fill under a 0.5-point hairline of radius 8.
class PanelBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        PastePanelFill::paintPanel(painter, QRectF(rect()), this);
    }
};

// The image-quality banner: the hint's label on a capsule of the warning colour.
class HintCapsule : public QWidget
{
public:
    explicit HintCapsule(QWidget *parent)
        : QWidget(parent)
        , m_label(new LibraryLabel(QString(), QString(), this))
    {
        setObjectName(u"ocr.hint"_s);
        m_label->setFont(CraftelFont::system(11.5, QFont::Medium));
        m_label->setForeground(CraftelColor::warning);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 3, 8, 3);
        layout->addWidget(m_label);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The message is visible only as a tooltip, so the accessible name carries it together with
    // the title.
    void setHint(const OCRReview::HintText &hint)
    {
        m_label->setTitle(hint.title);
        m_label->setSymbol(hint.symbol);
        setToolTip(hint.message);
        setAccessibleName(hint.title + u". "_s + hint.message);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(CraftelColor::warning.withOpacity(0.14));
        // Half the height as radius turns the short ends into half circles, whatever height the
        // font gives.
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    LibraryLabel *m_label;
};

// The stack inside a box, padded 10 points on all sides.
QVBoxLayout *boxStack(QWidget *box, int spacing)
{
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(spacing);
    return stack;
}

PanelText *caption(const QString &title, QWidget *parent)
{
    QFont font = CraftelFont::system(9.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return new PanelText(title.toUpper(), font, CraftelColor::tertiaryText, parent);
}

// One line for a note: its field, the value in doubt and the reason, where the first two may be
// absent.
QWidget *noteRow(const OCRNote &note, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (note.field)
        layout->addWidget(new PanelText(*note.field, CraftelFont::monospaced(11.5, QFont::DemiBold),
                                             CraftelColor::syntaxKey, row),
                          0, Qt::AlignTop);
    // A value equal to the field name would print the same word twice, so it is left out. A note
    // without a field compares as different and still shows its value.
    if (!note.value.isEmpty() && note.value != note.field) {
        auto *value = new PanelText(note.value, CraftelFont::monospaced(11.5), CraftelColor::primaryText, row);
        value->setDottedUnderline(CraftelColor::warning);
        layout->addWidget(value, 0, Qt::AlignTop);
    }
    auto *reason = new PanelText(note.reason, CraftelFont::system(11.5), CraftelColor::tertiaryText, row);
    // The reason has the row's only stretch and is the part that gives way, so the field and the
    // value stay readable in a narrow panel.
    reason->setElided(true);
    layout->addWidget(reason, 1, Qt::AlignTop);
    return row;
}

} // namespace

OCRSourceImageView::OCRSourceImageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"ocr.image"_s);
    setAccessibleName(u"The image this result was read from"_s);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask heightForWidth() only when the size policy carries this flag; without it the
    // height would not follow the column's width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void OCRSourceImageView::setImage(const QImage &image, qreal maximumImageWidth)
{
    // refresh() passes the image on each call, so an unchanged one returns here without a new
    // layout or repaint.
    if (image == m_image && maximumImageWidth == m_maximumWidth)
        return;
    m_image = image;
    m_maximumWidth = maximumImageWidth;
    updateGeometry();
    update();
}

// The largest size with the image's proportions that keeps within the given width, the maximum
// width if it is above 0, and heightLimit. The smaller of the two scales wins: an 800 by 400 image
// in a width of 400 has a width scale of 0.5 and becomes 400 by 200, unless heightLimit asks for
// less. The scale is not capped at 1, so a small image is enlarged.
QSizeF OCRSourceImageView::fitted(qreal width) const
{
    // Returns before the division by the image's width. The default QSizeF is -1 by -1, so
    // heightForWidth() then answers -1, which Qt reads as no preference.
    if (m_image.isNull())
        return {};
    const qreal available = m_maximumWidth > 0 ? std::min(width, m_maximumWidth) : width;
    const qreal scale = std::min(available / m_image.width(), heightLimit / std::max(m_image.height(), 1));
    return {m_image.width() * scale, m_image.height() * scale};
}

// Centred across the widget and held to its top edge, since the limits can leave the image
// narrower than the widget.
QRectF OCRSourceImageView::imageRect() const
{
    const QSizeF size = fitted(width());
    return {(width() - size.width()) / 2, 0, size.width(), size.height()};
}

QSize OCRSourceImageView::sizeHint() const
{
    // With no maximum set, the preferred width is the one at which the image reaches its full
    // permitted height.
    const qreal width = m_maximumWidth > 0 ? m_maximumWidth : OCRReview::imageWidthLimit(m_image.size());
    return fitted(width).toSize();
}

int OCRSourceImageView::heightForWidth(int width) const
{
    return int(std::ceil(fitted(width).height()));
}

void OCRSourceImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF target = imageRect();
    QPainterPath clip;
    clip.addRoundedRect(target, 6, 6);
    // The clip rounds the corners of the image itself, which drawImage would otherwise fill
    // squarely.
    painter.setClipPath(clip);
    painter.drawImage(target, m_image);
}

// Builds the whole tree once, with empty titles where the text depends on the session; the closing
// refresh() fills them in and hides what does not apply.
OCRReviewPanel::OCRReviewPanel(PasteSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(u"ocr.review"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);

    m_hint = new HintCapsule(this);
    m_layout->addWidget(m_hint, 0, Qt::AlignLeft);

    m_notes = new PanelBox(this);
    m_notes->setObjectName(u"ocr.notes"_s);
    QVBoxLayout *notes = boxStack(m_notes, 5);
    m_notesHeader = new QWidget(m_notes);
    auto *header = new QHBoxLayout(m_notesHeader);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    auto *warning = new LibraryIconView(LibraryIcon(u"exclamationmark.triangle"_s, 11, CraftelColor::warning, 1.2),
                                        m_notesHeader);
    warning->setForeground(CraftelColor::warning);
    header->addWidget(warning);
    m_notesTitle =
        new PanelText(QString(), CraftelFont::system(12, QFont::DemiBold), CraftelColor::warning, m_notesHeader);
    header->addWidget(m_notesTitle);
    header->addStretch(1);
    m_compare = new PanelTextButton(QString(), QString(), m_notesHeader);
    m_compare->setObjectName(u"ocr.notes.compare"_s);
    m_compare->setFont(CraftelFont::system(11.5, QFont::Medium));
    connect(m_compare, &QAbstractButton::clicked, this,
            [this] { m_session.setShowsOCRImage(!m_session.showsOCRImage()); });
    header->addWidget(m_compare);
    notes->addWidget(m_notesHeader);

    m_notesScroll = new QScrollArea(m_notes);
    m_notesScroll->setObjectName(u"ocr.notes.scroll"_s);
    m_notesScroll->setFrameShape(QFrame::NoFrame);
    m_notesScroll->setWidgetResizable(true);
    m_notesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_notesScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_notesScroll->viewport()->setAutoFillBackground(false);
    notes->addWidget(m_notesScroll);

    m_toggle = new PanelTextButton(QString(), QString(), m_notes);
    m_toggle->setObjectName(u"ocr.notes.toggle"_s);
    m_toggle->setFont(CraftelFont::system(11.5, QFont::Medium));
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    notes->addWidget(m_toggle, 0, Qt::AlignLeft);
    m_layout->addWidget(m_notes);

    m_content = new QWidget(this);
    auto *content = new QHBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(8);
    m_imageColumn = new PanelBox(m_content);
    QVBoxLayout *imageColumn = boxStack(m_imageColumn, 6);
    imageColumn->addWidget(caption(u"Source image"_s, m_imageColumn));
    m_image = new OCRSourceImageView(m_imageColumn);
    imageColumn->addWidget(m_image);
    imageColumn->addStretch(1);
    content->addWidget(m_imageColumn, 1);

    m_textColumn = new PanelBox(m_content);
    m_textColumn->setObjectName(u"ocr.readText"_s);
    QVBoxLayout *textColumn = boxStack(m_textColumn, 6);
    textColumn->addWidget(caption(u"Text read from the image"_s, m_textColumn));
    m_text = new QTextEdit(m_textColumn);
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setFont(CraftelFont::monospaced(12));
    m_text->viewport()->setAutoFillBackground(false);
    m_text->document()->setDocumentMargin(0);
    // The box grows with its text up to 240 pixels and scrolls beyond that. The connection is made
    // before refresh() puts in the first text, so that text already sets the height.
    connect(m_text->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, m_text,
            [this](const QSizeF &size) { m_text->setFixedHeight(std::min(int(std::ceil(size.height())), textHeightLimit)); });
    textColumn->addWidget(m_text);
    textColumn->addStretch(1);
    content->addWidget(m_textColumn, 1);
    m_layout->addWidget(m_content);

    refresh();
}

// Static, so it can be asked without a panel. A session that is not an OCR result hides the panel
// whatever its other flags say.
bool OCRReviewPanel::isShown(const PasteSession &session)
{
    return session.isOCRResult()
           && (session.ocrHint() || !session.ocrNotes().isEmpty() || session.showsOCRImage() || session.showsOCRText());
}

void OCRReviewPanel::setExpanded(bool expanded)
{
    m_expanded = expanded;
    // The rows, the toggle's title and the height limit all depend on the flag, so everything is
    // read again.
    refresh();
}

// Called with at least one uncertain note, since refresh() skips it for an empty list.
void OCRReviewPanel::rebuildNotes(const QList<OCRNote> &uncertain)
{
    const QList<OCRNote> shown = OCRReview::shownNotes(uncertain, m_expanded);
    // Rows are replaced only when the visible notes differ, so an unrelated refresh keeps the
    // scroll position. The check for a missing widget makes sure the height below has a list to
    // measure.
    if (shown != m_shownNotes || !m_notesScroll->widget()) {
        m_shownNotes = shown;
        auto *list = new QWidget;
        list->setAutoFillBackground(false);
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(5);
        for (const OCRNote &note : shown)
            rows->addWidget(noteRow(note, list));
        rows->addStretch(1);
        // The scroll area takes ownership of the list and deletes the one it held before, so no
        // rows pile up.
        m_notesScroll->setWidget(list);
    }
    // Worked out even when the rows were kept. Rows needing 120 pixels scroll inside 80 while
    // collapsed and show in full once expanded, as 120 is under 180.
    const int limit = m_expanded ? expandedListHeight : collapsedListHeight;
    m_notesScroll->setFixedHeight(std::min(m_notesScroll->widget()->sizeHint().height(), limit));
}

void OCRReviewPanel::refresh()
{
    const std::optional<OCRImageHint> hint = m_session.ocrHint();
    m_hint->setVisible(hint.has_value());
    // The cast holds because the constructor puts nothing but a HintCapsule in m_hint.
    if (hint)
        static_cast<HintCapsule *>(m_hint)->setHint(OCRReview::hintText(*hint));

    // Only uncertain notes get a row; the others are just counted, for the tooltip of the header.
    QList<OCRNote> uncertain;
    qsizetype corrected = 0;
    for (const OCRNote &note : m_session.ocrNotes()) {
        if (note.kind == OCRNote::Kind::uncertain)
            uncertain.append(note);
        else
            ++corrected;
    }
    const QImage &image = m_session.ocrImage();
    m_notes->setVisible(!uncertain.isEmpty());
    // With nothing uncertain the box is hidden and its old rows stay in place, still matching
    // m_shownNotes, so a later comparison remains correct.
    if (!uncertain.isEmpty()) {
        m_notesTitle->setText(OCRReview::notesTitle(uncertain.size()));
        m_notesHeader->setToolTip(OCRReview::correctedTooltip(corrected));
        m_compare->setVisible(!image.isNull());
        m_compare->setTitle(m_session.showsOCRImage() ? u"Hide image"_s : u"Compare with image"_s);
        m_toggle->setVisible(uncertain.size() >= 4);
        m_toggle->setTitle(m_expanded ? u"Show fewer"_s : u"Show all "_s + QString::number(uncertain.size()));
        rebuildNotes(uncertain);
    }

    // The session may ask for an image it does not have; the null check keeps an empty column from
    // appearing.
    const bool showsImage = m_session.showsOCRImage() && !image.isNull();
    const bool showsText = m_session.showsOCRText();
    m_content->setVisible(showsImage || showsText);
    m_imageColumn->setVisible(showsImage);
    // Beside the text, 0 lifts the width limit and the column's own width decides. Alone, the
    // image is limited to the width at which it reaches full height.
    if (showsImage)
        m_image->setImage(image, showsText ? 0 : OCRReview::imageWidthLimit(image.size()));
    m_textColumn->setVisible(showsText);
    // Setting the text drops the reader's selection and scroll position, so it happens only when
    // the input changed. While the column is hidden m_shownInput is left alone, and the next
    // showing catches up.
    if (showsText && m_shownInput != m_session.input()) {
        m_shownInput = m_session.input();
        m_text->setPlainText(m_shownInput);
        QTextCursor all(m_text->document());
        all.select(QTextCursor::Document);
        QTextBlockFormat spacing;
        // Adds 3 pixels between lines. setPlainText() starts a new document content, so the
        // spacing is merged in after each fill.
        spacing.setLineHeight(3, QTextBlockFormat::LineDistanceHeight);
        all.mergeBlockFormat(spacing);
    }
    // Uses the same test as callers of isShown(), so the panel and whoever asks about it agree.
    setVisible(isShown(m_session));
}

} // namespace WorkspaceFeature
