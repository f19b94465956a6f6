#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;

namespace DesignSystem {

// A segmented picker of plain buttons on a track: options titled code, tree, table, stream,
// inspect, source, "{ }" or "{}" (in any letter case) show as an icon, the rest as their title.
//
// The chosen value belongs to the caller: `selection` is a property with a change signal, so a
// model binds it both ways (set it from the model, write the model on selectionChanged).
// Pressing a segment sets the selection to its value (pressing the chosen one changes nothing)
// and emits segmentPressed either way.
//
// Accessibility: the control is labelled with `label`; each segment is a checkable button named
// by its title, checked while selected, whose objectName is its accessibility identifier: the
// identifier prefix followed directly by the title, or empty without a prefix (Qt keeps no
// separate identifier, so the objectName is what tests and assistive tools find).
class ToolSegmented : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel)

public:
    struct Option {
        QVariant value;
        QString title;
    };

    ToolSegmented(const QString& label, const QVariant& selection, const QList<Option>& options,
                  const QString& identifierPrefix = QString(), QWidget* parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& selection);
    QString label() const { return m_label; }
    void setLabel(const QString& label);
    const QList<Option>& options() const { return m_options; }
    void setOptions(const QList<Option>& options);
    // A null string means no prefix.
    QString identifierPrefix() const { return m_identifierPrefix; }
    void setIdentifierPrefix(const QString& prefix);

    QList<QAbstractButton*> segments() const { return m_segments; }
    static bool showsIcon(const QString& title);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void selectionChanged(const QVariant& selection);
    void segmentPressed(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void refreshSegments();

    QString m_label;
    QVariant m_selection;
    QList<Option> m_options;
    QString m_identifierPrefix;
    QHBoxLayout* m_layout = nullptr;
    QList<QAbstractButton*> m_segments;
};

} // namespace DesignSystem
