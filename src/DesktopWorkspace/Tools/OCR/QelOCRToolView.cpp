/*
 * Builds the page that takes in an image and shows the text read from it. Paste, the file dialog
 * and drops all hand their input to the model, and the model's changed signal runs refresh, which
 * derives the image card, output header, result page and status line from the model again. The
 * view itself keeps just widgets and a record of what they last showed, so that the header, the
 * failure page and the text page are rebuilt when their content differs and otherwise left alone.
 * The progress widgets read the model each time they paint.
 */
#include "DesktopWorkspace/Tools/OCR/QelOCRToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTableColumn.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRImageCanvas.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRModel.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/TextRecognition/OCRImageLimits.h"

#include <QDragEnterEvent>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::craftelDynamic;
using Kind = QelOCRModel::Status::Kind;

constexpr DesignSystem::CraftelDynamicColor cardBackground = craftelDynamic(0xFAFAFA, 0x252527);
constexpr DesignSystem::CraftelDynamicColor accentTint = craftelDynamic(0x0A7AFF, 0x0A84FF, 0.12f, 0.22f);
constexpr DesignSystem::CraftelDynamicColor dropIcon = craftelDynamic(0xAEAEB2, 0x6E6E76);
constexpr DesignSystem::CraftelDynamicColor dropTitle = craftelDynamic(0x1D1D1F, 0xF2F2F5);
constexpr DesignSystem::CraftelDynamicColor dropHint = craftelDynamic(0x86868B, 0x8E8E93);
constexpr DesignSystem::CraftelDynamicColor idleBorder = craftelDynamic(0xC7C7CC, 0xC7C7CC);
constexpr DesignSystem::CraftelDynamicColor statusGrey = craftelDynamic(0x6E6E73, 0xA1A1A8);
constexpr DesignSystem::CraftelDynamicColor statusGreen = craftelDynamic(0x34C759, 0x30D158);
constexpr DesignSystem::CraftelDynamicColor statusRed = craftelDynamic(0xFF3B30, 0xFF453A);

QFont uiFont(qreal pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    // QFont takes whole pixels, so fractional sizes are rounded: the drop zone's 12.5 becomes 13.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

// Paints the card's background behind whatever it holds.
class Background : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), cardBackground.resolve()); }
};

// The strip across the top of the image area while the image is read.
class ProgressStrip : public QWidget
{
public:
    ProgressStrip(const QelOCRModel &model, QWidget *parent)
        : QWidget(parent)
        , m_model(model)
    {
        setFixedHeight(2);
        // The strip lies over the image area, so the mouse has to pass through to the widgets
        // beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), accentTint.resolve());
        // The accent bar covers the tinted track from the left in proportion to progress: at 0.4
        // on a 500 px wide strip it is 200 px long.
        painter.fillRect(QRectF(0, 0, width() * m_model.progress(), height()), QelChromeColors::currentAccent().resolve());
    }

private:
    // Held by reference and read on each paint, so the model must outlive this widget.
    const QelOCRModel &m_model;
};

// The output card's progress: a 220 × 4 capsule bar over its percentage.
class ProgressIndicator : public QWidget
{
public:
    explicit ProgressIndicator(const QelOCRModel &model)
        : m_model(model)
    {
        setObjectName(QStringLiteral("ocr.progress"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = uiFont(12);
        const qreal labelHeight = QFontMetricsF(font).height();
        // Centres the bar, the 12 px gap and the label as one block: with a height of 200 and a 15
        // px label, the bar starts at (200 - 31) / 2 = 84.5.
        const qreal top = (height() - 4 - 12 - labelHeight) / 2;
        const QRectF track((width() - 220) / 2.0, top, 220, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(DesignSystem::CraftelColor::subtleFill.resolve());
        painter.drawRoundedRect(track, 2, 2);
        painter.setBrush(QelChromeColors::currentAccent().resolve());
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * m_model.progress(), 4)), 2, 2);
        painter.setFont(font);
        painter.setPen(DesignSystem::CraftelColor::tertiaryText.resolve());
        // The percentage is cut, not rounded, so a progress of 0.996 still reads 99%.
        painter.drawText(QRectF(0, track.bottom() + 12, width(), labelHeight), Qt::AlignHCenter,
                         QStringLiteral("Reading text  %1%").arg(int(m_model.progress() * 100)));
    }

private:
    const QelOCRModel &m_model;
};

} // namespace

// The dashed drop target shown before an image is loaded.
class QelOCRDropZone : public QWidget
{
public:
    explicit QelOCRDropZone(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("desktop.ocr.dropZone"));
    }

    // The zone handles no drag events itself. The view's event filter calls this as a drag enters,
    // leaves or drops on the card, and the repaint changes border, fill and title together.
    void setTargeted(bool on)
    {
        m_targeted = on;
        update();
    }
    bool isTargeted() const { return m_targeted; }
    QString title() const
    {
        return m_targeted ? QStringLiteral("Drop to read text") : QStringLiteral("Drop a screenshot");
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset is 20 px plus half of the 1.5 px pen, so the outer edge of the stroke lies
        // exactly 20 px inside the widget.
        const QRectF zone = QRectF(rect()).adjusted(20.75, 20.75, -20.75, -20.75);
        painter.setBrush(m_targeted ? accentTint.resolve() : QColor(Qt::transparent));
        QPen border(m_targeted ? QelChromeColors::currentAccent().withOpacity(0.6) : idleBorder.resolve(), 1.5);
        // Qt measures dash patterns in pen widths. Dividing by 1.5 gives dashes of 6 px and gaps
        // of 4 px, and the divisor has to follow the pen if its width changes.
        border.setDashPattern({6 / 1.5, 4 / 1.5});
        painter.setPen(border);
        painter.drawRoundedRect(zone, 12, 12);

        const QFont titleFont = uiFont(15, QFont::DemiBold);
        const QFont hintFont = uiFont(12.5);
        const qreal titleHeight = QFontMetricsF(titleFont).height();
        const qreal hintHeight = QFontMetricsF(hintFont).height();
        // The height of icon, gaps, title and hint together, used to centre the block in the zone.
        // The steps added to y below must match these terms: with an 18 px title and a 15 px hint
        // the total is 97, so the icon starts 48.5 px above the centre.
        const qreal total = 44 + 8 + 4 + titleHeight + 8 + hintHeight;
        qreal y = zone.center().y() - total / 2;
        DesignSystem::LibraryIcon(QStringLiteral("ocr"), 44, dropIcon, 0.7)
            .paint(painter, QRectF(zone.center().x() - 22, y, 44, 44), dropIcon.resolve());
        y += 44 + 8 + 4;
        painter.setFont(titleFont);
        painter.setPen(dropTitle.resolve());
        painter.drawText(QRectF(zone.left(), y, zone.width(), titleHeight), Qt::AlignHCenter, title());
        y += titleHeight + 8;
        painter.setFont(hintFont);
        painter.setPen(dropHint.resolve());
        const QString paste = HostPlatform::PlatformWords::keyCaps(u"⌘V");
        painter.drawText(QRectF(zone.left(), y, zone.width(), hintHeight), Qt::AlignHCenter,
                         QStringLiteral("or press %1 to paste an image").arg(paste));
    }

private:
    bool m_targeted = false;
};

// The order matters: makeImageCard creates the canvas, crop button, drop zone and strip, the
// result pages follow, and refresh comes last because it touches all of them.
QelOCRToolView::QelOCRToolView(QelOCRModel &model, QWidget *parent)
    : QelToolScreen(QStringLiteral("ocr.page"), {1.0, 1.1}, parent)
    , m_model(model)
{
    // Without a focus policy, clicking the page or tabbing to it would not give it the keyboard,
    // and the paste and Escape handling depends on that.
    setFocusPolicy(Qt::StrongFocus);
    setInputCard(makeImageCard());
    m_result = new QStackedWidget;
    m_result->setObjectName(QStringLiteral("ocr.result"));
    m_idle = new QelEmptyState(QStringLiteral("text"), QStringLiteral("Text appears here"),
                               HostPlatform::PlatformWords::adapt(QStringLiteral("Recognition runs on this Mac.")), {},
                               false, idleButtons());
    m_progress = new ProgressIndicator(m_model);
    m_noText = new QelEmptyState(QStringLiteral("text"), QStringLiteral("No text found"),
                                 QStringLiteral("Try a sharper image, crop to the text, or pick another language."));
    m_noRows = new QelEmptyState(QStringLiteral("view-table"), QStringLiteral("No table rows"),
                                 QStringLiteral("No line ends in an amount, like $25.00."));
    m_table = new QelDataTable(QelTableColumn::columns(QStringLiteral("1fr 120px"),
                                                       {QStringLiteral("Item"), QStringLiteral("Amount")}, {}, {1}),
                               30, true);
    m_table->setObjectName(QStringLiteral("ocr.table"));
    // Column 0 keeps the default cell font. The amounts in column 1 use the fixed-width system
    // font, so that their digits line up.
    m_table->setCellBuilder([](const QelTableRow &row, int column, bool) {
        QelTableText cell{row.cells.value(column)};
        if (column == 1) {
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPixelSize(12);
            cell.font = mono;
        }
        return cell;
    });
    // These five pages live as long as the stack. The failure and text pages depend on content, so
    // refreshResult creates and adds them when they are first needed.
    for (QWidget *state : {m_idle, m_progress, m_noText, m_noRows, static_cast<QWidget *>(m_table)})
        m_result->addWidget(state);
    makeOutput(nullptr, m_result);

    // The direct call brings the widgets in line with the model's present state, which may already
    // hold an image or a result; later changes arrive through the signal.
    connect(&m_model, &QelModel::changed, this, &QelOCRToolView::refresh);
    refresh();
}

QWidget *QelOCRToolView::idleButtons()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *paste = new QelPushButton(QStringLiteral("Paste"), true, false, [this] { pasteImage(); });
    paste->setObjectName(QStringLiteral("ocr.paste"));
    auto *open = new QelPushButton(QStringLiteral("Open File…"), false, false, [this] { openFile(); });
    open->setObjectName(QStringLiteral("ocr.open"));
    layout->addWidget(paste);
    layout->addWidget(open);
    return row;
}

// When the model takes no image from the clipboard, the message goes one of two ways. With no
// image loaded it becomes the model's failure. With one loaded it is written straight to the
// status line, where it stays until the next refreshStatus replaces it.
void QelOCRToolView::pasteImage()
{
    if (m_model.paste(qelClipboard(this)))
        return;
    const QString message = QStringLiteral("The clipboard holds no image. Copy an image or a screenshot, then paste.");
    // A result on screen stays: only the status line tells.
    if (m_model.image().isNull())
        m_model.fail(message);
    else
        status()->setStatus(message, statusRed);
}

// The page itself takes the keyboard, so that the paste its drop zone offers works without a
// text field to paste into.
bool QelOCRToolView::event(QEvent *event)
{
    // Accepting ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
    // triggering a shortcut bound to it. The press then reaches keyPressEvent, which does the
    // pasting.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        event->accept();
        return true;
    }
    return QelToolScreen::event(event);
}

void QelOCRToolView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteImage();
        return;
    }
    // Escape ends a crop first, as the crop button would; only then does the page go back.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_canvas->isCropping()) {
        m_canvas->setCropping(false);
        return;
    }
    QelToolScreen::keyPressEvent(event);
}

void QelOCRToolView::showEvent(QShowEvent *event)
{
    QelToolScreen::showEvent(event);
    // Focus that already sits on a child of the page is left there. With no focus widget at all,
    // isAncestorOf gets null and returns false, so the page takes the keyboard.
    if (!isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void QelOCRToolView::openFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.tif *.tiff *.webp)"));
    // A cancelled dialog returns an empty path, and the model then keeps its current image and
    // result.
    if (!path.isEmpty())
        m_model.loadFile(path);
}

// Creates the input card and sets the members that refreshImageCard, eventFilter and keyPressEvent
// rely on, so it must run before any of them.
QelPaneCard *QelOCRToolView::makeImageCard()
{
    auto *card = new QelPaneCard;
    card->setObjectName(QStringLiteral("ocr.imageCard"));
    card->pane()->setShowsText(false);
    m_crop = new QelBarIcon(QStringLiteral("crop"), QStringLiteral("Crop: drag over the part to read"), QStringLiteral("Crop"));
    m_crop->setObjectName(QStringLiteral("ocr.crop"));
    auto *header = new QelCardHeader(QStringLiteral("Image"), 9, m_crop);
    header->setInput(true);
    header->setRibbon(true);
    card->setHeader(header);

    auto *area = new Background;
    auto *stack = new QVBoxLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_dropZone = new QelOCRDropZone;
    m_canvas = new QelOCRImageCanvas(m_model);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The canvas follows the viewport's width, which is why the horizontal scroll bar can be off;
    // an image taller than the card scrolls vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_canvas);
    m_canvas->setAutoFillBackground(false);
    // Drop zone and scroll area share the layout with equal stretch, but refreshImageCard shows
    // one at a time, so the visible one fills the card.
    stack->addWidget(m_dropZone, 1);
    stack->addWidget(m_scroll, 1);
    // The strip is a child of the area but not part of its layout, so that it can overlap the
    // image without shifting it. eventFilter sets its geometry when the area resizes.
    m_strip = new ProgressStrip(m_model, area);
    card->setContent(area);

    // The button only asks the canvas to switch. Its look and title follow croppingChanged, so
    // they also stay right when a crop ends by another route, such as Escape.
    connect(m_crop, &QAbstractButton::clicked, this, [this] { m_canvas->setCropping(!m_canvas->isCropping()); });
    connect(m_canvas, &QelOCRImageCanvas::croppingChanged, this, [this](bool on) {
        m_crop->setOn(on);
        m_crop->setTitle(on ? QStringLiteral("Cancel crop") : QStringLiteral("Crop: drag over the part to read"));
    });
    // The children do not ask for drops, so Qt sends drags over them to the card. The filter on
    // the card handles those drags, and the one on the area is there for its resizes.
    card->setAcceptDrops(true);
    card->installEventFilter(this);
    area->installEventFilter(this);
    return card;
}

// The result tells whether the data was of a kind this page takes, not whether it could be read:
// an unreadable file or image sets a failure on the model and still returns true.
bool QelOCRToolView::takeDrop(const QMimeData &data)
{
    if (data.hasUrls()) {
        // Only the first URL counts, so dropping three files reads one. A URL that is not a local
        // file fails here without a call to loadFile, and a drop with URLs does not go on to the
        // image branch.
        const QUrl url = data.urls().constFirst();
        if (!url.isLocalFile() || !m_model.loadFile(url.toLocalFile()))
            m_model.fail(QStringLiteral("This file could not be read as an image."));
        return true;
    }
    if (data.hasImage()) {
        // The cast gives a null image when the data cannot be converted to QImage, and the null
        // check below turns that into a failure.
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (image.isNull())
            m_model.fail(QStringLiteral("The dropped image could not be read."));
        else
            m_model.load(image, QStringLiteral("Dropped image"));
        return true;
    }
    return false;
}

// Drag events end here with true, so the watched widget does not handle them a second time.
// Everything else goes on to the base class.
bool QelOCRToolView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        const bool accepted = drag->mimeData()->hasUrls() || drag->mimeData()->hasImage();
        drag->setAccepted(accepted);
        if (accepted) {
            drag->acceptProposedAction();
            // Highlighted only for data that takeDrop would accept; the condition above names the
            // same two kinds and has to change along with it.
            m_dropZone->setTargeted(true);
        }
        return true;
    }
    case QEvent::DragLeave:
        m_dropZone->setTargeted(false);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Qt sends no DragLeave after a Drop, so the highlight has to be cleared here too.
        m_dropZone->setTargeted(false);
        if (takeDrop(*drop->mimeData()))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    case QEvent::Resize:
        // The card is watched as well, and its resizes do not concern the strip. The case breaks
        // instead of returning true, so the area still handles its own resize.
        if (m_strip && watched == m_strip->parentWidget())
            m_strip->setGeometry(0, 0, m_strip->parentWidget()->width(), 2);
        break;
    default:
        break;
    }
    return QelToolScreen::eventFilter(watched, event);
}

// Runs on every model change, progress included, so each part has to be cheap when nothing it
// shows has changed and give the same outcome when repeated.
void QelOCRToolView::refresh()
{
    refreshImageCard();
    refreshOutputHeader();
    refreshResult();
    refreshStatus();
}

void QelOCRToolView::refreshImageCard()
{
    const bool hasImage = !m_model.image().isNull();
    m_crop->setVisible(hasImage);
    m_dropZone->setVisible(!hasImage);
    m_scroll->setVisible(hasImage);
    m_strip->setVisible(m_model.status().kind == Kind::running);
    // Raised above its sibling, the scroll area, which would otherwise cover it. The explicit
    // update is needed because setVisible does not repaint a strip that is already showing.
    m_strip->raise();
    m_strip->update();
    m_canvas->update();
}

void QelOCRToolView::refreshOutputHeader()
{
    const bool hasLines = m_model.status().kind == Kind::done && !m_model.lines().isEmpty();
    const bool table = m_model.view() == QelOCRModel::View::table;
    const bool hasImage = !m_model.image().isNull();
    // Once there are lines, the language menu belongs to the text view and the table view hides
    // it. Before that, or when nothing was found, a loaded image is enough to show it.
    const bool showsLanguage = hasLines ? !table : hasImage;
    // Joins the values that shape the header into one string for comparison. Lines in text view
    // with language en-US and 3 known languages give 101en-US3. The number of languages is part of
    // it so that the menu is rebuilt once the list arrives.
    const QString key = QStringLiteral("%1%2%3%4%5")
                            .arg(hasLines)
                            .arg(table)
                            .arg(showsLanguage)
                            .arg(m_model.language())
                            .arg(m_model.languages().size());
    if (key == m_headerKey)
        return;
    // Stored at once, before the queued rebuild has run, so that further signals with the same
    // state do not queue it again. If the state does change in between, a second rebuild is queued
    // and runs after the first, so the newest header stays.
    m_headerKey = key;
    // The change may come from a control of the current header (the view switcher, the
    // language menu), so that header is replaced once its event has finished.
    QMetaObject::invokeMethod(this, [this, hasLines, table, showsLanguage] { rebuildOutputHeader(hasLines, table, showsLanguage); },
                              Qt::QueuedConnection);
}

// The three flags are the values captured when the rebuild was queued, while the language and the
// language list are read from the model when it runs.
void QelOCRToolView::rebuildOutputHeader(bool hasLines, bool table, bool showsLanguage)
{

    QWidget *switcher = nullptr;
    if (hasLines) {
        // The order of the segments fixes the indexes: 0 is text and 1 is table, both for the
        // initial selection and in the callback.
        auto *segments = qelSegI({QStringLiteral("notes"), QStringLiteral("table_view")},
                                 {QStringLiteral("Text"), QStringLiteral("Table")}, table ? 1 : 0, [this](int index) {
                                     m_model.setView(index == 1 ? QelOCRModel::View::table : QelOCRModel::View::text);
                                 });
        segments->setObjectName(QStringLiteral("ocr.view"));
        switcher = segments;
    }
    auto *trailing = new QWidget;
    auto *trailingLayout = new QHBoxLayout(trailing);
    trailingLayout->setContentsMargins(0, 0, 0, 0);
    trailingLayout->setSpacing(4);
    if (showsLanguage) {
        // Until the installed languages are listed, the menu holds the current one.
        const QList<QelOCRModel::Language> languages = m_model.languages().isEmpty()
            ? QelOCRModel::labelledLanguages({m_model.language()})
            : m_model.languages();
        const auto current = std::find_if(languages.begin(), languages.end(),
                                          [&](const auto &l) { return l.code == m_model.language(); });
        // A current language that is not in the list has no label, so the chip shows its code
        // instead.
        auto *chip = new QelPopupChip(current == languages.end() ? m_model.language() : current->label,
                                      QStringLiteral("translate"), false);
        chip->setObjectName(QStringLiteral("ocr.language"));
        chip->setToolTip(QStringLiteral("Recognition language"));
        for (const QelOCRModel::Language &language : languages) {
            QAction *action = chip->menu()->addAction(language.label);
            action->setCheckable(true);
            action->setChecked(language.code == m_model.language());
            // The code is copied into the lambda because the list is local to this function and
            // gone by the time a menu entry is chosen.
            connect(action, &QAction::triggered, this, [this, code = language.code] { m_model.setLanguage(code); });
        }
        trailingLayout->addWidget(chip);
    }
    trailingLayout->addWidget(new QelShellActionsSlot);
    // The title is empty only when found lines are shown as a table; in the other cases it reads
    // Text.
    auto *header = new QelCardHeader(hasLines && table ? QString() : QStringLiteral("Text"), 9, trailing, switcher);
    header->setRibbon(true);
    outputCard()->setHeader(header);
}

void QelOCRToolView::refreshResult()
{
    const QelOCRModel::Status &status = m_model.status();
    switch (status.kind) {
    case Kind::idle:
        m_result->setCurrentWidget(m_idle);
        break;
    case Kind::running:
        m_result->setCurrentWidget(m_progress);
        m_progress->update();
        break;
    case Kind::failed:
        // The failure page is built around its message, so a new message needs a new page.
        // Deleting the old one also takes it out of the stack, and the first time round the
        // pointer is null, which delete ignores.
        if (!m_failure || m_failureShown != status.message) {
            delete m_failure;
            m_failure = QelEmptyState::failure(QStringLiteral("Could not read the image"), status.message,
                                               QStringLiteral("ocr"));
            m_failureShown = status.message;
            m_result->addWidget(m_failure);
        }
        m_result->setCurrentWidget(m_failure);
        break;
    case Kind::done:
        if (m_model.lines().isEmpty()) {
            m_result->setCurrentWidget(m_noText);
        } else if (m_model.view() == QelOCRModel::View::table) {
            // The amount table is refilled on each refresh. An image can have lines and yet no
            // table rows, and then the page that explains this replaces the empty table.
            const QList<QelOCRModel::TableRow> rows = m_model.tableRows();
            QList<QelTableRow> cells;
            for (const QelOCRModel::TableRow &row : rows)
                cells.append({row.id, {row.item, row.amount}});
            m_table->setRows(cells);
            m_result->setCurrentWidget(rows.isEmpty() ? m_noRows : static_cast<QWidget *>(m_table));
        } else {
            // Building the text view is skipped while lines and marking are as last shown, so a
            // refresh for some other change, such as the view switch, reuses the existing widget.
            if (!m_text || m_shownLines != m_model.lines() || m_shownMarks != m_model.marksUncertain()) {
                QList<QelCodeLine> code;
                QelLineTints tints;
                for (const QelOCRLine &line : m_model.lines()) {
                    // The tint is keyed by the line's position in the list, which is the size
                    // before the append, so this test must come first. For the third line the key
                    // is 2, while the number shown is its id plus one. A confidence of exactly
                    // lowConfidence is not tinted.
                    if (m_model.marksUncertain() && line.confidence < QelOCRModel::lowConfidence)
                        tints.insert(int(code.size()), QelLineTint::hit);
                    code.append({line.id + 1, line.text, QelCodeLine::Plain{QelTone::Ink}});
                }
                delete m_text;
                m_text = new QelCodeView(code, tints, true);
                m_text->setObjectName(QStringLiteral("ocr.text"));
                m_result->addWidget(m_text);
                m_shownLines = m_model.lines();
                m_shownMarks = m_model.marksUncertain();
            }
            m_result->setCurrentWidget(m_text);
        }
        break;
    }
    // The pane gets the model's output text whichever result page is showing, and only when it
    // differs from what the pane already holds.
    if (QelPaneState *pane = outputCard()->pane(); pane && pane->value() != m_model.outputText())
        pane->setValue(m_model.outputText());
}

void QelOCRToolView::refreshStatus()
{
    const bool hasImage = !m_model.image().isNull();
    switch (m_model.status().kind) {
    case Kind::idle:
    case Kind::running:
        // With no image the line is cleared, so no earlier message remains under the drop zone.
        status()->setStatus(hasImage ? m_model.statusText() : QString(), statusGrey, {}, QelStatusTone::none);
        break;
    case Kind::failed:
        status()->setStatus(m_model.statusText(), statusRed);
        break;
    case Kind::done:
        // A finished run without lines counts as information, not as an error. With lines, a
        // single uncertain one is enough to turn the status from green to the uncertain colour.
        if (m_model.lines().isEmpty())
            status()->setStatus(m_model.statusText(), statusGrey, {}, QelStatusTone::info);
        else
            status()->setStatus(m_model.statusText(), m_model.uncertainCount() > 0 ? qelOCRUncertainColor : statusGreen,
                                m_model.confidenceNotes());
        break;
    }
}

} // namespace DesktopWorkspace
