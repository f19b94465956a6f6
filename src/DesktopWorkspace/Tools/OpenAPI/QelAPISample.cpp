/*
 * Supplies a complete OpenAPI 3.1 document in YAML, compiled into the program, so a caller gets an
 * example without reading a file or the network. The text describes a small orders service with
 * eight operations on five paths, grouped under three tags. It is self-contained: its one $ref and
 * the security name it uses both resolve under its own components section. The function reads no
 * model state; it builds the string on the first call and hands out that same string on later
 * ones.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIModel.h"

namespace DesktopWorkspace {

// The document covers a spread of cases that an edit should keep. Bearer security is set at the
// top level and applies to each operation except POST /auth/token, whose empty security list
// switches it off. Parameters appear in both path and query, with enum, minimum and maximum limits
// and an array type. POST /orders has a required body with an optional nullable coupon, while the
// PATCH body leaves out required and so is optional. DELETE answers 204 with no content. With its
// http, bearer and JWT values, a scheme reads "Bearer JWT" in typeText.
const QString &QelAPIModel::sampleSpec()
{
    // The raw literal keeps quotes and line breaks as typed, and ends at the first closing
    // parenthesis followed by a double quote, so the YAML must not contain that pair. Its
    // indentation is YAML structure: reindenting it to match the C++ would change the document.
    // Some quotes matter too: "200" stays a string key, and the expand description holds a colon
    // and a space, which would break a plain scalar. fromUtf8 is needed for the dash, curly
    // apostrophes and ellipsis, which a Latin-1 conversion would garble. The list form of coupon's
    // type, with "null", needs the 3.1 version line.
    static const QString text = QString::fromUtf8(R"(openapi: 3.1.0
info:
  title: Quillbox Orders API
  version: 1.2.0
servers:
  - url: https://api.example.com/v1
security:
  - bearerAuth: []
paths:
  /orders:
    get:
      tags: [Orders]
      summary: List orders
      description: Returns orders newest first. Paginate with the cursor from the previous page.
      parameters:
        - name: status
          in: query
          description: Filter by order status
          schema:
            type: string
            enum: [paid, open, refunded]
        - name: limit
          in: query
          description: Page size, default 20
          schema:
            type: integer
            minimum: 1
            maximum: 100
        - name: cursor
          in: query
          description: Opaque cursor from next_cursor
          schema:
            type: string
      responses:
        "200":
          description: Page of orders
          content:
            application/json:
              example:
                data:
                  - id: ord_1042
                    status: paid
                    total: 129.5
                    currency: USD
                    customer_id: cus_77a1
                    items:
                      - sku: KB-101
                        qty: 1
                        price: 99
                    created_at: "2026-10-17T09:12:00Z"
                next_cursor: ord_1041
        "401":
          description: Missing or invalid token
          content:
            application/json:
              example:
                error:
                  code: unauthorized
                  message: Bearer token required
    post:
      tags: [Orders]
      summary: Create an order
      description: Creates an open order for a customer. Totals are computed server-side.
      requestBody:
        required: true
        content:
          application/json:
            schema:
              type: object
              required: [customer_id, items]
              properties:
                customer_id:
                  type: string
                  description: Existing customer ID
                items:
                  type: array
                  description: At least one line item
                  items:
                    $ref: "#/components/schemas/LineItem"
                coupon:
                  type: [string, "null"]
                  description: Promo code to apply
      responses:
        "201":
          description: Order created
          content:
            application/json:
              example:
                id: ord_1042
                status: open
                total: 129.5
                currency: USD
                customer_id: cus_77a1
                items:
                  - sku: KB-101
                    qty: 1
                    price: 99
                created_at: "2026-10-17T09:12:00Z"
        "422":
          description: Validation failed
          content:
            application/json:
              example:
                error:
                  code: invalid_items
                  message: items must not be empty
  /orders/{id}:
    get:
      tags: [Orders]
      summary: Retrieve an order
      description: Fetches a single order by ID, including its line items.
      parameters:
        - name: id
          in: path
          required: true
          description: Order ID, e.g. ord_1042
          schema:
            type: string
        - name: expand
          in: query
          description: "Inline related objects: customer"
          schema:
            type: array
            items:
              type: string
      responses:
        "200":
          description: The order
          content:
            application/json:
              example:
                id: ord_1042
                status: paid
                total: 129.5
                currency: USD
                customer_id: cus_77a1
                items:
                  - sku: KB-101
                    qty: 1
                    price: 99
                created_at: "2026-10-17T09:12:00Z"
        "404":
          description: Order not found
          content:
            application/json:
              example:
                error:
                  code: not_found
                  message: No order ord_9999
    patch:
      tags: [Orders]
      summary: Update an order
      description: Updates mutable fields. Paid orders only accept metadata changes.
      parameters:
        - name: id
          in: path
          required: true
          description: Order ID
          schema:
            type: string
      requestBody:
        content:
          application/json:
            schema:
              type: object
              required: []
              properties:
                status:
                  type: string
                  enum: [open, paid, refunded]
                  description: New status
                metadata:
                  type: object
                  description: Up to 20 key/value pairs
      responses:
        "200":
          description: Updated order
          content:
            application/json:
              example:
                id: ord_1042
                status: paid
                total: 129.5
                currency: USD
                customer_id: cus_77a1
                items:
                  - sku: KB-101
                    qty: 1
                    price: 99
                created_at: "2026-10-17T09:12:00Z"
        "409":
          description: Invalid transition
          content:
            application/json:
              example:
                error:
                  code: conflict
                  message: Cannot reopen a refunded order
    delete:
      tags: [Orders]
      summary: Cancel an order
      description: Cancels an open order. Paid orders must be refunded instead.
      parameters:
        - name: id
          in: path
          required: true
          description: Order ID
          schema:
            type: string
      responses:
        "204":
          description: Cancelled — no content
        "409":
          description: Order already paid
          content:
            application/json:
              example:
                error:
                  code: conflict
                  message: Refund instead of cancel
  /customers:
    get:
      tags: [Customers]
      summary: List customers
      description: Returns customers, optionally filtered by email.
      parameters:
        - name: email
          in: query
          description: Exact email match
          schema:
            type: string
        - name: limit
          in: query
          description: Page size, default 20
          schema:
            type: integer
            minimum: 1
            maximum: 100
      responses:
        "200":
          description: Page of customers
          content:
            application/json:
              example:
                data:
                  - id: cus_77a1
                    name: Ada Vance
                    email: ada@example.com
                    vip: true
                next_cursor: cus_77a0
  /customers/{id}:
    get:
      tags: [Customers]
      summary: Retrieve a customer
      description: Fetches a customer and their lifetime totals.
      parameters:
        - name: id
          in: path
          required: true
          description: Customer ID
          schema:
            type: string
      responses:
        "200":
          description: The customer
          content:
            application/json:
              example:
                id: cus_77a1
                name: Ada Vance
                email: ada@example.com
                vip: true
                lifetime_total: 1840.25
        "404":
          description: Customer not found
          content:
            application/json:
              example:
                error:
                  code: not_found
                  message: No customer cus_0000
  /auth/token:
    post:
      tags: [Auth]
      summary: Issue an access token
      description: Exchanges client credentials for a short-lived JWT (HS256, 7 days).
      security: []
      requestBody:
        required: true
        content:
          application/json:
            schema:
              type: object
              required: [client_id, client_secret]
              properties:
                client_id:
                  type: string
                  description: Your app’s client ID
                client_secret:
                  type: string
                  description: Your app’s client secret
      responses:
        "200":
          description: Token issued
          content:
            application/json:
              example:
                access_token: eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJhcHBfMSJ9…
                token_type: Bearer
                expires_in: 604800
        "401":
          description: Bad credentials
          content:
            application/json:
              example:
                error:
                  code: invalid_client
                  message: Unknown client_id
components:
  securitySchemes:
    bearerAuth:
      type: http
      scheme: bearer
      bearerFormat: JWT
  schemas:
    LineItem:
      type: object
      properties:
        sku:
          type: string
        qty:
          type: integer
        price:
          type: number
    Order:
      type: object
    Error:
      type: object)");
    // The returned reference stays valid after the call because the string is static, and lives
    // until static destruction at program exit. Its initialization is thread-safe under C++11
    // rules, so concurrent first calls still build it once. Being const, it cannot be edited
    // through the reference; a caller that wants to change the text takes its own QString, which
    // shares the data until the first write. The text has no newline at either end, so anything
    // appended must start with its own. Values inside it also agree with each other: expires_in is
    // 604800 because 7 days × 86400 seconds gives that number, matching the description of the
    // token operation.
    return text;
}

} // namespace DesktopWorkspace
