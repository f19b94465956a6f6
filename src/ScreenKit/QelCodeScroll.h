#pragma once

#include "DesignSystem/NumberedTextView.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelLatestWork.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace HostPlatform {
class UserDefaults;
}

namespace DesktopWorkspace {

class QelPaneState;

// The scrolling code output of a card. It follows the editor preferences (font size, line
// numbers, wrap) live and the card's pane state: its wrap button (unless `wraps` is fixed), its
// find bar (matches shown and counted) and its recorded value (the shown text, for copying).
// Lines are tinted as they are laid out, so only the lines on screen cost anything; the text of
// many lines is joined, and the find matches of a large text are counted, off the main thread.
class QelCodeScroll : public DesignSystem::NumberedTextView
{
    Q_OBJECT

public:
    struct Options
    {
        qreal fontSize = 12.5;
        qreal lineHeight = 20;
        qreal gutter = 0;
        qreal gutterPadding = 10;
        qreal top = 0;
        qreal bottom = 0;
        bool showsNumbers = true;
        std::optional<bool> wraps; // none: follow the card
    };

    QelCodeScroll(const QList<QelCodeLine> &lines, const Options &options, QWidget *parent = nullptr);
    QelCodeScroll(const QList<QelCodeLine> &lines, const Options &options, HostPlatform::UserDefaults &defaults,
                  QWidget *parent = nullptr);
    ~QelCodeScroll() override;

    // The lines shown; after setLines() of many lines, the earlier ones until the new are ready.
    const QList<QelCodeLine> &lines() const { return m_lines; }
    // `joined` is the lines' texts joined by line feeds, where their owner holds it already (a
    // formatted document): it is shown as it is, not joined again. Any other text is ignored.
    void setLines(const QList<QelCodeLine> &lines, const QString &joined = {});
    void setTints(const QHash<int, QColor> &fills);

    bool effectiveWrap() const;
    qreal effectiveFontSize() const;
    bool effectiveLineNumbers() const;
    // Case-insensitive matches of the card's find query in the shown text.
    int findCount() const { return m_findCount; }
    // From this many UTF-16 units on, matches are found in the background.
    static constexpr qsizetype backgroundFind = 1'000'000;
    // From this many lines on, the text is made in the background.
    static constexpr qsizetype backgroundLines = 20'000;

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Matches
    {
        QString text;
        QString query;
        QList<qsizetype> starts; // at most the find limit, in text order
    };

    // The lines with what showing them takes: their joined text, where each starts in it and
    // where the text's lines start (the same table unless a line holds a CR, NEL, LS or PS).
    struct Prepared
    {
        QList<QelCodeLine> lines;
        QList<qsizetype> starts;
        QString text;
        QList<qsizetype> textLineStarts;
    };
    static Prepared prepare(const QList<QelCodeLine> &lines, const QString &joined);
    void display(const Prepared &prepared);
    void attachPane();
    void recolour();
    void recordValue();
    void takeMatches(const Matches &matches);
    QList<QTextLayout::FormatRange> lineRuns(qsizetype start, qsizetype length) const;
    const QList<QTextLayout::FormatRange> &lineFormats(qsizetype index) const;
    static Matches findMatches(const QString &text, const QString &query);

    QList<QelCodeLine> m_lines;
    QList<qsizetype> m_starts; // where each of m_lines starts in the text
    Matches m_matches;
    std::unique_ptr<QelLatestWork<Matches>> m_findWork;
    std::unique_ptr<QelLatestWork<Prepared>> m_prepareWork;
    Options m_options;
    HostPlatform::UserDefaults *m_defaults;
    QPointer<QelPaneState> m_pane;
    int m_findCount = 0;
    // The colours of the line shaped last: a long line is shaped piece by piece, and each
    // piece would colour the whole line again.
    mutable qsizetype m_formattedLine = -1;
    mutable QList<QTextLayout::FormatRange> m_lineFormats;
};

} // namespace DesktopWorkspace
