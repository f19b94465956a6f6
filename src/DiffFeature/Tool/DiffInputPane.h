#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace NativeEditor {
class CodeEditor;
}

namespace DiffFeature {

// One input of the diff screen: its title strip over an editable code editor, with a
// placeholder while the text is empty, in a rounded card.
class DiffInputPane : public QWidget
{
    Q_OBJECT

public:
    DiffInputPane(const QString &title, const QString &text, bool wrapsLines, QWidget *parent = nullptr);

    NativeEditor::CodeEditor *editor() const { return m_editor; }
    QLabel *placeholder() const { return m_placeholder; }
    void setText(const QString &text);
    void setWrapsLines(bool wraps);

    static constexpr int headerHeight = 42;

Q_SIGNALS:
    void textEdited(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updatePlaceholder(const QString &text);

    QString m_title;
    NativeEditor::CodeEditor *m_editor = nullptr;
    QLabel *m_placeholder = nullptr;
};

} // namespace DiffFeature
