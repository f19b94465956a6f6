#include "OpenAPIFeature/Tool/OpenAPIFolderOverview.h"

#include "OpenAPIFeature/Tool/OpenAPIDisclosure.h"
#include "OpenAPIFeature/Tool/OpenAPIPanel.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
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

QLabel *plainLabel(const QString &text, const QFont &font, const CraftelDynamicColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// One specification of the folder; the whole row is the button.
class FileRow : public QWidget
{
public:
    FileRow(const OpenAPIFolder::File &file, std::function<void()> action, const CraftelDynamicColor &accent,
            QWidget *parent)
        : QWidget(parent)
        , m_action(std::move(action))
    {
        setObjectName(u"openapi.folder."_qs + file.id);
        setAccessibleName(file.spec.title);
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSpacing(10);
        auto *icon = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(u"doc.text"_qs), this);
        icon->setForeground(accent);
        layout->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(plainLabel(file.spec.title, CraftelFont::system(13, QFont::DemiBold), CraftelColor::primaryText, this));
        m_id = plainLabel(file.id, CraftelFont::monospaced(11), CraftelColor::mutedText, this);
        m_id->setMinimumWidth(40);
        texts->addWidget(m_id);
        layout->addLayout(texts, 1);
        layout->addSpacing(8);
        layout->addWidget(plainLabel(tr("OAS %1").arg(file.spec.version), CraftelFont::monospaced(10),
                                     CraftelColor::mutedText, this));
        layout->addWidget(plainLabel(tr("%1 endpoints").arg(file.spec.endpoints.size()),
                                     CraftelFont::system(11, QFont::Medium), accent, this));
        m_fullID = file.id;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        m_id->setText(m_id->fontMetrics().elidedText(m_fullID, Qt::ElideMiddle, std::max(40, m_id->width())));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(CraftelColor::hairline));
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_action();
    }

private:
    std::function<void()> m_action;
    QLabel *m_id = nullptr;
    QString m_fullID;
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
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(shape, QColor(CraftelColor::surface));
        painter.setPen(QPen(QColor(CraftelColor::hairline), 1));
        painter.drawPath(shape);
    }
};

} // namespace

OpenAPIFolderOverview::OpenAPIFolderOverview(const OpenAPIFolder &folder, Select onSelect, CraftelDynamicColor accent,
                                             QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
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
    QLabel *name = plainLabel(folder.name, CraftelFont::system(24, QFont::DemiBold), CraftelColor::primaryText, page);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(name);
    header->addStretch(1);
    layout->addLayout(header);
    layout->addWidget(plainLabel(summary(folder), CraftelFont::system(12), CraftelColor::tertiaryText, page));

    auto *list = new FileList(page);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const OpenAPIFolder::File &file : folder.files)
        rows->addWidget(new FileRow(file, [onSelect, id = file.id] { onSelect(id); }, accent, list));
    layout->addWidget(list);

    if (!folder.skipped.isEmpty()) {
        auto *group = new OpenAPIDisclosure(skippedTitle(folder), [skipped = folder.skipped](QWidget *parent) {
            auto *entries = new QWidget(parent);
            auto *entryLayout = new QVBoxLayout(entries);
            entryLayout->setContentsMargins(0, 8, 0, 0);
            entryLayout->setSpacing(8);
            for (const OpenAPIFolder::Skipped &entry : skipped) {
                auto *stack = new QVBoxLayout;
                stack->setSpacing(2);
                stack->addWidget(plainLabel(entry.path, CraftelFont::monospaced(11), CraftelColor::tertiaryText, entries));
                QLabel *reason = plainLabel(entry.reason, CraftelFont::system(11), CraftelColor::mutedText, entries);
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
    layout->addStretch(1);
    setWidget(page);
    page->setAutoFillBackground(false); // setWidget() turns it on; the pane draws the panel itself
}

QString OpenAPIFolderOverview::summary(const OpenAPIFolder &folder)
{
    return tr("%1 OpenAPI files · %2 endpoints").arg(folder.files.size()).arg(folder.endpointCount());
}

QString OpenAPIFolderOverview::skippedTitle(const OpenAPIFolder &folder)
{
    return tr("%1 files skipped").arg(folder.skipped.size());
}

void OpenAPIFolderOverview::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    paintOpenAPIPanel(painter, viewport()->rect());
}

} // namespace OpenAPIFeature
