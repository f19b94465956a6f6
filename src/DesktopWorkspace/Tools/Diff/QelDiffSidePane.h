#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace DesktopWorkspace {

class QelBarIcon;
class QelDiffEditor;
class QelDiffScrollLink;
class QelPushButton;

// A diff pane under its header bar: the title, then Copy and Delete; on a side pane the Paste
// and Open File… buttons stand over the editor while the side is empty.
class QelDiffSidePane : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> copy;
        std::function<void()> clear;
        std::function<void()> paste;    // none on the unified pane
        std::function<void()> openFile; // none on the unified pane
    };

    // `identifier` names the editor ("diff.original"); the empty-side buttons add ".paste" and
    // ".openFile" to it.
    QelDiffSidePane(const QString &title, const QString &identifier, QelDiffScrollLink &link, Actions actions,
                    QWidget *parent = nullptr);

    QelDiffEditor *editor() const { return m_editor; }
    QelBarIcon *copyButton() const { return m_copy; }
    QelBarIcon *deleteButton() const { return m_delete; }
    QWidget *emptyActions() const { return m_emptyActions; }

    // Dims Copy and Delete; shows the empty-side buttons while `empty`.
    void setEmpty(bool empty);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeEmptyActions();

    QelDiffEditor *m_editor;
    QelBarIcon *m_copy;
    QelBarIcon *m_delete;
    QWidget *m_emptyActions = nullptr;
};

} // namespace DesktopWorkspace
