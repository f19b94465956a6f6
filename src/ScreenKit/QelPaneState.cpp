/*
 * Keeps the observable values of one card and announces their changes. Most setters go through
 * store(), which writes the field before it emits, so a slot that reads back sees the new value.
 * setValue() has its own path because a new text also resets the cleared mark. Widgets that move
 * between cards use qelFollowPane() to switch panes.
 */
#include "ScreenKit/QelPaneState.h"

#include "HostPlatform/UserDefaults.h"
#include "ScreenKit/QelEnvironment.h"

#include <QMetaType>

namespace DesktopWorkspace {

namespace {
template<typename T, typename Signal>
void store(QelPaneState *pane, T &field, const T &value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(pane->*changed)();
}
} // namespace

QelPaneState::QelPaneState(QObject *parent)
    : QelPaneState(storedWrapSetting(), parent)
{
}

QelPaneState::QelPaneState(bool wraps, QObject *parent)
    : QObject(parent)
    , m_wraps(wraps)
{
}

bool QelPaneState::storedWrapSetting()
{
    return storedWrapSetting(HostPlatform::UserDefaults::standard());
}

bool QelPaneState::storedWrapSetting(const HostPlatform::UserDefaults &defaults)
{
    // Only a stored Bool counts; a number or a word other than true/false is not one.
    const QVariant stored = defaults.value(QStringLiteral("kitbench.editor.wrap"));
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // The text must match exactly: "true" gives true, while "TRUE", "1" and "false" all end in
    // false.
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString();
        if (text == u"true")
            return true;
    }
    return false;
}

void QelPaneState::setWraps(bool wraps) { store(this, m_wraps, wraps, &QelPaneState::wrapsChanged); }
void QelPaneState::setCleared(bool cleared) { store(this, m_cleared, cleared, &QelPaneState::clearedChanged); }
void QelPaneState::setSearching(bool searching) { store(this, m_searching, searching, &QelPaneState::searchingChanged); }
void QelPaneState::setFindQuery(const QString &query) { store(this, m_findQuery, query, &QelPaneState::findQueryChanged); }
void QelPaneState::setFindIndex(int index) { store(this, m_findIndex, index, &QelPaneState::findIndexChanged); }
void QelPaneState::setFindCount(std::optional<int> count) { store(this, m_findCount, count, &QelPaneState::findCountChanged); }
void QelPaneState::setHeaderHeight(qreal height) { store(this, m_headerHeight, height, &QelPaneState::headerHeightChanged); }
void QelPaneState::setHasEditor(bool hasEditor) { store(this, m_hasEditor, hasEditor, &QelPaneState::hasEditorChanged); }
void QelPaneState::setShowsText(bool showsText) { store(this, m_showsText, showsText, &QelPaneState::showsTextChanged); }

void QelPaneState::setValue(const QString &text)
{
    // Nothing recorded differs from an empty text, so a first empty text is still stored and
    // announced. An equal text returns here and leaves the cleared mark as it was.
    if (m_value && *m_value == text)
        return;
    m_value = text;
    setCleared(false);
    Q_EMIT valueRecorded();
}

bool qelFollowPane(const QWidget *owner, QPointer<QelPaneState> &pane)
{
    // True can also mean that the owner has left its card and `pane` is now null, so callers check
    // it before connecting.
    QelPaneState *found = QelEnvironment::find<QelPaneStateKey>(owner);
    if (found == pane)
        return false;
    if (pane)
        QObject::disconnect(pane, nullptr, owner, nullptr);
    pane = found;
    return true;
}

} // namespace DesktopWorkspace
