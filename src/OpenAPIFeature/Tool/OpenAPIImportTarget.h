#pragma once

#include <QWidget>

#include <functional>

namespace DesignSystem {
class EmptyState;
class ToolPrimaryAction;
}

namespace OpenAPIFeature {

// What the explorer shows while nothing is loaded: the welcome or the last error, and the
// "Open specification" action. It takes the focus when shown and when clicked, so that
// Ctrl+V pastes right away.
class OpenAPIImportTarget : public QWidget
{
    Q_OBJECT

public:
    OpenAPIImportTarget(std::function<void()> openFile, std::function<void()> paste, QWidget *parent = nullptr);

    // Nothing: the welcome; a message: "Unable to load specification" with it.
    void setError(const std::optional<QString> &message);
    DesignSystem::EmptyState *emptyState() const { return m_empty; }
    DesignSystem::ToolPrimaryAction *openButton() const { return m_open; }

    static QString welcomeMessage();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_paste;
    DesignSystem::EmptyState *m_empty = nullptr;
    DesignSystem::ToolPrimaryAction *m_open = nullptr;
};

// The dashed outline shown while files are dragged over the explorer; mouse events pass through.
class OpenAPIDropHighlight : public QWidget
{
    Q_OBJECT

public:
    explicit OpenAPIDropHighlight(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace OpenAPIFeature
