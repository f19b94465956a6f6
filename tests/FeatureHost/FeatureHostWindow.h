#pragma once

#include "HostedScreen.h"

#include <QMainWindow>

#include <memory>

namespace FeatureHost {

// The window of one hosted screen, with the host's Open command (Ctrl+O).
class FeatureHostWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit FeatureHostWindow(std::unique_ptr<HostedScreen> screen, QWidget *parent = nullptr);
    ~FeatureHostWindow() override;

    HostedScreen &screen() const { return *m_screen; }
    // Reads the file as UTF-8 and hands it to the screen; false when it cannot be read.
    bool openFile(const QString &path);

private:
    void chooseFile();

    std::unique_ptr<HostedScreen> m_screen;
};

} // namespace FeatureHost
