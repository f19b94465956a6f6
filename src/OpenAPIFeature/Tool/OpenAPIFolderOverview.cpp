/*
 * Builds the page for an imported folder from top to bottom: header, totals, a boxed list of
 * specification rows and, if files were skipped, a group that names them. Rows are custom-painted
 * widgets that copy their strings and call back with the file's id. Nothing keeps a reference to
 * the folder after construction, so a changed folder needs a new page.
 */
#include "OpenAPIFeature/Tool/OpenAPIFolderOverview.h"

#include "DesignSystem/ApplicationOwned.h"
#include "OpenAPIFeature/Tool/OpenAPIDisclosure.h"
#include "OpenAPIFeature/Tool/OpenAPIPanel.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace OpenAPIFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelDynamicColor;
using DesignSystem::CraftelFont;

namespace {

// One specification of the folder, painted whole (a folder may hold hundreds and is shown
// anew on every partial report); the whole row is the button.
class FileRow : public QWidget
{
public:
    FileRow(const OpenAPIFolder::File &file, std::function<void()> action, const CraftelDynamicColor &accent,
            QWidget *parent)
        : QWidget(parent)
        , m_action(std::move(action))
        , m_accent(accent)
        , m_title(file.spec.title)
        , m_id(file.id)
        , m_version(OpenAPIFolderOverview::tr("OAS %1").arg(file.spec.version))
        , m_count(OpenAPIFolderOverview::tr("%1 endpoints").arg(file.spec.endpoints.size()))
    {
        setObjectName(u"openapi.folder."_qs + file.id);
        setAccessibleName(file.spec.title);
        setCursor(Qt::PointingHandCursor);
        // 10 above, the title line, a gap of 3, the id line and 10 below; with lines of 16 and 13
        // the row is 52 high. paintEvent() places the text with the same numbers, so change both
        // together.
        setFixedHeight(10 + titleMetrics().height() + 3 + idMetrics().height() + 10);
    }

protected:
    // Works inwards from both edges: the icon takes the left, the count and version take the
    // right, and the title and id share the width that remains.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The bottom pixel row is the separator; the last row draws it too.
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(CraftelColor::hairline));
        int x = 12;
        DesignSystem::LibraryIcon(u"doc.text"_qs).paint(painter, QRectF(x, 0, 16, height()), QColor(m_accent));
        // Text starts at 12 + 16 + 10 = 38.
        x += 16 + 10;
        const QFont countFont = CraftelFont::system(11, QFont::Medium);
        const QFont versionFont = CraftelFont::monospaced(10);
        // Measured with the same fonts that draw them, so neither string is cut off.
        const int countWidth = QFontMetrics(countFont).horizontalAdvance(m_count);
        const int versionWidth = QFontMetrics(versionFont).horizontalAdvance(m_version);
        int right = width() - 12;
        painter.setFont(countFont);
        painter.setPen(QColor(m_accent));
        painter.drawText(QRect(right - countWidth, 0, countWidth, height()), Qt::AlignVCenter | Qt::AlignRight, m_count);
        right -= countWidth + 10;
        painter.setFont(versionFont);
        painter.setPen(QColor(CraftelColor::mutedText));
        painter.drawText(QRect(right - versionWidth, 0, versionWidth, height()), Qt::AlignVCenter | Qt::AlignRight, m_version);
        // In a row 400 wide with a count of 70 and a version of 50, `right` goes from 388 to 308
        // and then to 240, which leaves 240 - 38 = 202 for the text.
        right -= versionWidth + 10 + 8;
        // In a very narrow row `right` can fall left of `x`; the clamp keeps the width from going
        // negative.
        const int textWidth = std::max(0, right - x);
        painter.setFont(titleFont());
        painter.setPen(QColor(CraftelColor::primaryText));
        painter.drawText(QRect(x, 10, textWidth, titleMetrics().height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics().elidedText(m_title, Qt::ElideRight, textWidth));
        painter.setFont(idFont());
        painter.setPen(QColor(CraftelColor::mutedText));
        // Elided in the middle, so both the start and the end of a long id stay readable, while
        // the title loses its end.
        painter.drawText(QRect(x, 10 + titleMetrics().height() + 3, textWidth, idMetrics().height()),
                         Qt::AlignLeft | Qt::AlignVCenter, idMetrics().elidedText(m_id, Qt::ElideMiddle, textWidth));
    }
    // QWidget's default handler ignores a press, which would pass it to the parent and send the
    // release there too. Accepting it brings the release to this row.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release, so dragging off the row before letting go cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_action();
    }

private:
    // The fonts and metrics below are function-local statics, created on first use and shared by
    // all rows instead of being rebuilt for each one.
    static const QFont &titleFont()
    {
        static const DesignSystem::ApplicationOwned<QFont> font(
            [] { return CraftelFont::system(13, QFont::DemiBold); });
        return font.get();
    }
    static const QFont &idFont()
    {
        static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::monospaced(11); });
        return font.get();
    }
    static const QFontMetrics &titleMetrics()
    {
        // Built from titleFont(), so the height reserved in the constructor matches the text that
        // is drawn.
        static const DesignSystem::ApplicationOwned<QFontMetrics> metrics([] { return QFontMetrics(titleFont()); });
        return metrics.get();
    }
    static const QFontMetrics &idMetrics()
    {
        static const DesignSystem::ApplicationOwned<QFontMetrics> metrics([] { return QFontMetrics(idFont()); });
        return metrics.get();
    }

    std::function<void()> m_action;
    CraftelDynamicColor m_accent;
    QString m_title;
    QString m_id;
    QString m_version;
    QString m_count;
};

// The rounded, hairline-bordered box around the file rows.
class FileList : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintOpenAPICard(painter, rect());
    }
};

} // namespace

OpenAPIFolderOverview::OpenAPIFolderOverview(const OpenAPIFolder &folder, Select onSelect, CraftelDynamicColor accent,
                                             QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The scroll area takes ownership of the bar and deletes the one it replaces.
    setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
    viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *icon = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(u"folder"_qs), page);
    icon->setForeground(accent);
    header->addWidget(icon);
    QLabel *name = openAPILabel(folder.name, CraftelFont::system(24, QFont::DemiBold), CraftelColor::primaryText, page);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(name);
    header->addStretch(1);
    layout->addLayout(header);
    layout->addWidget(openAPILabel(summary(folder), CraftelFont::system(12), CraftelColor::tertiaryText, page));

    auto *list = new FileList(page);
    auto *rows = new QVBoxLayout(list);
    // No margins or spacing: rows touch, and their own hairlines separate them.
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Each row's callback holds copies of `onSelect` and the id, so it stays valid after `folder`
    // is gone.
    for (const OpenAPIFolder::File &file : folder.files)
        rows->addWidget(new FileRow(file, [onSelect, id = file.id] { onSelect(id); }, accent, list));
    layout->addWidget(list);

    if (!folder.skipped.isEmpty()) {
        // The skipped list is captured by value because the disclosure may run this builder after
        // the constructor has returned. The inner `parent` is the widget passed to the builder,
        // not the page's parent.
        auto *group = new OpenAPIDisclosure(skippedTitle(folder), [skipped = folder.skipped](QWidget *parent) {
            auto *entries = new QWidget(parent);
            auto *entryLayout = new QVBoxLayout(entries);
            entryLayout->setContentsMargins(0, 8, 0, 0);
            entryLayout->setSpacing(8);
            for (const OpenAPIFolder::Skipped &entry : skipped) {
                auto *stack = new QVBoxLayout;
                stack->setSpacing(2);
                stack->addWidget(openAPILabel(entry.path, CraftelFont::monospaced(11), CraftelColor::tertiaryText, entries));
                QLabel *reason = openAPILabel(entry.reason, CraftelFont::system(11), CraftelColor::mutedText, entries);
                // A long reason wraps onto more lines instead of widening the page.
                reason->setWordWrap(true);
                stack->addWidget(reason);
                entryLayout->addLayout(stack);
            }
            return entries;
        }, page);
        group->setObjectName(u"openapi.folder.skipped"_qs);
        group->toggle()->setFont(CraftelFont::system(12));
        layout->addWidget(group);
    }
    // The resizable page grows to fill a tall viewport; the stretch takes the extra height and
    // keeps the content at the top.
    layout->addStretch(1);
    // `page` was created without a parent; the scroll area owns it from here on.
    setWidget(page);
    page->setAutoFillBackground(false); // setWidget() turns it on; the pane draws the panel itself
}

QString OpenAPIFolderOverview::summary(const OpenAPIFolder &folder)
{
    // The first arg() fills %1 and the second %2: 3 files with 42 endpoints give "3 OpenAPI files
    // · 42 endpoints".
    return tr("%1 OpenAPI files · %2 endpoints").arg(folder.files.size()).arg(folder.endpointCount());
}

QString OpenAPIFolderOverview::skippedTitle(const OpenAPIFolder &folder)
{
    return tr("%1 files skipped").arg(folder.skipped.size());
}

void OpenAPIFolderOverview::paintEvent(QPaintEvent *)
{
    // A scroll area receives its paint events for the viewport, so the painter must open on that
    // and not on `this`.
    QPainter painter(viewport());
    paintOpenAPIPanel(painter, viewport()->rect());
}

} // namespace OpenAPIFeature
