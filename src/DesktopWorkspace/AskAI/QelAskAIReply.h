#pragma once

#include "Engines/AI/QelAIAnalysis.h"
#include "Engines/AI/QelAskAI.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelCodeBlock;

// A code card for an answer. A text too long to lay out shows its beginning with a note
// saying so, while Copy still takes the whole text. The card lays its code out at once as
// highlighted rich text, so the beginning it shows of a long text is kept to a few screens.
class QelAskAICodeCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr qsizetype shownLength = 1'000; // UTF-16 units of a long text shown

    QelAskAICodeCard(const QString &code, const QString &language, QWidget *parent = nullptr);

    const QString &code() const { return m_code; }
    void setCode(const QString &code);
    QelCodeBlock *block() const { return m_block; }
    // Shown only while the code is cut.
    QLabel *note() const { return m_note; }

private:
    QString m_code;
    QelCodeBlock *m_block;
    QLabel *m_note;
    quint64 m_revision = 0; // of the code whose bytes are being counted
};

// An answer's text as prose and code cards, one per piece. While an answer streams only the
// pieces whose text changed are redone, so a long answer costs its growing tail alone. The
// pieces sit on shelves of a few each, so that the tail's new height lays out its own shelf
// and the column of shelves, not every piece above it.
class QelAskAIReply : public QWidget
{
    Q_OBJECT

public:
    explicit QelAskAIReply(const QString &text = {}, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    const QList<QelAskAIReplyPart> &parts() const { return m_parts; }
    // The view of the piece with this id, or none.
    QWidget *partView(int id) const { return m_views.value(id); }

private:
    static constexpr qsizetype shelfSize = 16;

    QWidget *makeView(const QelAskAIReplyPart &part);
    QVBoxLayout *shelf(qsizetype index);
    void place(QWidget *view, qsizetype index);

    QString m_text;
    QList<QelAskAIReplyPart> m_parts;
    QHash<int, QWidget *> m_views;
    QVBoxLayout *m_layout;
    QList<QWidget *> m_shelves;
};

// A structured analysis: its summary, the titled sections that have entries, then the code
// artifacts.
class QelAIResultPanel : public QWidget
{
    Q_OBJECT

public:
    explicit QelAIResultPanel(const QelAIAnalysis &result, QWidget *parent = nullptr);

    const QelAIAnalysis &result() const { return m_result; }
    // The section titles shown, in order.
    QStringList sectionTitles() const;

private:
    QelAIAnalysis m_result;
};

} // namespace DesktopWorkspace
