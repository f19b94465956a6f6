#pragma once

#include "Engines/Markdown/MarkdownDocument.h"

#include <QWidget>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace WorkspaceFeature {

// A Markdown document drawn as a page: a row per block, with a "Copy row" button that copies
// the block's own Markdown. Under a query only the blocks whose source holds it stay, with the
// matches painted; the blocks come in pages of 100, and the current match's row is always
// among those shown.
class MarkdownPreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr int limitStep = 100;
    static constexpr int highlightLimit = 5000;

    MarkdownPreview(const MarkdownDocument &document, const QString &sectionID, const QString &query,
                    const std::optional<QString> &current, QWidget *parent = nullptr);

    // Brings the block of `anchor` into the shown rows and marks it; the first call with the
    // anchor the view was made with changes nothing.
    void setCurrent(const std::optional<QString> &anchor);

    static QString rowID(const QString &sectionID, qint64 blockID);
    static QString tableID(const QString &sectionID, qint64 blockID);
    // The inline text as rich text, the query's occurrences on the search highlight.
    static QString inlineHTML(const MarkdownInlineText &text, const QString &query);
    // Only web and mail links leave the card.
    static bool opensLink(const QString &link);

    int limit() const { return m_limit; }
    qsizetype visibleCount() const { return m_visible.size(); }
    int rowCount() const { return m_rowCount; }
    // Empty when every visible block is shown.
    QString moreTitle() const;
    void pressMore();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *blockRow(const MarkdownDocument::Block &block);
    QWidget *blockContent(const MarkdownDocument::Block &block, QWidget *parent);
    QWidget *textContent(const MarkdownInlineText &text, const QFont &font, int lineSpacing, QWidget *parent);
    void showRows();
    void markCurrent();

    MarkdownDocument m_document;
    QString m_sectionID;
    QString m_query;
    std::optional<QString> m_current;
    QList<qsizetype> m_visible; // indexes of the visible blocks
    int m_limit = limitStep;
    int m_rowCount = 0;
    QVBoxLayout *m_stack = nullptr;
    QPushButton *m_more = nullptr;
};

} // namespace WorkspaceFeature
