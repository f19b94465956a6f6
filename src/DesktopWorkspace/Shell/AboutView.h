#pragma once

#include <QAbstractButton>
#include <QScrollArea>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace HostPlatform {
class AppProperties;
class UserDefaults;
}

class QLabel;

namespace DesktopWorkspace {

// "Version 2.3 (41)": the short version (an em dash when there is none), then the
// build number in brackets when there is one.
QString aboutVersionText(const HostPlatform::AppProperties &properties);
QString aboutVersionText();
// The copyright line with "Copyright " written as the sign; none without one.
std::optional<QString> aboutCopyrightText(const HostPlatform::AppProperties &properties);
std::optional<QString> aboutCopyrightText();
// The stored "kitbench.editor.wrap" when it is a Bool, else false.
bool editorWrapSetting();
bool editorWrapSetting(const HostPlatform::UserDefaults &defaults);

// One row of the About page's links: a title, a detail and an optional chevron.
class AboutLink : public QAbstractButton
{
    Q_OBJECT

public:
    AboutLink(const QString &title, const QString &detail, bool accentDetail, bool showsChevron,
              std::function<void()> action, QWidget *parent = nullptr);

    QString detail() const { return m_detail; }
    bool showsChevron() const { return m_chevron; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_detail;
    bool m_accentDetail;
    bool m_chevron;
};

// The About content: icon, name, version, the host's update rows when it gives them,
// the links and the copyright line.
class AboutContent : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;
    using UpdateSettings = std::function<QWidget *(QWidget *parent)>;
    // How a web page is opened, and whether it was; the system's handler for https addresses
    // by default. A page that could not be opened is said under the links, its address copied.
    using OpenURL = std::function<bool(const QUrl &)>;

    AboutContent(Action onPrivacy, Action onHelp, UpdateSettings updateSettings = {}, OpenURL openURL = {},
                 QWidget *parent = nullptr);

    QList<AboutLink *> links() const;
    QWidget *updateGroup() const { return m_updateGroup; }

    // The line under the links that says a page could not be opened; hidden until one was not.
    QLabel *notice() const { return m_notice; }

private:
    void open(const QUrl &url);

    OpenURL m_openURL;
    QWidget *m_updateGroup = nullptr;
    QWidget *m_linkGroup = nullptr;
    QLabel *m_notice = nullptr;
};

// The workspace's About page: the content in a scrolling page, at most 480 wide.
class AboutView : public QScrollArea
{
    Q_OBJECT

public:
    AboutView(AboutContent::Action onPrivacy, AboutContent::Action onHelp, QWidget *parent = nullptr);

    AboutContent *content() const { return m_content; }

private:
    AboutContent *m_content;
};

} // namespace DesktopWorkspace
