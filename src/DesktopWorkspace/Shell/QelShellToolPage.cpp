/*
 * Builds the page of one tool, with its input card on the left and a result card that only says
 * the tool is not available yet. Text typed in the editor is stored through
 * QelToolRows::setInput(), and a change of the tool's model comes back through syncFromModel().
 * Both ways share m_lastText, the last text seen, which keeps the page from answering its own
 * edits. Text is put into the editor through m_large, which has its own way into the model, and
 * the editor's handler stands aside while m_large is showing.
 */
#include "DesktopWorkspace/Shell/QelShellToolPage.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIconView.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Shell/QelInputFacts.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

// The tool's icon on its tile, then its catalogue name.
class ToolTitle : public QWidget
{
public:
    // The title argument is a reference to the caller's pointer: the page gets the label to keep,
    // while this widget stays its Qt parent.
    ToolTitle(const QelToolInfo &row, QLabel *&title, QWidget *parent)
        : QWidget(parent)
    {
        auto *tile = new QWidget(this);
        tile->setFixedSize(32, 32);
        // The tile is a plain QWidget without a paint method of its own, so its background is
        // painted from this object's event filter.
        tile->installEventFilter(this);
        auto *icon = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(row.iconKey, 18), tile);
        icon->setForeground(DesignSystem::CraftelColor::secondaryText);
        // The 18 pixel icon is centred in the 32 pixel tile: (32 - 18) / 2 = 7.
        icon->setGeometry(7, 7, 18, 18);
        title = new QLabel(row.name, this);
        title->setObjectName(QStringLiteral("tool.title"));
        title->setFont(DesignSystem::CraftelFont::headline());
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 12, 0);
        layout->setSpacing(10);
        layout->addWidget(tile);
        layout->addWidget(title);
        setAccessibleName(row.name);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *tile = static_cast<QWidget *>(watched);
            QPainter painter(tile);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(DesignSystem::CraftelColor::insetFill));
            painter.drawRoundedRect(QRectF(tile->rect()), 9, 9);
        }
        // The event goes on to the tile, and the icon, being a child, is painted over the
        // background afterwards.
        return false;
    }
};

// The image of a tool that takes images, scaled to fit and centred.
class ImagePreview : public QWidget
{
public:
    using QWidget::QWidget;
    void setImage(const QImage &image)
    {
        m_image = image;
        // A null image hides the preview, and the page reads that hidden state to decide whether
        // the editor shows.
        setVisible(!image.isNull());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QRectF area = QRectF(rect()).adjusted(14, 12, -14, -12);
        // The margins use up 28 pixels of width and 24 of height, so a very small widget has no
        // area left to draw in.
        if (m_image.isNull() || area.isEmpty())
            return;
        QSizeF size = m_image.deviceIndependentSize();
        // Bounding the area by the image's own size keeps small images from being enlarged. In an
        // area of 500 x 400, an image of 2000 x 1000 becomes 500 x 250, while one of 100 x 50
        // stays as it is.
        size.scale(area.size().boundedTo(size), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(area.center());
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
        painter.setPen(QColor(DesignSystem::CraftelColor::hairline));
        painter.drawRect(target);
    }

private:
    QImage m_image;
};

} // namespace

QelShellToolPage::QelShellToolPage(QelvarWorkspace &workspace, ToolKind kind, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_kind(kind)
{
    const QelToolInfo &row = QelToolInfo::forTool(kind);
    setObjectName(QStringLiteral("tool.page.") + kind.rawValue());

    auto *page = new QelToolPage(28, false, this);
    page->addToolbarItem(new ToolTitle(row, m_title, nullptr));

    m_inputCard = new QelPaneCard;
    auto *inputHeader = new QelCardHeader(QStringLiteral("Input"), 10, nullptr);
    inputHeader->setInput(true);
    m_inputCard->setHeader(inputHeader);
    QelTextArea::Options options;
    options.placeholder = QStringLiteral("Paste or type the input for ") + row.name + u'.';
    options.accessibilityIdentifier = QStringLiteral("tool.input");
    m_editor = new QelTextArea(options, m_workspace.defaults());
    m_editor->textView()->setReadOnly(!QelToolRows::takesText(kind));
    auto *inputContent = new QWidget;
    auto *inputLayout = new QVBoxLayout(inputContent);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    inputLayout->setSpacing(0);
    inputLayout->addWidget(m_editor, 1);
    if (!QelToolRows::takesText(kind)) {
        // Only the image-to-text tool takes images; its image stands in for the editor.
        auto *preview = new ImagePreview;
        preview->setObjectName(QStringLiteral("tool.imagePreview"));
        inputLayout->addWidget(preview, 1);
        const auto showImage = [this, preview] {
            preview->setImage(m_workspace.ocr().image());
            // isHidden() tells the preview's own flag, so this also works before the page is on
            // screen, when isVisible() would still be false.
            m_editor->setHidden(!preview->isHidden());
        };
        connect(&m_workspace.ocr(), &QelModel::changed, preview, showImage);
        // An image that is already there must show at once, not at the model's next change.
        showImage();
    }
    // This callback stores text without touching m_lastText, so a model change it causes passes
    // the comparison in syncFromModel() as new text. The editor must exist before this line.
    m_large = new QelLargeTextInput(m_editor, [this](const QString &text) { QelToolRows::setInput(m_workspace, m_kind, text); });
    inputLayout->addWidget(m_large->note());
    m_inputCard->setContent(inputContent);

    auto *resultCard = new QelPaneCard;
    auto *resultHeader = new QelCardHeader(QStringLiteral("Result"), 10, nullptr);
    resultHeader->setHasShellSlot(true);
    resultCard->setHeader(resultHeader);
    m_result = new QelEmptyState(row.iconKey, row.name + QStringLiteral(" is not available yet"),
                                 QStringLiteral("This version keeps the input but shows no result."),
                                 {}, false, new QWidget);
    m_result->setObjectName(QStringLiteral("tool.unavailable"));
    resultCard->setContent(m_result);

    auto *split = new QWidget;
    auto *splitLayout = new QHBoxLayout(split);
    splitLayout->setContentsMargins(0, 0, 0, 0);
    splitLayout->setSpacing(0);
    splitLayout->addWidget(m_inputCard, 1);
    splitLayout->addWidget(resultCard, 1);
    page->setContent(split);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // Draws nothing: it posts the page's status to the window's status bar while shown.
    m_status = new QelStatus(QString(), DesignSystem::CraftelColor::secondaryText, QFont::Normal, false, {},
                             QelStatusTone::none, this);
    m_status->setObjectName(QStringLiteral("tool.status"));
    // The editor is filled before the connections below are made, so the opening text is not
    // written back to the model by the textChanged handler.
    m_lastText = QelToolRows::input(m_workspace, kind);
    showText(m_lastText);
    refreshStatus();
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) {
        // While m_large is showing, the editor's text is not taken as the input; the callback
        // given to m_large stores it instead.
        if (m_large->isShowing())
            return;
        // This comes before setInput(), which may signal a change at once: syncFromModel() then
        // finds the same text and leaves the editor alone. In the other order the text would be
        // shown again in the middle of typing.
        m_lastText = text;
        QelToolRows::setInput(m_workspace, m_kind, text);
        m_inputCard->sourceMayHaveChanged();
        refreshStatus();
    });
    connect(&QelToolRows::model(m_workspace, kind), &QelModel::changed, this, &QelShellToolPage::syncFromModel);
}

void QelShellToolPage::syncFromModel()
{
    const QString text = QelToolRows::input(m_workspace, m_kind);
    // The model's signal does not say what changed, so an unchanged input ends here and the editor
    // is not filled again.
    if (text == m_lastText)
        return;
    m_lastText = text;
    showText(text);
    m_inputCard->sourceMayHaveChanged();
    refreshStatus();
}

void QelShellToolPage::refreshStatus()
{
    // The facts are taken from m_lastText, not from the editor. No facts means an empty status.
    const QStringList facts = qelInputFacts(m_lastText);
    m_status->setStatus(facts.isEmpty() ? QString() : QStringLiteral("Input kept"),
                        DesignSystem::CraftelColor::secondaryText, facts, QelStatusTone::none);
}

void QelShellToolPage::showText(const QString &text)
{
    m_large->show(text);
    // Set again after each show(), so that a tool that takes no text stays read-only whatever
    // state show() leaves the editor in.
    if (!QelToolRows::takesText(m_kind))
        m_editor->textView()->setReadOnly(true);
}

QLabel *QelShellToolPage::previewNote() const
{
    return m_large->note();
}

bool QelShellToolPage::inputShown() const
{
    // Asks for the card's own flag, so the answer holds even while the page itself is not on
    // screen.
    return !m_inputCard->isHidden();
}

void QelShellToolPage::setInputShown(bool shown)
{
    m_inputCard->setHidden(!shown);
}

} // namespace DesktopWorkspace
