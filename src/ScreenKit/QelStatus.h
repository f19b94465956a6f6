#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "Engines/Text/QelStatusTone.h"

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace DesktopWorkspace {

class QelFixWithAIButton;
class QelInputIssue;

// A tool screen's status ("Valid spec", "Formatting…"). It draws no text: it posts the text,
// a tone and short facts to the card's input issue (QelInputIssueKey), where the shell shows
// the newest post, and it shows only the fix-input button while the input is broken, the
// caller allows a fix, the screen has a fix-input action (QelFixInputKey) and no input card
// header on screen offers one already.
//
// Each status line keeps its own fix text in the issue: with several lines on one card the
// issue carries the fix text of the newest line that offers a fix, and a line that changes or
// leaves takes away only its own.
class QelStatus : public QWidget
{
    Q_OBJECT

public:
    QelStatus(const QString &text, const DesignSystem::CraftelDynamicColor &color, QFont::Weight weight = QFont::Normal,
              bool canFixInput = false, QStringList facts = {}, std::optional<QelStatusTone> tone = std::nullopt,
              QWidget *parent = nullptr);
    ~QelStatus() override;

    QString text() const { return m_text; }
    const QStringList &facts() const { return m_facts; }
    void setText(const QString &text);
    void setColor(const DesignSystem::CraftelDynamicColor &color);
    void setFacts(const QStringList &facts);
    void setTone(std::optional<QelStatusTone> tone);
    bool canFixInput() const { return m_canFixInput; }
    void setCanFixInput(bool canFixInput);
    // Changes all at once, with one update of the post.
    void setStatus(const QString &text, const DesignSystem::CraftelDynamicColor &color, QStringList facts = {},
                   std::optional<QelStatusTone> tone = std::nullopt);

    // The tone of a text and colour: none for no text or a progress text ending in "…"; error
    // for the red tones; warning for the warning and caution colours; info for the accents;
    // ok for anything else.
    static QelStatusTone inferredTone(const QString &text, const DesignSystem::CraftelDynamicColor &color);
    QelStatusTone effectiveTone() const;
    bool offersFix() const;
    // Whether the fix button is shown now.
    bool showsFixButton() const;
    QUuid owner() const { return m_owner; }
    QelFixWithAIButton *fixButton() const { return m_button; }

    // Looks up the issue and the fix action again, and brings the post up to date.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void changed(bool textChanged);
    void attachIssue();
    void syncFixText();
    void publish();
    void retract();
    void updateButton();

    QString m_text;
    DesignSystem::CraftelDynamicColor m_color;
    QFont::Weight m_weight;
    bool m_canFixInput;
    QStringList m_facts;
    std::optional<QelStatusTone> m_tone;
    QUuid m_owner = QUuid::createUuid();
    QPointer<QelInputIssue> m_issue;
    QelFixWithAIButton *m_button;
    bool m_onScreen = false;
    QelStatusTone m_postedTone = QelStatusTone::none;
};

} // namespace DesktopWorkspace
