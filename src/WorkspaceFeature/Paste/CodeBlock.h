#pragma once

#include "Engines/Paste/PasteCodeDocument.h"
#include "Engines/Paste/PasteReport.h"
#include "WorkspaceFeature/Paste/SelectableResultTextView.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace WorkspaceFeature {

// The read-only text block of the paste card: plain text or prose, JSON, SQL or XML coloured
// by syntax, or toned report lines, in one selectable text view with line numbers and the
// card's search marks, on the card's panel. Annotated JSON gets a row per annotated line above
// the text, whose token can be decoded in place.
class CodeBlock : public QWidget
{
    Q_OBJECT

public:
    struct Value
    {
        QString text;
        std::optional<QList<PasteLine>> lines; // when present, shown instead of `text`
        bool numbered = false;                 // the lines carry their own numbers: no gutter
        bool json = false;
        bool sql = false;
        bool xml = false;
        bool prose = false; // proportional, always wrapped, never coloured
        bool wraps = false;
        QList<PasteAnnotation> annotations;
        QString query;
        QString anchorPrefix;
        std::optional<int> currentOccurrence;
        std::function<void(const QString &)> onOpen; // an annotation's text that is no token
        std::function<void()> onEscape;
        std::function<void()> onPaste;

        // The actions take no part: blocks that differ only in them are the same block.
        bool operator==(const Value &other) const;
        // Whether the two show the same rendering, whatever their query and current match.
        bool rendersAs(const Value &other) const;
    };
    // Makes the decoded view of a token shown under an open annotation row.
    using DecodedDetail = std::function<QWidget *(const QString &token, bool wraps, QWidget *parent)>;

    explicit CodeBlock(QWidget *parent = nullptr);

    // Shows `value`; an equal value is not built again, though its actions are taken.
    void setValue(const Value &value);
    const Value &value() const { return m_value; }
    void setDecodedDetail(DecodedDetail detail);

    // The key of an annotated line: the quoted name a JSON member line begins with, or empty.
    static QString annotationKey(const QString &line);

    const QSet<int> &decodedLines() const { return m_decodedLines; }
    // Opens the annotation at `index` of the list: decodes its token in place, or hands it on.
    void openAnnotation(qsizetype index);
    SelectableResultTextView *textView() const { return m_text; }
    int buildCount() const { return m_builds; }

Q_SIGNALS:
    // A long text's rendering arrived from the pool and is shown: the block has its new size.
    void renderedLater();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // A text up to this many units is rendered at once; a longer one on the pool.
    static constexpr qsizetype renderedInPlaceLimit = 1'000'000;
    struct Source
    {
        QString text;
        std::optional<QList<PasteLine>> lines;
        PasteSyntax syntax = PasteSyntax::plain;
        bool prose = false;
    };
    struct Rendered
    {
        std::shared_ptr<PasteCodeDocument> document;
        PasteCodeDocument::Rendering rendering;
        std::optional<QList<qsizetype>> lineStarts; // the shown text's, when made on the pool
    };
    static Rendered render(const Source &source, bool withLineStarts);

    void rebuild();
    void show(const Rendered &rendered);
    void rebuildAnnotations();

    Value m_value;
    SelectableResultTextView::Value m_viewValue;
    bool m_built = false;
    QSet<int> m_decodedLines;
    DecodedDetail m_decodedDetail;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_annotations = nullptr;
    QWidget *m_textFrame = nullptr;
    SelectableResultTextView *m_text = nullptr;
    int m_builds = 0;
    quint64 m_shownRevision = 0; // the rendering the view shows
    quint64 m_renderRevision = 0;
};

} // namespace WorkspaceFeature
