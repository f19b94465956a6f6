// internal/cart/service.go of module github.com/acme/shop, called from cmd/shop/main.go
package cart

type Service struct{ rates []int }

func (s *Service) Total(quantities []int) int {
	total := 0
	for i := range quantities {
		total += quantities[i] * s.rates[i+1]
	}
	return total
}
