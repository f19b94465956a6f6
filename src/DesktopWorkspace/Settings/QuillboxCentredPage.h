#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace DesktopWorkspace {

// A page of the main window that scrolls a centred column on the page background: at most
// `maximumWidth` wide, padded 32 at the sides, 72 at the top and 40 at the bottom, narrowing
// with a narrow window.
class QuillboxCentredPage : public QScrollArea
{
    Q_OBJECT

public:
    QuillboxCentredPage(int maximumWidth, int spacing, QWidget *parent = nullptr);

    QWidget *column() const { return m_column; }
    QVBoxLayout *columnLayout() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_maximumWidth;
    QWidget *m_column;
};

} // namespace DesktopWorkspace
