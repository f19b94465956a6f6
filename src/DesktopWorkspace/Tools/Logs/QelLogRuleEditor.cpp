/*
 * Edits a copy of one log rule and gives it to the save callback when the user confirms. Each
 * change to a field is written into the copy and then runs edited, which renews the previews, the
 * Save button and the count of matching lines. The count is worked out by countMatches through
 * m_countWork, and its result comes back by signal to the label. The dialog finishes once, by
 * submit or by reject, and m_finished keeps the two callbacks from both being run.
 */
#include "DesktopWorkspace/Tools/Logs/QelLogRuleEditor.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelTextColor.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using Field = QelLogRule::Field;


// A result cell: one line on the surface in a hairline-framed rounded box.
class ResultBox : public QLabel
{
public:
    ResultBox()
    {
        // Captured text may hold angle brackets; as plain text it is shown literally and not read
        // as markup.
        setTextFormat(Qt::PlainText);
        setFont(CraftelFont::monospaced(12.5));
        setFixedSize(190, 28);
        setContentsMargins(8, 0, 8, 0);
    }

    // This hides QWidget::show, so on a ResultBox pointer show needs a value.
    void show(const QString &value)
    {
        m_full = value;
        // The faults are recognised by their exact wording, as refreshPreviews also does for
        // "Invalid regex"; if previewCapture words them differently, the colour is lost.
        const bool fault = value == u"Invalid regex" || value == u"No match";
        qelSetTextColor(this, fault ? CraftelColor::dangerText : CraftelColor::primaryText);
        setToolTip(value);
        // The 16 are the left and right margins of 8 each, which leaves 174 of the 190 pixels for
        // text. The tooltip and full() keep the uncut value.
        setText(QFontMetricsF(font()).elidedText(value, Qt::ElideRight, width() - 16));
    }
    const QString &full() const { return m_full; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before QLabel::paintEvent opens its own, since a
            // widget can have only one active painter at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath box;
            // The inset is half the pen's width of 0.5, so the stroke covers 0 to 0.5 and is not
            // clipped at the widget's edge.
            const QRectF outline = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
            box.addRoundedRect(outline, 7, 7);
            painter.fillPath(box, CraftelColor::surface.resolve());
            painter.setPen(QPen(CraftelColor::hairline.resolve(), 0.5));
            painter.drawPath(box);
        }
        QLabel::paintEvent(event);
    }

private:
    QString m_full;
};

// The lines the live count reads: split at line feeds, a carriage return before the feed
// dropped, empty pieces left out.
template<typename Visit>
void forEachLine(const QString &lines, Visit visit)
{
    qsizetype start = 0;
    int seen = 0;
    // Only pieces that are not empty count towards the limit. In "a\r\n\nb" the visits are "a" and
    // "b": the second piece is empty and skipped, and the last has no feed, so it ends at the
    // text's size. A start equal to the size is allowed and yields one more empty piece, as after
    // a final line feed.
    while (start <= lines.size() && seen < QelLogRuleEditor::countedLines) {
        qsizetype end = lines.indexOf(u'\n', start);
        if (end < 0)
            end = lines.size();
        // A view into the text, not a copy, so visit must not keep it longer than the text lives.
        QStringView piece = QStringView(lines).sliced(start, end - start);
        if (piece.endsWith(u'\r'))
            piece.chop(1);
        if (!piece.isEmpty()) {
            ++seen;
            visit(piece);
        }
        start = end + 1;
    }
}
} // namespace

QString QelLogRuleEditor::timeFormatTitle(QelLogTimeFormat format)
{
    // There is no default case, so a compiler can warn about a format that is not handled; until
    // then such a format would read as "Clock".
    switch (format) {
    case QelLogTimeFormat::automatic: return QStringLiteral("Auto");
    case QelLogTimeFormat::iso8601: return QStringLiteral("ISO 8601");
    case QelLogTimeFormat::unixSeconds: return QStringLiteral("Unix seconds");
    case QelLogTimeFormat::unixMilliseconds: return QStringLiteral("Unix milliseconds");
    case QelLogTimeFormat::clock: break;
    }
    return QStringLiteral("Clock (HH:mm:ss)");
}

// Static and working only on its arguments, so it can run off the main thread without touching the
// dialog. Null means the rule cannot be compiled, which differs from 0, a working rule that
// matches nothing.
std::optional<int> QelLogRuleEditor::countMatches(const QelLogRule &rule, const QString &lines)
{
    // The count tells what the rule would match, so a rule that is switched off is counted as if
    // it were on.
    QelLogRule enabled = rule;
    enabled.isEnabled = true;
    const std::optional<QelLogRule::Compiled> compiled = enabled.compile();
    if (!compiled)
        return std::nullopt;
    int count = 0;
    forEachLine(lines, [&](QStringView line) {
        // Each match is bounded by the rule's time limit; a newer edit stops the rest.
        HostPlatform::checkCancellation();
        if (compiled->captures(line))
            ++count;
    });
    return count;
}

QString QelLogRuleEditor::countText(int count)
{
    // Only the noun changes with the number: 1 gives "1 line match", and 1200 gives "1,200 lines
    // match" in a locale that groups with commas.
    return formatGroupedCount(count) + QStringLiteral(" line") + (count == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral(" match");
}

// A rule needs at least one pattern, and each one filled in must compile. An empty pattern means
// the field is unused and is passed over, so one valid regex is enough, while a single broken one
// blocks saving even beside valid ones.
bool QelLogRuleEditor::canSave(const QelLogRule &rule)
{
    if (!rule.hasPattern())
        return false;
    for (Field field : QelLogRule::allFields) {
        const QString &pattern = rule.pattern(field);
        if (!pattern.isEmpty() && !HostPlatform::Regex::compile(pattern))
            return false;
    }
    return true;
}

// The rule is copied, so the caller's own stays unchanged until save hands over the edited one.
// The lines are the log text the live count runs over.
QelLogRuleEditor::QelLogRuleEditor(const QelLogRule &rule, const QString &lines,
                                   std::function<void(const QelLogRule &)> save, std::function<void()> cancel,
                                   QWidget *parent)
    : QDialog(parent)
    , m_rule(rule)
    , m_lines(lines)
    , m_save(std::move(save))
    , m_cancel(std::move(cancel))
    , m_countWork(std::nullopt, this)
{
    setObjectName(QStringLiteral("logs.rule.editor"));
    setWindowTitle(QStringLiteral("Edit Rule"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(640);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    m_name = new QelQueryField(QStringLiteral("Rule name"), QString(), 28);
    m_name->setObjectName(QStringLiteral("logs.rule.name"));
    m_name->setFixedFieldWidth(280);
    m_name->setText(m_rule.name);
    connect(m_name, &QelQueryField::textEdited, this, [this](const QString &value) {
        m_rule.name = value;
        edited();
    });
    nameRow->addWidget(m_name);
    nameRow->addStretch(1);
    m_count = qelTextLabel(QString(), CraftelFont::system(11.5), CraftelColor::captionText);
    m_count->setObjectName(QStringLiteral("logs.rule.count"));
    // Hidden until a first count arrives, so no empty or provisional number is shown.
    m_count->hide();
    nameRow->addWidget(m_count);
    column->addLayout(nameRow);

    m_sample = new QelQueryField(QStringLiteral("Sample line"), QString(), 34);
    m_sample->setObjectName(QStringLiteral("logs.rule.sample"));
    m_sample->setMono(true);
    m_sample->setText(m_rule.sample);
    connect(m_sample, &QelQueryField::textEdited, this, [this](const QString &value) {
        m_rule.sample = value;
        edited();
    });
    column->addWidget(m_sample);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(new QWidget, 0, 0);
    grid->addWidget(qelTextLabel(QStringLiteral("Regex"), CraftelFont::system(11.5), CraftelColor::captionText), 0, 1);
    grid->addWidget(qelTextLabel(QStringLiteral("Result"), CraftelFont::system(11.5), CraftelColor::captionText), 0, 2);
    int row = 1;
    // One row for each field, in the order of allFields. The widgets are stored by field, which is
    // how refreshPreviews finds the pattern and the result that belong together.
    for (Field field : QelLogRule::allFields) {
        QLabel *title = qelTextLabel(QelLogRule::title(field), CraftelFont::system(12.5), CraftelColor::primaryText);
        title->setFixedWidth(64);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(title, row, 0);
        auto *pattern = new QelQueryField(field == Field::message ? QStringLiteral("Whole line when empty") : QString(),
                                          QString(), 28);
        // The object name comes from the visible title, so renaming a title also changes the name
        // by which the widget can be found.
        pattern->setObjectName(QStringLiteral("logs.rule.") + QelLogRule::title(field).toLower());
        pattern->setMono(true);
        pattern->setMinimumWidth(300);
        pattern->setText(m_rule.pattern(field));
        // The field is captured by value, so each row goes on writing to its own pattern after the
        // loop has moved on.
        connect(pattern, &QelQueryField::textEdited, this, [this, field](const QString &value) {
            m_rule.pattern(field) = value;
            edited();
        });
        m_patterns.insert(field, pattern);
        grid->addWidget(pattern, row, 1);
        auto *result = new ResultBox;
        result->setObjectName(QStringLiteral("logs.rule.result.") + QelLogRule::title(field).toLower());
        m_results.insert(field, result);
        grid->addWidget(result, row, 2, Qt::AlignLeading);
        ++row;
    }
    grid->addWidget(new QWidget, row, 0);
    auto *formatRow = new QHBoxLayout;
    formatRow->setSpacing(8);
    formatRow->addWidget(qelTextLabel(QStringLiteral("Time format"), CraftelFont::system(12.5), CraftelColor::captionText));
    m_timeFormat = new QelPopupChip(timeFormatTitle(m_rule.timeFormat), std::nullopt, false);
    m_timeFormat->setObjectName(QStringLiteral("logs.rule.timeFormat"));
    // Refilled on each opening so that the marked option is the format the rule has now.
    connect(m_timeFormat->menu(), &QMenu::aboutToShow, this, [this] {
        QStringList titles;
        for (QelLogTimeFormat format : QelLogTimeFormats::allCases)
            titles.append(timeFormatTitle(format));
        m_timeFormat->menu()->clear();
        qelFillPopupOptions(m_timeFormat->menu(), titles, int(m_rule.timeFormat), [this](int index) {
            // The option's index is used directly in allCases, and the current option is marked by
            // the enum's number, so allCases must list the formats in the enum's order.
            m_rule.timeFormat = QelLogTimeFormats::allCases[size_t(index)];
            m_timeFormat->setTitle(timeFormatTitle(m_rule.timeFormat));
            edited();
        });
    });
    formatRow->addWidget(m_timeFormat);
    formatRow->addStretch(1);
    grid->addLayout(formatRow, row, 1);
    column->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(new QelPushButton(QStringLiteral("Cancel"), false, false, [this] { reject(); }));
    m_saveButton = new QelPushButton(QStringLiteral("Save Rule"), true, false, [this] { submit(); });
    m_saveButton->setObjectName(QStringLiteral("logs.rule.save"));
    buttons->addWidget(m_saveButton);
    column->addLayout(buttons);

    // A missing count hides the label, while a count of 0 is shown as "0 lines match".
    connect(&m_countWork, &QelLatestWorkBase::valueChanged, this, [this] {
        const std::optional<int> count = m_countWork.value();
        m_count->setText(count ? countText(*count) : QString());
        m_count->setVisible(count.has_value());
    });
    // The first run comes last because it uses the result boxes, the Save button and the count
    // label, which must all exist by then. It also shows previews and a count for a rule opened
    // unchanged.
    edited();
    adjustSize();
}

void QelLogRuleEditor::edited()
{
    refreshPreviews();
    m_saveButton->setEnabled(canSave(m_rule));
    refreshCount();
}

void QelLogRuleEditor::refreshPreviews()
{
    for (Field field : QelLogRule::allFields) {
        const QString preview = m_rule.previewCapture(field, m_rule.sample);
        // The cast holds because only ResultBox objects are put into m_results, and it is needed
        // to reach the show that takes a value.
        static_cast<ResultBox *>(m_results.value(field))->show(preview);
        m_patterns.value(field)->setError(preview == u"Invalid regex");
    }
}

void QelLogRuleEditor::refreshCount()
{
    QelLogRule enabled = m_rule;
    enabled.isEnabled = true;
    // Compiled here only to learn whether there is anything to count; countMatches compiles the
    // rule again for its own use.
    if (!enabled.compile()) {
        // Nothing to count: no count text, and whatever was counting is dropped.
        m_countWork.cancel();
        m_count->hide();
        return;
    }
    // The rule and the lines are captured by value, so typing on can change m_rule while a count
    // is still running. Copying the text is cheap, because QString shares its data until one side
    // is written to.
    m_countWork.submit(true, [rule = m_rule, lines = m_lines] { return countMatches(rule, lines); });
}

void QelLogRuleEditor::submit()
{
    // Tested again here, so a second call after finishing, or a rule that cannot be saved, runs no
    // callback.
    if (m_finished || !canSave(m_rule))
        return;
    // Set before the callback runs: if the save handler closes the dialog through reject, the
    // cancel callback is not run as well.
    m_finished = true;
    m_countWork.cancel();
    if (m_save)
        m_save(m_rule);
    accept();
}

void QelLogRuleEditor::reject()
{
    // Besides the Cancel button, QDialog sends Escape and the closing of the window here, so those
    // count as cancelling too. Once the dialog has finished, only the base class's closing
    // remains.
    if (!m_finished) {
        m_finished = true;
        m_countWork.cancel();
        if (m_cancel)
            m_cancel();
    }
    QDialog::reject();
}

void QelLogRuleEditor::keyPressEvent(QKeyEvent *event)
{
    // Return is handled here and not passed to QDialog, which would press its default button. With
    // Save disabled the key is still accepted, so it does nothing and the dialog stays open.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_saveButton->isEnabled())
            submit();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace DesktopWorkspace
