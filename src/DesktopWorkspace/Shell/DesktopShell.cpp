/*
 * Hosts the workspace view in a margin-free layout and repaints it in a light or dark palette as
 * the workspace model changes. The drop action is passed down to that view, while the image-paste
 * action stays here and is found by descendants walking up their parents. The model is held by
 * reference and must outlive the widget.
 */
#include "DesktopWorkspace/Shell/DesktopShell.h"

#include "DesktopWorkspace/Shell/DesktopModel.h"
#include "DesktopWorkspace/Shell/QelvarShellView.h"

#include <QPalette>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

QPalette schemePalette(bool dark)
{
    // The design system's window background and primary text.
    const QColor window = dark ? QColor(0x2A, 0x2A, 0x2D) : QColor(0xF6, 0xF6, 0xF8);
    const QColor text = dark ? QColor(0xF2, 0xF2, 0xF5) : QColor(0x1D, 0x1D, 0x1F);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

} // namespace

DesktopShell::DesktopShell(DesktopModel &model, DropFileAction onDropFile, PasteImageAction onPasteImage,
                           QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_onPasteImage(std::move(onPasteImage))
{
    setObjectName(QStringLiteral("workspace.desktop"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QelvarShellView(model.workspace(), model.navigation(), std::move(onDropFile), this));
    connect(&model.workspace(), &QelModel::changed, this, &DesktopShell::applyScheme);
    applyScheme();
}

void DesktopShell::applyScheme()
{
    const bool dark = m_model.workspace().isDark();
    // The model's signal covers every kind of change, so an unchanged scheme is skipped. The extra
    // flag lets the first call through: m_dark starts false, and a light start would otherwise
    // look already applied.
    if (m_schemeApplied && dark == m_dark)
        return;
    m_schemeApplied = true;
    m_dark = dark;
    setPalette(schemePalette(dark));
}

DesktopShell::PasteImageAction DesktopShell::pasteImageAction(const QWidget *widget)
{
    // The search starts at the widget itself and the nearest shell wins. A null widget yields an
    // empty function, so callers must test the result before calling it.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *shell = qobject_cast<const DesktopShell *>(w))
            return shell->m_onPasteImage;
    }
    return {};
}

} // namespace DesktopWorkspace
