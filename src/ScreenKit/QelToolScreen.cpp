#include "ScreenKit/QelToolScreen.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/NumberedTextView.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLayoutProbe.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelToolPage.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

// The frame's keys on one screen. Watching the screen itself, it sees the keys its widgets
// left alone on their way up to the shell; watching the single-line field that has the focus,
// it sees that field's pastes and how the field is resized after one. It also keeps the
// screen's note of a query field's cut text.
class ScreenKeeper final : public QObject
{
public:
    explicit ScreenKeeper(QWidget *screen)
        : QObject(screen)
        , m_screen(screen)
    {
        setObjectName(QStringLiteral("toolScreen.keeper"));
        screen->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { watchField(now); });
        // A status line of its own, posted after the screen's, so that the note is the one shown
        // while it lasts and the screen's status comes back after it.
        m_note = new QelStatus(QString(), DesignSystem::CraftelColor::warning, QFont::Medium, false, {},
                               QelStatusTone::warning, screen);
        m_note->setObjectName(QStringLiteral("toolScreen.cutNote"));
        // It draws nothing (the shell shows its post) and offers no fix: no room on the screen.
        m_note->setFixedSize(0, 0);
        m_note->hide();
        QelEnvironment::set<QelQueryFieldCutKey>(screen, [this](QelQueryField *) { showCutNote(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_screen && event->type() == QEvent::Show)
            showCutNote();
        if (watched == m_field && event->type() == QEvent::Resize && m_placed == m_field)
            keepStartInView(m_field);
        if (watched == m_field && event->type() == QEvent::MouseButtonPress)
            m_placed = nullptr;
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_screen) {
            // Escape has come up from the focused widget, which did nothing with it.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier
                && QelToolScreen::keepsEscape(QApplication::focusWidget())) {
                key->accept();
                return true;
            }
            return false;
        }
        if (watched == m_field) {
            m_placed = nullptr;
            if (key->matches(QKeySequence::Paste))
                placePaste(m_field);
        }
        return false;
    }

private:
    void watchField(QWidget *now)
    {
        auto *field = qobject_cast<QLineEdit *>(now);
        if (field && !m_screen->isAncestorOf(field))
            field = nullptr;
        if (field == m_field)
            return;
        if (m_field)
            m_field->removeEventFilter(this);
        m_field = field;
        if (field)
            field->installEventFilter(this);
    }

    // A paste over the whole text of a field too narrow for it leaves the text's start in view
    // rather than its end: the field holds a new value, which reads from its beginning. So it
    // stays while the field is narrowed after the paste (a count showing up beside it), until
    // the user moves the cursor or types.
    void placePaste(QLineEdit *field)
    {
        if (field->isReadOnly() || !(field->text().isEmpty() || field->selectedText() == field->text()))
            return;
        const QString before = field->text();
        QMetaObject::invokeMethod(
            field,
            [this, field = QPointer(field), before] {
                if (!field || field->text() == before)
                    return;
                m_placed = field;
                keepStartInView(field);
            },
            Qt::QueuedConnection);
    }

    static void keepStartInView(QLineEdit *field)
    {
        const int room = field->contentsRect().width() - 8;
        if (field->fontMetrics().horizontalAdvance(field->text()) > room) {
            field->deselect();
            field->setCursorPosition(0);
        }
    }

    // The note of the first query field of the screen whose text is cut; none while every
    // field holds its whole text.
    void showCutNote()
    {
        QString note;
        for (const QelQueryField *field : m_screen->findChildren<QelQueryField *>()) {
            if (field->cut() != QelQueryField::Cut::none) {
                note = field->cutNote();
                break;
            }
        }
        m_note->setText(note);
        m_note->setVisible(!note.isEmpty());
    }

    QWidget *m_screen;
    QelStatus *m_note;
    QPointer<QLineEdit> m_field;
    // The field whose paste placed its text at its start, while that placement holds.
    QPointer<QLineEdit> m_placed;
};

} // namespace

void QelToolScreen::frame(QWidget *screen)
{
    if (!screen || screen->findChild<ScreenKeeper *>(QStringLiteral("toolScreen.keeper"), Qt::FindDirectChildrenOnly))
        return;
    new ScreenKeeper(screen);
}

bool QelToolScreen::keepsEscape(const QWidget *focus)
{
    // A text view's focus may sit on its viewport; one level up is the view.
    for (int level = 0; focus && level < 2; ++level, focus = focus->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus)
            || qobject_cast<const QTextEdit *>(focus) || qobject_cast<const QPlainTextEdit *>(focus)
            || qobject_cast<const DesignSystem::NumberedTextView *>(focus))
            return true;
        if (auto *box = qobject_cast<const QComboBox *>(focus); box && box->isEditable())
            return true;
        // A selectable text (a log line's message, a value) is a text view too.
        if (auto *label = qobject_cast<const QLabel *>(focus);
            label && (label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)))
            return true;
    }
    return false;
}

QelToolScreen::QelToolScreen(const QString &name, QList<qreal> weights, QWidget *parent, bool canFixInput)
    : QWidget(parent)
    , m_weights(std::move(weights))
{
    setObjectName(name);
    m_page = new QelToolPage(0, true, this);
    m_status = new QelStatus(QString(), DesignSystem::CraftelColor::tertiaryText, QFont::Medium, canFixInput);
    m_page->addToolbarItem(m_status);
    m_inputCard = new QelPaneCard;
    m_outputCard = new QelPaneCard;
    m_cards = new QWidget;
    m_content = new QVBoxLayout(m_cards);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    m_columns = new QWidget;
    m_content->addWidget(m_columns, 1);
    m_stack = new QStackedWidget;
    m_stack->addWidget(m_cards);
    m_page->setContent(m_stack);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    layoutColumns();
    frame(this);
}

QelToolScreen::~QelToolScreen() = default;

QelTextArea *QelToolScreen::makeInput(const InputSpec &spec, std::function<void(const QString &)> commit)
{
    setInputTitle(spec.title, spec.leading);
    m_editor = new QelTextArea(spec.editor);
    auto *editorHost = new QWidget;
    m_editorColumn = new QVBoxLayout(editorHost);
    m_editorColumn->setContentsMargins(0, 0, 0, 0);
    m_editorColumn->setSpacing(0);
    m_editorColumn->addWidget(m_editor, 1);
    if (spec.largePreview) {
        m_large = new QelLargeTextInput(m_editor, commit);
        m_editorColumn->addWidget(m_large->note());
    }
    m_inputCard->setContent(editorHost);
    connect(m_editor, &QelTextArea::textChanged, this, [this, commit = std::move(commit)](const QString &text) {
        if (m_large && (m_large->isShowing() || m_large->isPreviewing()))
            return;
        m_shownText = text;
        commit(text);
        m_inputCard->sourceMayHaveChanged();
    });
    return m_editor;
}

void QelToolScreen::addBarAboveCards(QWidget *bar)
{
    m_content->insertWidget(m_content->count() - 1, bar);
}

void QelToolScreen::addBelowCards(QWidget *pane)
{
    m_content->addWidget(pane);
}

void QelToolScreen::setInputTitle(const QString &title, QWidget *leading)
{
    auto *header = leading ? new QelCardHeader(title, 9, nullptr, leading) : new QelCardHeader(title, QString());
    header->setInput(true);
    header->setRibbon(true);
    m_inputCard->setHeader(header);
}

void QelToolScreen::setInputCard(QelPaneCard *card)
{
    delete m_inputCard;
    m_inputCard = card;
    layoutColumns();
}

void QelToolScreen::makeOutput(QWidget *header, QWidget *content)
{
    if (header)
        m_outputCard->setHeader(header);
    m_outputCard->setContent(content);
}

void QelToolScreen::setColumnWeights(QList<qreal> weights)
{
    m_weights = std::move(weights);
    layoutColumns();
}

void QelToolScreen::setPageContent(QWidget *content)
{
    if (content && m_stack->indexOf(content) < 0)
        m_stack->addWidget(content);
    m_stack->setCurrentWidget(content ? content : m_cards);
}

bool QelToolScreen::showInput(const QString &text)
{
    if (text.isSharedWith(m_shownText) || text == m_shownText)
        return false;
    m_shownText = text;
    if (m_large)
        m_large->show(text);
    else
        m_editor->setText(text);
    m_inputCard->sourceMayHaveChanged();
    return true;
}

bool QelToolScreen::isPreviewing() const
{
    return m_large && m_large->isPreviewing();
}

QLabel *QelToolScreen::previewNote() const
{
    return m_large ? m_large->note() : nullptr;
}

void QelToolScreen::showInlineError(const std::optional<QString> &message)
{
    if (message == m_inlineMessage && (m_inlineError || !message))
        return;
    m_inlineMessage = message;
    delete m_inlineError;
    m_inlineError = inlineErrorRow(message);
    if (m_inlineError)
        m_editorColumn->insertWidget(1, m_inlineError);
}

void QelToolScreen::addShellActions()
{
    if (const auto actions = QelEnvironment::find<QelShellActionsKey>(this);
        actions && !findChild<QWidget *>(QStringLiteral("shell.actions")))
        m_shellActionsBar->addControl(actions(m_shellActionsBar));
}

void QelToolScreen::keepInputShownIn(QelBoolBinding flag)
{
    m_inputFlag = std::move(flag);
    syncInputShown();
}

void QelToolScreen::syncInputShown()
{
    if (m_inputFlag)
        applyInputShown(m_inputFlag->get());
}

void QelToolScreen::keepWorkGoing(QelLatestWorkBase &work, std::function<void()> resubmit)
{
    m_work = &work;
    m_resubmit = std::move(resubmit);
    connect(&work, &QelLatestWorkBase::isWorkingChanged, this, &QelToolScreen::resubmitIfDropped);
    auto *probe = new QelLayoutProbe(this);
    probe->follow(&work);
    probe->lower();
}

void QelToolScreen::resubmitIfDropped()
{
    if (m_work && isVisible() && !m_work->isWorking() && m_work->needsSubmission())
        m_resubmit();
}

void QelToolScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_inputFlag)
        syncInputShown();
    else if (const auto binding = QelEnvironment::find<QelInputOpenKey>(this); binding && binding->get)
        applyInputShown(binding->get());
    resubmitIfDropped();
    if (m_shellActionsBar)
        addShellActions();
}

void QelToolScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window keeps its work.
    if (m_work && !event->spontaneous())
        m_work->cancel();
}

void QelToolScreen::setInputShown(bool shown)
{
    if (m_inputFlag) {
        m_inputFlag->set(shown);
        shown = m_inputFlag->get();
    }
    applyInputShown(shown);
}

void QelToolScreen::applyInputShown(bool shown)
{
    if (shown == m_inputShown)
        return;
    m_inputShown = shown;
    layoutColumns();
}

void QelToolScreen::layoutColumns()
{
    qelLayoutInputAndOutput(m_columns, m_inputCard, m_outputCard, m_inputShown, m_weights);
}

} // namespace DesktopWorkspace
