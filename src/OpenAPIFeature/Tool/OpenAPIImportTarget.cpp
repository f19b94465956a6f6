/*
 * Provides the import page and the outline for file drags. One EmptyState serves both the welcome
 * and the error, and setError() switches its title, message and symbol together. The open callback
 * belongs to the button, while the paste callback is run from keyPressEvent() and so depends on
 * this widget having the keyboard focus.
 */
#include "OpenAPIFeature/Tool/OpenAPIImportTarget.h"

#include "OpenAPIFeature/Tool/OpenAPIPanel.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/EmptyState.h"
#include "DesignSystem/ToolPrimaryAction.h"
#include "HostPlatform/PlatformWords.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace OpenAPIFeature {

OpenAPIImportTarget::OpenAPIImportTarget(std::function<void()> openFile, std::function<void()> paste, QWidget *parent)
    : QWidget(parent)
    , m_paste(std::move(paste))
{
    setObjectName(u"openapi.importTarget"_qs);
    // Takes focus by click but stays out of the Tab order.
    setFocusPolicy(Qt::ClickFocus);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    m_empty = new DesignSystem::EmptyState(QString(), QString(), QString(), this);
    layout->addWidget(m_empty, 0, Qt::AlignHCenter);
    m_open = new DesignSystem::ToolPrimaryAction(tr("Open specification"), QString(), CoreTypes::ToolKind::openAPI,
                                                 std::move(openFile), this);
    layout->addWidget(m_open, 0, Qt::AlignHCenter);
    // The equal stretches centre the column including this gap, so the visible content sits about
    // 20 above the middle.
    layout->addSpacing(40);
    layout->addStretch(1);
    // Fills the texts left empty above, so m_empty must already exist.
    setError(std::nullopt);
}

QString OpenAPIImportTarget::welcomeMessage()
{
    return HostPlatform::PlatformWords::adapt(
        tr("Drop a JSON or YAML file or a folder of specs here, or press ⌘V to paste a file or OpenAPI specification."));
}

void OpenAPIImportTarget::setError(const std::optional<QString> &message)
{
    // Tests for presence, not content: an empty message still shows the error title.
    if (message) {
        m_empty->setTitle(tr("Unable to load specification"));
        m_empty->setMessage(*message);
        m_empty->setSymbol(u"exclamationmark.doc"_qs);
    } else {
        m_empty->setTitle(tr("Explore your API"));
        m_empty->setMessage(welcomeMessage());
        m_empty->setSymbol(u"point.3.connected.trianglepath.dotted"_qs);
    }
}

void OpenAPIImportTarget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintOpenAPIPanel(painter, rect());
}

void OpenAPIImportTarget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void OpenAPIImportTarget::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // The base handler ignores the press, so the parent can still receive it.
    QWidget::mousePressEvent(event);
}

void OpenAPIImportTarget::keyPressEvent(QKeyEvent *event)
{
    // Matches the platform's own paste shortcut instead of a fixed key.
    if (event->matches(QKeySequence::Paste)) {
        m_paste();
        event->accept();
        return;
    }
    // Other keys go to the base class, which lets them travel on to the parent.
    QWidget::keyPressEvent(event);
}

OpenAPIDropHighlight::OpenAPIDropHighlight(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt paints no background here, so the content underneath stays visible inside the outline.
    setAttribute(Qt::WA_NoSystemBackground);
}

void OpenAPIDropHighlight::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(DesignSystem::CraftelColor::accent), 2);
    // Dash pattern lengths are in pen widths: 8-point dashes and 5-point gaps.
    pen.setDashPattern({4.0, 2.5});
    painter.setPen(pen);
    QPainterPath shape;
    // The 2-wide pen is centred on the path, so an inset of 9 puts the line between 8 and 10 from
    // each edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(9, 9, -9, -9), 15, 15);
    painter.drawPath(shape);
}

} // namespace OpenAPIFeature
