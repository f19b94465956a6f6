/*
 * Each function appends whole numbered blocks until the text reaches the asked size. Nothing is
 * cached, so each call builds its text again. The size counts UTF-16 units, which equal UTF-8
 * bytes here because the text is ASCII.
 */
#pragma once

// The GraphQL benchmarks' schemas: an SDL schema of catalogue types (objects with arguments,
// enums, inputs and unions) and an introspection result of object types, each up to `bytes`.

#include <QString>

namespace QuillboxBench {

inline QString sdl(qsizetype bytes)
{
    QString out = u"schema { query: Query mutation: Mutation }\n"_qs;
    // The size is tested before a block is added, so the text ends on a whole block and can run
    // past `bytes`. The opening line has 43 units: sdl(43) returns it alone, sdl(44) adds the
    // Item0 block.
    for (int i = 0; out.size() < bytes; ++i)
        out += QStringLiteral("\"\"\"A type of the catalogue.\"\"\"\n"
                              "type Item%1 implements Node & Priced @key(fields: \"id\") {\n"
                              "  id: ID!\n  name(locale: String = \"en\"): String\n  price: Money!\n"
                              "  related(first: Int = 10, after: String): [Item%1!]!\n  tags: [String]\n}\n"
                              "enum State%1 { DRAFT PUBLISHED ARCHIVED }\n"
                              "input ItemInput%1 { name: String!, price: Float = 0.0 }\n"
                              "union Result%1 = Item%1 | Error\n")
                   .arg(i);
    return out;
}

inline QString introspection(qsizetype bytes)
{
    QString out = u"{\"data\":{\"__schema\":{\"queryType\":{\"name\":\"Query\"},\"types\":["_qs;
    for (int i = 0; out.size() < bytes; ++i)
        out += QStringLiteral("{\"kind\":\"OBJECT\",\"name\":\"Item%1\",\"description\":null,\"fields\":["
                              "{\"name\":\"id\",\"args\":[],\"type\":{\"kind\":\"NON_NULL\",\"ofType\":{\"kind\":\"SCALAR\",\"name\":\"ID\"}}},"
                              "{\"name\":\"name\",\"args\":[{\"name\":\"locale\"}],\"type\":{\"kind\":\"SCALAR\",\"name\":\"String\"}},"
                              "{\"name\":\"price\",\"args\":[],\"type\":{\"kind\":\"OBJECT\",\"name\":\"Money\"}}],"
                              "\"inputFields\":null,\"interfaces\":[],\"enumValues\":null,\"possibleTypes\":null},")
                   .arg(i);
    // Each type ends in a comma, which JSON forbids before the closing bracket; the chop counts on
    // at least one type having been written.
    out.chop(1);
    // Closes types, __schema, data and the root object.
    out += u"]}}}"_qs;
    return out;
}

} // namespace QuillboxBench
