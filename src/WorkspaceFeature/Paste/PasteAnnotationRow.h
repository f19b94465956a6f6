#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

namespace WorkspaceFeature {

// The row of one annotation above a code block's text: a key icon, the annotated member's
// key, the note, and the button that opens or hides the decoded token.
class PasteAnnotationRow : public QWidget
{
    Q_OBJECT

public:
    PasteAnnotationRow(const QString &key, const QString &note, bool isOpen, std::function<void()> onOpen,
                       QWidget *parent = nullptr);
    QToolButton *openButton() const { return m_open; }

private:
    QToolButton *m_open;
};

} // namespace WorkspaceFeature
