#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace DesktopWorkspace {

class QelBarIcon;

// Text, Tree and Table as a row of ribbon buttons: only the views the output target allows.
class QelFormatterViewPicker : public QWidget
{
    Q_OBJECT

public:
    explicit QelFormatterViewPicker(std::function<void(int)> action, QWidget *parent = nullptr);

    // `enabled[i]` allows view i; a missing entry allows it.
    void setState(int selected, const QList<bool> &enabled);
    // The buttons shown, in view order.
    QList<QelBarIcon *> buttons() const;

private:
    std::function<void(int)> m_action;
    QHBoxLayout *m_layout;
    QList<QelBarIcon *> m_buttons; // by view index, all three
};

} // namespace DesktopWorkspace
