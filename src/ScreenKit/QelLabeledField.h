#pragma once

#include <QWidget>

class QLabel;

namespace DesktopWorkspace {

class QelSearchField;

// A caption followed by a fixed-width monospaced text field, for option values (a key, an
// expression, a file name). The caption is never shortened; the field keeps exactly `width`.
class QelLabeledField : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    QelLabeledField(const QString &label, const QString &placeholder, qreal width, QWidget *parent = nullptr);

    QString label() const;
    QString text() const;
    void setText(const QString &text);
    bool isFocused() const;
    QelSearchField *field() const { return m_field; }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QLabel *m_caption;
    QelSearchField *m_field;
};

} // namespace DesktopWorkspace
