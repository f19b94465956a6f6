#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QScrollArea;
class QTimer;

namespace HostPlatform {
class UserDefaults;
}

namespace DesignSystem {
class LibraryButton;
}

namespace WorkspaceFeature {

// A code box of an AI answer: the language, a word-wrap toggle that every code box shares
// (kept across launches) and a copy button, over the code shown verbatim.
class AICodeBlock : public QFrame
{
    Q_OBJECT

public:
    static constexpr auto wrapsKey = "quillbox.ai.codeWraps"; // Bool, default true

    AICodeBlock(const QString &language, const QString &code, HostPlatform::UserDefaults &defaults,
                QWidget *parent = nullptr);

    QString language() const { return m_language; }
    QString code() const { return m_code; }
    void setContent(const QString &language, const QString &code);
    bool isCopied() const { return m_copied; }
    bool wraps() const;

    DesignSystem::LibraryButton *wrapButton() const { return m_wrapButton; }
    DesignSystem::LibraryButton *copyButton() const { return m_copyButton; }
    QLabel *codeLabel() const { return m_codeLabel; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The shared choice changed and this box has taken it; its height may differ.
    void wrapsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void copy();
    void applyWraps();
    void fitHeight();
    int codeHeight(int width) const;

    QString m_language;
    QString m_code;
    bool m_copied = false;
    HostPlatform::UserDefaults &m_defaults;
    QWidget *m_header;
    QLabel *m_languageLabel;
    DesignSystem::LibraryButton *m_wrapButton;
    DesignSystem::LibraryButton *m_copyButton;
    QLabel *m_codeLabel;
    QScrollArea *m_scroll;
    QTimer *m_copiedReset;
};

} // namespace WorkspaceFeature
