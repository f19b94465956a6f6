#include "DesktopWorkspace/AskAI/QelAskAIReply.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelSectionLabel.h"
#include "DesktopWorkspace/AskAI/QelAskAIReplyParts.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelMarkdown.h"
#include "ScreenKit/QelTextColor.h"
#include "HostPlatform/ByteCountFormatter.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/WhenFinished.h"

#include <QAbstractButton>
#include <QtConcurrent/QtConcurrentRun>
#include <QLabel>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

constexpr qreal proseSize = 13;

// "Showing the first 4 KB of 20.8 MB. Copy takes the whole text."; without the whole size
// while it is being counted.
QString cutNote(const QString &shown, std::optional<qint64> wholeBytes)
{
    using HostPlatform::formatFileByteCount;
    return QStringLiteral("Showing the first ") + formatFileByteCount(HostPlatform::Text::utf8Length(shown))
        + (wholeBytes ? QStringLiteral(" of ") + formatFileByteCount(*wholeBytes) : QString())
        + QStringLiteral(". Copy takes the whole text.");
}

} // namespace

QelAskAICodeCard::QelAskAICodeCard(const QString &code, const QString &language, QWidget *parent)
    : QWidget(parent)
    , m_block(new QelCodeBlock({}, language, this))
    , m_note(qelTextLabel({}, DesignSystem::CraftelFont::system(11), DesignSystem::CraftelColor::tertiaryText, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_block);
    column->addWidget(m_note);
    // A line wider than the panel stays readable where it is.
    m_block->scrollSideways();
    m_note->setObjectName(QStringLiteral("askAI.codeNote"));
    m_note->setWordWrap(true);
    // As tall as the wrapped note makes it at the card's width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The block copies what it shows; for a cut text the whole one goes over it afterwards.
    connect(m_block->copyButton(), &QAbstractButton::clicked, this, [this] {
        if (QelLargeTextPreview::isLarge(m_code))
            qelClipboard(this).writeString(m_code);
    });
    setCode(code);
}

void QelAskAICodeCard::setCode(const QString &code)
{
    m_code = code;
    const bool large = QelLargeTextPreview::isLarge(code);
    const QString shown = large ? QelLargeTextPreview::beginning(code, shownLength) : code;
    m_block->setCode(shown);
    m_note->setVisible(large);
    if (!large)
        return;
    // Counting the bytes of megabytes of text would hold the main thread; the note says how
    // much is shown at once and how much there is once counted.
    m_note->setText(cutNote(shown, std::nullopt));
    const quint64 revision = ++m_revision;
    HostPlatform::whenFinished(QtConcurrent::run([code] { return HostPlatform::Text::utf8Length(code); }), this,
                               [this, shown, revision](qsizetype bytes) {
                                   if (revision == m_revision)
                                       m_note->setText(cutNote(shown, bytes));
                               });
}

QelAskAIReply::QelAskAIReply(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Streaming lengthens the reply from its end: the pieces above keep their pixels.
    setAttribute(Qt::WA_StaticContents);
    setText(text);
}

QWidget *QelAskAIReply::makeView(const QelAskAIReplyPart &part)
{
    if (part.isCode)
        return new QelAskAICodeCard(part.text, part.language, this);
    return new QelMarkdownBlocks(part.text, proseSize, this);
}

void QelAskAIReply::setText(const QString &text)
{
    if (text == m_text && !m_views.isEmpty())
        return;
    m_text = text;
    const QList<QelAskAIReplyPart> parts = parseReplyParts(text);
    QHash<int, QWidget *> views;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QelAskAIReplyPart &part = parts[i];
        QWidget *view = m_views.take(part.id);
        const auto old = std::find_if(m_parts.cbegin(), m_parts.cend(),
                                      [&](const QelAskAIReplyPart &p) { return p.id == part.id; });
        if (view && old != m_parts.cend() && (old->isCode != part.isCode || old->language != part.language)) {
            delete view;
            view = nullptr;
        }
        if (!view) {
            view = makeView(part);
        } else if (old != m_parts.cend() && old->text != part.text) {
            if (part.isCode)
                static_cast<QelAskAICodeCard *>(view)->setCode(part.text);
            else
                static_cast<QelMarkdownBlocks *>(view)->setSource(part.text);
        }
        views.insert(part.id, view);
        place(view, i);
    }
    qDeleteAll(m_views);
    m_views = std::move(views);
    m_parts = parts;
    const qsizetype shelvesUsed = (parts.size() + shelfSize - 1) / shelfSize;
    while (m_shelves.size() > shelvesUsed)
        delete m_shelves.takeLast();
}

QVBoxLayout *QelAskAIReply::shelf(qsizetype index)
{
    while (m_shelves.size() <= index) {
        auto *shelf = new QWidget(this);
        shelf->setAttribute(Qt::WA_StaticContents);
        shelf->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *column = new QVBoxLayout(shelf);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(m_layout->spacing());
        m_layout->addWidget(shelf);
        m_shelves.append(shelf);
    }
    return static_cast<QVBoxLayout *>(m_shelves[index]->layout());
}

// Pieces before this one are in place already, so a piece still on the shelf after them is
// one that moves on or goes.
void QelAskAIReply::place(QWidget *view, qsizetype index)
{
    QVBoxLayout *column = shelf(index / shelfSize);
    const int position = int(index % shelfSize);
    if (column->indexOf(view) == position)
        return;
    if (QWidget *from = view->parentWidget(); from && from != this && from->layout())
        from->layout()->removeWidget(view);
    // Shown by the layout once this event is done, so a new piece is laid out apart from it.
    column->insertWidget(position, view);
}

QelAIResultPanel::QelAIResultPanel(const QelAIAnalysis &result, QWidget *parent)
    : QWidget(parent)
    , m_result(result)
{
    setObjectName(QStringLiteral("ai.result"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new QelAskAIReply(result.summary, this));
    const std::pair<QString, const QStringList *> sections[] = {
        {QStringLiteral("Observations"), &result.observations},
        {QStringLiteral("Unverified hypotheses"), &result.hypotheses},
        {QStringLiteral("Next checks"), &result.nextChecks},
        {QStringLiteral("Missing context"), &result.missingContext},
    };
    for (const auto &[title, items] : sections) {
        if (items->isEmpty())
            continue;
        auto *section = new QWidget(this);
        section->setObjectName(QStringLiteral("ai.result.section"));
        auto *stack = new QVBoxLayout(section);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(5);
        stack->addWidget(new DesignSystem::CraftelSectionLabel(title, section));
        for (const QString &item : *items)
            stack->addWidget(new QelAskAIReply(QStringLiteral("\u2022 ") + item, section));
        column->addWidget(section);
    }
    for (const QelAIArtifact &artifact : result.artifacts)
        column->addWidget(new QelAskAICodeCard(artifact.code, artifact.language, this));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QStringList QelAIResultPanel::sectionTitles() const
{
    QStringList titles;
    for (const auto *label : findChildren<DesignSystem::CraftelSectionLabel *>())
        titles.append(label->title());
    return titles;
}

} // namespace DesktopWorkspace
