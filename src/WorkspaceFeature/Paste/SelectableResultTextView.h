#pragma once

#include "DesignSystem/NumberedTextView.h"
#include "Engines/Paste/PasteCodeDocument.h"
#include "Engines/Paste/PasteStyledText.h"

#include <QHash>
#include <QUrl>

#include <functional>
#include <optional>

namespace WorkspaceFeature {

// The card's read-only result text: selectable and copyable, with line numbers, styled runs
// (colours and links) over the plain text, every occurrence of the query marked and the current
// one marked apart and scrolled into view, here and in every scroll view around it. Marks are
// colouring kept beside the text, never edits. Paste and Escape go to the owner; the view never
// inserts text. It is as tall as its text up to a limit, and scrolls inside itself beyond it.
class SelectableResultTextView : public DesignSystem::NumberedTextView
{
    Q_OBJECT

public:
    struct Value
    {
        QString text;
        QString query; // empty for no search
        std::optional<int> currentOccurrence;
        std::function<void()> onEscape; // when empty, the card's escape from the environment
        std::function<void()> onPaste;
        std::optional<PasteStyledText> styledText; // ignored unless it spells `text`
        bool monospaced = false;
        bool wraps = true;
        bool showsLineNumbers = true;
        std::function<void(const QUrl &)> onOpenURL;
        // The text's line table made beforehand (off the main thread, for a text of megabytes);
        // taken only with a new text, and never compared.
        std::optional<QList<qsizetype>> lineStarts;
    };

    static constexpr qsizetype matchLimit = 10'000;
    // Texts from this long are searched on the pool: the marks come when the search lands.
    static constexpr qsizetype backgroundSearchMinimum = 256 * 1024;
    static constexpr qsizetype nonContiguousLength = 200'000;
    static constexpr int measuredSizeLimit = 8;
    static constexpr qsizetype shortTextLimit = 1'000'000;

    explicit SelectableResultTextView(QWidget *parent = nullptr);

    // The fonts a text is drawn in: code and prose.
    static QFont textFont(bool monospaced);
    static QList<QFont> fonts() { return {textFont(true), textFont(false)}; }

    // Pushes the owner's current value; a value equal to the last one does nothing.
    void apply(const Value &value);

    const QString &appliedText() const { return m_appliedText; }
    const QString &query() const { return m_query; }
    std::optional<int> currentOccurrence() const { return m_currentOccurrence; }
    const QList<PasteCodeDocument::Range> &matchRanges() const { return m_matchRanges; }
    // Whether the marks of the current query are still being found, or still being set.
    bool isSearching() const { return m_searching || m_marking; }
    // Marks set in one turn of the event loop; more wait for the turns after.
    static constexpr qsizetype marksPerTurn = 1'500;
    // Updates that did work, and text resets among them.
    int updateCount() const { return m_updates; }
    int resetCount() const { return m_resets; }
    int layoutCount() const { return m_layouts; }

    // The size the text takes at a proposed width: wrapped at it, or with every line whole.
    QSizeF measuredSize(bool wraps, qreal width);
    // The tallest the view grows before it scrolls inside itself.
    int maximumShownHeight() const { return m_maximumShownHeight; }
    void setMaximumShownHeight(int height);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    struct ShortMonospacedLines
    {
        qsizetype columns = 0;
        qsizetype lines = 0;
        qreal advance = 0;
        qreal height = 0;
    };

    void resetText(const Value &value);
    void applyStyledRuns();
    void prepareMeasurement();
    // Finds the query's occurrences: at once in a short text, on the pool in a long one,
    // keyed by a search count so that a search overtaken by a newer one is dropped.
    void findMatches();
    void takeMatches(QList<PasteCodeDocument::Range> ranges);
    void markCurrentMatch();
    void markAllMatches();
    void markLater(quint64 pass, QList<std::pair<qsizetype, qsizetype>> left);
    // Marks the matches from `from` up to `to`, with the whole of the lines they are on.
    void markMatches(qsizetype from, qsizetype to);
    void markMatch(int index, bool current);
    void reveal(const PasteCodeDocument::Range &range);
    QTextCharFormat matchFormat(bool current) const;

    QString m_appliedText;
    QList<PasteCodeDocument::Range> m_matchRanges;
    quint64 m_searches = 0;
    bool m_searching = false;
    quint64 m_markPasses = 0;
    bool m_marking = false;
    QString m_query;
    std::optional<int> m_currentOccurrence;
    std::function<void()> m_onEscape;
    std::function<void()> m_onPasteValue;
    std::optional<PasteStyledText> m_styledText;
    bool m_monospaced = false;
    bool m_wraps = true;
    std::function<void(const QUrl &)> m_onOpenURL;
    bool m_applied = false;

    QHash<qreal, QSizeF> m_measuredSizes;
    std::optional<ShortMonospacedLines> m_shortMonospacedLines;
    int m_maximumShownHeight = 560;
    int m_updates = 0;
    int m_resets = 0;
    int m_layouts = 0;
};

} // namespace WorkspaceFeature
