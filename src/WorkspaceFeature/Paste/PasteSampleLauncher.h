#pragma once

#include <QWidget>

namespace WorkspaceFeature {

class PasteSession;

// The scene under the input bar of an empty card: the built-in samples, each loaded into
// the session made for the current moment. Stands in for the Quick Paste panel's launcher.
class PasteSampleLauncher : public QWidget
{
    Q_OBJECT

public:
    explicit PasteSampleLauncher(PasteSession &session, QWidget *parent = nullptr);
};

} // namespace WorkspaceFeature
