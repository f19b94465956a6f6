#pragma once

#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelTextArea.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelLargeTextInput;
class QelLatestWorkBase;
class QelPaneCard;
class QelQueryBar;
class QelStatus;
class QelToolPage;

// The frame every tool screen stands in: what the shell asks of a screen besides its result.
//
// Keys: a field's own Escape comes first (a popup closes, a find bar closes, an edit is
// cancelled: the widgets that do so take the key). Escape that a text field leaves alone stays
// in the field, read-only result texts included, so the tool keeps its place; only an Escape
// pressed outside any text field goes on to the shell's Back. The shell frames every screen it
// hosts (frame()), the screens built on this class frame themselves.
//
// Pasted text: a paste that replaces a single-line field's whole text leaves its start in view,
// also when the field narrows right after it, until the user moves the cursor or types (the
// text areas place their own pastes: QelTextArea). While a query field holds only the
// beginning of its text (QelQueryField::textLimit), the status line says so.
//
// Layout: an inline tool page whose tool bar holds the status line, over the input and output
// cards side by side by `weights`, the input card hidden while the shell's input flag
// (QelInputOpenKey, or the `inputShown` property the shell sets) is off, or the flag the
// screen's model keeps; the input card can hold an editor bound to the tool's text, with the
// large-text preview and the inline error under it.
//
// Background work: a screen can have the frame keep its model's work going while it shows
// (keepWorkGoing()).
class QelToolScreen : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool inputShown READ inputShown WRITE setInputShown)

public:
    // The screen named `name` ("csv.page"), its cards laid out by `weights` (input first);
    // `canFixInput` lets the status line offer the input repair.
    QelToolScreen(const QString &name, QList<qreal> weights, QWidget *parent = nullptr, bool canFixInput = true);
    ~QelToolScreen() override;

    // Gives `screen` the frame's keys: done by the shell for every screen it hosts, and by the
    // constructor here. Framing twice changes nothing.
    static void frame(QWidget *screen);
    // Whether Escape pressed in `focus` stays there: it is a text field, a text view or a
    // selectable text.
    static bool keepsEscape(const QWidget *focus);

    QelToolPage *page() const { return m_page; }
    QelStatus *status() const { return m_status; }
    QelPaneCard *inputCard() const { return m_inputCard; }
    QelPaneCard *outputCard() const { return m_outputCard; }
    QelTextArea *editor() const { return m_editor; }
    QWidget *inlineError() const { return m_inlineError; }
    // What the page shows: the cards or a content given to setPageContent().
    QStackedWidget *pageStack() const { return m_stack; }
    QWidget *cards() const { return m_cards; }
    // Shown while the editor holds only the beginning of a text too long to lay out; null for
    // an input without that preview.
    QLabel *previewNote() const;

    bool inputShown() const { return m_inputShown; }

public Q_SLOTS:
    void setInputShown(bool shown);

protected:
    // What the input card's editor is made with.
    struct InputSpec
    {
        QString title = QStringLiteral("Input");
        // Before the title, such as a toggle that closes the input; adopted.
        QWidget *leading = nullptr;
        QelTextArea::Options editor;
        // A text too long to lay out shows as its read-only beginning with a note under it.
        bool largePreview = true;
    };

    // Fills the input card: its header, the editor and the column under it. Every edit of the
    // user goes to `commit`; what showInput() writes does not. A screen whose input is not one
    // editor fills inputCard() itself.
    QelTextArea *makeInput(const InputSpec &spec, std::function<void(const QString &)> commit);
    // A bar across the screen over both cards; the screen takes ownership.
    void addBarAboveCards(QWidget *bar);
    // A pane across the screen under both cards; the screen takes ownership.
    void addBelowCards(QWidget *pane);
    // The input card's title, for a screen whose input changes its kind.
    void setInputTitle(const QString &title, QWidget *leading = nullptr);
    // Puts `card` in the input card's place, for an input made elsewhere; the screen takes
    // ownership of the card.
    void setInputCard(QelPaneCard *card);
    // Fills the output card: `header` (none for a card without one) over `content`.
    void makeOutput(QWidget *header, QWidget *content);
    // The cards' shares of the width while both show (input first).
    void setColumnWeights(QList<qreal> weights);
    // Shows `content` instead of the cards, or the cards again for null; the screen takes
    // ownership, and the cards keep their input meanwhile.
    void setPageContent(QWidget *content);
    // The tool's text, shown when it is not what the editor was last given or gave; true
    // when it was shown anew.
    bool showInput(const QString &text);
    // The text the editor was last given or gave.
    const QString &shownInput() const { return m_shownText; }
    // Whether the editor shows only the beginning of a text too long to lay out.
    bool isPreviewing() const;
    // The message under the editor; none removes it.
    void showInlineError(const std::optional<QString> &message);
    // Puts the shell's actions at the end of `bar`, in the output card, once the shell
    // provides them: when the screen shows.
    void setShellActionsBar(QelQueryBar *bar) { m_shellActionsBar = bar; }
    // For a screen whose model keeps whether its input shows: the shell's `inputShown` is
    // written to `flag`, and the cards follow the flag when the screen shows and at every
    // syncInputShown().
    void keepInputShownIn(QelBoolBinding flag);
    void syncInputShown();
    // While the screen shows, `work` dropped by a cancel or never given its input is asked for
    // through `resubmit`, when the screen shows and whenever the runner falls idle; leaving the
    // screen drops the work in progress, so that coming back computes it again. A layout probe
    // behind the page marks the first layout of each result in a trace.
    void keepWorkGoing(QelLatestWorkBase &work, std::function<void()> resubmit);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyInputShown(bool shown);
    void layoutColumns();
    void resubmitIfDropped();
    void addShellActions();

    QList<qreal> m_weights;
    bool m_inputShown = true;
    QelToolPage *m_page;
    QelStatus *m_status;
    QStackedWidget *m_stack;
    QWidget *m_cards;
    QWidget *m_columns;
    QVBoxLayout *m_content;
    QelPaneCard *m_inputCard;
    QelPaneCard *m_outputCard;
    QelTextArea *m_editor = nullptr;
    QelLargeTextInput *m_large = nullptr;
    QVBoxLayout *m_editorColumn = nullptr;
    QWidget *m_inlineError = nullptr;
    std::optional<QString> m_inlineMessage;
    QString m_shownText;
    std::optional<QelBoolBinding> m_inputFlag;
    QelLatestWorkBase *m_work = nullptr;
    std::function<void()> m_resubmit;
    QelQueryBar *m_shellActionsBar = nullptr;
};

} // namespace DesktopWorkspace
