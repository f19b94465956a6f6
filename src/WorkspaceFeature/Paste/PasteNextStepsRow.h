#pragma once

#include "Engines/Paste/PasteNextStep.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace DesignSystem {
class LibraryLabel;
}

namespace WorkspaceFeature {

// One capsule chip of the row: the step's title and icon, or "Copied" while its copy flashes.
class PasteNextStepChip : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PasteNextStepChip(const PasteNextStep &step, QWidget *parent = nullptr);

    void setCopied(bool copied);
    bool isCopied() const { return m_copied; }
    QString shownTitle() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PasteNextStep m_step;
    DesignSystem::LibraryLabel *m_label = nullptr;
    bool m_copied = false;
};

// "Next" and a chip per suggested step; nothing at all without steps. Chips are kept by
// position: two steps may share an id, and then both flash when either copies.
class PasteNextStepsRow : public QWidget
{
    Q_OBJECT

public:
    PasteNextStepsRow(std::function<void(const PasteNextStep &)> perform, QWidget *parent = nullptr);

    void setSteps(const QList<PasteNextStep> &steps);
    void setCopiedID(const std::optional<QString> &id);
    QList<PasteNextStepChip *> chips() const { return m_chips; }

private:
    std::function<void(const PasteNextStep &)> m_perform;
    QHBoxLayout *m_row = nullptr;
    QList<PasteNextStep> m_steps;
    QList<PasteNextStepChip *> m_chips;
    std::optional<QString> m_copiedID;
};

} // namespace WorkspaceFeature
