/*
 * The two texts are a matched pair, each built on first use and returned by reference to a static
 * that lasts for the process. The generator's ranges lie inside the schema's limits, so a change
 * to either must be checked against the other. As no record breaks a rule, a validator that stops
 * at its first error still has to read the whole document.
 */
#pragma once

// The JSON Schema benchmarks' sample: 50,000 order records (about 25 MB of UTF-8) and a
// realistic schema for them (required members, types, enums, patterns, formats and local
// $refs), which every record satisfies.

#include <QString>
#include <QStringList>

namespace QuillboxBench {

inline const QString &document()
{
    static const QString text = [] {
        QString out = QStringLiteral("[");
        const QStringList statuses{u"active"_qs, u"pending"_qs, u"closed"_qs};
        for (int i = 0; i < 50'000; ++i) {
            if (i)
                out += u",\n";
            // arg() fills the lowest-numbered marker left, wherever it occurs, so %1 puts i in the
            // id, the email and the street, while %10 is read as marker ten. The moduli keep
            // widths and limits: sku 1000 to 9999, day 10 to 27, minute 10 to 59, quantity 1 to
            // 40. Record 49,999 gets sku AB-5999, status pending, day 23, price 37.25 and a note
            // of 239 characters.
            out += QStringLiteral(R"({"id": %1, "sku": "AB-%2", "email": "user%1@example.com", "status": "%3",)"
                                  R"( "created": "2024-03-%4T10:%5:00Z", "price": %6, "quantity": %7,)"
                                  R"( "tags": ["retail", "priority-%8", "batch"], "address": {"street": "%1 Long Road",)"
                                  R"( "city": "Springfield", "zip": "%9"}, "note": "%10"})")
                       .arg(i)
                       .arg(1000 + i % 9000)
                       .arg(statuses.at(i % 3))
                       .arg(10 + i % 18)
                       .arg(10 + i % 50)
                       .arg(double(i % 997) / 4)
                       .arg(1 + i % 40)
                       .arg(i % 5)
                       .arg(10000 + i % 89999)
                       .arg(QString(u'x').repeated(200 + i % 40));
        }
        return out + u']';
    }();
    return text;
}

inline const QString &schema()
{
    // The raw string keeps both backslashes of a pattern, and JSON decodes them to the single one
    // the regular expression needs.
    static const QString text = QStringLiteral(R"({
  "type": "array",
  "items": {"$ref": "#/$defs/order"},
  "$defs": {
    "order": {
      "type": "object",
      "required": ["id", "sku", "email", "status", "created", "price", "address"],
      "properties": {
        "id": {"type": "integer", "minimum": 0},
        "sku": {"type": "string", "pattern": "^[A-Z]{2}-\\d{4}$"},
        "email": {"type": "string", "format": "email"},
        "status": {"enum": ["active", "pending", "closed"]},
        "created": {"type": "string", "format": "date-time"},
        "price": {"type": "number", "minimum": 0},
        "quantity": {"type": "integer", "minimum": 1, "maximum": 100},
        "tags": {"type": "array", "items": {"type": "string", "minLength": 1}, "maxItems": 10},
        "address": {"$ref": "#/$defs/address"},
        "note": {"type": "string", "maxLength": 1000}
      }
    },
    "address": {
      "type": "object",
      "required": ["street", "city", "zip"],
      "properties": {
        "street": {"type": "string"},
        "city": {"type": "string"},
        "zip": {"type": "string", "pattern": "^\\d{5}$"}
      }
    }
  }
})");
    return text;
}

} // namespace QuillboxBench
