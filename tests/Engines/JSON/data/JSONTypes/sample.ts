interface Root {
  id: number;
  name: string;
  nickname?: null;
  scores: number[];
  matrix: number[][];
  mixed: (number | string | boolean)[];
  orders: Order[];
}

interface Order {
  order_id: string;
  total: number;
  items: Item[];
  note?: string;
  coupon?: string;
}

interface Item {
  sku: string;
  qty: number;
  gift?: boolean;
}
