#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace HostPlatform {
class UserDefaults;
}

class QWidget;

namespace DesktopWorkspace {

// The shared state of one input or output card, through which the card's editor, header,
// toolbar, find bar and output views talk without knowing each other. Every observed setter
// stores an equal value silently, so redundant writes re-render nothing. `value` and
// `clearEditor` are plain fields: writing them notifies no one. Main thread only.
class QelPaneState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool wraps READ wraps WRITE setWraps NOTIFY wrapsChanged)
    Q_PROPERTY(bool cleared READ cleared WRITE setCleared NOTIFY clearedChanged)
    Q_PROPERTY(bool searching READ searching WRITE setSearching NOTIFY searchingChanged)
    Q_PROPERTY(QString findQuery READ findQuery WRITE setFindQuery NOTIFY findQueryChanged)
    Q_PROPERTY(int findIndex READ findIndex WRITE setFindIndex NOTIFY findIndexChanged)
    Q_PROPERTY(qreal headerHeight READ headerHeight WRITE setHeaderHeight NOTIFY headerHeightChanged)
    Q_PROPERTY(bool hasEditor READ hasEditor WRITE setHasEditor NOTIFY hasEditorChanged)
    Q_PROPERTY(bool showsText READ showsText WRITE setShowsText NOTIFY showsTextChanged)

public:
    // Starts wrapping as the stored "kitbench.editor.wrap" says, read once, now.
    explicit QelPaneState(QObject *parent = nullptr);
    // Starts from the given wrap setting (tests, and cards that know better).
    QelPaneState(bool wraps, QObject *parent);

    // The stored "kitbench.editor.wrap": false when it is absent or not a Bool.
    static bool storedWrapSetting();
    static bool storedWrapSetting(const HostPlatform::UserDefaults &defaults);

    bool wraps() const { return m_wraps; }
    bool cleared() const { return m_cleared; }
    bool searching() const { return m_searching; }
    QString findQuery() const { return m_findQuery; }
    int findIndex() const { return m_findIndex; }
    // Matches as counted by the card's output view; nothing when no view reported.
    std::optional<int> findCount() const { return m_findCount; }
    qreal headerHeight() const { return m_headerHeight; }
    bool hasEditor() const { return m_hasEditor; }
    // Whether the card shows text that word wrap applies to; a card of an image says no.
    bool showsText() const { return m_showsText; }

    void setWraps(bool wraps);
    void setCleared(bool cleared);
    void setSearching(bool searching);
    void setFindQuery(const QString &query);
    void setFindIndex(int index);
    void setFindCount(std::optional<int> count);
    void setHeaderHeight(qreal height);
    void setHasEditor(bool hasEditor);
    void setShowsText(bool showsText);

    // The text the card shows, as last recorded; nothing until something records one.
    const std::optional<QString> &value() const { return m_value; }
    // Records the card's current text; a new text drops the cleared mark.
    void setValue(const QString &text);
    // Forgets the recorded text, for a screen whose new content has no text of its own.
    void clearValue() { m_value.reset(); }

    // Empties the card's editor; set by the editor, which captures itself weakly.
    std::function<void()> clearEditor;

Q_SIGNALS:
    void wrapsChanged();
    void clearedChanged();
    void searchingChanged();
    void findQueryChanged();
    void findIndexChanged();
    void findCountChanged();
    void headerHeightChanged();
    void hasEditorChanged();
    void showsTextChanged();
    // A different text was recorded. Only for what depends on the text itself (the toolbar's
    // dimming, the find bar's own count); nothing re-renders on it otherwise.
    void valueRecorded();

private:
    bool m_wraps = false;
    bool m_cleared = false;
    bool m_searching = false;
    QString m_findQuery;
    int m_findIndex = 0;
    std::optional<int> m_findCount;
    qreal m_headerHeight = 40;
    bool m_hasEditor = false;
    bool m_showsText = true;
    std::optional<QString> m_value;
};

// Environment key: the pane state of the card around a widget; none outside a card.
struct QelPaneStateKey
{
    using Value = QPointer<QelPaneState>;
    static Value defaultValue() { return nullptr; }
};

// Points `pane` at the pane state `owner` sits in now and drops the old one's connections to
// `owner`; false when it sits in the same one as before, so there is nothing new to connect.
bool qelFollowPane(const QWidget *owner, QPointer<QelPaneState> &pane);

} // namespace DesktopWorkspace
