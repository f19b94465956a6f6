#pragma once

#include "Engines/JSON/OrderedJSON.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace WorkspaceFeature {

// Type declarations for a JSON sample: TypeScript interfaces, Go structs with json tags
// and Swift Codable structs. One shape is inferred from the whole sample (array
// elements merged, members missing or null somewhere made optional, mixed kinds made
// unions) and every object type is named after the key it was found under.
namespace JSONTypes {

struct Field;

class Shape
{
public:
    enum class Kind { union_, array, object, string, integer, decimal, boolean, null, unknown };

    Shape(Kind kind = Kind::unknown) : m_kind(kind) {}
    static Shape makeUnion(QList<Shape> members);
    static Shape makeArray(Shape element);
    static Shape makeObject(QString name, QList<Field> fields);

    Kind kind() const { return m_kind; }
    const QList<Shape> &unionMembers() const;
    const Shape &element() const;       // of an array
    const QString &name() const { return m_name; } // of an object
    const QList<Field> &fields() const; // of an object

    friend bool operator==(const Shape &a, const Shape &b);

private:
    Kind m_kind;
    QString m_name;
    std::shared_ptr<const QList<Shape>> m_members;
    std::shared_ptr<const Shape> m_element;
    std::shared_ptr<const QList<Field>> m_fields;
};

struct Field
{
    QString key; // as written
    Shape shape;
    bool optional = false;

    bool operator==(const Field &) const = default;
};

// The object type names handed out in one generation.
struct UsedNames
{
    QSet<QString> names;
    QHash<QString, qint64> nextSuffix; // per base name, where the search for a free one resumes
};

QStringList keyWords(QStringView key);
QString pascalName(QStringView key);
QString camelName(QStringView key);

Shape infer(const OrderedJSON &value, const QString &name, UsedNames &used);
Shape merge(const Shape &a, const Shape &b);

struct Declaration
{
    QString name;
    QList<Field> fields;
};
void collectObjects(const Shape &shape, QList<Declaration> &list);

QString typeScriptInterface(const QString &name, const QList<Field> &fields);
QString typeScriptField(const Field &field);
QString typeScriptType(const Shape &shape);

QString goStruct(const QString &name, const QList<Field> &fields);
QString goField(const Field &field);
QString goType(const Shape &shape);

QString swiftStruct(const QString &name, const QList<Field> &fields);
QString swiftProperty(const Field &field);
QString swiftCodingKey(const Field &field);
QString swiftType(const Shape &shape);

enum class Language { typeScript, go, swift };
// The whole document for a sample: the declarations in pre-order, then an alias for
// Root when the root is no object, separated by blank lines.
QString declarations(const OrderedJSON &sample, Language language);

} // namespace JSONTypes

} // namespace WorkspaceFeature
