#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace HostPlatform {

// The shape a structured answer must have: JSON Schema's subset that generation can be held
// to. Object properties keep their order and are all required, as generated answer types
// are. Build it once and share it; copies are cheap.
class LocalModelSchema
{
public:
    enum class Type { string, boolean, integer, number, array, object };
    struct Property;

    static LocalModelSchema string(QString description = {});
    static LocalModelSchema boolean(QString description = {});
    static LocalModelSchema integer(QString description = {});
    static LocalModelSchema number(QString description = {});
    static LocalModelSchema array(const LocalModelSchema &items, QString description = {},
                                  std::optional<int> minimumCount = {}, std::optional<int> maximumCount = {});
    static LocalModelSchema object(QList<Property> properties, QString description = {});

    Type type() const;
    QString description() const;
    const QList<Property> &properties() const; // empty unless an object
    const LocalModelSchema *items() const;      // nullptr unless an array
    std::optional<int> minimumCount() const;
    std::optional<int> maximumCount() const;
    const LocalModelSchema *property(QStringView name) const;

    // The JSON Schema document, properties in order, every one required.
    JsonValue toJson() const;
    // The schema as it is shown to the model inside a prompt.
    QString promptText() const;
    // The value an answer cut before a property was written gets for it: "", false, 0,
    // [] or an object of such values.
    JsonValue emptyValue() const;
    // Why `value` does not have this shape (a missing property, a value of another kind),
    // or nothing when it has. List counts are the generator's to keep and not checked.
    std::optional<QString> mismatch(const JsonValue &value) const;

private:
    struct Node;
    explicit LocalModelSchema(std::shared_ptr<const Node> node);
    std::shared_ptr<const Node> m_node;
};

struct LocalModelSchema::Property
{
    QString name;
    LocalModelSchema schema;
};

} // namespace HostPlatform
