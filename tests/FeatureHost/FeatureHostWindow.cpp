/*
 * Hosts one screen's view and feeds it files picked with Ctrl+O; a cancelled dialog changes
 * nothing.
 */
#include "FeatureHostWindow.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace FeatureHost {

FeatureHostWindow::FeatureHostWindow(std::unique_ptr<HostedScreen> screen, QWidget *parent)
    : QMainWindow(parent), m_screen(std::move(screen))
{
    setCentralWidget(m_screen->view());
    auto *open = new QAction(tr("Open…"), this);
    open->setShortcut(QKeySequence::Open);
    open->setShortcutContext(Qt::WindowShortcut);
    connect(open, &QAction::triggered, this, &FeatureHostWindow::chooseFile);
    // No menu shows the action, so adding it to the window is what makes its shortcut work.
    addAction(open);
    resize(1180, 760);
}

// The view goes before the screen that owns the state it shows.
FeatureHostWindow::~FeatureHostWindow()
{
    // Left to QMainWindow, the view would be deleted only after m_screen, since members are
    // destroyed before the base class.
    delete takeCentralWidget();
}

bool FeatureHostWindow::openFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_screen->open(QString::fromUtf8(file.readAll()));
    return true;
}

void FeatureHostWindow::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open"));
    if (!path.isEmpty() && !openFile(path))
        QMessageBox::warning(this, tr("Open"), tr("The file could not be read."));
}

} // namespace FeatureHost
