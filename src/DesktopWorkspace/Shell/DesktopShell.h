#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

namespace DesktopWorkspace {

class DesktopModel;

// The workspace's root view in the main window: the workspace shell over the model's
// workspace and coordinator, in the workspace's light or dark appearance. Views below
// it reach the application's image-paste action through pasteImageAction().
class DesktopShell : public QWidget
{
    Q_OBJECT

public:
    using DropFileAction = std::function<void(const QUrl &)>;
    // True when it took an image.
    using PasteImageAction = std::function<bool()>;

    DesktopShell(DesktopModel &model, DropFileAction onDropFile, PasteImageAction onPasteImage,
                 QWidget *parent = nullptr);

    DesktopModel &model() const { return m_model; }
    // The colour scheme in use: dark, or else light.
    bool usesDarkScheme() const { return m_dark; }

    // The image-paste action of the shell that holds `widget`, or none outside a shell.
    static PasteImageAction pasteImageAction(const QWidget *widget);

private:
    void applyScheme();

    DesktopModel &m_model;
    PasteImageAction m_onPasteImage;
    bool m_dark = false;
    bool m_schemeApplied = false;
};

} // namespace DesktopWorkspace
