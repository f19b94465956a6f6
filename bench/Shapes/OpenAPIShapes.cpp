#include "QelShapes.h"
#include "ShapeRecords.h"

// The OpenAPI documents a developer pastes at their largest: many endpoints written out in
// full, and endpoints whose parameters, bodies and responses are all references into the
// components, where each schema refers on to the one before it.

namespace QuillboxShapes {

using namespace Qt::StringLiterals;

namespace {

const char *const head = "openapi: 3.1.0\n"
                         "info:\n"
                         "  title: Generated\n"
                         "  version: 1.0.0\n"
                         "servers:\n"
                         "  - url: https://api.example.com\n"
                         "security:\n"
                         "  - bearerAuth: []\n"
                         "paths:\n";

// A path of two operations with their parameters, body and responses in place.
void inlinePath(QByteArray &text, int i, QRandomGenerator &random)
{
    text += "  /resources" + number(i) + "/{id}:\n";
    for (const char *method : {"get", "post"}) {
        text += QByteArray("    ") + method + ":\n"
                "      tags: [Group" + number(i % 40) + "]\n"
                "      summary: Operation on resource " + number(i) + "\n"
                "      parameters:\n"
                "        - name: id\n"
                "          in: path\n"
                "          required: true\n"
                "          schema:\n"
                "            type: string\n"
                "        - name: limit\n"
                "          in: query\n"
                "          schema:\n"
                "            type: integer\n"
                "            minimum: 1\n"
                "            maximum: " + number(10 + random.bounded(990)) + "\n"
                "      responses:\n"
                "        \"200\":\n"
                "          description: Done\n"
                "          content:\n"
                "            application/json:\n"
                "              schema:\n"
                "                type: object\n"
                "                properties:\n"
                "                  id:\n"
                "                    type: string\n"
                "                  count:\n"
                "                    type: integer\n"
                "        \"404\":\n"
                "          description: Not found\n";
    }
}

// A path whose every part is a reference: a shared parameter, a body and a response of the
// path's own schema.
void referringPath(QByteArray &text, int i, QRandomGenerator &)
{
    text += "  /orders" + number(i) + "/{id}:\n"
            "    get:\n"
            "      tags: [Group" + number(i % 40) + "]\n"
            "      summary: Read order " + number(i) + "\n"
            "      parameters:\n"
            "        - $ref: \"#/components/parameters/Id\"\n"
            "      responses:\n"
            "        \"200\":\n"
            "          $ref: \"#/components/responses/Order" + number(i) + "\"\n"
            "    put:\n"
            "      tags: [Group" + number(i % 40) + "]\n"
            "      requestBody:\n"
            "        content:\n"
            "          application/json:\n"
            "            schema:\n"
            "              $ref: \"#/components/schemas/Order" + number(i) + "\"\n"
            "      responses:\n"
            "        \"204\":\n"
            "          description: Saved\n";
}

// The components of `count` referring paths: each order's schema holds the one before it, its
// items an array of line items.
QByteArray components(int count)
{
    QByteArray text = "components:\n"
                      "  securitySchemes:\n"
                      "    bearerAuth:\n"
                      "      type: http\n"
                      "      scheme: bearer\n"
                      "  parameters:\n"
                      "    Id:\n"
                      "      name: id\n"
                      "      in: path\n"
                      "      required: true\n"
                      "      schema:\n"
                      "        type: string\n"
                      "  responses:\n";
    for (int i = 0; i < count; ++i)
        text += "    Order" + number(i) + ":\n"
                "      description: The order\n"
                "      content:\n"
                "        application/json:\n"
                "          schema:\n"
                "            $ref: \"#/components/schemas/Order" + number(i) + "\"\n";
    text += "  schemas:\n"
            "    LineItem:\n"
            "      type: object\n"
            "      required: [sku]\n"
            "      properties:\n"
            "        sku:\n"
            "          type: string\n"
            "          pattern: \"^[A-Z]{3}-[0-9]+$\"\n"
            "        quantity:\n"
            "          type: integer\n";
    for (int i = 0; i < count; ++i) {
        text += "    Order" + number(i) + ":\n"
                "      type: object\n"
                "      required: [id]\n"
                "      properties:\n"
                "        id:\n"
                "          type: string\n"
                "        items:\n"
                "          type: array\n"
                "          items:\n"
                "            $ref: \"#/components/schemas/LineItem\"\n";
        if (i > 0)
            text += "        previous:\n"
                    "          $ref: \"#/components/schemas/Order" + number(i - 1) + "\"\n";
    }
    return text;
}

// Referring paths and their components, about `bytes` in all: a path and its components take
// about 1,000 bytes, not quite half of them in the paths.
QByteArray referring(qsizetype bytes, quint32 seed)
{
    QByteArray paths = records(head, bytes * 51 / 100, seed, referringPath);
    const int count = int(paths.count("summary: Read order"));
    return paths + components(count);
}

} // namespace

QList<Shape> openAPIShapes()
{
    return {
        {u"openapi"_s, u"endpoints-many"_s, u"many endpoints, each with its parameters and responses written in place"_s,
         [](qsizetype bytes, quint32 seed) {
             return records(head, bytes, seed, inlinePath) + "components:\n  securitySchemes:\n    bearerAuth:\n"
                                                             "      type: http\n      scheme: bearer\n";
         }},
        {u"openapi"_s, u"refs-chained"_s, u"endpoints that are all references, to schemas that each refer to the one before"_s,
         referring},
    };
}

} // namespace QuillboxShapes
