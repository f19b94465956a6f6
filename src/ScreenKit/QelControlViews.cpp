/*
 * Turns control descriptions into live widgets. A visitor picks the widget class from the case
 * held by the variant and passes on its label, values and callbacks; widget() then names the
 * result, and widgets() repeats this in list order. The widgets take a snapshot of the
 * description, so a changed description needs new widgets.
 */
#include "ScreenKit/QelControlViews.h"

#include "ScreenKit/QelActionChip.h"
#include "ScreenKit/QelLabeledField.h"
#include "ScreenKit/QelLabeledMenu.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelToggleChip.h"

namespace DesktopWorkspace {

QWidget *QelControlViews::widget(const QelControl &control, QWidget *parent)
{
    struct Maker
    {
        QWidget *parent;
        QWidget *operator()(const QelControl::Segmented &c) const
        {
            return new QelLabeledSegmented(c.label, c.options, c.selected, c.select, parent);
        }
        QWidget *operator()(const QelControl::Toggle &c) const
        {
            return new QelToggleChip(c.label, c.isOn, 10, c.toggle, nullptr, parent);
        }
        QWidget *operator()(const QelControl::Field &c) const
        {
            auto *field = new QelLabeledField(c.label, c.placeholder, c.width, parent);
            // The text is set before the signal is connected, so filling in the initial value
            // doesn't write it back to the model.
            if (c.text.get)
                field->setText(c.text.get());
            // The setter is captured by value because the control description may be gone by the
            // time the user types.
            QObject::connect(field, &QelLabeledField::textChanged, field, [set = c.text.set](const QString &text) {
                if (set)
                    set(text);
            });
            return field;
        }
        QWidget *operator()(const QelControl::Action &c) const { return new QelActionChip(c.label, c.perform, parent); }
        QWidget *operator()(const QelControl::Menu &c) const
        {
            return new QelLabeledMenu(c.label, c.options, c.selected, c.select, parent);
        }
    };
    // Each case needs an overload in Maker; a new one without it fails to compile.
    QWidget *made = std::visit(Maker{parent}, control.value);
    made->setObjectName(control.id());
    return made;
}

QList<QWidget *> QelControlViews::widgets(const QList<QelControl> &controls, QWidget *parent)
{
    QList<QWidget *> made;
    made.reserve(controls.size());
    for (const QelControl &control : controls)
        made.append(widget(control, parent));
    return made;
}

} // namespace DesktopWorkspace
