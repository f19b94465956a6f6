#pragma once

#include "DiffFeature/Tool/DiffResult.h"

#include <QWidget>

#include <memory>

namespace NativeEditor {
class SplitCodeComparison;
}

namespace DiffFeature {

// A and B side by side, row against row: two column cards with their "A" and "B" headers
// over the shared comparison, whose lists were built with the result.
class DiffSplitView : public QWidget
{
    Q_OBJECT

public:
    explicit DiffSplitView(QWidget *parent = nullptr);

    void setResult(std::shared_ptr<const DiffResult> result, bool wrapsLines);
    NativeEditor::SplitCodeComparison *comparison() const { return m_comparison; }
    // (width − 16) / 2, never below 0.
    static qreal columnWidth(qreal width);

    static constexpr int headerHeight = 42;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<const DiffResult> m_result;
    NativeEditor::SplitCodeComparison *m_comparison = nullptr;
};

} // namespace DiffFeature
