#pragma once

#include <QAccessibleWidget>

namespace DesignSystem {

class NumberedTextView;

// What assistive tools see of a line-numbered view: an editable (or read-only) multi-line text
// with its cursor and selection, in the text's own UTF-16 offsets.
class NumberedTextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NumberedTextAccessible(NumberedTextView* view);
    // Makes every line-numbered view answer with this interface; once per process.
    static void install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    NumberedTextView* view() const;
};

} // namespace DesignSystem
