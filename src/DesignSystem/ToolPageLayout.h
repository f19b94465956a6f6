#pragma once

#include "CoreTypes/ToolKind.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace DesignSystem {

class ToolHeader;
class ToolText;

// The page of one tool: the tool header with the caller's actions to its right (a row at least
// 44 high), an optional subtitle of at most two lines, then the tool's content filling the rest,
// on the canvas colour with 16 pixels of padding at the sides and bottom.
class ToolPageLayout : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY subtitleChanged)

public:
    ToolPageLayout(CoreTypes::ToolKind tool, const QString& subtitle = QString(), QWidget* actions = nullptr,
                   QWidget* content = nullptr, QWidget* parent = nullptr);

    CoreTypes::ToolKind tool() const;
    void setTool(CoreTypes::ToolKind tool);
    // A null string means no subtitle line.
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& subtitle);
    void setActions(QWidget* actions);
    QWidget* actions() const { return m_actions; }
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    ToolHeader* header() const { return m_header; }
    ToolText* subtitleText() const { return m_subtitleText; }

Q_SIGNALS:
    void subtitleChanged(const QString& subtitle);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateSpacing();

    QString m_subtitle;
    QVBoxLayout* m_layout = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QWidget* m_headerRow = nullptr;
    QHBoxLayout* m_headerLayout = nullptr;
    ToolHeader* m_header = nullptr;
    QWidget* m_subtitleRow = nullptr;
    ToolText* m_subtitleText = nullptr;
    QPointer<QWidget> m_actions;
    QPointer<QWidget> m_content;
};

} // namespace DesignSystem
