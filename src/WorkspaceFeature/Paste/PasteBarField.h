#pragma once

#include "DesignSystem/NumberedTextView.h"

#include <functional>

namespace WorkspaceFeature {

// The card's one-line input: what the user types or pastes to inspect. It turns Return, Escape
// and the Up and Down arrows into the card's actions and reports every edit, but never inserts
// pasted, dropped or middle-click text itself: every paste goes to the card, which reads the
// clipboard (text, a file or an image). It holds texts of any length.
class PasteBarField : public DesignSystem::NumberedTextView
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onEscape;
        std::function<void(const QString &previous)> onEdit; // the text before the change
        std::function<void()> onPaste;
        std::function<void()> onSubmit;
        std::function<bool(int step)> onMove; // Up -1, Down +1; false leaves the key to the field
        std::function<bool()> canPaste;       // whether the clipboard holds anything the card takes
        std::function<bool()> syncsText;      // whether the card's text may replace the shown one
    };

    static constexpr int fieldHeight = 38;

    explicit PasteBarField(QWidget *parent = nullptr);

    void setActions(Actions actions) { m_actions = std::move(actions); }
    // The card's text: shown when it may replace the field's and differs from it, from the
    // start and with the caret at 0; an equal text moves nothing.
    void syncText(const QString &text);
    // Monospaced 16-point text, or 24-point proportional; white text for a dark backdrop.
    void setLook(bool monospaced, bool lightText);
    // Takes the keyboard focus for a raised revision, and whenever nothing in the window has it.
    void setFocusRevision(int revision);
    int restyleCount() const { return m_restyles; }
    // While the shown input is edited the field grows to show its lines (up to
    // expandedRows, then it scrolls); otherwise it is one row high.
    static constexpr int expandedRows = 14;
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void showEvent(QShowEvent *event) override;

private:
    void restyle();
    void requestFocus();
    void fitHeight();

    Actions m_actions;
    QString m_shown; // the text as last reported or synchronised
    bool m_monospaced = true;
    std::optional<bool> m_lightText; // absent until styled
    int m_focusRevision = -1;
    int m_restyles = 0;
    bool m_expanded = false;
};

} // namespace WorkspaceFeature
