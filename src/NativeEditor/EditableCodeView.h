#pragma once

#include "NativeEditor/EditorConfiguration.h"

#include <QString>
#include <QWidget>

namespace DesignSystem {
class NumberedTextView;
}

namespace NativeEditor {

// A plain multi-line code input in the monospaced font, without gutter or token colours, bound
// to the caller's string: setText() shows it, every edit comes back through textChanged().
// Its text is white for shell and the primary text colour otherwise; it draws no background of
// its own and is disabled while the configuration is read-only. Accessible as "Code input".
class EditableCodeView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    EditableCodeView(const QString& text, const EditorConfiguration& configuration, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    const EditorConfiguration& configuration() const { return m_configuration; }
    void setConfiguration(const EditorConfiguration& configuration);

    DesignSystem::NumberedTextView* textView() const { return m_view; }

    static constexpr qreal sidePadding = 4;

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    void applyConfiguration();

    DesignSystem::NumberedTextView* m_view = nullptr;
    EditorConfiguration m_configuration;
};

} // namespace NativeEditor
