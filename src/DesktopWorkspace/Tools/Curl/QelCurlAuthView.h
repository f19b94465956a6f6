#pragma once

#include <QWidget>

namespace DesktopWorkspace {

class QelCurlModel;

// The Auth tab of the curl inspection: the kind of credential the command carries, the
// credential masked until revealed for 15 seconds, Basic's user name and the line it is sent
// as, a bearer JWT's claims with a hand-off to the JWT tool, and the model's warnings. All
// of it is the model's credential summary; the view keeps nothing. Main thread only.
class QelCurlAuthView : public QWidget
{
    Q_OBJECT

public:
    explicit QelCurlAuthView(QelCurlModel &model, QWidget *parent = nullptr);
};

} // namespace DesktopWorkspace
