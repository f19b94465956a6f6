#pragma once

#include <QObject>
#include <QWidget>

#include <any>
#include <unordered_map>

namespace DesktopWorkspace {

// Values a container hands down to everything inside it (the card's pane state, the tool
// page's pane context, the ribbon flag, ...): a widget sets a value under a key, and any
// widget below it reads the value of the nearest ancestor that set one, itself included.
//
// A key is a type with a `Value` type and a `defaultValue()`:
//
//     struct QelRibbonKey { using Value = bool; static Value defaultValue() { return false; } };
//
// Values are looked up when they are needed (at an action, at a paint), so a container can
// replace its value at any time. Main thread only.
namespace QelEnvironment {

namespace Detail {
// Holds one widget's values; a child of that widget, so it goes with it.
class Store final : public QObject
{
public:
    using QObject::QObject;
    std::unordered_map<const void *, std::any> values;
};

Store *store(const QWidget *widget, bool create);

template<typename Key>
const void *keyId()
{
    static const char tag = 0;
    return &tag;
}
} // namespace Detail

template<typename Key>
void set(QWidget *widget, typename Key::Value value)
{
    Detail::store(widget, true)->values[Detail::keyId<Key>()] = std::move(value);
}

template<typename Key>
void unset(QWidget *widget)
{
    if (Detail::Store *found = Detail::store(widget, false))
        found->values.erase(Detail::keyId<Key>());
}

// Whether `widget` itself (not an ancestor) sets a value for Key.
template<typename Key>
bool isSetOn(const QWidget *widget)
{
    const Detail::Store *found = Detail::store(widget, false);
    return found && found->values.contains(Detail::keyId<Key>());
}

// The value of the nearest widget from `widget` up its parent chain that set one, else the
// key's default.
template<typename Key>
typename Key::Value find(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        if (const Detail::Store *found = Detail::store(at, false)) {
            if (auto value = found->values.find(Detail::keyId<Key>()); value != found->values.end())
                return std::any_cast<typename Key::Value>(value->second);
        }
    }
    return Key::defaultValue();
}

} // namespace QelEnvironment

} // namespace DesktopWorkspace
