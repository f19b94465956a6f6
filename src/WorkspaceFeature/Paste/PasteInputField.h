#pragma once

#include <QPlainTextEdit>

#include <functional>

namespace WorkspaceFeature {

// The card's paste field until the shared paste input field lands: a monospaced plain
// text editor whose Return, arrow, paste and Escape keys belong to the card.
class PasteInputField : public QPlainTextEdit
{
    Q_OBJECT

public:
    struct Keys
    {
        std::function<void()> commit;          // Return
        std::function<bool(int step)> move;    // Up (-1) and Down (+1); false leaves the key to the field
        std::function<void()> paste;           // the paste command
    };

    explicit PasteInputField(QWidget *parent = nullptr);
    void setKeys(Keys keys) { m_keys = std::move(keys); }

    // Shows `text` without reporting it as an edit.
    void showText(const QString &text);

Q_SIGNALS:
    void edited(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Keys m_keys;
    bool m_showing = false;
};

} // namespace WorkspaceFeature
