/*
 * Shows one verdict as a centred message row, a scrolling list of findings or a list of notes.
 * present asks QelSchemaScreen::message first and builds a list only when that gives nothing. Each
 * call deletes the old content and makes new widgets, because the labels carry their colours as
 * fixed values; a change of appearance therefore runs present again with the result kept from the
 * last call. A click on a finding that has a line leaves through the jump callback handed to the
 * constructor.
 */
#include "DesktopWorkspace/Tools/Schema/QelSchemaResults.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelStatusGlyph.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelHoverBackground.h"
#include "ScreenKit/QelLayout.h"
#include "DesktopWorkspace/Tools/Schema/QelSchemaScreen.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using Glyph = DesignSystem::CraftelStatusGlyph;

// The colour goes into the style sheet as a fixed value with its alpha, so a label doesn't follow
// a later change of appearance and has to be made anew. With eliding on, the text is cut at 2000
// pixels, whatever width the row gets, and the tool tip holds it in full.
QLabel *label(const QString &text, qreal size, const DesignSystem::CraftelDynamicColor &color,
              QFont::Weight weight = QFont::Normal, Qt::TextElideMode elide = Qt::ElideNone, QWidget *parent = nullptr)
{
    auto *l = new QLabel(parent);
    l->setFont(DesignSystem::CraftelFont::system(size, weight));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(color).name(QColor::HexArgb)));
    if (elide == Qt::ElideNone) {
        l->setText(text);
    } else {
        l->setText(QFontMetrics(l->font()).elidedText(text, elide, 2000));
        l->setToolTip(text);
    }
    return l;
}

// One finding: glyph, path, message and line; the whole row is the button.
class FindingRow : public QAbstractButton
{
public:
    // Rows with an odd id get a fill and the others a transparent one, so consecutive ids give
    // stripes.
    FindingRow(const QelSchemaTool::Row &row, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_hover(hoverBackground(this, row.id % 2 == 1 ? CraftelColor::rowFill : DesignSystem::CraftelDynamicColor{0, 0, 0, 0},
                                  CraftelColor::hoverFill, 0))
    {
        setObjectName(QStringLiteral("jsonSchema.error"));
        setFixedHeight(30);
        // The hand appears only for a row with a line, the same condition under which findingList
        // connects its click.
        setCursor(row.line ? Qt::PointingHandCursor : Qt::ArrowCursor);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 0, 16, 0);
        layout->setSpacing(10);
        layout->addWidget(new Glyph(Glyph::Kind::error, 15));
        auto *path = new QLabel;
        path->setFont(DesignSystem::CraftelFont::monospaced(12));
        path->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(Qel::primaryText).name(QColor::HexArgb)));
        path->setFixedWidth(170);
        // Cutting in the middle keeps both the start and the end of a long path readable; 170 is
        // the label's fixed width, so the two numbers must change together.
        path->setText(QFontMetrics(path->font()).elidedText(row.path, Qt::ElideMiddle, 170));
        path->setToolTip(row.path);
        layout->addWidget(path);
        auto *message = label(row.message, 12.5, Qel::primaryText);
        message->setMinimumWidth(40);
        // The ignored size policy lets the message shrink below the width of its text, down to 40
        // pixels. Without it a long message would push the line number out of the row.
        message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(message, 1);
        layout->addSpacing(8);
        if (row.line)
            layout->addWidget(label(QStringLiteral("Line ") + QString::number(*row.line), 11.5, Qel::mutedText));
        // Glyph and labels let the mouse through, so a press on them reaches the row, which is the
        // button. The loop has to follow the last addWidget, since findChildren finds only widgets
        // that already belong to the row.
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // QAbstractButton paints nothing of its own; only the background is drawn here, and the
        // child widgets paint themselves above it.
        QPainter painter(this);
        m_hover->paint(painter, QRectF(rect()));
    }

private:
    QelHoverBackground *m_hover;
};

// The header is as high as one row, which is the extra row that QelSchemaScreen::listHeight adds
// to its count.
QWidget *listHeader(const QString &text, const DesignSystem::CraftelDynamicColor &color, const QString &hint)
{
    auto *header = new QWidget;
    header->setFixedHeight(30);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(label(text, 12, color, QFont::DemiBold));
    layout->addStretch(1);
    if (!hint.isEmpty())
        layout->addWidget(label(hint, 11.5, Qel::mutedText));
    return header;
}

// The fill function is called before this returns, so the callers' lambdas may capture their
// locals by reference.
QWidget *listBody(const std::function<void(QVBoxLayout *)> &fill)
{
    auto *stack = new QWidget;
    auto *layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fill(layout);
    // The stretch after the last row keeps a short list at the top instead of spreading its rows
    // over the height.
    layout->addStretch(1);
    auto *scroll = qelVerticalScroll(stack);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return scroll;
}

} // namespace

QelSchemaResults::QelSchemaResults(std::function<void(int)> jump, QWidget *parent)
    : QWidget(parent)
    , m_jump(std::move(jump))
{
    setObjectName(QStringLiteral("jsonSchema.results"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Before the first present there is nothing to rebuild. Afterwards the kept result goes
    // through present again, which makes every label in the new colours.
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this, [this] {
        if (m_content)
            present(m_result, m_isGenerated);
    });
}

void QelSchemaResults::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A message row is only as wide as its text, centred; a list fills the width.
    QRect area = rect();
    // The finding list has the same object name as the message row, so the isMessage property is
    // what tells them apart. The geometry is in this widget's coordinates and can be painted as it
    // is.
    if (m_content && m_content->objectName() == u"jsonSchema.result" && m_content->property("isMessage").toBool())
        area = m_content->geometry();
    painter.fillRect(area, QColor(Qel::surface));
    painter.fillRect(QRectF(area.left(), area.top(), area.width(), 0.5), QColor(CraftelColor::hairline));
}

// Replaces the shown content and sets the height to match. When the appearance changes, the result
// passed in is m_result itself, and the assignment then leaves it as it was.
void QelSchemaResults::present(const QelSchemaTool::Result &result, bool isGenerated)
{
    m_result = result;
    m_isGenerated = isGenerated;
    // Deleting a widget also takes it out of its layout, but the stretches beside a message row
    // stay behind. Both branches therefore empty the layout before they add anything.
    delete m_content;
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    if (QelSchemaScreen::message(result, isGenerated)) {
        // messageRow empties the layout, so it has to run before the stretches are added; these
        // two centre the row.
        m_content = messageRow(result, isGenerated);
        layout->addStretch(1);
        layout->addWidget(m_content);
        layout->addStretch(1);
        setFixedHeight(54);
    } else {
        while (layout->count() > 0)
            delete layout->takeAt(0);
        // Without a message there is at least one finding or one warning, so no rows means there
        // are warnings. When both exist, only the findings are listed.
        m_content = result.rows.isEmpty() ? noteList(result.warnings) : findingList(result.rows, result.stoppedAtLimit);
        layout->addWidget(m_content, 1);
        // Three rows take 30 * (3 + 1) = 120 pixels; twelve would take 390 and are held to 330,
        // with the rest scrolled to.
        setFixedHeight(QelSchemaScreen::listHeight(result.rows.isEmpty() ? result.warnings.size() : result.rows.size()));
    }
    update();
}

// The message is dereferenced without a test, so this may be called only for a result that has
// one, as present makes sure.
QWidget *QelSchemaResults::messageRow(const QelSchemaTool::Result &result, bool isGenerated)
{
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    while (layout->count() > 0)
        delete layout->takeAt(0);
    const auto message = *QelSchemaScreen::message(result, isGenerated);
    using Kind = QelSchemaScreen::MessageKind;
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("jsonSchema.result"));
    // paintEvent reads this property to limit the surface to the row's own width.
    row->setProperty("isMessage", true);
    row->setAccessibleName(message.text);
    row->setFixedHeight(54);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(16, 0, 16, 0);
    rowLayout->setSpacing(8);
    const Glyph::Kind glyph = message.kind == Kind::error ? Glyph::Kind::error : message.kind == Kind::info ? Glyph::Kind::info : Glyph::Kind::ok;
    rowLayout->addWidget(new Glyph(glyph, 17));
    auto *text = label(message.text, 12.5, message.kind == Kind::error ? CraftelColor::dangerText : Qel::primaryText, QFont::DemiBold);
    // A text of 300 pixels asks for 302 and stays on one line; one of 900 gets a minimum of 560
    // and may wrap. The height leaves room for two lines, and what goes beyond them is cut off.
    text->setWordWrap(true);
    text->setMaximumHeight(2 * QFontMetrics(text->font()).lineSpacing() + 2);
    // A wrapping label asks for a narrow width of its own; the message keeps to one line while
    // the screen has room for it.
    text->setMinimumWidth(std::min(QFontMetrics(text->font()).horizontalAdvance(message.text) + 2, 560));
    rowLayout->addWidget(text);
    return row;
}

QWidget *QelSchemaResults::findingList(const QList<QelSchemaTool::Row> &rows, bool stoppedAtLimit)
{
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("jsonSchema.result"));
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // With 20 rows the header reads "20 errors", or "First 20 errors" followed by the note when
    // validation stopped at its limit.
    const QString count = QelSchemaScreen::counted(rows.size(), QStringLiteral("error"));
    layout->addWidget(listHeader(stoppedAtLimit ? QStringLiteral("First ") + count + QStringLiteral(" \u00b7 ")
                                                      + QelSchemaScreen::stoppedAtLimitNote()
                                                : count,
                                 CraftelColor::dangerText,
                                 QStringLiteral("Click to jump to the line")));
    layout->addWidget(listBody([&](QVBoxLayout *stack) {
                          for (const QelSchemaTool::Row &row : rows) {
                              auto *button = new FindingRow(row);
                              // The line is copied into the handler, since the row reference is
                              // gone by the time of a click. A row without a line gets no handler,
                              // so clicking it does nothing.
                              if (const auto line = row.line)
                                  connect(button, &QAbstractButton::clicked, this, [this, line = *line] { m_jump(line); });
                              stack->addWidget(button);
                          }
                      }),
                      1);
    return list;
}

// Used only when there are warnings and no findings, hence the fixed "No errors" in the header.
// The rows are plain widgets: a warning is just text, with no line to jump to.
QWidget *QelSchemaResults::noteList(const QStringList &warnings)
{
    auto *list = new QWidget;
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(listHeader(QStringLiteral("No errors \u00b7 ") + QelSchemaScreen::counted(warnings.size(), QStringLiteral("note")),
                                 CraftelColor::warningText, QString()));
    layout->addWidget(listBody([&](QVBoxLayout *stack) {
                          for (const QString &warning : warnings) {
                              auto *row = new QWidget;
                              row->setFixedHeight(30);
                              auto *rowLayout = new QHBoxLayout(row);
                              rowLayout->setContentsMargins(16, 0, 16, 0);
                              rowLayout->setSpacing(8);
                              rowLayout->addWidget(new Glyph(Glyph::Kind::warning, 15));
                              // Eliding is asked for here for the sake of the tool tip, which
                              // gives the whole note when the row is too narrow for it.
                              auto *text = label(warning, 12.5, Qel::primaryText, QFont::Normal, Qt::ElideRight);
                              text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                              rowLayout->addWidget(text, 1);
                              stack->addWidget(row);
                          }
                      }),
                      1);
    return list;
}

} // namespace DesktopWorkspace
