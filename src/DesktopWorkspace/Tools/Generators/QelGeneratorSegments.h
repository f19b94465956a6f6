#pragma once

#include "DesktopWorkspace/Tools/Generators/QelGeneratorModel.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace DesktopWorkspace {

// The ribbon of the nine generator kinds, in the model's order: one ribbon face per kind, on
// for the selected one. Picking a kind calls the action; the owner sets the new selection.
class QelGeneratorSegments : public QWidget
{
    Q_OBJECT

public:
    // How the ribbon and its tooltips name a kind.
    struct Face
    {
        QString title;    // the caption
        QString icon;     // a library icon
        QString name;     // the accessible name
        QString subtitle; // the tooltip's second half
    };
    static Face face(QelGeneratorModel::Kind kind);

    QelGeneratorSegments(QelGeneratorModel::Kind selected, std::function<void(QelGeneratorModel::Kind)> action,
                         QWidget *parent = nullptr);

    QelGeneratorModel::Kind selected() const { return m_selected; }
    void setSelected(QelGeneratorModel::Kind kind);
    QAbstractButton *button(QelGeneratorModel::Kind kind) const;

private:
    QelGeneratorModel::Kind m_selected;
    QList<QAbstractButton *> m_buttons;
};

} // namespace DesktopWorkspace
