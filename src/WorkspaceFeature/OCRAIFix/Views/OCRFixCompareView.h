#pragma once

#include <QWidget>

namespace WorkspaceFeature {

class CopyIconButton;

// The text before a fix beside the fixed text, the changed words marked in red on the left
// and in the accent colour on the right; each column copies its own text. A JSON answer is
// first written in the indentation of the text before it.
class OCRFixCompareView : public QWidget
{
    Q_OBJECT

public:
    // From this many non-empty lines a column scrolls inside a fixed height.
    static constexpr int scrollingLines = 15;
    static constexpr int scrollingHeight = 260;

    OCRFixCompareView(const QString &original, const QString &fixed, const QString &leftTitle,
                      const QString &rightTitle = QStringLiteral("AI fixed"), QWidget *parent = nullptr);

    const QString &original() const { return m_original; }
    const QString &shown() const { return m_shown; }

private:
    QString m_original;
    QString m_shown;
};

} // namespace WorkspaceFeature
