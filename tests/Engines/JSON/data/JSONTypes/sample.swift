struct Root: Codable {
    let id: Int
    let name: String
    let nickname: String?
    let scores: [Double]
    let matrix: [[Int]]
    let mixed: [String]
    let orders: [Order]
}

struct Order: Codable {
    let orderId: String
    let total: Double
    let items: [Item]
    let note: String?
    let coupon: String?

    enum CodingKeys: String, CodingKey {
        case orderId = "order_id"
        case total
        case items
        case note
        case coupon
    }
}

struct Item: Codable {
    let sku: String
    let qty: Int
    let gift: Bool?
}
