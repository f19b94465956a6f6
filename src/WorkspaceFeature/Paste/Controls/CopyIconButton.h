#pragma once

#include <QAbstractButton>

namespace WorkspaceFeature {

// A small icon button that copies its text to the clipboard as plain text and shows a check
// mark for a moment. Every press keeps the mark for its own 1.5 seconds; a later press does
// not extend an earlier one's. Callers set the object name.
class CopyIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int checkMarkMilliseconds = 1500;

    explicit CopyIconButton(const QString &text = {}, QWidget *parent = nullptr);

    const QString &copiedText() const { return m_text; }
    void setCopiedText(const QString &text) { m_text = text; }
    bool isShowingCopied() const { return m_copied; }
    // The icon drawn now: "checkmark" while the copy is confirmed, else "doc.on.doc".
    QString iconName() const;

    QSize sizeHint() const override { return {16, 16}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void copy();
    void setCopied(bool copied);

    QString m_text;
    bool m_copied = false;
};

} // namespace WorkspaceFeature
