#pragma once

#include <QLabel>

namespace DesktopWorkspace {

// A centred note for an empty list or pane: `padding` above and below, 14 at the sides.
class QelEmptyMessage : public QLabel
{
    Q_OBJECT

public:
    QelEmptyMessage(const QString &text, qreal padding, QWidget *parent = nullptr);
};

} // namespace DesktopWorkspace
