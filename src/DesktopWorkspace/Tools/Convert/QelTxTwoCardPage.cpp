/*
 * Builds an input editor beside an output card whose body is swapped as a whole, and fills code
 * views in that body directly or through background work. Results from m_lines come back by
 * valueChanged to the view last given to fillCode(), so a page holds one such view at a time.
 */
#include "DesktopWorkspace/Tools/Convert/QelTxTwoCardPage.h"

#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelTxQueryTools.h"
#include "DesktopWorkspace/Tools/Convert/QelTxWork.h"

#include <QVBoxLayout>

namespace DesktopWorkspace {

QelTxTwoCardPage::QelTxTwoCardPage(const QString &name, const QString &inputTitle, const QString &placeholder,
                                   std::function<void(const QString &)> edited, QWidget *parent)
    : QelToolScreen(name + QStringLiteral(".page"), {1.0, 1.1}, parent)
    , m_name(name)
    , m_lines(QList<QelCodeLine>{})
{
    InputSpec input;
    input.title = inputTitle;
    input.editor.placeholder = placeholder;
    input.editor.accessibilityIdentifier = name + QStringLiteral(".input");
    makeInput(input, std::move(edited));
    auto *cardBody = new QWidget;
    m_cardColumn = new QVBoxLayout(cardBody);
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(0);
    auto *bodyHost = new QWidget;
    m_bodyLayout = new QVBoxLayout(bodyHost);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->addWidget(bodyHost, 1);
    makeOutput(nullptr, cardBody);

    connect(&m_lines, &QelLatestWorkBase::valueChanged, this, [this] {
        // The body may have been replaced while the lines were made; m_code is then null and the
        // result is dropped.
        if (m_code)
            m_code->setLines(m_lines.value());
    });
}

QelTxTwoCardPage::~QelTxTwoCardPage() = default;

void QelTxTwoCardPage::setInputHighlight(std::function<QList<QelHighlight>(const QString &)> highlight)
{
    // The beginning of a long text is shown plain: colouring it would hold the main thread.
    editor()->setHighlight([this, highlight = std::move(highlight)](const QString &text) {
        // Asked anew at each call, so colouring follows the editor in and out of its preview
        // state.
        return isPreviewing() ? QList<QelHighlight>() : highlight(text);
    });
}

void QelTxTwoCardPage::tintInput(const QelLineTints &tints)
{
    if (tints == m_tints)
        return;
    m_tints = tints;
    applyLineTints(tints, *editor()->textView());
}

void QelTxTwoCardPage::showContent(QWidget *content, const std::optional<QString> &paneValue)
{
    // The old body goes first, which also nulls m_code if its view was inside. `content` must
    // therefore not be a child of the old body.
    delete m_body;
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content, 1);
    if (paneValue)
        column->addWidget(new QelTxPaneValue(*paneValue));
    host->setObjectName(m_name + QStringLiteral(".result"));
    m_body = host;
    m_bodyLayout->addWidget(host);
}

void QelTxTwoCardPage::setOutputBar(QWidget *bar)
{
    // Slot 0 is above the body host, so a second bar would land above the first.
    m_cardColumn->insertWidget(0, bar);
}

void QelTxTwoCardPage::fillCode(QelCodeView *code, const QString &text, QList<QelCodeLine> (*lines)(const QString &))
{
    m_code = code;
    if (text.size() < QelTxWork::backgroundSize) {
        // Clearing comes first, so that if it reports a change, the lines set next still replace
        // whatever that put in the view.
        m_lines.clear();
        code->setLines(lines(text));
    } else {
        // The work captures its own text and a plain function pointer, so it touches no member of
        // the page.
        m_lines.submit(true, [text, lines] { return lines(text); });
    }
}

} // namespace DesktopWorkspace
