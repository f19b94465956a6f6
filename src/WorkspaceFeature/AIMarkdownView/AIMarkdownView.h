#pragma once

#include "DesignSystem/MarkdownInline.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace HostPlatform {
class UserDefaults;
}

namespace WorkspaceFeature {

// The text of an AI answer: paragraphs with inline emphasis and code, headings and bullets
// rewritten into inline forms, pipe tables as tables and fenced code in code boxes. The
// scanner forgives what small models write: a doubled opening fence, a fence in the middle
// of a line, a fence never closed. Set the whole text again as it grows; blocks that did not
// change keep their widgets, so a code box keeps its copied mark while an answer streams.
class AIMarkdownView : public QWidget
{
    Q_OBJECT

public:
    struct Block
    {
        enum class Kind { prose, code };
        Kind kind = Kind::prose;
        QString text;     // the prose, or the code
        QString language; // of code: a short tag such as "python", or empty

        static Block prose(QString text) { return {Kind::prose, std::move(text), {}}; }
        static Block code(QString language, QString code) { return {Kind::code, std::move(code), std::move(language)}; }
        friend bool operator==(const Block &, const Block &) = default;
    };

    explicit AIMarkdownView(const QString &text = {}, QWidget *parent = nullptr);
    // Code boxes keep their word-wrap choice in `defaults` (the application's by default).
    AIMarkdownView(const QString &text, HostPlatform::UserDefaults &defaults, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QList<QWidget *> blockWidgets() const { return m_widgets; }

    static QList<Block> blocks(const QString &text);
    // The language word right after a fence: letters, digits and "+#-_.", starting with a
    // letter, at most 20 characters.
    static std::optional<QString> fenceLanguage(QStringView after);
    // The lines without their common indentation (a tab counts as a space); blank lines empty.
    static QStringList dedent(const QStringList &lines);
    // Prose lines with bullets as "•" and headings as strong emphasis, in the inline dialect.
    static QString rewrittenProse(const QString &text);
    // The rewritten prose read as inline Markdown.
    static DesignSystem::MarkdownInlineText styledProse(const QString &text);

private:
    QWidget *makeWidget(const Block &block);
    bool updateWidget(QWidget *widget, const Block &old, const Block &block);

    QString m_text;
    QList<Block> m_blocks;
    QList<QWidget *> m_widgets;
    QVBoxLayout *m_layout;
    HostPlatform::UserDefaults &m_defaults;
};

} // namespace WorkspaceFeature
