/*
 * Shows the matches of a pasted pattern in a test text typed below it. Each edit, a changed source
 * and the first showing go through evaluate(), which hands a fresh request to the debounced
 * background task. The task's changed() signal leads back to present(), which redraws from the
 * task's outcome; the widget keeps no copy of the result. The outcome has three states that the
 * readers tell apart: none yet, a failure with a message, or an evaluation.
 */
#include "WorkspaceFeature/InspectionViews/RegexPasteTester.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/Paste/RegexPasteReport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

QString colourStyle(const DesignSystem::CraftelDynamicColor &color)
{
    return u"color: %1;"_s.arg(QColor(color).name(QColor::HexArgb));
}

QLabel *label(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    // Keeps matched text that looks like markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString valueLine(const RegexEvaluation::Match &match)
{
    return match.value.isEmpty() ? u"(empty match)"_s : match.value;
}

QString positionLine(const RegexEvaluation::Match &match)
{
    return u"UTF-16 offset %1, length %2"_s.arg(match.location).arg(match.length);
}

QStringList groupLines(const RegexEvaluation::Match &match)
{
    QStringList lines;
    // The list leaves out the whole match, so index 0 is group 1. A group that took no part reads
    // "(unmatched)", while one that matched nothing has an empty value after the colon.
    for (qsizetype k = 0; k < match.groups.size(); ++k)
        lines.append(u"Group %1: %2"_s.arg(k + 1).arg(match.groups.at(k).value_or(u"(unmatched)"_s)));
    return lines;
}

} // namespace

RegexPasteTester::RegexPasteTester(const QString &source, QWidget *parent)
    : PasteRegexTesting(parent)
    , m_source(source)
    , m_task(debounceMs)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(12, 12, 12, 12);
    m_layout->setSpacing(8);
    m_layout->addWidget(label(u"Test text"_s, DesignSystem::CraftelFont::system(12, QFont::DemiBold), this));
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(u"paste.regex.input"_s);
    m_editor->setAccessibleName(u"Regex test text"_s);
    m_editor->setFont(DesignSystem::CraftelFont::monospaced(12));
    m_editor->setFixedHeight(100);
    m_layout->addWidget(m_editor);
    auto *hint = label(u"ICU regular expressions \u00b7 flags g, i, m, s supported \u00b7 matching uses the entire test text"_s,
                       DesignSystem::CraftelFont::system(10), this);
    hint->setStyleSheet(colourStyle(DesignSystem::CraftelColor::tertiaryText));
    m_layout->addWidget(hint);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(60, 6);
    m_layout->addWidget(m_progress);
    m_error = label(QString(), DesignSystem::CraftelFont::system(12), this);
    m_error->setObjectName(u"paste.regex.error"_s);
    m_layout->addWidget(m_error);
    m_header = label(QString(), DesignSystem::CraftelFont::system(12, QFont::DemiBold), this);
    m_header->setObjectName(u"paste.regex.count"_s);
    m_layout->addWidget(m_header);
    // Must stay the last item: present() inserts the match blocks just before it.
    m_layout->addStretch(1);

    connect(m_editor, &QPlainTextEdit::textChanged, this, &RegexPasteTester::evaluate);
    connect(&m_task, &RegexEvaluationTask::changed, this, &RegexPasteTester::present);
    present();
}

// Splits the source anew on each call, so the request follows the latest setSource() as well as
// the latest test text.
RegexRequest RegexPasteTester::key() const
{
    const RegexLiteral literal = splitRegexLiteral(m_source);
    RegexRequest request = regexRequestForLiteral(literal.pattern, literal.flags);
    request.text = m_editor->toPlainText();
    return request;
}

void RegexPasteTester::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    evaluate();
}

void RegexPasteTester::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later showings keep the result they have; an edit or a new source before the first showing
    // also counts as started.
    if (!m_started)
        evaluate(); // the first showing evaluates the empty test text
}

void RegexPasteTester::evaluate()
{
    m_started = true;
    m_task.start(key()); // clears the outcome and shows the progress at once
    // start() signals changed() before it starts its timer, so the redraw it causes finds the
    // timer idle. This second redraw sees the pending wait and shows the progress bar.
    present();
}

QString RegexPasteTester::header() const
{
    if (!outcome() || !outcome()->has_value())
        return {};
    const RegexEvaluation &evaluation = **outcome();
    // A truncated evaluation with 500 matches reads "500+ matches".
    return QString::number(evaluation.matches.size()) + (evaluation.truncated ? u"+"_s : QString()) + u" matches"_s;
}

QString RegexPasteTester::errorText() const
{
    return outcome() && !outcome()->has_value() ? outcome()->error().message : QString();
}

QStringList RegexPasteTester::blockTexts() const
{
    QStringList texts;
    if (!outcome() || !outcome()->has_value())
        return texts;
    for (const RegexEvaluation::Match &match : (*outcome())->matches) {
        texts.append((QStringList{valueLine(match), positionLine(match)} + groupLines(match)).join(u'\n'));
    }
    return texts;
}

void RegexPasteTester::present()
{
    m_progress->setVisible(isWorking());
    const QString error = errorText();
    m_error->setText(error);
    m_error->setStyleSheet(colourStyle(DesignSystem::CraftelColor::danger));
    m_error->setVisible(!error.isEmpty());
    m_header->setText(header());
    m_header->setVisible(!m_header->text().isEmpty());

    // Deleting the widget also takes it out of the layout. The pointer is cleared because the
    // return below may leave without a new widget, and the next call would delete the old one
    // again.
    delete m_blocks;
    m_blocks = nullptr;
    if (!outcome() || !outcome()->has_value())
        return;
    m_blocks = new QWidget(this);
    auto *list = new QVBoxLayout(m_blocks);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    for (const RegexEvaluation::Match &match : (*outcome())->matches) {
        auto *block = new QWidget(m_blocks);
        auto *lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);
        auto *value = label(valueLine(match), DesignSystem::CraftelFont::monospaced(12), block);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(value);
        auto *where = label(positionLine(match), DesignSystem::CraftelFont::system(10), block);
        where->setStyleSheet(colourStyle(DesignSystem::CraftelColor::tertiaryText));
        lines->addWidget(where);
        if (!match.groups.isEmpty()) {
            auto *groups = label(groupLines(match).join(u'\n'), DesignSystem::CraftelFont::monospaced(11), block);
            groups->setTextInteractionFlags(Qt::TextSelectableByMouse);
            lines->addWidget(groups);
        }
        list->addWidget(block);
    }
    // With the old blocks gone the layout holds seven items, the stretch last, so the blocks go in
    // at index 6, between the count and the stretch.
    m_layout->insertWidget(m_layout->count() - 1, m_blocks);
}

} // namespace WorkspaceFeature
