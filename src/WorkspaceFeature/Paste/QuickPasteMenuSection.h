#pragma once

#include <QWidget>

namespace DesignSystem {
class CraftelSectionLabel;
}

namespace WorkspaceFeature {

// The header above a group of Quick Paste menu rows: the design system's section label, its
// title in capitals.
class QuickPasteMenuSection : public QWidget
{
    Q_OBJECT

public:
    explicit QuickPasteMenuSection(const QString &title, QWidget *parent = nullptr);
    QString shownText() const;

private:
    DesignSystem::CraftelSectionLabel *m_label;
};

// The strip of keyboard hints under a Quick Paste menu. It only shows hints; the panel
// handles the keys.
class QuickPasteMenuFooter : public QWidget
{
    Q_OBJECT

public:
    explicit QuickPasteMenuFooter(QWidget *parent = nullptr);
    // The hints in order, as shown on this desktop.
    static QStringList hints();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace WorkspaceFeature
