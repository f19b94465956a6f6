#pragma once

#include "DesignSystem/MarkdownInline.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace HostPlatform {
class UserDefaults;
}

namespace WorkspaceFeature {

class AICodeBlock;

// The text of an AI answer: paragraphs with inline emphasis and code, headings and bullets
// rewritten into inline forms, pipe tables as tables and fenced code in code boxes. The
// scanner forgives what small models write: a doubled opening fence, a fence in the middle
// of a line, a fence never closed.
//
// The answer is drawn as one document: paragraphs and tables are painted from layouts kept
// per piece, and only the code boxes are widgets. Set the whole text again as it grows; only
// the pieces from the first changed block on are laid out again, and a code box that goes on
// growing keeps its widget and its copied mark.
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

    // What is drawn, top to bottom: a paragraph, a table or a code box, with its place.
    struct Piece
    {
        enum class Kind { paragraph, table, code };
        Kind kind;
        QRect rect;
    };

    explicit AIMarkdownView(const QString &text = {}, QWidget *parent = nullptr);
    // Code boxes keep their word-wrap choice in `defaults` (the application's by default).
    AIMarkdownView(const QString &text, HostPlatform::UserDefaults &defaults, QWidget *parent = nullptr);
    ~AIMarkdownView() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QList<Piece> pieces() const;
    QList<AICodeBlock *> codeBlocks() const;
    // The selected text of a paragraph, if any.
    QString selectedText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static QList<Block> blocks(const QString &text);
    // The language word right after a fence: letters, digits and "+#-_.", starting with a
    // letter, at most 20 characters.
    static std::optional<QString> fenceLanguage(QStringView after);
    // The lines without their common indentation (a tab counts as a space); blank lines empty.
    static QStringList dedent(const QStringList &lines);
    // Prose lines with bullets as "•" and headings as strong emphasis, in the inline dialect.
    static QString rewrittenProse(const QString &text);
    // The rewritten prose read as inline Markdown.
    static WorkspaceFeature::MarkdownInlineText styledProse(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Part;
    struct Table;

    std::vector<Part> partsOf(const Block &block, int blockIndex) const;
    void adopt(Part &fresh, Part &old);
    void layOut(std::size_t from, int width) const;
    void placeCodeBoxes(std::size_t from) const;
    void ensureLaidOut() const;
    void restyle();
    qsizetype partAt(QPoint point) const;
    QString anchorAt(QPoint point) const;

    QString m_text;
    QList<Block> m_blocks;
    HostPlatform::UserDefaults &m_defaults;

    // Laid out lazily for the width asked, so the layout state changes under const queries.
    mutable std::vector<Part> m_parts;
    mutable int m_laidWidth = -1;
    mutable int m_height = 0;
    mutable int m_placedWidth = -1; // the width the code boxes are placed for

    qsizetype m_selectionPart = -1;
    QTextCursor m_selection;
    QString m_pressedAnchor;
};

} // namespace WorkspaceFeature
