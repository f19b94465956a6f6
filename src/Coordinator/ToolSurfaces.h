#pragma once

#include "DesignSystem/ToolBadge.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace AppContracts {
class ClipboardService;
}
namespace DesignSystem {
class LibraryButton;
class ToolCard;
}

namespace WorkspaceFeature {

// One labelled result value, coloured by its tone, with a copy button that shows while the
// pointer is over the row.
class ToolValueRow : public QWidget
{
    Q_OBJECT

public:
    using Tone = DesignSystem::ToolBadge::Tone;

    ToolValueRow(const QString &label, const QString &value, AppContracts::ClipboardService &clipboard,
                 QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString value() const { return m_value; }
    void setValue(const QString &value);
    QString detail() const { return m_detail; }
    // Empty: no second line.
    void setDetail(const QString &detail);
    Tone tone() const { return m_tone; }
    void setTone(Tone tone);
    void setLabelWidth(int width);
    bool isHovered() const { return m_hovered; }

    // The value as shown: long runs of hex digits and colons (fingerprints) gain a break
    // opportunity after every colon; what is copied stays the value itself.
    static QString displayText(const QString &value);

    // Copies the value, never the label, the detail or the shown form.
    void copy();

    DesignSystem::LibraryButton *copyButton() const { return m_copyButton; }
    QLabel *valueLabel() const { return m_valueLabel; }

    static constexpr int defaultLabelWidth = 120;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHovered(bool hovered);
    void refresh();

    QString m_label;
    QString m_value;
    QString m_detail;
    Tone m_tone = Tone::neutral;
    bool m_hovered = false;
    AppContracts::ClipboardService &m_clipboard;
    QLabel *m_labelText;
    QLabel *m_valueLabel;
    QLabel *m_detailText;
    DesignSystem::LibraryButton *m_copyButton;
};

// A titled card around a multi-line text editor, with a placeholder while it is empty and a
// Clear button while it is not. The text is the caller's: setText and textChanged bind it.
class ToolTextCard : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    ToolTextCard(const QString &title, const QString &placeholder, bool monospaced, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // Extra content at the right of the card's header.
    void setTrailingAccessory(QWidget *accessory);

    DesignSystem::ToolCard *card() const { return m_card; }
    QPlainTextEdit *editor() const { return m_editor; }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    void refresh();

    DesignSystem::ToolCard *m_card;
    QPlainTextEdit *m_editor;
};

} // namespace WorkspaceFeature
