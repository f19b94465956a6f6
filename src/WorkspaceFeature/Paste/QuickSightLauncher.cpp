/*
 * Stacks a header, a clickable row for each built-in sample and a strip of key hints. A click on a
 * row goes through its clicked signal to a lambda that builds the sample's text and hands it to
 * the session together with its kind. The hover fill comes from a wrapper around each row, as the
 * rows keep their own highlight off.
 */
#include "WorkspaceFeature/Paste/QuickSightLauncher.h"

#include "DesignSystem/CraftelColor.h"
#include "WorkspaceFeature/Paste/QuickPasteMenuRow.h"
#include "WorkspaceFeature/Paste/QuickPasteMenuSection.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <QDateTime>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// The rounded hover fill behind one row; the rows themselves are never highlighted.
class HoverRow : public QWidget
{
public:
    explicit HoverRow(QWidget *row, QWidget *parent)
        : QWidget(parent)
    {
        // Qt sends the hover events that event() waits for only to widgets with this attribute;
        // without it the fill would not follow the pointer.
        setAttribute(Qt::WA_Hover);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The row is created without a parent, so the wrapper becomes its owner here.
        row->setParent(this);
        layout->addWidget(row);
    }

protected:
    bool event(QEvent *event) override
    {
        // Only repaints; paintEvent decides from underMouse() whether there is a fill to draw.
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 9, 9);
        painter.fillPath(shape, DesignSystem::CraftelColor::hoverFill.resolve());
    }
};

} // namespace

QList<std::pair<PasteSample, PasteKind>> QuickSightLauncher::samples()
{
    return {{PasteSample::logs, PasteKind::logs},
            {PasteSample::json, PasteKind::json},
            {PasteSample::curl, PasteKind::curl},
            {PasteSample::jwt, PasteKind::jwt}};
}

QuickSightLauncher::QuickSightLauncher(PasteSession &session, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"quicksight.launcher"_s);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(6, 0, 6, 8);
    stack->setSpacing(0);
    stack->addWidget(new QuickPasteMenuSection(u"Try a sample"_s, this));
    for (const auto &[sample, kind] : samples()) {
        auto *row = new QuickPasteMenuRow(PasteKinds::iconName(kind), PasteSamples::title(sample), u"Sample"_s, false,
                                          std::nullopt);
        row->setObjectName(u"quicksight.sample."_s + PasteSamples::rawValue(sample));
        row->setAccessibleName(PasteSamples::title(sample));
        // The session is held by reference and must outlive the clicks on this widget. The text is
        // made inside the lambda, so its time is that of the click and not of the menu's creation.
        connect(row, &QuickPasteMenuRow::clicked, this, [&session, sample, kind] {
            session.replaceContent(PasteSamples::text(sample, QDateTime::currentDateTimeUtc()), kind);
        });
        stack->addWidget(new HoverRow(row, this));
    }
    stack->addWidget(new QuickPasteMenuFooter(this), 0, Qt::AlignHCenter);
}

} // namespace WorkspaceFeature
