#pragma once

#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace DesktopWorkspace {

class QelNSTextView;

// The time texts of the claims editor's lines ("in 3 days" after "exp"), each at the trailing
// edge of the row its line sits on. A note goes on its line only where the line is one row and
// leaves room for it; when any note has no room, none shows and `onFitChanged` lets the page
// say the same in its summary line. Covers its parent (the editor's frame); lets clicks through.
class QelJWTClaimNotes : public QWidget
{
    Q_OBJECT

public:
    struct Placement
    {
        QRectF rect; // in this widget's coordinates
        QString text;
    };

    QelJWTClaimNotes(QelNSTextView *view, QWidget *frame);

    // Notes by zero-based line.
    void setNotes(const QMap<int, QString> &notes);
    const QMap<int, QString> &notes() const { return m_notes; }
    // Where every note goes, or nothing when one of them has no room on its line.
    QList<Placement> placements() const;
    bool fits() const { return m_notes.isEmpty() || !placements().isEmpty(); }

    std::function<void(bool fits)> onFitChanged;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QelNSTextView> m_view;
    QMap<int, QString> m_notes;
    bool m_reportedFit = true;
};

} // namespace DesktopWorkspace
