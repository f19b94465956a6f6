#pragma once

#include "Engines/Query/QelTryExample.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

namespace DesktopWorkspace {

class QelHoverBackground;

// One row of a QelTryList: the query in the accent colour, cut at its end when long, and the
// note at its natural width. Identified "try.example".
class QelTryRow : public QAbstractButton
{
    Q_OBJECT

public:
    QelTryRow(const QelTryExample &example, QWidget *parent = nullptr);

    const QelTryExample &example() const { return m_example; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QelTryExample m_example;
    QelHoverBackground *m_background;
};

// The "Try" list of ready-made queries: picking a row hands its query to `pick`.
class QelTryList : public QWidget
{
    Q_OBJECT

public:
    using Example = QelTryExample;

    QelTryList(const QList<Example> &examples, std::function<void(const QString &)> pick, QWidget *parent = nullptr);

    const QList<Example> &examples() const { return m_examples; }
    QList<QelTryRow *> rows() const;

private:
    QList<Example> m_examples;
};

// The grey caption at the start of a query bar, shown as written.
class QelBarLabel : public QWidget
{
    Q_OBJECT

public:
    explicit QelBarLabel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace DesktopWorkspace
