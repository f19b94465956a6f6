/*
 * Builds the side-by-side comparison of a text and its fix. The constructor rewrites the fix in
 * the original's indentation, diffs the two once, and hands each side's tokens to column(), which
 * stacks a title, a copy button and a read-only text view. The view writes its tokens as coloured
 * runs, and again whenever the appearance changes. The two texts are fixed at construction, so a
 * different pair needs a new widget.
 */
#include "WorkspaceFeature/OCRAIFix/Views/OCRFixCompareView.h"

#include "WorkspaceFeature/OCRAIFix/OCRFixDiff.h"
#include "WorkspaceFeature/Paste/Controls/CopyIconButton.h"
#include "WorkspaceFeature/Paste/Controls/PanelText.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

// The card's contrast colour, black under a light look and white under a dark one, at 3%.
constexpr CraftelDynamicColor columnFill = craftelOverlay(0.03f, 0.03f);

// Read-only, selectable text of one side. It keeps its own copy of the tokens, because fill()
// needs them again long after the diff that made them is gone.
class ColumnText : public QTextEdit
{
public:
    ColumnText(const QList<OCRFixDiff::Token> &tokens, CraftelDynamicColor color, QWidget *parent)
        : QTextEdit(parent)
        , m_tokens(tokens)
        , m_color(color)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        setFont(CraftelFont::monospaced(11.5));
        setLineWrapMode(QTextEdit::WidgetWidth);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        document()->setDocumentMargin(8);
        fill();
        // The marks carry resolved colours, so a new look writes them again.
        connect(&CraftelAppearance::instance(), &CraftelAppearance::changed, this, [this] { fill(); });
    }

private:
    // Starts from an empty document each time, so a refill replaces the text instead of appending
    // to it. Unchanged "a", "b" and then changed "c" become two insertions: "ab" plain and "c"
    // marked.
    void fill()
    {
        clear();
        QTextCursor cursor(document());
        QTextCharFormat plain;
        plain.setForeground(QColor(CraftelColor::primaryText));
        QTextCharFormat marked;
        marked.setForeground(m_color.resolve());
        marked.setBackground(m_color.withOpacity(0.18));
        // One insertion per run of equally marked tokens: a few runs, not thousands of tokens.
        QString run;
        bool runChanged = false;
        for (const OCRFixDiff::Token &token : m_tokens) {
            // A flip of the flag ends the run, which is written in the format of the tokens it
            // holds, before runChanged takes the new value. The empty check covers a text whose
            // first token is already changed.
            if (token.changed != runChanged && !run.isEmpty()) {
                cursor.insertText(run, runChanged ? marked : plain);
                run.clear();
            }
            runChanged = token.changed;
            run += token.text;
        }
        // No flip follows the last run, so it is written here; without this the end of the text
        // would be missing.
        if (!run.isEmpty())
            cursor.insertText(run, runChanged ? marked : plain);
    }

    QList<OCRFixDiff::Token> m_tokens;
    CraftelDynamicColor m_color;
};

// The rounded fill behind a column's text.
class ColumnBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(columnFill.resolve());
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

QWidget *column(const QString &title, const QList<OCRFixDiff::Token> &tokens, CraftelDynamicColor color,
                QWidget *parent)
{
    // The joined tokens are both what the copy button gets and what the lines are counted in, so a
    // copy matches the column's own text.
    QString text;
    for (const OCRFixDiff::Token &token : tokens)
        text += token.text;

    auto *box = new QWidget(parent);
    box->setObjectName(u"ocr.column."_s + title);
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new PanelText(title, CraftelFont::system(10, QFont::DemiBold), CraftelColor::tertiaryText, box));
    header->addStretch(1);
    auto *copy = new CopyIconButton(text, box);
    copy->setObjectName(u"ocr.copy."_s + title);
    header->addWidget(copy);
    stack->addLayout(header);

    auto *content = new ColumnBox(box);
    auto *inside = new QVBoxLayout(content);
    inside->setContentsMargins(0, 0, 0, 0);
    auto *view = new ColumnText(tokens, color, content);
    inside->addWidget(view);
    // Blank lines are skipped: 14 lines of text with 10 blank ones between them count as 14 and
    // stay below the limit of 15. Wrapped lines are not counted either, so the height of an
    // unscrolled column has to follow its layout.
    const qsizetype lines = text.split(u'\n', Qt::SkipEmptyParts).size();
    if (lines >= OCRFixCompareView::scrollingLines) {
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        view->setFixedHeight(OCRFixCompareView::scrollingHeight);
    } else {
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A narrower column wraps into more lines, and with the scroll bar off those would be cut
        // unless the height grew too. Rounding up keeps the last fraction of a line visible.
        QObject::connect(view->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, view,
                         [view](const QSizeF &size) { view->setFixedHeight(int(std::ceil(size.height()))); });
        // The view filled itself in its constructor, before the connection above existed, so the
        // first height is set by hand.
        view->setFixedHeight(int(std::ceil(view->document()->size().height())));
    }
    stack->addWidget(content);
    stack->addStretch(1);
    return box;
}

} // namespace

OCRFixCompareView::OCRFixCompareView(const QString &original, const QString &fixed, const QString &leftTitle,
                                     const QString &rightTitle, QWidget *parent)
    : QWidget(parent)
    , m_original(original)
    , m_shown(OCRFixDiff::reindented(original, fixed))
{
    setObjectName(u"ocr.compare"_s);
    // The diff runs against the reindented text, not the fix as passed in, so that indentation
    // alone does not show up as changes.
    const OCRFixDiff::Sides sides = OCRFixDiff::diff(m_original, m_shown);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Equal stretch gives both columns the same width, and top alignment lets the shorter one keep
    // its own height.
    row->addWidget(column(leftTitle, sides.old, CraftelColor::danger, this), 1, Qt::AlignTop);
    row->addWidget(column(rightTitle, sides.fresh, CraftelColor::accent, this), 1, Qt::AlignTop);
}

} // namespace WorkspaceFeature
