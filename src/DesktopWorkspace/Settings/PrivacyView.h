#pragma once

#include <QList>
#include <QScrollArea>
#include <QString>

namespace DesktopWorkspace {

// The Privacy page of the main window: how the application treats the user's data, in one
// group of three rows whose bodies can be selected and copied.
class PrivacyView : public QScrollArea
{
    Q_OBJECT

public:
    struct Row
    {
        QString icon;
        QString title;
        QString body;
    };

    static constexpr int maximumColumnWidth = 620;

    explicit PrivacyView(QWidget *parent = nullptr);

    // The rows in this desktop's words.
    static QList<Row> rows();
    QWidget *column() const { return m_column; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_column;
};

} // namespace DesktopWorkspace
