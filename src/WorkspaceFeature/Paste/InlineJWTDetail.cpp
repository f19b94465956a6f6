/*
 * Runs a token through PasteAnalyzer as a JWT and shows the header and payload sections of the
 * report as captioned, selectable labels. colouredJSON turns each section's text into HTML with
 * coloured spans for its label. All the work is done once in the constructor, so another token or
 * wrap setting needs a new widget.
 */
#include "WorkspaceFeature/Paste/InlineJWTDetail.h"

#include "WorkspaceFeature/Paste/PasteToneColor.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Paste/PasteSyntaxColoring.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QDateTime>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace WorkspaceFeature {

namespace {

// JSON in its colour roles as rich text; the decoded parts of a token are small.
QString colouredJSON(const QString &text)
{
    // The colouring reads one line at a time.
    PasteStyledText styled;
    for (const QString &line : text.split(u'\n')) {
        // Puts back the newline that split removed between two lines, so that run positions count
        // it too.
        if (!styled.text.isEmpty() || !styled.runs.isEmpty())
            styled.appendPlain(u"\n"_s);
        styled.append(PasteSyntaxColoring::highlightJSON(line));
    }
    QString html = u"<pre style=\"margin:0; white-space:pre-wrap;\">"_s;
    qsizetype at = 0;
    // Emits the uncoloured text from `at` up to `until` and moves `at` there. Escaping keeps a "<"
    // inside a claim from being read as markup.
    auto plain = [&](qsizetype until) {
        html += text.mid(at, until - at).toHtmlEscaped();
        at = until;
    };
    // Runs must come in ascending order without overlap. For {"a":1} with one run at 1 of length
    // 3, the brace is written plain, "a" with its quotes goes in a span, `at` becomes 4, and the
    // last call writes :1}.
    for (const PasteStyledText::Run &run : styled.runs) {
        plain(run.start);
        html += u"<span style=\"color:%1\">"_s.arg(QColor(pasteToneColor(run.tone)).name())
                + text.mid(run.start, run.length).toHtmlEscaped() + u"</span>"_s;
        at = run.start + run.length;
    }
    plain(text.size());
    return html + u"</pre>"_s;
}

} // namespace

InlineJWTDetail::InlineJWTDetail(const QString &token, bool wraps, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"paste.jwt.detail"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    const std::optional<PasteReport> report =
        PasteAnalyzer::analyze(token, PasteKind::jwt, SQLDialect::automatic, QDateTime::currentDateTimeUtc());
    // The analyzer may return no report or one with another label. Both leave m_hasContent false,
    // and the hidden widget with zero margins takes no room in its parent's layout.
    if (!report || report->label != u"JWT"_s) {
        layout->setContentsMargins(0, 0, 0, 0);
        hide();
        return;
    }
    layout->setContentsMargins(12, 2, 12, 10);
    for (const PasteSection &section : report->sections) {
        // Any other section of the report is left out of the inline view.
        if (section.title != u"Header"_s && section.title != u"Payload"_s)
            continue;
        m_hasContent = true;
        auto *block = new QVBoxLayout;
        block->setSpacing(3);
        QFont captionFont = CraftelFont::system(9.5, QFont::DemiBold);
        captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        auto *caption = new QLabel(section.title.toUpper(), this);
        caption->setFont(captionFont);
        caption->setStyleSheet(u"color: %1;"_s.arg(QColor(CraftelColor::tertiaryText).name()));
        block->addWidget(caption);
        auto *code = new QLabel(colouredJSON(section.resolvedCopyText()), this);
        code->setObjectName(u"paste.jwt."_s + section.title.toLower());
        // Set explicitly, so QLabel does not have to guess whether the text is HTML.
        code->setTextFormat(Qt::RichText);
        code->setFont(CraftelFont::code());
        code->setWordWrap(wraps);
        code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        code->setAccessibleName(section.title);
        block->addWidget(code);
        layout->addLayout(block);
    }
    // Reached when the report is a JWT but has neither of the two sections.
    if (!m_hasContent)
        hide();
}

} // namespace WorkspaceFeature
