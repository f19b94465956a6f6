#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

namespace DesktopWorkspace {

// Type declarations inferred from one sample value: TypeScript interfaces, Swift
// Codable structures, Go structs, Python dataclasses, and a JSON Schema built from the
// sample itself.
struct QelTypeGenerator
{
    // The inferred shape of a set of sample values.
    class Shape
    {
    public:
        enum class Kind { Array, Object, String, Int, Double, Bool, Null, Any };

        Shape(Kind kind = Kind::Null) : m_kind(kind) {}
        // `nullItems`: some samples' items are null, beside those of the element's shape.
        static Shape array(Shape element, bool nullItems = false)
        {
            Shape shape(Kind::Array, {}, std::make_shared<const Shape>(std::move(element)));
            shape.m_nullItems = nullItems;
            return shape;
        }
        static Shape object(QString typeName) { return Shape(Kind::Object, std::move(typeName), nullptr); }

        Kind kind() const { return m_kind; }
        const QString &typeName() const { return m_typeName; } // of an object
        const Shape &element() const { return *m_element; }    // of an array
        bool hasNullItems() const { return m_nullItems; }      // of an array

        friend bool operator==(const Shape &a, const Shape &b)
        {
            return a.m_kind == b.m_kind && a.m_typeName == b.m_typeName && a.m_nullItems == b.m_nullItems
                && (a.m_kind != Kind::Array || *a.m_element == *b.m_element);
        }

    private:
        Shape(Kind kind, QString typeName, std::shared_ptr<const Shape> element)
            : m_kind(kind), m_typeName(std::move(typeName)), m_element(std::move(element))
        {
        }
        Kind m_kind;
        QString m_typeName;
        std::shared_ptr<const Shape> m_element;
        bool m_nullItems = false;
    };

    struct Field
    {
        QString key; // exactly as written in the samples
        Shape shape;
        bool optional = false;

        friend bool operator==(const Field &, const Field &) = default;
    };

    struct TypeDef
    {
        QString name; // unique within `types`
        QList<Field> fields;

        friend bool operator==(const TypeDef &, const TypeDef &) = default;
    };

    QList<TypeDef> types; // in registration order: a parent before its fields' types
    Shape root;

    // A generator for one sample under the type name "Root".
    static QelTypeGenerator fromSample(const QelJSON &sample);
    // Registers one type definition per object shape into `types`.
    static Shape inferShape(const QList<QelJSON> &samples, const QString &name, QList<TypeDef> &types);

    QString typeScript() const;
    QString swiftSource() const;
    QString goSource() const;
    // Python dataclasses, each with a from_dict() that takes the JSON the sample came from
    // (json.load's dict): keys renamed to Python names keep their JSON name in the field's
    // metadata, fields a sample may leave out default to None.
    QString pythonSource() const;
    // A key as a Python field name: userName -> user_name, class -> class_, 2fa -> _2fa.
    static QString pythonFieldName(QStringView key);
    // The schema document of `sample`, "$schema" first (draft 2020-12).
    static QelJSON jsonSchema(const QelJSON &sample);

    // user_id -> UserId, 2fa -> T2fa, "" -> Item
    static QString typeName(QStringView key);
    // Categories -> Category, Boxes -> Box, Items -> Item, Root -> RootItem
    static QString singular(const QString &name);

    // Values nested deeper than this are typed as unknown rather than followed.
    static constexpr int maximumDepth = 1024;
};

} // namespace DesktopWorkspace
