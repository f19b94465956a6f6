#pragma once

#include <QMainWindow>

namespace Quillbox {

// The main window: 1440 by 900, at least 1100 by 700, centred on the screen it opens on.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize{1440, 900};
    static constexpr QSize minimumContentSize{1100, 700};

    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace Quillbox
