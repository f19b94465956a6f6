#pragma once

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/NumberedTextView.h"
#include "Engines/Text/QelTone.h"
#include "ScreenKit/QelHighlight.h"
#include "ScreenKit/QelLatestWork.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace HostPlatform {
class UserDefaults;
}

namespace DesktopWorkspace {

class QelPaneState;
class QelTextArea;

// The text view inside a QelTextArea: the design system's line-numbered view, which keeps the
// text exactly as pasted or typed, with the editor's paste guard, key hooks and file drops.
class QelNSTextView : public DesignSystem::NumberedTextView
{
    Q_OBJECT

public:
    explicit QelNSTextView(QelTextArea *owner);

    QelTextArea *owner() const { return m_owner; }
    // The paste command: an image hook first, then the size guard, then the tool's own paste,
    // else the clipboard's plain text at the selection.
    void paste();
    // The local file URLs a drag carries; empty when it carries none.
    static QList<QUrl> fileURLs(const QMimeData *data);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void paintEvent(QPaintEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    friend class QelTextArea;
    bool hasMarkedText() const { return m_composing; }
    void pasteText(const QString &pasted);

    QPointer<QelTextArea> m_owner;
    bool m_dropping = false;
    bool m_composing = false;
};

// The editable text input of the workspace: every tool's input card, both sides of the compare
// tools and the Home paste field. It carries the text both ways without moving the cursor on
// its own updates (`text` and `textChanged`), registers with the card's pane state, follows the
// editor preferences live, colours the tool's highlights on the display only (never an undo
// step, never a change of the text) and gives the tool hooks for Return, Control-Return,
// paste and file drops. Main thread only.
class QelTextArea : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder)
    Q_PROPERTY(bool wraps READ wraps WRITE setWraps)
    Q_PROPERTY(bool truncatesLines READ truncatesLines WRITE setTruncatesLines)
    Q_PROPERTY(bool showsLineNumbers READ showsLineNumbers WRITE setShowsLineNumbers)

public:
    struct Options
    {
        QString placeholder;
        qreal fontSize = 12.5;
        qreal lineHeight = 20;
        qreal horizontalInset = 14;
        qreal verticalInset = 12;
        bool wraps = true;
        bool truncatesLines = false;
        bool showsLineNumbers = true;
        QelTone textColor = QelTone::Ink;
        QString accessibilityIdentifier;
    };

    // What a restyle applies: the effective sizes and wrap, and the text colour.
    struct Style
    {
        qreal fontSize = 0;
        qreal lineHeight = 0;
        bool wraps = false;
        QelTone color;
        friend bool operator==(const Style &, const Style &) = default;
    };

    // Reads the preferences from the standard user defaults.
    explicit QelTextArea(const Options &options, QWidget *parent = nullptr);
    // Reads them from `defaults`, which must outlive the editor.
    QelTextArea(const Options &options, HostPlatform::UserDefaults &defaults, QWidget *parent = nullptr);
    ~QelTextArea() override;

    QString text() const;
    // A text from outside (a sample, a clear, a file, a format action): replaces what is shown
    // only when it differs, keeping the selection clamped to the new text.
    void setText(const QString &text);

    QString placeholder() const { return m_options.placeholder; }
    void setPlaceholder(const QString &placeholder);
    bool wraps() const { return m_options.wraps; }
    void setWraps(bool wraps);
    bool truncatesLines() const { return m_options.truncatesLines; }
    void setTruncatesLines(bool truncates);
    bool showsLineNumbers() const { return m_options.showsLineNumbers; }
    void setShowsLineNumbers(bool shows);
    QelTone textColor() const { return m_options.textColor; }
    void setTextColor(QelTone tone);

    // Where a highlight function may run. One that reads nothing but the text it is given may
    // run on any thread: a long text is then coloured on the pool, its old colouring (or none,
    // for a text just set) shown until the new one lands.
    enum class HighlightThread { main, any };
    // Asked for the current highlights at every restyle.
    void setHighlight(std::function<QList<QelHighlight>(const QString &)> highlight,
                      HighlightThread thread = HighlightThread::main);
    // Whole-line fills and line-number colours by 0-based line.
    void setLineTints(const QHash<int, QColor> &fills, const QHash<int, QColor> &numberColors = {});

    // Receives the text a paste would produce; true means the tool handled the paste.
    std::function<bool(const QString &)> onPaste;
    // Asked first by the card's clear action; true means the tool cleared its input itself
    // (a large text the editor only previews is the tool's, not the editor's).
    std::function<bool()> onClear;
    std::function<void()> onReturn;
    std::function<void()> onCommandReturn;
    // Its presence makes the editor a file drop target.
    std::function<void(const QList<QUrl> &)> onDropFiles;
    std::function<void(bool)> onFileDrag;

    // The editor's state as the preferences and the card make it now.
    bool effectiveWrap() const;
    bool tracksWidth() const { return effectiveWrap() || m_options.truncatesLines; }
    qreal effectiveFontSize() const;
    qreal effectiveLineHeight() const;
    Style currentStyle() const;
    // The line-number flag after the preference: with showsLineNumbers, the preference decides.
    bool effectiveLineNumbers() const;

    QelNSTextView *textView() const { return m_textView; }
    QLabel *placeholderLabel() const { return m_placeholderLabel; }
    QLabel *imageView() const { return m_imageView; }
    QLabel *imageTitle() const { return m_imageTitle; }
    bool isPlaceholderShown() const;
    bool isSourceImageShown() const;
    quint64 revision() const { return m_revision; }
    bool restyleScheduled() const { return m_restyleScheduled; }
    const std::optional<Style> &lastStyle() const { return m_lastStyle; }
    const QList<QelHighlight> &lastHighlights() const { return m_lastHighlights; }
    // The pool's colouring of a long text.
    const QelLatestWorkBase &colouring() const { return m_colouring; }

    // The card's clear action: empties the text, cursor at 0, placeholder back.
    void clearEditor();

    // Each saved range clamped to a text of `length` units; one empty range at the end when
    // there was none.
    static QList<DesignSystem::NumberedTextView::Range> clampedSelection(
        const QList<DesignSystem::NumberedTextView::Range> &saved, qsizetype length);

public Q_SLOTS:
    // Brings the editor up to date with its options, the preferences, the card and the
    // environment, as after any change; queues the card registration and a restyle.
    void refresh();
    // Decides and applies a restyle now (the scheduled one calls it).
    void restyle();

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class QelNSTextView;
    void build();
    void applyText(const QString &text, bool first);
    void userEdited();
    void scheduleRestyle();
    void applyRestyle(bool styleChanged, bool hadHighlights, const QList<QelHighlight> &highlights);
    void applyLook();
    // What a colouring made on the pool was made for; it is shown only while all still hold.
    struct ColouringKey
    {
        quint64 revision = 0;
        quint64 highlight = 0; // the highlight function's generation
        DesignSystem::CraftelAppearanceName appearance{};
        friend bool operator==(const ColouringKey &, const ColouringKey &) = default;
    };
    struct PoolColouring
    {
        ColouringKey key;
        QList<QelHighlight> highlights;
        DesignSystem::NumberedTextView::LineColouring lines;
        qsizetype colouredStart = 0;
        qsizetype colouredEnd = 0;
    };
    ColouringKey colouringKey() const;
    bool coloursOnPool() const;
    void restyleOnPool();
    void landColouring();
    void updatePlaceholder();
    void registerWithPane();
    void attachPane();
    void layoutChildren();
    void preferenceChanged(const QString &key);

    Options m_options;
    HostPlatform::UserDefaults *m_defaults;
    QelNSTextView *m_textView = nullptr;
    QLabel *m_placeholderLabel = nullptr;
    QLabel *m_imageView = nullptr;
    QLabel *m_imageTitle = nullptr;
    QImage m_sourceImage;
    QPointer<QelPaneState> m_pane;
    std::function<QList<QelHighlight>(const QString &)> m_highlight;
    HighlightThread m_highlightThread = HighlightThread::main;
    quint64 m_highlightGeneration = 0;

    // The text last applied or typed; after a user edit it is the view's own text, which is not
    // copied here so that the next keystroke does not have to copy the whole text.
    std::optional<QString> m_lastText;
    bool m_lastTextIsView = false;
    quint64 m_revision = 0;
    std::optional<quint64> m_styledRevision;
    QList<QelHighlight> m_lastHighlights;
    std::optional<Style> m_lastStyle;
    bool m_restyleScheduled = false;
    bool m_registrationQueued = false;
    QTimer m_recordTimer;
    // The card's own copy of a long text, made off the main thread.
    QelLatestWork<QString> m_paneCopy;
    int m_applying = 0;
    // The span of text the last colouring touched, so the next one clears only that.
    qsizetype m_colouredStart = 0;
    qsizetype m_colouredEnd = 0;
    // The colouring last asked of the pool, and the appearance of the one it last showed.
    std::optional<ColouringKey> m_submittedColouring;
    std::optional<DesignSystem::CraftelAppearanceName> m_poolColouredAppearance;
    QelLatestWork<PoolColouring> m_colouring;
};

} // namespace DesktopWorkspace
