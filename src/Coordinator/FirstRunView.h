#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace HostPlatform {
class UserDefaults;
}

namespace WorkspaceFeature {

// Whether a new user is starting: "quillbox.firstRunDone", or any other setting of
// the application's own, means the welcome has been seen. A new user whose first start
// opened only the Quick Paste panel is still owed it ("quillbox.firstRunPending"), whatever
// the panel stored meanwhile.
struct FirstRun
{
    static constexpr auto doneKey = "quillbox.firstRunDone";
    static constexpr auto pendingKey = "quillbox.firstRunPending";

    static bool shouldShow(HostPlatform::UserDefaults &defaults);
    static void markPending(HostPlatform::UserDefaults &defaults);
    static void markDone(HostPlatform::UserDefaults &defaults);
};

// One favourite tile of the welcome's second step.
class FirstRunTile : public QAbstractButton
{
    Q_OBJECT

public:
    FirstRunTile(const QString &id, const QString &name, QWidget *parent = nullptr);

    QString toolID() const { return m_id; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_id;
    bool m_selected = false;
};

// The welcome: a greeting, then up to three favourite tools to pick.
class FirstRunView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize fixedSize{520, 330};
    static constexpr int maximumFavorites = 3;

    struct Offer
    {
        QString id;
        QString name;
    };
    static const QList<Offer> &offers();

    FirstRunView(HostPlatform::UserDefaults &defaults, std::function<void()> onTrySample,
                 std::function<void()> onSkip, QWidget *parent = nullptr);

    int step() const { return m_step; }
    const QStringList &favorites() const { return m_favorites; }

    // Adds or removes a favorite; a fourth is refused with limitNote() under the tiles.
    void select(const QString &id);
    static QString limitNote();
    const QLabel *limitNoteLabel() const { return m_limitNote; }
    void back();
    void advance(); // "Continue", or "Start" on the last step
    void skip();

    QString stepLabel() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    HostPlatform::UserDefaults &m_defaults;
    std::function<void()> m_onTrySample;
    std::function<void()> m_onSkip;
    int m_step = 0;
    QStringList m_favorites;
    QStackedLayout *m_steps;
    QList<FirstRunTile *> m_tiles;
    QWidget *m_dots;
    QLabel *m_limitNote = nullptr;
    QPushButton *m_back;
    QPushButton *m_continue;
    QPushButton *m_start;
};

} // namespace WorkspaceFeature
