#pragma once

#include "Engines/OpenAPI/OpenAPISpec.h"

#include <QList>
#include <QScrollArea>
#include <QString>
#include <QTextBrowser>
#include <QUrl>


namespace NativeEditor {
class CodeEditor;
}

namespace OpenAPIFeature {

class OpenAPIDisclosure;

// The Markdown of specification descriptions, read-only: headings, paragraphs and fenced
// code are split here, inline styles come from the design system's reader. The text is put
// into the document as styled runs, never as HTML, so markup in a description stays text.
class OpenAPIMarkdown : public QTextBrowser
{
    Q_OBJECT

public:
    struct Block
    {
        int id = 0;
        QString text;    // lines joined with line feeds
        int heading = 0; // the number of "#"; 0 for paragraphs and code
        bool code = false;

        friend bool operator==(const Block &, const Block &) = default;
    };

    // One pass over the lines; split at line feeds only, so a carriage return stays in its line.
    static QList<Block> parseBlocks(const QString &text);
    // Whether a clicked link is opened: https, http and mailto only.
    static bool isOpenable(const QUrl &url);
    // Hands an openable link to the desktop; every other link is dropped.
    static void linkPolicy(const QUrl &url);
    static qreal headingSize(int level) { return std::max(21.0 - 2.0 * level, 14.0); }

    explicit OpenAPIMarkdown(const QString &text, QWidget *parent = nullptr);

    const QList<Block> &blocks() const { return m_blocks; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();

    QList<Block> m_blocks;
};

// The API as a whole: title and versions, description, tags, the metadata and security
// text, and the full source on request.
class OpenAPIOverview : public QScrollArea
{
    Q_OBJECT

public:
    OpenAPIOverview(const OpenAPISpec &spec, const QString &source, QWidget *parent = nullptr);
    ~OpenAPIOverview() override;

    OpenAPIDisclosure *metadataGroup() const { return m_metadata; }
    // Its editor exists only while "Full specification" is open.
    OpenAPIDisclosure *sourceGroup() const { return m_sourceGroup; }
    int dividerCount() const { return m_dividers; }

    // JSON highlighting exactly when the text's first character is "{".
    static bool isJSON(const QString &text) { return text.startsWith(u'{'); }
    static NativeEditor::CodeEditor *sourceViewer(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OpenAPISpec m_spec;
    QString m_source;
    OpenAPIDisclosure *m_metadata = nullptr;
    OpenAPIDisclosure *m_sourceGroup = nullptr;
    int m_dividers = 0;
};

} // namespace OpenAPIFeature
