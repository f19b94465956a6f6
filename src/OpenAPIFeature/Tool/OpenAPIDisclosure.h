#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;
class QVBoxLayout;

namespace OpenAPIFeature {

// The explorer's collapsible group: a title that opens and closes it, and content that is
// built when it opens and dropped when it closes, so a large text costs nothing while closed.
class OpenAPIDisclosure : public QWidget
{
    Q_OBJECT

public:
    using Content = std::function<QWidget *(QWidget *parent)>;

    OpenAPIDisclosure(const QString &title, Content content, QWidget *parent = nullptr);

    QToolButton *toggle() const { return m_toggle; }
    QString title() const { return m_title; }
    bool isExpanded() const;
    void setExpanded(bool expanded);
    // Present only while expanded.
    QWidget *content() const { return m_content; }

private:
    QString m_title;
    Content m_makeContent;
    QToolButton *m_toggle = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_content;
};

} // namespace OpenAPIFeature
