type Root struct {
	Id int64 `json:"id"`
	Name string `json:"name"`
	Nickname any `json:"nickname,omitempty"`
	Scores []float64 `json:"scores"`
	Matrix [][]int64 `json:"matrix"`
	Mixed []any `json:"mixed"`
	Orders []Order `json:"orders"`
}

type Order struct {
	OrderId string `json:"order_id"`
	Total float64 `json:"total"`
	Items []Item `json:"items"`
	Note *string `json:"note,omitempty"`
	Coupon *string `json:"coupon,omitempty"`
}

type Item struct {
	Sku string `json:"sku"`
	Qty int64 `json:"qty"`
	Gift *bool `json:"gift,omitempty"`
}
